/*
 * Fetches one result page over a PageRequest. OpenURL checks the address, sends, resends once
 * after a 401, follows at most one redirect and accepts only a 2xx answer; after that, Read hands
 * out the body. Failure reasons collect in m_strFailure, and protocol problems are also shown
 * through the sink.
 */
#include "core/search/http_con.h"

#include "core/app/error_reason.h"
#include "core/app/user_agent.h"
#include "core/language/language_pack.h"
#include "core/language/string_table.h"
#include "core/search/crawl_sink.h"
#include "core/search/uri_reference.h"
#include "core/search/url_resolver.h"
#include "core/transfer/http_session.h"

namespace vantrel {

namespace {

bool IsFetchable(const std::string& url) {
    const UriReference parts = SplitUriReference(url);
    return parts.scheme && IsHttpScheme(*parts.scheme) && parts.authority &&
           !parts.authority->empty();
}

bool IsRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

const std::vector<std::string> CHTTPCon::kHeaders = {"Accept: text/*",
                                                     "User-Agent: " + UserAgent()};

CHTTPCon::CHTTPCon(CrawlSink& sink, const LanguagePack& pack, std::stop_token stop,
                   const CurlTimeouts& timeouts)
    : m_sink(sink), m_pack(pack), m_request(std::move(stop), timeouts) {}

bool CHTTPCon::OpenURL(const std::string& url) {
    if (!IsFetchable(url)) return false;
    // One step for the session and one for the connection, as the progress bar expects.
    m_sink.FetchStep();
    m_sink.FetchStep();
    if (!Send(url)) return false;
    // After a 401 the same address is sent once more. The second answer is not checked for 401
    // again; it goes on to the redirect check and Open.
    if (m_request.Status() == 401) {
        Show(ids::kAccessDenied);
        if (!Send(url)) return false;
    }
    if (IsRedirect(m_request.Status()) && !FollowRedirect(url)) return false;
    return Open();
}

// Only a 2xx answer is a result page; any other is a failed page, whatever its body says.
bool CHTTPCon::Open() {
    const long status = m_request.Status();
    if (status / 100 != 2) {
        m_strFailure = ErrorReason::HttpStatus(status);
        return false;
    }
    m_bOpen = true;
    return true;
}

bool CHTTPCon::Send(const std::string& url) {
    m_strUrl = url;
    if (m_request.Send(url, kHeaders)) return true;
    if (m_request.HeadTimedOut()) {
        // The time-out is rounded up from milliseconds to whole seconds: 1500 ms shows as 2 and
        // 1000 ms as 1.
        const auto seconds = (m_request.HeadTimeout().count() + 999) / 1000;
        m_strFailure =
            FormatText(m_pack.LoadLangString(ids::kHeadersTooSlow), {std::to_string(seconds)});
    } else if (m_request.Failed()) {
        m_strFailure = ErrorReason::Curl(m_request.Result());
    }
    return false;
}

std::string CHTTPCon::ContentType() const {
    return m_request.Header("Content-Type").value_or("");
}

std::string CHTTPCon::FailureText() const {
    // The stored reason wins. Otherwise a transport failure, such as a body that broke off after
    // Open, is described by libcurl's result.
    if (!m_strFailure.empty() || !m_request.Failed()) return m_strFailure;
    return ErrorReason::Curl(m_request.Result());
}

// Follows the Location header once, resolved against the address that answered; a redirect
// answer to the redirected request is not followed again.
bool CHTTPCon::FollowRedirect(const std::string& requestUrl) {
    const auto location = m_request.Header("Location");
    if (!location) {
        Show(ids::kRedirectNoLocation);
        return false;
    }
    const UriReference parts = SplitUriReference(*location);
    if (parts.scheme && !IsHttpScheme(*parts.scheme)) {
        Show(ids::kRedirectNotHttp);
        return false;
    }
    // An empty Location is not resolved; it is reported as unparsable.
    const auto target = location->empty() ? std::nullopt : ResolveUrl(requestUrl, *location);
    if (!target) {
        Show(ids::kRedirectUnparsable);
        return false;
    }
    // A page asked for over https is never read over plain http instead.
    if (HttpSession::IsDowngrade(requestUrl, *target)) {
        m_strFailure = FormatText(m_pack.LoadLangString(ids::kRedirectToHttpRefused), {*target});
        return false;
    }
    // Send records the target in m_strUrl, so Url() names where the redirect led. A status other
    // than 200 is only shown here; a second 3xx or a 404 then fails in Open.
    if (!Send(*target)) return false;
    if (m_request.Status() != 200) {
        m_sink.ShowMessage(m_pack.LoadLangString(ids::kGotStatusCode) +
                           ErrorReason::StatusWithName(m_request.Status()));
    }
    return true;
}

size_t CHTTPCon::Read(char* buffer, size_t count) {
    // Nothing is read until Open has accepted a 2xx answer.
    return m_bOpen ? m_request.Read(buffer, count) : 0;
}

void CHTTPCon::Show(int id) {
    m_sink.ShowMessage(m_pack.LoadLangString(id));
}

}  // namespace vantrel
