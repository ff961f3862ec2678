#include "core/search/html_document.h"

#include <algorithm>

#include "core/search/crawl_sink.h"
#include "core/search/link_extractor.h"

namespace vantrel {

CHtmlDocument::CHtmlDocument(CrawlSink& sink, const LanguagePack& pack, std::stop_token stop,
                             const FetchLimits& limits)
    : m_sink(sink),
      m_stop(stop),
      m_nBodyCap(limits.bodyCap),
      m_connection(sink, pack, stop, limits.timeouts) {}

bool CHtmlDocument::Load(const std::string& url) {
    m_bLoaded = m_connection.OpenURL(url);
    return m_bLoaded;
}

const std::vector<std::string>& CHtmlDocument::GetLinks() {
    if (!m_bLoaded || m_bParsed) return m_arrLinks;
    m_bParsed = true;
    std::string body;
    ReadBody(body);
    if (BrokenOff(body)) {
        m_bLoaded = false;
        return m_arrLinks;
    }
    for (PageLink& link :
         ExtractLinks(body, m_connection.Url(), m_connection.ContentType(), m_stop)) {
        if (link.bWrittenAbsolute) m_arrAbsoluteLinks.push_back(link.url);
        m_arrLinks.push_back(std::move(link.url));
    }
    return m_arrLinks;
}

// A body that broke off with a transport error is only part of the page, so the page counts as
// not loaded. A body cut at the cap ends where the reader chose, and is parsed; after a stop, the
// parse gives no links.
bool CHtmlDocument::BrokenOff(const std::string& body) const {
    return body.size() < m_nBodyCap && !m_stop.stop_requested() && m_connection.Failed();
}

namespace {

// Past this size the body's buffer goes straight to the cap: one more copy of at most this
// much instead of doubling, which would hold the old and the new buffer (1.5 times the cap) at
// once. Pages of the cap's size are rare, and the untouched rest of the buffer costs address
// space only.
constexpr size_t kDoublingLimit = size_t{1} << 20;

size_t NextCapacity(size_t capacity, size_t needed, size_t cap) {
    if (needed > kDoublingLimit) return cap;
    return std::min(cap, std::max(capacity * 2, needed));
}

}  // namespace

// Reads pieces straight into the body, never past the cap.
void CHtmlDocument::ReadBody(std::string& body) {
    while (body.size() < m_nBodyCap && !m_stop.stop_requested()) {
        const size_t size = body.size();
        const size_t want = std::min(kPieceSize, m_nBodyCap - size);
        if (size + want > body.capacity())
            body.reserve(NextCapacity(body.capacity(), size + want, m_nBodyCap));
        body.resize(size + want);
        const size_t got = m_connection.Read(body.data() + size, want);
        body.resize(size + got);
        if (got == 0) break;
        m_sink.FetchStep();
    }
    m_nBodySize = body.size();
}

}  // namespace vantrel
