#pragma once

#include <QTimer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace vantrel {
class LanguagePack;
}

namespace vantrel::ui {

class ResultsModel;
class ResultsTable;

// The search page's list with its filter above it: a box whose words a row's name or address
// must hold, an "Available only" check, and how many rows are shown of all found. Filtering only
// hides rows; clearing the box shows them all again.
class ResultsPane : public QWidget {
    Q_OBJECT

public:
    ResultsPane(const LanguagePack& language, QWidget* parent);

    void SetRows(ResultsModel& rows);
    // Puts the focus in the filter box with its words selected, ready to be typed over.
    void FocusFilter();
    [[nodiscard]] ResultsTable& Table() const { return *m_pTable; }
    [[nodiscard]] QLineEdit& FilterBox() const { return *m_pFilterBox; }
    [[nodiscard]] QCheckBox& AvailableOnly() const { return *m_pAvailableOnly; }
    [[nodiscard]] QLabel& Count() const { return *m_pCount; }

    // The texts, names and collation of the current language.
    void ApplyLanguage();

private:
    void ShowCount();
    void CountSoon();

    const LanguagePack& m_language;
    QLineEdit* m_pFilterBox;
    QCheckBox* m_pAvailableOnly;
    QLabel* m_pCount;
    ResultsTable* m_pTable;
    ResultsModel* m_pRows = nullptr;
    QTimer m_countSoon;  // runs ShowCount once for the rows that arrived meanwhile
};

}  // namespace vantrel::ui
