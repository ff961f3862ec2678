// An archive site searched through a stand-in on a local server that answers as the archive's
// interfaces are documented to: the search answer's pages within the item count, every item's
// file list read for what can be downloaded, one copy a track, and answers that ask to slow down
// asked again.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>

#include "core/language/language_pack.h"
#include "core/runtime/worker_registry.h"
#include "core/search/polite_fetch.h"
#include "core/search/search_run.h"
#include "support/crawl_recorder.h"
#include "support/temp_dir.h"
#include "support/test_http_server.h"

namespace vantrel {
namespace {

using namespace std::chrono_literals;

// How the stand-in answers a path the first times it is asked, before it answers as usual.
struct Refusal {
    // The number of requests to the path still to refuse, counted down by Refused.
    int times = 0;
    // The status sent with each refusal; the cases also use 503.
    int status = 429;
    std::string retryAfter;  // empty: no Retry-After header
};

// The stand-in archive and a search of it alone, one for each case.
class ArchiveSearch {
public:
    // items maps identifier to the metadata answer served for it. found is the numFound every
    // search answer reports, whatever the number of identifiers served. refusals are keyed by path
    // as Refused receives it.
    ArchiveSearch(std::map<std::string, std::string> items, int found,
                  std::map<std::string, Refusal> refusals = {})
        : m_items(std::move(items)), m_nFound(found), m_refusals(std::move(refusals)) {
        // Pages are 50 rows, like the rows=50 the crawl asks for. Page n serves identifiers (n −
        // 1) × 50 up to n × 50 or the end, and start says where it began; page 3 of 150
        // identifiers serves 100 to 149.
        m_server.Server().Get("/advancedsearch.php", [this](const httplib::Request& req,
                                                            httplib::Response& res) {
            // Refused requests are still recorded, so Asked counts retries.
            if (Refused("/advancedsearch.php", req, res)) return;
            const int page = std::stoi(req.get_param_value("page"));
            std::string docs;
            for (int i = (page - 1) * 50; i < std::min<int>(page * 50, Identifiers().size()); ++i)
                docs += std::string(docs.empty() ? "" : ",") + R"({"identifier":")" +
                        Identifiers()[i] + "\"}";
            // numFound is m_nFound, not the identifiers served, so an answer can claim 48213 items
            // while serving 150.
            res.set_content(R"({"responseHeader":{"status":0},"response":{"numFound":)" +
                                std::to_string(m_nFound) + R"(,"start":)" +
                                std::to_string((page - 1) * 50) + R"(,"docs":[)" + docs + "]}}",
                            "application/json");
        });
        // An identifier without an entry in m_items is answered with "{}", which is read as a dark
        // item; this is how "gone" is counted.
        m_server.Server().Get(
            R"(/metadata/([\w-]+))", [this](const httplib::Request& req, httplib::Response& res) {
                // Metadata refusals are keyed by the full path, such as /metadata/one.
                if (Refused(req.path, req, res)) return;
                const auto item = m_items.find(req.matches[1].str());
                res.set_content(item == m_items.end() ? "{}" : item->second, "application/json");
            });
        // Started only after both routes are registered.
        m_server.Start();
    }

    // Searches the stand-in alone and waits for the crawl's end.
    void Search(const std::string& artist, const std::string& song, int maxItems = 1000) {
        // Archive is the only site, rooted at the server's /, and nMaxItems caps how many items it
        // lists.
        SearchSite archive;
        archive.kind = SearchSite::Kind::Archive;
        archive.strName = "Archive";
        archive.strRoot = m_server.Url("/");
        archive.nMaxItems = maxItems;
        ASSERT_EQ(m_sites.Add(archive), SearchSites::Change::Done);
        FetchLimits limits;
        // The longest polite wait is zero, so the retry cases need not sit through Retry-After or
        // back-off.
        limits.longestPoliteWait = 0ms;
        // The run is built anew here, so Run() is only usable after Search.
        m_run.emplace(m_registry, m_recorder, m_recorder, m_pack, m_sites, limits);
        m_recorder.RunOnFrame([&] { (void)m_run->Start(artist, song); });
        // Waits up to 60 s for every worker, and stops the test if they are still running.
        ASSERT_TRUE(m_registry.JoinAll(60s));
    }

    // The count includes refused requests, and each target keeps its query string. The lock is
    // taken because server handlers run on their own threads.
    [[nodiscard]] int Asked(const std::string& prefix) {
        std::lock_guard lock(m_mutex);
        return static_cast<int>(
            std::count_if(m_targets.begin(), m_targets.end(),
                          [&](const std::string& t) { return t.starts_with(prefix); }));
    }

    // Looks for the text anywhere in any recorded "note " event.
    [[nodiscard]] bool Noted(const std::string& text) const {
        const auto notes = m_recorder.Events("note ");
        return std::any_of(notes.begin(), notes.end(), [&](const std::string& note) {
            return note.find(text) != std::string::npos;
        });
    }

    // Download addresses built from this root are what the file events are expected to start with.
    [[nodiscard]] std::string Root() const { return m_server.Url("/download/"); }
    [[nodiscard]] const test::CrawlRecorder& Recorder() const { return m_recorder; }
    [[nodiscard]] const SearchRun& Run() const { return *m_run; }

    // Found by the search beyond the items with a file list, answering {}.
    std::vector<std::string> extraIds;

private:
    // Every request is recorded first. It is refused only while its path has refusals left, each
    // refusal uses one up, and Retry-After is sent only when set.
    bool Refused(const std::string& path, const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(m_mutex);
        m_targets.push_back(req.target);
        auto refusal = m_refusals.find(path);
        if (refusal == m_refusals.end() || refusal->second.times == 0) return false;
        --refusal->second.times;
        res.status = refusal->second.status;
        if (!refusal->second.retryAfter.empty())
            res.set_header("Retry-After", refusal->second.retryAfter);
        res.set_content("slow down", "text/plain");
        return true;
    }

    // The map's keys come in sorted order, then extraIds, which fixes the order of search pages
    // and file lists.
    std::vector<std::string> Identifiers() const {
        std::vector<std::string> ids;
        for (const auto& [id, body] : m_items) ids.push_back(id);
        ids.insert(ids.end(), extraIds.begin(), extraIds.end());
        return ids;
    }

    test::TempDir m_languageDir;
    // Built from m_languageDir, which is declared before it and so constructed first.
    LanguagePack m_pack{m_languageDir.Str() + "/"};
    std::mutex m_mutex;
    std::vector<std::string> m_targets;
    const std::map<std::string, std::string> m_items;  // identifier to file list answer
    const int m_nFound;
    // Changed only in Refused, under m_mutex.
    std::map<std::string, Refusal> m_refusals;
    test::TestHttpServer m_server;
    WorkerRegistry m_registry;
    SearchSites m_sites;
    test::CrawlRecorder m_recorder;
    // Declared last, so it is destroyed before the registry, sites, recorder and server it was
    // built with.
    std::optional<SearchRun> m_run;
};

// Five identifiers fit one search page. From the concert only the VBR copy is listed, and from
// restricted-cd the private file is left out while "02 Scarlet Sky" matches by name. The dark,
// emptied and gone items make up the 3 counted as dark or gone.
TEST(ArchiveCrawlTest, ListsConcertsOneCopyATrackAndLeavesOutWhatNobodyCanDownload) {
    ArchiveSearch archive(
        {{"gd77-05-08", R"({"metadata":{"mediatype":"etree","creator":"Grateful Dead",
            "title":"Live at Barton Hall"},"files":[
            {"name":"gd77d1t04.flac","source":"original","format":"Flac","size":"50000000"},
            {"name":"gd77d1t04.mp3","format":"VBR MP3","original":"gd77d1t04.flac",
             "size":"15000000","title":"Scarlet Begonias",
             "md5":"00112233445566778899aabbccddeeff","length":"10:15"},
            {"name":"gd77d1t04_64kb.mp3","format":"64Kbps MP3","original":"gd77d1t04.flac",
             "size":"4900000","title":"Scarlet Begonias"},
            {"name":"gd77d1t04_sample.mp3","format":"MP3 Sample","size":"400000"}]})"},
         {"restricted-cd", R"({"metadata":{"mediatype":"audio"},"files":[
            {"name":"01 Scarlet.mp3","format":"VBR MP3","private":"true","size":"10"},
            {"name":"02 Scarlet Sky.mp3","format":"128Kbps MP3","size":"20"}]})"},
         {"dark", R"({"is_dark":true,"files":[{"name":"Scarlet.mp3","size":"5"}]})"},
         {"emptied", "[]"}},
        5);
    // "gone" has no entry, so its file list answers "{}".
    archive.extraIds = {"gone"};
    archive.Search("Grateful Dead", "scarlet");

    const std::string root = archive.Root();
    EXPECT_EQ(
        archive.Recorder().Events("file "),
        (std::vector<std::string>{"file " + root + "gd77-05-08/gd77d1t04.mp3 15000000",
                                  "file " + root + "restricted-cd/02%20Scarlet%20Sky.mp3 20"}));
    const std::vector<FoundFile> files = archive.Recorder().Files();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].song.strTitle, "Scarlet Begonias");
    EXPECT_EQ(files[0].song.strArtist, "Grateful Dead");
    // Read from "10:15" as 615 s.
    EXPECT_EQ(files[0].song.lengthSeconds, 615.0);
    EXPECT_EQ(files[0].checksums.strMd5, "00112233445566778899aabbccddeeff");
    EXPECT_TRUE(archive.Noted("Left out: 3 dark or gone items, 1 private files, 1 samples."));
    EXPECT_EQ(archive.Run().FoundFiles(), 2);
    EXPECT_EQ(archive.Run().EngineRows().At(0).nFiles, 2);
    EXPECT_NE(archive.Run().QueryURLs()[0].find("mediatype%3A%28audio%20OR%20etree%29"),
              std::string::npos);
    // One page holds all five identifiers, so the search is asked once.
    EXPECT_EQ(archive.Asked("/advancedsearch.php"), 1);
    EXPECT_EQ(archive.Asked("/metadata/"), 5);
}

// Requests to a path are its refusals plus one, up to four in all. Four refusals spend the three
// retries, leaving four metadata requests and no file. Every case notes the slowing down, and the
// failed case also notes the status.
TEST(ArchiveCrawlTest, AnswersThatAskToSlowDownAreAskedAgainAtMostThreeTimes) {
    const struct {
        const char* path;
        Refusal refusal;
        int searches;
        int fileLists;
        size_t files;
    } cases[] = {
        {"/advancedsearch.php", {1, 429, "0"}, 2, 1, 1},
        {"/advancedsearch.php", {2, 503, ""}, 3, 1, 1},
        {"/metadata/one", {1, 429, "Wed, 21 Oct 2015 07:28:00 GMT"}, 1, 2, 1},
        {"/metadata/one", {3, 503, "1"}, 1, 4, 1},
        // A fourth refusal is one too many: the file list fails with a tip, not in silence.
        {"/metadata/one", {4, 429, "0"}, 1, 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.refusal.times));
        // One item, "one", with numFound 1.
        ArchiveSearch archive({{"one", R"({"files":[{"name":"a.mp3","size":"1"}]})"}}, 1,
                              {{c.path, c.refusal}});
        archive.Search("Artist", "");
        EXPECT_EQ(archive.Asked("/advancedsearch.php"), c.searches);
        EXPECT_EQ(archive.Asked("/metadata/"), c.fileLists);
        EXPECT_EQ(archive.Recorder().Files().size(), c.files);
        EXPECT_TRUE(archive.Noted("The archive asked us to slow down"));
        if (c.files == 0) {
            EXPECT_TRUE(archive.Noted("429"));
        }
    }
}

// Only 429 and 503 wait. Retry-After in seconds is used as it is, and an HTTP date is counted from
// now, with a date gone by meaning no wait; both are capped at 60 s. Without a readable header,
// the back-off is 2^(retry − 1) s: 1, 2 and 4 s for retries 1 to 3, and retry 4 gets nothing.
TEST(ArchiveCrawlTest, WaitsFollowRetryAfterInSecondsOrAsADateCappedElseBackOff) {
    const std::time_t now = 1445412480;  // Wed, 21 Oct 2015 07:28:00 GMT
    const struct {
        long status;
        std::optional<std::string> retryAfter;
        int retry;
        std::optional<std::chrono::milliseconds> wait;
    } cases[] = {
        {429, "7", 1, 7s},
        {503, "Wed, 21 Oct 2015 07:28:30 GMT", 1, 30s},
        {429, "Wed, 21 Oct 2015 07:20:00 GMT", 1, 0s},  // a date gone by: at once
        {429, "3600", 1, 60s},                          // capped
        {503, std::nullopt, 1, 1s},
        {503, "soon", 2, 2s},  // unreadable: the back-off
        {429, std::nullopt, 3, 4s},
        {429, "1", 4, std::nullopt},  // the retries are spent
        {500, "1", 1, std::nullopt},
        {404, std::nullopt, 1, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PoliteFetch::RetryWait(c.status, c.retryAfter, c.retry, 60s, now), c.wait)
            << c.status << " " << c.retryAfter.value_or("-") << " " << c.retry;
}

// 150 identifiers are served under a numFound of 48213, with at most 120 items. 120 over 50 rows,
// rounded up, is 3 search pages. Page 3 serves identifiers 100 to 149, but only 20 of them have
// their file lists read.
TEST(ArchiveCrawlTest, ASearchListsNoMoreItemsThanTheSiteSaysAndTellsHowManyMoreWereFound) {
    ArchiveSearch archive({}, 48213);
    for (int i = 0; i < 150; ++i) archive.extraIds.push_back("item" + std::to_string(i));
    archive.Search("Beethoven", "", 120);
    EXPECT_EQ(archive.Asked("/advancedsearch.php"), 3);
    EXPECT_EQ(archive.Asked("/metadata/"), 120);
    EXPECT_TRUE(archive.Noted("Showing the first 120 of 48213 items: add key words to narrow."));
}

}  // namespace
}  // namespace vantrel
