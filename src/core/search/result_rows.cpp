/*
 * Keeps the result rows and their copy groups in step with the probes' reports. Add hands back a
 * request carrying the row's index and URL, and IndexOf needs both to match before any update.
 * Each change to a row's song or size re-files it in m_copies through CountCopies, and the touched
 * songs wait for TakeCopiesChanged.
 */
#include "core/search/result_rows.h"

#include <algorithm>
#include <utility>

#include "core/language/language_pack.h"
#include "core/language/string_table.h"
#include "core/search/found_file.h"
#include "core/search/licence_name.h"
#include "core/search/link_rules.h"

namespace vantrel {

std::optional<TransferRequest> ResultRows::Add(const std::string& link) {
    return Add(FoundFile{.strUrl = link});
}

std::optional<TransferRequest> ResultRows::Add(const FoundFile& file) {
    auto name = FoundFileName(file);
    if (!name) return std::nullopt;
    TransferRequest request;
    // The row is pushed below, so the current size is the new row's index: with three rows listed,
    // the request names item 3.
    request.nListItem = static_cast<int32_t>(m_rows.size());
    request.strUrl = file.strUrl;
    request.strFileName = *name;
    Row row;
    row.strStatus = "Not Connected";
    row.strFileName = *name;
    row.strSize = "0";
    row.strUrl = file.strUrl;
    // The site's name is kept only when it differs from the address's name; the move comes after
    // the request and row have copied it.
    if (name != Mp3FileName(file.strUrl)) row.strSiteFileName = std::move(*name);
    m_rows.push_back(std::move(row));
    return request;
}

// Copy groups and pending changes go too, so no old row index reaches TakeCopiesChanged.
void ResultRows::Clear() {
    m_rows.clear();
    m_nAvailableFiles = 0;
    m_copies.Clear();
    m_songsChanged.clear();
}

bool ResultRows::SetKnownSize(const TransferRequest& request, int64_t size) {
    SetSize(request, size);
    return SetStatus(request, m_texts.LoadLangString(ids::kAvailable));
}

bool ResultRows::SetFound(const TransferRequest& request, const FoundFile& file) {
    Row* row = Find(request);
    if (row == nullptr) return false;
    row->song = file.song;
    row->checksums = file.checksums;
    // SetKnownSize re-counts copies through SetSize; without a size the song still needs grouping,
    // but no count can have grown.
    if (file.size) return SetKnownSize(request, *file.size);
    CountCopies(request);
    return false;
}

bool ResultRows::SetStatus(const TransferRequest& request, const std::string& text) {
    Row* row = Find(request);
    if (row == nullptr) return false;
    row->strStatus = text;
    // A row counts once, however often it is reported available.
    if (row->bAvailable || text != m_texts.LoadLangString(ids::kAvailable)) return false;
    row->bAvailable = true;
    ++m_nAvailableFiles;
    return true;
}

void ResultRows::SetSize(const TransferRequest& request, int64_t size) {
    Row* row = Find(request);
    if (row == nullptr) return;
    row->strSize = std::to_string(size);
    row->nSize = size;
    CountCopies(request);
}

void ResultRows::SetSong(const TransferRequest& request, const SongInfo& song) {
    Row* row = Find(request);
    if (row == nullptr) return;
    SongInfo& kept = row->song;
    // A non-empty probe string replaces the kept one and an empty one leaves it: with title "A"
    // told and only artist "B" read, the row has both.
    for (auto [read, told] :
         {std::pair{&song.strTitle, &kept.strTitle}, std::pair{&song.strArtist, &kept.strArtist},
          std::pair{&song.strAlbum, &kept.strAlbum}})
        if (!read->empty()) *told = *read;
    kept.track = song.track ? song.track : kept.track;
    kept.year = song.year ? song.year : kept.year;
    kept.lengthSeconds = song.lengthSeconds ? song.lengthSeconds : kept.lengthSeconds;
    // The VBR flag is taken only with a bitrate, so both describe the same reading.
    if (song.bitrateKbps) {
        kept.bitrateKbps = song.bitrateKbps;
        kept.bVbr = song.bVbr;
    }
    CountCopies(request);
}

void ResultRows::CountCopies(const TransferRequest& request) {
    const auto index = IndexOf(request);
    if (!index) return;
    const Row& row = m_rows[*index];
    // The row index is the file's key in m_copies; Set answers the songs whose copies changed,
    // queued here until taken.
    const std::vector<size_t> songs = m_copies.Set(*index, row.song, row.nSize);
    m_songsChanged.insert(m_songsChanged.end(), songs.begin(), songs.end());
}

std::vector<size_t> ResultRows::TakeCopiesChanged() {
    std::sort(m_songsChanged.begin(), m_songsChanged.end());
    m_songsChanged.erase(std::unique(m_songsChanged.begin(), m_songsChanged.end()),
                         m_songsChanged.end());
    std::vector<size_t> rows;
    for (const size_t song : std::exchange(m_songsChanged, {})) {
        const std::vector<size_t>& files = m_copies.Files(song);
        rows.insert(rows.end(), files.begin(), files.end());
    }
    // Rows are appended as files are found, so sorting their indexes gives found order.
    std::sort(rows.begin(), rows.end());
    return rows;
}

std::string ResultRows::LicenceOf(const Row& row) {
    // A told licence wins; with neither a licence nor a licence URL the result is empty.
    if (!row.song.strLicence.empty() || row.song.strLicenceUrl.empty()) return row.song.strLicence;
    return LicenceName::FromUrl(row.song.strLicenceUrl);
}

std::optional<size_t> ResultRows::IndexOf(const TransferRequest& request) const {
    // A negative or past-the-end index, such as item 5 in a list of 5, names no row.
    if (request.nListItem < 0 || static_cast<size_t>(request.nListItem) >= m_rows.size())
        return std::nullopt;
    // A late report of a probe from an earlier search may name an index that a file of the new
    // search now holds; it is not that row's.
    const auto index = static_cast<size_t>(request.nListItem);
    if (m_rows[index].strUrl != request.strUrl) return std::nullopt;
    return index;
}

const ResultRows::Row* ResultRows::RowOf(const TransferRequest& request) const {
    const auto index = IndexOf(request);
    return index ? &m_rows[*index] : nullptr;
}

ResultRows::Row* ResultRows::Find(const TransferRequest& request) {
    const auto index = IndexOf(request);
    return index ? &m_rows[*index] : nullptr;
}

}  // namespace vantrel
