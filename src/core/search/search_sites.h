#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/search/search_site.h"

namespace vantrel {

// The user's list of search sites, in the order of the Search Engine page, and the query
// addresses its templates give. Names are unique without regard to ASCII case.
class SearchSites {
public:
    enum class Change { Done, NameTaken, NoSuchSite, Invalid };

    static constexpr char kArchiveName[] = "Internet Archive";
    static constexpr char kArchiveRoot[] = "https://archive.org";
    static constexpr char kOpenverseRoot[] = "https://api.openverse.org";
    static constexpr char kJamendoRoot[] = "https://api.jamendo.com";
    static constexpr char kCcmixterRoot[] = "https://ccmixter.org";

    // The seed's three sites, switched off, then the Internet Archive, Openverse, Jamendo and
    // ccMixter, on but for Jamendo, which asks for a client id first. The seed sites' hosts lie
    // under ".example", which no real site uses: a first search on the Internet would only
    // fail on them. The demo web answers for them as an HTTP proxy, and its settings and the
    // tests switch them on.
    [[nodiscard]] static SearchSites Defaults();
    // The seed's three sites alone, the first two on and the third off, with the first two
    // sites' query pages elsewhere (a local server, for example); an empty page keeps the
    // default.
    [[nodiscard]] static SearchSites WithQueryPages(const std::string& firstPage,
                                                    const std::string& secondPage);

    SearchSites() = default;
    // Sites that passed CheckSite, with unique names.
    explicit SearchSites(std::vector<SearchSite> sites) : m_sites(std::move(sites)) {}

    [[nodiscard]] const std::vector<SearchSite>& All() const { return m_sites; }
    [[nodiscard]] size_t Count() const { return m_sites.size(); }
    [[nodiscard]] const SearchSite& At(size_t index) const { return m_sites.at(index); }
    [[nodiscard]] std::optional<size_t> IndexOf(std::string_view name) const;

    // Each refuses a site that fails CheckSite, and a name another site has.
    Change Add(SearchSite site);
    Change Replace(size_t index, SearchSite site);
    Change Remove(std::string_view name);
    Change SetEnabled(std::string_view name, bool enabled);
    // Points every archive site at another root (a local stand-in); returns how many there were.
    size_t SetArchiveRoots(const std::string& root);
    // Points every site with a root (the archive and the music libraries) at another root, where
    // one stand-in answers for all of them; returns how many there were.
    size_t SetServiceRoots(const std::string& root);

    // The query address of the site at `index` for the key words.
    [[nodiscard]] std::string QueryUrl(size_t index, std::string_view artist,
                                       std::string_view song) const;

    friend bool operator==(const SearchSites&, const SearchSites&) = default;

private:
    [[nodiscard]] bool NameTakenBesides(std::string_view name, std::optional<size_t> index) const;

    std::vector<SearchSite> m_sites;
};

}  // namespace vantrel
