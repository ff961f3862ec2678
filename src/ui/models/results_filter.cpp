#include "ui/models/results_filter.h"

#include <QLocale>

#include "ui/models/results_model.h"

namespace vantrel::ui {

ResultsFilter::ResultsFilter(QObject* parent) : QSortFilterProxyModel(parent) {
    m_collator.setNumericMode(true);
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
}

void ResultsFilter::SetText(const QString& text) {
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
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
    invalidate();
}

bool ResultsFilter::filterAcceptsRow(int sourceRow, const QModelIndex& parent) const {
    const QAbstractItemModel& rows = *sourceModel();
    if (m_bAvailableOnly &&
        !rows.index(sourceRow, 0, parent).data(ResultsModel::kAvailableRole).toBool())
        return false;
    if (m_words.isEmpty()) return true;
    const QString name = rows.index(sourceRow, ResultsModel::kName, parent).data().toString();
    const QString url = rows.index(sourceRow, ResultsModel::kUrl, parent).data().toString();
    for (const QString& word : m_words)
        if (!name.contains(word, Qt::CaseInsensitive) && !url.contains(word, Qt::CaseInsensitive))
            return false;
    return true;
}

int ResultsFilter::CompareTexts(const QModelIndex& left, const QModelIndex& right) const {
    return m_collator.compare(left.data().toString(), right.data().toString());
}

bool ResultsFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    if (left.column() != ResultsModel::kSize) return CompareTexts(left, right) < 0;
    const qint64 leftBytes = left.data(ResultsModel::kBytesRole).toLongLong();
    const qint64 rightBytes = right.data(ResultsModel::kBytesRole).toLongLong();
    if (leftBytes != rightBytes) return leftBytes < rightBytes;
    return CompareTexts(left.siblingAtColumn(ResultsModel::kName),
                        right.siblingAtColumn(ResultsModel::kName)) < 0;
}

}  // namespace vantrel::ui
