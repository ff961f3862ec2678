/*
 * Tests CHtmlDocument, which loads a page over HTTP, reports progress steps to a recorder,
 * collects the page's links as absolute addresses and stops reading at the body cap set in
 * FetchLimits. A local server offers a small link page, an empty page, a 100 MiB streamed page and
 * a page cut off halfway. The global new and delete are replaced with counting versions so the
 * huge-page test can measure the peak heap held during a load. A stop token passed at construction
 * ends a load early.
 */
#include "core/search/html_document.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

#include "core/language/language_pack.h"
#include "support/crawl_recorder.h"
#include "support/sync_wait.h"
#include "support/temp_dir.h"
#include "support/test_http_server.h"

// The heap in use, counted for the whole test program, so that a test can tell how much memory
// a piece of work held at its peak.
namespace {
std::atomic<int64_t> g_heapInUse = 0;
std::atomic<int64_t> g_heapPeak = 0;

void* CountedAlloc(size_t size) {
    // A zero-byte request still gets a distinct non-null block, as operator new requires, and
    // failure throws rather than returning null.
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) throw std::bad_alloc();
    // The usable size is counted rather than the requested one, so the free side can subtract
    // exactly the same amount without storing it.
    const int64_t now = g_heapInUse += static_cast<int64_t>(malloc_usable_size(p));
    int64_t peak = g_heapPeak.load();
    // The peak is raised only if this total exceeds it; a failed exchange reloads the peak and
    // retries, so concurrent allocations never lower it.
    while (now > peak && !g_heapPeak.compare_exchange_weak(peak, now)) {
    }
    return p;
}

void CountedFree(void* p) noexcept {
    if (p == nullptr) return;
    g_heapInUse -= static_cast<int64_t>(malloc_usable_size(p));
    std::free(p);
}
}  // namespace

// Plain and array new and delete, sized or not, all go through the counters, so allocations made
// by the server threads are counted too.
void* operator new(size_t size) {
    return CountedAlloc(size);
}
void* operator new[](size_t size) {
    return CountedAlloc(size);
}
void operator delete(void* p) noexcept {
    CountedFree(p);
}
void operator delete[](void* p) noexcept {
    CountedFree(p);
}
void operator delete(void* p, size_t) noexcept {
    CountedFree(p);
}
void operator delete[](void* p, size_t) noexcept {
    CountedFree(p);
}

namespace vantrel {
namespace {

// 100 MiB. The huge-page test requires that less than half of it is sent, so the read has to stop
// at the cap, well before the end.
constexpr int64_t kHugePage = int64_t{100} << 20;

class HtmlDocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& s = m_server.Server();
        s.Get("/links", [](const httplib::Request&, httplib::Response& res) {
            // Upper-case tags and attributes and single quotes must still be found, and the
            // relative links resolve against the page's address.
            std::string page = R"(<A HREF="One.MP3">1</A> <a href='two.mp3'>)";
            // Padding to 2500 bytes puts the third link in the body's third KiB, so it is only
            // found if the parse sees every step of the read.
            page.resize(2500, ' ');
            page += R"(<a href="three.html">)";
            res.set_content(page, "text/html");
        });
        s.Get("/empty", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("", "text/html");
        });
        s.Get("/huge", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(kHugePage, "text/html",
                                     [this](size_t offset, size_t length, httplib::DataSink& sink) {
                                         // Each call sends at most 64 KiB, and m_nHugeSent counts
                                         // only what the sink accepted, which tells how far the
                                         // server got before the client stopped.
                                         std::string chunk(std::min<size_t>(length, 64 * 1024),
                                                           ' ');
                                         if (offset == 0)
                                             chunk.replace(0, 20, R"(<a href="big.mp3">x)");
                                         if (!sink.write(chunk.data(), chunk.size())) return false;
                                         m_nHugeSent += static_cast<int64_t>(chunk.size());
                                         return true;
                                     });
        });
        // Half of a page's announced length, then the connection is dropped.
        s.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
            // Announces 4096 bytes, writes 2048 and returns false, which drops the connection in
            // the middle of the body.
            res.set_content_provider(4096, "text/html",
                                     [](size_t, size_t, httplib::DataSink& sink) {
                                         std::string half(2048, ' ');
                                         half.replace(0, 20, R"(<a href="cut.mp3">x)");
                                         sink.write(half.data(), half.size());
                                         return false;
                                     });
        });
        m_server.Start();
    }

    test::TempDir m_languageDir;
    LanguagePack m_pack{m_languageDir.Str() + "/"};
    test::CrawlRecorder m_recorder;
    std::atomic<int64_t> m_nHugeSent = 0;
    test::TestHttpServer m_server;
};

TEST_F(HtmlDocumentTest, ReadsTheBodyWithOneStepPerKiBAndParsesIt) {
    CHtmlDocument document(m_recorder, m_pack, {});
    ASSERT_TRUE(test::SyncWait(document.Load(m_server.Url("/links"))));
    EXPECT_EQ(document.GetLinks(),
              (std::vector<std::string>{m_server.Url("/One.MP3"), m_server.Url("/two.mp3"),
                                        m_server.Url("/three.html")}));
    EXPECT_EQ(document.GetLinkCount(), 3);
    // The 2500 padded bytes plus the 21 bytes of the last tag give 2521, which spans three KiB and
    // so three body steps.
    EXPECT_EQ(document.BodySize(), 2521u);
    // Two steps for opening, three for the KiBs of the body.
    EXPECT_EQ(m_recorder.Events("step").size(), 5u);
}

TEST_F(HtmlDocumentTest, APageThatDoesNotLoadOrIsEmptyHasNoLinks) {
    CHtmlDocument refused(m_recorder, m_pack, {});
    EXPECT_FALSE(test::SyncWait(refused.Load("ftp://127.0.0.1/links")));
    EXPECT_TRUE(refused.GetLinks().empty());
    CHtmlDocument empty(m_recorder, m_pack, {});
    EXPECT_TRUE(test::SyncWait(empty.Load(m_server.Url("/empty"))));
    EXPECT_TRUE(empty.GetLinks().empty());
    // The ftp address is refused before any request, so the only two steps come from opening the
    // empty page, which has no body steps.
    EXPECT_EQ(m_recorder.Events("step").size(), 2u);
}

TEST_F(HtmlDocumentTest, AHugePageIsCutAtTheCapWithoutHoldingMoreThanTheCap) {
    const FetchLimits limits;
    CHtmlDocument document(m_recorder, m_pack, {}, limits);
    // The peak is reset to the current use so that only growth during this load is measured.
    g_heapPeak = g_heapInUse.load();
    const int64_t before = g_heapInUse;
    ASSERT_TRUE(test::SyncWait(document.Load(m_server.Url("/huge"))));
    const int64_t peak = g_heapPeak - before;

    EXPECT_EQ(document.GetLinks(), std::vector<std::string>{m_server.Url("/big.mp3")});
    EXPECT_EQ(document.BodySize(), limits.bodyCap);
    // At its peak the load may hold the capped body plus 4 MiB for everything else, never the
    // whole page.
    EXPECT_LE(peak, static_cast<int64_t>(limits.bodyCap + (4 << 20)));
    EXPECT_LT(m_nHugeSent, kHugePage / 2);
}

TEST_F(HtmlDocumentTest, StopEndsTheReadAndTheParse) {
    std::stop_source stop;
    size_t steps = 0;
    m_recorder.OnEvent([&](const std::string& line) {
        // Stop is asked on the fourth step, after the two opening steps and two body steps, long
        // before the cap is reached.
        if (line == "step" && ++steps == 4) stop.request_stop();
    });
    const FetchLimits limits;
    CHtmlDocument document(m_recorder, m_pack, stop.get_token(), limits);
    EXPECT_FALSE(test::SyncWait(document.Load(m_server.Url("/huge"))));
    EXPECT_TRUE(document.GetLinks().empty());
    // A stopped load fails without a failure reason, so its text stays empty.
    EXPECT_EQ(document.FailureText(), "");
    EXPECT_LT(document.BodySize(), limits.bodyCap);
}

TEST_F(HtmlDocumentTest, ABodyThatBreaksOffCountsAsNotLoadedUnlessTheCapEndedTheRead) {
    struct Case {
        size_t bodyCap;
        bool loaded;
        std::vector<std::string> links;
    };
    // With the default cap the cut body ends before the cap, so the page counts as not loaded and
    // has no links. With a cap of one read step, the cap is reached before the break, so the read
    // ends by the cap and the link in the first bytes is kept.
    for (const Case& c : {Case{FetchLimits{}.bodyCap, false, {}},
                          Case{PageFetch::kStepBytes, true, {m_server.Url("/cut.mp3")}}}) {
        SCOPED_TRACE(c.bodyCap);
        FetchLimits limits;
        limits.bodyCap = c.bodyCap;
        CHtmlDocument document(m_recorder, m_pack, {}, limits);
        EXPECT_EQ(test::SyncWait(document.Load(m_server.Url("/cut"))), c.loaded);
        EXPECT_EQ(document.GetLinks(), c.links);
        EXPECT_EQ(document.Loaded(), c.loaded);
    }
}

}  // namespace
}  // namespace vantrel
