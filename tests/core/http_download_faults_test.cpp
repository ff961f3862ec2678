// Downloads and probes against servers that misbehave below what a server library lets a
// handler do: bodies that disagree with their headers, trickles, unasked encodings.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/language/string_table.h"
#include "core/transfer/http_download.h"
#include "core/transfer/http_download_info.h"
#include "core/transfer/target_file.h"
#include "support/mp3_fixture.h"
#include "support/paced_file.h"
#include "support/scripted_http_server.h"
#include "support/sync_wait.h"
#include "support/temp_dir.h"
#include "support/transfer_events_recorder.h"

namespace vantrel {
namespace {

using namespace std::chrono_literals;
using test::Pattern;
using Step = test::ScriptedHttpServer::Step;
using Kind = test::TransferEventsRecorder::Kind;
namespace fs = std::filesystem;

constexpr int64_t kLength = 1000;
const std::string kOld = "the bytes of the file that was there before";

std::string Head(const std::string& status, const std::vector<std::string>& fields) {
    std::string head = "HTTP/1.1 " + status + "\r\n";
    for (const std::string& field : fields) head += field + "\r\n";
    return head + "Connection: close\r\n\r\n";
}

// The first byte a request asks for with "Range: bytes=N-"; 0 without one.
int64_t RangeStart(const std::string& request) {
    const auto at = request.find("Range: bytes=");
    return at == std::string::npos ? 0 : std::stoll(request.substr(at + 13));
}

std::string Deflate(const std::string& data) {
    uLongf size = compressBound(data.size());
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size,
             reinterpret_cast<const Bytef*>(data.data()), data.size());
    out.resize(size);
    return out;
}

// A download into a music folder that already holds "song.mp3" (the user agrees to replace
// it), run on the test's thread. Retries are not waited for.
class FaultTest : public ::testing::Test {
protected:
    FaultTest() {
        m_music.Write("song.mp3", kOld);
        m_events.answerYesNo = [](const std::string&) { return true; };
        m_context.options.wait = [](std::chrono::milliseconds) {
            return std::chrono::milliseconds(0);
        };
    }

    [[nodiscard]] std::string MusicDir() const { return m_music.Str() + "/"; }
    [[nodiscard]] std::string Content(const fs::path& path) const {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    [[nodiscard]] std::string Song() const { return Content(m_music.Path() / "song.mp3"); }
    [[nodiscard]] std::string PartPath(const std::string& url) const {
        return TargetFile::PartPath(MusicDir(), "song.mp3", url);
    }
    // What an earlier run left: the first `bytes` of the file, with the validators beside them.
    void LeavePart(const std::string& url, int64_t bytes) const {
        std::ofstream(PartPath(url), std::ios::binary) << Pattern(0, static_cast<size_t>(bytes));
        PartValidators validators{url, "\"v1\"", "", kLength};
        ASSERT_TRUE(validators.Save(PartPath(url)));
    }

    // The error text the download ended with; empty when done.
    std::string Download(const std::string& url) {
        TransferRequest request;
        request.nListItem = 1;
        request.nSlot = 1;
        request.strUrl = url;
        request.strFileName = "song.mp3";
        test::SyncWait(DownloadJob(request, MusicDir(), m_context, std::make_shared<PauseGate>(),
                                   std::make_shared<std::atomic<bool>>(false), std::stop_token()));
        const auto finished = m_events.Of(Kind::DownloadFinished);
        return finished.empty() ? "(not finished)" : finished.back().text;
    }
    std::vector<test::TransferEventsRecorder::Event> Probe(const std::string& url) {
        TransferRequest request;
        request.nListItem = 7;
        request.strUrl = url;
        test::SyncWait(ProbeJob(request, m_context, std::stop_token()));
        return m_events.Events();
    }
    [[nodiscard]] std::string Text(int id, std::initializer_list<std::string_view> args) const {
        return FormatText(m_texts.LoadLangString(id), args);
    }

    test::TempDir m_music;
    test::TempDir m_languageDir;
    LanguagePack m_texts{m_languageDir.Str() + "/"};
    test::TransferEventsRecorder m_events;
    TransferContext m_context{m_events, m_events, m_texts, TransferOptions{}};
};

// A resumed download whose 206 body is shorter or longer than the range it announces: the file
// is done only with exactly the promised bytes, never with a short or appended body.
TEST_F(FaultTest, ResumedBodyMustMatchItsRange) {
    struct Case {
        const char* name;
        int64_t firstBody;  // bytes of the first answer's body (the rest follow later)
        bool withLength;    // the first answer's Content-Length states its body
        bool done;
    };
    const Case cases[] = {
        {"exact", kLength - 500, false, true}, {"short then whole", 10, false, true},
        {"longer, closed", 5000, false, true}, {"longer, with its length", 5000, true, true},
        {"nothing ever", 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_events.Clear();
        std::atomic<int> answers = 0;
        test::ScriptedHttpServer server([&](const std::string& request) {
            const int64_t from = RangeStart(request);
            // The download first asks for the size of the song there: no attempt of its own.
            const bool sizeCheck = request.find("Range: bytes=0-0\r\n") != std::string::npos;
            const bool first = !sizeCheck && answers++ == 0;
            const int64_t body = first || !c.done ? c.firstBody : kLength - from;
            std::vector<std::string> fields{
                "ETag: \"v1\"", "Content-Range: bytes " + std::to_string(from) + "-" +
                                    std::to_string(kLength - 1) + "/" + std::to_string(kLength)};
            if (first && c.withLength) fields.push_back("Content-Length: " + std::to_string(body));
            std::string bytes = Pattern(from, static_cast<size_t>(body));
            return std::vector<Step>{{Head("206 Partial Content", fields) + bytes}};
        });
        const std::string url = server.Url("/song.mp3");
        LeavePart(url, 500);

        const std::string error = Download(url);
        if (c.done) {
            EXPECT_EQ(error, "");
            EXPECT_EQ(Song(), Pattern(0, kLength));
            EXPECT_EQ(server.Requests()[1].find("Range: bytes=500-") != std::string::npos, true);
        } else {
            EXPECT_EQ(error, Text(ids::kAnswerEndedShort, {"500", "1000"}));
            EXPECT_EQ(Song(), kOld);
            EXPECT_EQ(Content(PartPath(url)), Pattern(0, 500));  // kept for a later run
        }
        m_music.Write("song.mp3", kOld);
    }
}

// An answer encoded without being asked: decoded while saved, refused when it cannot be, and
// never taken as the rest of a part written before.
TEST_F(FaultTest, UnaskedEncodingIsDecodedOrRefused) {
    const std::string file = Pattern(0, kLength);
    const std::string deflated = Deflate(file);
    struct Case {
        const char* name;
        const char* encoding;
        bool partBefore;
        bool done;
    };
    const Case cases[] = {
        {"deflate", "deflate", false, true},
        {"deflate over a part", "deflate", true, true},
        {"an encoding the program cannot decode", "x-unknown", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_events.Clear();
        test::ScriptedHttpServer server([&](const std::string& request) {
            // A range is answered with a range of the encoding: no part of the file.
            const int64_t from = RangeStart(request);
            const std::string body = deflated.substr(std::min<size_t>(from, deflated.size()));
            const std::string status = from > 0 ? "206 Partial Content" : "200 OK";
            std::vector<std::string> fields{"ETag: \"v1\"",
                                            std::string("Content-Encoding: ") + c.encoding,
                                            "Content-Length: " + std::to_string(body.size())};
            if (from > 0)
                fields.push_back("Content-Range: bytes " + std::to_string(from) + "-" +
                                 std::to_string(deflated.size() - 1) + "/" +
                                 std::to_string(deflated.size()));
            return std::vector<Step>{{Head(status, fields) + body}};
        });
        const std::string url = server.Url("/song.mp3");
        if (c.partBefore) LeavePart(url, 5);

        const std::string error = Download(url);
        EXPECT_EQ(error.empty(), c.done) << error;
        EXPECT_EQ(Song(), c.done ? file : kOld);
        for (const std::string& request : server.Requests())
            EXPECT_NE(request.find("Accept-Encoding: identity"), std::string::npos) << request;
        EXPECT_FALSE(fs::exists(PartPath(url)));  // a decoded file is never resumed
        m_music.Write("song.mp3", kOld);
    }
}

// Trickles end within the bounds the options set; the test allows a generous multiple of them
// for all attempts together.
TEST_F(FaultTest, TricklesEndWithinTheirBounds) {
    m_context.options.headerTimeout = 1s;
    m_context.options.lowSpeedTime = 1s;
    m_context.options.lowSpeedLimit = 1024;
    constexpr auto kBound = 60s;  // some six attempts of one to two seconds each
    struct Case {
        const char* name;
        bool headers;  // the header block trickles, else the body
    };
    for (const Case c : {Case{"headers", true}, Case{"body", false}}) {
        SCOPED_TRACE(c.name);
        m_events.Clear();
        test::ScriptedHttpServer server([&](const std::string&) {
            const std::string head =
                Head("200 OK", {"X-Filler: " + std::string(300, 'x'), "Content-Length: 100000"});
            if (c.headers) return test::ScriptedHttpServer::Trickle(head, 20ms);
            std::vector<Step> steps{{head}};
            for (const Step& step : test::ScriptedHttpServer::Trickle(Pattern(0, 1000), 20ms))
                steps.push_back(step);
            return steps;
        });
        const auto start = std::chrono::steady_clock::now();
        const std::string error = Download(server.Url("/song.mp3"));
        EXPECT_LT(std::chrono::steady_clock::now() - start, kBound);
        EXPECT_EQ(error, c.headers ? Text(ids::kHeadersTooSlow, {"1"})
                                   : Text(ids::kTooSlow, {"1024", "1"}));
        // Retried like a stall; an attempt that got further than all before counts afresh.
        EXPECT_GE(m_events.Of(Kind::Retrying).size(), 5u);
        EXPECT_EQ(Song(), kOld);
    }
}

// A probe trickled its headers: it ends at the header deadline instead of waiting for ever.
TEST_F(FaultTest, ProbeOfTrickledHeadersEnds) {
    m_context.options.headerTimeout = 1s;
    test::ScriptedHttpServer server([](const std::string&) {
        return test::ScriptedHttpServer::Trickle(
            Head("200 OK", {"X-Filler: " + std::string(300, 'x')}), 20ms);
    });
    const auto start = std::chrono::steady_clock::now();
    const auto events = Probe(server.Url("/song.mp3"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    ASSERT_EQ(m_events.Of(Kind::ProbeFinished).size(), 1u);
    EXPECT_NE(m_events.Of(Kind::ProbeFinished)[0].text, "");
}

// A probe asks for one byte and reports the size of the file, not of a part or an encoding.
TEST_F(FaultTest, ProbeAsksForTheHeadAndReportsTheFileSize) {
    struct Case {
        const char* name;
        std::string answer;
        std::optional<int64_t> size;
    };
    // A song's first bytes, then zeros.
    const auto song = [](size_t size) {
        std::string bytes = test::Mp3Fixture("untagged_cbr128.mp3");
        bytes.resize(size, '\0');
        return bytes;
    };
    const std::string head = song(65536);
    const std::string deflated = Deflate(song(100000));
    const Case cases[] = {
        {"range answered",
         Head("206 Partial Content",
              {"Content-Range: bytes 0-65535/104857600", "Content-Length: 65536"}) +
             head,
         104857600},
        {"range ignored", Head("200 OK", {"Content-Length: 200000"}) + song(200000), 200000},
        {"encoded",
         Head("200 OK",
              {"Content-Encoding: deflate", "Content-Length: " + std::to_string(deflated.size())}) +
             deflated,
         std::nullopt},
        {"range without a total",
         Head("206 Partial Content", {"Content-Range: bytes 0-65535/*", "Content-Length: 65536"}) +
             head,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_events.Clear();
        test::ScriptedHttpServer server(
            [&](const std::string&) { return std::vector<Step>{{c.answer}}; });
        Probe(server.Url("/song.mp3"));
        ASSERT_EQ(server.Requests().size(), 1u);
        EXPECT_NE(server.Requests()[0].find("Range: bytes=0-65535\r\n"), std::string::npos);
        const auto sizes = m_events.Of(Kind::ProbeSize);
        ASSERT_EQ(sizes.size(), c.size ? 1u : 0u);
        if (c.size) {
            EXPECT_EQ(sizes[0].value, *c.size);
        }
        ASSERT_EQ(m_events.Of(Kind::ProbeFinished).size(), 1u);
        EXPECT_EQ(m_events.Of(Kind::ProbeFinished)[0].text, "");
        ASSERT_EQ(m_events.Of(Kind::ProbeSong).size(), 1u);
        EXPECT_EQ(m_events.Of(Kind::ProbeSong)[0].song.bitrateKbps, 128);
    }
}

TEST(RedirectRule, HttpsNeverLeadsToPlainHttp) {
    struct Case {
        const char* from;
        const char* to;
        bool downgrade;
    };
    const Case cases[] = {
        {"https://a.example/x.mp3", "http://a.example/x.mp3", true},
        {"https://a.example/x.mp3", "HTTP://b.example/x.mp3", true},
        {"https://a.example/x.mp3", "https://b.example/x.mp3", false},
        {"http://a.example/x.mp3", "http://b.example/x.mp3", false},
        {"http://a.example/x.mp3", "https://b.example/x.mp3", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HttpSession::IsDowngrade(c.from, c.to), c.downgrade) << c.from << " " << c.to;
}

// What sits at the name of the written file is never written through: a hard link to a file
// elsewhere and a symbolic link are left alone, and the download writes a file of its own.
TEST_F(FaultTest, LinksAtThePartNameAreNotWrittenThrough) {
    test::TempDir elsewhere;
    const fs::path outside = elsewhere.Write("precious", kOld);
    test::ScriptedHttpServer server([](const std::string&) {
        return std::vector<Step>{
            {Head("200 OK", {"Content-Length: " + std::to_string(kLength)}) + Pattern(0, kLength)}};
    });
    const std::string url = server.Url("/song.mp3");
    for (const bool hard : {true, false}) {
        SCOPED_TRACE(hard ? "hard link" : "symbolic link");
        m_events.Clear();
        m_music.Write("song.mp3", kOld);
        if (hard) {
            fs::create_hard_link(outside, PartPath(url));
        } else {
            fs::create_symlink(outside, PartPath(url));
        }
        EXPECT_EQ(Download(url), "");
        EXPECT_EQ(Song(), Pattern(0, kLength));
        EXPECT_EQ(Content(outside), kOld);
        EXPECT_TRUE(fs::is_symlink(PartPath(url)) || fs::hard_link_count(outside) == 2);
        fs::remove(PartPath(url));
    }
}

// Bytes that are no HTTP answer, on the connection the size question left open: the request
// goes once more on a new connection, where the file comes; a server that answers so on a new
// connection too fails with that reason in words, not a library's code.
TEST_F(FaultTest, AnswersThatAreNotHttpAreTriedOnceOnANewConnection) {
    const std::string file = Pattern(0, kLength);
    const std::string kept = "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-0/" +
                             std::to_string(kLength) + "\r\nContent-Length: 1\r\n\r\nx";
    const std::string whole = Head("200 OK", {"Content-Length: " + std::to_string(kLength)}) + file;
    const std::string garbage = "\x16\x03\x01 not an answer\r\n\r\n";
    for (const bool healsOnANewConnection : {true, false}) {
        SCOPED_TRACE(healsOnANewConnection);
        m_events.Clear();
        std::atomic<int> answers = 0;
        test::ScriptedHttpServer server([&](const std::string&) {
            const int answer = answers++;
            if (answer == 0) return std::vector<Step>{{kept, 0ms, true}};
            if (answer == 1 || !healsOnANewConnection) return std::vector<Step>{{garbage}};
            return std::vector<Step>{{whole}};
        });
        const std::string error = Download(server.Url("/song.mp3"));
        if (healsOnANewConnection) {
            EXPECT_EQ(error, "");
            EXPECT_EQ(Song(), file);
            EXPECT_EQ(server.Requests().size(), 3u);
            EXPECT_EQ(server.Connections(), 2u);
        } else {
            EXPECT_EQ(error, Text(ids::kAnswerNotHttp, {}));
            EXPECT_EQ(Song(), kOld);
        }
        m_music.Write("song.mp3", kOld);
    }
}

// Under a file-size limit the write fails with EFBIG instead of killing the process: the
// download fails like one on a full disk and keeps what it wrote for a later run.
TEST_F(FaultTest, FileSizeLimitFailsAndKeepsThePart) {
    test::ScriptedHttpServer server([](const std::string&) {
        return std::vector<Step>{
            {Head("200 OK", {"ETag: \"v1\"", "Content-Length: 200000"}) + Pattern(0, 200'000)}};
    });
    const std::string url = server.Url("/song.mp3");
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limited = saved;
    limited.rlim_cur = 100'000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const std::string error = Download(url);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
    std::signal(SIGXFSZ, previous);

    EXPECT_NE(error.find(std::to_string(EFBIG)), std::string::npos) << error;
    EXPECT_EQ(Song(), kOld);
    EXPECT_EQ(Content(PartPath(url)), Pattern(0, 100'000));
    EXPECT_TRUE(PartValidators::Load(PartPath(url)).has_value());
    EXPECT_TRUE(m_events.Of(Kind::Retrying).empty());
}

}  // namespace
}  // namespace vantrel
