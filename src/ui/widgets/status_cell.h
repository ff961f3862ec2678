#pragma once

#include <string>

class QTableWidgetItem;

namespace vantrel {
class LanguagePack;
}

namespace vantrel::ui {

// A list cell that shows a status word ("Avaliable", a connection step, a download's error)
// keeps the word's string ID and arguments beside its text, so that a change of language shows
// it again in the new language. A text that is no status word is shown as it is and kept so.
void ShowStatusCell(QTableWidgetItem& cell, const LanguagePack& language, const std::string& text);
// The cell's status word in the current language; other texts stay.
void TranslateStatusCell(QTableWidgetItem& cell, const LanguagePack& language);

}  // namespace vantrel::ui
