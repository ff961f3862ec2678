#include "core/transfer/http_download.h"

#include "core/app/error_reason.h"
#include "core/language/string_table.h"

namespace vantrel {

CHttpDownload::CHttpDownload(const TransferRequest& request, const std::string& musicDir,
                             const TransferContext& context, PauseGate& gate, std::stop_token stop)
    : m_request(request),
      m_context(context),
      m_gate(gate),
      m_stop(stop),
      m_reporter(context.events, m_request, stop),
      m_strUrl(request.strUrl),
      m_file(musicDir, request.strFileName) {}

void CHttpDownload::Download() {
    if (m_file.Exists()) {
        m_bReplace = m_reporter.AskYesNo(
            FormatText(m_context.texts.LoadLangString(ids::kReplaceQuestion), {m_file.Path()}));
        if (!m_bReplace) {
            m_reporter.DownloadDeclined();
            m_reporter.DownloadFinished({});
            return;
        }
    }
    if (const int error = m_file.Create(); error != 0) {
        const std::string text = SystemError(ids::kErrorOpeningFile, error);
        m_reporter.ShowMessage(text);
        m_reporter.DownloadFinished(text);
        return;
    }
    const std::optional<std::string> error = TransferFile();
    if (!m_bComplete) m_file.Discard();
    if (error) return m_reporter.DownloadFinished(*error);
    m_reporter.DownloadDone();
    m_reporter.DownloadFinished({});
}

std::optional<std::string> CHttpDownload::TransferFile() {
    HttpSession session(m_context.texts, m_context.options, m_stop, &m_gate);
    if (session.SetupResult() != CURLE_OK) {
        return CurlError(ids::kErrorDownloadStart, session.SetupResult());
    }
    HttpSession::Handlers handlers;
    handlers.status = [this](const std::string& text) { m_reporter.Status(text); };
    handlers.headers = [this](const HttpHead& head) { return OnHeaders(head); };
    handlers.body = [this](const char* data, size_t size) { return OnBody(data, size); };

    std::string url = m_strUrl;
    for (;;) {
        const HttpAnswer answer = session.Get(url, handlers);
        if (m_reporter.Stopped()) return std::nullopt;
        const long status = answer.head.status;
        if (answer.code != CURLE_OK || (status != 401 && status != 407)) return Outcome(answer);
        // The server (or proxy) wants a user name and password: ask, and try again with them.
        // Without them the server's refusal page is not the file: the download fails.
        if (!m_reporter.AskCredentials(m_strUserName, m_strPassword)) {
            return Text(ids::kCredentialsRefused);
        }
        session.SetCredentials(answer.url, m_strUserName, m_strPassword, status == 407);
        url = answer.url;
    }
}

std::optional<std::string> CHttpDownload::Outcome(const HttpAnswer& answer) {
    if (answer.stalled) return CurlError(ids::kErrorDownloading, CURLE_OPERATION_TIMEDOUT);
    if (answer.writeError != 0) return SystemError(ids::kErrorDownloading, answer.writeError);
    if (!answer.headersSeen) {
        const bool noAnswer =
            answer.code == CURLE_GOT_NOTHING || answer.code == CURLE_WEIRD_SERVER_REPLY;
        return noAnswer ? Text(ids::kErrorNoResponse)
                        : CurlError(ids::kErrorConnecting, answer.code);
    }
    const long status = answer.head.status;
    if (status / 100 != 2) return StatusError(ids::kErrorNoHttpResponse, status);
    if (m_strRefusal) return m_strRefusal;
    if (answer.code != CURLE_OK) return CurlError(ids::kErrorDownloading, answer.code);
    // Only these answers carry the file itself; any other 2xx without a body holds no file.
    if (status != 200 && status != 203 && m_nTotal == 0)
        return Text(ids::kAnswerWithoutFile, {ErrorReason::HttpStatus(status)});
    if (const int error = m_file.Commit(m_bReplace); error != 0) {
        return error == EEXIST ? Text(ids::kFileNowExists, {m_file.Path()})
                               : SystemError(ids::kErrorDownloading, error);
    }
    m_bComplete = true;
    return std::nullopt;
}

// Answers that cannot hold the whole file end the download at their headers, before a byte of
// them is written: no range was asked for, so a part is never the file, and 204 and 205 never
// have a body at all.
bool CHttpDownload::OnHeaders(const HttpHead& head) {
    if (head.status / 100 != 2) return false;
    if (head.status == 206) {
        m_strRefusal = Text(ids::kPartOfFileOnly, {PartText(head)});
        return false;
    }
    if (head.status == 204 || head.status == 205) {
        m_strRefusal = Text(ids::kAnswerWithoutFile, {ErrorReason::HttpStatus(head.status)});
        return false;
    }
    m_reporter.Status(m_context.texts.LoadLangString(ids::kGettingFileInformation));
    if (head.contentLength) m_reporter.DownloadSize(*head.contentLength);
    m_reporter.Status(m_context.texts.LoadLangString(ids::kRetrievingFile));
    m_statistics.emplace(m_context.texts, m_context.options.now, head.contentLength);
    m_nTotal = 0;
    return true;
}

// "bytes 0-999/5000" as the server sent it, or the status when it sent no readable range.
std::string CHttpDownload::PartText(const HttpHead& head) {
    if (!head.contentRange) return ErrorReason::HttpStatus(head.status);
    const ContentRange& range = *head.contentRange;
    return "bytes " + std::to_string(range.first) + "-" + std::to_string(range.last) + "/" +
           (range.total ? std::to_string(*range.total) : std::string("*"));
}

int CHttpDownload::OnBody(const char* data, size_t size) {
    if (const int error = m_file.Write(data, size); error != 0) return error;
    m_nTotal += static_cast<int64_t>(size);
    const TransferStatistics::Update update = m_statistics->UpdateStatistics(m_nTotal);
    if (update.progress) m_reporter.DownloadProgress(*update.progress);
    if (update.rate) m_reporter.DownloadRate(*update.rate);
    if (update.timeLeft) m_reporter.DownloadTimeLeft(*update.timeLeft);
    return 0;
}

std::string CHttpDownload::Text(int id, std::initializer_list<std::string_view> args) const {
    return FormatText(m_context.texts.LoadLangString(id), args);
}

std::string CHttpDownload::CurlError(int id, CURLcode code) const {
    return ErrorReason::Append(Text(id, {std::to_string(code)}), ErrorReason::Curl(code));
}

std::string CHttpDownload::SystemError(int id, int error) const {
    return ErrorReason::Append(Text(id, {std::to_string(error)}), ErrorReason::System(error));
}

std::string CHttpDownload::StatusError(int id, long status) const {
    return ErrorReason::Append(Text(id), ErrorReason::HttpStatus(status));
}

void DownloadThreadProc(TransferRequest request, const std::string& musicDir,
                        const TransferContext& context, PauseGate& gate, std::stop_token stop) {
    CHttpDownload download(request, musicDir, context, gate, stop);
    download.Download();
}

}  // namespace vantrel
