#pragma once

#include <string>
#include <vector>

namespace vantrel::cli {

using Args = std::vector<std::string>;

// Each subcommand returns the process exit status.
int RunInfo(const Args& args);
int RunSearch(const Args& args);
int RunLinks(const Args& args);
int RunDownload(const Args& args);
int RunEngines(const Args& args);

}  // namespace vantrel::cli
