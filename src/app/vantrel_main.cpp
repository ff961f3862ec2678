// vantrel: the window program.
#include <curl/curl.h>

#include <QApplication>
#include <csignal>
#include <cstdio>

#include "init_resources.h"
#include "ui/vantrel_app.h"

int main(int argc, char** argv) {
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
        status = vantrel.Run();
    }
    curl_global_cleanup();
    return status;
}
