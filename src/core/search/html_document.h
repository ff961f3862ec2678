#pragma once

#include <stop_token>
#include <string>
#include <vector>

#include "core/search/fetch_limits.h"
#include "core/search/http_con.h"

namespace vantrel {

// One result page: fetched through its own CHTTPCon, its body read in pieces (one fetch step
// each) into memory up to the body cap, and parsed for the links a browser shows (see
// ExtractLinks), resolved against the address that answered. The body is released once it has
// been parsed; only the links stay.
class CHtmlDocument {
public:
    static constexpr size_t kPieceSize = 1024;

    CHtmlDocument(CrawlSink& sink, const LanguagePack& pack, std::stop_token stop,
                  const FetchLimits& limits = {});
    CHtmlDocument(const CHtmlDocument&) = delete;
    CHtmlDocument& operator=(const CHtmlDocument&) = delete;

    [[nodiscard]] bool Load(const std::string& url);
    // Reads and parses the body the first time; the links as absolute http or https addresses,
    // in document order, duplicates kept. None when the page did not load or its body broke off
    // with an error before the cap.
    const std::vector<std::string>& GetLinks();
    // Those of the links that the page wrote as absolute addresses, in the same order; found
    // when GetLinks reads the page.
    [[nodiscard]] const std::vector<std::string>& WrittenAbsoluteLinks() const {
        return m_arrAbsoluteLinks;
    }
    // False when the page did not load, or once GetLinks has found its body broken off.
    [[nodiscard]] bool Loaded() const { return m_bLoaded; }
    [[nodiscard]] int GetLinkCount() const { return static_cast<int>(m_arrLinks.size()); }
    // Why the page did not load, in words; empty when it did or when it was stopped.
    [[nodiscard]] std::string FailureText() const { return m_connection.FailureText(); }
    // How many body bytes were read.
    [[nodiscard]] size_t BodySize() const { return m_nBodySize; }

private:
    void ReadBody(std::string& body);
    [[nodiscard]] bool BrokenOff(const std::string& body) const;

    CrawlSink& m_sink;
    std::stop_token m_stop;
    size_t m_nBodyCap;
    CHTTPCon m_connection;
    bool m_bLoaded = false;
    bool m_bParsed = false;
    size_t m_nBodySize = 0;
    std::vector<std::string> m_arrLinks;
    std::vector<std::string> m_arrAbsoluteLinks;
};

}  // namespace vantrel
