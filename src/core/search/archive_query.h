#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/search/archive_answers.h"

namespace vantrel {

// The addresses of the Internet Archive's two keyless JSON interfaces below an address root
// ("https://archive.org", or a mirror or a test server), and which files of an item a search
// lists.
class ArchiveQuery {
public:
    static constexpr int kRowsPerPage = 50;

    // The key words as an archive query restricted to audio: "(artist words) AND (song words)
    // AND mediatype:(audio)" for "and"; for "or", the groups that are given joined by OR. Each
    // word has the query syntax's special characters escaped.
    [[nodiscard]] static std::string QueryText(std::string_view artist, std::string_view song);
    // The search answer's page (from 1) for the key words.
    [[nodiscard]] static std::string SearchUrl(std::string_view root, std::string_view artist,
                                               std::string_view song, int page);
    [[nodiscard]] static std::string MetadataUrl(std::string_view root,
                                                 std::string_view identifier);
    // ROOT/download/IDENTIFIER/NAME with every path segment of the name percent-encoded.
    [[nodiscard]] static std::string DownloadUrl(std::string_view root, std::string_view identifier,
                                                 std::string_view name);

    // The files of an item that a search lists: every .mp3 file (any case), and, when a song
    // key word was given, only those whose name or title holds one of its words (without regard
    // to ASCII case); the rest are other tracks of a concert.
    [[nodiscard]] static std::vector<ArchiveFile> ListedFiles(const ArchiveItem& item,
                                                              std::string_view song);
};

}  // namespace vantrel
