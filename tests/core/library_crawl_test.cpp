// Open music library sites searched through stand-ins on a local server: pages by the service's
// own count, tracks listed with their sizes, a 429 waited out and asked again, a refusal that
// ends the crawl, an error in the answer and a malformed answer each failing their page alone,
// and Jamendo without a client id saying what to do.
#include <gtest/gtest.h>

#include <algorithm>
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

class LibraryCrawlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Five pages counted, the second asked again after a 429 and the third refused as the
        // service refuses anonymous clients.
        m_server.Server().Get(
            "/v1/audio/", [this](const httplib::Request& req, httplib::Response& res) {
                const std::string page = req.get_param_value("page");
                if (page == "2" && Count(req.target) == 1) {
                    res.status = 429;
                    res.set_header("Retry-After", "0");
                    return;
                }
                if (page != "2") Count(req.target);
                if (page == "3") {
                    res.status = 401;
                    return;
                }
                res.set_content(R"({"result_count":100,"page_count":5,"results":[{"url":")" +
                                    m_server.Url("/ov/" + page + ".mp3") +
                                    R"(","filetype":"mp3","filesize":"12","license":"by"},)"
                                    R"({"url":"http://h/x.ogg","filetype":"ogg"}]})",
                                "application/json");
            });
        m_server.Server().Get(
            "/v3.0/tracks/", [this](const httplib::Request& req, httplib::Response& res) {
                Count(req.target);
                res.set_content(
                    R"({"headers":{"status":"failed","code":5,)"
                    R"("error_message":"Your credential is not authorized."},"results":[]})",
                    "application/json");
            });
        m_server.Server().Get("/api/query", [this](const httplib::Request& req,
                                                   httplib::Response& res) {
            Count(req.target);
            res.set_content(
                R"([{"upload_id":007,"files":[{"download_url":")" + m_server.Url("/cc/song.mp3") +
                    R"(","file_rawsize":0042,"file_format_info":{"default-ext":"mp3"}},)"
                    R"({"download_url":"http://h/stems.zip"}]}])",
                "application/json");
        });
        // Jamendo's download addresses name no file.
        m_server.Server().Get(
            "/named/v3.0/tracks/", [this](const httplib::Request& req, httplib::Response& res) {
                Count(req.target);
                res.set_content(R"({"headers":{"status":"success","code":0},"results":[)"
                                R"({"id":"168","name":"Evening Train","artist_name":"Demo Duo",)"
                                R"("audiodownload":")" +
                                    m_server.Url("/download/track/168/mp32/") +
                                    R"(","audiodownload_allowed":true}]})",
                                "application/json");
            });
        // A service that asks to slow down however often it is asked.
        m_server.Server().Get("/slow/v1/audio/",
                              [this](const httplib::Request& req, httplib::Response& res) {
                                  Count(req.target);
                                  res.status = 429;
                                  res.set_header("Retry-After", "0");
                              });
        m_server.Server().Get("/broken/api/query",
                              [](const httplib::Request&, httplib::Response& res) {
                                  res.set_content("[{\"files\":[", "application/json");
                              });
        m_server.Start();
    }

    // How often the target has been asked, this time included.
    size_t Count(const std::string& target) {
        std::lock_guard lock(m_mutex);
        m_targets.push_back(target);
        return static_cast<size_t>(std::count(m_targets.begin(), m_targets.end(), target));
    }

    size_t Requests(const std::string& prefix) {
        std::lock_guard lock(m_mutex);
        return static_cast<size_t>(
            std::count_if(m_targets.begin(), m_targets.end(),
                          [&](const auto& t) { return t.starts_with(prefix); }));
    }

    void AddSite(SearchSites& sites, SearchSite::Kind kind, const std::string& name,
                 const std::string& root, const std::string& clientId = "") {
        SearchSite site;
        site.kind = kind;
        site.strName = name;
        site.strRoot = m_server.Url(root);
        site.strClientId = clientId;
        ASSERT_EQ(sites.Add(site), SearchSites::Change::Done);
    }

    test::TempDir m_languageDir;
    LanguagePack m_pack{m_languageDir.Str() + "/"};
    std::mutex m_mutex;
    std::vector<std::string> m_targets;
    test::TestHttpServer m_server;
    WorkerRegistry m_registry;
};

TEST_F(LibraryCrawlTest, EachServicePagesByItsCountAndFailsOnlyWhatFailed) {
    SearchSites sites;
    AddSite(sites, SearchSite::Kind::Openverse, "Openverse", "/");
    AddSite(sites, SearchSite::Kind::Jamendo, "Jamendo", "/", "badid");
    AddSite(sites, SearchSite::Kind::Jamendo, "Jamendo without id", "/");
    AddSite(sites, SearchSite::Kind::Ccmixter, "ccMixter", "/");
    AddSite(sites, SearchSite::Kind::Ccmixter, "Broken", "/broken");
    AddSite(sites, SearchSite::Kind::Jamendo, "Jamendo named", "/named", "goodid");
    AddSite(sites, SearchSite::Kind::Openverse, "Openverse slowed", "/slow");
    test::CrawlRecorder recorder;
    SearchRun run(m_registry, recorder, recorder, m_pack, sites);
    recorder.RunOnFrame([&] { (void)run.Start("Kevin MacLeod", ""); });
    // Openverse's three pages and one of the slowed one, one of each Jamendo site with an id and
    // one of each ccMixter site.
    ASSERT_TRUE(recorder.WaitFor("ended", 8));
    ASSERT_TRUE(m_registry.JoinAll(60s));

    std::vector<std::string> files = recorder.Events("file ");
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files,
              (std::vector<std::string>{"file " + m_server.Url("/cc/song.mp3") + " 42",
                                        "file " + m_server.Url("/download/track/168/mp32/") + " ?",
                                        "file " + m_server.Url("/ov/1.mp3") + " 12",
                                        "file " + m_server.Url("/ov/2.mp3") + " 12"}));
    EXPECT_TRUE(recorder.Events("link ").empty());
    EXPECT_EQ(run.FoundFiles(), 4);
    // The track whose address names no file is named after its artist and title.
    for (const FoundFile& file : recorder.Files())
        EXPECT_EQ(file.strFileName,
                  file.strUrl.ends_with("/mp32/") ? "Demo Duo - Evening Train.mp3" : "");
    EXPECT_EQ(run.EngineRows().At(5).nFiles, 1);
    // A 429 that outlasts the retries is a refusal: asked four times, then the search stops.
    EXPECT_EQ(Requests("/slow/v1/audio/"), 4u);
    EXPECT_NE(run.EngineRows().At(6).strTip.find("refused page 1 (HTTP 429"), std::string::npos)
        << run.EngineRows().At(6).strTip;

    // Openverse stops at the refusal: no fourth page is asked.
    EXPECT_EQ(Requests("/v1/audio/?q=Kevin%20MacLeod&page=3"), 2u);  // asked again after a 401
    EXPECT_EQ(Requests("/v1/audio/?q=Kevin%20MacLeod&page=4"), 0u);
    // The 429 was waited out and its page asked again, which listed its file.
    EXPECT_EQ(Requests("/v1/audio/?q=Kevin%20MacLeod&page=2"), 2u);
    EXPECT_EQ(run.EngineRows().At(0).nFiles, 2);
    const std::string& tip = run.EngineRows().At(0).strTip;
    EXPECT_NE(tip.find("refused page 3 (HTTP 401"), std::string::npos) << tip;
    EXPECT_NE(tip.find("asked us to slow down"), std::string::npos) << tip;
    EXPECT_EQ(run.QueryURLs()[0], m_server.Url("/v1/audio/?q=Kevin%20MacLeod&page=1&page_size=20"));

    EXPECT_NE(run.EngineRows().At(1).strTip.find("Your credential is not authorized."),
              std::string::npos)
        << run.EngineRows().At(1).strTip;
    // Without a client id nothing is asked, and the row says where to get one.
    EXPECT_EQ(Requests("/v3.0/tracks/"), 1u);
    EXPECT_NE(run.EngineRows().At(2).strTip.find("client id"), std::string::npos);
    EXPECT_EQ(run.EngineRows().At(2).nStateImage, SearchEngineRows::kNothingFound);

    EXPECT_EQ(run.EngineRows().At(3).nFiles, 1);
    EXPECT_EQ(run.EngineRows().At(3).strTip, "");
    EXPECT_NE(run.EngineRows().At(4).strTip.find("not one this music library sends"),
              std::string::npos);
    EXPECT_EQ(run.EngineRows().At(4).nStateImage, SearchEngineRows::kNothingFound);
}

}  // namespace
}  // namespace vantrel
