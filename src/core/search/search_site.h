#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantrel {

// The items an archive site's search lists unless its settings say otherwise, and the most it
// may list: the archive's paged search answers no row past 10,000.
inline constexpr int kDefaultArchiveItems = 1000;
inline constexpr int kMostArchiveItems = 10000;

// One site of the Search Engine page: where a search goes and how its answers are read. An HTML
// site has a query template whose result pages link the files; the other kinds (the Internet
// Archive and the open music libraries Openverse, Jamendo and ccMixter, or a mirror or a
// stand-in of one) have an address root below which their JSON interfaces answer.
struct SearchSite {
    enum class Kind { Html, Archive, Openverse, Jamendo, Ccmixter };

    Kind kind = Kind::Html;
    std::string strName;      // display name, unique in the list
    std::string strHomePage;  // shown on the Search Engine page and opened from it
    // The query address with {artist}, {song}, {keywords} and {type} standing for the key words.
    std::string strQueryTemplate;
    // The query parameter that numbers the result pages.
    std::string strPageParam = "start";
    // When not empty: the links of a result page on the same host that contain this text lead to
    // pages whose MP3 links are listed too (a detail page, a sub-folder).
    std::string strFollowText;
    // The address root of a site of another kind than HTML, "https://archive.org" for the real
    // Internet Archive.
    std::string strRoot;
    // How many items' file lists a search of an archive site asks for at most.
    int nMaxItems = kDefaultArchiveItems;
    // The application's client id a Jamendo site sends with each search; Jamendo gives it free.
    std::string strClientId;
    bool bEnabled = true;

    friend bool operator==(const SearchSite&, const SearchSite&) = default;
};

// What makes a site unusable, in the order it is checked.
enum class SiteProblem {
    None,
    EmptyName,
    BadText,          // a field holds a line break, a tab or another control character
    TemplateNotHttp,  // for a site with a root: its root
    TemplateWithoutPlaceholder,
    HomePageNotHttp,
    EmptyPageParam,
};

[[nodiscard]] SiteProblem CheckSite(const SearchSite& site);
// The ID of the language text that tells the problem (%1 is the site's name).
[[nodiscard]] int SiteProblemTextId(SiteProblem problem);

// True for the kinds whose site has an address root instead of a query template.
[[nodiscard]] bool HasRoot(SearchSite::Kind kind);

// "html", "archive", "openverse", "jamendo" or "ccmixter", as the list file and vantrel-cli write
// the kind.
[[nodiscard]] const char* KindName(SearchSite::Kind kind);
// The kind of that name; null for a name that is none.
[[nodiscard]] std::optional<SearchSite::Kind> KindNamed(std::string_view name);

// The host and port of the site's query address or root ("musicseek.example", "127.0.0.1:8080").
[[nodiscard]] std::string SiteHost(const SearchSite& site);

}  // namespace vantrel
