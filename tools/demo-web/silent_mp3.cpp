#include "silent_mp3.h"

#include <array>
#include <cstring>

namespace vantrel::demo {

namespace {

// Frame header: sync, MPEG-1, Layer III, no CRC; 128 kbit/s, 48 kHz, no padding; mono. The
// side information and main data that follow are zero: no audio data, which decodes as silence.
constexpr std::array<unsigned char, 4> kHeader = {0xFF, 0xFB, 0x94, 0xC0};

}  // namespace

void SilentMp3::Fill(uint64_t offset, char* out, size_t length) {
    std::memset(out, 0, length);
    uint64_t frameStart = offset - offset % kFrameSize;
    for (; frameStart < offset + length; frameStart += kFrameSize) {
        for (size_t i = 0; i < kHeader.size(); ++i) {
            const uint64_t at = frameStart + i;
            if (at >= offset && at < offset + length)
                out[at - offset] = static_cast<char>(kHeader[i]);
        }
    }
}

}  // namespace vantrel::demo
