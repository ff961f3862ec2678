#pragma once

#include <cstddef>
#include <string>

namespace vantrel {

// The file a download writes. The data goes into a file of this download's own, hidden next to
// the target, which takes the target's place only once complete; a failure or a stop deletes
// only that file. So two downloads of the same name never write into or delete each other's
// work, and a finished file is never truncated by a later start. Errors are the system's error
// numbers.
class TargetFile {
public:
    TargetFile(const std::string& folder, const std::string& name);
    ~TargetFile();
    TargetFile(const TargetFile&) = delete;
    TargetFile& operator=(const TargetFile&) = delete;

    // `name` inside `folder`, with a '/' between them when the folder does not end in one.
    [[nodiscard]] static std::string JoinPath(const std::string& folder, const std::string& name);

    // The target.
    [[nodiscard]] const std::string& Path() const { return m_strPath; }
    [[nodiscard]] bool Exists() const;

    // 0 or the error number.
    [[nodiscard]] int Create();
    [[nodiscard]] int Write(const char* data, size_t size);
    // Closes the written file and puts it in the target's place. Without `replace`, a file that
    // exists under the target's name by then stays as it is and the result is EEXIST.
    [[nodiscard]] int Commit(bool replace);
    // Closes and deletes the written file unless it took the target's place; the target stays.
    void Discard();

private:
    [[nodiscard]] int CheckTarget() const;
    [[nodiscard]] size_t MaxNameLength() const;
    [[nodiscard]] int Replace() const;
    [[nodiscard]] int RenameNoReplace() const;
    [[nodiscard]] int CreatePartFile();
    [[nodiscard]] int Close();

    std::string m_strFolder;
    std::string m_strName;
    std::string m_strPath;
    std::string m_strPartPrefix;  // the written file's path before its random part
    std::string m_strPartPath;    // empty when there is no written file to delete
    int m_fd = -1;
};

}  // namespace vantrel
