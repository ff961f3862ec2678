// vantrel-cli download, run as a user runs it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <mutex>

#include "support/child_process.h"
#include "support/gate.h"
#include "support/temp_dir.h"
#include "support/test_http_server.h"

namespace vantrel {
namespace {

using namespace std::chrono_literals;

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
        m_server.Start();
    }
    ~CliDownloadTest() override { m_release.Open(); }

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
    [[nodiscard]] std::vector<std::string> MusicFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_music.Path()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    std::atomic<int> m_nRequests = 0;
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
    EXPECT_NE(cli.Stderr().find("usage:"), std::string::npos);
    EXPECT_EQ(m_nRequests, 0);
}

// Interrupted, stopped or left by its terminal, the command deletes what it had written.
TEST_F(CliDownloadTest, EverySignalThatEndsItDeletesThePartFile) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        {
            std::lock_guard lock(m_mutex);
            m_bSent = false;
        }
        test::ChildProcess cli = Run({"--dir", m_music.Str(), m_server.Url("/slow.mp3")});
        ASSERT_TRUE(cli.Started());
        ASSERT_TRUE(WaitSent());
        cli.Signal(signal);
        const int status = cli.Wait();
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_EQ(cli.Stdout(), "failed\tstopped\n");
        EXPECT_TRUE(MusicFiles().empty());
    }
}

}  // namespace
}  // namespace vantrel
