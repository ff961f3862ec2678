#pragma once

#include <QCollator>
#include <QSortFilterProxyModel>
#include <QStringList>

class QLocale;

namespace vantrel::ui {

// What the results list shows of the found rows, and in which order. The filter keeps a row
// when each word typed is in its file name, address, title, artist, album or licence (without
// regard to case) and, when asked, only rows found available; hidden rows stay in the model.
// Sizes, lengths, bit rates and copies sort as numbers, texts in the language's collation with
// numbers in names taken as numbers; rows of one number sort by name, so that the same file from
// different hosts comes together. Titles sort with the copies of one song together.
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
    [[nodiscard]] bool CopiesLessThan(const QModelIndex& left, const QModelIndex& right) const;

    QStringList m_words;
    bool m_bAvailableOnly = false;
    QCollator m_collator;
};

}  // namespace vantrel::ui
