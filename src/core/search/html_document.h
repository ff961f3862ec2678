#pragma once

#include <stop_token>
#include <string>
#include <vector>

#include "core/runtime/task.h"
#include "core/search/fetch_limits.h"
#include "core/search/page_fetch.h"

namespace vantrel {

// One result page: fetched through a PageFetch, its body read into memory up to the body cap,
// and parsed for the links a browser shows (see ExtractLinks), resolved against the address that
// answered. The body is released once it has been parsed; only the links stay.
class CHtmlDocument {
public:
    CHtmlDocument(CrawlSink& sink, const LanguagePack& pack, std::stop_token stop,
                  const FetchLimits& limits = {});
    CHtmlDocument(const CHtmlDocument&) = delete;
    CHtmlDocument& operator=(const CHtmlDocument&) = delete;

    // Fetches and parses the page; false when it did not load: no 2xx answer, or a body that
    // broke off with an error before the cap. A body cut at the cap is parsed.
    [[nodiscard]] Task<bool> Load(std::string url);
    // The links as absolute http or https addresses, in document order, duplicates kept. None
    // when the page did not load or was stopped.
    [[nodiscard]] const std::vector<std::string>& GetLinks() const { return m_arrLinks; }
    // Those of the links that the page wrote as absolute addresses, in the same order.
    [[nodiscard]] const std::vector<std::string>& WrittenAbsoluteLinks() const {
        return m_arrAbsoluteLinks;
    }
    [[nodiscard]] bool Loaded() const { return m_bLoaded; }
    [[nodiscard]] int GetLinkCount() const { return static_cast<int>(m_arrLinks.size()); }
    // Why the page did not load, in words; empty when it did or when it was stopped.
    [[nodiscard]] const std::string& FailureText() const { return m_strFailure; }
    // How many body bytes were read.
    [[nodiscard]] size_t BodySize() const { return m_nBodySize; }

private:
    std::stop_token m_stop;
    size_t m_nBodyCap;
    PageFetch m_fetch;
    bool m_bLoaded = false;
    size_t m_nBodySize = 0;
    std::string m_strFailure;
    std::vector<std::string> m_arrLinks;
    std::vector<std::string> m_arrAbsoluteLinks;
};

}  // namespace vantrel
