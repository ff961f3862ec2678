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

// One file of an item's metadata answer; `size` and `length` come as strings and may be missing.
struct ArchiveFile {
    std::string strName;  // the path inside the item, sub-folders separated by "/"
    std::string strTitle;
    std::optional<int64_t> size;
};

// An item's metadata answer: {"files":[...], ...}. An item that is dark or gone answers {} or
// has no "files".
struct ArchiveItem {
    bool bDark = false;
    std::vector<ArchiveFile> files;  // files without a name are left out
};

// Null when the text is not JSON of that shape.
[[nodiscard]] std::optional<ArchiveSearchAnswer> ParseArchiveSearch(std::string_view text);
[[nodiscard]] std::optional<ArchiveItem> ParseArchiveItem(std::string_view text);

}  // namespace vantrel
