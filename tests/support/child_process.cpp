/*
 * Starts a test's program with posix_spawn, with standard input from /dev/null and standard output
 * and error written to files in the output folder, then kills and reaps it. Environment builds the
 * child's variables and Pointers turns strings into the null-ended char* arrays posix_spawn takes.
 * m_pid stays -1 when spawning fails, and Wait sets it back to -1, so Signal, Wait and the
 * destructor act on a running child at most once.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <sstream>

extern char** environ;

namespace vantrel::test {
namespace {

std::vector<std::string> Environment(const std::map<std::string, std::string>& overrides) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        const bool proxy =
            name.size() >= 6 && (name.ends_with("_proxy") || name.ends_with("_PROXY"));
        // A variable that `overrides` names is dropped here and added back with its new value
        // below, so each name appears once.
        if (!proxy && !overrides.contains(name)) entries.push_back(text);
    }
    for (const auto& [name, value] : overrides) entries.push_back(name + "=" + value);
    return entries;
}

// The pointers borrow the strings' own buffers, so `texts` must outlive the result and must not
// grow meanwhile; the final nullptr ends the array as exec-style calls require.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (auto& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& args,
                           const std::map<std::string, std::string>& environment,
                           const std::filesystem::path& outputDir)
    : m_outputDir(outputDir) {
    std::vector<std::string> argv = args;
    std::vector<std::string> envp = Environment(environment);
    const std::string out = (outputDir / "stdout").string();
    const std::string err = (outputDir / "stderr").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    // argv[0] is taken as a path, with no PATH search, so `args` must hold at least one entry. The
    // vectors Pointers returns live until the call ends, which is as long as posix_spawn needs
    // them.
    if (::posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, Pointers(argv).data(),
                      Pointers(envp).data()) == 0)
        m_pid = pid;
    posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess() {
    // A child that never started, or was already reaped by Wait, is left alone.
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGKILL);
    Wait();
}

void ChildProcess::Signal(int signal) const {
    if (m_pid > 0) ::kill(m_pid, signal);
}

int ChildProcess::Wait() {
    if (m_pid <= 0) return -1;
    int status = 0;
    // A wait cut short by a signal is retried; any other failure ends the loop.
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Later Wait calls return -1 and the destructor skips the kill.
    m_pid = -1;
    return status;
}

std::string ChildProcess::Stdout() const {
    return ReadAll(m_outputDir / "stdout");
}

std::string ChildProcess::Stderr() const {
    return ReadAll(m_outputDir / "stderr");
}

}  // namespace vantrel::test
