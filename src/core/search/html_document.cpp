/*
 * Load fetches the page up to the body cap and records its body size, failure text and loaded
 * state. On success it keeps the extracted links. The body lives only in Load's local page.
 */
#include "core/search/html_document.h"

#include "core/search/link_extractor.h"

namespace vantrel {

CHtmlDocument::CHtmlDocument(CrawlSink& sink, const LanguagePack& pack, std::stop_token stop,
                             const FetchLimits& limits)
    : m_stop(stop),
      m_nBodyCap(limits.bodyCap),
      m_fetch(sink, pack, limits, stop, PageFetch::Steps::OpeningAndBody) {}

Task<bool> CHtmlDocument::Load(std::string url) {
    FetchedPage page = co_await m_fetch.Fetch(std::move(url), m_nBodyCap);
    m_nBodySize = page.body.size();
    m_strFailure = std::move(page.strFailure);
    m_bLoaded = page.bLoaded;
    if (!m_bLoaded) co_return false;
    for (PageLink& link : ExtractLinks(page.body, page.strUrl, page.strContentType, m_stop)) {
        // The address is copied into the absolute list before it is moved into m_arrLinks. In the
        // other order, the copy would be taken from a moved-from string.
        if (link.bWrittenAbsolute) m_arrAbsoluteLinks.push_back(link.url);
        m_arrLinks.push_back(std::move(link.url));
    }
    co_return true;
}

}  // namespace vantrel
