#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>

#include "app/cli_commands.h"
#include "app/cli_language.h"
#include "core/app/worker_registry.h"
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
    void Mp3LinkFound(const std::string& link) override { std::printf("%s\n", link.c_str()); }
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

constexpr const char* kUsage =
    "usage: vantrel-cli links URL\n"
    "       vantrel-cli links --page FILE BASE_URL [--content-type TYPE]\n";

// The page's bytes from FILE ("-": standard input), at most the body cap a crawl reads.
std::optional<std::string> ReadPage(const std::string& file) {
    std::ifstream opened;
    if (file != "-") {
        opened.open(file, std::ios::binary);
        if (!opened) return std::nullopt;
    }
    std::istream& in = file == "-" ? std::cin : opened;
    std::string page(FetchLimits{}.bodyCap, '\0');
    in.read(page.data(), static_cast<std::streamsize>(page.size()));
    if (in.bad()) return std::nullopt;
    page.resize(static_cast<size_t>(in.gcount()));
    return page;
}

// The .mp3 links of a page given as bytes, resolved against BASE_URL as if fetched from there.
int RunPageLinks(const Args& args) {
    const bool typed = args.size() == 5 && args[3] == "--content-type";
    if (args.size() != 3 && !typed) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const auto page = ReadPage(args[1]);
    if (!page) {
        std::fprintf(stderr, "the page could not be read: %s\n", args[1].c_str());
        return 1;
    }
    for (const PageLink& link : ExtractLinks(*page, args[2], typed ? args[4] : ""))
        if (IsMp3Link(link.url)) std::printf("%s\n", link.url.c_str());
    return 0;
}

}  // namespace

int RunLinks(const Args& args) {
    if (!args.empty() && args[0] == "--page") return RunPageLinks(args);
    if (args.size() != 1) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const LanguagePack pack = ProgramLanguagePack();
    WorkerRegistry registry;
    const CrawlChain chain{registry, std::make_shared<PrintingSink>(), pack, "start", {}, {}};
    const PageCrawl page = CNavigateToMp3::CrawlPage(chain, args[0], {});
    if (page.strNext) std::printf("next\t%s\n", page.strNext->c_str());
    if (!page.bLoaded) {
        const std::string reason = page.strFailure.empty() ? "" : " (" + page.strFailure + ")";
        std::fprintf(stderr, "the page could not be fetched: %s%s\n", args[0].c_str(),
                     reason.c_str());
    }
    return page.bLoaded ? 0 : 1;
}

}  // namespace vantrel::cli
