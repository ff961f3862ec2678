#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <string>

namespace vantrel {

// The text of the language file last read, kept while the file stays as it was. A lookup then
// costs a stat instead of reading the file again, yet an edited file is seen at once. Safe to
// use from any thread.
class IniFileCache {
public:
    // The file's text, or null when it cannot be read.
    [[nodiscard]] std::shared_ptr<const std::string> Text(const std::string& path) const;

private:
    mutable std::mutex m_mutex;
    mutable std::string m_strPath;
    mutable std::chrono::nanoseconds m_modified{};
    mutable long long m_size = -1;
    mutable std::shared_ptr<const std::string> m_pText;
};

}  // namespace vantrel
