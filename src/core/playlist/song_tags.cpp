#include "core/playlist/song_tags.h"

#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tag.h>
#include <taglib/tfilestream.h>
#include <taglib/tstring.h>

#include <algorithm>

namespace vantrel {
namespace {

// TagLib reads a tag in one piece and hunts for audio frames in small pieces, from the start
// and from the end. A real song's frames lie within a few small pieces of either place; a
// file without frames would be searched through, at a few megabytes a second.
constexpr unsigned long kLargestPiece = 16UL << 20;
constexpr unsigned long kSmallPiece = 64UL << 10;
constexpr unsigned long kSmallPieceBudget = 2UL << 20;

// The file as TagLib reads it: past the budget of small pieces, for a piece larger than any
// tag, or once a stop is asked for, it reads as if the file ended there.
class BoundedFileStream : public TagLib::FileStream {
public:
    BoundedFileStream(const std::string& path, std::stop_token stop)
        : TagLib::FileStream(path.c_str(), true), m_stop(std::move(stop)) {}

    TagLib::ByteVector readBlock(unsigned long length) override {
        if (m_stop.stop_requested() || length > kLargestPiece) return {};
        if (length <= kSmallPiece) {
            if (m_smallRead >= kSmallPieceBudget) return {};
            m_smallRead += length;
        }
        return TagLib::FileStream::readBlock(length);
    }

private:
    std::stop_token m_stop;
    unsigned long m_smallRead = 0;
};

std::string Utf8(const TagLib::String& text) {
    return text.to8Bit(true);
}

// The address of the ID3v2 tag's first frame `id`; empty without one.
std::string UrlFrame(const TagLib::ID3v2::Tag& tag, const char* id) {
    const TagLib::ID3v2::FrameList& frames = tag.frameList(id);
    return frames.isEmpty() ? std::string() : Utf8(frames.front()->toString());
}

std::optional<SongTags> Read(const std::string& path, std::stop_token stop) {
    BoundedFileStream stream(path, std::move(stop));
    if (!stream.isOpen()) return std::nullopt;
    // The playing time from the first frames: a VBR header when there is one, else the bit
    // rate and the file's length, which is quick for a folder of thousands of songs.
    const TagLib::FileRef file(&stream, true, TagLib::AudioProperties::Fast);
    if (file.isNull()) return std::nullopt;
    SongTags tags;
    if (const TagLib::Tag* tag = file.tag()) {
        tags.strTitle = Utf8(tag->title());
        tags.strArtist = Utf8(tag->artist());
        tags.strAlbum = Utf8(tag->album());
    }
    if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file.file()); mpeg && mpeg->hasID3v2Tag()) {
        tags.strPageUrl = UrlFrame(*mpeg->ID3v2Tag(), "WOAS");
        tags.strLicenceUrl = UrlFrame(*mpeg->ID3v2Tag(), "WCOP");
    }
    if (const TagLib::AudioProperties* audio = file.audioProperties())
        tags.nSeconds = std::max(0, audio->lengthInSeconds());
    return tags;
}

}  // namespace

std::optional<SongTags> ReadSongTags(const std::string& path, std::stop_token stop) {
    // TagLib reads files from anywhere; whatever it throws on one stays with that file.
    try {
        return Read(path, std::move(stop));
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace vantrel
