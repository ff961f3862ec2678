#pragma once

#include <filesystem>
#include <set>
#include <string>

namespace vantrel {

// Deletes what downloads of an earlier run left in a music folder and nobody goes on with: the
// hidden part files (".<name>.<key>.part", the key of six letters and digits or sixteen
// hexadecimal digits) that no kept download names and no running program holds locked, and
// validator files whose part file is gone. Songs and other files are never touched.
class PartFileSweep {
public:
    // The number of part files deleted.
    static int Sweep(const std::filesystem::path& folder, const std::set<std::string>& kept);

    // True for a name a download gives its part file.
    [[nodiscard]] static bool IsPartFileName(const std::string& name);
};

}  // namespace vantrel
