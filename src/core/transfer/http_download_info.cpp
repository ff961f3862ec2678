#include "core/transfer/http_download_info.h"

#include "core/app/error_reason.h"
#include "core/language/string_table.h"

namespace vantrel {

CHttpDownloadInfo::CHttpDownloadInfo(const TransferRequest& request, const TransferContext& context,
                                     std::stop_token stop)
    : m_request(request),
      m_context(context),
      m_stop(stop),
      m_reporter(context.events, m_request, stop),
      m_strUrl(request.strUrl) {}

Task<> CHttpDownloadInfo::GetFileInfo() {
    HttpSession session(m_context.texts, m_context.options, m_stop);
    if (session.SetupResult() != CURLE_OK) {
        ReportError(ids::kErrorDownloadStart, session.SetupResult());
        co_return;
    }
    co_await QueryFileInfo(session);
}

// The probe asks for the first byte only, so a server that answers ranges sends one byte
// instead of the file; one that ignores ranges is cut off at the end of its headers, as the
// body is never read.
Task<> CHttpDownloadInfo::QueryFileInfo(HttpSession& session) {
    if (const CURLcode code = session.SetRequestHeaders({"Range: bytes=0-0"}); code != CURLE_OK) {
        ReportError(ids::kErrorDownloadStart, code);
        co_return;
    }
    HttpSession::Handlers handlers;
    handlers.status = [this](const std::string& text) { m_reporter.Status(text); };
    handlers.headers = [](const HttpHead&) { return false; };
    const HttpAnswer answer = co_await session.Get(m_strUrl, std::move(handlers));
    if (m_reporter.Stopped()) co_return;
    Report(answer);
}

void CHttpDownloadInfo::Report(const HttpAnswer& answer) {
    if (!answer.downgrade.empty()) {
        m_strError = FormatText(m_context.texts.LoadLangString(ids::kRedirectToHttpRefused),
                                {answer.downgrade});
        m_reporter.Status(m_strError);
        return Finish(m_strError);
    }
    if (answer.stall != StallWatch::Verdict::Moving)
        return ReportError(ids::kErrorConnecting, CURLE_OPERATION_TIMEDOUT);
    if (answer.code != CURLE_OK) return ReportError(ids::kErrorConnecting, answer.code);

    const HttpHead& head = answer.head;
    if (head.status / 100 != 2) {
        m_strError = ErrorReason::HttpStatus(head.status);
        m_reporter.Status(m_strError);
        return Finish(m_strError);
    }
    if (const auto size = FileSize(head)) {
        m_reporter.ProbeSize(*size);
        m_reporter.Status(m_context.texts.LoadLangString(ids::kAvailable));
    }
    Finish({});
}

// The size of the file itself: the total of a range, the length of a whole answer, and nothing
// for an encoded answer, whose lengths are those of its encoding.
std::optional<int64_t> CHttpDownloadInfo::FileSize(const HttpHead& head) {
    if (head.Encoded()) return std::nullopt;
    if (head.status == 206) return head.contentRange ? head.contentRange->total : std::nullopt;
    return head.contentLength;
}

void CHttpDownloadInfo::ReportError(int id, CURLcode code) {
    m_strError =
        ErrorReason::Append(FormatText(m_context.texts.LoadLangString(id), {std::to_string(code)}),
                            ErrorReason::Curl(code));
    m_reporter.Status(m_strError);
    Finish(m_strError);
}

void CHttpDownloadInfo::Finish(const std::string& errorText) {
    m_reporter.ProbeFinished(errorText);
}

Task<> ProbeJob(TransferRequest request, const TransferContext& context, std::stop_token stop) {
    CHttpDownloadInfo probe(request, context, stop);
    co_await probe.GetFileInfo();
}

}  // namespace vantrel
