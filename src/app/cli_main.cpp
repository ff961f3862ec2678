// vantrel-cli: the command-line companion of the window program. It runs the same core.
#include <curl/curl.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string_view>

#include "app/cli_commands.h"
#include "app/cli_help.h"

namespace {

struct Command {
    std::string_view name;
    int (*run)(const vantrel::cli::Args&);
};

constexpr Command kCommands[] = {
    {"info", vantrel::cli::RunInfo},       {"search", vantrel::cli::RunSearch},
    {"links", vantrel::cli::RunLinks},     {"download", vantrel::cli::RunDownload},
    {"engines", vantrel::cli::RunEngines},
};

constexpr int kUsageError = 2;

const Command* Find(std::string_view name) {
    for (const auto& command : kCommands)
        if (command.name == name) return &command;
    return nullptr;
}

int RunCommand(const Command& command, const vantrel::cli::Args& args) {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        std::fputs("vantrel-cli: the HTTP library could not start\n", stderr);
        return 1;
    }
    const int status = command.run(args);
    curl_global_cleanup();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    using vantrel::cli::CliHelp;
    std::signal(SIGPIPE, SIG_IGN);
    const std::string_view name = argc > 1 ? argv[1] : "info";
    const vantrel::cli::Args args(argv + std::min(argc, 2), argv + argc);
    if (name == "--help" || name == "-h" || name == "help") {
        if (args.empty()) {
            CliHelp::PrintProgram(stdout);
            return 0;
        }
        if (CliHelp::PrintCommand(args[0], stdout)) return 0;
        std::fprintf(stderr, "vantrel-cli: unknown command '%s'\n", args[0].c_str());
        return kUsageError;
    }
    if (name == "--version") {
        CliHelp::PrintVersion(stdout);
        return 0;
    }
    const Command* command = Find(name);
    if (command == nullptr) {
        std::fprintf(stderr, "vantrel-cli: unknown command '%.*s'\n\n",
                     static_cast<int>(name.size()), name.data());
        CliHelp::PrintProgram(stderr);
        return kUsageError;
    }
    if (std::ranges::find(args, "--help") != args.end()) {
        CliHelp::PrintCommand(name, stdout);
        return 0;
    }
    return RunCommand(*command, args);
}
