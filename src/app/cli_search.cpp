#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "app/cli_commands.h"
#include "app/cli_frame.h"
#include "app/cli_language.h"
#include "core/app/worker_registry.h"
#include "core/language/string_table.h"
#include "core/search/result_rows.h"
#include "core/search/search_run.h"
#include "core/search/search_sites_file.h"
#include "core/settings/registry_store.h"
#include "core/transfer/probe_pool.h"

namespace vantrel::cli {

namespace {

struct SearchArgs {
    std::string strSite1;
    std::string strSite2;
    std::string strArtist;
    std::string strSong;
};

std::optional<SearchArgs> ParseSearchArgs(const Args& args) {
    SearchArgs parsed;
    std::vector<std::string> words;
    for (size_t i = 0; i < args.size(); ++i) {
        const bool site = args[i] == "--site1" || args[i] == "--site2";
        if (!site) {
            // An option the command does not know is a mistake, not a key word.
            if (args[i].starts_with("--")) return std::nullopt;
            words.push_back(args[i]);
            continue;
        }
        if (i + 1 == args.size()) return std::nullopt;
        std::string& page = args[i] == "--site1" ? parsed.strSite1 : parsed.strSite2;
        page = args[++i];
    }
    if (words.size() != 2) return std::nullopt;
    parsed.strArtist = words[0];
    parsed.strSong = words[1];
    return parsed;
}

// The sites named by --site1 and --site2 alone, so a script that names its sites never reaches
// another host; without them, the user's list.
SearchSites SitesToSearch(const SearchArgs& args, const LanguagePack& pack) {
    if (args.strSite1.empty() && args.strSite2.empty()) {
        SearchSitesFile file = SearchSitesFile::InConfigDir(RegistryStore::DefaultConfigDir());
        SearchSites sites = file.Load();
        if (const std::string note = file.Note(pack); !note.empty())
            std::fprintf(stderr, "%s\n", note.c_str());
        return sites;
    }
    SearchSites sites = SearchSites::WithQueryPages(args.strSite1, args.strSite2);
    for (size_t i = 0; i < sites.Count(); ++i) {
        const bool named = (i == 0 && !args.strSite1.empty()) || (i == 1 && !args.strSite2.empty());
        (void)sites.SetEnabled(sites.At(i).strName, named);
    }
    return sites;
}

void PrintRows(const ResultRows& rows) {
    for (const ResultRows::Row& row : rows.Rows())
        std::printf("%s\t%s\t%s\t%s\n", row.strStatus.c_str(), row.strSize.c_str(),
                    row.strFileName.c_str(), row.strUrl.c_str());
    std::fprintf(stderr, "%zu files listed, %d available\n", rows.Rows().size(),
                 rows.AvailableFiles());
}

}  // namespace

int RunSearch(const Args& args) {
    const auto parsed = ParseSearchArgs(args);
    if (!parsed) {
        std::fputs("usage: vantrel-cli search [--site1 URL] [--site2 URL] ARTIST SONG\n", stderr);
        return 2;
    }
    const LanguagePack pack = ProgramLanguagePack();
    // Torn down in reverse: the search drops its crawls' reports, the probes stop, the registry
    // joins every worker, and only then does the frame they report to go.
    CliFrame frame(pack);
    WorkerRegistry registry;
    ProbePool probes(registry, frame.Transfers());
    frame.ProbeWith(probes);
    const SearchSites sites = SitesToSearch(*parsed, pack);
    SearchRun run(registry, frame, pack, sites);

    SearchRun::StartResult started = SearchRun::StartResult::NoKeyWords;
    frame.RunOnFrame([&] { started = run.Start(parsed->strArtist, parsed->strSong); });
    if (started != SearchRun::StartResult::Started) {
        const int text =
            started == SearchRun::StartResult::NoSites ? ids::kNoSiteEnabled : ids::kNoSearchKeys;
        std::fprintf(stderr, "%s\n", pack.LoadLangString(text).c_str());
        return 1;
    }
    std::string names;
    for (const SearchSite& site : sites.All())
        if (site.bEnabled) names += (names.empty() ? "" : ", ") + site.strName;
    std::fprintf(stderr, "searching %s\n", names.c_str());
    // Each crawl worker starts its successor before it ends, and a probe worker ends only when
    // no listed file waits for a probe, so no worker left means every page of every site has
    // been crawled and every listed file probed.
    while (!registry.JoinAll(std::chrono::seconds(1))) {
    }
    PrintRows(frame.Rows());
    return 0;
}

}  // namespace vantrel::cli
