#pragma once

#include <QCollator>
#include <QSortFilterProxyModel>

namespace vantrel::ui {

// The play list's order: the length and the size as numbers, the texts as the language
// collates them, rows that compare equal by their file names.
class SongSortProxy : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit SongSortProxy(QObject* parent = nullptr);

    // Texts are compared as the language of `locale` orders them.
    void SetLocale(const QLocale& locale);

protected:
    [[nodiscard]] bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    [[nodiscard]] int Compare(const QModelIndex& left, const QModelIndex& right) const;

    QCollator m_collator;
};

}  // namespace vantrel::ui
