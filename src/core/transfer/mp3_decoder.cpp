/*
 * Wraps one libmpg123 handle in feed mode. The constructor allows only signed 16-bit mono or
 * stereo at each rate the library lists. Any setup failure deletes the handle, so every later call
 * takes its null path. Feed counts accepted bytes in m_nFed, Read maps the library's return codes
 * onto Step, and Waiting subtracts the library's stream position from m_nFed.
 */
#include "core/transfer/mp3_decoder.h"

#include <mpg123.h>

#include <mutex>

namespace vantrel {
namespace {

// libmpg123 before 1.27 needs its tables built once per program.
void InitLibrary() {
    // call_once runs the library setup once, even when decoders are built on several threads at
    // the same time.
    static std::once_flag done;
    std::call_once(done, [] { (void)mpg123_init(); });
}

}  // namespace

Mp3Decoder::Mp3Decoder() {
    InitLibrary();
    int error = MPG123_OK;
    m_pHandle = mpg123_new(nullptr, &error);
    if (m_pHandle == nullptr) return;
    // 16-bit samples at the file's own rate and channels, which every sound device takes; the
    // library's messages on stderr are not for the user.
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    bool ready = mpg123_param(m_pHandle, MPG123_ADD_FLAGS, MPG123_QUIET, 0) == MPG123_OK &&
                 mpg123_format_none(m_pHandle) == MPG123_OK;
    // The loop stops at the first rate the library refuses, and that refusal fails the whole
    // setup.
    for (size_t i = 0; ready && i < count; ++i)
        ready = mpg123_format(m_pHandle, rates[i], MPG123_MONO | MPG123_STEREO,
                              MPG123_ENC_SIGNED_16) == MPG123_OK;
    if (!ready || mpg123_open_feed(m_pHandle) != MPG123_OK) {
        mpg123_delete(m_pHandle);
        m_pHandle = nullptr;
    }
}

Mp3Decoder::~Mp3Decoder() {
    if (m_pHandle != nullptr) mpg123_delete(m_pHandle);
}

bool Mp3Decoder::Feed(const char* data, size_t size) {
    if (m_pHandle == nullptr) return false;
    // An empty chunk is accepted without calling the library.
    if (size == 0) return true;
    if (mpg123_feed(m_pHandle, reinterpret_cast<const unsigned char*>(data), size) != MPG123_OK)
        return false;
    m_nFed += static_cast<int64_t>(size);
    return true;
}

void Mp3Decoder::SetFileSize(int64_t bytes) {
    if (m_pHandle != nullptr && bytes > 0) (void)mpg123_set_filesize(m_pHandle, bytes);
}

Mp3Decoder::Result Mp3Decoder::Read(unsigned char* out, size_t size) {
    if (m_pHandle == nullptr) return {Step::Failed, 0};
    size_t done = 0;
    switch (mpg123_read(m_pHandle, out, size, &done)) {
        case MPG123_NEW_FORMAT: {
            long rate = 0;
            int channels = 0;
            int encoding = 0;
            if (mpg123_getformat(m_pHandle, &rate, &channels, &encoding) != MPG123_OK)
                return {Step::Failed, 0};
            // Only rate and channels are kept, since the encoding can only be the signed 16-bit
            // one allowed above.
            m_format = {rate, channels};
            return {Step::Format, done};
        }
        case MPG123_OK:
            // An OK that gave no bytes is reported as NeedMore, so readers stop looping.
            return {done > 0 ? Step::Sound : Step::NeedMore, done};
        case MPG123_NEED_MORE:
        case MPG123_DONE:
            return {done > 0 ? Step::Sound : Step::NeedMore, done};
        default:
            return {Step::Failed, done};
    }
}

std::optional<double> Mp3Decoder::LengthSeconds() const {
    if (m_pHandle == nullptr || m_format.rate <= 0) return std::nullopt;
    // At 44100 Hz, a length of 441000 samples gives 10 seconds.
    const off_t samples = mpg123_length(m_pHandle);
    if (samples <= 0) return std::nullopt;
    return static_cast<double>(samples) / static_cast<double>(m_format.rate);
}

int64_t Mp3Decoder::Waiting() const {
    if (m_pHandle == nullptr) return 0;
    const off_t read = mpg123_tell_stream(m_pHandle);
    // With 700000 bytes fed and a stream position of 200000, 500000 are waiting. When the position
    // is unknown, every fed byte counts as waiting.
    return read < 0 ? m_nFed : m_nFed - static_cast<int64_t>(read);
}

std::string Mp3Decoder::Error() const {
    return m_pHandle != nullptr ? mpg123_strerror(m_pHandle) : "libmpg123 could not start";
}

}  // namespace vantrel
