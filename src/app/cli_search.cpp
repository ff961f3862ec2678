#include <chrono>
#include <cstdio>
#include <string>

#include "app/cli_commands.h"
#include "app/cli_frame.h"
#include "app/cli_help.h"
#include "app/cli_language.h"
#include "app/cli_output.h"
#include "core/app/worker_registry.h"
#include "core/language/string_table.h"
#include "core/search/result_rows.h"
#include "core/search/search_run.h"
#include "core/transfer/probe_pool.h"

namespace vantrel::cli {

namespace {

void PrintRows(const ResultRows& rows) {
    for (const ResultRows::Row& row : rows.Rows())
        Out("%s\t%s\t%s\t%s\n", Field(row.strStatus).c_str(), Field(row.strSize).c_str(),
            Field(row.strFileName).c_str(), Field(row.strUrl).c_str());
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
    SearchRun run(registry, frame, pack,
                  SearchSites::WithQueryPages(args.Value("site1").value_or(""),
                                              args.Value("site2").value_or("")));

    bool started = false;
    frame.RunOnFrame([&] { started = run.Start(words[0], words[1]); });
    if (!started) {
        std::fprintf(stderr, "%s\n", pack.LoadLangString(ids::kNoSearchKeys).c_str());
        return 1;
    }
    std::fprintf(stderr, "searching %s, then %s\n", run.Sites().first.strName.c_str(),
                 run.Sites().second.strName.c_str());
    // Each crawl worker starts its successor before it ends, and a probe worker ends only when
    // no listed file waits for a probe, so no worker left means every page of both sites has
    // been crawled and every listed file probed.
    while (!registry.JoinAll(std::chrono::seconds(1))) {
    }
    PrintRows(frame.Rows());
    // Every page's note has said why it failed; an empty list must not pass for "no files".
    if (frame.PagesRead() == 0) {
        std::fputs("vantrel-cli: search: no site gave a result page\n", stderr);
        return 1;
    }
    return 0;
}

}  // namespace vantrel::cli
