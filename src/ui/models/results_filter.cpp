/*
 * Narrows and orders the search results a view shows from a ResultsModel. filterAcceptsRow keeps a
 * row only when it passes the available-only switch and holds every typed word. lessThan picks a
 * numeric, a collated or a copies-grouped comparison by the column being sorted. SetText,
 * SetAvailableOnly and SetLocale store their state and re-run the proxy only when the value really
 * changed. The filter reads the source through ResultsModel's roles and column constants, and
 * grouping copies also needs the source to be a ResultsModel so it can ask for BetterCopy.
 */
#include "ui/models/results_filter.h"

#include <QLocale>
#include <algorithm>

#include "ui/models/results_model.h"

namespace vantrel::ui {

ResultsFilter::ResultsFilter(QObject* parent) : QSortFilterProxyModel(parent) {
    // Numeric mode compares runs of digits by value, so "track2" sorts before "track10" rather
    // than after it.
    m_collator.setNumericMode(true);
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
}

void ResultsFilter::SetText(const QString& text) {
    // "  live  2011 " gives ["live", "2011"]; a text of only spaces gives no words, which keeps
    // every row.
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Comparing the split words skips re-filtering when only spacing changed, for example after
    // typing a trailing space.
    if (words == m_words) return;
    m_words = words;
    invalidateRowsFilter();
}

void ResultsFilter::SetAvailableOnly(bool only) {
    if (only == m_bAvailableOnly) return;
    m_bAvailableOnly = only;
    invalidateRowsFilter();
}

void ResultsFilter::SetLocale(const QLocale& locale) {
    if (locale == m_collator.locale()) return;
    m_collator.setLocale(locale);
    // A full invalidate rather than invalidateRowsFilter, because a new collation changes the
    // order of texts, not which rows pass.
    invalidate();
}

bool ResultsFilter::filterAcceptsRow(int sourceRow, const QModelIndex& parent) const {
    const QAbstractItemModel& rows = *sourceModel();
    // Rows not found available are rejected here, before the six texts are gathered.
    if (m_bAvailableOnly &&
        !rows.index(sourceRow, 0, parent).data(ResultsModel::kAvailableRole).toBool())
        return false;
    // With no words, every row that passed the availability check is kept.
    if (m_words.isEmpty()) return true;
    QStringList texts;
    for (const int column : {ResultsModel::kName, ResultsModel::kUrl, ResultsModel::kTitle,
                             ResultsModel::kArtist, ResultsModel::kAlbum, ResultsModel::kLicence})
        texts << rows.index(sourceRow, column, parent).data().toString();
    // Words combine with AND and columns with OR: for "beat live", a row whose title holds "Beat"
    // and whose album holds "Live" passes, while one holding only "beat" does not.
    for (const QString& word : m_words)
        if (std::none_of(texts.cbegin(), texts.cend(), [&word](const QString& text) {
                return text.contains(word, Qt::CaseInsensitive);
            }))
            return false;
    return true;
}

int ResultsFilter::CompareTexts(const QModelIndex& left, const QModelIndex& right) const {
    // Compares the cells' display texts in the stored collation; a negative result means left
    // first.
    return m_collator.compare(left.data().toString(), right.data().toString());
}

bool ResultsFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    // Both indexes come from the same sorted column, so the left one's column chooses the
    // comparison.
    switch (left.column()) {
        case ResultsModel::kTitle:
            return CopiesLessThan(left, right);
        case ResultsModel::kSize:
        case ResultsModel::kLength:
        case ResultsModel::kBitrate:
        case ResultsModel::kCopies:
            break;
        default:
            return CompareTexts(left, right) < 0;
    }
    const QVariant leftNumber = left.data(ResultsModel::kNumberRole);
    const QVariant rightNumber = right.data(ResultsModel::kNumberRole);
    // Unknown lengths and bit rates are -1, so they sort before every known value in ascending
    // order.
    if (leftNumber != rightNumber) return leftNumber.toDouble() < rightNumber.toDouble();
    // Equal numbers fall back to the file name, so the same file of one size from several hosts
    // lands side by side.
    return CompareTexts(left.siblingAtColumn(ResultsModel::kName),
                        right.siblingAtColumn(ResultsModel::kName)) < 0;
}

// Copies of one song sort by the title of their best copy and stay together, the best first in
// either order.
bool ResultsFilter::CopiesLessThan(const QModelIndex& left, const QModelIndex& right) const {
    const QAbstractItemModel& rows = *sourceModel();
    const int leftBest = left.data(ResultsModel::kBestRowRole).toInt();
    const int rightBest = right.data(ResultsModel::kBestRowRole).toInt();
    if (leftBest != rightBest) {
        const int byTitle = CompareTexts(rows.index(leftBest, ResultsModel::kTitle),
                                         rows.index(rightBest, ResultsModel::kTitle));
        // Rows of different songs order by their best copies' titles; equal titles fall back to
        // the best row's number, so the copies of two songs with one title do not interleave.
        return byTitle != 0 ? byTitle < 0 : leftBest < rightBest;
    }
    const auto* copies = qobject_cast<const ResultsModel*>(&rows);
    // Without a ResultsModel there is no copy ranking, so the source order decides.
    if (copies == nullptr) return left.row() < right.row();
    // In descending order the proxy reverses what lessThan answers, so swapping the rows here
    // cancels that, and the better copy stays first within its group.
    return sortOrder() == Qt::AscendingOrder ? copies->BetterCopy(left.row(), right.row())
                                             : copies->BetterCopy(right.row(), left.row());
}

}  // namespace vantrel::ui
