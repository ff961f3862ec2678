#pragma once

#include <span>

class QMenuBar;
class QWidget;

namespace vantrel {
class LanguagePack;
}

namespace vantrel::ui {

// Gives a window the texts of the current language: the caption under the template number
// (none for 0), then each direct child's text under its control number. Children whose
// numbers are in `keep` are left as they are.
void TranslateWindow(QWidget& window, int templateId, const LanguagePack& pack,
                     std::span<const int> keep = {});

// Gives the main menu the texts of the current language: top-level titles fall back to the
// built-in English ones, drop-down items keep their current text when the file has none.
void TranslateMenu(QMenuBar& menuBar, const LanguagePack& pack);

}  // namespace vantrel::ui
