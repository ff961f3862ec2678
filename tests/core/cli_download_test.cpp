// vantrel-cli download, run as a user runs it.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/gate.h"
#include "support/paced_file.h"
#include "support/temp_dir.h"
#include "support/test_http_server.h"

namespace vantrel {
namespace {

using namespace std::chrono_literals;
using test::Pattern;

constexpr int64_t kBig = 8 * 1024 * 1024;
constexpr int64_t kHalf = kBig / 2;

// What one request of the big file asked for and how many bytes it was sent.
struct BigRequest {
    std::string range;
    std::string ifRange;
    std::atomic<int64_t> served = 0;
};

class CliDownloadTest : public ::testing::Test {
protected:
    CliDownloadTest() {
        m_server.Server().Get("/slow.mp3", [this](const httplib::Request&, httplib::Response& res) {
            ++m_nRequests;
            res.set_content_provider(100'000, "audio/mpeg",
                                     [this](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset > 0) return m_release.Wait() && false;
                                         const std::string piece(1000, 'x');
                                         if (!sink.write(piece.data(), piece.size())) return false;
                                         NoteSent();
                                         return true;
                                     });
        });
        // A large file let out as the valve allows, which answers ranges of itself.
        m_server.Server().Get(
            "/big.mp3", [this](const httplib::Request& req, httplib::Response& res) {
                const_cast<httplib::Request&>(req).ranges.clear();
                auto asked = std::make_shared<BigRequest>();
                asked->range = req.get_header_value("Range");
                asked->ifRange = req.get_header_value("If-Range");
                {
                    std::lock_guard lock(m_mutex);
                    m_big.push_back(asked);
                }
                res.set_header("ETag", "\"big-1\"");
                int64_t from = 0;
                if (asked->range.starts_with("bytes=") && asked->ifRange == "\"big-1\"") {
                    from = std::stoll(asked->range.substr(6));
                    res.status = 206;
                    res.set_header("Content-Range", "bytes " + std::to_string(from) + "-" +
                                                        std::to_string(kBig - 1) + "/" +
                                                        std::to_string(kBig));
                }
                res.set_content_provider(
                    static_cast<size_t>(kBig - from), "audio/mpeg",
                    [this, from, asked](size_t offset, size_t left, httplib::DataSink& sink) {
                        const int64_t at = from + static_cast<int64_t>(offset);
                        const int64_t size = std::min<int64_t>(
                            {m_valve.WaitPast(at), static_cast<int64_t>(left), 64 * 1024});
                        const std::string piece = Pattern(at, static_cast<size_t>(size));
                        if (!sink.write(piece.data(), piece.size())) return false;
                        asked->served += size;
                        return true;
                    });
            });
        m_server.Server().Get(
            R"(/queue/(\d+)\.mp3)", [this](const httplib::Request& req, httplib::Response& res) {
                Arrived(std::stoi(req.matches[1]));
                res.set_content_provider(kQueuedLength, "audio/mpeg",
                                         [this](size_t, size_t, httplib::DataSink& sink) {
                                             if (!WaitLetGo()) return false;
                                             const std::string body = Pattern(0, kQueuedLength);
                                             return sink.write(body.data(), body.size());
                                         });
            });
        m_server.Server().Get("/fast.mp3", [this](const httplib::Request&, httplib::Response& res) {
            ++m_nFastRequests;
            {
                std::lock_guard lock(m_mutex);
                if (!m_firstFastRequest) m_firstFastRequest = std::chrono::steady_clock::now();
            }
            res.set_content(Pattern(0, kPacedFile), "audio/mpeg");
        });
        m_server.Server().Get(
            R"(/many/(\d+)\.mp3)", [](const httplib::Request& req, httplib::Response& res) {
                res.set_content(Pattern(std::stoi(req.matches[1]), 2000), "audio/mpeg");
            });
        m_server.Start();
    }
    ~CliDownloadTest() override {
        m_release.Open();
        m_valve.Open();
        LetGo(1000);
    }

    test::ChildProcess Run(const std::vector<std::string>& args) {
        std::vector<std::string> argv = {VANTREL_CLI_PATH, "download"};
        argv.insert(argv.end(), args.begin(), args.end());
        return test::ChildProcess(argv, {{"XDG_CONFIG_HOME", m_config.Str()}}, m_output.Path());
    }
    void NoteSent() {
        {
            std::lock_guard lock(m_mutex);
            m_bSent = true;
        }
        m_sent.notify_all();
    }
    bool WaitSent() {
        std::unique_lock lock(m_mutex);
        return m_sent.wait_for(lock, 60s, [this] { return m_bSent; });
    }
    // A request of the queued files came in: one more transfer at the server.
    void Arrived(int number) {
        std::lock_guard lock(m_mutex);
        m_arrivals.push_back(number);
        m_nMostAtOnce = std::max(m_nMostAtOnce, ++m_nAtOnce);
        m_queueChanged.notify_all();
    }
    // Holds the answer until the test lets one more go; it counts as ended before its body
    // goes out, so the next download the command starts is never counted with it.
    bool WaitLetGo() {
        std::unique_lock lock(m_mutex);
        if (!m_queueChanged.wait_for(lock, 60s, [this] { return m_nLetGo > m_nGone; }))
            return false;
        ++m_nGone;
        --m_nAtOnce;
        m_queueChanged.notify_all();
        return true;
    }
    void LetGo(int count) {
        std::lock_guard lock(m_mutex);
        m_nLetGo += count;
        m_queueChanged.notify_all();
    }
    // Lets one answer go and waits until it has left the count.
    bool LetOneGo() {
        LetGo(1);
        std::unique_lock lock(m_mutex);
        return m_queueChanged.wait_for(lock, 60s, [this] { return m_nGone == m_nLetGo; });
    }
    bool WaitAtOnce(int count) {
        std::unique_lock lock(m_mutex);
        return m_queueChanged.wait_for(lock, 60s, [&] { return m_nAtOnce == count; });
    }
    [[nodiscard]] std::vector<std::string> MusicFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_music.Path()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    // The bytes of the written file named after `url`'s file, or -1 when there is none.
    [[nodiscard]] int64_t PartSize(const std::string& name) const {
        for (const auto& entry : std::filesystem::directory_iterator(m_music.Path())) {
            const std::string file = entry.path().filename().string();
            if (file.starts_with("." + name + ".") && file.ends_with(".part"))
                return static_cast<int64_t>(entry.file_size());
        }
        return -1;
    }

    static constexpr size_t kQueuedLength = 10'000;
    static constexpr size_t kPacedFile = 2 * 1024 * 1024;

    test::Valve m_valve;
    std::vector<std::shared_ptr<BigRequest>> m_big;
    std::condition_variable m_queueChanged;
    std::vector<int> m_arrivals;  // the queued files asked for, in order
    int m_nAtOnce = 0;            // their transfers at the server now
    int m_nMostAtOnce = 0;
    int m_nLetGo = 0;
    int m_nGone = 0;
    std::atomic<int> m_nRequests = 0;
    std::atomic<int> m_nFastRequests = 0;
    std::optional<std::chrono::steady_clock::time_point> m_firstFastRequest;
    test::Gate m_release;
    std::mutex m_mutex;
    std::condition_variable m_sent;
    bool m_bSent = false;
    test::TestHttpServer m_server;
    test::TempDir m_config;
    test::TempDir m_music;
    test::TempDir m_output;
};

TEST_F(CliDownloadTest, AnEmptyFolderIsAUsageError) {
    test::ChildProcess cli = Run({"--dir", "", m_server.Url("/slow.mp3")});
    ASSERT_TRUE(cli.Started());
    const int status = cli.Wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_NE(cli.Stderr().find("option '--dir' is empty"), std::string::npos);
    EXPECT_EQ(m_nRequests, 0);
}

// Interrupted, stopped or left by its terminal, the command ends within a second with the
// status shells expect, and keeps what it wrote with its validators, however little: the same
// command run again asks only for the rest.
TEST_F(CliDownloadTest, EverySignalKeepsThePartForTheNextRun) {
    constexpr int64_t kSome = 300 * 1024;  // well below the size that writes validators at once
    const std::string url = m_server.Url("/big.mp3");
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        m_valve.Allow(kSome);
        {
            std::lock_guard lock(m_mutex);
            m_big.clear();
        }
        {
            test::ChildProcess cli = Run({"--dir", m_music.Str(), url});
            ASSERT_TRUE(cli.Started());
            const auto deadline = std::chrono::steady_clock::now() + 60s;
            while (PartSize("big.mp3") < kSome && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(10ms);
            ASSERT_EQ(PartSize("big.mp3"), kSome);
            cli.Signal(signal);
            const auto signalled = std::chrono::steady_clock::now();
            const int status = cli.Wait();
            EXPECT_LT(std::chrono::steady_clock::now() - signalled, 1s);
            ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
            EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
            EXPECT_EQ(cli.Stdout(), "failed\t" + url + "\tstopped\n");
        }
        EXPECT_EQ(MusicFiles().size(), 2u);  // the part and its validators
        m_valve.Open();
        test::ChildProcess again = Run({"--dir", m_music.Str(), url});
        ASSERT_TRUE(again.Started());
        ASSERT_EQ(again.Wait(), 0) << again.Stderr();
        EXPECT_EQ(again.Stdout(), "done\t" + m_music.Str() + "/big.mp3\t" + url + "\n");
        EXPECT_EQ(MusicFiles(), std::vector<std::string>{"big.mp3"});
        std::ifstream in(m_music.Path() / "big.mp3", std::ios::binary);
        EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == Pattern(0, kBig));
        {
            std::lock_guard lock(m_mutex);
            ASSERT_EQ(m_big.size(), 2u);
            EXPECT_EQ(m_big[1]->range, "bytes=" + std::to_string(kSome) + "-");
            EXPECT_EQ(m_big[1]->served, kBig - kSome);
        }
        std::filesystem::remove(m_music.Path() / "big.mp3");
    }
}

// A file already there is done when it has the server's size, without fetching it again; one
// that differs fails with the options that would fetch or keep it, and is left as it is.
TEST_F(CliDownloadTest, ARestartSaysWhatIsTrueOfTheFilesThere) {
    struct Case {
        std::string name;
        std::string content;
        std::vector<std::string> options;
        int status;
        std::string reason;  // empty: done
        std::string after;   // the file after the run
        std::string note;    // on standard error
    };
    const std::string whole = Pattern(0, kPacedFile);
    const std::string path = m_music.Str() + "/fast.mp3";
    const std::vector<Case> cases = {
        {"complete", whole, {}, 0, "", whole, path + " is already complete"},
        {"complete, with --replace", whole, {"--replace"}, 0, "", whole, "already complete"},
        {"differs",
         "old",
         {},
         1,
         path + " already exists and the server did not show it to be the same file: --replace "
                "fetches it again, --skip-existing keeps it.",
         "old",
         ""},
        {"differs, kept", "old", {"--skip-existing"}, 0, "", "old", "is kept as it is"},
        {"differs, replaced", "old", {"--replace"}, 0, "", whole, ""},
    };
    const std::string url = m_server.Url("/fast.mp3");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(m_music.Path() / "fast.mp3", std::ios::binary) << c.content;
        const int before = m_nFastRequests;
        std::vector<std::string> args = {"--dir", m_music.Str()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(url);
        test::ChildProcess cli = Run(args);
        ASSERT_TRUE(cli.Started());
        const int status = cli.Wait();
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.status) << cli.Stderr();
        EXPECT_EQ(cli.Stdout(), c.reason.empty() ? "done\t" + path + "\t" + url + "\n"
                                                 : "failed\t" + url + "\t" + c.reason + "\n");
        EXPECT_NE(cli.Stderr().find(c.note), std::string::npos) << cli.Stderr();
        std::ifstream in(m_music.Path() / "fast.mp3", std::ios::binary);
        EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == c.after);
        EXPECT_EQ(MusicFiles(), std::vector<std::string>{"fast.mp3"});
        // Only the question of the size went out, or nothing at all where the file is kept.
        const int expected = c.options == std::vector<std::string>{"--skip-existing"} ? 0
                             : c.after == c.content                                   ? 1
                                                                                      : 2;
        EXPECT_EQ(m_nFastRequests - before, expected);
    }
    test::ChildProcess both = Run({"--replace", "--skip-existing", url});
    ASSERT_TRUE(both.Started());
    EXPECT_EQ(both.Wait(), 2 << 8);
}

// Two thousand addresses, more than the download slots hold, run through the queue: each one
// that ends frees its slot for the next, and every one is done.
TEST_F(CliDownloadTest, TwoThousandAddressesAllArrive) {
    constexpr int kCount = 2000;
    std::string list;
    std::string expected;
    for (int number = 0; number < kCount; ++number) {
        const std::string url = m_server.Url("/many/" + std::to_string(number) + ".mp3");
        list += url + "\n";
        expected += "done\t" + m_music.Str() + "/" + std::to_string(number) + ".mp3\t" + url + "\n";
    }
    const std::filesystem::path listFile = m_config.Path() / "list.txt";
    std::ofstream(listFile) << list;
    test::ChildProcess cli = Run({"--dir", m_music.Str(), "-i", listFile.string()});
    ASSERT_TRUE(cli.Started());
    const int status = cli.Wait();
    std::string failed;
    std::istringstream lines(cli.Stdout());
    for (std::string line; std::getline(lines, line);)
        if (!line.starts_with("done\t")) failed += line + "\n";
    ASSERT_EQ(status, 0) << failed.substr(0, 2000);
    EXPECT_TRUE(cli.Stdout() == expected);
    EXPECT_EQ(MusicFiles().size(), static_cast<size_t>(kCount));
    rusage usage{};
    ASSERT_EQ(::getrusage(RUSAGE_CHILDREN, &usage), 0);
    RecordProperty("largest_child_peak_rss_kib", std::to_string(usage.ru_maxrss));
}

// Killed half-way, with no chance to tidy up, the command run again asks only for the bytes it
// lacks, and the file ends complete and identical.
TEST_F(CliDownloadTest, KilledHalfWayTheNextRunFetchesOnlyTheRest) {
    m_valve.Allow(kHalf);
    {
        test::ChildProcess cli = Run({"--dir", m_music.Str(), m_server.Url("/big.mp3")});
        ASSERT_TRUE(cli.Started());
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (PartSize("big.mp3") < kHalf && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        ASSERT_EQ(PartSize("big.mp3"), kHalf);
        cli.Signal(SIGKILL);
        const int status = cli.Wait();
        ASSERT_TRUE(WIFSIGNALED(status));
    }
    EXPECT_FALSE(std::filesystem::exists(m_music.Path() / "big.mp3"));
    m_valve.Open();

    const std::string url = m_server.Url("/big.mp3");
    test::ChildProcess again = Run({"--dir", m_music.Str(), url});
    ASSERT_TRUE(again.Started());
    const int status = again.Wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << again.Stderr();
    EXPECT_EQ(again.Stdout(), "done\t" + m_music.Str() + "/big.mp3\t" + url + "\n");
    std::ifstream in(m_music.Path() / "big.mp3", std::ios::binary);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == Pattern(0, kBig));
    EXPECT_EQ(MusicFiles(), std::vector<std::string>{"big.mp3"});

    std::lock_guard lock(m_mutex);
    ASSERT_EQ(m_big.size(), 2u);
    EXPECT_EQ(m_big[1]->range, "bytes=" + std::to_string(kHalf) + "-");
    EXPECT_EQ(m_big[1]->ifRange, "\"big-1\"");
    EXPECT_EQ(m_big[1]->served, kBig - kHalf);
}

// Under a file-size limit the download fails with its reason instead of the signal ending the
// program, and the run after it, without the limit, goes on from what was kept.
TEST_F(CliDownloadTest, FileSizeLimitFailsAndKeepsThePartForTheNextRun) {
    m_valve.Open();
    {
        const std::vector<std::string> argv = {"/bin/sh",
                                               "-c",
                                               "ulimit -f 2048 && exec \"$@\"",
                                               "sh",
                                               VANTREL_CLI_PATH,
                                               "download",
                                               "--dir",
                                               m_music.Str(),
                                               m_server.Url("/big.mp3")};
        test::ChildProcess cli(argv, {{"XDG_CONFIG_HOME", m_config.Str()}}, m_output.Path());
        ASSERT_TRUE(cli.Started());
        const int status = cli.Wait();
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_TRUE(cli.Stdout().starts_with("failed\t")) << cli.Stdout();
    }
    EXPECT_GT(PartSize("big.mp3"), 0);
    EXPECT_LT(PartSize("big.mp3"), kBig);

    test::ChildProcess again = Run({"--dir", m_music.Str(), m_server.Url("/big.mp3")});
    ASSERT_TRUE(again.Started());
    EXPECT_EQ(again.Wait(), 0) << again.Stderr();
    std::lock_guard lock(m_mutex);
    ASSERT_EQ(m_big.size(), 2u);
    EXPECT_TRUE(m_big[1]->range.starts_with("bytes=")) << m_big[1]->range;
}

// Six addresses from a list, two at once: the server never sees a third transfer, and each
// waiting download starts, in the order listed, as one of the running ones ends.
TEST_F(CliDownloadTest, AQueueOfSixRunsTwoAtOnceInOrder) {
    std::string list = "# six songs\r\n\n";
    std::string expected;
    for (int number = 1; number <= 6; ++number) {
        const std::string url = m_server.Url("/queue/" + std::to_string(number) + ".mp3");
        list += "  " + url + "\r\n" + (number == 3 ? "\n   \n#" + url + "\n" : "");
        expected += "done\t" + m_music.Str() + "/" + std::to_string(number) + ".mp3\t" + url + "\n";
    }
    const std::filesystem::path listFile = m_config.Path() / "list.txt";
    std::ofstream(listFile) << list;

    test::ChildProcess cli =
        Run({"--dir", m_music.Str(), "--max-parallel=2", "-i", listFile.string()});
    ASSERT_TRUE(cli.Started());
    for (int left = 6; left > 0; --left) {
        ASSERT_TRUE(WaitAtOnce(std::min(left, 2))) << left << " left; " << cli.Stderr();
        ASSERT_TRUE(LetOneGo());
    }
    ASSERT_EQ(cli.Wait(), 0) << cli.Stderr();
    EXPECT_EQ(cli.Stdout(), expected);
    std::lock_guard lock(m_mutex);
    EXPECT_EQ(m_nMostAtOnce, 2);
    ASSERT_EQ(m_arrivals.size(), 6u);
    EXPECT_EQ(std::set<int>(m_arrivals.begin(), m_arrivals.begin() + 2), (std::set<int>{1, 2}));
    EXPECT_EQ(std::vector<int>(m_arrivals.begin() + 2, m_arrivals.end()),
              (std::vector<int>{3, 4, 5, 6}));
}

// A server on the same machine sends 2 MiB in a moment; at 1 MiB a second the download takes two
// seconds from start to end, give or take 15 %.
// Each download is timed from the server's first sight of its request to the program's end:
// starting the program has nothing to do with the limit, and in a sanitizer build on a busy
// machine it takes longer, and varies more, than the 15 % the limit is held to. The limit's share
// is what it adds to the same download without one, which still counts writing the file and
// ending the program.
TEST_F(CliDownloadTest, TheSpeedLimitHoldsFromStartToEnd) {
    const auto timed = [this](std::vector<std::string> limit) {
        std::filesystem::remove(m_music.Path() / "fast.mp3");
        {
            std::lock_guard lock(m_mutex);
            m_firstFastRequest.reset();
        }
        std::vector<std::string> args = {"--dir", m_music.Str()};
        args.insert(args.end(), limit.begin(), limit.end());
        args.push_back(m_server.Url("/fast.mp3"));
        test::ChildProcess cli = Run(args);
        EXPECT_TRUE(cli.Started());
        EXPECT_EQ(cli.Wait(), 0) << cli.Stderr();
        const auto ended = std::chrono::steady_clock::now();
        std::lock_guard lock(m_mutex);
        EXPECT_TRUE(m_firstFastRequest.has_value());
        return std::chrono::duration<double>(ended - m_firstFastRequest.value_or(ended)).count();
    };
    const double unlimited = timed({});
    const double paced = timed({"--limit-rate", "1M"}) - unlimited;
    EXPECT_GE(paced, 2.0 * 0.85);
    EXPECT_LE(paced, 2.0 * 1.15);
    EXPECT_EQ(std::filesystem::file_size(m_music.Path() / "fast.mp3"), kPacedFile);
}

}  // namespace
}  // namespace vantrel
