// A site with a follow text: the links of its result pages on the same host that hold the text
// are fetched once each per search, at most so many per result page, and their .mp3 links are
// listed with the result pages' own.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>

#include "core/language/language_pack.h"
#include "core/runtime/worker_registry.h"
#include "core/search/search_run.h"
#include "support/crawl_recorder.h"
#include "support/temp_dir.h"
#include "support/test_http_server.h"

namespace vantrel {
namespace {

using namespace std::chrono_literals;

// Two result pages. The first links four detail pages (one twice, one by its full address), a
// detail page on another host, a page without the follow text and a file of its own; the second
// links a detail page the first one did and a new one. Every detail page links one file.
class FollowPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_server.Server().Get("/search", [this](const httplib::Request& req,
                                                httplib::Response& res) {
            Count(req.target);
            const bool first = req.get_param_value("start") == "1";
            std::string page;
            if (first) {
                page = R"(<a href="/detail/1">1</a><a href="detail/2">2</a><a href="/detail/1">)"
                       R"(<a href=")" +
                       m_server.Url("/detail/3") +
                       R"(">3</a>)"
                       R"(<a href="/DETAIL/7">7</a>)"
                       R"(<a href="http://other.invalid/detail/8">8</a>)"
                       R"(<a href="/about/9">9</a><a href="/files/own.mp3">own</a>)"
                       R"(<a href=")" +
                       m_server.Url("/search?q=x&start=2") + R"(">next</a>)";
            } else {
                page = R"(<a href="/detail/2">2</a><a href="/detail/6">6</a>)";
            }
            res.set_content(page, "text/html");
        });
        m_server.Server().Get(R"(/(detail|DETAIL|about)/(\d+))", [this](const httplib::Request& req,
                                                                        httplib::Response& res) {
            Count(req.path);
            res.set_content("<a href=\"/files/d" + req.matches[2].str() + ".mp3\">song</a>",
                            "text/html");
        });
        m_server.Start();
    }

    void Count(const std::string& target) {
        std::lock_guard lock(m_mutex);
        ++m_hits[target];
    }

    std::map<std::string, int> Hits() {
        std::lock_guard lock(m_mutex);
        return m_hits;
    }

    std::vector<std::string> FilesFound(size_t maxFollowed) {
        SearchSite site;
        site.strName = "Detail pages";
        site.strQueryTemplate = m_server.Url("/search?q={keywords}&start=1");
        site.strFollowText = "Detail/";
        SearchSites sites;
        EXPECT_EQ(sites.Add(site), SearchSites::Change::Done);
        FetchLimits limits;
        limits.maxFollowedPerPage = maxFollowed;
        test::CrawlRecorder recorder;
        SearchRun run(m_registry, recorder, recorder, m_pack, sites, limits);
        recorder.RunOnFrame([&] { (void)run.Start("x", ""); });
        EXPECT_TRUE(recorder.WaitFor("ended", 2));
        EXPECT_TRUE(m_registry.JoinAll(60s));
        std::vector<std::string> files;
        for (const std::string& line : recorder.Events("link "))
            files.push_back(line.substr(line.rfind('/') + 1));
        // The next result page is crawled beside the first one's followed pages.
        std::sort(files.begin(), files.end());
        return files;
    }

    test::TempDir m_languageDir;
    LanguagePack m_pack{m_languageDir.Str() + "/"};
    std::mutex m_mutex;
    std::map<std::string, int> m_hits;
    test::TestHttpServer m_server;
    WorkerRegistry m_registry;
};

TEST_F(FollowPagesTest, SameHostPagesWithTheTextAreFetchedOncePerSearch) {
    EXPECT_EQ(FilesFound(100), (std::vector<std::string>{"d1.mp3", "d2.mp3", "d3.mp3", "d6.mp3",
                                                         "d7.mp3", "own.mp3"}));
    const auto hits = Hits();
    for (const char* page : {"/detail/1", "/detail/2", "/detail/3", "/DETAIL/7", "/detail/6"})
        EXPECT_EQ(hits.count(page) ? hits.at(page) : 0, 1) << page;
    EXPECT_FALSE(hits.contains("/about/9"));
}

TEST_F(FollowPagesTest, AResultPageLeadsToAtMostTheCapOfPages) {
    EXPECT_EQ(FilesFound(2), (std::vector<std::string>{"d1.mp3", "d2.mp3", "d6.mp3", "own.mp3"}));
    EXPECT_FALSE(Hits().contains("/detail/3"));
}

}  // namespace
}  // namespace vantrel
