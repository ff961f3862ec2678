/*
 * Starts the test server with one route, fetches it over libcurl and checks that its address is on
 * loopback and that the body comes back unchanged.
 */
#include "support/test_http_server.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

namespace vantrel {
namespace {

// libcurl's write callback: it appends each piece to the string given as CURLOPT_WRITEDATA and
// returns the full count, since any other count makes curl end the transfer with a write error.
size_t Append(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

TEST(TestHttpServerTest, ServesOnLoopback) {
    test::TestHttpServer server;
    server.Server().Get("/hello", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("hi", "text/plain");
    });
    server.Start();
    // rfind from position 0 only matches at the start, so this checks a prefix.
    EXPECT_EQ(server.Url("/hello").rfind("http://127.0.0.1:", 0), 0u);

    std::string body;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, server.Url("/hello").c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Append);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    EXPECT_EQ(curl_easy_perform(curl), CURLE_OK);
    curl_easy_cleanup(curl);
    EXPECT_EQ(body, "hi");
}

}  // namespace
}  // namespace vantrel
