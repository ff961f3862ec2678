/*
 * Runs the tests between libcurl's global setup and cleanup, and closes the shared transfer engine
 * and writer pool once the tests have run.
 */
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>

#include "core/runtime/writer_pool.h"
#include "core/transfer/transfer_engine.h"

int main(int argc, char** argv) {
    // A write to a closed socket then fails with an error instead of ending the test run.
    std::signal(SIGPIPE, SIG_IGN);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    vantrel::TransferEngine::Shared().Close(std::chrono::seconds(0));
    vantrel::WriterPool::Shared().Close();
    curl_global_cleanup();
    return result;
}
