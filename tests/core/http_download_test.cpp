/*
 * Drives DownloadSlots end to end against a local HTTP server whose handlers play whole, chunked,
 * truncated, redirected, range-aware, password-protected, busy and paced files, the last held back
 * by a shared valve. Each test starts downloads under the recorder's UI mutex and waits on events
 * the TransferEventsRecorder collects. It then checks the music folder's songs, the hidden part
 * and validator files, and the back-off waits the fixture records. The fixture swaps the engine's
 * wait for one that only notes the span and returns zero, so retries run at once while their
 * lengths can still be checked. Its destructor opens the valve, clears every slot and joins all
 * workers before any member goes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <set>
#include <sstream>
#include <string>

#include "core/language/string_table.h"
#include "core/runtime/writer_pool.h"
#include "core/transfer/download_slots.h"
#include "core/transfer/part_validators.h"
#include "core/transfer/target_file.h"
#include "core/transfer/transfer_engine.h"
#include "support/paced_file.h"
#include "support/spin_until.h"
#include "support/temp_dir.h"
#include "support/test_http_server.h"
#include "support/transfer_events_recorder.h"

namespace vantrel {
namespace {

using test::Pattern;
using test::ServePaced;
using test::SpinUntil;
using test::Valve;

using namespace std::chrono_literals;
using Kind = test::TransferEventsRecorder::Kind;
using Event = test::TransferEventsRecorder::Event;
namespace fs = std::filesystem;

// One mebibyte, the unit for paced stream lengths and valve allowances.
constexpr int64_t kMB = 1024 * 1024;
// Long enough that a valve-limited stream stays mid-transfer while a test pauses, clears or
// compares it.
constexpr int64_t kPacedLength = 8 * kMB;
// Three gibibytes, a length that does not fit in 32 bits, so the announced size checks 64-bit
// handling.
constexpr int64_t kHugeLength = 3LL * 1024 * kMB;

// A decimal length, so the cut points 400'000 and 990'000 in the range cases read as 40 % and 99
// %.
constexpr int64_t kRangeLength = 1'000'000;

// A file that answers ranges itself, with switches for the faults of real servers: the first
// answer breaks off after `cutAt` bytes; later ones ignore the range, answer 416, send a
// Content-Range that does not match, or come from a changed file (another ETag).
struct RangeSite {
    // The Range and If-Range headers of one request, empty when a header was absent, in arrival
    // order.
    struct Asked {
        std::string range;
        std::string ifRange;
    };
    // IgnoreRange sends 200 with the whole file despite a Range; Unsatisfiable answers 416;
    // WrongRange announces a start one byte past the one asked; Changed gives every request after
    // the first ETag "v2", so an If-Range of "v1" no longer matches.
    enum class Fault { None, IgnoreRange, Unsatisfiable, WrongRange, Changed };

    // Bytes the first answer sends before breaking off; the default is the whole length, so the
    // first answer completes.
    int64_t cutAt = kRangeLength;
    Fault fault = Fault::None;
    // Guards `asked`, which server threads append to while the test reads it after the download.
    std::mutex mutex;
    std::vector<Asked> asked;

    // Records the headers first and keeps their count: the count alone decides whether this answer
    // is the first (the one cut) and, under Changed, which ETag is shown.
    void Serve(const httplib::Request& req, httplib::Response& res) {
        // The library would answer the range on its own; this site answers it as told.
        const_cast<httplib::Request&>(req).ranges.clear();
        size_t count = 0;
        {
            std::lock_guard lock(mutex);
            asked.push_back({req.get_header_value("Range"), req.get_header_value("If-Range")});
            count = asked.size();
        }
        // Example: with Changed, the first request sees "v1" and the second "v2"; without it every
        // request sees "v1".
        const std::string etag = fault == Fault::Changed && count > 1 ? "\"v2\"" : "\"v1\"";
        res.set_header("ETag", etag);
        int64_t from = 0;
        const std::string range = req.get_header_value("Range");
        // A range is honoured only if it starts with "bytes=", the fault is not IgnoreRange and
        // If-Range equals the current ETag; otherwise `from` stays 0 and the default 200 carries
        // the whole file. Under Changed, a second request's If-Range "v1" against ETag "v2"
        // therefore gets the full body.
        if (range.starts_with("bytes=") && fault != Fault::IgnoreRange &&
            req.get_header_value("If-Range") == etag) {
            if (fault == Fault::Unsatisfiable) {
                res.status = 416;
                return;
            }
            // stoll reads the digits after "bytes=" and stops at the dash, so "bytes=400000-"
            // gives 400000; only open-ended ranges are expected.
            from = std::stoll(range.substr(6));
            // Under WrongRange a request for 400000 is announced as "bytes 400001-999999/1000000"
            // while the body still starts at 400000.
            const int64_t shown = fault == Fault::WrongRange ? from + 1 : from;
            res.status = 206;
            res.set_header("Content-Range", "bytes " + std::to_string(shown) + "-" +
                                                std::to_string(kRangeLength - 1) + "/" +
                                                std::to_string(kRangeLength));
        }
        // Only the first answer is cut; every later one runs to the end of the file.
        const int64_t cut = count == 1 ? cutAt : kRangeLength;
        // The announced length is what remains from `from`, so a cut answer announces more than it
        // sends and the client sees a partial transfer.
        res.set_content_provider(
            static_cast<size_t>(kRangeLength - from), "audio/mpeg",
            [from, cut](size_t offset, size_t left, httplib::DataSink& sink) {
                // `offset` counts from the start of this body; adding `from` gives the file
                // position, so Pattern yields the same bytes a whole download would have at that
                // spot.
                const int64_t at = from + static_cast<int64_t>(offset);
                // Returning false ends the body early and drops the connection.
                if (at >= cut) return false;
                // Pieces of at most 64 KiB that never cross the cut or the bytes still due.
                const auto size = std::min<int64_t>({cut - at, static_cast<int64_t>(left), 65536});
                const std::string piece = Pattern(at, static_cast<size_t>(size));
                return sink.write(piece.data(), piece.size());
            });
    }
};

// Serves `length` announced bytes but only the first `sent`, then drops the connection.
void ServeCut(httplib::Response& res, int64_t length, int64_t sent) {
    // Example: /dropped.mp3 announces 1,000,000 bytes and sends 400,000; /short.mp3 stops 1,000
    // bytes short.
    res.set_content_provider(static_cast<size_t>(length), "audio/mpeg",
                             [sent](size_t offset, size_t, httplib::DataSink& sink) {
                                 const auto at = static_cast<int64_t>(offset);
                                 // Once `sent` bytes have gone out, returning false breaks the
                                 // connection before the announced length.
                                 if (at >= sent) return false;
                                 const std::string piece = Pattern(
                                     at, static_cast<size_t>(std::min<int64_t>(sent - at, 65536)));
                                 return sink.write(piece.data(), piece.size());
                             });
}

// Owns the server, the music folder, the event recorder and the slots; every test starts with an
// empty folder and fresh counters.
class DownloadTest : public ::testing::Test {
protected:
    // All routes are registered before the server starts; handlers that capture `this` use members
    // declared before the server.
    DownloadTest() {
        auto& server = m_server.Server();
        server.Get("/fixed.mp3", [this](const httplib::Request&, httplib::Response& res) {
            // Counts requests to /fixed.mp3, so tests can tell a size probe from a full fetch and
            // see that nothing was fetched at all.
            ++m_nFixedRequests;
            res.set_content(Pattern(0, 300'000), "audio/mpeg");
        });
        server.Get("/chunked.mp3", [](const httplib::Request&, httplib::Response& res) {
            // A chunked body has no Content-Length, so no size can be announced: twenty pieces of
            // 10,000 bytes, then done at offset 200,000.
            res.set_chunked_content_provider(
                "audio/mpeg", [](size_t offset, httplib::DataSink& sink) {
                    if (offset >= 200'000) {
                        sink.done();
                        return true;
                    }
                    const std::string piece = Pattern(static_cast<int64_t>(offset), 10'000);
                    return sink.write(piece.data(), piece.size());
                });
        });
        server.Get("/empty.mp3", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("", "audio/mpeg");
        });
        // A name with a space; the test requests it as %20 and expects the decoded name on disk.
        server.Get("/My Song.mp3", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(Pattern(0, 1000), "audio/mpeg");
        });
        // Answers that are 2xx but not the whole file.
        server.Get("/part.mp3", [](const httplib::Request&, httplib::Response& res) {
            // A 206 carrying 1,000 of 5,000 bytes.
            res.status = 206;
            res.set_header("Content-Range", "bytes 0-999/5000");
            res.set_content(Pattern(0, 1000), "audio/mpeg");
        });
        server.Get("/all-as-part.mp3", [](const httplib::Request&, httplib::Response& res) {
            // A 206 whose range covers all 5,000 bytes; still a partial answer by status.
            res.status = 206;
            res.set_header("Content-Range", "bytes 0-4999/5000");
            res.set_content(Pattern(0, 5000), "audio/mpeg");
        });
        server.Get(R"(/(204|205|202)\.mp3)",
                   [](const httplib::Request& req, httplib::Response& res) {
                       // The captured digits become the status, and no body is set.
                       res.status = std::stoi(req.matches[1]);
                   });
        server.Get("/unavailable.mp3", [](const httplib::Request&, httplib::Response& res) {
            res.status = 503;
            res.set_content("<html>later</html>", "text/html");
        });
        server.Get("/moved.mp3", [](const httplib::Request&, httplib::Response& res) {
            // The song is saved under the name it was asked by, moved.mp3, not the name redirected
            // to.
            res.set_redirect("/fixed.mp3");
        });
        // Matches both /gone/fixed.mp3 and /missing.mp3, each a 404 with an HTML body.
        server.Get(R"(/(gone/fixed|missing)\.mp3)",
                   [](const httplib::Request&, httplib::Response& res) {
                       res.status = 404;
                       res.set_content("<html>not here</html>", "text/html");
                   });
        server.Get("/broken.mp3", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("<html>oops</html>", "text/html");
        });
        server.Get("/dropped.mp3", [](const httplib::Request&, httplib::Response& res) {
            ServeCut(res, 1'000'000, 400'000);
        });
        server.Get("/cut/paced.mp3", [](const httplib::Request&, httplib::Response& res) {
            // Announces 8 MiB and sends 1 MiB, the same song name as /paced.mp3 from another URL.
            ServeCut(res, kPacedLength, kMB);
        });
        server.Get("/short.mp3", [](const httplib::Request&, httplib::Response& res) {
            ServeCut(res, 1'000'000, 999'000);
        });
        // Matches /paced.mp3 and /again/paced.mp3: two URLs that save under the same name. Tests
        // add `?n=` queries to get distinct URLs served by this one handler.
        server.Get(R"(/(again/)?paced\.mp3)",
                   [this](const httplib::Request&, httplib::Response& res) {
                       // The stream goes only as far as the shared valve allows and waits there.
                       ServePaced(res, m_valve, kPacedLength);
                   });
        server.Get("/huge.mp3", [this](const httplib::Request&, httplib::Response& res) {
            ServePaced(res, m_valve, kHugeLength);
        });
        server.Get("/range.mp3", [this](const httplib::Request& req, httplib::Response& res) {
            m_site.Serve(req, res);
        });
        // Busy at first, with the time to come back after.
        server.Get(R"(/busy/(\d+)\.mp3)",
                   [this](const httplib::Request& req, httplib::Response& res) {
                       // The first request to any /busy path gets 503 with Retry-After set to the
                       // digits in the path; later ones get 5,000 bytes. For /busy/2.mp3 the
                       // header is "2".
                       if (m_nBusyRequests++ == 0) {
                           res.status = 503;
                           res.set_header("Retry-After", req.matches[1].str());
                           return;
                       }
                       res.set_content(Pattern(0, 5000), "audio/mpeg");
                   });
        server.Get("/private.mp3", [](const httplib::Request& req, httplib::Response& res) {
            // Anything but this exact Basic credential gets a 401 and a challenge, so the download
            // must ask for credentials and retry.
            if (req.get_header_value("Authorization") != "Basic dXNlcjpzZWNyZXQ=") {
                res.status = 401;
                res.set_header("WWW-Authenticate", "Basic realm=\"music\"");
                res.set_content("<html>log in first</html>", "text/html");
                return;
            }
            res.set_content(Pattern(0, 5000), "audio/mpeg");
        });
        // Started only after every route is in place.
        m_server.Start();
        // Back-off waits are noted, not waited out; a stop still ends them.
        m_context.options.wait = [this](std::chrono::milliseconds span) {
            std::lock_guard lock(m_waitsMutex);
            m_waits.push_back(span);
            return std::chrono::milliseconds(0);
        };
        // Passes each finished download's request and error text to the slots, as the window
        // would, so a slot's state follows the event.
        m_events.onEvent = [this](const Event& event) {
            if (event.kind == Kind::DownloadFinished) m_slots.Finished(event.request, event.text);
        };
    }

    // The valve opens first so paced handlers and workers blocked on it can end; the slots are
    // cleared under the UI mutex, and every worker must join within 30 s.
    ~DownloadTest() override {
        m_valve.Open();
        {
            std::lock_guard ui(m_events.UiMutex());
            m_slots.ClearAll();
        }
        EXPECT_TRUE(m_registry.JoinAll(30s));
    }

    int32_t Start(const std::string& path) { return StartUrl(m_server.Url(path), MusicDir()); }
    // Slot state is changed only under the recorder's UI mutex. `nListItem` is a fixed value. A
    // refused start records a failure and returns -1.
    int32_t StartUrl(const std::string& url, const std::string& musicDir) {
        std::lock_guard ui(m_events.UiMutex());
        TransferRequest request;
        request.nListItem = 4;
        request.strUrl = url;
        const auto slot = m_slots.Start(request, musicDir);
        EXPECT_TRUE(slot);
        return slot.value_or(-1);
    }

    // The error text the download of `slot` ended with.
    std::string WaitFinished(int32_t slot) {
        // Waits for a DownloadFinished of this slot and returns the last one's text; "(not
        // finished)" makes a timed-out wait fail any comparison with an empty error.
        EXPECT_TRUE(m_events.WaitUntil([slot](const std::vector<Event>& events) {
            return std::any_of(events.begin(), events.end(), [slot](const Event& e) {
                return e.kind == Kind::DownloadFinished && e.request.nSlot == slot;
            });
        }));
        const auto finished = m_events.Of(Kind::DownloadFinished, slot);
        return finished.empty() ? "(not finished)" : finished.back().text;
    }

    bool WaitReceived(int32_t slot, int64_t bytes) {
        // True once any Progress event of this slot reports at least `bytes`; false if the
        // recorder's wait gives up.
        return m_events.WaitUntil([&](const std::vector<Event>& events) {
            return std::any_of(events.begin(), events.end(), [&](const Event& e) {
                return e.kind == Kind::Progress && e.request.nSlot == slot && e.value >= bytes;
            });
        });
    }

    // True once `count` downloads have each received `bytes`.
    bool WaitReceivingAtOnce(size_t count, int64_t bytes) {
        return m_events.WaitUntil([&](const std::vector<Event>& events) {
            // A set counts each slot once, however many Progress events it sent.
            std::set<int32_t> receiving;
            for (const Event& e : events)
                if (e.kind == Kind::Progress && e.value >= bytes) receiving.insert(e.request.nSlot);
            return receiving.size() >= count;
        });
    }

    // With a trailing separator, as the slots are normally given it.
    [[nodiscard]] std::string MusicDir() const { return m_music.Str() + "/"; }
    // A missing file reads as an empty string.
    [[nodiscard]] std::string Content(const std::string& name) const {
        std::ifstream in(m_music.Path() / name, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    [[nodiscard]] std::vector<std::string> MusicFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_music.Path()))
            names.push_back(entry.path().filename().string());
        // Sorted, so listings compare with expected vectors whatever the directory order, and a
        // part sorts before its ".info".
        std::sort(names.begin(), names.end());
        return names;
    }
    bool IsTaken(int32_t slot) {
        // Slot state is read under the same UI mutex that guards changes.
        std::lock_guard ui(m_events.UiMutex());
        return m_slots.IsTaken(slot);
    }

    [[nodiscard]] std::vector<std::chrono::milliseconds> Waits() {
        // Copied under the lock because workers append to it from their threads.
        std::lock_guard lock(m_waitsMutex);
        return m_waits;
    }
    [[nodiscard]] std::vector<std::string> Texts(Kind kind, int32_t slot) const {
        std::vector<std::string> texts;
        for (const auto& event : m_events.Of(kind, slot)) texts.push_back(event.text);
        return texts;
    }
    // The hidden files a download leaves for a later attempt.
    [[nodiscard]] std::vector<std::string> HiddenFiles() const {
        std::vector<std::string> names;
        // A leading dot marks the hidden part and validator files.
        for (const auto& name : MusicFiles())
            if (name.starts_with(".")) names.push_back(name);
        return names;
    }

    // What the server's handlers use outlives the server.
    Valve m_valve;
    // Shared with the /range.mp3 handler; tests set its cut and fault per case.
    RangeSite m_site;
    // Shared by every /busy path, so only the first such request in a test is turned away.
    std::atomic<int> m_nBusyRequests = 0;
    std::mutex m_waitsMutex;
    std::vector<std::chrono::milliseconds> m_waits;
    std::atomic<int> m_nFixedRequests = 0;
    // Paced files hold a server thread each until the valve opens at the end of the test.
    test::TestHttpServer m_server{160};
    test::TempDir m_music;
    test::TempDir m_languageDir;
    LanguagePack m_texts{m_languageDir.Str() + "/"};
    test::TransferEventsRecorder m_events;
    TransferOptions m_options;
    // Binds the recorder in two roles together with the texts and the options.
    TransferContext m_context{m_events, m_events, m_texts, m_options};
    WorkerRegistry m_registry;
    // Declared after the registry and context it is built from, so it is destroyed before them.
    DownloadSlots m_slots{m_registry, m_context};
};

// Keeps the questions unanswered until the test answers them all.
class UnansweredQuestions : public test::TransferEventsRecorder {
public:
    // Stores the answer callback instead of calling it, leaving the download waiting, and wakes
    // WaitAsked.
    void AskYesNoThen(const std::string&, std::function<void(bool)> answer) override {
        std::lock_guard lock(m_mutex);
        m_answers.push_back(std::move(answer));
        m_asked.notify_all();
    }
    bool WaitAsked(size_t count) {
        std::unique_lock lock(m_mutex);
        // Waits up to 30 s for `count` unanswered questions.
        return m_asked.wait_for(lock, 30s, [&] { return m_answers.size() >= count; });
    }
    void AnswerAll(bool yes) {
        // The callbacks are taken out under the lock and run after it is released, so a callback
        // never runs while m_mutex is held.
        std::vector<std::function<void(bool)>> answers;
        {
            std::lock_guard lock(m_mutex);
            answers.swap(m_answers);
        }
        for (const auto& answer : answers) answer(yes);
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_asked;
    std::vector<std::function<void(bool)>> m_answers;
};

// Every case must finish without error, leave the exact bytes under the expected name and free its
// slot.
TEST_F(DownloadTest, CompleteFilesArriveWhole) {
    struct Case {
        std::string path;
        std::string name;
        std::string content;
        bool lengthKnown;
        std::string folderEnd;  // the music folder setting may end without a separator
    };
    // The chunked case has no announced size; the redirect case also gives the folder without a
    // trailing separator; the empty file has a size but no progress.
    const Case cases[] = {
        {"/fixed.mp3", "fixed.mp3", Pattern(0, 300'000), true, "/"},
        {"/chunked.mp3", "chunked.mp3", Pattern(0, 200'000), false, "/"},
        {"/moved.mp3", "moved.mp3", Pattern(0, 300'000), true, ""},
        {"/empty.mp3", "empty.mp3", "", true, "/"},
        {"/My%20Song.mp3", "My Song.mp3", Pattern(0, 1000), true, "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The folder string is given with or without its separator, as the case says.
        const int32_t slot = StartUrl(m_server.Url(c.path), m_music.Str() + c.folderEnd);
        EXPECT_EQ(WaitFinished(slot), "");
        EXPECT_EQ(Content(c.name), c.content);
        EXPECT_EQ(m_events.Of(Kind::Done, slot).size(), 1u);
        EXPECT_FALSE(IsTaken(slot));

        const auto sizes = m_events.Of(Kind::DownloadSize, slot);
        // A known length is announced exactly once; the chunked body announces none.
        ASSERT_EQ(sizes.size(), c.lengthKnown ? 1u : 0u);
        const auto progress = m_events.Of(Kind::Progress, slot);
        // For a known, non-empty length there are at most 100 Progress events and the last equals
        // the size; otherwise there are none.
        if (c.lengthKnown && !c.content.empty()) {
            EXPECT_EQ(sizes[0].value, static_cast<int64_t>(c.content.size()));
            ASSERT_FALSE(progress.empty());
            EXPECT_LE(progress.size(), 100u);
            EXPECT_EQ(progress.back().value, static_cast<int64_t>(c.content.size()));
        } else {
            EXPECT_TRUE(progress.empty());
        }
        std::vector<std::string> statuses;
        for (const auto& event : m_events.Of(Kind::Status, slot)) statuses.push_back(event.text);
        // "Getting file information" must appear somewhere, and the last status must be
        // "Retrieving the file".
        const auto getting =
            std::find(statuses.begin(), statuses.end(), "Getting file information");
        ASSERT_NE(getting, statuses.end());
        EXPECT_EQ(statuses.back(), "Retrieving the file");
    }
}

// A 404 fails at once; a server error or a body that breaks off is tried five times more, with
// growing waits, and the row shows the last attempt's error. What was written stays hidden for a
// later attempt until the row is cleared; nothing ever appears under the song's name.
TEST_F(DownloadTest, FailuresAreRetriedThenKeepTheRowUntilCleared) {
    struct Case {
        std::string path;
        std::string error;  // the start of the error text
        size_t retries;
        bool keepsPart;
    };
    // A 404 gets no retry; a 500 and both broken bodies get five. Only the broken bodies leave a
    // part behind.
    const Case cases[] = {
        {"/missing.mp3", "Failed to receive a valid HTTP response from the server", 0, false},
        {"/broken.mp3", "Failed to receive a valid HTTP response from the server", 5, false},
        {"/dropped.mp3",
         "An error occurred while downloading the file, Error:18 (Transferred a partial file)", 5,
         true},
        {"/short.mp3",
         "An error occurred while downloading the file, Error:18 (Transferred a partial file)", 5,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Waits accumulate over the cases of one fixture, so each case counts only its own.
        const size_t waitsBefore = Waits().size();
        const int32_t slot = Start(c.path);
        EXPECT_TRUE(WaitFinished(slot).starts_with(c.error));
        EXPECT_TRUE(m_events.Of(Kind::Done, slot).empty());
        EXPECT_TRUE(IsTaken(slot));  // the row shows the error until cleared
        const auto waits = Waits();
        ASSERT_EQ(waits.size() - waitsBefore, c.retries);
        // Retry i waits from 1000 << i ms up to 20 % more: 1 s, 2 s, 4 s, 8 s and 16 s; for i = 2
        // that is 4,000 to 4,800 ms.
        for (size_t i = 0; i < c.retries; ++i) {
            const auto base = std::chrono::milliseconds(1000 << i);
            EXPECT_GE(waits[waitsBefore + i], base);
            EXPECT_LE(waits[waitsBefore + i], base * 6 / 5);
        }
        const auto retrying = Texts(Kind::Retrying, slot);
        ASSERT_EQ(retrying.size(), c.retries);
        if (c.retries > 0) {
            // The second retry names its wait and its place among five.
            EXPECT_EQ(retrying[1], "Retrying in 2 s (2 of 5)");
        }
        EXPECT_EQ(HiddenFiles().size(), c.keepsPart ? 2u : 0u);  // the part and its validators
        std::lock_guard ui(m_events.UiMutex());
        // A failed row accepts neither pause nor resume, only Clear, and clearing removes the
        // hidden part with its validators.
        EXPECT_FALSE(m_slots.Cancel(slot));
        EXPECT_FALSE(m_slots.Resume(slot));
        EXPECT_TRUE(m_slots.Clear(slot));
        EXPECT_TRUE(MusicFiles().empty());
    }
}

// A body that breaks off goes on by range from the byte where it stopped, on condition that the
// file did not change; whatever the server answers to that, the file ends complete and identical.
TEST_F(DownloadTest, BrokenTransfersGoOnByRangeOrStartAgain) {
    using Fault = RangeSite::Fault;
    using Asked = std::vector<std::pair<std::string, std::string>>;
    // The ETag every first answer carries, and so the If-Range of every resume.
    const std::string v1 = "\"v1\"";
    const struct {
        std::string name;
        int64_t cutAt;
        Fault fault;
        Asked asked;  // Range and If-Range of each request
    } cases[] = {
        {"cut at 0 %", 0, Fault::None, {{"", ""}, {"", ""}}},
        {"cut at 40 %", 400'000, Fault::None, {{"", ""}, {"bytes=400000-", v1}}},
        {"cut at 99 %", 990'000, Fault::None, {{"", ""}, {"bytes=990000-", v1}}},
        {"range ignored", 400'000, Fault::IgnoreRange, {{"", ""}, {"bytes=400000-", v1}}},
        {"file changed", 400'000, Fault::Changed, {{"", ""}, {"bytes=400000-", v1}}},
        {"416", 400'000, Fault::Unsatisfiable, {{"", ""}, {"bytes=400000-", v1}, {"", ""}}},
        {"wrong range", 400'000, Fault::WrongRange, {{"", ""}, {"bytes=400000-", v1}, {"", ""}}},
    };
    // Cut at 0 writes nothing, so the second request starts over without Range; other cuts resume
    // from the cut with If-Range "v1". An ignored range or a changed file answers with the whole
    // file and needs no third request. A 416 or a mismatched Content-Range makes the download
    // start over with a plain third request.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_site.cutAt = c.cutAt;
        m_site.fault = c.fault;
        // The site is shared across cases, so its settings and request log are reset each time.
        m_site.asked.clear();
        const size_t waitsBefore = Waits().size();
        const int32_t slot = Start("/range.mp3");
        EXPECT_EQ(WaitFinished(slot), "");
        EXPECT_TRUE(Content("range.mp3") == Pattern(0, kRangeLength));
        Asked asked;
        for (const auto& each : m_site.asked) asked.emplace_back(each.range, each.ifRange);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(Waits().size() - waitsBefore, 1u);  // starting again costs no wait
        EXPECT_EQ(Texts(Kind::Retrying, slot),
                  std::vector<std::string>{"Retrying in 1 s (1 of 5)"});
        // The figures go on from the bytes already there.
        if (c.fault == Fault::None && c.cutAt > 0) {
            // The first answer announces its size and the resumed one announces one more; the
            // second is the whole 1,000,000 even though the 206 body holds 600,000.
            const auto sizes = m_events.Of(Kind::DownloadSize, slot);
            ASSERT_EQ(sizes.size(), 2u);
            EXPECT_EQ(sizes[1].value, kRangeLength);
            const auto progress = m_events.Of(Kind::Progress, slot);
            // Progress picks up at exactly the cut, e.g. 400,000, and only rises from there.
            const auto resumed = std::find_if(progress.begin(), progress.end(),
                                              [&](const Event& e) { return e.value == c.cutAt; });
            ASSERT_NE(resumed, progress.end());
            EXPECT_TRUE(std::is_sorted(resumed, progress.end(), [](const Event& a, const Event& b) {
                return a.value < b.value;
            }));
        }
        // Only the finished song remains, with no hidden files; it is removed so the next case
        // starts from nothing.
        EXPECT_EQ(MusicFiles(), std::vector<std::string>{"range.mp3"});
        fs::remove(m_music.Path() / "range.mp3");
    }
}

// The server's Retry-After takes the place of the back-off, in seconds or as a date.
TEST_F(DownloadTest, RetryAfterSetsTheWait) {
    // /busy/2.mp3 is refused once with Retry-After "2", so the one recorded wait is 2 s instead of
    // the first back-off of 1 s, and the song is saved as 2.mp3.
    const int32_t slot = Start("/busy/2.mp3");
    EXPECT_EQ(WaitFinished(slot), "");
    EXPECT_EQ(Waits(), std::vector<std::chrono::milliseconds>{2s});
    EXPECT_EQ(Texts(Kind::Retrying, slot), std::vector<std::string>{"Retrying in 2 s (1 of 5)"});
    EXPECT_EQ(Content("2.mp3"), Pattern(0, 5000));
}

// Clear during the wait before a retry ends the worker at once, however long the wait.
TEST_F(DownloadTest, ClearEndsABackOffWaitAtOnce) {
    // This stub hands back the requested span instead of zero, so the retry's wait keeps its full
    // length.
    m_context.options.wait = [](std::chrono::milliseconds span) { return span; };
    const int32_t slot = Start("/busy/600.mp3");
    // The 600 s come from the digits in the path.
    ASSERT_TRUE(m_events.WaitFor(Kind::Retrying));
    EXPECT_EQ(m_events.Of(Kind::Retrying)[0].text, "Retrying in 600 s (1 of 5)");
    const auto cleared = std::chrono::steady_clock::now();
    {
        std::lock_guard ui(m_events.UiMutex());
        ASSERT_TRUE(m_slots.Clear(slot));
    }
    // The worker must join within 5 s and the whole clear take under a second, leaving no file.
    EXPECT_TRUE(m_registry.JoinAll(5s));
    EXPECT_LT(std::chrono::steady_clock::now() - cleared, 1s);
    EXPECT_TRUE(MusicFiles().empty());
}

TEST_F(DownloadTest, AsksBeforeReplacingAnExistingFile) {
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace);
        // The old file is rewritten each round, since the replacing round overwrites it.
        m_music.Write("fixed.mp3", "old");
        // The question is answered at once, declining in the first round and accepting in the
        // second.
        m_events.answerYesNo = [replace](const std::string&) { return replace; };
        const int requestsBefore = m_nFixedRequests;
        const int32_t slot = Start("/fixed.mp3");
        EXPECT_EQ(WaitFinished(slot), "");
        EXPECT_EQ(m_events.Of(Kind::Declined, slot).size(), replace ? 0u : 1u);
        // The first request only asks for the size, which differs.
        EXPECT_EQ(m_nFixedRequests - requestsBefore, replace ? 2 : 1);
        EXPECT_EQ(Content("fixed.mp3"), replace ? Pattern(0, 300'000) : "old");
        EXPECT_FALSE(IsTaken(slot));
    }
    const auto questions = m_events.Of(Kind::Question);
    ASSERT_EQ(questions.size(), 2u);
    // The question names the full path, folder and song.
    EXPECT_EQ(questions[0].text,
              "The file '" + MusicDir() + "fixed.mp3' already exists.\nDo you want to replace it?");
}

// A file already there with the size the server announces (from a range of one byte, or the
// length of a whole answer whose body is not read) is the file: done without a question or a
// fetch, and a part of it left behind goes. Any other file there is asked about.
TEST_F(DownloadTest, AFileAlreadyCompleteIsDoneWithoutAQuestion) {
    const struct {
        std::string name;
        std::string content;
        bool complete;
    } cases[] = {
        {"fixed.mp3", Pattern(0, 300'000), true},
        {"range.mp3", Pattern(0, kRangeLength), true},  // ranges only with If-Range: 200
        {"fixed.mp3", Pattern(0, 299'999), false},
        {"chunked.mp3", Pattern(0, 200'000), false},  // no size announced
        {"missing.mp3", "old", false},
    };
    m_events.answerYesNo = [](const std::string&) { return false; };
    // Each case starts from a clean recorder and an emptied folder.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + (c.complete ? " complete" : " differs"));
        m_events.Clear();
        m_music.Write(c.name, c.content);
        // The hidden part path derives from folder, name and URL; a sidecar holding its URL is
        // written beside it so the test shows whether a leftover part is removed.
        const std::string part =
            TargetFile::PartPath(MusicDir(), c.name, m_server.Url("/" + c.name));
        m_music.Write(fs::path(PartValidators::SidecarPath(part)).filename().string(),
                      "url=" + m_server.Url("/" + c.name) + "\n");
        const int requestsBefore = m_nFixedRequests;
        const int32_t slot = Start("/" + c.name);
        EXPECT_EQ(WaitFinished(slot), "");
        // Only a matching size counts as complete: no question, one Done; anything else asks once
        // and, being declined, keeps the existing file.
        EXPECT_EQ(m_events.Of(Kind::AlreadyComplete, slot).size(), c.complete ? 1u : 0u);
        EXPECT_EQ(m_events.Of(Kind::Done, slot).size(), c.complete ? 1u : 0u);
        EXPECT_EQ(m_events.Of(Kind::Question).size(), c.complete ? 0u : 1u);
        EXPECT_EQ(Content(c.name), c.content);
        // Leftover hidden files go only when the existing file is complete; a declined download
        // keeps them.
        EXPECT_EQ(HiddenFiles().empty(), c.complete);
        if (c.name == "fixed.mp3") {
            // /fixed.mp3 is fetched once either way: the size probe alone, since the decline or
            // the match ends the download.
            EXPECT_EQ(m_nFixedRequests - requestsBefore, 1);
        }
        // The folder is recreated empty for the next case.
        fs::remove_all(m_music.Path());
        fs::create_directory(m_music.Path());
    }
    std::lock_guard lock(m_site.mutex);
    ASSERT_FALSE(m_site.asked.empty());
    // The range site's first request is a one-byte range probe; without If-Range the site answers
    // it with 200 and the full length.
    EXPECT_EQ(m_site.asked[0].range, "bytes=0-0");
}

// The existing file was to be replaced, but only by the whole file: an answer that is not the
// file fails, says why, and leaves the existing file as it was.
TEST_F(DownloadTest, AnswersThatAreNotTheWholeFileKeepTheExistingFile) {
    // %1 is filled in by FormatText with the Content-Range or the status line.
    const std::string noFile = "The server answered HTTP %1 without the file. The download failed.";
    const std::string part = "The server sent only part of the file (%1). The download failed.";
    const struct {
        std::string name;
        std::string error;
    } cases[] = {
        {"part.mp3", FormatText(part, {"bytes 0-999/5000"})},
        {"all-as-part.mp3", FormatText(part, {"bytes 0-4999/5000"})},
        {"204.mp3", FormatText(noFile, {"204 No Content"})},
        {"205.mp3", FormatText(noFile, {"205 Reset Content"})},
        {"202.mp3", FormatText(noFile, {"202 Accepted"})},
        {"unavailable.mp3",
         "Failed to receive a valid HTTP response from the server (HTTP 503 Service Unavailable)"},
    };
    // The user agrees to replace, so each failure comes from the answer itself.
    m_events.answerYesNo = [](const std::string&) { return true; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_music.Write(c.name, "old");
        const int32_t slot = Start("/" + c.name);
        EXPECT_EQ(WaitFinished(slot), c.error);
        EXPECT_TRUE(m_events.Of(Kind::Done, slot).empty());
        // The existing file is the only file afterwards, with its old content.
        EXPECT_EQ(MusicFiles(), std::vector<std::string>{c.name});
        EXPECT_EQ(Content(c.name), "old");
        fs::remove(m_music.Path() / c.name);
    }
}

// A target that cannot be written fails with the reason in words before a byte is fetched.
TEST_F(DownloadTest, UnwritableTargetsFailBeforeAnythingIsFetched) {
    // The error carries the system error number and its message.
    const std::string opening = "An error occured while opening the file to be downloaded, Error:";
    const struct {
        std::string url;
        std::string musicDir;
        std::string error;
    } cases[] = {
        {m_server.Url("/fixed.mp3"), "", opening + "2 (No such file or directory)"},
        {m_server.Url("/fixed.mp3?") + std::string(300, 'x'), MusicDir(),
         opening + "36 (File name too long)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(WaitFinished(StartUrl(c.url, c.musicDir)), c.error);
    }
    // Neither case reaches the server, and nothing is written.
    EXPECT_EQ(m_nFixedRequests, 0);
    EXPECT_TRUE(MusicFiles().empty());
}

TEST_F(DownloadTest, NeverWritesOutsideTheMusicFolder) {
    // A folder outside the music folder holds the file the link points to.
    test::TempDir outside;
    const auto victim = outside.Write("victim.txt", "keep me");
    // A link named like the song, pointing outside the music folder.
    fs::create_symlink(victim, m_music.Path() / "fixed.mp3");
    m_events.answerYesNo = [](const std::string&) { return true; };
    // The link case is asked about and accepted; "/.." and "/" yield no usable song name. All
    // three must fail before any request to /fixed.mp3.
    for (const std::string path : {"/fixed.mp3", "/..", "/"}) {
        SCOPED_TRACE(path);
        const int requestsBefore = m_nFixedRequests;
        EXPECT_TRUE(
            WaitFinished(Start(path))
                .starts_with("An error occured while opening the file to be downloaded, Error:"));
        EXPECT_EQ(m_nFixedRequests, requestsBefore);
    }
    EXPECT_EQ(m_events.Of(Kind::Question).size(), 1u);  // only the link looks like a file
    std::ifstream in(victim);
    // The linked file outside keeps its content.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep me");
}

TEST_F(DownloadTest, AsksForCredentialsWhenTheServerWantsThem) {
    for (const bool give : {true, false}) {
        SCOPED_TRACE(give);
        // The callback fills in both fields in each round; its return value alone decides whether
        // they are used.
        m_events.answerCredentials = [give](std::string& user, std::string& password) {
            user = "user";
            password = "secret";
            return give;
        };
        const int32_t slot = Start("/private.mp3");
        if (give) {
            EXPECT_EQ(WaitFinished(slot), "");
            EXPECT_EQ(Content("private.mp3"), Pattern(0, 5000));
            fs::remove(m_music.Path() / "private.mp3");
        } else {
            EXPECT_EQ(WaitFinished(slot),
                      "The server asked for a user name and password, and none was given.");
            EXPECT_FALSE(fs::exists(m_music.Path() / "private.mp3"));
        }
        // Each round asks for credentials exactly once.
        EXPECT_EQ(m_events.Of(Kind::Credentials, slot).size(), 1u);
    }
}

// A server that was given a password and redirects to another one (another port is another
// origin) does not pass the password on.
TEST_F(DownloadTest, CredentialsStayWithTheServerThatAskedForThem) {
    std::atomic<int> requestsElsewhere = 0;
    std::atomic<int> credentialsElsewhere = 0;
    // A second server on another port, counting its requests and any Authorization header it
    // receives.
    test::TestHttpServer elsewhere;
    elsewhere.Server().Get("/song.mp3", [&](const httplib::Request& req, httplib::Response& res) {
        ++requestsElsewhere;
        if (req.has_header("Authorization")) ++credentialsElsewhere;
        res.set_content(Pattern(0, 5000), "audio/mpeg");
    });
    elsewhere.Start();
    test::TestHttpServer asking;
    asking.Server().Get("/song.mp3", [&](const httplib::Request& req, httplib::Response& res) {
        // Demands the same fixed Basic credential, then redirects to the other server's full URL.
        if (req.get_header_value("Authorization") != "Basic dXNlcjpzZWNyZXQ=") {
            res.status = 401;
            res.set_header("WWW-Authenticate", "Basic realm=\"music\"");
            return;
        }
        res.set_redirect(elsewhere.Url("/song.mp3"));
    });
    asking.Start();
    m_events.answerCredentials = [](std::string& user, std::string& password) {
        user = "user";
        password = "secret";
        return true;
    };
    EXPECT_EQ(WaitFinished(StartUrl(asking.Url("/song.mp3"), MusicDir())), "");
    EXPECT_EQ(Content("song.mp3"), Pattern(0, 5000));
    // The song comes whole from the other server in one request, sent without the credentials.
    EXPECT_EQ(requestsElsewhere, 1);
    EXPECT_EQ(credentialsElsewhere, 0);
}

TEST_F(DownloadTest, SilentServerEndsTheDownloadAfterTheStallTimeOut) {
    // A short stall timeout, so the download gives up soon after the valve stops the stream.
    m_context.options.stallTimeout = 300ms;
    // The valve lets a tenth of the file through and then holds the stream silent.
    m_valve.Allow(kPacedLength / 10);
    const int32_t slot = Start("/paced.mp3");
    EXPECT_EQ(WaitFinished(slot),
              "An error occurred while downloading the file, Error:28 (Timeout was reached)");
    // Every file left is hidden; nothing appears under the song's name.
    EXPECT_EQ(HiddenFiles().size(), MusicFiles().size());
}

TEST_F(DownloadTest, PauseWritesNothingAndResumeCompletesTheFile) {
    // The stall timer reads a clock that only the test moves.
    std::atomic<int64_t> fakeMinutes = 0;
    m_context.options.stallTimeout = 1s;
    // The clock is a fixed point that moves only when the test sets `fakeMinutes`, so real time
    // never counts toward a stall.
    m_context.options.now = [&fakeMinutes] {
        return std::chrono::steady_clock::time_point(std::chrono::minutes(fakeMinutes.load()));
    };
    // The download is paused after 2 MiB have arrived.
    const int64_t before = 2 * kMB;
    m_valve.Allow(before);
    const int32_t slot = Start("/paced.mp3");
    ASSERT_TRUE(WaitReceived(slot, before));
    {
        std::lock_guard ui(m_events.UiMutex());
        // Cancel pauses a running download; a second Cancel is refused.
        ASSERT_TRUE(m_slots.Cancel(slot));
        EXPECT_FALSE(m_slots.Cancel(slot));  // already paused
        EXPECT_TRUE(m_slots.IsPaused(slot));
    }
    // The server goes on sending while the download is paused. Whether that piece arrives
    // before the paused transfer ends its connection or is refused by the closed socket, none
    // of it reaches the file.
    m_valve.Allow(before + 16 * 1024);
    // Waits until the slots report the download held.
    ASSERT_TRUE(SpinUntil([&] {
        std::lock_guard ui(m_events.UiMutex());
        return m_slots.IsHeld(slot);
    }));
    // Only the download's own hidden file, and its validators, exist until the whole file has
    // arrived.
    const auto partial = MusicFiles();
    ASSERT_EQ(partial.size(), 2u);
    EXPECT_TRUE(partial[0].starts_with(".paced.mp3."));
    EXPECT_TRUE(partial[0].ends_with(".part"));
    EXPECT_EQ(partial[1], partial[0] + ".info");
    // The part holds exactly the 2 MiB received before the pause, none of the 16 KiB sent after
    // it.
    EXPECT_EQ(fs::file_size(m_music.Path() / partial[0]), static_cast<uintmax_t>(before));
    fakeMinutes = 10;  // a long pause is no stall

    {
        std::lock_guard ui(m_events.UiMutex());
        // A slot with no download is refused.
        EXPECT_FALSE(m_slots.Resume(slot + 1));
        ASSERT_TRUE(m_slots.Resume(slot));
        EXPECT_FALSE(m_slots.Resume(slot));  // already running
        EXPECT_TRUE(m_slots.IsRunning(slot));
    }
    // The rest of the stream flows, and the finished song replaces the hidden files.
    m_valve.Open();
    EXPECT_EQ(WaitFinished(slot), "");
    EXPECT_TRUE(Content("paced.mp3") == Pattern(0, kPacedLength));
    EXPECT_EQ(MusicFiles(), std::vector<std::string>{"paced.mp3"});
}

// The downloads that hold every connection to a host keep a later one waiting until one of them
// is paused: a paused download holds no connection.
TEST_F(DownloadTest, APausedDownloadLeavesItsConnectionToAWaitingOne) {
    // Each paced stream may send 256 KiB before the valve holds it.
    m_valve.Allow(kMB / 4);
    std::vector<int32_t> paced;
    // Distinct queries give distinct URLs, enough downloads to take every connection allowed to
    // this host.
    for (long i = 0; i < TransferEngine::kMaxHostConnections; ++i)
        paced.push_back(Start("/paced.mp3?n=" + std::to_string(i)));
    // Every connection is carrying bytes before the extra download starts, so it must wait.
    ASSERT_TRUE(WaitReceivingAtOnce(TransferEngine::kMaxHostConnections, kMB / 8));
    const int32_t waiting = Start("/fixed.mp3");
    {
        std::lock_guard ui(m_events.UiMutex());
        // Pausing one frees its connection.
        ASSERT_TRUE(m_slots.Cancel(paced[0]));
    }
    // The waiting download can complete only on the connection the pause gave up.
    EXPECT_EQ(WaitFinished(waiting), "");
    EXPECT_EQ(Content("fixed.mp3"), Pattern(0, 300'000));
    {
        std::lock_guard ui(m_events.UiMutex());
        // The paused download resumes and, with the valve open, all finish.
        ASSERT_TRUE(m_slots.Resume(paced[0]));
    }
    m_valve.Open();
    for (const int32_t slot : paced) EXPECT_EQ(WaitFinished(slot), "");
}

TEST_F(DownloadTest, AFailedReplacementKeepsTheFinishedFile) {
    // A finished song first, then a replacement of it from a URL that answers 404.
    ASSERT_EQ(WaitFinished(Start("/fixed.mp3")), "");
    m_events.answerYesNo = [](const std::string&) { return true; };
    EXPECT_EQ(WaitFinished(Start("/gone/fixed.mp3")),
              "Failed to receive a valid HTTP response from the server (HTTP 404 Not Found)");
    // Only the replacement asks, and its failure leaves the finished song as it was.
    EXPECT_EQ(m_events.Of(Kind::Question).size(), 1u);
    EXPECT_EQ(MusicFiles(), std::vector<std::string>{"fixed.mp3"});
    EXPECT_TRUE(Content("fixed.mp3") == Pattern(0, 300'000));
}

// Two downloads of the same name at once (the same song from two servers) neither write into
// nor delete each other's file: the complete one is there, alone, whatever the other does. Nobody
// agreed to replace a file, so the one that completes second fails instead of replacing the first.
TEST_F(DownloadTest, SameNameDownloadsAtOnceLeaveOneCompleteFile) {
    // The error a download gets when its song name appeared while it was running.
    const std::string exists =
        "The file '" + MusicDir() + "paced.mp3' now exists. It was not replaced.";
    // /again/paced.mp3 delivers the same 8 MiB; /cut/paced.mp3 breaks off after 1 MiB and fails
    // after its retries.
    for (const std::string other : {"/again/paced.mp3", "/cut/paced.mp3"}) {
        SCOPED_TRACE(other);
        m_valve.Allow(kMB);
        const int32_t first = Start("/paced.mp3");
        // The first is mid-transfer before the second starts, so both run at once.
        ASSERT_TRUE(WaitReceived(first, kMB / 2));
        const int32_t second = Start(other);
        if (other.starts_with("/cut")) {
            // The cut download fails while the first is still held by the valve.
            EXPECT_NE(WaitFinished(second), "");
        } else {
            ASSERT_TRUE(WaitReceived(second, kMB / 2));
        }
        m_valve.Open();
        const std::string errors[] = {WaitFinished(first), WaitFinished(second)};
        if (other.starts_with("/cut")) {
            EXPECT_EQ(errors[0], "");
        } else {
            // Either may complete first; the other must then refuse to replace it.
            EXPECT_TRUE((errors[0] == "" && errors[1] == exists) ||
                        (errors[0] == exists && errors[1] == ""))
                << errors[0] << " / " << errors[1];
        }
        EXPECT_EQ(m_events.Of(Kind::Question).size(), 0u);
        // The failed download's hidden part is removed, then only the complete song may remain.
        for (const auto& name : HiddenFiles()) fs::remove(m_music.Path() / name);
        EXPECT_EQ(MusicFiles(), std::vector<std::string>{"paced.mp3"});
        EXPECT_TRUE(Content("paced.mp3") == Pattern(0, kPacedLength));
        fs::remove(m_music.Path() / "paced.mp3");
    }
}

TEST_F(DownloadTest, ClearStopsTheWorkerAtOnceAndDeletesThePartialFile) {
    // Lets five of the three gibibytes through.
    m_valve.Allow(5 * kMB);
    const int32_t slot = Start("/huge.mp3");
    ASSERT_TRUE(m_events.WaitFor(Kind::DownloadSize));
    EXPECT_EQ(m_events.Of(Kind::DownloadSize)[0].value, kHugeLength);  // beyond 32 bits
    // Clears only after the valve has sent at least 5 MiB, so a partial file is on disk.
    ASSERT_TRUE(SpinUntil([&] { return m_valve.sent >= 5 * kMB; }));
    {
        std::lock_guard ui(m_events.UiMutex());
        // The slot is free at once, and clearing it again is refused.
        ASSERT_TRUE(m_slots.Clear(slot));
        EXPECT_FALSE(m_slots.IsTaken(slot));
        EXPECT_FALSE(m_slots.Clear(slot));
    }
    // The worker joins within a second, removes its part and reports no finish.
    EXPECT_TRUE(m_registry.JoinAll(1s));
    EXPECT_TRUE(MusicFiles().empty());
    EXPECT_TRUE(m_events.Of(Kind::DownloadFinished).empty());
}

// A download that waits for a connection to its host, for its bytes or at its pause gate holds
// no thread: a hundred of them cost the process no more threads than one.
TEST_F(DownloadTest, DownloadsHoldNoThreadOfTheirOwn) {
    const auto threads = [] {
        // Counts the process's threads through /proc/self/task.
        return std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator{});
    };
    m_valve.Allow(kMB / 4);
    // One download runs first, so threads shared by all downloads already exist when the count is
    // taken.
    ASSERT_TRUE(WaitReceived(Start("/paced.mp3?n=first"), kMB / 8));
    const auto before = threads();
    std::vector<int32_t> slots;
    // A hundred more, most of them waiting for a connection to the same host.
    for (int i = 0; i < 100; ++i) slots.push_back(Start("/paced.mp3?n=" + std::to_string(i)));
    ASSERT_TRUE(WaitReceivingAtOnce(TransferEngine::kMaxHostConnections, kMB / 8));
    {
        std::lock_guard ui(m_events.UiMutex());
        // Every started download is paused, so none runs at its pause gate.
        for (const int32_t slot : slots) m_slots.Cancel(slot);
    }
    // At most two threads more than the count taken with one download running.
    EXPECT_LE(threads(), before + 2);
}

// A download waiting for the user's answer holds no thread either: more questions than the
// writer pool has threads wait while another download arrives whole.
TEST_F(DownloadTest, DownloadsWaitingForAnAnswerHoldUpNoOther) {
    // A recorder that never answers, with its own context and slots; the fixture's registry joins
    // their workers.
    UnansweredQuestions events;
    const TransferContext context{events, events, m_texts, m_options};
    DownloadSlots slots(m_registry, context);
    const auto start = [&](const std::string& path) {
        TransferRequest request;
        request.nListItem = 4;
        request.strUrl = m_server.Url(path);
        return slots.Start(request, MusicDir());
    };
    // Twice as many unanswered questions as the writer pool has threads.
    const size_t asking = 2 * WriterPool::kThreads;
    for (size_t i = 0; i < asking; ++i) {
        // An existing file for each, so each download asks before replacing.
        m_music.Write("ask" + std::to_string(i) + ".mp3", "old");
        ASSERT_TRUE(start("/ask" + std::to_string(i) + ".mp3"));
    }
    ASSERT_TRUE(events.WaitAsked(asking));
    // Started only after all are asked, it must still arrive whole while every question waits.
    const auto fixed = start("/fixed.mp3");
    ASSERT_TRUE(fixed);
    ASSERT_TRUE(events.WaitUntil([&](const std::vector<Event>& all) {
        return std::any_of(all.begin(), all.end(), [&](const Event& e) {
            return e.kind == Kind::DownloadFinished && e.request.nSlot == *fixed;
        });
    }));
    EXPECT_EQ(Content("fixed.mp3"), Pattern(0, 300'000));
    // Declining all lets the waiting downloads end; each reports Declined and keeps the old file.
    events.AnswerAll(false);
    EXPECT_TRUE(m_registry.JoinAll(30s));
    EXPECT_EQ(events.Of(Kind::Declined).size(), asking);
    EXPECT_EQ(Content("ask0.mp3"), "old");
}

// Clearing a download that waits for "replace?" ends it at once; the answer that comes after is
// ignored and the file there stays.
TEST_F(DownloadTest, ClearEndsTheWaitForAnAnswer) {
    UnansweredQuestions events;
    const TransferContext context{events, events, m_texts, m_options};
    DownloadSlots slots(m_registry, context);
    m_music.Write("ask.mp3", "old");
    TransferRequest request;
    request.nListItem = 4;
    request.strUrl = m_server.Url("/ask.mp3");
    const auto slot = slots.Start(request, MusicDir());
    ASSERT_TRUE(slot);
    ASSERT_TRUE(events.WaitAsked(1));
    // Clearing while the question waits ends the worker before any answer.
    ASSERT_TRUE(slots.Clear(*slot));
    EXPECT_TRUE(m_registry.JoinAll(10s));
    // The late yes reaches a cleared download and changes nothing on disk.
    events.AnswerAll(true);
    EXPECT_TRUE(m_registry.JoinAll(10s));
    EXPECT_EQ(Content("ask.mp3"), "old");
}

TEST_F(DownloadTest, ClearAllAndCloseEndEveryWorkerAndNeverLeaveATruncatedSong) {
    // One round clears everything; the other stops all workers as closing the program does.
    for (const bool clearAll : {true, false}) {
        SCOPED_TRACE(clearAll);
        m_valve.Allow(kMB / 4);
        std::vector<int32_t> slots;
        // Two songs finish first, so complete files exist to show neither way of ending touches
        // them.
        for (const char* path : {"/fixed.mp3", "/chunked.mp3"}) slots.push_back(Start(path));
        for (int32_t slot : slots) ASSERT_EQ(WaitFinished(slot), "");
        slots.clear();
        // Cleared so the next wait sees only the paced downloads' progress.
        m_events.Clear();
        for (int i = 0; i < 50; ++i) slots.push_back(Start("/paced.mp3?n=" + std::to_string(i)));
        // The host's connections carry the first downloads; the others wait for one.
        ASSERT_TRUE(WaitReceivingAtOnce(TransferEngine::kMaxHostConnections, kMB / 8));
        {
            std::lock_guard ui(m_events.UiMutex());
            // Every other download is paused, so paused, running and waiting ones are all ended
            // together.
            for (size_t i = 0; i < slots.size(); i += 2) m_slots.Cancel(slots[i]);
            if (clearAll) {
                // ClearAll returns one entry per download ended, all 50.
                EXPECT_EQ(m_slots.ClearAll().size(), 50u);
            }
        }
        if (!clearAll) m_registry.RequestStopAll();  // what closing the program does
        EXPECT_TRUE(m_registry.JoinAll(10s));
        // Closing keeps what every unfinished download wrote, with its validators, for the
        // next start.
        size_t written = 0;
        // Every non-empty part left must have its ".info" beside it.
        for (const auto& name : HiddenFiles()) {
            if (!name.ends_with(".part") || fs::file_size(m_music.Path() / name) == 0) continue;
            ++written;
            EXPECT_TRUE(fs::exists(m_music.Path() / (name + ".info"))) << name;
        }
        if (clearAll) {
            // Clearing removes all hidden files; closing keeps at least one non-empty part per
            // connection that was carrying bytes.
            EXPECT_EQ(HiddenFiles().size(), 0u);
        } else {
            EXPECT_GE(written, size_t{TransferEngine::kMaxHostConnections});
        }
        for (const auto& name : HiddenFiles()) fs::remove(m_music.Path() / name);
        // Only the two complete songs remain, untouched.
        EXPECT_EQ(MusicFiles(), (std::vector<std::string>{"chunked.mp3", "fixed.mp3"}));
        {
            std::lock_guard ui(m_events.UiMutex());
            // Frees the slots of the stopped downloads before the next round.
            m_slots.ClearAll();
        }
        for (const auto& name : MusicFiles()) fs::remove(m_music.Path() / name);
    }
}

}  // namespace
}  // namespace vantrel
