#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/search/archive_answers.h"
#include "core/search/found_file.h"

namespace vantrel {

// The files of an item that a search lists, and what was left out of it.
struct ArchiveListing {
    std::vector<ArchiveFile> files;
    int nPrivate = 0;  // files only the item's owners may download
    int nSamples = 0;  // short clips of a song beside the song itself
};

// The addresses of the Internet Archive's two keyless JSON interfaces below an address root
// ("https://archive.org", or a mirror or a test server), and which files of an item a search
// lists.
class ArchiveQuery {
public:
    static constexpr int kRowsPerPage = 50;
    // The paged search answers no row past this one; deeper needs the scrape interface.
    static constexpr int64_t kRowWindow = 10000;

    // The key words as an archive query restricted to audio and concert recordings: "(artist
    // words) AND (song words) AND mediatype:(audio OR etree)" for "and"; for "or", the groups
    // that are given joined by OR. Each word has the query syntax's special characters escaped,
    // and a word that reads as an operator (AND, OR, NOT) is lower-cased, so it is searched for.
    [[nodiscard]] static std::string QueryText(std::string_view artist, std::string_view song);
    // The search answer's page (from 1) for the key words.
    [[nodiscard]] static std::string SearchUrl(std::string_view root, std::string_view artist,
                                               std::string_view song, int page);
    // The last page a search asks for when it may list `maxItems` items: within the row window.
    [[nodiscard]] static int LastPage(int maxItems);
    [[nodiscard]] static std::string MetadataUrl(std::string_view root,
                                                 std::string_view identifier);
    // ROOT/download/IDENTIFIER/NAME with every path segment of the name percent-encoded.
    [[nodiscard]] static std::string DownloadUrl(std::string_view root, std::string_view identifier,
                                                 std::string_view name);
    // ROOT/details/IDENTIFIER, the item's page with its rights statement.
    [[nodiscard]] static std::string DetailsUrl(std::string_view root, std::string_view identifier);

    // The files of an item that a search lists: the .mp3 files (any case) anyone may download
    // that are no sample clip, one copy a track (the best of the derivatives of one original),
    // and, when a song key word was given, only those whose name or title holds one of its words
    // (without regard to ASCII case); the rest are other tracks of a concert.
    [[nodiscard]] static ArchiveListing ListedFiles(const ArchiveItem& item, std::string_view song);

    // Where the digests of a file downloaded from ROOT/download/IDENTIFIER/NAME are read: the
    // item's file list and the file's name in it; null for an address of no download below the
    // root.
    [[nodiscard]] static std::optional<FileChecksums> DigestSource(std::string_view root,
                                                                   std::string_view url);
    // The digests of the file `name` in an item's file list; null when the list does not give
    // them.
    [[nodiscard]] static std::optional<FileChecksums> DigestsIn(std::string_view answer,
                                                                const std::string& name);

    // A listed file as a found file: its download address, size, digests (with the item's file
    // list as their source) and what the file and its item tell of the song.
    [[nodiscard]] static FoundFile Found(std::string_view root, const ArchiveDoc& doc,
                                         const ArchiveItem& item, const ArchiveFile& file);
};

}  // namespace vantrel
