/*
 * Keeps an archive site's tip behind one mutex. Each call replaces the latest slow-down or
 * narrowing sentence and adds to running counts of dark items, private files and samples. Every
 * setter then rebuilds the whole text under the lock.
 */
#include "core/search/archive_tip.h"

#include "core/language/language_pack.h"
#include "core/language/string_table.h"

namespace vantrel {

std::string ArchiveTip::SlowedDown(const std::string& url, int64_t seconds) {
    std::lock_guard lock(m_mutex);
    m_strSlowDown =
        FormatText(m_pack.LoadLangString(ids::kArchiveSlowDown), {url, std::to_string(seconds)});
    return Text();
}

std::string ArchiveTip::Narrowed(int64_t listed, int64_t found) {
    std::lock_guard lock(m_mutex);
    m_strNarrowed = FormatText(m_pack.LoadLangString(ids::kArchiveNarrow),
                               {std::to_string(listed), std::to_string(found)});
    return Text();
}

std::string ArchiveTip::Skipped(int darkItems, int privateFiles, int samples) {
    std::lock_guard lock(m_mutex);
    m_nDarkItems += darkItems;
    m_nPrivateFiles += privateFiles;
    m_nSamples += samples;
    return Text();
}

std::string ArchiveTip::Text() const {
    // Sentences are joined by spaces in a fixed order: narrowing, skipped counts, slow-down; empty
    // ones are left out.
    std::string text = m_strNarrowed;
    const auto add = [&text](const std::string& sentence) {
        if (sentence.empty()) return;
        text += (text.empty() ? "" : " ") + sentence;
    };
    if (m_nDarkItems + m_nPrivateFiles + m_nSamples > 0)
        add(FormatText(m_pack.LoadLangString(ids::kArchiveSkipped),
                       {std::to_string(m_nDarkItems), std::to_string(m_nPrivateFiles),
                        std::to_string(m_nSamples)}));
    add(m_strSlowDown);
    return text;
}

}  // namespace vantrel
