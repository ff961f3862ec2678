#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>

#include "core/events/listen_events.h"
#include "core/runtime/task.h"
#include "core/runtime/writer_pool.h"
#include "core/transfer/mp3_decoder.h"
#include "core/transfer/pause_gate.h"
#include "core/transfer/transfer_engine.h"
#include "core/transfer/transfer_options.h"

namespace vantrel {

class HttpSession;
class LanguagePack;
struct HttpHead;

// A found file played while it arrives, written nowhere: its bytes come through the transfer
// engine (the proxy, certificates and User-Agent of every transfer) into an MP3 decoder, and
// the sound device reads decoded sound out as it needs it. The file runs at most kAheadBytes
// ahead of what was played: then the transfer pauses (it ends where it is, holding no
// connection) and goes on from that byte with a range request once the player has caught up.
class ListenStream {
public:
    static constexpr int64_t kAheadBytes = 512 * 1024;
    static constexpr int64_t kResumeBelow = 128 * 1024;

    ListenStream(const LanguagePack& texts, const TransferOptions& options, ListenEvents& events,
                 WriterPool& pool = WriterPool::Shared(),
                 TransferEngine& engine = TransferEngine::Shared());
    // Stops the fetch and waits for its job, which a stop ends at once.
    ~ListenStream();
    ListenStream(const ListenStream&) = delete;
    ListenStream& operator=(const ListenStream&) = delete;

    // Starts fetching the file; once only.
    void Start(const std::string& url);
    // Ends the fetch; returns once its job has let go of this stream.
    void Stop();
    // Up to `size` bytes of decoded sound; 0 while none is ready. Any thread.
    [[nodiscard]] size_t Read(char* out, size_t size);
    // True while the fetch waits for the player to catch up, holding no connection.
    [[nodiscard]] bool Held() const { return m_gate.Holding(); }
    // True once every byte of the file was decoded and read, or the fetch failed.
    [[nodiscard]] bool Finished() const;

private:
    [[nodiscard]] Task<> Fetch(std::string url);
    // Headers of one GET: true when its body continues the file where it was.
    [[nodiscard]] bool Take(const HttpHead& head, int64_t& skip);
    // True once every byte of the file has been fed to the decoder.
    [[nodiscard]] bool Complete();
    // Body bytes in file order; an error number when the decoder refuses them.
    [[nodiscard]] int Feed(const char* data, size_t size);
    void Ended(const std::string& error);

    const LanguagePack& m_texts;
    const TransferOptions m_options;
    ListenEvents& m_events;
    WriterPool& m_pool;
    TransferEngine& m_engine;
    std::stop_source m_stop;
    PauseGate m_gate;

    mutable std::mutex m_mutex;
    std::condition_variable m_jobEnded;
    bool m_bRunning = false;  // the fetch job holds this stream
    bool m_bFetched = false;  // the fetch ended, done or failed
    bool m_bFailed = false;
    bool m_bStarted = false;  // the format was reported
    bool m_bDrained = false;  // the last read found no more sound in what was fed
    Mp3Decoder m_decoder;
    int64_t m_nOffset = 0;               // bytes of the file fed to the decoder
    std::optional<int64_t> m_nFileSize;  // the whole file's, as its first answer told it
};

}  // namespace vantrel
