#pragma once

#include <cstdint>
#include <mutex>
#include <string>

namespace vantrel {

class LanguagePack;

// What a music library site's row says of its search beyond the files it listed: why a page
// failed or the crawl stopped, and that the service asked us to slow down. Each change makes the
// whole text again, so the row's tip tells both. The workers of one crawl share it.
class LibraryTip {
public:
    explicit LibraryTip(const LanguagePack& pack) : m_pack(pack) {}

    // Each returns the tip's new text. `Ended` takes a sentence already in words (a page that
    // failed, a refusal, the page limit).
    [[nodiscard]] std::string SlowedDown(const std::string& url, int64_t seconds);
    [[nodiscard]] std::string Ended(std::string sentence);

private:
    [[nodiscard]] std::string Text() const;

    const LanguagePack& m_pack;
    mutable std::mutex m_mutex;
    std::string m_strEnded;
    std::string m_strSlowDown;
};

}  // namespace vantrel
