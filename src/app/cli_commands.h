#pragma once

#include "app/cli_args.h"

namespace vantrel::cli {

// The options of each subcommand (--help is every command's). A subcommand is one row in the
// command table of cli_main.cpp: its name, these options and its Run function, which gets
// the words after the command already parsed and returns the exit status.
inline constexpr OptionSpec kSearchOptions[] = {{"site1", true}, {"site2", true}, {"json", false}};
inline constexpr OptionSpec kLinksOptions[] = {{"page", true}, {"content-type", true}};
inline constexpr OptionSpec kDownloadOptions[] = {
    {"dir", true},          {"replace", false},   {"skip-existing", false},
    {"max-parallel", true}, {"limit-rate", true}, {"input-file", true, 'i'},
    {"checksum", true}};

inline constexpr OptionSpec kEnginesOptions[] = {
    {"page-param", true}, {"follow", true},  {"home", true},     {"archive", true},
    {"openverse", true},  {"jamendo", true}, {"ccmixter", true}, {"client-id", true}};

int RunInfo(const CliArgs& args);
int RunSearch(const CliArgs& args);
int RunLinks(const CliArgs& args);
int RunDownload(const CliArgs& args);
int RunEngines(const CliArgs& args);

}  // namespace vantrel::cli
