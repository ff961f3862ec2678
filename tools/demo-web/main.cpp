// vantrel-demo-web: the search sites and file hosts of Vantrel on one machine.
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "demo_options.h"
#include "demo_server.h"

int main(int argc, char** argv) {
    std::string error;
    const auto options = vantrel::demo::ParseDemoOptions({argv + 1, argv + argc}, error);
    if (!options) {
        std::fprintf(stderr, "%s\n%s", error.c_str(), vantrel::demo::DemoUsage());
        return 2;
    }
    // Every thread leaves these signals to the wait below, which then stops the server.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    vantrel::demo::DemoServer server(*options);
    const auto port = server.Bind();
    if (!port) {
        std::fprintf(stderr, "vantrel-demo-web: cannot listen on 127.0.0.1:%d\n", options->nPort);
        return 1;
    }
    std::printf("listening 127.0.0.1:%d\n", *port);
    std::fflush(stdout);

    std::thread serving([&server] { server.Run(); });
    server.WaitUntilServing();
    sigdelset(&signals, SIGPIPE);
    int received = 0;
    sigwait(&signals, &received);
    server.Stop();
    serving.join();
    return 0;
}
