#include "core/transfer/http_download.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <random>
#include <utility>

#include "core/language/string_table.h"
#include "core/playlist/song_source_tags.h"
#include "core/transfer/error_reason.h"
#include "core/transfer/existing_file_check.h"
#include "core/transfer/retry_policy.h"

namespace vantrel {
namespace {

// The validators go beside the written file once it holds this much, or when it is kept for
// later. A crash before that costs at most these bytes fetched again, and a small file that
// arrives at once writes no validators at all.
constexpr int64_t kValidatorsAfter = int64_t{1} << 20;

double Jitter() {
    thread_local std::mt19937 generator{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(generator);
}

}  // namespace

CHttpDownload::CHttpDownload(const TransferRequest& request, const std::string& musicDir,
                             const TransferContext& context, PauseGate& gate,
                             const std::atomic<bool>& discard, std::stop_token stop,
                             WriterPool& pool)
    : m_request(request),
      m_context(context),
      m_gate(gate),
      m_bDiscard(discard),
      m_stop(stop),
      m_pool(pool),
      m_reporter(context.events, context.questions, m_request, stop, pool),
      m_strUrl(request.strUrl),
      m_strMusicDir(musicDir),
      m_file(musicDir, request.strFileName),
      m_checksums(request.checksums) {
    if (!m_checksums.Empty()) m_digest.emplace(m_checksums);
}

Task<> CHttpDownload::Download() {
    // A download restored paused waits here, before it asks or opens anything.
    co_await m_gate.Pass(m_pool, m_stop);
    if (m_reporter.Stopped()) co_return;
    if (m_file.Exists()) {
        if (co_await IsAlreadyComplete()) {
            m_reporter.DownloadAlreadyComplete();
            m_reporter.DownloadDone();
            m_reporter.DownloadFinished({});
            co_return;
        }
        if (m_reporter.Stopped()) co_return;
        std::string question = Text(ids::kReplaceQuestion, {m_file.Path()});
        m_bReplace = co_await m_reporter.AskYesNo(std::move(question));
        if (!m_bReplace) {
            m_reporter.DownloadDeclined();
            m_reporter.DownloadFinished({});
            co_return;
        }
    }
    if (const int error = m_file.Create(m_strUrl); error != 0) {
        const std::string text = SystemError(ids::kErrorOpeningFile, error);
        m_reporter.ShowMessage(text);
        m_reporter.DownloadFinished(text);
        co_return;
    }
    TakeUpPart();
    const std::optional<std::string> error = co_await TransferFile();
    Finish(error);
}

// A file already there with the size the server announces for the address, and the digests its
// site gave when it gave them, is the file: it is neither asked about nor fetched again, and a
// part of the address left beside it goes.
Task<bool> CHttpDownload::IsAlreadyComplete() {
    HttpSession session(m_context.texts, m_context.options, m_stop, nullptr, nullptr, m_pool);
    if (!co_await ExistingFileCheck::IsComplete(session, m_strUrl, m_file.Path())) co_return false;
    if (m_digest) {
        std::error_code error;
        const auto size = std::filesystem::file_size(m_file.Path(), error);
        FileDigest existing(m_checksums);
        if (error || !existing.HashFile(m_file.Path(), static_cast<int64_t>(size)) ||
            !existing.Matches(m_checksums))
            co_return false;
    }
    ExistingFileCheck::RemoveLeftover(
        TargetFile::PartPath(m_strMusicDir, m_request.strFileName, m_strUrl));
    co_return true;
}

// What an earlier attempt or run wrote counts only with the validators of its file; without
// them the written file starts again from the first byte.
void CHttpDownload::TakeUpPart() {
    m_nHave = m_file.Named() ? m_file.Size() : 0;
    if (m_nHave <= 0) return;
    const std::optional<PartValidators> kept = PartValidators::Load(m_file.PartPath());
    if (kept && kept->url == m_strUrl) {
        m_validators = *kept;
        m_bValidatorsWritten = true;
        return;
    }
    (void)Restart();
}

// A stop keeps the written file for later unless the download was cleared; a failure keeps it
// when it holds bytes to go on with and a later attempt might succeed, or the disk was full.
void CHttpDownload::Finish(const std::optional<std::string>& error) {
    if (m_bComplete) {
        m_reporter.DownloadDone();
        m_reporter.DownloadFinished({});
        return;
    }
    const bool keep =
        m_file.Named() && !m_bEncoded &&
        (m_reporter.Stopped() ? !m_bDiscard.load() : m_nHave > 0 && (m_bTransient || m_bDiskFull));
    if (!keep && m_file.Named()) PartValidators::Remove(m_file.PartPath());
    if (keep) {
        if (m_nHave > 0) WriteValidators();
        m_file.Keep();
    } else {
        m_file.Discard();
    }
    if (error) m_reporter.DownloadFinished(*error);
}

Task<std::optional<std::string>> CHttpDownload::TransferFile() {
    HttpSession session(m_context.texts, m_context.options, m_stop, &m_gate, m_context.speedLimit,
                        m_pool);
    if (session.SetupResult() != CURLE_OK) {
        co_return CurlError(ids::kErrorDownloadStart, session.SetupResult());
    }
    HttpSession::Handlers handlers;
    handlers.status = [this](const std::string& text) { m_reporter.Status(text); };
    handlers.headers = [this](const HttpHead& head) { return OnHeaders(head); };
    handlers.body = [this](const char* data, size_t size) { return OnBody(data, size); };
    // An address whose site keeps digests but did not give them with it asks them first.
    if (m_checksums.Empty()) co_await RefreshDigests(session);

    int retry = 0;
    int64_t furthest = m_nHave;
    for (;;) {
        const Attempt attempt = co_await TryOnce(session, handlers);
        m_bTransient = attempt.transient;
        if (m_reporter.Stopped()) co_return std::nullopt;
        if (attempt.mismatch) {
            if (++m_nMismatches > 1) co_return Text(ids::kChecksumMismatch);
            m_reporter.DownloadRetrying(Text(ids::kChecksumAgain));
            co_await RefreshDigests(session);
            if (m_reporter.Stopped()) co_return std::nullopt;
            if (const int error = Restart(); error != 0)
                co_return SystemError(ids::kErrorDownloading, error);
            continue;
        }
        // A paused download waits here, holding no connection, and then asks for the rest.
        if (attempt.paused) {
            co_await m_gate.Pass(m_pool, m_stop);
            if (m_stop.stop_requested()) co_return std::nullopt;
            continue;
        }
        if (!attempt.error) co_return std::nullopt;
        if (std::exchange(m_bRestart, false)) {
            if (const int error = Restart(); error != 0)
                co_return SystemError(ids::kErrorDownloading, error);
            continue;
        }
        // An attempt that got further than any before starts the count of retries afresh.
        if (m_nHave > furthest) {
            furthest = m_nHave;
            retry = 0;
        }
        if (!attempt.transient || retry == RetryPolicy::kMaxRetries) co_return attempt.error;
        const bool again = co_await WaitToRetry(++retry, attempt);
        if (!again) co_return std::nullopt;
    }
}

// One GET, with the user name and password rounds the server asks for.
Task<CHttpDownload::Attempt> CHttpDownload::TryOnce(HttpSession& session,
                                                    HttpSession::Handlers handlers) {
    if (m_bEncoded) {
        if (const int error = Restart(); error != 0)
            co_return Attempt(SystemError(ids::kErrorDownloading, error));
    }
    m_bRanged = m_nHave > 0;
    m_strRefusal.reset();
    if (const CURLcode code = session.SetRequestHeaders(RangeHeaders()); code != CURLE_OK)
        co_return Attempt(CurlError(ids::kErrorDownloadStart, code));
    std::string url = m_strUrl;
    for (;;) {
        const HttpAnswer answer = co_await session.Get(url, handlers);
        if (m_reporter.Stopped()) co_return Attempt();
        if (answer.paused) {
            Attempt paused;
            paused.paused = true;
            co_return paused;
        }
        const long status = answer.head.status;
        if (answer.code != CURLE_OK || (status != 401 && status != 407)) co_return Outcome(answer);
        // The server (or proxy) wants a user name and password: ask, and try again with them.
        // Without them the server's refusal page is not the file: the download fails.
        const bool given = co_await m_reporter.AskCredentials(m_strUserName, m_strPassword);
        if (!given) co_return Attempt(Text(ids::kCredentialsRefused));
        session.SetCredentials(answer.url, m_strUserName, m_strPassword, status == 407);
        url = answer.url;
    }
}

// "Range" asks for the bytes after those written; "If-Range" makes the server send the whole
// file instead when it has changed since they were written.
std::vector<std::string> CHttpDownload::RangeHeaders() const {
    if (!m_bRanged) return {};
    std::vector<std::string> lines{"Range: bytes=" + std::to_string(m_nHave) + "-"};
    if (const std::string validator = m_validators.IfRange(); !validator.empty())
        lines.push_back("If-Range: " + validator);
    return lines;
}

// Says when and which retry comes, waits as long as the server asked or the back-off says, and
// stays paused while the user paused the download meanwhile. False when stopped.
Task<> CHttpDownload::RefreshDigests(HttpSession& session) {
    if (m_checksums.strSourceUrl.empty() || m_context.readDigests == nullptr) co_return;
    constexpr size_t kMostAnswer = size_t{16} << 20;
    std::string answer;
    HttpSession::Handlers handlers;
    handlers.headers = [](const HttpHead& head) { return head.status / 100 == 2; };
    handlers.body = [&answer](const char* data, size_t size) {
        answer.append(data, std::min(size, kMostAnswer - answer.size()));
        return answer.size() < kMostAnswer ? 0 : HttpSession::kEnough;
    };
    if (session.SetRequestHeaders({}) != CURLE_OK) co_return;
    const HttpAnswer got = co_await session.Get(m_checksums.strSourceUrl, handlers);
    if (got.code != CURLE_OK || got.head.status / 100 != 2) co_return;
    const auto fresh = m_context.readDigests(answer, m_checksums.strSourceName);
    if (!fresh || fresh->Empty()) co_return;
    m_checksums.strMd5 = fresh->strMd5;
    m_checksums.strSha1 = fresh->strSha1;
    m_digest.emplace(m_checksums);
}

Task<bool> CHttpDownload::WaitToRetry(int retry, Attempt attempt) {
    std::optional<std::chrono::milliseconds> wait;
    if (!attempt.retryAfter.empty())
        wait = RetryPolicy::RetryAfter(attempt.retryAfter, std::time(nullptr));
    if (!wait) wait = RetryPolicy::BackOff(retry, Jitter());
    const auto seconds = (wait->count() + 500) / 1000;
    m_reporter.DownloadRetrying(
        Text(ids::kRetryingIn, {std::to_string(seconds), std::to_string(retry),
                                std::to_string(RetryPolicy::kMaxRetries)}));
    const bool waited = co_await m_pool.SleepFor(m_context.options.wait(*wait), m_stop);
    if (!waited) co_return false;
    co_await m_gate.Pass(m_pool, m_stop);
    co_return !m_stop.stop_requested();
}

CHttpDownload::Attempt CHttpDownload::Outcome(const HttpAnswer& answer) {
    if (m_bRestart) return {std::string()};  // not the rest of this file: the loop starts again
    if (!answer.downgrade.empty()) return {Text(ids::kRedirectToHttpRefused, {answer.downgrade})};
    if (answer.stall != StallWatch::Verdict::Moving) return Stalled(answer.stall);
    if (answer.writeError != 0) return WriteFailed(answer.writeError);
    if (answer.notHttp) return {Text(ids::kAnswerNotHttp), RetryPolicy::IsTransient(answer.code)};
    if (!answer.headersSeen) {
        const bool noAnswer =
            answer.code == CURLE_GOT_NOTHING || answer.code == CURLE_WEIRD_SERVER_REPLY;
        return {
            noAnswer ? Text(ids::kErrorNoResponse) : CurlError(ids::kErrorConnecting, answer.code),
            RetryPolicy::IsTransient(answer.code)};
    }
    const long status = answer.head.status;
    if (status / 100 != 2) {
        return {StatusError(ids::kErrorNoHttpResponse, status), RetryPolicy::IsTransient(status),
                answer.head.retryAfter};
    }
    if (m_strRefusal) return {*m_strRefusal};
    if (answer.code != CURLE_OK) {
        return {CurlError(ids::kErrorDownloading, answer.code),
                RetryPolicy::IsTransient(answer.code)};
    }
    // Only these answers carry the file itself; any other 2xx without a body holds no file.
    if (status != 200 && status != 203 && status != 206 && m_nAnswer == 0)
        return {Text(ids::kAnswerWithoutFile, {ErrorReason::HttpStatus(status)})};
    // An answer that ended early without the library noticing (no length to check, or a range
    // whose body disagrees with it) leaves the rest to fetch.
    if (m_nPromised && m_nHave != *m_nPromised) {
        return {
            Text(ids::kAnswerEndedShort, {std::to_string(m_nHave), std::to_string(*m_nPromised)}),
            true};
    }
    if (m_digest && !m_digest->Matches(m_checksums)) {
        Attempt mismatch{std::string()};
        mismatch.mismatch = true;
        return mismatch;
    }
    const std::string part = m_file.PartPath();
    if (const int error = m_file.Commit(m_bReplace); error != 0) {
        return {error == EEXIST ? Text(ids::kFileNowExists, {m_file.Path()})
                                : SystemError(ids::kErrorDownloading, error)};
    }
    PartValidators::Remove(part);
    m_bComplete = true;
    KeepSource();
    return {};
}

// The song's page and licence go into the finished file's tag only after its digests were
// checked, since the tag changes its bytes, and once it has its name: the tagged copy takes the
// name in one rename, so the name never holds a half-tagged file, whereas a part tagged in place
// could be left cut short for the next run to go on with. A tag that cannot be written leaves
// the download done.
void CHttpDownload::KeepSource() const {
    (void)WriteSongSource(m_file.Path(), {m_request.strPageUrl, m_request.strLicenceUrl});
}

// Answers that cannot hold the whole file (or its rest, when the rest was asked for) end the
// download at their headers, before a byte of them is written, and 204 and 205 never have a
// body at all. A range the server cannot give, or gives from another file, starts again.
bool CHttpDownload::OnHeaders(const HttpHead& head) {
    m_nAnswer = 0;
    m_nPromised.reset();
    if (m_bRanged && head.status == 416) {
        m_bRestart = true;
        return false;
    }
    if (head.status / 100 != 2) return false;
    if (head.status == 206) return OnRest(head);
    if (head.status == 204 || head.status == 205) {
        m_strRefusal = Text(ids::kAnswerWithoutFile, {ErrorReason::HttpStatus(head.status)});
        return false;
    }
    return OnWholeFile(head);
}

// The whole file: from the first byte, whatever was written before.
bool CHttpDownload::OnWholeFile(const HttpHead& head) {
    if (m_bRanged) {
        if (const int error = Restart(); error != 0) {
            m_strRefusal = SystemError(ids::kErrorDownloading, error);
            return false;
        }
    }
    m_bEncoded = head.Encoded();
    m_nPromised = m_bEncoded ? std::nullopt : head.contentLength;
    m_validators = m_bEncoded ? PartValidators{} : PartValidators::FromHead(m_strUrl, head);
    m_bValidatorsWritten = m_bEncoded;  // a decoded file is never taken up later
    StartFigures(m_nPromised);
    return true;
}

// The rest of the file, exactly from the first byte not written, of the length first announced.
bool CHttpDownload::OnRest(const HttpHead& head) {
    const auto& range = head.contentRange;
    const bool rest =
        m_bRanged && !head.Encoded() && range && range->first == m_nHave &&
        (!range->total || range->last + 1 == *range->total) &&
        (!m_validators.length || !range->total || *m_validators.length == *range->total);
    if (rest && !DigestCoversWritten()) {
        m_bRestart = true;
        return false;
    }
    if (rest) {
        m_nPromised = range->total ? *range->total : range->last + 1;
        StartFigures(range->total);
        if (range->total) m_reporter.DownloadProgress(m_nHave);
        return true;
    }
    if (m_bRanged) {
        m_bRestart = true;
    } else {
        m_strRefusal = Text(ids::kPartOfFileOnly, {PartText(head)});
    }
    return false;
}

// Bytes written in an earlier run (or before a failure that was not seen by the digest) are
// hashed once from the written file before the rest is appended.
bool CHttpDownload::DigestCoversWritten() {
    if (!m_digest || m_digest->Bytes() == m_nHave) return true;
    return m_digest->HashFile(m_file.PartPath(), m_nHave);
}

int CHttpDownload::Restart() {
    if (m_digest) m_digest->Reset();
    m_nHave = 0;
    m_bEncoded = false;
    m_validators = {};
    m_bValidatorsWritten = false;
    if (m_file.Named()) PartValidators::Remove(m_file.PartPath());
    return m_file.Restart();
}

void CHttpDownload::StartFigures(std::optional<int64_t> length) {
    m_reporter.Status(m_context.texts.LoadLangString(ids::kGettingFileInformation));
    if (length) m_reporter.DownloadSize(*length);
    m_reporter.Status(m_context.texts.LoadLangString(ids::kRetrievingFile));
    m_statistics.emplace(m_context.texts, m_context.options.now, length, m_nHave);
}

// "bytes 0-999/5000" as the server sent it, or the status when it sent no readable range.
std::string CHttpDownload::PartText(const HttpHead& head) {
    if (!head.contentRange) return ErrorReason::HttpStatus(head.status);
    const ContentRange& range = *head.contentRange;
    return "bytes " + std::to_string(range.first) + "-" + std::to_string(range.last) + "/" +
           (range.total ? std::to_string(*range.total) : std::string("*"));
}

// Bytes beyond the promised size are never written: the body ends at its promise.
int CHttpDownload::OnBody(const char* data, size_t size) {
    const bool beyond = m_nPromised && static_cast<int64_t>(size) > *m_nPromised - m_nHave;
    if (beyond) size = static_cast<size_t>(std::max<int64_t>(*m_nPromised - m_nHave, 0));
    if (const int error = m_file.Write(data, size); error != 0) return error;
    if (m_digest) m_digest->Update(data, size);
    m_nHave += static_cast<int64_t>(size);
    m_nAnswer += static_cast<int64_t>(size);
    if (!m_bValidatorsWritten && m_nHave >= kValidatorsAfter) WriteValidators();
    const TransferStatistics::Update update = m_statistics->UpdateStatistics(m_nHave);
    if (update.progress) m_reporter.DownloadProgress(*update.progress);
    if (update.rate) m_reporter.DownloadRate(*update.rate);
    if (update.timeLeft) m_reporter.DownloadTimeLeft(*update.timeLeft);
    return beyond ? HttpSession::kEnough : 0;
}

// Only the file named after the address is looked for again. Without its validators the written
// bytes are fetched again, so a failure to write them costs the resume, not the download.
void CHttpDownload::WriteValidators() {
    if (m_bValidatorsWritten || !m_file.Named()) return;
    m_bValidatorsWritten = true;
    (void)m_validators.Save(m_file.PartPath());
}

// A full disk, a full quota and the process's file-size limit end the download at once, but
// keep what was written: once there is room, a later run goes on from there.
CHttpDownload::Attempt CHttpDownload::WriteFailed(int error) {
    m_bDiskFull = error == ENOSPC || error == EFBIG || error == EDQUOT;
    return {SystemError(ids::kErrorDownloading, error)};
}

// Stalls are worth another attempt, like a broken connection.
CHttpDownload::Attempt CHttpDownload::Stalled(StallWatch::Verdict stall) const {
    const auto seconds = [](std::chrono::milliseconds span) {
        return std::to_string((span.count() + 999) / 1000);
    };
    const TransferOptions& options = m_context.options;
    switch (stall) {
        case StallWatch::Verdict::TooSlow:
            return {Text(ids::kTooSlow,
                         {std::to_string(options.lowSpeedLimit), seconds(options.lowSpeedTime)}),
                    true};
        case StallWatch::Verdict::NoHeaders:
            return {Text(ids::kHeadersTooSlow, {seconds(options.headerTimeout)}), true};
        default:
            return {CurlError(ids::kErrorDownloading, CURLE_OPERATION_TIMEDOUT), true};
    }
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

Task<> DownloadJob(TransferRequest request, std::string musicDir, const TransferContext& context,
                   std::shared_ptr<PauseGate> gate,
                   std::shared_ptr<const std::atomic<bool>> discard, std::stop_token stop) {
    CHttpDownload download(request, musicDir, context, *gate, *discard, stop);
    co_await download.Download();
}

}  // namespace vantrel
