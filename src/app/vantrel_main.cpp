// vantrel: the window program.
#include <curl/curl.h>

#include <QApplication>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string_view>

#include "core/app/project_identity.h"
#include "core/runtime/writer_pool.h"
#include "core/transfer/transfer_engine.h"
#include "init_resources.h"
#include "ui/vantrel_app.h"

namespace {

// Every worker has been stopped by then; what they left running ends within this.
constexpr std::chrono::seconds kEngineCloseBound{2};

void PrintHelp() {
    std::printf(
        "usage: vantrel [URL...]\n"
        "       vantrel --help | --version\n"
        "\n"
        "Opens the %s window: searches the music search sites for an artist and a song,\n"
        "lists the MP3 files found and downloads them into the music folder. Each URL\n"
        "given is downloaded in the window; a second vantrel hands its URLs to the\n"
        "running window and brings it to the front. vantrel-cli download URL...\n"
        "downloads from the command line.\n"
        "\n"
        "options:\n"
        "  -h, --help      print this help and exit\n"
        "  -V, --version   print the version and exit\n"
        "\n"
        "folders:\n"
        "  settings    $XDG_CONFIG_HOME/vantrel/ (~/.config/vantrel/)\n"
        "  state       $XDG_STATE_HOME/vantrel/ (~/.local/state/vantrel/)\n"
        "  temporary   $XDG_CACHE_HOME/vantrel/Temp/ (~/.cache/vantrel/Temp/)\n"
        "  music       the user's music folder followed by Vantrel/, or the one chosen\n"
        "              in the settings\n"
        "\n"
        "See vantrel(1) and %s\n",
        vantrel::identity::kName, vantrel::identity::kHomePage);
}

// --help and --version are answered before Qt starts, so they need no display and open no
// window. Every other argument is left to Qt and the window; "--" ends the options.
std::optional<int> AnswerWithoutWindow(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--") return std::nullopt;
        if (argument == "--help" || argument == "-h") {
            PrintHelp();
            return 0;
        }
        if (argument == "--version" || argument == "-V") {
            std::printf("vantrel %s\n", vantrel::identity::kVersion);
            return 0;
        }
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    if (const std::optional<int> status = AnswerWithoutWindow(argc, argv)) {
        return std::fflush(stdout) == 0 ? *status : 1;
    }
    std::signal(SIGPIPE, SIG_IGN);
    // Under a file-size limit a write past it fails with EFBIG, which a download reports like a
    // full disk, instead of the signal ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        std::fputs("vantrel: the HTTP library could not start\n", stderr);
        return 1;
    }
    int status = 0;
    {
        QApplication application(argc, argv);
        vantrel::InitResources();
        vantrel::ui::CVantrelApp vantrel;
        status = vantrel.Run(vantrel::ui::CVantrelApp::AddressesOf(QApplication::arguments()));
    }
    vantrel::TransferEngine::Shared().Close(kEngineCloseBound);
    // After the engine, whose last transfers hand their ends to the pool.
    vantrel::WriterPool::Shared().Close();
    curl_global_cleanup();
    return status;
}
