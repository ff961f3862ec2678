#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/search/search_sites.h"

namespace vantrel {

class LanguagePack;

// The user's list of search sites in the settings folder, shared by the window and
// vantrel-cli. The file holds one "[site]" section per site, in list order, with kind=, name=,
// on=, home=, template=, page=, follow= and root= lines, and a clientid= line for a site that
// has one. A list that cannot be read gives the
// default sites; the file is then set aside beside itself as "<name>.bad", so the user's text is
// never overwritten by a later save.
class SearchSitesFile {
public:
    static constexpr size_t kMaxBytes = size_t{1} << 20;

    explicit SearchSitesFile(std::filesystem::path path) : m_path(std::move(path)) {}
    [[nodiscard]] static SearchSitesFile InConfigDir(const std::filesystem::path& configDir);

    // The stored list; the defaults when there is none or it is malformed.
    [[nodiscard]] SearchSites Load();
    // Writes the list atomically; false when it could not, or when a malformed file could not be
    // set aside (a save would lose it).
    [[nodiscard]] bool Save(const SearchSites& sites) const;

    // What the last Load had to say, in the user's language; empty when the list was read or
    // there was none.
    [[nodiscard]] std::string Note(const LanguagePack& pack) const;
    [[nodiscard]] const std::filesystem::path& Path() const { return m_path; }

    [[nodiscard]] static std::string Format(const SearchSites& sites);
    // Null when the text is not a well-formed list of valid sites with unique names.
    [[nodiscard]] static std::optional<SearchSites> Parse(std::string_view text);

private:
    std::filesystem::path m_path;
    bool m_bMalformed = false;
    bool m_bSetAside = false;
};

}  // namespace vantrel
