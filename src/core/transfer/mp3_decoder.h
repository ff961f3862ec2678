#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

struct mpg123_handle_struct;

namespace vantrel {

// The sound a decoder gives: interleaved signed 16-bit samples, host byte order.
struct PcmFormat {
    long rate = 0;
    int channels = 0;

    [[nodiscard]] int64_t BytesPerSecond() const { return int64_t{rate} * channels * 2; }
};

// An MP3 file decoded as its bytes arrive, by libmpg123 fed from memory: the caller hands it
// the file's bytes in order and reads sound out as far as they reach. One thread at a time.
class Mp3Decoder {
public:
    enum class Step {
        Sound,     // `bytes` of sound were read
        Format,    // the sound's format is known (or changed): read again for its sound
        NeedMore,  // every byte fed is decoded
        Failed,    // the bytes are no MPEG audio the library can decode
    };
    struct Result {
        Step step = Step::NeedMore;
        size_t bytes = 0;
    };

    Mp3Decoder();
    ~Mp3Decoder();
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    // False when the library could not be set up; every other call then fails.
    [[nodiscard]] bool Valid() const { return m_pHandle != nullptr; }
    // Hands over the next bytes of the file; false when the library refuses them.
    [[nodiscard]] bool Feed(const char* data, size_t size);
    // The whole file's size, so the length of a file without a frame count can be told.
    void SetFileSize(int64_t bytes);
    // Reads up to `size` bytes of sound; a size of 0 only looks for the format.
    [[nodiscard]] Result Read(unsigned char* out, size_t size);
    [[nodiscard]] PcmFormat Format() const { return m_format; }
    // The song's length from its frame count, or from its size and bit rate; none while unknown.
    [[nodiscard]] std::optional<double> LengthSeconds() const;
    // Bytes fed that the library has not decoded yet.
    [[nodiscard]] int64_t Waiting() const;
    // The library's words for its last failure.
    [[nodiscard]] std::string Error() const;

private:
    mpg123_handle_struct* m_pHandle = nullptr;
    PcmFormat m_format;
    int64_t m_nFed = 0;
};

}  // namespace vantrel
