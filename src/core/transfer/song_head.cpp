#include "core/transfer/song_head.h"

#include <mpg123.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/mpegheader.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/xingheader.h>

#include <cmath>
#include <limits>
#include <memory>

namespace vantrel {
namespace {

constexpr std::string_view kId3 = "ID3";
constexpr size_t kId3HeaderBytes = 10;
// Above the highest bit rate of MPEG audio (free format reaches 640 kbit/s): an average beyond
// it comes from a VBR header whose counts are not the stream's.
constexpr double kHighestKbps = 1000.0;

// The first frame and what its header, and a Xing, Info or VBRI header in it, tell.
struct FirstFrame {
    SongHead::Audio audio;
    int bitrateKbps = 0;  // 0 for free format
    int samplesPerFrame = 0;
    int64_t frames = 0;       // the whole stream's, from a Xing, Info or VBRI header; 0: none
    int64_t streamBytes = 0;  // the same header's count of the stream's bytes; 0: none
    bool vbr = false;
};

std::string Utf8(const TagLib::String& text) {
    return text.to8Bit(true);
}

// TagLib's MPEG file over bytes in memory. It reads the tags but no audio properties: those
// need the file's end, and the frames are looked at here.
class MemoryMpegFile {
public:
    explicit MemoryMpegFile(std::string_view bytes)
        : m_stream(TagLib::ByteVector(bytes.data(), static_cast<unsigned>(bytes.size()))),
          m_file(&m_stream, TagLib::ID3v2::FrameFactory::instance(), false) {}

    TagLib::MPEG::File& File() { return m_file; }

private:
    TagLib::ByteVectorStream m_stream;
    TagLib::MPEG::File m_file;
};

SongHead::Version VersionOf(TagLib::MPEG::Header::Version version) {
    switch (version) {
        case TagLib::MPEG::Header::Version1:
            return SongHead::Version::Mpeg1;
        case TagLib::MPEG::Header::Version2:
            return SongHead::Version::Mpeg2;
        case TagLib::MPEG::Header::Version2_5:
            return SongHead::Version::Mpeg25;
    }
    return SongHead::Version::Mpeg1;
}

// The first frame at or after `from`, confirmed by a header of the same stream where the next
// frame must start. One found further on, past junk, is confirmed by the frame after that too,
// so that the random bytes of an archive seldom pass for a stream.
long FindFirstFrame(TagLib::MPEG::File& file, long from) {
    for (long offset = file.nextFrameOffset(from); offset >= 0;
         offset = file.nextFrameOffset(offset + 1)) {
        const TagLib::MPEG::Header header(&file, offset, true);
        if (offset == from) return offset;
        const TagLib::MPEG::Header next(&file, offset + header.frameLength(), true);
        if (next.isValid()) return offset;
    }
    return -1;
}

// The identifier of a Xing header is "Xing" in a VBR stream and "Info" in a CBR one.
bool IsVbr(const TagLib::ByteVector& frame, const TagLib::MPEG::XingHeader& xing) {
    return xing.type() == TagLib::MPEG::XingHeader::VBRI || frame.find("Xing") >= 0;
}

std::optional<FirstFrame> ReadFirstFrame(TagLib::MPEG::File& file, long from) {
    const long offset = FindFirstFrame(file, from);
    if (offset < 0) return std::nullopt;
    const TagLib::MPEG::Header header(&file, offset, true);
    FirstFrame first;
    first.audio.version = VersionOf(header.version());
    first.audio.layer = header.layer();
    first.audio.sampleRate = header.sampleRate();
    first.audio.channels = header.channelMode() == TagLib::MPEG::Header::SingleChannel ? 1 : 2;
    first.audio.firstFrame = offset;
    first.bitrateKbps = header.bitrate();
    first.samplesPerFrame = header.samplesPerFrame();
    file.seek(offset);
    const TagLib::ByteVector frame = file.readBlock(static_cast<unsigned>(header.frameLength()));
    const TagLib::MPEG::XingHeader xing(frame);
    if (xing.isValid()) {
        first.frames = xing.totalFrames();
        first.streamBytes = xing.totalSize();
        first.vbr = IsVbr(frame, xing);
    }
    return first;
}

// A stream whose headers carry no bit rate (free format), which TagLib does not read; libmpg123
// measures its frames. Only a stream that starts right at `audio`, the bytes from `offset` on,
// counts.
std::optional<FirstFrame> ReadFreeFormat(std::string_view audio, int64_t offset) {
    std::unique_ptr<mpg123_handle, void (*)(mpg123_handle*)> handle(mpg123_new(nullptr, nullptr),
                                                                    mpg123_delete);
    if (!handle || mpg123_param(handle.get(), MPG123_FLAGS, MPG123_QUIET, 0) != MPG123_OK ||
        mpg123_open_feed(handle.get()) != MPG123_OK ||
        mpg123_feed(handle.get(), reinterpret_cast<const unsigned char*>(audio.data()),
                    audio.size()) != MPG123_OK) {
        return std::nullopt;
    }
    const int found = mpg123_framebyframe_next(handle.get());
    mpg123_frameinfo2 info{};
    if ((found != MPG123_OK && found != MPG123_NEW_FORMAT) ||
        mpg123_info2(handle.get(), &info) != MPG123_OK || info.bitrate != 0 ||
        mpg123_framepos(handle.get()) != 0 || info.rate <= 0) {
        return std::nullopt;
    }
    FirstFrame first;
    first.audio.version = info.version == MPG123_1_0   ? SongHead::Version::Mpeg1
                          : info.version == MPG123_2_0 ? SongHead::Version::Mpeg2
                                                       : SongHead::Version::Mpeg25;
    first.audio.layer = info.layer;
    first.audio.sampleRate = static_cast<int>(info.rate);
    first.audio.channels = info.mode == MPG123_M_MONO ? 1 : 2;
    first.audio.freeFormat = true;
    first.audio.firstFrame = offset;
    first.samplesPerFrame = mpg123_spf(handle.get());
    if (first.samplesPerFrame <= 0) return std::nullopt;
    first.bitrateKbps = static_cast<int>(
        std::lround(8.0 * info.framesize * info.rate / first.samplesPerFrame / 1000.0));
    return first;
}

// Length and bit rate: exact from a Xing, Info or VBRI header, else from the file's size and
// the first frame's bit rate.
void Measure(const FirstFrame& first, std::optional<int64_t> fileSize, SongInfo& song) {
    const int64_t audioBytes = fileSize ? *fileSize - first.audio.firstFrame : 0;
    song.bVbr = first.vbr;
    if (first.frames > 0 && first.audio.sampleRate > 0) {
        const double seconds =
            static_cast<double>(first.frames) * first.samplesPerFrame / first.audio.sampleRate;
        song.lengthSeconds = seconds;
        const int64_t bytes = first.streamBytes > 0 ? first.streamBytes : audioBytes;
        const double average = bytes * 8.0 / seconds / 1000.0;
        if (first.vbr && bytes > 0 && average <= kHighestKbps) {
            song.bitrateKbps = static_cast<int>(std::lround(average));
        } else if (first.bitrateKbps > 0) {
            song.bitrateKbps = first.bitrateKbps;
        }
        return;
    }
    if (first.bitrateKbps <= 0) return;
    song.bitrateKbps = first.bitrateKbps;
    if (audioBytes > 0) song.lengthSeconds = audioBytes * 8.0 / (first.bitrateKbps * 1000.0);
}

// A tag's number, when it is one; TagLib gives a negative one as a large unsigned number.
std::optional<int> TagNumber(unsigned int number) {
    if (number == 0 || number > static_cast<unsigned>(std::numeric_limits<int>::max()))
        return std::nullopt;
    return static_cast<int>(number);
}

SongInfo TagTexts(const TagLib::ID3v2::Tag& tag) {
    SongInfo song;
    song.strTitle = Utf8(tag.title());
    song.strArtist = Utf8(tag.artist());
    song.strAlbum = Utf8(tag.album());
    song.track = TagNumber(tag.track());
    song.year = TagNumber(tag.year());
    return song;
}

// The size of the ID3v2 tag the bytes start with; 0 when they start with none.
int64_t TagSize(std::string_view bytes) {
    if (bytes.size() < kId3HeaderBytes || !bytes.starts_with(kId3)) return 0;
    const TagLib::ID3v2::Header header(TagLib::ByteVector(bytes.data(), kId3HeaderBytes));
    return header.completeTagSize();
}

}  // namespace

SongHead SongHead::Read(std::string_view bytes, int64_t firstByte,
                        std::optional<int64_t> fileSize) {
    // TagLib and libmpg123 read bytes from anywhere; whatever they throw stays here.
    try {
        return ReadBytes(bytes, firstByte, fileSize);
    } catch (...) {
        return SongHead(Verdict::NotMp3);
    }
}

SongHead SongHead::ReadBytes(std::string_view bytes, int64_t firstByte,
                             std::optional<int64_t> fileSize) {
    const int64_t tagBytes = firstByte > 0 ? 0 : TagSize(bytes);
    const auto given = static_cast<int64_t>(bytes.size());
    const bool fileGoesOn = !fileSize || *fileSize > firstByte + given;
    if (tagBytes > 0 && fileGoesOn && tagBytes + kAudioWanted > given) {
        SongHead head(Verdict::TagGoesOn);
        head.m_nTagBytes = tagBytes;
        return head;
    }
    // A file that ends within its tag holds no song.
    if (tagBytes >= given) return SongHead(Verdict::NotMp3);
    MemoryMpegFile file(bytes);
    std::optional<FirstFrame> first = ReadFirstFrame(file.File(), static_cast<long>(tagBytes));
    if (!first) first = ReadFreeFormat(bytes.substr(static_cast<size_t>(tagBytes)), tagBytes);
    if (!first) return SongHead(Verdict::NotMp3);
    first->audio.firstFrame += firstByte;
    SongHead head(Verdict::Song);
    head.m_nTagBytes = tagBytes;
    if (const TagLib::ID3v2::Tag* tag = tagBytes > 0 ? file.File().ID3v2Tag() : nullptr)
        head.m_song = TagTexts(*tag);
    Measure(*first, fileSize, head.m_song);
    head.m_audio = first->audio;
    return head;
}

}  // namespace vantrel
