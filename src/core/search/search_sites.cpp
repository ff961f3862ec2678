#include "core/search/search_sites.h"

#include "core/search/query_url.h"
#include "core/text/ascii_text.h"

namespace vantrel {

namespace {

// The seed sites' own query forms after their query page.
constexpr char kFirstQuery[] =
    "?sartist={artist}&ssong={song}&searchtype={type}&ref=&page=results&search=Search&Start=1";
constexpr char kSecondQuery[] = "?s={artist}&ref=&page=results&resize=&zoektype={type}&start=1";
constexpr char kListedQuery[] = "?q={keywords}&start=1";

SearchSite SeedSite(const std::string& name, const std::string& host, const std::string& page,
                    const char* query, bool enabled) {
    SearchSite site;
    site.strName = name;
    site.strHomePage = "http://" + host + "/";
    site.strQueryTemplate = (page.empty() ? "http://" + host + "/index.asp" : page) + query;
    site.bEnabled = enabled;
    return site;
}

// The home page gets a trailing slash; the root is kept as given.
SearchSite ServiceSite(SearchSite::Kind kind, const char* name, const char* root, const char* home,
                       bool enabled) {
    SearchSite site;
    site.kind = kind;
    site.strName = name;
    site.strHomePage = std::string(home) + "/";
    site.strRoot = root;
    site.bEnabled = enabled;
    return site;
}

}  // namespace

SearchSites SearchSites::Defaults() {
    SearchSites sites = WithQueryPages("", "");
    // The seeds start from their default query pages and are switched off here, whatever
    // WithQueryPages set for them.
    for (SearchSite& seed : sites.m_sites) seed.bEnabled = false;
    // The services come after the seeds, in this order, and Jamendo is added switched off.
    for (const SearchSite& service :
         {ServiceSite(SearchSite::Kind::Archive, kArchiveName, kArchiveRoot, kArchiveRoot, true),
          ServiceSite(SearchSite::Kind::Openverse, "Openverse", kOpenverseRoot,
                      "https://openverse.org", true),
          ServiceSite(SearchSite::Kind::Jamendo, "Jamendo", kJamendoRoot, "https://www.jamendo.com",
                      false),
          ServiceSite(SearchSite::Kind::Ccmixter, "ccMixter", kCcmixterRoot, kCcmixterRoot, true)})
        sites.m_sites.push_back(service);
    return sites;
}

SearchSites SearchSites::WithQueryPages(const std::string& firstPage,
                                        const std::string& secondPage) {
    return SearchSites(
        {SeedSite("MusicSeek", "musicseek.example", firstPage, kFirstQuery, true),
         SeedSite("ZoekMuziek", "zoekmuziek.example", secondPage, kSecondQuery, true),
         SeedSite("TuneLocker", "tunelocker.example", "", kListedQuery, false)});
}

std::optional<size_t> SearchSites::IndexOf(std::string_view name) const {
    // The first match wins; the name checks of Add and Replace keep it the only one.
    for (size_t i = 0; i < m_sites.size(); ++i)
        if (SameAsciiNoCase(m_sites[i].strName, name)) return i;
    return std::nullopt;
}

bool SearchSites::NameTakenBesides(std::string_view name, std::optional<size_t> index) const {
    const auto found = IndexOf(name);
    // The site at `index` itself does not count, so Replace may keep a site's name or change its
    // case; with no index, any match counts. Replacing site 2 with one named "musicseek" while
    // MusicSeek is site 0 finds 0, not 2, so the name is taken.
    return found && found != index;
}

SearchSites::Change SearchSites::Add(SearchSite site) {
    if (CheckSite(site) != SiteProblem::None) return Change::Invalid;
    if (NameTakenBesides(site.strName, std::nullopt)) return Change::NameTaken;
    m_sites.push_back(std::move(site));
    return Change::Done;
}

SearchSites::Change SearchSites::Replace(size_t index, SearchSite site) {
    if (index >= m_sites.size()) return Change::NoSuchSite;
    if (CheckSite(site) != SiteProblem::None) return Change::Invalid;
    if (NameTakenBesides(site.strName, index)) return Change::NameTaken;
    m_sites[index] = std::move(site);
    return Change::Done;
}

SearchSites::Change SearchSites::Remove(std::string_view name) {
    const auto index = IndexOf(name);
    if (!index) return Change::NoSuchSite;
    // Erasing keeps the other sites in their order.
    m_sites.erase(m_sites.begin() + static_cast<std::ptrdiff_t>(*index));
    return Change::Done;
}

SearchSites::Change SearchSites::SetEnabled(std::string_view name, bool enabled) {
    const auto index = IndexOf(name);
    if (!index) return Change::NoSuchSite;
    m_sites[*index].bEnabled = enabled;
    return Change::Done;
}

size_t SearchSites::SetArchiveRoots(const std::string& root) {
    size_t count = 0;
    for (SearchSite& site : m_sites) {
        // Only archive sites change; the music libraries keep their roots.
        if (site.kind != SearchSite::Kind::Archive) continue;
        site.strRoot = root;
        ++count;
    }
    return count;
}

size_t SearchSites::SetServiceRoots(const std::string& root) {
    size_t count = 0;
    for (SearchSite& site : m_sites) {
        // Every kind with a root changes, so the one root given must answer for all their
        // interfaces.
        if (!HasRoot(site.kind)) continue;
        site.strRoot = root;
        ++count;
    }
    return count;
}

std::string SearchSites::QueryUrl(size_t index, std::string_view artist,
                                  std::string_view song) const {
    // At uses vector::at, which throws std::out_of_range for an index past the end.
    return ExpandQueryTemplate(At(index).strQueryTemplate, artist, song);
}

}  // namespace vantrel
