/*
 * Builds a silent MP3 by repeating one zero-filled frame behind a fixed header, then has TagLib
 * add an ID3v2 tag and save the file in place.
 */
#include "support/tagged_song.h"

#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include <fstream>

namespace vantrel::test {
namespace {

// The MPEG-1 Layer III frame length, 144 times the bit rate over the sample rate, comes to 104
// bytes here without padding.
constexpr int kFrameBytes = 144 * 32000 / 44100;
constexpr int kBytesPerSecond = 32000 / 8;
// MPEG-1 Layer III, 32 kbit/s, 44.1 kHz, mono.
constexpr char kFrameHeader[] = "\xFF\xFB\x10\xC4";

TagLib::String Utf8(const std::string& text) {
    return {text, TagLib::String::UTF8};
}

}  // namespace

bool WriteTaggedSong(const std::filesystem::path& path, int seconds, const std::string& title,
                     const std::string& artist, const std::string& album) {
    std::string frame(kFrameBytes, '\0');
    frame.replace(0, 4, kFrameHeader);
    {
        std::ofstream out(path, std::ios::binary);
        // One second writes 39 frames, 4056 bytes, the first count of frames to reach 4000 bytes.
        for (int i = 0; i * kFrameBytes < seconds * kBytesPerSecond; ++i) out << frame;
        if (!out) return false;
    }
    // The stream's scope has closed the file before TagLib opens it.
    TagLib::MPEG::File song(path.c_str());
    if (!song.isValid()) return false;
    // The true argument makes TagLib create the tag when the file has none.
    TagLib::ID3v2::Tag* tag = song.ID3v2Tag(true);
    tag->setTitle(Utf8(title));
    tag->setArtist(Utf8(artist));
    tag->setAlbum(Utf8(album));
    return song.save();
}

}  // namespace vantrel::test
