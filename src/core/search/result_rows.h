#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/search/found_file.h"
#include "core/search/song_copies.h"
#include "core/transfer/transfer_request.h"

namespace vantrel {

class LanguagePack;

// The results list: one row per listed file, appended in the order the files are found, whose
// status and size the file's probe (and a download started from the row) report later. Shared
// by the window and the command line; every method runs on the frame's thread.
class ResultRows {
public:
    struct Row {
        std::string strStatus;
        std::string strFileName;
        std::string strSize;
        std::string strUrl;
        bool bAvailable = false;
        // The size as a number, for sorting; 0 until a probe or the site tells it.
        int64_t nSize = 0;
        // What the site or the probe told of the song, and the digests the site gave.
        SongInfo song;
        FileChecksums checksums;
        // The site's name for the file, made safe, which its download is saved under; empty when
        // the file's address names it.
        std::string strSiteFileName;
    };

    explicit ResultRows(const LanguagePack& texts) : m_texts(texts) {}

    // Appends the row of a reported link, "Not Connected" with size "0", and returns the request
    // its probe runs with; null when the link names no .mp3 file and is dropped.
    [[nodiscard]] std::optional<TransferRequest> Add(const std::string& link);
    // The same for a found file, listed under the site's name for it when it gave one.
    [[nodiscard]] std::optional<TransferRequest> Add(const FoundFile& file);
    // A new search empties the list.
    void Clear();

    // The row's status text. True when the text is the language's "Avaliable" and the row was
    // not counted yet, so the available-files count has grown. A request naming no row of this
    // list (no row at its index, or one of another URL) changes nothing.
    bool SetStatus(const TransferRequest& request, const std::string& text);
    // The size a probe found, kept as plain decimal bytes and as a number.
    void SetSize(const TransferRequest& request, int64_t size);
    // The song the probe read from the file's first bytes; what the site told and the probe did
    // not read stays.
    void SetSong(const TransferRequest& request, const SongInfo& song);
    // The size the site told: the row is "Avaliable" with it at once, as a probe would leave it.
    // True when the available-files count has grown.
    bool SetKnownSize(const TransferRequest& request, int64_t size);
    // What the site told of the file: its song and digests, and its size as SetKnownSize takes
    // it. True when the available-files count has grown.
    bool SetFound(const TransferRequest& request, const FoundFile& file);

    // The row the request reports into; null when no row of this list is its.
    [[nodiscard]] const Row* RowOf(const TransferRequest& request) const;
    [[nodiscard]] const std::vector<Row>& Rows() const { return m_rows; }
    [[nodiscard]] int AvailableFiles() const { return m_nAvailableFiles; }
    // Which rows hold copies of one song.
    [[nodiscard]] const SongCopies& Copies() const { return m_copies; }
    // The rows whose copy count or best copy may have changed since the last call, as a change
    // of one row's song or size changes its copies too; in found order.
    [[nodiscard]] std::vector<size_t> TakeCopiesChanged();
    // The short name of the row's licence: the one told, else the one its address gives.
    [[nodiscard]] static std::string LicenceOf(const Row& row);

private:
    [[nodiscard]] std::optional<size_t> IndexOf(const TransferRequest& request) const;
    [[nodiscard]] Row* Find(const TransferRequest& request);
    void CountCopies(const TransferRequest& request);

    const LanguagePack& m_texts;
    std::vector<Row> m_rows;
    int m_nAvailableFiles = 0;
    SongCopies m_copies;
    std::vector<size_t> m_songsChanged;  // songs of m_copies
};

}  // namespace vantrel
