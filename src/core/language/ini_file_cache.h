#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace vantrel {

// The entries of the language file last read. Workers look texts up on every status line, so a
// lookup must not touch the file system: the file is checked (a stat) at most once per
// `kCheckInterval`, and at once when another file is asked for; it is read again only when it
// changed. An entry once found is kept until the file changes. Safe to use from any thread.
class IniFileCache {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::seconds kCheckInterval{1};

    explicit IniFileCache(Clock now = [] { return std::chrono::steady_clock::now(); });

    // The entry for `key` in `section` of the file at `path`: empty when the file, the section or
    // the key is missing, or the entry is written with an empty value.
    [[nodiscard]] std::string Entry(const std::string& path, std::string_view section,
                                    std::string_view key) const;

private:
    void CheckFileLocked(const std::string& path) const;

    const Clock m_now;
    mutable std::mutex m_mutex;
    mutable std::string m_strPath;
    mutable std::optional<std::chrono::steady_clock::time_point> m_checked;
    mutable std::chrono::nanoseconds m_modified{};
    mutable long long m_size = -1;
    mutable std::optional<std::string> m_text;                          // none: no readable file
    mutable std::map<std::string, std::string, std::less<>> m_entries;  // "section\nkey"
};

}  // namespace vantrel
