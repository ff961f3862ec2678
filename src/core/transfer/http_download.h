#pragma once

#include <atomic>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/runtime/task.h"
#include "core/runtime/writer_pool.h"
#include "core/transfer/file_digest.h"
#include "core/transfer/http_session.h"
#include "core/transfer/part_validators.h"
#include "core/transfer/pause_gate.h"
#include "core/transfer/target_file.h"
#include "core/transfer/transfer_context.h"
#include "core/transfer/transfer_reporter.h"
#include "core/transfer/transfer_request.h"
#include "core/transfer/transfer_statistics.h"

namespace vantrel {

// One download into the music folder: a file already there with the size the server announces
// counts as downloaded; any other file there is replaced only when the user agrees. It writes the
// body as it arrives and reports the size, progress, rate and remaining time. A file takes its name
// only when the whole file has arrived (never from a part of it or from an answer without one), and
// never in place of a file the user did not agree to replace.
//
// A broken, stalled or refused attempt is tried again after a back-off; once bytes are written,
// the next attempt (also in a later run) asks only for the rest, on condition that the file is
// still the one they came from, and starts again from the first byte when it is not. A file is
// complete only when it holds exactly the bytes the answers promised; the bytes of a body
// longer than its promise are not written. A file decoded from an encoded answer is never taken
// up by range: its written bytes are no part of what the server would send. A stop
// keeps what was written for a later run, unless `discard` was set before it (the user cleared
// the download); a failure keeps it when there is something to go on with.
//
// A download whose site gave the file's digests (md5, sha1) hashes the bytes as they are written
// and checks them before the file takes its name. A file that does not match is fetched again
// from the first byte once, with fresh digests from its site when it has a source for them; a
// second mismatch fails the download and deletes what was written.
class CHttpDownload {
public:
    CHttpDownload(const TransferRequest& request, const std::string& musicDir,
                  const TransferContext& context, PauseGate& gate, const std::atomic<bool>& discard,
                  std::stop_token stop, WriterPool& pool = WriterPool::Shared());
    CHttpDownload(const CHttpDownload&) = delete;
    CHttpDownload& operator=(const CHttpDownload&) = delete;

    [[nodiscard]] Task<> Download();

private:
    // How one attempt ended: nothing in `error` when the file is complete or the download stopped.
    struct Attempt {
        Attempt() = default;
        Attempt(std::string text, bool again = false, std::string after = {})
            : error(std::move(text)), transient(again), retryAfter(std::move(after)) {}

        std::optional<std::string> error;
        bool transient = false;  // worth another attempt
        std::string retryAfter;  // the server's Retry-After
        bool paused = false;     // the user paused the download: it goes on from here later
        bool mismatch = false;   // the whole file arrived but does not match its digests
    };

    [[nodiscard]] Task<bool> IsAlreadyComplete();
    void TakeUpPart();
    void Finish(const std::optional<std::string>& error);
    // The error text, or nothing when the file is complete (or the download was stopped).
    [[nodiscard]] Task<std::optional<std::string>> TransferFile();
    [[nodiscard]] Task<Attempt> TryOnce(HttpSession& session, HttpSession::Handlers handlers);
    [[nodiscard]] Task<bool> WaitToRetry(int retry, Attempt attempt);
    // Asks the file's digest source for fresh digests; keeps the old ones when it cannot.
    [[nodiscard]] Task<> RefreshDigests(HttpSession& session);
    // The digest covers exactly the written bytes; false when they cannot be read.
    [[nodiscard]] bool DigestCoversWritten();
    [[nodiscard]] std::vector<std::string> RangeHeaders() const;
    [[nodiscard]] Attempt Outcome(const HttpAnswer& answer);
    [[nodiscard]] Attempt Stalled(StallWatch::Verdict stall) const;
    [[nodiscard]] Attempt WriteFailed(int error);
    void KeepSource() const;
    [[nodiscard]] bool OnHeaders(const HttpHead& head);
    [[nodiscard]] bool OnWholeFile(const HttpHead& head);
    [[nodiscard]] bool OnRest(const HttpHead& head);
    // Empties the written file; 0 or the error number.
    [[nodiscard]] int Restart();
    void StartFigures(std::optional<int64_t> length);
    [[nodiscard]] int OnBody(const char* data, size_t size);
    void WriteValidators();
    [[nodiscard]] static std::string PartText(const HttpHead& head);
    // The language file's text; the error forms add the reason in words.
    [[nodiscard]] std::string Text(int id, std::initializer_list<std::string_view> args = {}) const;
    [[nodiscard]] std::string CurlError(int id, CURLcode code) const;
    [[nodiscard]] std::string SystemError(int id, int error) const;
    [[nodiscard]] std::string StatusError(int id, long status) const;

    const TransferRequest m_request;  // the worker's own copy; every notification carries it
    const TransferContext& m_context;
    PauseGate& m_gate;
    const std::atomic<bool>& m_bDiscard;
    std::stop_token m_stop;
    WriterPool& m_pool;
    TransferReporter m_reporter;
    std::string m_strUrl;
    std::string m_strMusicDir;
    std::string m_strUserName;
    std::string m_strPassword;
    TargetFile m_file;
    PartValidators m_validators;
    std::optional<TransferStatistics> m_statistics;
    FileChecksums m_checksums;           // what the file's bytes must give
    std::optional<FileDigest> m_digest;  // of the written bytes, while digests are known
    int m_nMismatches = 0;
    int64_t m_nHave = 0;    // bytes in the written file
    int64_t m_nAnswer = 0;  // bytes of the current answer's body
    // The size the written file must reach, as the answer promised it; null when it did not.
    std::optional<int64_t> m_nPromised;
    bool m_bEncoded = false;    // the written bytes came decoded from an encoded answer
    bool m_bRanged = false;     // the current attempt asks for the rest only
    bool m_bRestart = false;    // the answer showed the written bytes belong to another file
    bool m_bTransient = false;  // the last attempt failed in a way that may pass
    bool m_bDiskFull = false;   // the disk (or the file-size limit) took no more bytes
    bool m_bReplace = false;    // the user agreed to replace the file that existed at the start
    std::optional<std::string> m_strRefusal;  // why the answer's body was refused
    bool m_bComplete = false;
    bool m_bValidatorsWritten = false;  // those of this written file are beside it, or failed to be
};

// A download's job; it shares the gate and the discard flag with its slot, and keeps them for as
// long as it runs.
[[nodiscard]] Task<> DownloadJob(TransferRequest request, std::string musicDir,
                                 const TransferContext& context, std::shared_ptr<PauseGate> gate,
                                 std::shared_ptr<const std::atomic<bool>> discard,
                                 std::stop_token stop);

}  // namespace vantrel
