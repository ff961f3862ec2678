/*
 * Implements the `links` command, which lists a page's .mp3 links. With --page it reads the page's
 * bytes from a file or standard input and extracts the links offline against BASE_URL. Otherwise
 * it fetches the URL through the same crawl a search job uses, run as a job on a WorkerRegistry,
 * with PrintingSink writing each found link to stdout and each message and note to stderr. After
 * the crawl it prints the page's next link, if any, and reports a failed fetch.
 */
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>

#include "app/cli_commands.h"
#include "app/cli_help.h"
#include "app/cli_language.h"
#include "app/cli_output.h"
#include "core/runtime/worker_registry.h"
#include "core/search/crawl_sink.h"
#include "core/search/fetch_limits.h"
#include "core/search/link_extractor.h"
#include "core/search/link_rules.h"
#include "core/search/navigate_to_mp3.h"

namespace vantrel::cli {

namespace {

// Prints what a crawl of the page would report: its .mp3 links on stdout, messages on stderr.
class PrintingSink final : public CrawlSink {
public:
    void Mp3LinkFound(const std::string& link) override { Out("%s\n", link.c_str()); }
    void PageCrawled(const std::string&, bool) override {}
    void FetchStep() override {}
    void CrawlEnded() override {}
    void ShowMessage(const std::string& text) override {
        std::fprintf(stderr, "message: %s\n", text.c_str());
    }
    void CrawlNote(const std::string& text) override {
        std::fprintf(stderr, "note: %s\n", text.c_str());
    }
};

// Crawls the page as a search's job does, into `into`.
Task<> CrawlInto(const CrawlChain& chain, std::string url, std::stop_token stop, PageCrawl& into) {
    // The crawl's result lands in `into`, which the caller reads only after the registry has
    // joined the job.
    into = co_await CNavigateToMp3::CrawlPage(chain, std::move(url), std::move(stop));
}

// The page's bytes from FILE ("-": standard input), at most the body cap a crawl reads.
std::optional<std::string> ReadPage(const std::string& file) {
    std::ifstream opened;
    if (file != "-") {
        opened.open(file, std::ios::binary);
        // A file that cannot be opened gives null, which the caller reports as an unreadable page.
        if (!opened) return std::nullopt;
    }
    std::istream& in = file == "-" ? std::cin : opened;
    // The buffer is sized to the crawl's body cap and then cut to the bytes actually read, so a
    // longer page is truncated at the cap.
    std::string page(FetchLimits{}.bodyCap, '\0');
    in.read(page.data(), static_cast<std::streamsize>(page.size()));
    // Reaching the end before the cap sets eof and fail, which is the normal case here; only bad()
    // counts as a failed read.
    if (in.bad()) return std::nullopt;
    page.resize(static_cast<size_t>(in.gcount()));
    return page;
}

// The .mp3 links of a page given as bytes, resolved against BASE_URL as if fetched from there.
int RunPageLinks(const std::string& file, const CliArgs& args) {
    if (args.Operands().size() != 1)
        return CliHelp::UsageError("links", "one BASE_URL expected with --page, " +
                                                std::to_string(args.Operands().size()) + " given");
    const auto page = ReadPage(file);
    if (!page) {
        std::fprintf(stderr, "vantrel-cli: links: the page could not be read: %s\n", file.c_str());
        return 1;
    }
    // A missing --content-type is passed on to ExtractLinks as an empty string.
    const std::string contentType = args.Value("content-type").value_or("");
    for (const PageLink& link : ExtractLinks(*page, args.Operands()[0], contentType))
        if (IsMp3Link(link.url)) Out("%s\n", Field(link.url).c_str());
    return 0;
}

}  // namespace

int RunLinks(const CliArgs& args) {
    // With --page its value names the file, and the single operand is the base URL.
    if (const auto file = args.Value("page")) return RunPageLinks(*file, args);
    if (args.Operands().size() != 1)
        return CliHelp::UsageError(
            "links", "one URL expected, " + std::to_string(args.Operands().size()) + " given");
    const std::string& url = args.Operands()[0];
    const LanguagePack pack = ProgramLanguagePack();
    WorkerRegistry registry;
    const CrawlChain chain{registry, std::make_shared<PrintingSink>(), pack};
    PageCrawl page;
    // StartJob gives no value when the job could not start. The join loop is then skipped and
    // `page` keeps its initial state.
    const bool started =
        registry.StartJob([&](std::stop_token stop) { return CrawlInto(chain, url, stop, page); })
            .has_value();
    // The job's lambda holds `chain`, `url` and `page` by reference, so this wait must last until
    // the job has ended.
    while (started && !registry.JoinAll(std::chrono::seconds(1))) {
    }
    if (page.strNext) Out("next\t%s\n", page.strNext->c_str());
    if (!page.bLoaded) {
        // The reason is added in parentheses only when the crawl gave a failure text.
        const std::string reason = page.strFailure.empty() ? "" : " (" + page.strFailure + ")";
        std::fprintf(stderr, "the page could not be fetched: %s%s\n", url.c_str(), reason.c_str());
    }
    return page.bLoaded ? 0 : 1;
}

}  // namespace vantrel::cli
