#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vantrel {

// One unfinished download as it is kept across runs of the window.
struct KeptDownload {
    std::string url;
    std::string fileName;
    std::string musicDir;
    std::string partPath;
    int64_t bytes = 0;  // in the part file when the list was written
    std::string etag;
    std::string lastModified;
    bool failed = false;  // otherwise paused or running
    std::string error;
    int64_t size = -1;  // the whole file's size as its server gave it; -1 when not known

    bool operator==(const KeptDownload&) const = default;
};

// Fills in the bytes of the download's part file and the validators kept beside it, and the
// whole file's size from them when it is not known; 0 and empty for a part that is not there
// (yet).
void ReadPartFigures(KeptDownload& download);
// The whole file's size, when the download does not know it, from its part's validators: the
// window may not have heard it yet when the list was written (its report was on its way as the
// program closed).
void FillSize(KeptDownload& download);

// The window's list of unfinished downloads, in one file written atomically and flushed to the
// disk. A file that cannot be read back whole (cut short by a crash of the disk, or edited by
// hand) gives an empty list and is kept aside as "<file>.bad".
class KeptDownloads {
public:
    explicit KeptDownloads(std::filesystem::path file) : m_file(std::move(file)) {}

    // $XDG_STATE_HOME/vantrel/downloads, by default ~/.local/state/vantrel/downloads.
    [[nodiscard]] static std::filesystem::path DefaultFile();

    [[nodiscard]] const std::filesystem::path& File() const { return m_file; }
    [[nodiscard]] std::vector<KeptDownload> Load() const;
    [[nodiscard]] bool Save(const std::vector<KeptDownload>& downloads) const;

    // The text form: a first line naming the format, one tab-separated line per download with
    // '%', tabs and line ends escaped, and a last line with the count. A line of a list written
    // before the size was kept has one field less; its size is not known.
    [[nodiscard]] static std::string Format(const std::vector<KeptDownload>& downloads);
    // False when the text is not a whole list.
    [[nodiscard]] static bool Parse(const std::string& text, std::vector<KeptDownload>& downloads);

private:
    std::filesystem::path m_file;
};

}  // namespace vantrel
