/*
 * Holds the play list as one Row per music file, with the tags' texts filled when tags are known.
 * SetFiles replaces the whole list in one reset and builds a name-to-row map. SetTags later uses
 * that map to fill tags that arrive after the names, checking that each file is still the one
 * listed. Display texts for length and size, header texts and tips are built at query time from
 * the stored values and the current language. OnLanguageApplied only needs to announce which cells
 * and headers to redraw.
 */
#include "ui/models/song_list_model.h"

#include <algorithm>

#include "core/language/language_pack.h"
#include "core/language/string_table.h"
#include "core/transfer/transfer_figures.h"
#include "ui/qt_text.h"

namespace vantrel::ui {
namespace {

// The headings with their language keys and built-in texts; the file name and size keep the
// keys the play list's headings always had.
struct Heading {
    int key;
    const char* text;
};
// The order here must match the Column enum, because headerData indexes this table by section.
constexpr Heading kHeadings[] = {{40016, "File Name"},         {ids::kSongTitle, "Title"},
                                 {ids::kSongArtist, "Artist"}, {ids::kSongAlbum, "Album"},
                                 {ids::kSongLength, "Length"}, {40017, "File Size"}};
// Fails the build if a column is added without a heading, or a heading without a column.
static_assert(std::size(kHeadings) == SongListModel::kColumnCount);

}  // namespace

SongListModel::SongListModel(const LanguagePack& language, QIcon nameIcon, QObject* parent)
    : QAbstractTableModel(parent), m_language(language), m_nameIcon(std::move(nameIcon)) {}

void SongListModel::SetFiles(std::vector<MusicFile> files,
                             const std::vector<std::optional<SongTags>>& tags) {
    // A reset rather than row changes, since the old and new file lists are unrelated.
    beginResetModel();
    m_rows.clear();
    m_rowOfName.clear();
    m_rows.reserve(files.size());
    // Tags are matched to files by position; a shorter tags vector leaves the remaining files
    // untagged.
    for (size_t i = 0; i < files.size(); ++i) {
        // The file is moved in, so the caller's vector is left with moved-from entries.
        Row row{std::move(files[i]), {}, {}, {}, {}, 0};
        row.strName = QString::fromStdString(row.file.strName);
        if (i < tags.size() && tags[i]) Fill(row, *tags[i]);
        // Keyed by the name's bytes; emplace keeps the first row for a repeated name, so a later
        // duplicate cannot be reached by SetTags.
        m_rowOfName.emplace(row.file.strName, static_cast<int>(m_rows.size()));
        m_rows.push_back(std::move(row));
    }
    endResetModel();
}

void SongListModel::SetTags(const std::vector<TagsOfFile>& read) {
    int first = rowCount();
    int last = -1;
    for (const TagsOfFile& each : read) {
        const auto it = m_rowOfName.find(each.file.strName);
        // Skips tags for names no longer listed, or for a listed name whose file record differs,
        // such as tags read for a list that SetFiles has since replaced.
        if (it == m_rowOfName.end() || !(m_rows[static_cast<size_t>(it->second)].file == each.file))
            continue;
        Fill(m_rows[static_cast<size_t>(it->second)], each.tags);
        first = std::min(first, it->second);
        last = std::max(last, it->second);
    }
    // One change spans the lowest to the highest filled row: tags for rows 4 and 9 announce rows 4
    // to 9, title through length.
    if (last >= 0) emit dataChanged(index(first, kTitle), index(last, kLength));
}

void SongListModel::Fill(Row& row, const SongTags& tags) {
    // Name and size are left alone, since they come from the file, not its tags.
    row.strTitle = ToQt(tags.strTitle);
    row.strArtist = ToQt(tags.strArtist);
    row.strAlbum = ToQt(tags.strAlbum);
    row.nSeconds = tags.nSeconds;
    row.strPageUrl = tags.strPageUrl;
    row.strLicenceUrl = tags.strLicenceUrl;
}

QString SongListModel::SourceTip(const Row& row) const {
    std::string tip;
    for (const auto& [id, url] : {std::pair{ids::kSongPageTip, &row.strPageUrl},
                                  std::pair{ids::kSongLicenceTip, &row.strLicenceUrl}}) {
        if (url->empty()) continue;
        // A newline goes only between lines, so one address gives one line with no trailing break.
        tip += (tip.empty() ? "" : "\n") + FormatText(m_language.LoadLangString(id), {*url});
    }
    return ToQt(tip);
}

void SongListModel::OnLanguageApplied() {
    // Headers are re-read through Lookup on demand, so announcing them is all a new language
    // needs.
    emit headerDataChanged(Qt::Horizontal, 0, kColumnCount - 1);
    // Only the size cells' display texts depend on the language; guarded because an empty list has
    // no row 0.
    if (!m_rows.empty()) emit dataChanged(index(0, kSize), index(rowCount() - 1, kSize));
}

int SongListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int SongListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant SongListModel::data(const QModelIndex& index, int role) const {
    // Rows past the end give an invalid QVariant instead of reading outside m_rows.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Row& row = m_rows[static_cast<size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            return Display(row, index.column());
        case kSortRole:
            return SortKey(row, index.column());
        case Qt::DecorationRole:
            return index.column() == kName ? m_nameIcon : QVariant();
        case kNameBytesRole:
            // The raw bytes, so a name that is not UTF-8 can still find its file.
            return QByteArray::fromStdString(row.file.strName);
        case Qt::ToolTipRole:
            if (index.column() == kSize)
                return ToQt(FormatText(m_language.LoadLangString(ids::kBytes),
                                       {std::to_string(row.file.nSize)}));
            // Every other cell shows the song's page and licence, or no tip when the tag keeps
            // neither.
            return SourceTip(row);
        default:
            return {};
    }
}

QVariant SongListModel::Display(const Row& row, int column) const {
    switch (column) {
        case kName:
            return row.strName;
        case kTitle:
            return row.strTitle;
        case kArtist:
            return row.strArtist;
        case kAlbum:
            return row.strAlbum;
        case kLength:
            return LengthText(row.nSeconds);
        case kSize:
            // Formatted on each call, so the units follow the current language without a stored
            // text.
            return ToQt(FormatSize(m_language, static_cast<uint64_t>(row.file.nSize)));
        default:
            return {};
    }
}

QVariant SongListModel::SortKey(const Row& row, int column) const {
    // Numbers for length and size, so 9 seconds sorts before 10; the other columns sort by their
    // text.
    if (column == kLength) return row.nSeconds;
    if (column == kSize) return static_cast<qlonglong>(row.file.nSize);
    return Display(row, column);
}

QVariant SongListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= kColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    const Heading& heading = kHeadings[section];
    // Lookup falls back to the built-in English text when the language lacks the key.
    return ToQt(m_language.Lookup(heading.key, heading.text));
}

QString SongListModel::LengthText(int seconds) {
    // Zero and negative mean an unknown length and leave the cell empty.
    if (seconds <= 0) return {};
    const QString secondsPart = QStringLiteral("%1").arg(seconds % 60, 2, 10, QChar('0'));
    // 205 seconds gives "3:25"; 3725 gives "1:02:05", with the minutes padded only from an hour
    // on.
    if (seconds < 3600) return QStringLiteral("%1:%2").arg(seconds / 60).arg(secondsPart);
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QChar('0'))
        .arg(secondsPart);
}

}  // namespace vantrel::ui
