// vantrel-cli: the command-line companion of the window program. It runs the same core.
#include <curl/curl.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <span>
#include <string_view>

#include "app/cli_commands.h"
#include "app/cli_help.h"
#include "app/cli_output.h"
#include "core/runtime/writer_pool.h"
#include "core/transfer/transfer_engine.h"

namespace {

// Every command has ended its transfers by then; what is left ends within this.
constexpr std::chrono::seconds kEngineCloseBound{2};

using vantrel::cli::CliArgs;
using vantrel::cli::CliHelp;
using vantrel::cli::OptionSpec;

struct Command {
    std::string_view name;
    std::span<const OptionSpec> options;
    int (*run)(const CliArgs&);
};

constexpr Command kCommands[] = {
    {"info", {}, vantrel::cli::RunInfo},
    {"search", vantrel::cli::kSearchOptions, vantrel::cli::RunSearch},
    {"links", vantrel::cli::kLinksOptions, vantrel::cli::RunLinks},
    {"download", vantrel::cli::kDownloadOptions, vantrel::cli::RunDownload},
    {"engines", vantrel::cli::kEnginesOptions, vantrel::cli::RunEngines},
};

const Command* Find(std::string_view name) {
    for (const auto& command : kCommands)
        if (command.name == name) return &command;
    return nullptr;
}

int RunCommand(const Command& command, const CliArgs& args) {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        std::fputs("vantrel-cli: the HTTP library could not start\n", stderr);
        return 1;
    }
    const int status = command.run(args);
    vantrel::TransferEngine::Shared().Close(kEngineCloseBound);
    // After the engine, whose last transfers hand their ends to the pool.
    vantrel::WriterPool::Shared().Close();
    curl_global_cleanup();
    return status;
}

// The words before the command: --help, --version or the command's name.
int RunProgram(const vantrel::cli::Args& words) {
    const std::string_view first = words.empty() ? "info" : std::string_view(words[0]);
    const vantrel::cli::Args rest(words.begin() + (words.empty() ? 0 : 1), words.end());
    if (first == "--help" || first == "-h" || first == "help") {
        if (rest.empty()) {
            CliHelp::PrintProgram(stdout);
            return 0;
        }
        if (CliHelp::PrintCommand(rest[0], stdout)) return 0;
        return CliHelp::UsageError({}, "unknown command '" + rest[0] + "'");
    }
    if (first == "--version" || first == "-V") {
        CliHelp::PrintVersion(stdout);
        return 0;
    }
    const Command* command = Find(first);
    if (command == nullptr) {
        const std::string what = first.starts_with('-') ? "option" : "command";
        return CliHelp::UsageError({}, "unknown " + what + " '" + std::string(first) + "'");
    }
    const auto [args, error] = CliArgs::Parse(rest, command->options);
    if (!args) return CliHelp::UsageError(command->name, error);
    if (args->Help()) {
        CliHelp::PrintCommand(command->name, stdout);
        return 0;
    }
    return RunCommand(*command, *args);
}

}  // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    // Under a file-size limit a write past it fails with EFBIG, which a download reports like a
    // full disk, instead of the signal ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    const int status = RunProgram(vantrel::cli::Args(argv + 1, argv + argc));
    // Results that never reached their reader (a full disk, a closed pipe) are a failure.
    return vantrel::cli::CheckStandardOutput(status);
}
