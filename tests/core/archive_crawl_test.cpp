// An archive site searched through a stand-in on a local server: the search answer's pages
// until the count found, every item's files filtered by the song words and listed as their
// download addresses, dark and malformed items skipped with a tip.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include "core/app/worker_registry.h"
#include "core/language/language_pack.h"
#include "core/search/search_run.h"
#include "support/crawl_recorder.h"
#include "support/temp_dir.h"
#include "support/test_http_server.h"

namespace vantrel {
namespace {

using namespace std::chrono_literals;

class ArchiveCrawlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Three items found, two on the first page of the answer and one on the second.
        m_server.Server().Get(
            "/advancedsearch.php", [this](const httplib::Request& req, httplib::Response& res) {
                Count(req.target);
                const std::string page = req.get_param_value("page");
                const std::string docs = page == "1"
                                             ? R"({"identifier":"live"},{"identifier":"dark"})"
                                             : R"({"identifier":"broken"},{"identifier":"record"})";
                res.set_content(R"({"response":{"numFound":4,"start":)" +
                                    std::string(page == "1" ? "0" : "2") + R"(,"docs":[)" + docs +
                                    "]}}",
                                "application/json");
            });
        m_server.Server().Get(
            R"(/metadata/(\w+))", [this](const httplib::Request& req, httplib::Response& res) {
                Count(req.target);
                const std::string id = req.matches[1].str();
                std::string body = "{}";
                if (id == "live")
                    body = R"({"files":[{"name":"Disc 1/01 Scarlet Begonias.mp3","size":"10"},)"
                           R"({"name":"Disc 1/02 Fire.mp3","title":"Fire on the Mountain"},)"
                           R"({"name":"Disc 1/01 Scarlet Begonias.flac"}]})";
                if (id == "record") body = R"({"files":[{"name":"Caf\u00e9 scarlet.MP3"}]})";
                if (id == "broken") body = R"({"files":[)";
                res.set_content(body, "application/json");
            });
        m_server.Start();
    }

    void Count(const std::string& target) {
        std::lock_guard lock(m_mutex);
        m_targets.push_back(target);
    }

    test::TempDir m_languageDir;
    LanguagePack m_pack{m_languageDir.Str() + "/"};
    std::mutex m_mutex;
    std::vector<std::string> m_targets;
    test::TestHttpServer m_server;
    WorkerRegistry m_registry;
};

TEST_F(ArchiveCrawlTest, PagesByTheCountFoundAndListsTheSongsFiles) {
    SearchSites sites;
    SearchSite archive;
    archive.kind = SearchSite::Kind::Archive;
    archive.strName = "Archive";
    archive.strRoot = m_server.Url("/");
    ASSERT_EQ(sites.Add(archive), SearchSites::Change::Done);
    test::CrawlRecorder recorder;
    SearchRun run(m_registry, recorder, m_pack, sites);
    recorder.RunOnFrame([&] { (void)run.Start("Grateful Dead", "scarlet fire"); });
    ASSERT_TRUE(recorder.WaitFor("ended", 2));
    ASSERT_TRUE(m_registry.JoinAll(60s));

    // A file with a size in the metadata needs no probe; the others are listed as links.
    std::vector<std::string> links = recorder.Events("link ");
    std::sort(links.begin(), links.end());
    const std::string root = m_server.Url("/download/");
    EXPECT_EQ(
        recorder.Events("file "),
        std::vector<std::string>{"file " + root + "live/Disc%201/01%20Scarlet%20Begonias.mp3 10"});
    EXPECT_EQ(links, (std::vector<std::string>{"link " + root + "live/Disc%201/02%20Fire.mp3",
                                               "link " + root + "record/Caf%C3%A9%20scarlet.MP3"}));
    const auto notes = recorder.Events("note ");
    const auto noted = [&notes](const std::string& text) {
        return std::any_of(notes.begin(), notes.end(), [&](const std::string& note) {
            return note.find(text) != std::string::npos;
        });
    };
    EXPECT_TRUE(noted("The archive item dark is dark or gone"));
    EXPECT_TRUE(noted("/metadata/broken is not one the archive sends"));
    EXPECT_EQ(run.FoundFiles(), 3);
    EXPECT_EQ(run.EngineRows().At(0).nFiles, 3);
    EXPECT_EQ(run.QueryURLs()[0],
              m_server.Url("/advancedsearch.php?q=%28Grateful%20Dead%29%20AND%20%28scarlet%20"
                           "fire%29%20AND%20mediatype%3A%28audio%29&fl[]=identifier&fl[]=title"
                           "&fl[]=creator&rows=50&page=1&output=json"));
    // Two answer pages, and no third: the four items found were all on them.
    std::lock_guard lock(m_mutex);
    EXPECT_EQ(std::count_if(m_targets.begin(), m_targets.end(),
                            [](const std::string& t) { return t.starts_with("/advanced"); }),
              2);
}

}  // namespace
}  // namespace vantrel
