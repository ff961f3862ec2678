#pragma once

#include <QCollator>
#include <QSortFilterProxyModel>
#include <QStringList>

class QLocale;

namespace vantrel::ui {

// What the results list shows of the found rows, and in which order. The filter keeps a row
// when each word typed is in its file name or its address (without regard to case) and, when
// asked, only rows found available; hidden rows stay in the model. Sizes sort by their bytes,
// texts in the language's collation with numbers in names taken as numbers; rows of one size
// sort by name, so that the same file from different hosts comes together.
class ResultsFilter : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit ResultsFilter(QObject* parent = nullptr);

    void SetText(const QString& text);
    void SetAvailableOnly(bool only);
    // The collation of the language the window shows.
    void SetLocale(const QLocale& locale);

protected:
    [[nodiscard]] bool filterAcceptsRow(int sourceRow, const QModelIndex& parent) const override;
    [[nodiscard]] bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    [[nodiscard]] int CompareTexts(const QModelIndex& left, const QModelIndex& right) const;

    QStringList m_words;
    bool m_bAvailableOnly = false;
    QCollator m_collator;
};

}  // namespace vantrel::ui
