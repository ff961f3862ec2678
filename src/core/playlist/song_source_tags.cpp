#include "core/playlist/song_source_tags.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/urllinkframe.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>

namespace vantrel {
namespace {

// A song is read whole into memory to be tagged there; larger files are left as they are.
constexpr off_t kLargestTaggedFile = off_t{512} << 20;

// The address with every byte that is not printable ASCII percent-encoded.
std::string Latin1Address(const std::string& url) {
    std::string out;
    for (const char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte > 0x20 && byte < 0x7F) {
            out += c;
            continue;
        }
        out += '%';
        out += "0123456789ABCDEF"[byte >> 4];
        out += "0123456789ABCDEF"[byte & 0xF];
    }
    return out;
}

void SetUrlFrame(TagLib::ID3v2::Tag& tag, const char* id, const std::string& url) {
    if (url.empty()) return;
    tag.removeFrames(id);
    auto* frame = new TagLib::ID3v2::UrlLinkFrame(TagLib::ByteVector(id));
    frame->setUrl(TagLib::String(Latin1Address(url), TagLib::String::Latin1));
    tag.addFrame(frame);
}

std::optional<TagLib::ByteVector> ReadWhole(int fd, struct stat& status) {
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size > kLargestTaggedFile)
        return std::nullopt;
    TagLib::ByteVector bytes(static_cast<unsigned int>(status.st_size), '\0');
    for (off_t at = 0; at < status.st_size;) {
        const ssize_t got =
            ::pread(fd, bytes.data() + at, static_cast<size_t>(status.st_size - at), at);
        if (got <= 0) return std::nullopt;
        at += got;
    }
    return bytes;
}

bool WriteAll(int fd, const TagLib::ByteVector& bytes) {
    for (size_t at = 0; at < bytes.size();) {
        const ssize_t wrote = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (wrote <= 0) return false;
        at += static_cast<size_t>(wrote);
    }
    return ::fsync(fd) == 0;
}

// Writes the bytes to a new file beside `path` with the same permissions and renames it over
// `path`; the new file goes when anything fails.
bool ReplaceWith(const std::string& path, const TagLib::ByteVector& bytes, mode_t mode) {
    const std::filesystem::path target(path);
    std::string temp = (target.parent_path() / ("." + target.filename().string() + ".tagXXXXXX"));
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    const bool written = ::fchmod(fd, mode & 07777) == 0 && WriteAll(fd, bytes);
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || std::rename(temp.c_str(), path.c_str()) != 0) {
        (void)::unlink(temp.c_str());
        return false;
    }
    const int folder = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        (void)::fsync(folder);
        (void)::close(folder);
    }
    return true;
}

bool Write(const std::string& path, const SongSource& source) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    struct stat status {};
    std::optional<TagLib::ByteVector> bytes = ReadWhole(fd, status);
    ::close(fd);
    if (!bytes) return false;
    TagLib::ByteVectorStream stream(*bytes);
    TagLib::MPEG::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
    // TagLib would tag any bytes; only a file with an MPEG audio frame is a song.
    if (!file.isValid() || file.firstFrameOffset() < 0) return false;
    TagLib::ID3v2::Tag* tag = file.ID3v2Tag(true);
    SetUrlFrame(*tag, "WOAS", source.strPageUrl);
    SetUrlFrame(*tag, "WCOP", source.strLicenceUrl);
    if (!file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone, TagLib::ID3v2::v4,
                   TagLib::File::DoNotDuplicate))
        return false;
    return ReplaceWith(path, *stream.data(), status.st_mode);
}

}  // namespace

bool WriteSongSource(const std::string& path, const SongSource& source) {
    if (source.Empty()) return true;
    // TagLib reads files from anywhere; whatever it throws on one stays with that file.
    try {
        return Write(path, source);
    } catch (...) {
        return false;
    }
}

}  // namespace vantrel
