// vantrel-cli: the command-line companion of the window program. It runs the same core.
#include <curl/curl.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string_view>

#include "app/cli_commands.h"

namespace {

struct Command {
    std::string_view name;
    int (*run)(const vantrel::cli::Args&);
    std::string_view usage;
};

constexpr Command kCommands[] = {
    {"info", vantrel::cli::RunInfo, "info                 program folder, settings, language"},
    {"search", vantrel::cli::RunSearch,
     "search [--site1 URL] [--site2 URL] ARTIST SONG   search both sites, list the files"},
    {"links", vantrel::cli::RunLinks,
     "links URL            the .mp3 links and next page of a page"},
    {"download", vantrel::cli::RunDownload,
     "download [--dir DIR] [--replace] URL...   download files at once"},
};

int Usage() {
    std::fputs("usage: vantrel-cli COMMAND [ARGS]\ncommands:\n", stderr);
    for (const auto& command : kCommands) std::fprintf(stderr, "  %s\n", command.usage.data());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        std::fputs("vantrel-cli: the HTTP library could not start\n", stderr);
        return 1;
    }
    const std::string_view name = argc > 1 ? argv[1] : "info";
    const vantrel::cli::Args args(argv + std::min(argc, 2), argv + argc);
    int status = -1;
    for (const auto& command : kCommands)
        if (command.name == name) status = command.run(args);
    curl_global_cleanup();
    return status < 0 ? Usage() : status;
}
