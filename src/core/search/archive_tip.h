#pragma once

#include <cstdint>
#include <mutex>
#include <string>

namespace vantrel {

class LanguagePack;

// What an archive site's row says of its search beyond the files it listed: that the archive
// asked us to slow down, how many more items it found than the search lists, and what was left
// out and why. Each change makes the whole text again, so the row's tip always tells all of it.
// The workers of one crawl share it.
class ArchiveTip {
public:
    explicit ArchiveTip(const LanguagePack& pack) : m_pack(pack) {}

    // Each returns the tip's new text.
    [[nodiscard]] std::string SlowedDown(const std::string& url, int64_t seconds);
    [[nodiscard]] std::string Narrowed(int64_t listed, int64_t found);
    [[nodiscard]] std::string Skipped(int darkItems, int privateFiles, int samples);

private:
    [[nodiscard]] std::string Text() const;

    const LanguagePack& m_pack;
    mutable std::mutex m_mutex;
    std::string m_strSlowDown;
    std::string m_strNarrowed;
    int m_nDarkItems = 0;
    int m_nPrivateFiles = 0;
    int m_nSamples = 0;
};

}  // namespace vantrel
