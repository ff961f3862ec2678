/*
 * Checks a site entry of the search list and maps its kind to and from the name it is stored
 * under. CheckSite reports the first problem it meets, and SiteProblemTextId turns that into a
 * language string id.
 */
#include "core/search/search_site.h"

#include <algorithm>

#include "core/language/string_table.h"
#include "core/search/query_url.h"
#include "core/search/uri_reference.h"

namespace vantrel {

namespace {

// Needs a scheme IsHttpScheme accepts and a non-empty authority, so a relative path such as
// "/find?q=" fails.
bool IsHttpAddress(const std::string& text) {
    const UriReference parts = SplitUriReference(text);
    return parts.scheme && IsHttpScheme(*parts.scheme) && parts.authority &&
           !parts.authority->empty();
}

// Bytes below 0x20 and DEL count as control; bytes of 0x80 and above, as in UTF-8 text, pass.
bool HasControl(const std::string& text) {
    return std::ranges::any_of(
        text, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7F'; });
}

}  // namespace

SiteProblem CheckSite(const SearchSite& site) {
    if (site.strName.empty()) return SiteProblem::EmptyName;
    for (const std::string* text :
         {&site.strName, &site.strHomePage, &site.strQueryTemplate, &site.strPageParam,
          &site.strFollowText, &site.strRoot, &site.strClientId})
        if (HasControl(*text)) return SiteProblem::BadText;
    // Sites with a root are queried through it, so the template, placeholder and page parameter
    // are not checked for them.
    if (HasRoot(site.kind)) {
        if (!IsHttpAddress(site.strRoot)) return SiteProblem::TemplateNotHttp;
        if (!site.strHomePage.empty() && !IsHttpAddress(site.strHomePage))
            return SiteProblem::HomePageNotHttp;
        return SiteProblem::None;
    }
    // Html sites are checked in order: address, placeholder, home page, page parameter; the first
    // failure is the answer.
    if (!IsHttpAddress(site.strQueryTemplate)) return SiteProblem::TemplateNotHttp;
    if (!HasQueryPlaceholder(site.strQueryTemplate)) return SiteProblem::TemplateWithoutPlaceholder;
    if (!site.strHomePage.empty() && !IsHttpAddress(site.strHomePage))
        return SiteProblem::HomePageNotHttp;
    if (site.strPageParam.empty()) return SiteProblem::EmptyPageParam;
    return SiteProblem::None;
}

int SiteProblemTextId(SiteProblem problem) {
    switch (problem) {
        case SiteProblem::EmptyName:
            return ids::kSiteNameEmpty;
        case SiteProblem::BadText:
            return ids::kSiteBadText;
        case SiteProblem::TemplateNotHttp:
            return ids::kSiteTemplateNotHttp;
        case SiteProblem::TemplateWithoutPlaceholder:
            return ids::kSiteTemplateNoPlaceholder;
        case SiteProblem::HomePageNotHttp:
            return ids::kSiteHomeNotHttp;
        case SiteProblem::EmptyPageParam:
            return ids::kSitePageParamEmpty;
        case SiteProblem::None:
            break;
    }
    // None maps to 0, no text id.
    return 0;
}

std::string SiteHost(const SearchSite& site) {
    const std::string& address = HasRoot(site.kind) ? site.strRoot : site.strQueryTemplate;
    // A template or root without an authority gives an empty host.
    return std::string(SplitUriReference(address).authority.value_or(""));
}

bool HasRoot(SearchSite::Kind kind) {
    return kind != SearchSite::Kind::Html;
}

const char* KindName(SearchSite::Kind kind) {
    switch (kind) {
        case SearchSite::Kind::Archive:
            return "archive";
        case SearchSite::Kind::Openverse:
            return "openverse";
        case SearchSite::Kind::Jamendo:
            return "jamendo";
        case SearchSite::Kind::Ccmixter:
            return "ccmixter";
        case SearchSite::Kind::Html:
            break;
    }
    // Html, and any value outside the listed kinds, is named "html".
    return "html";
}

std::optional<SearchSite::Kind> KindNamed(std::string_view name) {
    // Only the exact names KindName gives match, so a name in other case or an unknown one yields
    // nothing.
    for (const auto kind :
         {SearchSite::Kind::Html, SearchSite::Kind::Archive, SearchSite::Kind::Openverse,
          SearchSite::Kind::Jamendo, SearchSite::Kind::Ccmixter})
        if (name == KindName(kind)) return kind;
    return std::nullopt;
}

}  // namespace vantrel
