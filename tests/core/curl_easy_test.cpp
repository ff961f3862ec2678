#include "core/app/curl_easy.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <latch>

#include "support/gate.h"
#include "support/test_http_server.h"

namespace vantrel {
namespace {

using namespace std::chrono_literals;

size_t Discard(char*, size_t size, size_t count, void*) {
    return size * count;
}

CURLcode Get(CurlEasy& easy, const std::string& url, long* status = nullptr) {
    curl_easy_setopt(easy.Get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy.Get(), CURLOPT_WRITEFUNCTION, Discard);
    const CURLcode code = curl_easy_perform(easy.Get());
    if (status != nullptr) curl_easy_getinfo(easy.Get(), CURLINFO_RESPONSE_CODE, status);
    return code;
}

class CurlEasyTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_server.Server().Get("/moved", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/target");
        });
        m_server.Server().Get("/silent", [this](const httplib::Request&, httplib::Response& res) {
            m_arrived.count_down();
            m_release.Wait();
            res.set_content("late", "text/plain");
        });
        m_server.Start();
    }
    void TearDown() override { m_release.Open(); }

    // Declared before the server, whose handler threads use them until it has stopped.
    test::Gate m_release;
    std::latch m_arrived{1};
    test::TestHttpServer m_server;
};

TEST_F(CurlEasyTest, LeavesRedirectsToTheCaller) {
    CurlEasy easy;
    ASSERT_TRUE(easy.Valid());
    long status = 0;
    EXPECT_EQ(Get(easy, m_server.Url("/moved"), &status), CURLE_OK);
    EXPECT_EQ(status, 302);
}

TEST_F(CurlEasyTest, RefusesSchemesOtherThanHttp) {
    CurlEasy easy;
    for (const char* url : {"ftp://127.0.0.1/x", "file:///etc/hostname", "gopher://127.0.0.1/"})
        EXPECT_EQ(Get(easy, url), CURLE_UNSUPPORTED_PROTOCOL) << url;
}

// The file of trusted certificates comes from the environment as curl takes it: a file that is
// not there fails the TLS set-up, before any handshake with the (plain HTTP) local server.
TEST_F(CurlEasyTest, TrustsTheCertificatesTheEnvironmentNames) {
    const std::string https = "https" + m_server.Url("/moved").substr(4);
    const struct {
        const char* bundle;
        const char* certFile;
        std::optional<std::string> file;
    } cases[] = {
        {nullptr, nullptr, std::nullopt},
        {"", "/nonexistent/cert.pem", "/nonexistent/cert.pem"},
        {"/nonexistent/bundle.pem", "/nonexistent/cert.pem", "/nonexistent/bundle.pem"},
    };
    for (const auto& c : cases) {
        const auto put = [](const char* name, const char* value) {
            if (value == nullptr)
                ::unsetenv(name);
            else
                ::setenv(name, value, 1);
        };
        put("CURL_CA_BUNDLE", c.bundle);
        put("SSL_CERT_FILE", c.certFile);
        EXPECT_EQ(TrustedCertificatesFile(), c.file);
        CurlEasy easy;
        const CURLcode code = Get(easy, https);
        if (c.file)
            EXPECT_EQ(code, CURLE_SSL_CACERT_BADFILE) << *c.file;
        else
            EXPECT_NE(code, CURLE_SSL_CACERT_BADFILE);
    }
    ::unsetenv("CURL_CA_BUNDLE");
    ::unsetenv("SSL_CERT_FILE");
}

TEST_F(CurlEasyTest, StopAbortsATransferInFlight) {
    std::stop_source stop;
    CurlEasy easy(stop.get_token());
    auto result =
        std::async(std::launch::async, [&] { return Get(easy, m_server.Url("/silent")); });
    m_arrived.wait();
    stop.request_stop();
    ASSERT_EQ(result.wait_for(30s), std::future_status::ready);
    EXPECT_EQ(result.get(), CURLE_ABORTED_BY_CALLBACK);
}

TEST_F(CurlEasyTest, AServerThatSendsNothingEndsAtTheStallTimeOut) {
    CurlEasy easy({}, CurlTimeouts{.connect = 15s, .stall = 1s});
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(Get(easy, m_server.Url("/silent")), CURLE_OPERATION_TIMEDOUT);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 20s);
}

TEST_F(CurlEasyTest, ResetKeepsTheCommonOptions) {
    CurlEasy easy;
    ASSERT_EQ(easy.Reset(), CURLE_OK);
    EXPECT_EQ(Get(easy, "ftp://127.0.0.1/x"), CURLE_UNSUPPORTED_PROTOCOL);
}

}  // namespace
}  // namespace vantrel
