/*
 * Builds the Internet Archive addresses a crawl asks for and turns their answers into found files.
 * A search address carries the key words as an escaped query. ListedFiles filters each item's
 * metadata answer down to one best copy per track, and Found turns each listed file into a
 * download address, song details and a digest source. DigestSource works back from a download
 * address to the item's metadata address and file name, and DigestsIn then reads that file's
 * digests from the metadata answer.
 */
#include "core/search/archive_query.h"

#include <algorithm>

#include "core/search/archive_copies.h"
#include "core/search/licence_name.h"
#include "core/search/query_url.h"
#include "core/text/ascii_text.h"
#include "core/text/file_name_escapes.h"

namespace vantrel {

namespace {

constexpr std::string_view kSpecial = "+-&|!(){}[]^\"~*?:\\/";

// Splits on spaces and tabs only and yields no empty words: "  Pink \tFloyd " gives "Pink" and
// "Floyd".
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
    // An operator word is lowered rather than escaped; any other word gets a backslash before each
    // special character, so "AC/DC" becomes "AC\/DC".
    if (word == "AND" || word == "OR" || word == "NOT") return LowerAscii(word);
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

bool EndsWithNoCase(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && SameAsciiNoCase(text.substr(text.size() - end.size()), end);
}

bool IsSample(const ArchiveFile& file) {
    return SameAsciiNoCase(file.strFormat, "MP3 Sample") ||
           EndsWithNoCase(file.strName, "_sample.mp3");
}

bool MatchesSong(const ArchiveFile& file, const std::vector<std::string>& words) {
    // With no song words every file matches; ListedFiles passes the words already lowered.
    if (words.empty()) return true;
    return std::ranges::any_of(words, [&](const std::string& word) {
        return ContainsLowered(file.strName, word) || ContainsLowered(file.strTitle, word);
    });
}

// The name without its folders and its extension, as a title when the file has none.
std::string BareName(std::string_view name) {
    if (const size_t slash = name.rfind('/'); slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    // A dot at the start is kept, so ".mp3" stays as it is rather than becoming empty; "disc1/01
    // Intro.mp3" gives "01 Intro".
    if (const size_t dot = name.rfind('.'); dot != std::string_view::npos && dot > 0)
        name = name.substr(0, dot);
    return std::string(name);
}

std::string FirstOf(std::initializer_list<std::string_view> texts) {
    for (const std::string_view text : texts)
        if (!text.empty()) return std::string(text);
    return {};
}

SongInfo SongOf(const ArchiveDoc& doc, const ArchiveItem& item, const ArchiveFile& file) {
    SongInfo song;
    // Each field takes the first nonempty source, from the file out to the item and then the
    // search doc.
    song.strTitle = FirstOf({file.strTitle, BareName(file.strName)});
    song.strArtist = FirstOf({file.strCreator, item.strCreator, doc.strCreator});
    song.strAlbum = FirstOf({file.strAlbum, item.strTitle, doc.strTitle});
    song.track = file.track;
    song.year = item.year;
    song.lengthSeconds = file.lengthSeconds;
    song.strFormat = file.strFormat;
    song.bVbr = ArchiveCopies::IsVbr(file.strFormat);
    song.bitrateKbps = ArchiveCopies::ConstantRate(file.strFormat);
    // For VBR the rate is worked out from size and length and rounded: 4,800,000 bytes over 240
    // seconds give 4,800,000 × 8 / 240 / 1000 = 160 kbps; without a size or a positive length the
    // format's constant rate stays.
    if (song.bVbr && file.size && file.lengthSeconds && *file.lengthSeconds > 0)
        song.bitrateKbps = static_cast<int>(
            static_cast<double>(*file.size) * 8 / *file.lengthSeconds / 1000 + 0.5);
    song.strLicenceUrl = item.strLicenseUrl;
    song.strLicence = LicenceName::FromUrl(item.strLicenseUrl);
    return song;
}

}  // namespace

std::string ArchiveQuery::QueryText(std::string_view artist, std::string_view song) {
    // Example with "and": artist "Pink Floyd" and song "Time" give "(Pink Floyd) AND (Time) AND
    // mediatype:(audio OR etree)"; with no words only the mediatype clause remains.
    const std::string joint = SearchTypeFor(artist, song) == "and" ? " AND " : " OR ";
    std::string groups;
    for (const std::string& group : {Group(artist), Group(song)}) {
        if (group.empty()) continue;
        groups += (groups.empty() ? "" : joint) + group;
    }
    return (groups.empty() ? "" : groups + " AND ") + "mediatype:(audio OR etree)";
}

std::string ArchiveQuery::SearchUrl(std::string_view root, std::string_view artist,
                                    std::string_view song, int page) {
    return TrimmedRoot(root) + "/advancedsearch.php?q=" + PercentEncode(QueryText(artist, song)) +
           "&fl[]=identifier&fl[]=title&fl[]=creator&rows=" + std::to_string(kRowsPerPage) +
           "&page=" + std::to_string(page) + "&output=json";
}

int ArchiveQuery::LastPage(int maxItems) {
    // Fewer than 50 items still ask one page, and the row window caps it at 200 pages; 120 items
    // give (120 + 49) / 50 = 3.
    const int64_t rows = std::clamp<int64_t>(maxItems, kRowsPerPage, kRowWindow);
    return static_cast<int>((rows + kRowsPerPage - 1) / kRowsPerPage);
}

std::string ArchiveQuery::MetadataUrl(std::string_view root, std::string_view identifier) {
    return TrimmedRoot(root) + "/metadata/" + PercentEncode(identifier);
}

std::string ArchiveQuery::DownloadUrl(std::string_view root, std::string_view identifier,
                                      std::string_view name) {
    return TrimmedRoot(root) + "/download/" + PercentEncode(identifier) + PercentEncodePath(name);
}

std::string ArchiveQuery::DetailsUrl(std::string_view root, std::string_view identifier) {
    return TrimmedRoot(root) + "/details/" + PercentEncode(identifier);
}

ArchiveListing ArchiveQuery::ListedFiles(const ArchiveItem& item, std::string_view song) {
    std::vector<std::string> words;
    for (const std::string& word : Words(song)) words.push_back(LowerAscii(word));
    ArchiveListing listing;
    ArchiveCopies copies;
    for (const ArchiveFile& file : item.files) {
        // Non-MP3 files are dropped uncounted; a private sample counts only as private.
        if (!EndsWithNoCase(file.strName, ".mp3")) continue;
        if (file.bPrivate) {
            ++listing.nPrivate;
        } else if (IsSample(file)) {
            ++listing.nSamples;
        } else if (MatchesSong(file, words)) {
            copies.Add(file);
        }
    }
    listing.files = copies.Best();
    return listing;
}

FoundFile ArchiveQuery::Found(std::string_view root, const ArchiveDoc& doc, const ArchiveItem& item,
                              const ArchiveFile& file) {
    FoundFile found;
    found.strUrl = DownloadUrl(root, doc.strIdentifier, file.strName);
    found.size = file.size;
    found.song = SongOf(doc, item, file);
    found.song.strPageUrl = DetailsUrl(root, doc.strIdentifier);
    // The metadata address and file name recorded here are the same pair DigestSource derives from
    // the download address.
    found.checksums = {file.strMd5, file.strSha1, MetadataUrl(root, doc.strIdentifier),
                       file.strName};
    return found;
}

std::optional<FileChecksums> ArchiveQuery::DigestSource(std::string_view root,
                                                        std::string_view url) {
    const std::string prefix = TrimmedRoot(root) + "/download/";
    if (!url.starts_with(prefix)) return std::nullopt;
    url.remove_prefix(prefix.size());
    // Any query or fragment is dropped; a nonempty identifier must be followed by a nonempty name,
    // so "ROOT/download/id" and "ROOT/download/id/" give null.
    url = url.substr(0, url.find_first_of("?#"));
    const size_t slash = url.find('/');
    if (slash == 0 || slash == std::string_view::npos || slash + 1 == url.size())
        return std::nullopt;
    std::string name;
    // Each segment is decoded on its own and rejoined with '/'; `at <= url.size()` lets the last
    // segment, which has no slash after it, be read.
    for (size_t at = slash + 1; at <= url.size();) {
        const size_t end = std::min(url.find('/', at), url.size());
        name += (name.empty() ? "" : "/") + DecodeFileNameEscapes(url.substr(at, end - at));
        at = end + 1;
    }
    FileChecksums source;
    source.strSourceUrl = MetadataUrl(root, DecodeFileNameEscapes(url.substr(0, slash)));
    source.strSourceName = std::move(name);
    return source;
}

std::optional<FileChecksums> ArchiveQuery::DigestsIn(std::string_view answer,
                                                     const std::string& name) {
    const auto item = ParseArchiveItem(answer);
    if (!item) return std::nullopt;
    // The name must match exactly, case included; the source fields are left empty.
    const auto file = std::ranges::find(item->files, name, &ArchiveFile::strName);
    if (file == item->files.end()) return std::nullopt;
    return FileChecksums{file->strMd5, file->strSha1, {}, {}};
}

}  // namespace vantrel
