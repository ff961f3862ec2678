#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace vantrel::test {

// A program run by a test, with its output in files. The environment is the test's own with
// `environment` laid over it and every proxy variable removed, so the program talks to
// 127.0.0.1 directly. A program still running when the object goes is killed and reaped.
class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& args,
                 const std::map<std::string, std::string>& environment,
                 const std::filesystem::path& outputDir);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    [[nodiscard]] bool Started() const { return m_pid > 0; }
    void Signal(int signal) const;
    // Waits for the end; the status as waitpid() gives it, -1 when the program never ran.
    int Wait();
    [[nodiscard]] std::string Stdout() const;
    [[nodiscard]] std::string Stderr() const;

private:
    std::filesystem::path m_outputDir;
    pid_t m_pid = -1;
};

}  // namespace vantrel::test
