#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace vantrel::cli {

// What `vantrel-cli --help` and `vantrel-cli COMMAND --help` print. The manual page
// vantrel-cli.1 says the same at length.
class CliHelp {
public:
    // The synopsis of every command, the common options and the exit codes.
    static void PrintProgram(std::FILE* out);
    // The synopsis, description and options of one command; false for an unknown command.
    static bool PrintCommand(std::string_view command, std::FILE* out);
    static void PrintVersion(std::FILE* out);
    // Says on standard error what is wrong with the command line ("vantrel-cli: search: ...",
    // or without a command name) and where the help is; returns the usage-error exit status.
    static int UsageError(std::string_view command, const std::string& problem);
};

}  // namespace vantrel::cli
