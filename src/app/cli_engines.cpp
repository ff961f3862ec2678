// vantrel-cli engines: the user's list of search sites, as the window's Search Engine page keeps
// it, listed and changed from the command line.
#include <cstdio>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/cli_commands.h"
#include "app/cli_help.h"
#include "app/cli_language.h"
#include "app/cli_output.h"
#include "core/language/string_table.h"
#include "core/search/search_sites_file.h"
#include "core/settings/registry_store.h"

namespace vantrel::cli {

namespace {

// The options that give a site of another kind than HTML its root, each named as its kind.
constexpr const char* kRootOptions[] = {"archive", "openverse", "jamendo", "ccmixter"};

// A site with a root shows it in place of a template.
void PrintSites(const SearchSites& sites) {
    for (const SearchSite& site : sites.All()) {
        Out("%s\t%s\t%s\t%s\t%s\t%s\n", site.bEnabled ? "on" : "off", Field(site.strName).c_str(),
            Field(HasRoot(site.kind) ? site.strRoot : site.strQueryTemplate).c_str(),
            Field(site.strPageParam).c_str(), Field(site.strFollowText).c_str(),
            KindName(site.kind));
    }
}

bool HasSiteOption(const CliArgs& args) {
    if (args.Has("page-param") || args.Has("follow") || args.Has("home") || args.Has("client-id"))
        return true;
    for (const char* option : kRootOptions)
        if (args.Has(option)) return true;
    return false;
}

// The kind option of "add", or null for an HTML site; a usage error's text when more than one
// is given.
std::variant<const char*, std::string> RootOption(const CliArgs& args) {
    const char* given = nullptr;
    for (const char* option : kRootOptions) {
        if (!args.Has(option)) continue;
        if (given != nullptr)
            return std::string("give one of --archive, --openverse, --jamendo, --ccmixter");
        given = option;
    }
    return given;
}

// The site of "add NAME TEMPLATE [options]" or "add NAME --KIND ROOT [--client-id ID] [--home
// URL]"; a usage error's text when the command line does not describe one.
std::variant<SearchSite, std::string> ParseAdd(const CliArgs& args) {
    const std::vector<std::string>& words = args.Operands();
    SearchSite site;
    const auto option = RootOption(args);
    if (const auto* error = std::get_if<std::string>(&option)) return *error;
    const char* kind = std::get<const char*>(option);
    if (words.size() != (kind != nullptr ? 2u : 3u))
        return std::string(kind != nullptr ? "add NAME --" + std::string(kind) + " ROOT expected"
                                           : "add NAME TEMPLATE expected");
    site.strName = words[1];
    if (kind != nullptr) {
        if (args.Has("page-param") || args.Has("follow"))
            return "a site with a root takes no --page-param or --follow";
        site.kind = *KindNamed(kind);
        site.strRoot = *args.Value(kind);
    } else {
        site.strQueryTemplate = words[2];
        if (const auto param = args.Value("page-param")) site.strPageParam = *param;
        if (const auto follow = args.Value("follow")) site.strFollowText = *follow;
    }
    if (const auto id = args.Value("client-id")) {
        if (site.kind != SearchSite::Kind::Jamendo)
            return std::string("only a --jamendo site takes --client-id");
        site.strClientId = *id;
    }
    if (const auto home = args.Value("home")) site.strHomePage = *home;
    return site;
}

// Applies the change the arguments ask for; the exit status when it was refused.
std::optional<int> Change(const CliArgs& args, SearchSites& sites, const LanguagePack& pack) {
    const std::vector<std::string>& words = args.Operands();
    const std::string& verb = words[0];
    SearchSites::Change change = SearchSites::Change::Done;
    SearchSite site;
    if (verb == "add") {
        auto parsed = ParseAdd(args);
        if (const auto* error = std::get_if<std::string>(&parsed))
            return CliHelp::UsageError("engines", *error);
        site = std::get<SearchSite>(std::move(parsed));
        change = sites.Add(site);
    } else if (verb != "remove" && verb != "enable" && verb != "disable") {
        return CliHelp::UsageError("engines", "unknown change '" + verb + "'");
    } else if (words.size() != 2 || HasSiteOption(args)) {
        return CliHelp::UsageError("engines", verb + " NAME expected");
    } else {
        site.strName = words[1];
        change = verb == "remove" ? sites.Remove(site.strName)
                                  : sites.SetEnabled(site.strName, verb == "enable");
    }
    int text = 0;
    if (change == SearchSites::Change::NameTaken) text = ids::kSiteNameTaken;
    if (change == SearchSites::Change::NoSuchSite) text = ids::kSiteNoSuchSite;
    if (change == SearchSites::Change::Invalid) text = SiteProblemTextId(CheckSite(site));
    if (text == 0) return std::nullopt;
    return CliHelp::UsageError("engines", FormatText(pack.LoadLangString(text), {site.strName}));
}

}  // namespace

int RunEngines(const CliArgs& args) {
    const LanguagePack pack = ProgramLanguagePack();
    SearchSitesFile file = SearchSitesFile::InConfigDir(RegistryStore::DefaultConfigDir());
    SearchSites sites = file.Load();
    if (const std::string note = file.Note(pack); !note.empty())
        std::fprintf(stderr, "%s\n", note.c_str());
    if (args.Operands().empty()) {
        if (HasSiteOption(args)) return CliHelp::UsageError("engines", "options without a change");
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
