#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

// One item of an Internet Archive search answer. Title and creator may come as a string or as a
// list of strings; a list is joined with "; ".
struct ArchiveDoc {
    std::string strIdentifier;
    std::string strTitle;
    std::string strCreator;
};

// A page of the archive's search answer: {"response":{"numFound":N,"start":S,"docs":[...]}}.
struct ArchiveSearchAnswer {
    int64_t nFound = 0;
    int64_t nStart = 0;
    std::vector<ArchiveDoc> docs;  // items without an identifier are left out

    // More pages follow while the ones read so far hold fewer items than were found.
    [[nodiscard]] bool HasMorePages() const {
        return nStart + static_cast<int64_t>(docs.size()) < nFound && !docs.empty();
    }
};

// One file of an item's metadata answer. The archive writes its numbers as strings; any field
// may be missing.
struct ArchiveFile {
    std::string strName;  // the path inside the item, sub-folders separated by "/"
    std::string strTitle;
    std::string strCreator;
    std::string strAlbum;
    std::string strFormat;    // "VBR MP3", "128Kbps MP3", "MP3 Sample", "Flac", ...
    std::string strOriginal;  // for a derivative, the name of the file it was made from
    std::string strMd5;       // lower-case hexadecimal
    std::string strSha1;
    std::optional<int64_t> size;
    std::optional<double> lengthSeconds;  // "215.30" or "3:35"
    std::optional<int> track;             // "04" or "4/12"
    bool bPrivate = false;                // only the item's owners may download it
};

// An item's metadata answer: {"files":[...], "metadata":{...}, "is_dark":..., ...}. An item that
// is dark, withheld from download or gone answers {} or [] or says so, and lists no file.
struct ArchiveItem {
    bool bDark = false;
    std::string strTitle;
    std::string strCreator;
    std::string strLicenseUrl;
    std::optional<int> year;
    std::vector<ArchiveFile> files;  // files without a name are left out
};

// Null when the text is not JSON of that shape.
[[nodiscard]] std::optional<ArchiveSearchAnswer> ParseArchiveSearch(std::string_view text);
[[nodiscard]] std::optional<ArchiveItem> ParseArchiveItem(std::string_view text);

}  // namespace vantrel
