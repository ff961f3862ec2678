/*
 * Sorts the play list with SongListModel's kSortRole: texts compare in a case-blind, number-aware
 * collation, and numbers compare by value. Ties always fall back to the file name, so rows with
 * equal keys keep a stable, readable order.
 */
#include "ui/models/song_sort_proxy.h"

#include "ui/models/song_list_model.h"

namespace vantrel::ui {

SongSortProxy::SongSortProxy(QObject* parent) : QSortFilterProxyModel(parent) {
    SetLocale(QLocale());
}

void SongSortProxy::SetLocale(const QLocale& locale) {
    // A fresh collator for the locale, so case and numeric settings must be set again each time.
    m_collator = QCollator(locale);
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    m_collator.setNumericMode(true);
    invalidate();
}

int SongSortProxy::Compare(const QModelIndex& left, const QModelIndex& right) const {
    const QVariant a = left.data(SongListModel::kSortRole);
    const QVariant b = right.data(SongListModel::kSortRole);
    // Only the left value's type is checked: the text columns give strings, while length and size
    // give numbers.
    if (a.typeId() == QMetaType::QString) return m_collator.compare(a.toString(), b.toString());
    const qlonglong x = a.toLongLong();
    const qlonglong y = b.toLongLong();
    return x < y ? -1 : (x > y ? 1 : 0);
}

bool SongSortProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    // Equal keys, such as two untagged titles, fall through to the file name below.
    if (const int order = Compare(left, right); order != 0) return order < 0;
    const QModelIndex leftName = left.siblingAtColumn(SongListModel::kName);
    const QModelIndex rightName = right.siblingAtColumn(SongListModel::kName);
    return m_collator.compare(leftName.data().toString(), rightName.data().toString()) < 0;
}

}  // namespace vantrel::ui
