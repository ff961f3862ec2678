#include "core/language/status_words.h"

#include <array>

#include "core/language/language_pack.h"
#include "core/language/string_table.h"

namespace vantrel {
namespace {

// Every text a results row's status can hold; each has at most one placeholder, %1.
constexpr std::array kStatusIds = {ids::kAvailable,
                                   ids::kNotConnected,
                                   ids::kNotAnMp3,
                                   ids::kDownloaded,
                                   103,
                                   104,
                                   105,
                                   106,
                                   107,
                                   108,
                                   110,
                                   111,
                                   112,
                                   113,
                                   114,
                                   116};

constexpr std::string_view kPlaceholder = "%1";

// The argument that fills the pattern's placeholder to give `text`; an empty list when the
// pattern has none and equals the text; none when the text is not of this pattern.
std::optional<std::vector<std::string>> Match(std::string_view pattern, std::string_view text) {
    if (pattern.empty()) return std::nullopt;
    const size_t at = pattern.find(kPlaceholder);
    if (at == std::string_view::npos)
        return pattern == text ? std::optional(std::vector<std::string>{}) : std::nullopt;
    const std::string_view prefix = pattern.substr(0, at);
    const std::string_view suffix = pattern.substr(at + kPlaceholder.size());
    if (text.size() < prefix.size() + suffix.size() || !text.starts_with(prefix) ||
        !text.ends_with(suffix))
        return std::nullopt;
    return std::vector<std::string>{
        std::string(text.substr(prefix.size(), text.size() - prefix.size() - suffix.size()))};
}

}  // namespace

std::optional<StatusWords> StatusWords::Parse(const LanguagePack& pack, std::string_view text) {
    for (const bool builtIn : {false, true})
        for (const int id : kStatusIds) {
            const std::string pattern = builtIn ? StringTable::Get(id) : pack.LoadLangString(id);
            if (auto args = Match(pattern, text)) return StatusWords(id, std::move(*args));
        }
    return std::nullopt;
}

std::string StatusWords::Text(const LanguagePack& pack) const {
    const std::string pattern = pack.DisplayString(m_nId);
    if (m_args.empty()) return pattern;
    return FormatText(pattern, {m_args.front()});
}

}  // namespace vantrel
