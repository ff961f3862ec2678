/*
 * Serves entries from one cached copy of a file's text, guarded by a mutex. Each Entry call first
 * lets CheckFileLocked decide whether to stat and re-read the file. It then answers from a memo
 * keyed by section and key, or by searching the cached text and memoising the result.
 */
#include "core/language/ini_file_cache.h"

#include <sys/stat.h>

#include "core/language/ini_file.h"

namespace vantrel {

IniFileCache::IniFileCache(Clock now) : m_now(std::move(now)) {}

std::string IniFileCache::Entry(const std::string& path, std::string_view section,
                                std::string_view key) const {
    std::lock_guard lock(m_mutex);
    CheckFileLocked(path);
    if (!m_text) return {};
    std::string memoKey;
    memoKey.reserve(section.size() + 1 + key.size());
    // The newline keeps section "a" with key "bc" apart from section "ab" with key "c".
    memoKey.append(section).append(1, '\n').append(key);
    if (const auto it = m_entries.find(memoKey); it != m_entries.end()) return it->second;
    std::string entry = IniFile::FindInText(*m_text, section, key, "");
    m_entries.emplace(std::move(memoKey), entry);
    return entry;
}

void IniFileCache::CheckFileLocked(const std::string& path) const {
    const auto now = m_now();
    // Same path within the interval: the cache is used without a stat.
    if (path == m_strPath && m_checked && now - *m_checked < kCheckInterval) return;
    m_checked = now;
    struct stat status {};
    std::chrono::nanoseconds modified{};
    long long size = -1;
    if (::stat(path.c_str(), &status) == 0) {
        modified = std::chrono::seconds(status.st_mtim.tv_sec) +
                   std::chrono::nanoseconds(status.st_mtim.tv_nsec);
        size = status.st_size;
    }
    // Unchanged time and size keep the text and memo; a failed stat falls through and clears both.
    if (path == m_strPath && size >= 0 && m_text && modified == m_modified && size == m_size)
        return;
    m_strPath = path;
    m_modified = modified;
    m_size = size;
    m_entries.clear();
    m_text = size >= 0 ? IniFile::ReadFile(path) : std::nullopt;
}

}  // namespace vantrel
