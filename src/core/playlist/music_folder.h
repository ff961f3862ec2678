#pragma once

#include <optional>
#include <string>

#include "core/app/program_folder.h"

namespace vantrel {

// The folder downloads go to and the play list shows, ending in a separator.
struct MusicFolder {
    std::string strPath;
    // The setting could not be used (empty, not a folder, or one that cannot be made or
    // written), so the program's own music folder stands in; the window says so once.
    bool bFellBack = false;
};

// The "MusicDir" setting when it names a folder that exists or can be created and that the
// program may write into; otherwise the default music folder beside the program. An empty
// setting never means the root folder, and a relative one never means a folder below wherever
// the program was started; a leading "~/" means the home folder.
[[nodiscard]] MusicFolder ResolveMusicFolder(const std::string& setting,
                                             const ProgramFolder& folder);

// The folder as typed, with a leading "~" or "~/" standing for `home`; null when it is not an
// absolute path then.
[[nodiscard]] std::optional<std::string> AbsoluteMusicDir(const std::string& text,
                                                          const std::string& home);

}  // namespace vantrel
