#pragma once

#include <cstddef>
#include <stop_token>
#include <string>

#include "core/runtime/task.h"
#include "core/search/fetch_limits.h"
#include "core/transfer/transfer_options.h"

namespace vantrel {

class CrawlSink;
struct HttpAnswer;
class LanguagePack;

// What one GET of a result page or of a library's answer brought.
struct FetchedPage {
    bool bLoaded = false;  // a 2xx answer whose body came whole, or up to the bound asked
    std::string body;
    std::string strUrl;          // the address that answered, after redirects
    std::string strContentType;  // the answer's Content-Type; empty when it has none
    long nStatus = 0;            // the final answer's status; 0 when none arrived
    std::string strRetryAfter;   // the final answer's Retry-After, as sent
    // Why the page did not load, in words ("HTTP 503 Service Unavailable", a time-out); empty
    // when it loaded, when it was stopped, or when a message has said why.
    std::string strFailure;
};

// The crawl's GET of a page, through an HttpSession on the transfer engine: the job that awaits
// it holds no thread while it waits. The session follows the redirects (never from https to
// http); a 2xx answer's body is read up to a bound. Opening is told as two fetch steps, and a
// result page's body as one step per KiB, as the progress bar expects. A 401 shows "access denied"
// and is asked once more; a redirect that leads nowhere says so in a message. The whole head must
// arrive within the connection time-out of the request being sent: time spent waiting for a free
// connection to the host does not count.
class PageFetch {
public:
    static constexpr size_t kStepBytes = 1024;
    // Which fetch steps are told: those of opening, or those of the body too.
    enum class Steps { Opening, OpeningAndBody };

    PageFetch(CrawlSink& sink, const LanguagePack& pack, const FetchLimits& limits,
              std::stop_token stop, Steps steps);
    PageFetch(const PageFetch&) = delete;
    PageFetch& operator=(const PageFetch&) = delete;

    // Only http and https addresses are fetched; anything else fails at once, without a step.
    // At most `bodyLimit` bytes of the body are read.
    [[nodiscard]] Task<FetchedPage> Fetch(std::string url, size_t bodyLimit);

    // The options of the session that reads a page within the fetch limits.
    [[nodiscard]] static TransferOptions Options(const FetchLimits& limits);

private:
    class Body;

    void Judge(const HttpAnswer& answer, const std::string& requested, FetchedPage& page) const;
    void JudgeRedirect(const HttpAnswer& answer, FetchedPage& page) const;
    void Show(int id) const;

    CrawlSink& m_sink;
    const LanguagePack& m_pack;
    const TransferOptions m_options;
    std::stop_token m_stop;
    const Steps m_steps;
};

}  // namespace vantrel
