/*
 * Builds, from fixed text, the JSON answers and download redirects of an archive served at the
 * demo web's root. ArchivePage picks by path prefix: the search path gets SearchAnswer,
 * "/metadata/" passes the rest of the path to ItemAnswer, and "/download/" becomes a "/storage"
 * path through StoragePath. ItemAnswer picks an item's JSON by its identifier and builds each MP3
 * entry with Mp3, which gives it the caller's size and md5. The exceptions are one entry given
 * kDamagedMd5 and the entries written without size or md5. No state is kept between calls.
 */
#include "archive_site.h"

#include "core/search/query_url.h"

namespace vantrel::demo {

namespace {

// The search answer lists these identifiers and ItemAnswer matches the metadata path against them,
// so the two must agree.
constexpr std::string_view kLive = "demo-live-1977";
constexpr std::string_view kRecord = "demo-78rpm-1932";
constexpr std::string_view kRestricted = "demo-restricted-cd";
constexpr std::string_view kDark = "demo-withdrawn";
// The md5 the archive lists for a copy that was damaged since: its bytes do not give it.
constexpr std::string_view kDamagedMd5 = "0badc0de0badc0de0badc0de0badc0de";

// No query parameter is read, so every search gets the same four docs. The first item's creator is
// an array, the others' a single string, and the last has no creator.
std::string SearchAnswer() {
    return R"({"responseHeader":{"status":0},"response":{"numFound":4,"start":0,"docs":[)"
           R"({"identifier":")" +
           std::string(kLive) +
           R"(","title":"Live at the Demo Hall","creator":["The Demo Band","Guests"]},)"
           R"({"identifier":")" +
           std::string(kRecord) +
           R"(","title":"Scarlet Waltz","creator":"Demo Orchestra"},)"
           R"({"identifier":")" +
           std::string(kRestricted) +
           R"(","title":"Scarlet Sessions","creator":"Demo Quartet"},)"
           R"({"identifier":")" +
           std::string(kDark) + R"(","title":"Withdrawn"}]}})";
}

// One MP3 file of the archive's metadata.
std::string Mp3(std::string_view name, std::string_view format, std::string_view extra,
                const std::string& size, std::string_view md5) {
    // `extra` is pasted right after the md5's closing quote and before the closing brace. It must
    // therefore be empty or start with a comma followed by whole "key":value pairs, as every
    // caller's text does.
    return R"({"name":")" + std::string(name) + R"(","source":"derivative","format":")" +
           std::string(format) + R"(","size":")" + size + R"(","md5":")" + std::string(md5) +
           R"(")" + std::string(extra) + "}";
}

std::string LiveAnswer(const std::string& size, const std::string& md5) {
    const std::string begonias = R"(,"original":"Disc 1/01 Scarlet Begonias.flac",)"
                                 R"("title":"Scarlet Begonias","creator":"The Demo Band",)"
                                 R"("album":"Live at the Demo Hall","track":"01","length":"65.5")";
    return R"({"created":1700000000,"is_dark":false,"metadata":{"identifier":"demo-live-1977",)"
           R"("mediatype":"etree","collection":["etree","DemoBand"],"creator":"The Demo Band",)"
           R"("title":"Live at the Demo Hall","date":"1977-05-08",)"
           R"("licenseurl":"https://creativecommons.org/licenses/by-nc-sa/4.0/"},"files":[)"
           R"({"name":"Disc 1/01 Scarlet Begonias.flac","source":"original","format":"Flac",)"
           R"("size":"9999999"},)" +
           Mp3("Disc 1/01 Scarlet Begonias.mp3", "VBR MP3", begonias, size, md5) + "," +
           Mp3("Disc 1/01 Scarlet Begonias_64kb.mp3", "64Kbps MP3", begonias, size, md5) + "," +
           Mp3("Disc 1/01 Scarlet Begonias_sample.mp3", "MP3 Sample", "", size, md5) + "," +
           Mp3("Disc 1/02 Fire on the Mountain.mp3", "VBR MP3",
               R"(,"title":"Fire on the Mountain","track":"02")", size, kDamagedMd5) +
           R"(,{"name":"Zugabe/Caf\u00e9 \u00dcber Alles.mp3","format":"VBR MP3",)"
           R"("title":"Caf\u00e9 \u00dcber Alles"},)"
           R"({"name":"demo-live-1977_meta.xml","format":"Metadata"}]})";
}

std::string ItemAnswer(std::string_view identifier, int64_t fileSize, const std::string& md5) {
    // The metadata gives sizes as JSON strings, so the number is turned to text once; the default
    // 1 << 20 becomes "1048576".
    const std::string size = std::to_string(fileSize);
    if (identifier == kLive) return LiveAnswer(size, md5);
    if (identifier == kRecord)
        return R"({"metadata":{"mediatype":"audio","creator":"Demo Orchestra",)"
               R"("licenseurl":"https://creativecommons.org/publicdomain/mark/1.0/"},"files":[)" +
               Mp3("scarlet_waltz.MP3", "128Kbps MP3", R"(,"title":"Scarlet Waltz")", size, md5) +
               "]}";
    // The first file is flagged private and the second is not, so only one of the two is meant to
    // be fetched.
    if (identifier == kRestricted)
        return R"({"metadata":{"mediatype":"audio","creator":"Demo Quartet"},"files":[)" +
               Mp3("01 Scarlet Rain.mp3", "VBR MP3", R"(,"private":"true")", size, md5) + "," +
               Mp3("02 Scarlet Sun.mp3", "128Kbps MP3", "", size, md5) + "]}";
    // The dark item has is_dark set yet still lists a file, with no metadata, size or md5.
    if (identifier == kDark)
        return R"({"is_dark":true,"files":[{"name":"scarlet.mp3","format":"VBR MP3"}]})";
    // An unknown identifier still gets a JSON body, an empty array, rather than null, so the
    // server answers it from here instead of trying other hosts.
    return "[]";
}

// The storage path of a download, every segment encoded again.
std::string StoragePath(std::string_view rest) {
    // ArchivePage never answers "/storage" paths itself; the server handles the redirect's target
    // on a later request.
    return "/storage" + PercentEncodePath(rest);
}

}  // namespace

std::optional<ArchiveAnswer> ArchivePage(std::string_view path, int64_t fileSize,
                                         const std::string& md5) {
    // The request path holds no query string, so "/advancedsearch.php?q=..." matches here whatever
    // the query.
    if (path == "/advancedsearch.php") return ArchiveAnswer{SearchAnswer(), {}};
    // 10 is the length of "/metadata/". A longer rest such as "ID/files" matches no identifier and
    // gets "[]".
    if (path.starts_with("/metadata/"))
        return ArchiveAnswer{ItemAnswer(path.substr(10), fileSize, md5), {}};
    // The size check keeps a bare "/download/" from redirecting to "/storage" with nothing after
    // it; it falls through to null.
    if (path.starts_with("/download/") && path.size() > 10)
        return ArchiveAnswer{{}, StoragePath(path.substr(10))};
    // Null tells the caller to try its other hosts for this path.
    return std::nullopt;
}

}  // namespace vantrel::demo
