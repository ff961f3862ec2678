/*
 * Lists, renames and deletes the .mp3 files of one folder, naming each file by its name joined to
 * the folder string through PathOf. ListMp3Files walks the folder's entries, stats each match for
 * its size and change time, and sorts the result by lowercased name. Rename and Delete hand back
 * the errno of the failing system call as a generic error_code, or an empty one on success.
 */
#include "core/playlist/music_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "core/text/ascii_text.h"

namespace vantrel {
namespace {

namespace fs = std::filesystem;

bool HasMp3Ending(std::string_view name) {
    // The length test comes first so that substr never starts past the end: "mp3" (3 bytes) is
    // rejected before the 4-byte ending is compared.
    return name.size() >= MusicFiles::kExtension.size() &&
           SameAsciiNoCase(name.substr(name.size() - MusicFiles::kExtension.size()),
                           MusicFiles::kExtension);
}

std::error_code LastError() {
    return {errno, std::generic_category()};
}

// A rename that fails instead of replacing. File systems without that kind of rename get a
// hard link and an unlink, which refuse an existing target in the same way.
std::error_code RenameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
    // EINVAL or ENOSYS means the kernel or file system lacks the no-replace flag. Any other errno,
    // such as EEXIST for a taken name, is returned as it is.
    if (errno != EINVAL && errno != ENOSYS) return LastError();
    if (::link(from.c_str(), to.c_str()) != 0) return LastError();
    // After the link both names point at the file. If the old name cannot be removed, the new link
    // is dropped so the file keeps only its old name.
    if (::unlink(from.c_str()) != 0) {
        const std::error_code error = LastError();
        (void)::unlink(to.c_str());
        return error;
    }
    return {};
}

}  // namespace

std::vector<MusicFile> MusicFiles::ListMp3Files() const {
    std::vector<MusicFile> files;
    std::error_code error;
    // If the folder cannot be opened, the iterator starts at its end, so a missing folder gives an
    // empty list.
    for (const fs::directory_entry& entry : fs::directory_iterator(m_strFolder, error)) {
        const std::string name = entry.path().filename().string();
        std::error_code ignored;
        if (!HasMp3Ending(name) || entry.is_directory(ignored)) continue;
        struct stat status {};
        // A file that cannot be stat'ed is still listed, with size and time zero.
        if (::stat(entry.path().c_str(), &status) != 0) status = {};
        files.push_back({name, status.st_size,
                         int64_t{status.st_mtim.tv_sec} * 1'000'000'000 + status.st_mtim.tv_nsec});
    }
    std::ranges::sort(files, [](const MusicFile& a, const MusicFile& b) {
        return LowerAscii(a.strName) < LowerAscii(b.strName);
    });
    return files;
}

std::string MusicFiles::PathOf(std::string_view name) const {
    return m_strFolder + std::string(name);
}

std::string MusicFiles::ProposedName(std::string_view name) {
    std::string proposal(name);
    // The first exact-case ".mp3" is cut wherever it stands: "a.mp3 live.mp3" gives "a live.mp3".
    // Only when there is none is an ending such as ".MP3" cut: "Song.MP3" gives "Song".
    if (const size_t at = proposal.find(kExtension); at != std::string::npos)
        return proposal.erase(at, kExtension.size());
    if (HasMp3Ending(proposal)) proposal.resize(proposal.size() - kExtension.size());
    return proposal;
}

bool MusicFiles::IsValidNewName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return std::ranges::none_of(name, [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return c == '/' || byte < 0x20 || byte == 0x7F;
    });
}

std::error_code MusicFiles::Rename(std::string_view name, std::string_view newBase) const {
    const std::string newName = std::string(newBase) + std::string(kExtension);
    if (newName == name) return {};
    return RenameNoReplace(PathOf(name), PathOf(newName));
}

std::error_code MusicFiles::Delete(std::string_view name) const {
    if (::unlink(PathOf(name).c_str()) != 0) return LastError();
    return {};
}

}  // namespace vantrel
