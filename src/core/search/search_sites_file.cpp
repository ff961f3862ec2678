/*
 * Turns a site list into the text of the search sites file and back, and loads and saves that
 * file. Format writes one section per site. Parse reads the text line by line and holds the on,
 * kind and items texts aside until the section ends; then Finish checks them and adds the site
 * through SearchSites::Add. Load records whether the file was malformed and whether it could be
 * renamed aside. Save and Note read those two flags, so they describe the most recent Load.
 */
#include "core/search/search_sites_file.h"

#include <algorithm>
#include <charconv>

#include "core/language/language_pack.h"
#include "core/language/string_table.h"
#include "core/text/text_file.h"

namespace vantrel {

namespace {

constexpr char kHeader[] =
    "; Vantrel search sites: one [site] section each, in the order of the Search Engine page.\n";
constexpr char kSection[] = "[site]";

// The texts of a section that are not kept as they stand.
struct RawValues {
    // These stay as text until the section ends, because each needs checking or converting before
    // it goes into the site.
    std::string on;
    std::string kind;
    std::string items;
};

// Maps a key to the string its value fills. An unknown key gives null, which fails the whole text.
// A key given twice keeps its later value.
std::string* Field(SearchSite& site, std::string_view key, RawValues& raw) {
    if (key == "name") return &site.strName;
    if (key == "home") return &site.strHomePage;
    if (key == "template") return &site.strQueryTemplate;
    if (key == "page") return &site.strPageParam;
    if (key == "follow") return &site.strFollowText;
    if (key == "root") return &site.strRoot;
    if (key == "clientid") return &site.strClientId;
    if (key == "on") return &raw.on;
    if (key == "kind") return &raw.kind;
    if (key == "items") return &raw.items;
    return nullptr;
}

// The item count of an archive site; the default when it is missing or out of range.
int ItemsOf(const std::string& text) {
    int items = 0;
    // Text with anything after the digits, or with no digits, gives the default, so "" and "12x"
    // give 1000. A number is clamped, so "0" and "-5" give 1 and "25000" gives 10000.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), items);
    if (error != std::errc() || end != text.data() + text.size()) return kDefaultArchiveItems;
    return std::clamp(items, 1, kMostArchiveItems);
}

// Adds a parsed site to the list; false when it is invalid or its name is taken. A site without
// a kind is an HTML site, as lists written before there were other kinds hold them.
bool Finish(SearchSite site, const RawValues& raw, SearchSites& sites) {
    // A section needs an on line of exactly 0 or 1; a section without one fails, and the whole
    // list with it.
    if (raw.on != "0" && raw.on != "1") return false;
    const auto kind = raw.kind.empty() ? SearchSite::Kind::Html : KindNamed(raw.kind);
    if (!kind) return false;
    site.kind = *kind;
    site.bEnabled = raw.on == "1";
    site.nMaxItems = ItemsOf(raw.items);
    // Add checks the site and its name, so a duplicate name in the file fails the parse.
    return sites.Add(std::move(site)) == SearchSites::Change::Done;
}

}  // namespace

SearchSitesFile SearchSitesFile::InConfigDir(const std::filesystem::path& configDir) {
    return SearchSitesFile(configDir / "search-sites.ini");
}

std::string SearchSitesFile::Format(const SearchSites& sites) {
    std::string text = kHeader;
    for (const SearchSite& site : sites.All()) {
        text += std::string("\n") + kSection + "\nkind=" + KindName(site.kind) +
                "\nname=" + site.strName + "\non=" + (site.bEnabled ? "1" : "0") +
                "\nhome=" + site.strHomePage + "\ntemplate=" + site.strQueryTemplate +
                "\npage=" + site.strPageParam + "\nfollow=" + site.strFollowText +
                "\nroot=" + site.strRoot + "\n";
        // Items are written only for archive sites, and a client id only when set; Parse gives
        // missing items the default.
        if (site.kind == SearchSite::Kind::Archive)
            text += "items=" + std::to_string(site.nMaxItems) + "\n";
        if (!site.strClientId.empty()) text += "clientid=" + site.strClientId + "\n";
    }
    return text;
}

std::optional<SearchSites> SearchSitesFile::Parse(std::string_view text) {
    SearchSites sites;
    std::optional<SearchSite> site;
    RawValues raw;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line needs no line break.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        // Blank lines and lines starting with ';' are skipped, and the header is one of these.
        if (line.empty() || line.front() == ';') continue;
        if (line == kSection) {
            // A new section ends the one before, which must finish well.
            if (site && !Finish(std::move(*site), raw, sites)) return std::nullopt;
            site.emplace();
            raw = {};
            continue;
        }
        const size_t equals = line.find('=');
        // A value line before the first section, or a line without '=', fails the whole text. Only
        // the first '=' splits the line, so a value may itself hold '='.
        if (!site || equals == std::string_view::npos) return std::nullopt;
        std::string* field = Field(*site, line.substr(0, equals), raw);
        if (field == nullptr) return std::nullopt;
        *field = std::string(line.substr(equals + 1));
    }
    if (site && !Finish(std::move(*site), raw, sites)) return std::nullopt;
    // Text with no sections gives an empty list, not the defaults.
    return sites;
}

SearchSites SearchSitesFile::Load() {
    m_bMalformed = false;
    m_bSetAside = false;
    const FileRead read = ReadRegularFile(m_path, kMaxBytes);
    // A missing file gives the defaults and leaves both flags clear, so Save may write them.
    if (read.status == FileRead::Status::Missing) return SearchSites::Defaults();
    if (read.status == FileRead::Status::Read) {
        if (auto sites = Parse(read.text)) return std::move(*sites);
    }
    // Any other read status counts as malformed, as does text that Parse refuses.
    m_bMalformed = true;
    std::error_code error;
    // The error_code form of rename reports failure instead of throwing; the flag is set only when
    // the file was moved.
    std::filesystem::rename(m_path, m_path.string() + ".bad", error);
    m_bSetAside = !error;
    return SearchSites::Defaults();
}

bool SearchSitesFile::Save(const SearchSites& sites) const {
    // A malformed file still in place would be overwritten, so nothing is written.
    if (m_bMalformed && !m_bSetAside) return false;
    return WriteTextFileAtomically(m_path, Format(sites));
}

std::string SearchSitesFile::Note(const LanguagePack& pack) const {
    if (!m_bMalformed) return {};
    const std::string path = m_path.string();
    if (m_bSetAside)
        return FormatText(pack.LoadLangString(ids::kSitesFileSetAside), {path, path + ".bad"});
    return FormatText(pack.LoadLangString(ids::kSitesFileNotSetAside), {path});
}

}  // namespace vantrel
