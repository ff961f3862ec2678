/*
 * Mirrors the core's ResultRows as a Qt table. For each row it keeps a Shown record whose texts
 * are built once and refreshed on demand, so data() only reads cached strings. Append, Refresh,
 * Clear and Retranslate are the entry points the caller uses when the core's rows change or the
 * language changes. Each of them rebuilds the affected Shown records through Show and its helpers,
 * then announces only the rows, cells or reset that changed. Besides display texts, the model
 * serves sort numbers, best-copy rows and availability through custom roles that ResultsFilter
 * reads.
 */
#include "ui/models/results_model.h"

#include <algorithm>

#include "core/language/language_pack.h"
#include "core/language/string_table.h"
#include "core/search/result_rows.h"
#include "core/transfer/transfer_figures.h"
#include "ui/qt_text.h"

namespace vantrel::ui {
namespace {

// "3:07", or "1:02:03" from an hour on.
QString LengthText(double seconds) {
    // Rounds to the nearest second before splitting: 187.4 gives 187, shown "3:07", and 3723 gives
    // "1:02:03".
    const auto whole = static_cast<long long>(seconds + 0.5);
    const auto twoDigits = [](long long n) {
        return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    };
    // Below an hour the minutes are not padded, so 65 seconds shows "1:05", not "01:05".
    if (whole < 3600) return QStringLiteral("%1:%2").arg(whole / 60).arg(twoDigits(whole % 60));
    return QStringLiteral("%1:%2:%3")
        .arg(whole / 3600)
        .arg(twoDigits(whole / 60 % 60))
        .arg(twoDigits(whole % 60));
}

// Numbers stand at the trailing edge of their cells, so their digits line up.
Qt::Alignment Alignment(int column) {
    switch (column) {
        case ResultsModel::kType:
            // The type column holds an icon and a short fixed text, so it is centred.
            return Qt::AlignHCenter | Qt::AlignVCenter;
        case ResultsModel::kLength:
        case ResultsModel::kBitrate:
        case ResultsModel::kCopies:
            return Qt::AlignTrailing | Qt::AlignVCenter;
        default:
            return Qt::AlignLeading | Qt::AlignVCenter;
    }
}

}  // namespace

int ResultsModel::HeadingTextId(int column) {
    switch (column) {
        case kTitle:
            return ids::kSongTitle;
        case kArtist:
            return ids::kSongArtist;
        case kAlbum:
            return ids::kSongAlbum;
        case kLength:
            return ids::kSongLength;
        case kBitrate:
            return ids::kColumnBitrate;
        case kCopies:
            return ids::kColumnCopies;
        case kLicence:
            return ids::kColumnLicence;
        default:
            // The first columns return 0, because their headings come from the language file's
            // heading keys instead.
            return 0;
    }
}

ResultsModel::ResultsModel(const ResultRows& rows, const LanguagePack& language, QIcon typeIcon,
                           QObject* parent)
    : QAbstractTableModel(parent),
      m_rows(rows),
      m_language(language),
      m_typeIcon(std::move(typeIcon)),
      m_headings(kColumnCount) {}

void ResultsModel::Append() {
    // m_shown holds the rows already listed, so its size is the first new row's number.
    const size_t first = m_shown.size();
    const size_t count = m_rows.Rows().size();
    // Nothing is inserted when the core has no new rows; this also guards the count minus 1 below.
    if (count <= first) return;
    beginInsertRows({}, static_cast<int>(first), static_cast<int>(count) - 1);
    // Resizing comes before Show, because Show writes into m_shown by row number.
    m_shown.resize(count);
    // With 3 rows shown and 5 in the core, rows 3 and 4 are built and announced as one insertion.
    for (size_t row = first; row < count; ++row) Show(row);
    endInsertRows();
}

// Only the cells that changed are announced: a sort or filter by another column stays as it is.
void ResultsModel::Refresh(int row) {
    if (row < 0 || static_cast<size_t>(row) >= m_shown.size()) return;
    // A copy of the old record, so the change can be judged field by field after Show overwrites
    // it.
    const Shown before = m_shown[static_cast<size_t>(row)];
    Show(static_cast<size_t>(row));
    const Shown& after = m_shown[static_cast<size_t>(row)];
    if (after.reported != before.reported || after.available != before.available)
        emit dataChanged(index(row, kStatus), index(row, kStatus));
    if (after.bytes != before.bytes) emit dataChanged(index(row, kSize), index(row, kSize));
    // A song or licence change touches every song column, so title through licence are announced.
    if (after.song != before.song || after.licence != before.licence)
        emit dataChanged(index(row, kTitle), index(row, kLicence));
    else if (after.copies != before.copies || after.best != before.best)
        emit dataChanged(index(row, kTitle), index(row, kCopies));
}

void ResultsModel::Clear() {
    beginResetModel();
    m_shown.clear();
    endResetModel();
}

void ResultsModel::Retranslate() {
    // With no rows, index(rowCount() - 1, ...) below would point before the first row.
    if (m_shown.empty()) return;
    for (size_t row = 0; row < m_shown.size(); ++row) {
        Shown& shown = m_shown[row];
        // Statuses that matched no known word keep the core's raw text, which has no other
        // language.
        if (shown.word) shown.status = ToQt(shown.word->Text(m_language));
        ShowSize(shown);
        ShowSongWords(shown);
    }
    // One change covering status through licence for all rows, since every language-dependent text
    // lies there.
    emit dataChanged(index(0, kStatus), index(rowCount() - 1, kLicence));
}

void ResultsModel::Show(size_t row) {
    const ResultRows::Row& found = m_rows.Rows()[row];
    Shown& shown = m_shown[row];
    // An empty address marks a record not shown yet: name and address are set once and never
    // change afterwards.
    if (shown.url.isEmpty()) {
        shown.name = ToQt(found.strFileName);
        shown.url = ToQt(found.strUrl);
    }
    // The status is parsed again only on first display or when the core's text differs, because
    // parsing goes through the language.
    if (shown.status.isNull() || shown.reported != found.strStatus)
        ShowStatus(shown, found.strStatus);
    shown.available = found.bAvailable;
    // A negative size from the core is shown as 0 bytes.
    const int64_t bytes = std::max<int64_t>(found.nSize, 0);
    // A null size text marks a record whose size was never formatted, so even 0 bytes gets its
    // text.
    if (shown.size.isNull() || shown.bytes != bytes) {
        shown.bytes = bytes;
        ShowSize(shown);
    }
    ShowSong(shown, found);
    // The copy count and best row are read on every Show, since a new row can change the group of
    // an older one.
    shown.copies = m_rows.Copies().Count(row);
    shown.best = m_rows.Copies().Best(row);
}

void ResultsModel::ShowSong(Shown& shown, const ResultRows::Row& found) {
    const QString licence = ToQt(ResultRows::LicenceOf(found));
    // Skips rebuilding when nothing changed; a null title marks a song that was never filled, so
    // the first call always builds.
    if (found.song == shown.song && licence == shown.licence && !shown.title.isNull()) return;
    shown.song = found.song;
    shown.title = ToQt(found.song.strTitle);
    shown.artist = ToQt(found.song.strArtist);
    shown.album = ToQt(found.song.strAlbum);
    // An unknown length shows as an empty cell; its sort number stays -1.
    shown.length = found.song.lengthSeconds ? LengthText(*found.song.lengthSeconds) : QString();
    // A licence whose name is not known shows as its address.
    shown.licence = licence.isEmpty() ? ToQt(found.song.strLicenceUrl) : licence;
    ShowSongWords(shown);
}

void ResultsModel::ShowSongWords(Shown& shown) {
    const SongInfo& song = shown.song;
    // The bit rate uses the VBR or the kbit/s text of the current language; an unknown rate leaves
    // the cell empty.
    shown.bitrate = song.bitrateKbps
                        ? ToQt(FormatText(m_language.LoadLangString(song.bVbr ? ids::kBitrateVbr
                                                                              : ids::kBitrateKbps),
                                          {std::to_string(*song.bitrateKbps)}))
                        : QString();
    QStringList tip;
    // The licence line comes before the song page line, and lines for empty addresses are left
    // out.
    if (!song.strLicenceUrl.empty())
        tip << ToQt(FormatText(m_language.LoadLangString(ids::kTipLicence), {song.strLicenceUrl}));
    if (!song.strPageUrl.empty())
        tip << ToQt(FormatText(m_language.LoadLangString(ids::kTipSongPage), {song.strPageUrl}));
    shown.songTip = tip.join(QLatin1Char('\n'));
}

// The text was made in the current language, so that language tells which word it is.
void ResultsModel::ShowStatus(Shown& shown, const std::string& reported) {
    shown.reported = reported;
    // An empty optional means the text matched no known status word; the raw text is then shown as
    // it came.
    shown.word = StatusWords::Parse(m_language, reported);
    shown.status = ToQt(shown.word ? shown.word->Text(m_language) : reported);
}

void ResultsModel::ShowSize(Shown& shown) {
    // The size is formatted in the language's units, with the exact byte count kept for the tip.
    shown.size = ToQt(FormatSize(m_language, static_cast<uint64_t>(shown.bytes)));
    shown.bytesTip =
        ToQt(FormatText(m_language.LoadLangString(ids::kBytes), {std::to_string(shown.bytes)}));
}

void ResultsModel::SetHeading(int column, const QString& text) {
    // Columns outside the table are ignored, so no header change is announced for them.
    if (column < 0 || column >= kColumnCount) return;
    m_headings[column] = text;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

QString ResultsModel::Heading(int column) const {
    // QStringList::value gives an empty string for a column outside the list.
    return m_headings.value(column);
}

QString ResultsModel::SongPage(int row) const {
    if (row < 0 || static_cast<size_t>(row) >= m_shown.size()) return {};
    return ToQt(m_shown[static_cast<size_t>(row)].song.strPageUrl);
}

QString ResultsModel::LicenceUrl(int row) const {
    if (row < 0 || static_cast<size_t>(row) >= m_shown.size()) return {};
    return ToQt(m_shown[static_cast<size_t>(row)].song.strLicenceUrl);
}

bool ResultsModel::BetterCopy(int row, int than) const {
    // Negative rows would wrap to huge unsigned values; callers pass proxy-mapped source rows.
    return m_rows.Copies().Better(static_cast<size_t>(row), static_cast<size_t>(than));
}

FileChecksums ResultsModel::Checksums(int row) const {
    // These three check bounds against the core's rows, not the listed ones, so they also answer
    // for rows that Append has not listed yet.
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
            // Every result comes over HTTP here, so the type cell's text is fixed.
            return QStringLiteral("HTTP");
        case kStatus:
            return shown.status;
        case kName:
            return shown.name;
        case kSize:
            return shown.size;
        case kUrl:
            return shown.url;
        case kTitle:
            return shown.title;
        case kArtist:
            return shown.artist;
        case kAlbum:
            return shown.album;
        case kLength:
            return shown.length;
        case kBitrate:
            return shown.bitrate;
        case kCopies:
            // The count is formatted on each call, because only its number is cached.
            return QString::number(shown.copies);
        case kLicence:
            return shown.licence;
        default:
            return {};
    }
}

// The sort value for ResultsFilter; columns that are not numeric give an invalid QVariant.
QVariant ResultsModel::Number(const Shown& shown, int column) const {
    switch (column) {
        case kSize:
            // qint64 keeps sizes above 2 GB exact.
            return QVariant::fromValue<qint64>(shown.bytes);
        case kLength:
            return shown.song.lengthSeconds.value_or(-1.0);
        case kBitrate:
            return shown.song.bitrateKbps.value_or(-1);
        case kCopies:
            return QVariant::fromValue<qint64>(static_cast<qint64>(shown.copies));
        default:
            return {};
    }
}

// The size's cell tells its bytes; every cell of a row with a licence or a song page tells them.
QVariant ResultsModel::Tip(const Shown& shown, int column) const {
    if (column == kSize)
        return shown.songTip.isEmpty() ? shown.bytesTip
                                       : shown.bytesTip + QLatin1Char('\n') + shown.songTip;
    return shown.songTip.isEmpty() ? QVariant() : QVariant(shown.songTip);
}

int ResultsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_shown.size());
}

int ResultsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant ResultsModel::data(const QModelIndex& index, int role) const {
    // Rejects rows past the listed ones, such as an index kept from before Clear.
    if (!index.isValid() || static_cast<size_t>(index.row()) >= m_shown.size()) return {};
    const int column = index.column();
    const auto row = static_cast<size_t>(index.row());
    switch (role) {
        case Qt::DisplayRole:
            return Text(index.row(), column);
        case Qt::ToolTipRole:
            return Tip(m_shown[row], column);
        case Qt::DecorationRole:
            return column == kType ? QVariant(m_typeIcon) : QVariant();
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Alignment(column));
        case kAvailableRole:
            return m_shown[row].available;
        case kNumberRole:
            return Number(m_shown[row], column);
        case kBestRowRole:
            // ResultsFilter reads this back with toInt and uses it as a source row for the best
            // copy's title.
            return QVariant::fromValue<qint64>(static_cast<qint64>(m_shown[row].best));
        default:
            return {};
    }
}

QVariant ResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers get no data, so the view shows its own default there.
    if (orientation != Qt::Horizontal) return {};
    switch (role) {
        case Qt::DisplayRole:
            return Heading(section);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Alignment(section));
        // A first click on a heading sorts from the smallest, whatever the style's habit.
        case Qt::InitialSortOrderRole:
            return Qt::AscendingOrder;
        default:
            return {};
    }
}

}  // namespace vantrel::ui
