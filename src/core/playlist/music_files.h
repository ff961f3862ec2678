#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace vantrel {

// One file of the music folder as the play list shows it.
struct MusicFile {
    std::string strName;
    int64_t nSize = 0;
    int64_t nModified = 0;  // the last change, in nanoseconds since 1970

    bool operator==(const MusicFile&) const = default;
};

// The .mp3 files of the music folder: listing, renaming and deleting them. The folder path is
// joined with file names by plain concatenation, so it normally ends in '/'.
class MusicFiles {
public:
    static constexpr std::string_view kExtension = ".mp3";

    explicit MusicFiles(std::string folder) : m_strFolder(std::move(folder)) {}

    // Every file whose name ends in ".mp3" (letter case ignored), folders skipped, ordered by
    // name without regard to case; empty when the folder is missing.
    [[nodiscard]] std::vector<MusicFile> ListMp3Files() const;
    [[nodiscard]] std::string PathOf(std::string_view name) const;

    // The name offered for renaming: the first ".mp3" removed, or an ending in another letter
    // case when the name holds none.
    [[nodiscard]] static std::string ProposedName(std::string_view name);
    // False for a name that is empty, "." or "..", or holds '/' or a control character.
    [[nodiscard]] static bool IsValidNewName(std::string_view name);
    // Renames `name` to `newBase` + ".mp3" without ever replacing an existing file: a taken
    // name gives errc::file_exists. Keeping the name changes nothing.
    [[nodiscard]] std::error_code Rename(std::string_view name, std::string_view newBase) const;
    // Removes the file for good.
    [[nodiscard]] std::error_code Delete(std::string_view name) const;

private:
    std::string m_strFolder;
};

}  // namespace vantrel
