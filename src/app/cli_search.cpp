#include <chrono>
#include <cstdio>
#include <string>

#include "app/cli_commands.h"
#include "app/cli_frame.h"
#include "app/cli_help.h"
#include "app/cli_language.h"
#include "app/cli_output.h"
#include "app/cli_song_json.h"
#include "core/language/string_table.h"
#include "core/runtime/worker_registry.h"
#include "core/search/result_rows.h"
#include "core/search/search_run.h"
#include "core/search/search_sites_file.h"
#include "core/settings/registry_store.h"
#include "core/transfer/probe_pool.h"

namespace vantrel::cli {

namespace {

// The sites named by --site1 and --site2 alone, so a script that names its sites never reaches
// another host; without them, the user's list.
SearchSites SitesToSearch(const std::string& site1, const std::string& site2,
                          const LanguagePack& pack) {
    if (site1.empty() && site2.empty()) {
        SearchSitesFile file = SearchSitesFile::InConfigDir(RegistryStore::DefaultConfigDir());
        SearchSites sites = file.Load();
        if (const std::string note = file.Note(pack); !note.empty())
            std::fprintf(stderr, "%s\n", note.c_str());
        return sites;
    }
    SearchSites sites = SearchSites::WithQueryPages(site1, site2);
    for (size_t i = 0; i < sites.Count(); ++i) {
        const bool named = (i == 0 && !site1.empty()) || (i == 1 && !site2.empty());
        (void)sites.SetEnabled(sites.At(i).strName, named);
    }
    return sites;
}

// Tab-separated lines, or with --json one JSON object a line.
void PrintRows(const ResultRows& rows, bool json) {
    for (size_t index = 0; index < rows.Rows().size(); ++index) {
        const ResultRows::Row& row = rows.Rows()[index];
        if (json)
            Out("%s\n", CliSongJson::Line(rows, index).c_str());
        else
            Out("%s\t%s\t%s\t%s\n", Field(row.strStatus).c_str(), Field(row.strSize).c_str(),
                Field(row.strFileName).c_str(), Field(row.strUrl).c_str());
    }
    std::fprintf(stderr, "%zu files listed, %d available\n", rows.Rows().size(),
                 rows.AvailableFiles());
}

}  // namespace

int RunSearch(const CliArgs& args) {
    const std::vector<std::string>& words = args.Operands();
    if (words.size() != 2)
        return CliHelp::UsageError(
            "search", "ARTIST and SONG expected, " + std::to_string(words.size()) + " given");
    const LanguagePack pack = ProgramLanguagePack();
    // Torn down in reverse: the search drops its crawls' reports, the probes stop, the registry
    // joins every worker, and only then does the frame they report to go.
    CliFrame frame(pack);
    WorkerRegistry registry;
    ProbePool probes(registry, frame.Transfers());
    frame.ProbeWith(probes);
    const SearchSites sites =
        SitesToSearch(args.Value("site1").value_or(""), args.Value("site2").value_or(""), pack);
    SearchRun run(registry, frame, frame, pack, sites);

    SearchRun::StartResult started = SearchRun::StartResult::NoKeyWords;
    frame.RunOnFrame([&] { started = run.Start(words[0], words[1]); });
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
    PrintRows(frame.Rows(), args.Has("json"));
    // Every page's note has said why it failed; an empty list must not pass for "no files".
    if (frame.PagesRead() == 0) {
        std::fputs("vantrel-cli: search: no site gave a result page\n", stderr);
        return 1;
    }
    return 0;
}

}  // namespace vantrel::cli
