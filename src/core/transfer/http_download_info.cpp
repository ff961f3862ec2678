#include "core/transfer/http_download_info.h"

#include "core/language/string_table.h"
#include "core/transfer/error_reason.h"

namespace vantrel {

CHttpDownloadInfo::CHttpDownloadInfo(const TransferRequest& request, const TransferContext& context,
                                     std::stop_token stop)
    : m_request(request),
      m_context(context),
      m_stop(stop),
      m_reporter(context.events, context.questions, m_request, stop),
      m_strUrl(request.strUrl) {}

Task<> CHttpDownloadInfo::GetFileInfo() {
    HttpSession session(m_context.texts, m_context.options, m_stop);
    if (session.SetupResult() != CURLE_OK) {
        ReportError(ids::kErrorDownloadStart, session.SetupResult());
        co_return;
    }
    co_await QueryFileInfo(session);
}

// The probe asks for the file's first 64 KiB and reads them to their end, so the connection
// serves the next request; a server that ignores the range is read no further than needed.
Task<> CHttpDownloadInfo::QueryFileInfo(HttpSession& session) {
    ProbeBody head(0, ProbeBody::kHeadBytes - 1);
    const HttpAnswer answer = co_await Fetch(session, head, m_strUrl);
    if (m_reporter.Stopped() || !Accepted(answer)) co_return;
    const std::optional<int64_t> size = FileSize(answer.head);
    std::optional<SongHead> song;
    if (head.Fitted()) song = SongHead::Read(head.Bytes(), 0, size);
    if (song && song->Says() == SongHead::Verdict::TagGoesOn && !head.WholeFile())
        song = co_await FetchPastTag(session, head, song->TagBytes(), size, answer.url);
    if (m_reporter.Stopped()) co_return;
    Report(size, song);
}

Task<HttpAnswer> CHttpDownloadInfo::Fetch(HttpSession& session, ProbeBody& body, std::string url) {
    if (const CURLcode code = session.SetRequestHeaders({body.RangeHeader()}); code != CURLE_OK) {
        HttpAnswer failed;
        failed.code = code;
        co_return failed;
    }
    HttpSession::Handlers handlers;
    handlers.status = [this](const std::string& text) { m_reporter.Status(text); };
    handlers.headers = [&body](const HttpHead& head) {
        return head.status / 100 == 2 && body.Fits(head);
    };
    handlers.body = [&body](const char* data, size_t size) { return body.Take(data, size); };
    co_return co_await session.Get(std::move(url), std::move(handlers));
}

// A tag up to 1 MiB is read whole with the 64 KiB after it; the audio after a larger one is
// read without it. None when the answer brings no more of the file.
Task<std::optional<SongHead>> CHttpDownloadInfo::FetchPastTag(HttpSession& session,
                                                              const ProbeBody& head,
                                                              int64_t tagBytes,
                                                              std::optional<int64_t> size,
                                                              std::string url) {
    const bool skip = tagBytes > ProbeBody::kLargestTag;
    ProbeBody rest(skip ? tagBytes : ProbeBody::kHeadBytes, tagBytes + ProbeBody::kHeadBytes - 1);
    const HttpAnswer answer = co_await Fetch(session, rest, std::move(url));
    const bool read = answer.code == CURLE_OK && answer.stall == StallWatch::Verdict::Moving &&
                      answer.downgrade.empty() && rest.Fitted();
    if (!read) co_return std::nullopt;
    if (skip) co_return SongHead::Read(rest.Bytes(), tagBytes, size);
    co_return SongHead::Read(head.Bytes() + rest.Bytes(), 0, size);
}

bool CHttpDownloadInfo::Accepted(const HttpAnswer& answer) {
    if (!answer.downgrade.empty()) {
        m_strError = FormatText(m_context.texts.LoadLangString(ids::kRedirectToHttpRefused),
                                {answer.downgrade});
        m_reporter.Status(m_strError);
        Finish(m_strError);
        return false;
    }
    if (answer.stall != StallWatch::Verdict::Moving) {
        ReportError(ids::kErrorConnecting, CURLE_OPERATION_TIMEDOUT);
        return false;
    }
    if (answer.code != CURLE_OK) {
        ReportError(ids::kErrorConnecting, answer.code);
        return false;
    }
    if (answer.head.status / 100 != 2) {
        m_strError = ErrorReason::HttpStatus(answer.head.status);
        m_reporter.Status(m_strError);
        Finish(m_strError);
        return false;
    }
    return true;
}

// A song read, or none when the bytes could not be read (an answer of another part, a tag
// whose rest did not come): the row is available with its size, as before any probe read
// songs. Bytes that hold no MPEG audio are no song to download.
void CHttpDownloadInfo::Report(std::optional<int64_t> size, const std::optional<SongHead>& song) {
    if (size) m_reporter.ProbeSize(*size);
    if (song && song->Says() == SongHead::Verdict::NotMp3) {
        m_strError = m_context.texts.LoadLangString(ids::kNotAnMp3);
        m_reporter.Status(m_strError);
        return Finish(m_strError);
    }
    if (song && song->Says() == SongHead::Verdict::Song) m_reporter.ProbeSong(song->Song());
    if (size) m_reporter.Status(m_context.texts.LoadLangString(ids::kAvailable));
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
