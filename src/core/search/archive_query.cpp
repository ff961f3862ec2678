#include "core/search/archive_query.h"

#include "core/search/ascii_text.h"
#include "core/search/query_url.h"

namespace vantrel {

namespace {

constexpr std::string_view kSpecial = "+-&|!(){}[]^\"~*?:\\/";

std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    size_t at = 0;
    while (at < text.size()) {
        const size_t start = text.find_first_not_of(" \t", at);
        if (start == std::string_view::npos) break;
        const size_t end = std::min(text.find_first_of(" \t", start), text.size());
        words.emplace_back(text.substr(start, end - start));
        at = end;
    }
    return words;
}

std::string EscapedWord(std::string_view word) {
    std::string escaped;
    for (const char c : word) {
        if (kSpecial.find(c) != std::string_view::npos) escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// "(word word)", or empty for no words.
std::string Group(std::string_view text) {
    std::string group;
    for (const std::string& word : Words(text))
        group += (group.empty() ? "(" : " ") + EscapedWord(word);
    return group.empty() ? group : group + ")";
}

std::string TrimmedRoot(std::string_view root) {
    while (root.ends_with('/')) root.remove_suffix(1);
    return std::string(root);
}

bool IsMp3Name(std::string_view name) {
    return name.size() >= 4 && SameAsciiNoCase(name.substr(name.size() - 4), ".mp3");
}

}  // namespace

std::string ArchiveQuery::QueryText(std::string_view artist, std::string_view song) {
    const std::string joint = SearchTypeFor(artist, song) == "and" ? " AND " : " OR ";
    std::string groups;
    for (const std::string& group : {Group(artist), Group(song)}) {
        if (group.empty()) continue;
        groups += (groups.empty() ? "" : joint) + group;
    }
    return (groups.empty() ? "" : groups + " AND ") + "mediatype:(audio)";
}

std::string ArchiveQuery::SearchUrl(std::string_view root, std::string_view artist,
                                    std::string_view song, int page) {
    return TrimmedRoot(root) + "/advancedsearch.php?q=" + PercentEncode(QueryText(artist, song)) +
           "&fl[]=identifier&fl[]=title&fl[]=creator&rows=" + std::to_string(kRowsPerPage) +
           "&page=" + std::to_string(page) + "&output=json";
}

std::string ArchiveQuery::MetadataUrl(std::string_view root, std::string_view identifier) {
    return TrimmedRoot(root) + "/metadata/" + PercentEncode(identifier);
}

std::string ArchiveQuery::DownloadUrl(std::string_view root, std::string_view identifier,
                                      std::string_view name) {
    return TrimmedRoot(root) + "/download/" + PercentEncode(identifier) + PercentEncodePath(name);
}

std::vector<ArchiveFile> ArchiveQuery::ListedFiles(const ArchiveItem& item, std::string_view song) {
    std::vector<std::string> words;
    for (const std::string& word : Words(song)) words.push_back(LowerAscii(word));
    std::vector<ArchiveFile> listed;
    for (const ArchiveFile& file : item.files) {
        if (!IsMp3Name(file.strName)) continue;
        bool matches = words.empty();
        for (const std::string& word : words)
            matches = matches || ContainsLowered(file.strName, word) ||
                      ContainsLowered(file.strTitle, word);
        if (matches) listed.push_back(file);
    }
    return listed;
}

}  // namespace vantrel
