#include "archive_site.h"

#include <cctype>

#include "core/search/query_url.h"

namespace vantrel::demo {

namespace {

constexpr std::string_view kLive = "demo-live-1977";
constexpr std::string_view kRecord = "demo-78rpm-1932";
constexpr std::string_view kDark = "demo-withdrawn";

std::string SearchAnswer() {
    return R"({"responseHeader":{"status":0},"response":{"numFound":3,"start":0,"docs":[)"
           R"({"identifier":")" +
           std::string(kLive) +
           R"(","title":"Live at the Demo Hall","creator":["The Demo Band","Guests"]},)"
           R"({"identifier":")" +
           std::string(kRecord) +
           R"(","title":"Scarlet Waltz","creator":"Demo Orchestra"},)"
           R"({"identifier":")" +
           std::string(kDark) + R"(","title":"Withdrawn"}]}})";
}

std::string ItemAnswer(std::string_view identifier, int64_t fileSize) {
    const std::string size = std::to_string(fileSize);
    if (identifier == kLive)
        return R"({"files":[)"
               R"({"name":"Disc 1/01 Scarlet Begonias.mp3","format":"VBR MP3","size":")" +
               size +
               R"(",)"
               R"("title":"Scarlet Begonias","length":"65.5"},)"
               R"({"name":"Disc 1/02 Fire on the Mountain.mp3","format":"VBR MP3","size":")" +
               size +
               R"(",)"
               R"("title":"Fire on the Mountain"},)"
               R"({"name":"Zugabe/Caf\u00e9 \u00dcber Alles.mp3","format":"VBR MP3",)"
               R"("title":"Caf\u00e9 \u00dcber Alles"},)"
               R"({"name":"Disc 1/01 Scarlet Begonias.flac","format":"Flac","size":"9999999"},)"
               R"({"name":"demo-live-1977_meta.xml","format":"Metadata"}],"metadata":{}})";
    if (identifier == kRecord)
        return R"({"files":[{"name":"scarlet_waltz.MP3","format":"VBR MP3","size":")" + size +
               R"(",)"
               R"("title":"Scarlet Waltz"}]})";
    return "{}";
}

// The storage path of a download, every segment encoded again.
std::string StoragePath(std::string_view rest) {
    return "/storage" + PercentEncodePath(rest);
}

}  // namespace

std::optional<ArchiveAnswer> ArchivePage(std::string_view path, int64_t fileSize) {
    if (path == "/advancedsearch.php") return ArchiveAnswer{SearchAnswer(), {}};
    if (path.starts_with("/metadata/"))
        return ArchiveAnswer{ItemAnswer(path.substr(10), fileSize), {}};
    if (path.starts_with("/download/") && path.size() > 10)
        return ArchiveAnswer{{}, StoragePath(path.substr(10))};
    return std::nullopt;
}

}  // namespace vantrel::demo
