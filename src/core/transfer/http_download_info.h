#pragma once

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>

#include "core/app/task.h"
#include "core/transfer/http_session.h"
#include "core/transfer/transfer_context.h"
#include "core/transfer/transfer_reporter.h"
#include "core/transfer/transfer_request.h"

namespace vantrel {

// The probe of one found file: a GET that reads only the answer's headers and reports the
// file's size and "Avaliable" into the file's results row. Only a 2xx answer counts; any other
// shows "HTTP ", its code and the code's name, and a failure shows its error text, with the
// reason in words, in the row's status.
class CHttpDownloadInfo {
public:
    CHttpDownloadInfo(const TransferRequest& request, const TransferContext& context,
                      std::stop_token stop);
    CHttpDownloadInfo(const CHttpDownloadInfo&) = delete;
    CHttpDownloadInfo& operator=(const CHttpDownloadInfo&) = delete;

    [[nodiscard]] Task<> GetFileInfo();
    [[nodiscard]] const std::string& ErrorText() const { return m_strError; }

private:
    [[nodiscard]] Task<> QueryFileInfo(HttpSession& session);
    void Report(const HttpAnswer& answer);
    [[nodiscard]] static std::optional<int64_t> FileSize(const HttpHead& head);
    void ReportError(int id, CURLcode code);
    void Finish(const std::string& errorText);

    const TransferRequest m_request;  // the probe's own copy; every notification carries it
    const TransferContext& m_context;
    std::stop_token m_stop;
    TransferReporter m_reporter;
    std::string m_strUrl;
    std::string m_strError;
};

// A probe's job.
[[nodiscard]] Task<> ProbeJob(TransferRequest request, const TransferContext& context,
                              std::stop_token stop);

}  // namespace vantrel
