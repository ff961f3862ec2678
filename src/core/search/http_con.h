#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/curl_easy.h"
#include "core/search/page_request.h"

namespace vantrel {

class CrawlSink;
class LanguagePack;

// The page fetcher: one GET of a result page, at most one redirect (301, 302, 303, 307, 308)
// followed by hand, and the body handed out in pieces. Its errors are shown as messages with
// texts from the language pack; transport failures (no server, a time-out, a stop) and a final
// status that is not 2xx show nothing and just fail, with the reason in FailureText.
class CHTTPCon {
public:
    // The request's extra header lines.
    static const std::vector<std::string> kHeaders;

    CHTTPCon(CrawlSink& sink, const LanguagePack& pack, std::stop_token stop,
             const CurlTimeouts& timeouts = {});
    CHTTPCon(const CHTTPCon&) = delete;
    CHTTPCon& operator=(const CHTTPCon&) = delete;

    // True when a 2xx response is open for reading. Only http and https addresses are fetched;
    // anything else fails at once, without a message or a step.
    [[nodiscard]] bool OpenURL(const std::string& url);
    // Up to `count` bytes of the body; 0 at its end or when no response is open.
    [[nodiscard]] size_t Read(char* buffer, size_t count);
    // True when the open response's body broke off with a transport error.
    [[nodiscard]] bool Failed() const { return m_bOpen && m_request.Failed(); }
    // The address that answered: the one opened, or where its redirect led.
    [[nodiscard]] const std::string& Url() const { return m_strUrl; }
    // The status of the last answer received (after a redirect, the redirected one's); 0 when
    // none arrived.
    [[nodiscard]] long Status() const { return m_request.Status(); }
    // The answer's Content-Type header; empty when it has none.
    [[nodiscard]] std::string ContentType() const;
    // The value of the last answer's first header of that name (any case).
    [[nodiscard]] std::optional<std::string> Header(std::string_view name) const {
        return m_request.Header(name);
    }
    // Why the page failed, in words ("HTTP 503 Service Unavailable", libcurl's description of a
    // transport error); empty when it did not, or when it was stopped.
    [[nodiscard]] std::string FailureText() const;

private:
    [[nodiscard]] bool Send(const std::string& url);
    [[nodiscard]] bool Open();
    [[nodiscard]] bool FollowRedirect(const std::string& requestUrl);
    void Show(int id);

    CrawlSink& m_sink;
    const LanguagePack& m_pack;
    PageRequest m_request;
    bool m_bOpen = false;
    std::string m_strUrl;
    std::string m_strFailure;
};

}  // namespace vantrel
