/*
 * Reads the archive's JSON answers into plain structs without exceptions: text that fails to parse
 * becomes a discarded value, which no shape check accepts. ParseArchiveSearch reads one results
 * page. ParseArchiveItem reads an item's flags, metadata and file list through ReadMetadata and
 * FileOf. Small readers turn each field into text, an integer, a flag, a size or a length, and
 * give empty or null for any other JSON type, so one odd field never fails the whole answer.
 */
#include "core/search/archive_answers.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "core/text/ascii_text.h"

namespace vantrel {

namespace {

using Json = nlohmann::json;

// A string field, or a list of strings joined by "; "; empty when it is anything else.
std::string TextOf(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end()) return {};
    if (it->is_string()) return it->get<std::string>();
    if (!it->is_array()) return {};
    // For example, ["A", 3, "B"] gives "A; B", with the number skipped.
    std::string joined;
    for (const Json& part : *it) {
        if (!part.is_string()) continue;
        if (!joined.empty()) joined += "; ";
        joined += part.get<std::string>();
    }
    return joined;
}

std::optional<int64_t> NumberOf(const Json& object, const char* key) {
    const auto it = object.find(key);
    // Only a JSON integer is taken here. A size written as "12" gives null, and SizeOf then reads
    // it as text.
    if (it == object.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<int64_t>();
}

// True for a JSON true or the text "true", as the archive writes its flags either way.
bool FlagOf(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end()) return false;
    if (it->is_boolean()) return it->get<bool>();
    // A string is compared with "true" through SameAsciiNoCase; any other type gives false.
    return it->is_string() && SameAsciiNoCase(it->get<std::string>(), "true");
}

// The leading decimal digits of a text ("04" of "04/12"); null without any.
template <typename Number>
std::optional<Number> LeadingNumber(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first non-digit, so "04/12" gives 4. It accepts a leading minus,
    // hence the sign check, and it fails on a leading blank, a plus sign or overflow.
    if (error != std::errc() || end == text.data() || value < 0) return std::nullopt;
    return value;
}

// A size written as decimal digits, as the archive writes it; a number is taken too.
std::optional<int64_t> SizeOf(const Json& file) {
    if (const auto number = NumberOf(file, "size")) return *number >= 0 ? number : std::nullopt;
    const std::string text = TextOf(file, "size");
    const auto size = LeadingNumber<int64_t>(text);
    // The digits must be the whole text, with no leading zero. "0012" parses as 12, whose "12" is
    // shorter than the text, so the result is null; "12 kB" also gives null.
    if (!size || std::to_string(*size).size() != text.size()) return std::nullopt;
    return size;
}

// Seconds written as "215.30", or as minutes and seconds "3:35" (or "1:02:03").
std::optional<double> LengthOf(const Json& file) {
    const auto it = file.find("length");
    // A JSON number is taken as it stands.
    if (it != file.end() && it->is_number()) return it->get<double>();
    const std::string text = TextOf(file, "length");
    double seconds = 0;
    size_t at = 0;
    // Each part between colons must parse in full as a non-negative number, and the total so far
    // is multiplied by 60 before the next part is added. For example, "1:02:03" gives 1, then
    // 1*60+2=62, then 62*60+3=3723. An empty text or an empty part, as in "3:", gives null. The
    // loop ends once at passes the size.
    while (at <= text.size()) {
        const size_t colon = std::min(text.find(':', at), text.size());
        double part = 0;
        const char* first = text.data() + at;
        const auto [end, error] = std::from_chars(first, text.data() + colon, part);
        if (error != std::errc() || end != text.data() + colon || part < 0) return std::nullopt;
        seconds = seconds * 60 + part;
        at = colon + 1;
    }
    return seconds;
}

// The parsed text, or a discarded value; the parser throws nothing this way.
Json Parse(std::string_view text) {
    return Json::parse(text.begin(), text.end(), nullptr, false);
}

ArchiveFile FileOf(const Json& file) {
    ArchiveFile entry;
    entry.strName = TextOf(file, "name");
    entry.strTitle = TextOf(file, "title");
    entry.strCreator = TextOf(file, "creator");
    // When the creator field is empty, the artist field is used instead.
    if (entry.strCreator.empty()) entry.strCreator = TextOf(file, "artist");
    entry.strAlbum = TextOf(file, "album");
    entry.strFormat = TextOf(file, "format");
    entry.strOriginal = TextOf(file, "original");
    // Hashes are lowered so that hex written in either case gives the same text.
    entry.strMd5 = LowerAscii(TextOf(file, "md5"));
    entry.strSha1 = LowerAscii(TextOf(file, "sha1"));
    entry.size = SizeOf(file);
    entry.lengthSeconds = LengthOf(file);
    entry.track = LeadingNumber<int>(TextOf(file, "track"));
    entry.bPrivate = FlagOf(file, "private");
    return entry;
}

void ReadMetadata(const Json& root, ArchiveItem& item) {
    const auto metadata = root.find("metadata");
    if (metadata == root.end() || !metadata->is_object()) return;
    item.strTitle = TextOf(*metadata, "title");
    item.strCreator = TextOf(*metadata, "creator");
    item.strLicenseUrl = TextOf(*metadata, "licenseurl");
    item.year = LeadingNumber<int>(TextOf(*metadata, "year"));
    // Without a year field, the leading digits of the date are used, such as 1999 from
    // "1999-05-01".
    if (!item.year) item.year = LeadingNumber<int>(TextOf(*metadata, "date"));
    // The flag is OR'd in, so a dark flag already set from the answer's top level stays set.
    item.bDark = item.bDark || FlagOf(*metadata, "nodownload");
}

}  // namespace

std::optional<ArchiveSearchAnswer> ParseArchiveSearch(std::string_view text) {
    const Json root = Parse(text);
    if (!root.is_object()) return std::nullopt;
    const auto response = root.find("response");
    if (response == root.end() || !response->is_object()) return std::nullopt;
    const auto found = NumberOf(*response, "numFound");
    const auto docs = response->find("docs");
    // numFound must be a JSON integer, and start defaults to 0.
    if (!found || docs == response->end() || !docs->is_array()) return std::nullopt;
    ArchiveSearchAnswer answer;
    answer.nFound = *found;
    answer.nStart = NumberOf(*response, "start").value_or(0);
    for (const Json& doc : *docs) {
        if (!doc.is_object()) continue;
        ArchiveDoc item{TextOf(doc, "identifier"), TextOf(doc, "title"), TextOf(doc, "creator")};
        // Skipped docs are not counted in docs, and HasMorePages adds docs.size() to start.
        if (!item.strIdentifier.empty()) answer.docs.push_back(std::move(item));
    }
    return answer;
}

// A dark item may still send its file list; it is not listed all the same.
std::optional<ArchiveItem> ParseArchiveItem(std::string_view text) {
    const Json root = Parse(text);
    ArchiveItem item;
    // An empty array gives a dark item, not null.
    if (root.is_array() && root.empty()) item.bDark = true;
    if (item.bDark) return item;
    if (!root.is_object()) return std::nullopt;
    item.bDark = FlagOf(root, "is_dark") || FlagOf(root, "nodownload");
    // Metadata is read even for an item already flagged dark, so it keeps its title but lists no
    // file.
    ReadMetadata(root, item);
    const auto files = root.find("files");
    // An object without a files array, such as {}, is taken as dark.
    if (files == root.end() || !files->is_array()) item.bDark = true;
    if (item.bDark) return item;
    for (const Json& file : *files) {
        if (!file.is_object()) continue;
        ArchiveFile entry = FileOf(file);
        if (!entry.strName.empty()) item.files.push_back(std::move(entry));
    }
    return item;
}

}  // namespace vantrel
