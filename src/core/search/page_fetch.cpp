#include "core/search/page_fetch.h"

#include <algorithm>

#include "core/language/language_pack.h"
#include "core/language/string_table.h"
#include "core/search/crawl_sink.h"
#include "core/search/uri_reference.h"
#include "core/search/url_resolver.h"
#include "core/transfer/error_reason.h"
#include "core/transfer/http_session.h"

namespace vantrel {

namespace {

bool IsFetchable(const std::string& url) {
    const UriReference parts = SplitUriReference(url);
    return parts.scheme && IsHttpScheme(*parts.scheme) && parts.authority &&
           !parts.authority->empty();
}

// Past this size the body's buffer goes straight to the bound: one more copy of at most this
// much instead of doubling, which would hold the old and the new buffer (1.5 times the bound)
// at once. Pages of the bound's size are rare, and the untouched rest of the buffer costs
// address space only.
constexpr size_t kDoublingLimit = size_t{1} << 20;

size_t NextCapacity(size_t capacity, size_t needed, size_t bound) {
    if (needed > kDoublingLimit) return bound;
    return std::min(bound, std::max(capacity * 2, needed));
}

}  // namespace

// The body of a 2xx answer, taken as the session hands it over, never past the bound; when asked,
// one fetch step for each KiB begun.
class PageFetch::Body {
public:
    Body(CrawlSink* steps, size_t bound) : m_pSteps(steps), m_nBound(bound) {}

    [[nodiscard]] HttpSession::Handlers Handlers() {
        HttpSession::Handlers handlers;
        handlers.headers = [](const HttpHead& head) { return head.status / 100 == 2; };
        handlers.body = [this](const char* data, size_t size) { return Add(data, size); };
        return handlers;
    }
    [[nodiscard]] std::string Take() { return std::move(m_body); }
    void Clear() { m_body.clear(); }

private:
    static size_t Steps(size_t bytes) { return (bytes + kStepBytes - 1) / kStepBytes; }

    int Add(const char* data, size_t size) {
        const size_t before = m_body.size();
        const size_t after = before + std::min(size, m_nBound - before);
        if (after > m_body.capacity())
            m_body.reserve(NextCapacity(m_body.capacity(), after, m_nBound));
        m_body.append(data, after - before);
        if (m_pSteps != nullptr)
            for (size_t step = Steps(before); step < Steps(after); ++step) m_pSteps->FetchStep();
        return after >= m_nBound ? HttpSession::kEnough : 0;
    }

    CrawlSink* m_pSteps;  // null: the body's steps are not told
    const size_t m_nBound;
    std::string m_body;
};

PageFetch::PageFetch(CrawlSink& sink, const LanguagePack& pack, const FetchLimits& limits,
                     std::stop_token stop, Steps steps)
    : m_sink(sink),
      m_pack(pack),
      m_options(Options(limits)),
      m_stop(std::move(stop)),
      m_steps(steps) {}

// A page's transfer ends when no byte comes for the stall time-out; its head must be complete
// within the connection time-out of the request.
TransferOptions PageFetch::Options(const FetchLimits& limits) {
    TransferOptions options;
    options.connectTimeout = limits.timeouts.connect;
    options.stallTimeout = limits.timeouts.stall;
    options.headerTimeout = limits.timeouts.connect;
    options.lowSpeedLimit = 0;
    return options;
}

Task<FetchedPage> PageFetch::Fetch(std::string url, size_t bodyLimit) {
    FetchedPage page;
    page.strUrl = url;
    if (!IsFetchable(url)) co_return page;
    // One step for the session and one for the connection, as the progress bar expects.
    m_sink.FetchStep();
    m_sink.FetchStep();
    HttpSession session(m_pack, m_options, m_stop);
    CURLcode code = session.SetupResult();
    if (code == CURLE_OK) code = session.SetRequestHeaders({"Accept: text/*"});
    if (code != CURLE_OK) {
        page.strFailure = ErrorReason::Curl(code);
        co_return page;
    }
    Body body(m_steps == Steps::OpeningAndBody ? &m_sink : nullptr, bodyLimit);
    HttpAnswer answer = co_await session.Get(url, body.Handlers());
    if (answer.head.status == 401 && !m_stop.stop_requested()) {
        Show(ids::kAccessDenied);
        body.Clear();
        answer = co_await session.Get(url, body.Handlers());
    }
    page.body = body.Take();
    Judge(answer, url, page);
    co_return page;
}

// Only a 2xx answer is a result page; any other is a failed page, whatever its body says.
void PageFetch::Judge(const HttpAnswer& answer, const std::string& requested,
                      FetchedPage& page) const {
    page.strUrl = answer.url;
    page.nStatus = answer.head.status;
    page.strContentType = answer.head.contentType;
    page.strRetryAfter = answer.head.retryAfter;
    if (m_stop.stop_requested()) return;
    const long status = answer.head.status;
    if (!answer.downgrade.empty()) {
        page.strFailure =
            FormatText(m_pack.LoadLangString(ids::kRedirectToHttpRefused), {answer.downgrade});
    } else if (answer.stall == StallWatch::Verdict::NoHeaders) {
        const auto seconds = (m_options.headerTimeout.count() + 999) / 1000;
        page.strFailure =
            FormatText(m_pack.LoadLangString(ids::kHeadersTooSlow), {std::to_string(seconds)});
    } else if (answer.stall != StallWatch::Verdict::Moving) {
        page.strFailure = ErrorReason::Curl(CURLE_OPERATION_TIMEDOUT);
    } else if (answer.code != CURLE_OK) {
        page.strFailure = ErrorReason::Curl(answer.code);
    } else if (status / 100 == 3) {
        JudgeRedirect(answer, page);
    } else {
        if (answer.url != requested && status != 200)
            m_sink.ShowMessage(m_pack.LoadLangString(ids::kGotStatusCode) +
                               ErrorReason::StatusWithName(status));
        page.bLoaded = status / 100 == 2;
        if (!page.bLoaded) page.strFailure = ErrorReason::HttpStatus(status);
    }
}

// A redirect the session did not follow: it leads nowhere, or one more would be too many.
void PageFetch::JudgeRedirect(const HttpAnswer& answer, FetchedPage& page) const {
    const std::string& location = answer.head.location;
    const UriReference parts = SplitUriReference(location);
    if (location.empty()) {
        Show(ids::kRedirectNoLocation);
    } else if (parts.scheme && !IsHttpScheme(*parts.scheme)) {
        Show(ids::kRedirectNotHttp);
    } else if (!ResolveUrl(answer.url, location)) {
        Show(ids::kRedirectUnparsable);
    } else {
        page.strFailure = ErrorReason::HttpStatus(answer.head.status);
    }
}

void PageFetch::Show(int id) const {
    m_sink.ShowMessage(m_pack.LoadLangString(id));
}

}  // namespace vantrel
