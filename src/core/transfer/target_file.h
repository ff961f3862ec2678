#pragma once

#include <cstddef>
#include <string>

namespace vantrel {

// The file a download writes: created empty (or truncated), written as the data arrives and
// either kept when complete or removed. Errors are the system's error numbers.
class TargetFile {
public:
    explicit TargetFile(std::string path) : m_strPath(std::move(path)) {}
    ~TargetFile();
    TargetFile(const TargetFile&) = delete;
    TargetFile& operator=(const TargetFile&) = delete;

    [[nodiscard]] const std::string& Path() const { return m_strPath; }
    [[nodiscard]] bool Exists() const;

    // 0 or the error number.
    [[nodiscard]] int Create();
    [[nodiscard]] int Write(const char* data, size_t size);
    [[nodiscard]] int Close();
    // Closes the file if open and deletes it.
    void Remove();

private:
    std::string m_strPath;
    int m_fd = -1;
};

}  // namespace vantrel
