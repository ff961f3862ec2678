#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vantrel {

// What reading a settings or language file gave.
struct FileRead {
    enum class Status {
        Read,
        Missing,   // no such file, or something other than a regular file in its place
        TooLarge,  // over the cap: not even read
        Failed,    // there, but it could not be read
    };
    Status status = Status::Missing;
    std::string text;
};

// Reads a regular file of at most `maxBytes`. The file is opened without blocking and checked
// on its open descriptor, so a FIFO, a device or a folder in its place never hangs the program
// and counts as missing; a file over the cap costs no more than learning its size.
[[nodiscard]] FileRead ReadRegularFile(const std::filesystem::path& path, size_t maxBytes);

// The whole content of a regular file of at most 16 MiB, or null when there is none to read.
[[nodiscard]] std::optional<std::string> ReadTextFile(const std::filesystem::path& path);

// Flushes a folder's entries (a rename or a new name in it) to the disk; false when it could not.
// Threads asking for the same folder at once share one flush (see FolderSync).
[[nodiscard]] bool SyncFolder(const std::filesystem::path& folder);

// Writes a temporary file beside `path`, flushes it to the disk and renames it over `path`,
// creating the folder when needed, so readers see either the old or the new content and never a
// part, also after a crash.
[[nodiscard]] bool WriteTextFileAtomically(const std::filesystem::path& path,
                                           std::string_view content);

// The same without waiting for the disk: for files that only spare work, such as the validators
// beside a part file. Readers still never see a part, but after a crash the name may hold the
// old content or a shortened new one.
[[nodiscard]] bool ReplaceTextFile(const std::filesystem::path& path, std::string_view content);

}  // namespace vantrel
