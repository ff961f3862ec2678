#pragma once

#include <string>

class QBoxLayout;
class QDialog;
class QLabel;
class QPushButton;
class QWidget;

namespace vantrel {
class LanguagePack;
}

namespace vantrel::ui {

// The pieces the small dialogs share. Each control carries its number, by which the language
// file names its text, and starts with its built-in English text.
[[nodiscard]] QLabel* NewLabel(QWidget& parent, int id, const char* text);
[[nodiscard]] QPushButton* NewButton(QWidget& parent, int id, const char* text);
// OK (the default button) and, when asked, Cancel, left-aligned in a row of the layout.
void AddOkCancel(QDialog& dialog, QBoxLayout& layout, bool withCancel = true);

// Gives a dialog its caption under its template number and every control its text under the
// control's number, the controls inside its group boxes included; the dialog then takes the
// size its texts need.
void TranslateDialog(QDialog& dialog, int templateId, const LanguagePack& pack);

// A warning box titled with the program's name, with OK, or with Yes and No for a question.
void ShowWarning(QWidget* parent, const std::string& text);
[[nodiscard]] bool AskYesNo(QWidget* parent, const std::string& text);

}  // namespace vantrel::ui
