// Fuzz target: reading a found file's first bytes as a probe does. The input's first byte says
// whether the file's size is known and whether the bytes follow a skipped tag; the next four
// give how much longer than the bytes the file is; the rest are the bytes. Nothing may be read
// outside them, and what is read must make sense.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "core/transfer/song_head.h"

namespace {

constexpr size_t kControlBytes = 5;

void Check(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kControlBytes) return 0;
    const uint8_t mode = data[0];
    const int64_t more = (int64_t{data[1]} << 24) | (data[2] << 16) | (data[3] << 8) | data[4];
    const std::string_view bytes(reinterpret_cast<const char*>(data + kControlBytes),
                                 size - kControlBytes);
    const int64_t firstByte = (mode & 2) ? 1 + (more & 0xFFFFF) : 0;
    const auto given = static_cast<int64_t>(bytes.size());
    std::optional<int64_t> fileSize;
    if (mode & 1) fileSize = firstByte + given + ((mode & 4) ? 0 : more);

    const vantrel::SongHead head = vantrel::SongHead::Read(bytes, firstByte, fileSize);
    switch (head.Says()) {
        case vantrel::SongHead::Verdict::Song: {
            Check(head.Stream().has_value());
            const int64_t first = head.Stream()->firstFrame;
            Check(first >= firstByte && first < firstByte + given);
            Check(head.Stream()->sampleRate > 0 && head.Stream()->layer >= 1 &&
                  head.Stream()->layer <= 3);
            const auto& song = head.Song();
            Check(!song.lengthSeconds ||
                  (std::isfinite(*song.lengthSeconds) && *song.lengthSeconds >= 0));
            Check(!song.bitrateKbps || *song.bitrateKbps >= 0);
            break;
        }
        case vantrel::SongHead::Verdict::TagGoesOn:
            Check(firstByte == 0 && head.TagBytes() > 0 && !head.Stream());
            Check(head.TagBytes() + vantrel::SongHead::kAudioWanted > given);
            break;
        case vantrel::SongHead::Verdict::NotMp3:
            Check(!head.Stream());
            break;
    }
    return 0;
}
