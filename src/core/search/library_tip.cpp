/*
 * Builds a library crawl's tip from two parts under one mutex. Each setter rebuilds the joined
 * text while it still holds the lock.
 */
#include "core/search/library_tip.h"

#include "core/language/language_pack.h"
#include "core/language/string_table.h"

namespace vantrel {

std::string LibraryTip::SlowedDown(const std::string& url, int64_t seconds) {
    std::lock_guard lock(m_mutex);
    m_strSlowDown =
        FormatText(m_pack.LoadLangString(ids::kLibrarySlowDown), {url, std::to_string(seconds)});
    return Text();
}

std::string LibraryTip::Ended(std::string sentence) {
    std::lock_guard lock(m_mutex);
    m_strEnded = std::move(sentence);
    return Text();
}

// The caller must hold m_mutex.
std::string LibraryTip::Text() const {
    // A lone part is shown without a stray blank.
    if (m_strEnded.empty() || m_strSlowDown.empty()) return m_strEnded + m_strSlowDown;
    return m_strEnded + " " + m_strSlowDown;
}

}  // namespace vantrel
