#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/transfer/song_info.h"

namespace vantrel {

// What a player reads first of an MP3 file, read from the first bytes of a found file: the
// ID3v2 tag's texts (versions 2.2 to 2.4), then the first MPEG audio frame after it with its
// Xing, Info or VBRI header where it has one, which give the song's length and bit rate. Any
// bytes may come in: a page or an archive served under an .mp3 name is told apart from a song,
// and nothing is read outside the bytes given.
class SongHead {
public:
    enum class Verdict {
        Song,       // MPEG audio; Song() and Stream() say what was read
        TagGoesOn,  // the ID3v2 tag is larger than the bytes given: TagBytes() is its size
        NotMp3,     // no MPEG audio where a player looks for it
    };
    enum class Version { Mpeg1, Mpeg2, Mpeg25 };
    // The audio stream as its first frame describes it.
    struct Audio {
        Version version = Version::Mpeg1;
        int layer = 0;
        int sampleRate = 0;
        int channels = 0;
        int64_t firstFrame = 0;   // where the first frame starts in the file
        bool freeFormat = false;  // the headers tell no bit rate; it comes from the frames' size
        friend bool operator==(const Audio&, const Audio&) = default;
    };

    // Audio bytes a frame search wants after the tag: two frames of any bit rate the headers
    // name (the longest, Layer II at 384 kbit/s and 32 kHz, has 1,728 bytes) and the header
    // after them.
    static constexpr int64_t kAudioWanted = 4 * 1024;

    // Reads `bytes`, the file's bytes from `firstByte` on: the start of the file, or the audio
    // after a tag that was skipped, which ends at `firstByte`. `fileSize` is the whole file's
    // size when known (a Content-Range's total), which gives the length of a song without a
    // Xing or VBRI header.
    [[nodiscard]] static SongHead Read(std::string_view bytes, int64_t firstByte,
                                       std::optional<int64_t> fileSize);

    [[nodiscard]] Verdict Says() const { return m_verdict; }
    [[nodiscard]] const SongInfo& Song() const { return m_song; }
    [[nodiscard]] const std::optional<Audio>& Stream() const { return m_audio; }
    // The whole tag's size, header and footer included; 0 when the file starts with no tag.
    [[nodiscard]] int64_t TagBytes() const { return m_nTagBytes; }

private:
    explicit SongHead(Verdict verdict) : m_verdict(verdict) {}
    [[nodiscard]] static SongHead ReadBytes(std::string_view bytes, int64_t firstByte,
                                            std::optional<int64_t> fileSize);

    Verdict m_verdict = Verdict::NotMp3;
    SongInfo m_song;
    std::optional<Audio> m_audio;
    int64_t m_nTagBytes = 0;
};

}  // namespace vantrel
