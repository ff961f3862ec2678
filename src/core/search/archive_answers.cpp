#include "core/search/archive_answers.h"

#include <charconv>
#include <nlohmann/json.hpp>

namespace vantrel {

namespace {

using Json = nlohmann::json;

// A string field, or a list of strings joined by "; "; empty when it is anything else.
std::string TextOf(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end()) return {};
    if (it->is_string()) return it->get<std::string>();
    if (!it->is_array()) return {};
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
    if (it == object.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<int64_t>();
}

// A size written as decimal digits, as the archive writes it.
std::optional<int64_t> SizeOf(const Json& file) {
    const std::string text = TextOf(file, "size");
    int64_t size = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
    if (error != std::errc() || end != text.data() + text.size() || size < 0) return std::nullopt;
    return size;
}

// The parsed text, or a discarded value; the parser throws nothing this way.
Json Parse(std::string_view text) {
    return Json::parse(text.begin(), text.end(), nullptr, false);
}

}  // namespace

std::optional<ArchiveSearchAnswer> ParseArchiveSearch(std::string_view text) {
    const Json root = Parse(text);
    if (!root.is_object()) return std::nullopt;
    const auto response = root.find("response");
    if (response == root.end() || !response->is_object()) return std::nullopt;
    const auto found = NumberOf(*response, "numFound");
    const auto docs = response->find("docs");
    if (!found || docs == response->end() || !docs->is_array()) return std::nullopt;
    ArchiveSearchAnswer answer;
    answer.nFound = *found;
    answer.nStart = NumberOf(*response, "start").value_or(0);
    for (const Json& doc : *docs) {
        if (!doc.is_object()) continue;
        ArchiveDoc item{TextOf(doc, "identifier"), TextOf(doc, "title"), TextOf(doc, "creator")};
        if (!item.strIdentifier.empty()) answer.docs.push_back(std::move(item));
    }
    return answer;
}

std::optional<ArchiveItem> ParseArchiveItem(std::string_view text) {
    const Json root = Parse(text);
    if (!root.is_object()) return std::nullopt;
    ArchiveItem item;
    const auto files = root.find("files");
    if (files == root.end() || !files->is_array()) {
        item.bDark = true;
        return item;
    }
    for (const Json& file : *files) {
        if (!file.is_object()) continue;
        ArchiveFile entry{TextOf(file, "name"), TextOf(file, "title"), SizeOf(file)};
        if (!entry.strName.empty()) item.files.push_back(std::move(entry));
    }
    return item;
}

}  // namespace vantrel
