#pragma once

#include <initializer_list>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "core/transfer/http_session.h"
#include "core/transfer/pause_gate.h"
#include "core/transfer/target_file.h"
#include "core/transfer/transfer_context.h"
#include "core/transfer/transfer_reporter.h"
#include "core/transfer/transfer_request.h"
#include "core/transfer/transfer_statistics.h"

namespace vantrel {

// One download into the music folder: asks before replacing a file, writes the body as it
// arrives and reports the size, progress, rate and remaining time. A file takes its name only
// when the whole file has arrived (never from a part of it or from an answer without one), and
// never in place of a file the user did not agree to replace; a failure or a stop deletes what
// this download wrote and keeps any existing file.
class CHttpDownload {
public:
    CHttpDownload(const TransferRequest& request, const std::string& musicDir,
                  const TransferContext& context, PauseGate& gate, std::stop_token stop);
    CHttpDownload(const CHttpDownload&) = delete;
    CHttpDownload& operator=(const CHttpDownload&) = delete;

    void Download();

private:
    // The error text, or nothing when the file is complete (or the download was stopped).
    [[nodiscard]] std::optional<std::string> TransferFile();
    [[nodiscard]] std::optional<std::string> Outcome(const HttpAnswer& answer);
    [[nodiscard]] bool OnHeaders(const HttpHead& head);
    [[nodiscard]] int OnBody(const char* data, size_t size);
    [[nodiscard]] static std::string PartText(const HttpHead& head);
    // The language file's text; the error forms add the reason in words.
    [[nodiscard]] std::string Text(int id, std::initializer_list<std::string_view> args = {}) const;
    [[nodiscard]] std::string CurlError(int id, CURLcode code) const;
    [[nodiscard]] std::string SystemError(int id, int error) const;
    [[nodiscard]] std::string StatusError(int id, long status) const;

    const TransferRequest m_request;  // the worker's own copy; every notification carries it
    const TransferContext& m_context;
    PauseGate& m_gate;
    std::stop_token m_stop;
    TransferReporter m_reporter;
    std::string m_strUrl;
    std::string m_strUserName;
    std::string m_strPassword;
    TargetFile m_file;
    std::optional<TransferStatistics> m_statistics;
    int64_t m_nTotal = 0;
    bool m_bReplace = false;  // the user agreed to replace the file that existed at the start
    std::optional<std::string> m_strRefusal;  // why the answer's body was refused
    bool m_bComplete = false;
};

// The body of a download worker.
void DownloadThreadProc(TransferRequest request, const std::string& musicDir,
                        const TransferContext& context, PauseGate& gate, std::stop_token stop);

}  // namespace vantrel
