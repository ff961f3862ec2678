#pragma once

#include <cstddef>
#include <cstdint>

namespace vantrel::demo {

// The bytes of an MP3 file of silence made of MPEG-1 Layer III frames (128 kbit/s, 48 kHz,
// mono, 384 bytes each, no padding): any slice can be made on its own, so a file of any size
// costs neither disk nor memory.
class SilentMp3 {
public:
    static constexpr size_t kFrameSize = 384;

    // Fills `out` with `length` bytes of the file from `offset` on.
    static void Fill(uint64_t offset, char* out, size_t length);
};

}  // namespace vantrel::demo
