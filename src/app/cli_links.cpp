#include <cstdio>
#include <memory>

#include "app/cli_commands.h"
#include "app/cli_help.h"
#include "app/cli_language.h"
#include "app/cli_output.h"
#include "core/app/worker_registry.h"
#include "core/search/crawl_sink.h"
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

}  // namespace

int RunLinks(const CliArgs& args) {
    if (args.Operands().size() != 1)
        return CliHelp::UsageError(
            "links", "one URL expected, " + std::to_string(args.Operands().size()) + " given");
    const std::string& url = args.Operands()[0];
    const LanguagePack pack = ProgramLanguagePack();
    WorkerRegistry registry;
    const CrawlChain chain{registry, std::make_shared<PrintingSink>(), pack, "start", {}, {}};
    const PageCrawl page = CNavigateToMp3::CrawlPage(chain, url, {});
    if (page.strNext) Out("next\t%s\n", page.strNext->c_str());
    if (!page.bLoaded) {
        const std::string reason = page.strFailure.empty() ? "" : " (" + page.strFailure + ")";
        std::fprintf(stderr, "the page could not be fetched: %s%s\n", url.c_str(), reason.c_str());
    }
    return page.bLoaded ? 0 : 1;
}

}  // namespace vantrel::cli
