/*
 * Looks in a music folder for part files left by earlier downloads, and checks that a kept
 * download's paths stay in the music folder. A candidate needs a part-file name and must not be
 * among the kept paths. Its validators must name an address, and TargetFile::PartPath must derive
 * exactly its name from that address in this folder. Finally no other descriptor may hold it under
 * an exclusive lock. The matches get their figures from ReadPartFigures and are returned sorted by
 * part path.
 */
#include "core/transfer/unfinished_parts.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <system_error>

#include "core/transfer/download_slots.h"
#include "core/transfer/part_validators.h"
#include "core/transfer/target_file.h"

namespace vantrel {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPart = ".part";

// A key is either 6 characters that all pass isalnum, or 16 characters from 0-9 and a-f; any other
// length is never a key.
bool IsKey(std::string_view key) {
    const auto all = [key](auto test) {
        return std::all_of(key.begin(), key.end(),
                           [test](char c) { return test(static_cast<unsigned char>(c)) != 0; });
    };
    if (key.size() == 6) return all([](unsigned char c) { return std::isalnum(c); });
    if (key.size() == 16)
        return all([](unsigned char c) { return std::isdigit(c) || (c >= 'a' && c <= 'f'); });
    return false;
}

// True while a running download (of this or another program) holds the part.
bool IsHeld(const fs::path& part) {
    // O_NOFOLLOW makes a symbolic link fail to open, and O_NONBLOCK keeps a FIFO from blocking the
    // open. Any open failure counts as held, so the file is skipped.
    const int fd = ::open(part.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return true;
    struct stat status {};
    // The non-blocking shared lock fails only while an exclusive flock is held on the file; it is
    // dropped again by the close. A file that is not a regular file also counts as held.
    const bool held = ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
                      ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

// The path with its links and `..` steps resolved, without a separator at its end.
fs::path Resolved(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // Trailing slashes were stripped, so "/music/" and "/music" resolve alike; a failure gives an
    // empty path, which IsWithinMusicFolder never accepts.
    std::error_code error;
    const fs::path resolved = fs::weakly_canonical(path, error);
    return error ? fs::path() : resolved;
}

}  // namespace

bool UnfinishedParts::IsPartFileName(const std::string& name) {
    // For example, ".song.mp3.a1b2c3.part" passes, while "..a1b2c3.part" fails: its key dot sits
    // at index 1, which leaves no name before the key.
    if (!name.starts_with('.') || !name.ends_with(kPart)) return false;
    const std::string_view stem(name.data(), name.size() - kPart.size());
    const auto dot = stem.rfind('.');
    return dot != std::string_view::npos && dot > 1 && IsKey(stem.substr(dot + 1));
}

std::vector<KeptDownload> UnfinishedParts::Find(const fs::path& folder,
                                                const std::set<std::string>& kept) {
    std::set<fs::path> keptParts;
    // Normalization is only lexical, so "a/./b" matches "a/b", but a path reached through a link
    // does not match.
    for (const std::string& path : kept) keptParts.insert(fs::path(path).lexically_normal());
    std::vector<KeptDownload> found;
    std::error_code error;
    // A folder that cannot be opened yields no entries instead of throwing.
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const fs::path& part = entry.path();
        const std::string name = part.filename().string();
        if (!IsPartFileName(name) || keptParts.contains(part.lexically_normal())) continue;
        const std::optional<PartValidators> validators = PartValidators::Load(part.string());
        if (!validators || validators->url.empty()) continue;
        const std::string fileName = DownloadSlots::FileNameFromUrl(validators->url);
        const std::string expected =
            TargetFile::PartPath(folder.string(), fileName, validators->url);
        // A part whose name differs from the one its own address would give is left alone, even
        // when its validators load.
        if (fs::path(expected).filename() != name || IsHeld(part)) continue;
        KeptDownload download;
        download.url = validators->url;
        download.fileName = fileName;
        download.musicDir = TargetFile::JoinPath(folder.string(), "");
        download.partPath = part.string();
        ReadPartFigures(download);
        found.push_back(std::move(download));
    }
    // Directory order is unspecified, so sorting keeps the list in the same order from run to run.
    std::sort(found.begin(), found.end(),
              [](const KeptDownload& a, const KeptDownload& b) { return a.partPath < b.partPath; });
    return found;
}

bool IsWithinMusicFolder(const KeptDownload& download, const std::string& musicDir) {
    const fs::path folder(download.musicDir);
    const fs::path part(download.partPath);
    // Relative paths are rejected before anything is resolved.
    if (!folder.is_absolute() || !part.is_absolute()) return false;
    const fs::path music = Resolved(musicDir);
    // The recorded folder and the part's parent must both resolve to the music folder, and the
    // part's name must still be a part-file name.
    return !music.empty() && Resolved(folder.string()) == music &&
           Resolved(part.parent_path().string()) == music &&
           UnfinishedParts::IsPartFileName(part.filename().string());
}

}  // namespace vantrel
