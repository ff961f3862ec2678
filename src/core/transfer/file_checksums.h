#pragma once

#include <string>

namespace vantrel {

// The digests a file must have, as lower-case hexadecimal; empty when not known. A download
// that knows one checks the bytes it wrote against it before the file takes its name.
struct FileChecksums {
    std::string strMd5{};
    std::string strSha1{};
    // Where fresh digests can be read when the file does not match them (the archive item's
    // file list, whose files are made again now and then) and the file's name there; empty when
    // nowhere.
    std::string strSourceUrl{};
    std::string strSourceName{};

    [[nodiscard]] bool Empty() const { return strMd5.empty() && strSha1.empty(); }
    friend bool operator==(const FileChecksums&, const FileChecksums&) = default;
};

}  // namespace vantrel
