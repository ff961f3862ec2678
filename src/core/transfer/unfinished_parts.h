#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/transfer/kept_downloads.h"

namespace vantrel {

// The downloads of an earlier run (of the window or of `vantrel-cli`) that a music folder holds
// and nobody goes on with: hidden part files (".<name>.<key>.part") with a validators file
// beside them that names the address the part's name comes from, that no kept download names
// and no running program holds locked. Nothing is deleted here: the window lists them as paused
// rows the user can resume or clear. Any other file, however much it looks like a part file, is
// none of the program's business.
class UnfinishedParts {
public:
    // The found downloads, with their part's figures; `kept` holds the part paths of the kept
    // downloads.
    [[nodiscard]] static std::vector<KeptDownload> Find(const std::filesystem::path& folder,
                                                        const std::set<std::string>& kept);

    // True for a name a download gives its part file.
    [[nodiscard]] static bool IsPartFileName(const std::string& name);
};

// True when the kept download writes into `musicDir` itself, once `..` steps and symbolic links
// are resolved: a list edited by hand (or by someone else) must not lead the program to act on
// files elsewhere.
[[nodiscard]] bool IsWithinMusicFolder(const KeptDownload& download, const std::string& musicDir);

}  // namespace vantrel
