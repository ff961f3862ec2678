#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vantrel {

// The file a download writes. The data goes into a file of this download's own, hidden next to
// the target, which takes the target's place only once complete; a failure or a stop deletes
// only that file. So two downloads of the same name never write into or delete each other's
// work, and a finished file is never truncated by a later start. The written file is named after
// the download's address, so a later attempt or run finds it and goes on with it; while open it
// holds an advisory lock, and a download that finds the named file locked writes a file of its
// own instead. The complete file reaches the disk before it takes the target's name, and the
// new name reaches it too. Errors are the system's error numbers.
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

    // The written file of the download of `url`, named after the address.
    [[nodiscard]] static std::string PartPath(const std::string& folder, const std::string& name,
                                              const std::string& url);
    // Deletes a written file that no download holds; false when one does or it is not there.
    static bool RemoveUnlocked(const std::string& partPath);

    // Opens the written file of the download of `url`, with what an earlier attempt left in
    // it. 0 or the error number.
    [[nodiscard]] int Create(const std::string& url);
    // The written file, and whether it is the one named after the address.
    [[nodiscard]] const std::string& PartPath() const { return m_strPartPath; }
    [[nodiscard]] bool Named() const { return m_bNamed; }
    // Bytes in the written file; -1 when it cannot tell.
    [[nodiscard]] int64_t Size() const;
    // Empties the written file to start again from the first byte.
    [[nodiscard]] int Restart();
    [[nodiscard]] int Write(const char* data, size_t size);
    // Closes the written file and puts it in the target's place. Without `replace`, a file that
    // exists under the target's name by then stays as it is and the result is EEXIST.
    [[nodiscard]] int Commit(bool replace);
    // Closes and deletes the written file unless it took the target's place; the target stays.
    void Discard();
    // Closes the written file and leaves it for a later attempt or run.
    void Keep();

private:
    [[nodiscard]] int CheckTarget() const;
    [[nodiscard]] size_t MaxNameLength() const;
    [[nodiscard]] int Replace() const;
    [[nodiscard]] int RenameNoReplace() const;
    [[nodiscard]] bool OpenNamedPart(const std::string& url);
    [[nodiscard]] int CreatePartFile();
    [[nodiscard]] int Close();
    void StartWriteBack();

    std::string m_strFolder;
    std::string m_strName;
    std::string m_strPath;
    std::string m_strPartPrefix;  // the written file's path before its random part
    std::string m_strPartPath;    // empty when there is no written file to delete
    int m_fd = -1;
    int64_t m_nUnsent = 0;  // written bytes not yet sent on to the disk
    bool m_bNamed = false;
};

}  // namespace vantrel
