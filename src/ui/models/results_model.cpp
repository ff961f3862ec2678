#include "ui/models/results_model.h"

#include <algorithm>

#include "core/language/language_pack.h"
#include "core/language/string_table.h"
#include "core/search/result_rows.h"
#include "core/transfer/transfer_figures.h"
#include "ui/qt_text.h"

namespace vantrel::ui {

ResultsModel::ResultsModel(const ResultRows& rows, const LanguagePack& language, QIcon typeIcon,
                           QObject* parent)
    : QAbstractTableModel(parent),
      m_rows(rows),
      m_language(language),
      m_typeIcon(std::move(typeIcon)),
      m_headings(kColumnCount) {}

void ResultsModel::Append() {
    const size_t first = m_shown.size();
    const size_t count = m_rows.Rows().size();
    if (count <= first) return;
    beginInsertRows({}, static_cast<int>(first), static_cast<int>(count) - 1);
    m_shown.resize(count);
    for (size_t row = first; row < count; ++row) Show(row);
    endInsertRows();
}

// Only the cells that changed are announced: a sort or filter by another column stays as it is.
void ResultsModel::Refresh(int row) {
    if (row < 0 || static_cast<size_t>(row) >= m_shown.size()) return;
    const Shown before = m_shown[static_cast<size_t>(row)];
    Show(static_cast<size_t>(row));
    const Shown& after = m_shown[static_cast<size_t>(row)];
    if (after.reported != before.reported || after.available != before.available)
        emit dataChanged(index(row, kStatus), index(row, kStatus));
    if (after.bytes != before.bytes) emit dataChanged(index(row, kSize), index(row, kSize));
}

void ResultsModel::Clear() {
    beginResetModel();
    m_shown.clear();
    endResetModel();
}

void ResultsModel::Retranslate() {
    if (m_shown.empty()) return;
    for (size_t row = 0; row < m_shown.size(); ++row) {
        Shown& shown = m_shown[row];
        if (shown.word) shown.status = ToQt(shown.word->Text(m_language));
        ShowSize(shown);
    }
    emit dataChanged(index(0, kStatus), index(rowCount() - 1, kSize));
}

void ResultsModel::Show(size_t row) {
    const ResultRows::Row& found = m_rows.Rows()[row];
    Shown& shown = m_shown[row];
    if (shown.url.isEmpty()) {
        shown.name = ToQt(found.strFileName);
        shown.url = ToQt(found.strUrl);
    }
    if (shown.status.isNull() || shown.reported != found.strStatus)
        ShowStatus(shown, found.strStatus);
    shown.available = found.bAvailable;
    const int64_t bytes = std::max<int64_t>(found.nSize, 0);
    if (shown.size.isNull() || shown.bytes != bytes) {
        shown.bytes = bytes;
        ShowSize(shown);
    }
}

// The text was made in the current language, so that language tells which word it is.
void ResultsModel::ShowStatus(Shown& shown, const std::string& reported) {
    shown.reported = reported;
    shown.word = StatusWords::Parse(m_language, reported);
    shown.status = ToQt(shown.word ? shown.word->Text(m_language) : reported);
}

void ResultsModel::ShowSize(Shown& shown) {
    shown.size = ToQt(FormatSize(m_language, static_cast<uint64_t>(shown.bytes)));
    shown.bytesTip =
        ToQt(FormatText(m_language.LoadLangString(ids::kBytes), {std::to_string(shown.bytes)}));
}

void ResultsModel::SetHeading(int column, const QString& text) {
    if (column < 0 || column >= kColumnCount) return;
    m_headings[column] = text;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

QString ResultsModel::Heading(int column) const {
    return m_headings.value(column);
}

FileChecksums ResultsModel::Checksums(int row) const {
    if (row < 0 || static_cast<size_t>(row) >= m_rows.Rows().size()) return {};
    return m_rows.Rows()[static_cast<size_t>(row)].checksums;
}

SongInfo ResultsModel::Song(int row) const {
    if (row < 0 || static_cast<size_t>(row) >= m_rows.Rows().size()) return {};
    return m_rows.Rows()[static_cast<size_t>(row)].song;
}

std::string ResultsModel::SiteFileName(int row) const {
    if (row < 0 || static_cast<size_t>(row) >= m_rows.Rows().size()) return {};
    return m_rows.Rows()[static_cast<size_t>(row)].strSiteFileName;
}

QString ResultsModel::Text(int row, int column) const {
    if (row < 0 || static_cast<size_t>(row) >= m_shown.size()) return {};
    const Shown& shown = m_shown[static_cast<size_t>(row)];
    switch (column) {
        case kType:
            return QStringLiteral("HTTP");
        case kStatus:
            return shown.status;
        case kName:
            return shown.name;
        case kSize:
            return shown.size;
        case kUrl:
            return shown.url;
        default:
            return {};
    }
}

int ResultsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_shown.size());
}

int ResultsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant ResultsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || static_cast<size_t>(index.row()) >= m_shown.size()) return {};
    const int column = index.column();
    const auto row = static_cast<size_t>(index.row());
    switch (role) {
        case Qt::DisplayRole:
            return Text(index.row(), column);
        case Qt::ToolTipRole:
            return column == kSize ? QVariant(m_shown[row].bytesTip) : QVariant();
        case Qt::DecorationRole:
            return column == kType ? QVariant(m_typeIcon) : QVariant();
        case Qt::TextAlignmentRole:
            return QVariant::fromValue((column == kType ? Qt::AlignHCenter : Qt::AlignLeading) |
                                       Qt::AlignVCenter);
        case kBytesRole:
            return QVariant::fromValue<qint64>(m_shown[row].bytes);
        case kAvailableRole:
            return m_shown[row].available;
        default:
            return {};
    }
}

QVariant ResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    switch (role) {
        case Qt::DisplayRole:
            return Heading(section);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue((section == kType ? Qt::AlignHCenter : Qt::AlignLeading) |
                                       Qt::AlignVCenter);
        // A first click on a heading sorts from the smallest, whatever the style's habit.
        case Qt::InitialSortOrderRole:
            return Qt::AscendingOrder;
        default:
            return {};
    }
}

}  // namespace vantrel::ui
