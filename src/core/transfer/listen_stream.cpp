/*
 * Plays one remote MP3 by feeding the fetched bytes straight into a decoder. Start runs Fetch as a
 * detached job, and Fetch loops GET requests through an HttpSession. In each request, Take checks
 * the headers and Feed pushes body bytes into the decoder under m_mutex, while the player calls
 * Read from its own thread. Feed closes m_gate when too many undecoded bytes wait, and Read
 * reopens it below kResumeBelow; in between, Fetch waits at the gate and then asks for the rest
 * from m_nOffset. Stop waits for the job's end callback to clear m_bRunning, so no job outlives
 * the stream.
 */
#include "core/transfer/listen_stream.h"

#include <cerrno>
#include <optional>

#include "core/language/language_pack.h"
#include "core/language/string_table.h"
#include "core/transfer/error_reason.h"
#include "core/transfer/http_session.h"

namespace vantrel {

ListenStream::ListenStream(const LanguagePack& texts, const TransferOptions& options,
                           ListenEvents& events, WriterPool& pool, TransferEngine& engine)
    : m_texts(texts), m_options(options), m_events(events), m_pool(pool), m_engine(engine) {}

ListenStream::~ListenStream() {
    Stop();
}

void ListenStream::Start(const std::string& url) {
    {
        std::lock_guard lock(m_mutex);
        // m_bRunning refuses a second Start while a job runs, and m_bFetched refuses one after the
        // fetch has ended.
        if (m_bRunning || m_bFetched) return;
        m_bRunning = true;
    }
    // The end callback clears m_bRunning under the lock and wakes Stop, which waits for exactly
    // this.
    StartDetached(Fetch(url), [this] {
        std::lock_guard lock(m_mutex);
        m_bRunning = false;
        m_jobEnded.notify_all();
    });
}

void ListenStream::Stop() {
    // The stop is asked for first, so a job waiting at the gate is let go. When no job was
    // started, m_bRunning is already false and the wait returns at once.
    m_stop.request_stop();
    std::unique_lock lock(m_mutex);
    m_jobEnded.wait(lock, [this] { return !m_bRunning; });
}

Task<> ListenStream::Fetch(std::string url) {
    HttpSession session(m_texts, m_options, m_stop.get_token(), &m_gate, nullptr, m_pool, m_engine);
    std::string error;
    for (;;) {
        // The offset is read under the lock, since Feed advances it on the pool.
        const int64_t from = [this] {
            std::lock_guard lock(m_mutex);
            return m_nOffset;
        }();
        // The first GET sends no Range. After, say, 600000 bytes were fed, the next one sends
        // "Range: bytes=600000-".
        const CURLcode headers = session.SetRequestHeaders(
            from > 0 ? std::vector<std::string>{"Range: bytes=" + std::to_string(from) + "-"}
                     : std::vector<std::string>{});
        if (headers != CURLE_OK) {
            error = ErrorReason::Curl(headers);
            break;
        }
        int64_t skip = 0;  // bytes of a whole-file answer to a range request that were played
        HttpSession::Handlers handlers;
        handlers.headers = [this, &skip](const HttpHead& head) { return Take(head, skip); };
        handlers.body = [this, &skip](const char* data, size_t size) {
            // With skip at 600000 and a 16384-byte chunk, the whole chunk is dropped and skip
            // falls to 583616. Only once skip reaches 0 does the whole chunk go to Feed.
            const size_t skipped = std::min<size_t>(size, static_cast<size_t>(skip));
            skip -= static_cast<int64_t>(skipped);
            return Feed(data + skipped, size - skipped);
        };
        const HttpAnswer answer = co_await session.Get(url, std::move(handlers));
        if (m_stop.stop_requested()) break;
        // The pause may take hold only once every byte has arrived: nothing is left to ask for.
        if (answer.paused && Complete()) break;
        // A paused answer waits at the gate, then loops to re-read the offset and send a new range
        // request.
        if (answer.paused) {
            co_await m_gate.Pass(m_pool, m_stop.get_token());
            if (m_stop.stop_requested()) break;
            continue;
        }
        if (answer.writeError != 0)
            error = m_texts.LoadLangString(ids::kNotAnMp3);
        else if (answer.code != CURLE_OK)
            error = ErrorReason::Curl(answer.code);
        else if (answer.head.status / 100 != 2)
            error = ErrorReason::HttpStatus(answer.head.status);
        break;
    }
    // After a stop, no ListenFetched event is sent.
    if (!m_stop.stop_requested()) Ended(error);
}

// A range answer must start where the file was left; a server that sends the whole file again
// has the bytes already played skipped.
bool ListenStream::Take(const HttpHead& head, int64_t& skip) {
    std::lock_guard lock(m_mutex);
    // An encoded answer is refused, because its lengths and ranges count encoded bytes rather than
    // file bytes.
    if (head.Encoded()) return false;
    if (head.status == 206) return head.contentRange && head.contentRange->first == m_nOffset;
    if (head.status != 200) return false;
    // A 200 to a range request carries the whole file again, so the m_nOffset bytes already fed
    // are skipped.
    skip = m_nOffset;
    // The file size is taken only from an answer that starts at byte 0.
    if (m_nOffset == 0 && head.contentLength) {
        m_nFileSize = *head.contentLength;
        m_decoder.SetFileSize(*head.contentLength);
    }
    return true;
}

bool ListenStream::Complete() {
    std::lock_guard lock(m_mutex);
    // False while the file size is unknown.
    return m_nFileSize && m_nOffset >= *m_nFileSize;
}

// Runs on the pool. The transfer pauses once the file is far enough ahead of the player.
int ListenStream::Feed(const char* data, size_t size) {
    std::optional<PcmFormat> started;
    double length = 0;
    {
        std::lock_guard lock(m_mutex);
        // The offset counts only bytes the decoder accepted. A refusal gives EIO and a stream that
        // is no MPEG audio gives EILSEQ, which reach Fetch as a write error.
        if (!m_decoder.Feed(data, size)) return EIO;
        m_nOffset += static_cast<int64_t>(size);
        m_bDrained = false;
        if (!m_bStarted) {
            // Until the format is found, a zero-size Read only looks for it.
            const Mp3Decoder::Result look = m_decoder.Read(nullptr, 0);
            if (look.step == Mp3Decoder::Step::Failed) return EILSEQ;
            if (look.step == Mp3Decoder::Step::Format) {
                m_bStarted = true;
                started = m_decoder.Format();
                length = m_decoder.LengthSeconds().value_or(0);
            }
        }
        // With kAheadBytes at 512 KiB, the gate closes once more than that is fed but not decoded.
        if (m_decoder.Waiting() > kAheadBytes) m_gate.Pause();
    }
    // The event is sent after the lock is released.
    if (started) m_events.ListenStarted(*started, length);
    return 0;
}

void ListenStream::Ended(const std::string& error) {
    {
        std::lock_guard lock(m_mutex);
        m_bFetched = true;
        // A fetch that ended without error but never found a format still counts as failed and is
        // reported as not an MP3.
        m_bFailed = !error.empty() || !m_bStarted;
    }
    m_events.ListenFetched(error.empty() && !m_bStarted ? m_texts.LoadLangString(ids::kNotAnMp3)
                                                        : error);
}

size_t ListenStream::Read(char* out, size_t size) {
    std::lock_guard lock(m_mutex);
    size_t filled = 0;
    Mp3Decoder::Step step = Mp3Decoder::Step::Sound;
    // A Format step leaves the loop running, so the next Read returns sound. The loop stops on
    // NeedMore, Failed or a full buffer.
    while (filled < size && step != Mp3Decoder::Step::NeedMore &&
           step != Mp3Decoder::Step::Failed) {
        const Mp3Decoder::Result result =
            m_decoder.Read(reinterpret_cast<unsigned char*>(out) + filled, size - filled);
        filled += result.bytes;
        step = result.step;
    }
    // A short read marks the fed bytes as used up, which Finished needs.
    m_bDrained = filled < size;
    // The gate reopens only below 128 KiB, well under the 512 KiB that closed it, so it does not
    // flip on every read.
    if (m_gate.Paused() && m_decoder.Waiting() < kResumeBelow) m_gate.Resume();
    return filled;
}

bool ListenStream::Finished() const {
    std::lock_guard lock(m_mutex);
    return m_bFetched && (m_bFailed || m_bDrained);
}

}  // namespace vantrel
