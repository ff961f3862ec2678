// vantrel-cli engines: the user's list of search sites, as the window's Search Engine page keeps
// it, listed and changed from the command line.
#include <cstdio>
#include <optional>
#include <string>

#include "app/cli_commands.h"
#include "app/cli_language.h"
#include "core/language/string_table.h"
#include "core/search/search_sites_file.h"
#include "core/settings/registry_store.h"

namespace vantrel::cli {

namespace {

constexpr int kUsageError = 2;
constexpr char kUsage[] =
    "usage: vantrel-cli engines [add NAME TEMPLATE [--page-param NAME] [--follow TEXT]"
    " [--home URL] | add NAME --archive ROOT [--home URL] | remove NAME | enable NAME"
    " | disable NAME]\n";

// An archive site shows its root in place of a template.
void PrintSites(const SearchSites& sites) {
    for (const SearchSite& site : sites.All()) {
        const bool archive = site.kind == SearchSite::Kind::Archive;
        std::printf("%s\t%s\t%s\t%s\t%s\t%s\n", site.bEnabled ? "on" : "off", site.strName.c_str(),
                    (archive ? site.strRoot : site.strQueryTemplate).c_str(),
                    site.strPageParam.c_str(), site.strFollowText.c_str(), KindName(site.kind));
    }
}

// The site of "add NAME TEMPLATE [options]" or "add NAME --archive ROOT [--home URL]"; null
// for a malformed command line.
std::optional<SearchSite> ParseAdd(const Args& args) {
    if (args.size() < 3) return std::nullopt;
    SearchSite site;
    site.strName = args[1];
    size_t options = 3;
    if (args[2] == "--archive") {
        if (args.size() < 4) return std::nullopt;
        site.kind = SearchSite::Kind::Archive;
        site.strRoot = args[3];
        options = 4;
    } else {
        site.strQueryTemplate = args[2];
    }
    const bool archive = site.kind == SearchSite::Kind::Archive;
    for (size_t i = options; i < args.size(); i += 2) {
        if (i + 1 == args.size()) return std::nullopt;
        if (archive && args[i] != "--home") return std::nullopt;
        if (args[i] == "--page-param")
            site.strPageParam = args[i + 1];
        else if (args[i] == "--follow")
            site.strFollowText = args[i + 1];
        else if (args[i] == "--home")
            site.strHomePage = args[i + 1];
        else
            return std::nullopt;
    }
    return site;
}

// Applies the change the arguments ask for; the exit status when it was refused.
std::optional<int> Change(const Args& args, SearchSites& sites, const LanguagePack& pack) {
    const std::string& verb = args[0];
    SearchSites::Change change = SearchSites::Change::Done;
    SearchSite site;
    if (verb == "add") {
        const auto parsed = ParseAdd(args);
        if (!parsed) {
            std::fputs(kUsage, stderr);
            return kUsageError;
        }
        site = *parsed;
        change = sites.Add(site);
    } else if (args.size() != 2 || (verb != "remove" && verb != "enable" && verb != "disable")) {
        std::fputs(kUsage, stderr);
        return kUsageError;
    } else {
        site.strName = args[1];
        change = verb == "remove" ? sites.Remove(site.strName)
                                  : sites.SetEnabled(site.strName, verb == "enable");
    }
    int text = 0;
    if (change == SearchSites::Change::NameTaken) text = ids::kSiteNameTaken;
    if (change == SearchSites::Change::NoSuchSite) text = ids::kSiteNoSuchSite;
    if (change == SearchSites::Change::Invalid) text = SiteProblemTextId(CheckSite(site));
    if (text == 0) return std::nullopt;
    std::fprintf(stderr, "vantrel-cli: %s\n",
                 FormatText(pack.LoadLangString(text), {site.strName}).c_str());
    return kUsageError;
}

}  // namespace

int RunEngines(const Args& args) {
    const LanguagePack pack = ProgramLanguagePack();
    SearchSitesFile file = SearchSitesFile::InConfigDir(RegistryStore::DefaultConfigDir());
    SearchSites sites = file.Load();
    if (const std::string note = file.Note(pack); !note.empty())
        std::fprintf(stderr, "%s\n", note.c_str());
    if (args.empty()) {
        PrintSites(sites);
        return 0;
    }
    if (const auto refused = Change(args, sites, pack)) return *refused;
    if (!file.Save(sites)) {
        std::fprintf(
            stderr, "vantrel-cli: %s\n",
            FormatText(pack.LoadLangString(ids::kSitesNotSaved), {file.Path().string()}).c_str());
        return 1;
    }
    return 0;
}

}  // namespace vantrel::cli
