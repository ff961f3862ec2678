/*
 * These tests check how CurlEasy sets up a curl handle, using Get() to run single transfers
 * against a local test server or a real openssl TLS server. The handle must not follow redirects,
 * must refuse non-HTTP schemes, and must take its certificate file from CURL_CA_BUNDLE before
 * SSL_CERT_FILE. It must also abort when its stop token fires, give up on a stalled transfer, and
 * keep these options across Reset(). The fixture's "/silent" route counts down m_arrived and then
 * blocks on m_release, so a test knows a request is in flight while it never gets an answer.
 * Environment variables are process-wide, so each test that sets them unsets them before it
 * returns.
 */
#include "core/transfer/curl_easy.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <latch>
#include <thread>

#include "support/child_process.h"
#include "support/gate.h"
#include "support/temp_dir.h"
#include "support/test_http_server.h"

namespace vantrel {
namespace {

using namespace std::chrono_literals;

// Write callback that reports every byte as consumed, so curl goes on without keeping the body;
// returning less than size * count would end the transfer with a write error.
size_t Discard(char*, size_t size, size_t count, void*) {
    return size * count;
}

// Sets only the URL and the write callback, so every other option is whatever CurlEasy set; the
// response code stays 0 when no HTTP response arrived, for example after a TLS failure.
CURLcode Get(CurlEasy& easy, const std::string& url, long* status = nullptr) {
    curl_easy_setopt(easy.Get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy.Get(), CURLOPT_WRITEFUNCTION, Discard);
    const CURLcode code = curl_easy_perform(easy.Get());
    if (status != nullptr) curl_easy_getinfo(easy.Get(), CURLINFO_RESPONSE_CODE, status);
    return code;
}

// Sets an environment variable, or removes it when the value is null.
void PutEnv(const char* name, const char* value) {
    if (value == nullptr)
        ::unsetenv(name);
    else
        ::setenv(name, value, 1);
}

// "/moved" redirects to "/target", which has no handler, so following the redirect could not end
// in a 302.
class CurlEasyTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_server.Server().Get("/moved", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/target");
        });
        // The handler counts down m_arrived so the test can wait for the request to reach the
        // server, then sends nothing until m_release opens.
        m_server.Server().Get("/silent", [this](const httplib::Request&, httplib::Response& res) {
            m_arrived.count_down();
            m_release.Wait();
            res.set_content("late", "text/plain");
        });
        m_server.Start();
    }
    // Opening the gate lets any handler still blocked in "/silent" finish, so the server can stop
    // when the fixture is destroyed.
    void TearDown() override { m_release.Open(); }

    // Declared before the server, whose handler threads use them until it has stopped.
    test::Gate m_release;
    std::latch m_arrived{1};
    test::TestHttpServer m_server;
};

// A 302 with CURLE_OK means the handle stopped at the redirect; following it to "/target" would
// have given a different status.
TEST_F(CurlEasyTest, LeavesRedirectsToTheCaller) {
    CurlEasy easy;
    ASSERT_TRUE(easy.Valid());
    long status = 0;
    EXPECT_EQ(Get(easy, m_server.Url("/moved"), &status), CURLE_OK);
    EXPECT_EQ(status, 302);
}

// One handle serves all three URLs; each fails with CURLE_UNSUPPORTED_PROTOCOL before any
// connection is made.
TEST_F(CurlEasyTest, RefusesSchemesOtherThanHttp) {
    CurlEasy easy;
    for (const char* url : {"ftp://127.0.0.1/x", "file:///etc/hostname", "gopher://127.0.0.1/"})
        EXPECT_EQ(Get(easy, url), CURLE_UNSUPPORTED_PROTOCOL) << url;
}

// The file of trusted certificates comes from the environment as curl takes it: a file that is
// not there fails the TLS set-up, before any handshake with the (plain HTTP) local server.
TEST_F(CurlEasyTest, TrustsTheCertificatesTheEnvironmentNames) {
    const std::string https = "https" + m_server.Url("/moved").substr(4);
    // Case 1 sets neither variable. Case 2 shows that an empty CURL_CA_BUNDLE is passed over for
    // SSL_CERT_FILE. Case 3 shows that CURL_CA_BUNDLE wins when both are set.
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
        PutEnv("CURL_CA_BUNDLE", c.bundle);
        PutEnv("SSL_CERT_FILE", c.certFile);
        EXPECT_EQ(TrustedCertificatesFile(), c.file);
        // The handle is made after the variables are set, so it picks up this case's file.
        CurlEasy easy;
        const CURLcode code = Get(easy, https);
        // With no file named, the transfer still fails against the plain HTTP server, but for
        // another reason than a bad certificate file.
        if (c.file)
            EXPECT_EQ(code, CURLE_SSL_CACERT_BADFILE) << *c.file;
        else
            EXPECT_NE(code, CURLE_SSL_CACERT_BADFILE);
    }
    ::unsetenv("CURL_CA_BUNDLE");
    ::unsetenv("SSL_CERT_FILE");
}

// Runs openssl with the given arguments; true when it ends well.
bool OpenSsl(const test::TempDir& dir, std::vector<std::string> args) {
    // The program path becomes the first argument; the child runs in the temporary directory.
    args.insert(args.begin(), "/usr/bin/openssl");
    test::ChildProcess openssl(args, {}, dir.Path());
    const int status = openssl.Wait();
    // A process killed by a signal fails WIFEXITED and so counts as failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Makes a throwaway certificate authority NAME.pem with its key NAME.key.
bool MakeAuthority(const test::TempDir& dir, const std::string& name) {
    // Makes a self-signed certificate with an unencrypted P-256 key, valid for one day.
    return OpenSsl(dir, {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256",
                         "-nodes", "-days", "1", "-subj", "/CN=" + name, "-keyout",
                         dir.Str() + "/" + name + ".key", "-out", dir.Str() + "/" + name + ".pem"});
}

// Makes server.pem and server.key, a certificate for 127.0.0.1 signed by the authority "ca".
bool MakeServerCertificate(const test::TempDir& dir) {
    const std::string d = dir.Str() + "/";
    dir.Write("server.ext", "subjectAltName=IP:127.0.0.1\n");
    // Makes a key and a request, then signs the request with ca.pem and ca.key; MakeAuthority(dir,
    // "ca") must have run first.
    return OpenSsl(dir, {"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes",
                         "-subj", "/CN=127.0.0.1", "-keyout", d + "server.key", "-out",
                         d + "server.csr"}) &&
           OpenSsl(dir, {"x509", "-req", "-in", d + "server.csr", "-CA", d + "ca.pem", "-CAkey",
                         d + "ca.key", "-CAcreateserial", "-days", "1", "-extfile",
                         d + "server.ext", "-out", d + "server.pem"});
}

// The address openssl's server prints once it listens ("ACCEPT 127.0.0.1:PORT"), or empty
// when it does not within the deadline.
std::string WaitForAddress(const test::ChildProcess& server) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string out = server.Stdout();
        if (const size_t at = out.find("ACCEPT "); at != std::string::npos) {
            const size_t end = out.find('\n', at);
            if (end != std::string::npos) return out.substr(at + 7, end - at - 7);
        }
        // Polls every 10 ms until the line is complete or the 30-second deadline passes.
        std::this_thread::sleep_for(10ms);
    }
    return {};
}

// A real HTTPS server on 127.0.0.1 whose certificate a throwaway authority signed: a fetch
// succeeds only when the environment names that authority's file, CURL_CA_BUNDLE before
// SSL_CERT_FILE; the system store does not hold it.
TEST(CurlEasyTls, TrustsALocalHttpsServerThroughTheNamedAuthority) {
    const test::TempDir dir;
    ASSERT_TRUE(MakeAuthority(dir, "ca") && MakeAuthority(dir, "other") &&
                MakeServerCertificate(dir))
        << "openssl could not make the certificates";
    std::filesystem::create_directory(dir.Path() / "server");
    test::ChildProcess server(
        {"/usr/bin/openssl", "s_server", "-www", "-accept", "127.0.0.1:0", "-cert",
         dir.Str() + "/server.pem", "-key", dir.Str() + "/server.key"},
        {}, dir.Path() / "server");
    // An empty address means the server never reported listening; its stderr goes into the failure
    // message.
    const std::string address = WaitForAddress(server);
    ASSERT_FALSE(address.empty()) << server.Stderr();
    const std::string ca = dir.Str() + "/ca.pem";
    const std::string other = dir.Str() + "/other.pem";
    // With no file, verification fails against the system store. Naming ca.pem either way
    // succeeds. The last two cases prove the order: ca.pem in CURL_CA_BUNDLE wins over other.pem,
    // and other.pem in CURL_CA_BUNDLE fails even though SSL_CERT_FILE names ca.pem.
    const struct {
        const char* bundle;
        const char* certFile;
        CURLcode code;
    } cases[] = {
        {nullptr, nullptr, CURLE_PEER_FAILED_VERIFICATION},
        {ca.c_str(), nullptr, CURLE_OK},
        {nullptr, ca.c_str(), CURLE_OK},
        {ca.c_str(), other.c_str(), CURLE_OK},
        {other.c_str(), ca.c_str(), CURLE_PEER_FAILED_VERIFICATION},
    };
    for (const auto& c : cases) {
        PutEnv("CURL_CA_BUNDLE", c.bundle);
        PutEnv("SSL_CERT_FILE", c.certFile);
        CurlEasy easy;
        long status = 0;
        EXPECT_EQ(Get(easy, "https://" + address + "/", &status), c.code)
            << (c.bundle ? c.bundle : "-") << " " << (c.certFile ? c.certFile : "-");
        // A failed handshake leaves no HTTP response, so the status stays 0.
        EXPECT_EQ(status, c.code == CURLE_OK ? 200 : 0);
    }
    ::unsetenv("CURL_CA_BUNDLE");
    ::unsetenv("SSL_CERT_FILE");
}

// Waiting on m_arrived makes the stop land while the request is in flight. The gate stays shut, so
// only the stop can end the transfer, reported as CURLE_ABORTED_BY_CALLBACK. The 30-second wait
// keeps a missed stop from hanging the test.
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
    // Default stop token; a 1-second stall limit against a route that never sends. The 20-second
    // bound shows the stall limit, not the 15-second connect limit, ended the transfer.
    CurlEasy easy({}, CurlTimeouts{.connect = 15s, .stall = 1s});
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(Get(easy, m_server.Url("/silent")), CURLE_OPERATION_TIMEDOUT);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 20s);
}

TEST_F(CurlEasyTest, ResetKeepsTheCommonOptions) {
    CurlEasy easy;
    // The ftp URL still being refused after Reset() shows the scheme limit was applied again.
    ASSERT_EQ(easy.Reset(), CURLE_OK);
    EXPECT_EQ(Get(easy, "ftp://127.0.0.1/x"), CURLE_UNSUPPORTED_PROTOCOL);
}

}  // namespace
}  // namespace vantrel
