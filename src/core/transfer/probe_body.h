#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/transfer/response_head.h"

namespace vantrel {

// The part of a found file that its probe reads: the file's bytes `first` to `last` out of one
// answer. A server that sends the part asked for (206 from `first`) sends it whole, so its
// connection serves the next probe; one that ignores the range and sends the whole file (200)
// is read only as far as the part goes, and further over a song's tag that goes on past it
// (up to the tag's end and the head after it), then the transfer ends.
class ProbeBody {
public:
    // What a probe asks for first: the tag of most songs and a few seconds of audio.
    static constexpr int64_t kHeadBytes = 64 * 1024;
    // A tag up to this size is read; the audio after a larger one is read without it.
    static constexpr int64_t kLargestTag = 1024 * 1024;

    ProbeBody(int64_t first, int64_t last) : m_nFirst(first), m_nLast(last) {}

    // The request header that asks for the part.
    [[nodiscard]] std::string RangeHeader() const;
    // At the answer's headers: true when its body holds the part from its first byte on.
    [[nodiscard]] bool Fits(const HttpHead& head);
    // A piece of the body: 0 to go on, or HttpSession::kEnough once the part is complete.
    [[nodiscard]] int Take(const char* data, size_t size);

    // The bytes kept, from `first` on.
    [[nodiscard]] const std::string& Bytes() const { return m_bytes; }
    // The answer's body was read: it fitted the part.
    [[nodiscard]] bool Fitted() const { return m_bFitted; }
    // The answer was the whole file, from its first byte.
    [[nodiscard]] bool WholeFile() const { return m_bWholeFile; }

private:
    [[nodiscard]] int64_t Wanted() const { return m_nLast - m_nFirst + 1; }
    // A whole file's part is complete: true when the song's tag goes on past it and the part
    // now reaches further.
    [[nodiscard]] bool ReachOverTag();

    int64_t m_nFirst;
    int64_t m_nLast;
    std::string m_bytes;
    bool m_bFitted = false;
    bool m_bWholeFile = false;
    bool m_bReached = false;
    std::optional<int64_t> m_fileSize;
};

}  // namespace vantrel
