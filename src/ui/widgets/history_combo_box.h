#pragma once

#include <QComboBox>
#include <string_view>

#include "core/search/keyword_history.h"

namespace vantrel::ui {

// A key-word box that remembers the words searched before, most recent first. The list and
// its storage are the core history's; the box shows it and hands it what the user typed.
class CHistoryComboBox : public QComboBox {
    Q_OBJECT

public:
    CHistoryComboBox(Profile& profile, QWidget* parent);

    // Loads the stored entries and shows the last current text; returns that text.
    std::string LoadHistory(std::string_view section, std::string_view keyPrefix);
    int AddToHistory(std::string_view text);
    // Takes the typed text, adds it when asked and writes the list back.
    void SaveHistory(bool addCurrent);
    void ClearHistory(bool deleteStored);
    void SetMaxHistoryItems(int32_t maxItems);

    [[nodiscard]] const KeywordHistory& History() const { return m_history; }

private:
    // Shows the core list and its current text.
    void Refill();

    KeywordHistory m_history;
};

}  // namespace vantrel::ui
