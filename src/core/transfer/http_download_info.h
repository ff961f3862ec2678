#pragma once

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>

#include "core/runtime/task.h"
#include "core/transfer/http_session.h"
#include "core/transfer/probe_body.h"
#include "core/transfer/song_head.h"
#include "core/transfer/transfer_context.h"
#include "core/transfer/transfer_reporter.h"
#include "core/transfer/transfer_request.h"

namespace vantrel {

// The probe of one found file: reads what a player reads first, the file's first 64 KiB, and
// reports the file's size, the song they hold and "Avaliable" into the file's results row. A
// song whose tag goes on past them takes one more ranged request on the same connection: the
// rest of a tag up to 1 MiB and the 64 KiB after it, or the 64 KiB after a larger tag, which is
// skipped. Bytes that hold no MPEG audio (a page, a text, an archive) show "Not an MP3". Only a
// 2xx answer counts; any other shows "HTTP ", its code and the code's name, and a failure shows
// its error text, with the reason in words, in the row's status.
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
    // One GET of the body's part.
    [[nodiscard]] Task<HttpAnswer> Fetch(HttpSession& session, ProbeBody& body, std::string url);
    [[nodiscard]] Task<std::optional<SongHead>> FetchPastTag(HttpSession& session,
                                                             const ProbeBody& head,
                                                             int64_t tagBytes,
                                                             std::optional<int64_t> size,
                                                             std::string url);
    // False when the answer ended the probe with an error, which is reported.
    [[nodiscard]] bool Accepted(const HttpAnswer& answer);
    void Report(std::optional<int64_t> size, const std::optional<SongHead>& song);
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
