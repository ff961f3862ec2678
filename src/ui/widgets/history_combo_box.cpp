/*
 * Shows a KeywordHistory in an editable combo box. Every change goes to the history first, and
 * Refill then rebuilds the list, the selected entry and the edit text from it. SaveHistory passes
 * the typed text to the history before saving, so what the user typed is what gets stored.
 */
#include "ui/widgets/history_combo_box.h"

#include <QSignalBlocker>

#include "ui/widgets/named_combo_accessible.h"

namespace vantrel::ui {

CHistoryComboBox::CHistoryComboBox(Profile& profile, QWidget* parent)
    : QComboBox(parent), m_history(profile) {
    setEditable(true);
    // The list keeps the history's order; typing Enter starts a search instead of adding.
    setInsertPolicy(QComboBox::NoInsert);
    setDuplicatesEnabled(true);
    NamedComboAccessible::InstallFor(staticMetaObject.className());
}

std::string CHistoryComboBox::LoadHistory(std::string_view section, std::string_view keyPrefix) {
    std::string current = m_history.LoadHistory(section, keyPrefix);
    Refill();
    return current;
}

int CHistoryComboBox::AddToHistory(std::string_view text) {
    const int index = m_history.AddToHistory(text);
    Refill();
    return index;
}

void CHistoryComboBox::SaveHistory(bool addCurrent) {
    m_history.SetCurrentText(currentText().toStdString());
    m_history.SaveHistory(addCurrent);
    Refill();
}

void CHistoryComboBox::ClearHistory(bool deleteStored) {
    m_history.ClearHistory(deleteStored);
    Refill();
}

void CHistoryComboBox::SetMaxHistoryItems(int32_t maxItems) {
    // The typed text is kept aside because Refill replaces the edit text with the history's
    // current text.
    const QString typed = currentText();
    m_history.SetMaxHistoryItems(maxItems);
    Refill();
    setEditText(typed);
}

void CHistoryComboBox::Refill() {
    // Signals are blocked so that clearing and refilling do not report index or text changes to
    // listeners.
    const QSignalBlocker blocker(this);
    clear();
    for (const std::string& entry : m_history.Entries()) addItem(QString::fromStdString(entry));
    setCurrentIndex(m_history.Selected());
    setEditText(QString::fromStdString(m_history.CurrentText()));
}

}  // namespace vantrel::ui
