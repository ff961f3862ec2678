#include "core/language/ini_file_cache.h"

#include <sys/stat.h>

#include "core/language/ini_file.h"

namespace vantrel {

std::shared_ptr<const std::string> IniFileCache::Text(const std::string& path) const {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return nullptr;
    const std::chrono::nanoseconds modified = std::chrono::seconds(status.st_mtim.tv_sec) +
                                              std::chrono::nanoseconds(status.st_mtim.tv_nsec);
    std::lock_guard lock(m_mutex);
    if (m_pText && path == m_strPath && modified == m_modified && status.st_size == m_size)
        return m_pText;
    auto text = IniFile::ReadFile(path);
    if (!text) return nullptr;
    m_strPath = path;
    m_modified = modified;
    m_size = status.st_size;
    m_pText = std::make_shared<const std::string>(std::move(*text));
    return m_pText;
}

}  // namespace vantrel
