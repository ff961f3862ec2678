#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantrel::demo {

// The command-line options of the demo web.
struct DemoOptions {
    int nPort = 0;                // 0: the system picks one
    int nPages = 5;               // result pages per search and site
    int nLinks = 8;               // .mp3 links per result page
    int nLatencyMs = 0;           // wait before every response
    int64_t nBandwidth = 0;       // bytes per second and response; 0: no cap
    int64_t nFileSize = 1 << 20;  // bytes of every .mp3 file
};

// Null, with a message in `error`, when an option is unknown or its value is not a number in
// range. Both "--name value" and "--name=value" are taken.
[[nodiscard]] std::optional<DemoOptions> ParseDemoOptions(const std::vector<std::string>& args,
                                                          std::string& error);

[[nodiscard]] const char* DemoUsage();

}  // namespace vantrel::demo
