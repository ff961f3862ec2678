#pragma once

class QUrl;
class QWidget;

namespace vantrel {
class LanguagePack;
}

namespace vantrel::ui {

// Opens a page or file with the desktop's program for it; when none could be started, says so
// in a warning box with the text `failureTextId` (whose %1 is the address). True when opened.
bool OpenOrSay(QWidget* parent, const LanguagePack& language, const QUrl& url, int failureTextId);

}  // namespace vantrel::ui
