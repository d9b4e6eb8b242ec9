/*
 * Each test drives the HTTP request object against a local game server and checks both ends: what
 * the server received and what the recording listener heard. Requests go out either as queued
 * forms, sent one after another by a worker thread, or at once through sendRequest. In both cases
 * the listener is told only inside update(), so a test must keep calling it, mostly through
 * heard(), before it reads the listener. The later tests cover time-outs, shutdown, certificate
 * checks and the size limit of an answer. Transport failures, refusals and time-outs all reach the
 * listener as errors with status 400.
 */
#include "HttpTestSupport.h"
#include "online/HttpForm.h"
#include "online/ofxHttpUtils.h"
#include "support/GameServer.h"
#include "support/TestPaths.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using testsupport::GameServer;

// The servers of these tests are built with this key, except the one that only lends its port
// number.
const char kKey[] = "0123456789abcdef";

// Holds one server, one request object and one listener, built anew for each test, so queued forms
// and recorded answers never carry over from one test to the next.
class HttpUtilsTest : public testing::Test {
protected:
    // Declared before http, and members are destroyed in reverse order, so the server is still
    // there while the request object ends.
    GameServer server{kKey};
    ofxHttpUtils http;
    RecordingListener listener;

    // Builds a form that answers to the fixture's listener. The fields keep the order given, which
    // the expected queries and bodies rely on. A test that wants no listener clears the pointer
    // afterwards.
    HttpForm form(const std::string& action, int method, std::vector<std::pair<std::string, std::string>> fields)
    {
        HttpForm made;
        made.action = action;
        made.method = method;
        made.listener = &listener;
        for (const auto& [id, value] : fields)
            made.addField(id, value);
        return made;
    }
    // Runs update() until at least count answers were recorded, and returns false after the
    // default five seconds. If they are already there it returns at once without an update, so old
    // answers must be cleared before it is used again in a loop.
    bool heard(std::size_t count)
    {
        return pumpUntil(http, [&] { return listener.heard.size() >= count; });
    }
};

// One form and the request it must turn into: the first fields describe the form, the three sent
// ones what the server should have received.
struct FormCase {
    const char* name;
    const char* action; // after the server's address
    int method;
    std::vector<std::pair<std::string, std::string>> fields;
    const char* sentMethod;
    const char* sentTarget;
    const char* sentBody;
};

// Method 1 puts the fields in the query, 2 in the body, 3 in both, and 0 drops them. The joining
// character depends on the action: /s with a=1 becomes /s?a=1, while /s?q=stat becomes
// /s?q=stat&a=1. Values travel as they are, so x%20y is neither decoded nor escaped a second time.
const FormCase kFormCases[] = {
    {"no query yet: ? joins", "/s", 1, {{"a", "1"}, {"b", "x%20y"}}, "GET", "/s?a=1&b=x%20y", ""},
    {"a query: & joins", "/s?q=stat", 1, {{"a", "1"}}, "GET", "/s?q=stat&a=1", ""},
    {"no fields: the action alone", "/s?q=stat", 1, {}, "GET", "/s?q=stat", ""},
    {"method 0 sends no fields", "/s", 0, {{"a", "1"}}, "GET", "/s", ""},
    {"POST: the fields in the body", "/s?q=stat", 2, {{"a", "1"}, {"b", "%20"}}, "POST", "/s?q=stat", "a=1&b=%20"},
    {"POST without fields: an empty body", "/s", 2, {}, "POST", "/s", ""},
    {"both: body and query", "/s", 3, {{"a", "1"}}, "POST", "/s?a=1", "a=1"},
};

TEST_F(HttpUtilsTest, FormsAreSentAsTheirMethodSays)
{
    for (const FormCase& c : kFormCases) {
        SCOPED_TRACE(c.name);
        // Both records are emptied for every case. An answer left from the case before would
        // satisfy heard(1) at once, and an old request would break the count of one.
        server.clear();
        listener.heard.clear();
        http.addForm(form(server.url(c.action), c.method, c.fields));
        ASSERT_TRUE(heard(1));
        const std::vector<GameServer::Request> sent = server.requests();
        // This one must stop the test, since the lines below index the first request.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].method, c.sentMethod);
        EXPECT_EQ(sent[0].body, c.sentBody);
        EXPECT_EQ(sent[0].target, c.sentTarget);
        EXPECT_FALSE(listener.heard[0].error);
        EXPECT_EQ(listener.heard[0].response.status, 200);
    }
}

TEST_F(HttpUtilsTest, AnErrorStatusIsAnAnswer)
{
    // A scripted answer lists status, body, delay and a flag that is set only where the connection
    // is to be dropped. A 404 with a body is a complete answer, so it must arrive through
    // newResponse with its own status and not as an error of 400.
    server.script("/missing", {404, "gone", {}, false});
    http.addUrl(server.url("/missing"), &listener);
    ASSERT_TRUE(heard(1));
    EXPECT_FALSE(listener.heard[0].error);
    EXPECT_EQ(listener.heard[0].response.status, 404);
    EXPECT_EQ(listener.heard[0].response.responseBody, "gone");
    EXPECT_EQ(listener.heard[0].response.contentType, "text/plain");
    EXPECT_EQ(listener.heard[0].response.url, server.url("/missing"));
}

TEST_F(HttpUtilsTest, NoAnswerIsAnErrorOf400WithTheFormsAddress)
{
    // A port that was free a moment ago refuses the connection.
    std::string refused;
    {
        // The address is read while this server lives; the end of the block then closes its port,
        // and the later request finds nobody listening.
        GameServer closed{kKey};
        refused = closed.url("/s");
    }
    server.script("/dropped", {200, "", {}, true});
    // Two ways of getting no answer: a refused connection, and one that is accepted and then
    // dropped. The queue keeps their order, so the first record belongs to the refused address.
    http.addUrl(refused, &listener);
    http.addUrl(server.url("/dropped"), &listener);
    ASSERT_TRUE(heard(2));
    for (const RecordingListener::Heard& heard : listener.heard) {
        EXPECT_TRUE(heard.error);
        EXPECT_EQ(heard.response.status, 400);
        // The reason has to say something, because the status is the same 400 for every failure
        // and cannot tell them apart.
        EXPECT_FALSE(heard.response.reasonForStatus.empty());
        EXPECT_TRUE(heard.response.responseBody.empty());
    }
    EXPECT_EQ(listener.heard[0].response.url, refused);
    EXPECT_EQ(listener.heard[1].response.url, server.url("/dropped"));
}

TEST_F(HttpUtilsTest, AHangEndsAtTheTimeOutAndTheNextFormGoesOut)
{
    // The limit is far below the scripted delay of 3000 ms. The bound of 2500 ms below lies
    // between the two: a slow machine still passes, but a transfer that waited for the late answer
    // does not.
    http.setTimeout(300ms);
    server.script("/hang", {200, "late", 3000ms, false});
    http.addUrl(server.url("/hang"), &listener);
    http.addUrl(server.url("/next"), &listener);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(heard(2));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2500ms);
    EXPECT_TRUE(listener.heard[0].error);
    EXPECT_EQ(listener.heard[0].response.status, 400);
    // The second form succeeds, which shows that a time-out ends only its own transfer and not the
    // worker or the queue.
    EXPECT_FALSE(listener.heard[1].error);
    EXPECT_EQ(listener.heard[1].response.url, server.url("/next"));
}

TEST_F(HttpUtilsTest, TheWorkerWaitsUntilTheListenerRan)
{
    http.addUrl(server.url("/first"), &listener);
    http.addUrl(server.url("/second"), &listener);
    // This waits on the server alone and never calls update(), so the first answer cannot be
    // delivered while the test looks at the queue.
    ASSERT_TRUE(server.waitForRequests(1, 5000ms));
    // Without the frame's delivery the second form stays queued.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_TRUE(listener.heard.empty());
    // Now the updates run: the first delivery releases the worker, which then sends the second
    // form.
    ASSERT_TRUE(heard(2));
    EXPECT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(listener.heard[1].response.url, server.url("/second"));
}

TEST_F(HttpUtilsTest, TheWorkerEndsWithTheQueueAndStartsAgain)
{
    // When verbose, the request object prints a line for each worker it starts. The test counts
    // those lines to learn how many workers there were.
    http.setVerbose(true);
    testing::internal::CaptureStdout();
    http.addUrl(server.url("/a"), &listener);
    ASSERT_TRUE(heard(1));
    // The worker must have ended before the next form is added. Otherwise the running one could
    // take it, and no second start would be printed.
    ASSERT_TRUE(pumpUntil(http, [&] { return !http.isWorkerRunning(); }));
    http.addUrl(server.url("/b"), &listener);
    ASSERT_TRUE(heard(2));
    const std::string printed = testing::internal::GetCapturedStdout();
    std::size_t starts = 0;
    // Searching on from one past the last match finds each further line; two forms with a pause
    // between them must give exactly two starts.
    for (std::size_t at = printed.find("starting http thread"); at != std::string::npos;
         at = printed.find("starting http thread", at + 1))
        ++starts;
    EXPECT_EQ(starts, 2u);

    http.setVerbose(false);
    testing::internal::CaptureStdout();
    // Again the old worker has to be gone first, so that /c needs a new one and the missing line
    // really shows that verbose is off.
    ASSERT_TRUE(pumpUntil(http, [&] { return !http.isWorkerRunning(); }));
    http.addUrl(server.url("/c"), &listener);
    ASSERT_TRUE(heard(3));
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("starting http thread"), std::string::npos);
}

TEST_F(HttpUtilsTest, AFormWithoutListenerIsSentAndItsAnswerDropped)
{
    HttpForm silent = form(server.url("/silent"), 1, {});
    // The silent form goes first, so the queue must get past an answer nobody listens for before
    // it can send the second.
    silent.listener = nullptr;
    http.addForm(silent);
    http.addUrl(server.url("/heard"), &listener);
    ASSERT_TRUE(heard(1));
    // Two requests but a single record: the silent form did go out, and its answer was not handed
    // to the other form's listener.
    EXPECT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(listener.heard[0].response.url, server.url("/heard"));
}

TEST_F(HttpUtilsTest, ShutdownJoinsAHangingWorkerAndDropsItsAnswer)
{
    // The answer would take 20 seconds, so finishing within the 2 seconds allowed below is only
    // possible if shutdown cuts the running transfer short.
    server.script("/hang", {200, "late", 20000ms, false});
    http.addUrl(server.url("/hang"), &listener);
    http.addUrl(server.url("/never"), &listener);
    // Shutdown has to meet a transfer that is under way, so the test waits until the server has
    // the request.
    ASSERT_TRUE(server.waitForRequests(1, 5000ms));
    const auto start = std::chrono::steady_clock::now();
    http.shutdown();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2000ms);
    EXPECT_FALSE(http.isWorkerRunning());
    http.update();
    // After shutdown a new form is ignored. The count of one request at the end covers both this
    // form and /never, which was still queued.
    http.addUrl(server.url("/after"), &listener);
    http.update();
    EXPECT_TRUE(listener.heard.empty());
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(HttpUtilsTest, ShutdownWhileAnAnswerWaitsForTheFrame)
{
    http.addUrl(server.url("/a"), &listener);
    http.addUrl(server.url("/b"), &listener);
    ASSERT_TRUE(server.waitForRequests(1, 5000ms));
    // Gives the first answer time to arrive while no update runs. The worker is then waiting for a
    // delivery that will not come, and shutdown must still be able to end it. The answer itself is
    // dropped, even with an update afterwards.
    std::this_thread::sleep_for(50ms);
    http.shutdown();
    http.update();
    EXPECT_TRUE(listener.heard.empty());
}

TEST_F(HttpUtilsTest, ShutdownEndsTheTransfersSentAtOnce)
{
    server.script("/slow", {200, "late", 20000ms, false});
    const std::string host = "127.0.0.1:" + std::to_string(server.port());
    ASSERT_TRUE(http.sendRequest(1, host, "/slow", {}, "", &listener, "http://"));
    // Waits until the server holds the request, so that shutdown finds a transfer open.
    ASSERT_TRUE(pumpUntil(http, [&] { return server.requests().size() == 1; }));
    http.shutdown();
    EXPECT_FALSE(http.isBusy());
    // Once shut down, sendRequest reports the refusal through its result, and the listener hears
    // nothing of either request.
    EXPECT_FALSE(http.sendRequest(1, host, "/after", {}, "", &listener, "http://"));
    http.update();
    EXPECT_TRUE(listener.heard.empty());
}

// One call of sendRequest with what the server must see. The contentType is the value expected in
// the single Content-Type header, whether the caller gave one or not.
struct SendCase {
    const char* name;
    int method;
    std::map<std::string, std::string> headers;
    std::string body;
    const char* sentMethod;
    const char* contentType;
    const char* host;
};

TEST_F(HttpUtilsTest, SendRequestSendsAtOnceWithItsHeaders)
{
    const std::string host = "127.0.0.1:" + std::to_string(server.port());
    // Here the methods are single values: 1 GET, 2 POST, 4 HEAD, 8 PUT and 16 DELETE. Without a
    // Content-Type from the caller text/plain is sent. The last case gives its header names in
    // lower case, and they must replace the defaults instead of standing beside them.
    const SendCase cases[] = {
        {"GET", 1, {}, "", "GET", "text/plain", nullptr},
        {"POST with a body", 2, {{"x-ms-version", "2019-02-02"}}, "{\"a\":1}", "POST", "text/plain", nullptr},
        {"HEAD", 4, {}, "", "HEAD", "text/plain", nullptr},
        {"PUT, its own type", 8, {{"Content-Type", "application/json"}}, "{}", "PUT", "application/json", nullptr},
        {"DELETE, lower-case names", 16, {{"content-type", "a/b"}, {"host", host}}, "", "DELETE", "a/b", nullptr},
    };
    for (const SendCase& c : cases) {
        SCOPED_TRACE(c.name);
        server.clear();
        listener.heard.clear();
        ASSERT_TRUE(http.sendRequest(c.method, host, "/table", c.headers, c.body, &listener, "http://"));
        ASSERT_TRUE(heard(1));
        EXPECT_FALSE(listener.heard[0].error);
        const std::vector<GameServer::Request> sent = server.requests();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].method, c.sentMethod);
        EXPECT_EQ(sent[0].target, "/table");
        EXPECT_EQ(sent[0].body, c.body);
        int hosts = 0;
        int types = 0;
        for (const auto& [name, value] : sent[0].headers) {
            // Header names do not depend on case, so they are compared in lower case; otherwise a
            // Host and a host would not be seen as two of the same.
            std::string lower = name;
            for (char& ch : lower)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            hosts += lower == "host";
            if (lower == "content-type") {
                ++types;
                EXPECT_EQ(value, c.contentType);
            }
            // An Expect header would have the client hold back the body until the server agrees to
            // take it.
            EXPECT_NE(lower, "expect");
        }
        EXPECT_EQ(hosts, 1) << "one Host header";
        EXPECT_EQ(types, 1);
    }
}

TEST_F(HttpUtilsTest, SendRequestOfAnUnknownMethodSendsNothing)
{
    const std::string host = "127.0.0.1:" + std::to_string(server.port());
    // Unlike a form's method, 3 is no combination here: values between the known ones, such as 3
    // and 5, are refused just like 0, 32 and -1.
    for (int method : {0, 3, 5, 32, -1}) {
        SCOPED_TRACE(method);
        EXPECT_FALSE(http.sendRequest(method, host, "/table", {}, "", &listener, "http://"));
    }
    // Leaves time for a request sent by mistake to reach the server before the empty lists are
    // checked.
    std::this_thread::sleep_for(100ms);
    http.update();
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(listener.heard.empty());
}

TEST_F(HttpUtilsTest, SendRequestEndsAtTheTimeOut)
{
    http.setTimeout(300ms);
    // The same numbers as for the queued form: cut off at 300 ms, answered at 3000 ms, with the
    // bound at 2500 ms between them. The time-out holds for both ways of sending.
    server.script("/slow", {200, "late", 3000ms, false});
    const std::string host = "127.0.0.1:" + std::to_string(server.port());
    ASSERT_TRUE(http.sendRequest(1, host, "/slow", {}, "", &listener, "http://"));
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(heard(1));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2500ms);
    EXPECT_TRUE(listener.heard[0].error);
    EXPECT_EQ(listener.heard[0].response.status, 400);
}

// What a replay's frames wait on: a request out without its answer. An answer that came
// waits for the frame's update, and nothing is told before that update.
TEST_F(HttpUtilsTest, AnswersAreAwaitedUntilTheyCameAndTheUpdateDeliversThem)
{
    const std::string host = "127.0.0.1:" + std::to_string(server.port());
    // A way to send, and how many answers the listener must have heard once all rounds are over.
    struct Case {
        const char* name;
        std::function<void()> send;
        std::size_t answers;
    };
    const Case cases[] = {
        {"a queued form", [&] { http.addUrl(server.url("/slow"), &listener); }, 1},
        {"two queued forms: the second is awaited after the first was delivered",
         [&] {
             http.addUrl(server.url("/slow"), &listener);
             http.addUrl(server.url("/slow"), &listener);
         },
         2},
        {"a request sent at once",
         [&] { ASSERT_TRUE(http.sendRequest(1, host, "/slow", {}, "", &listener, "http://")); }, 1},
        {"a form without a listener",
         [&] {
             HttpForm silent = form(server.url("/slow"), 1, {});
             silent.listener = nullptr;
             http.addForm(silent);
         },
         0},
    };
    // The delay makes the waiting visible. If awaitingAnswers() turned false too early, the rounds
    // would run out before the answer came and delivered would stay at 0 where an answer is
    // expected.
    server.script("/slow", {200, "late", 150ms, false});
    EXPECT_FALSE(http.awaitingAnswers()) << "nothing sent";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        listener.heard.clear();
        c.send();
        std::size_t delivered = 0;
        // Each round waits for an answer and then gives one update. For two queued forms delivered
        // goes 0, 1, 2: the second form is sent only after the first was delivered. The remaining
        // rounds must add nothing.
        for (int round = 0; round < 4; ++round) {
            const auto end = std::chrono::steady_clock::now() + 5s;
            // No update runs in this loop on purpose, so a record that appears here was delivered
            // too early. The end time keeps a lost answer from hanging the test.
            while (http.awaitingAnswers() && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(1ms);
            ASSERT_FALSE(http.awaitingAnswers());
            EXPECT_EQ(listener.heard.size(), delivered) << "told before the update";
            http.update();
            delivered = listener.heard.size();
        }
        EXPECT_EQ(delivered, c.answers);
        for (const RecordingListener::Heard& heard : listener.heard) {
            EXPECT_FALSE(heard.error);
            EXPECT_EQ(heard.response.responseBody, "late");
        }
    }
}

TEST_F(HttpUtilsTest, AFailureAddedIsDeliveredOnTheNextUpdate)
{
    // The failure is only stored, so the listener is never called from inside addFailure. It then
    // arrives like a real transport failure, with status 400 and the given text as the reason.
    http.addFailure("http://nowhere/?cmd=get_config", &listener, "offline");
    EXPECT_TRUE(listener.heard.empty());
    http.update();
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_TRUE(listener.heard[0].error);
    EXPECT_EQ(listener.heard[0].response.status, 400);
    EXPECT_EQ(listener.heard[0].response.reasonForStatus, "offline");
}

// A TLS server with a certificate nobody vouches for (openssl s_server), on a free port.
class UntrustedTlsServer {
public:
    // Makes a key and a self-signed certificate in dir, starts the server as a child process and
    // waits until it takes connections. Nothing is thrown on failure, so the caller must check
    // accepts() before using the port.
    explicit UntrustedTlsServer(const testsupport::TempDir& dir)
    {
        const std::string cert = (dir.path() / "cert.pem").string();
        const std::string key = (dir.path() / "key.pem").string();
        // With -nodes the key has no passphrase, and -subj answers the questions about the
        // subject, so neither command stops to ask for input. The quotes keep a path with spaces
        // in one piece.
        const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout '" +
                                 key + "' -out '" + cert + "' >/dev/null 2>&1";
        // Leaving here keeps the port at 0 and the process id at -1, so accepts() fails and the
        // destructor has nothing to stop.
        if (std::system(make.c_str()) != 0)
            return;
        // A port that was free a moment ago.
        {
            // The block ends the probe before the child starts, since two servers could not listen
            // on the same port.
            testsupport::GameServer probe{""};
            m_port = probe.port();
        }
        // Made before the fork: the child of a process with threads only calls exec.
        const std::string port = std::to_string(m_port);
        m_pid = ::fork();
        // If exec fails, the child leaves through _exit, which skips the exit handlers and the
        // output buffers copied from the test process.
        if (m_pid == 0) {
            ::execlp("openssl", "openssl", "s_server", "-quiet", "-www", "-accept", port.c_str(), "-cert", cert.c_str(),
                     "-key", key.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // The child needs a moment before it listens. This tries up to 200 times, 10 ms apart, so
        // about two seconds, and stops at the first connection.
        for (int i = 0; i < 200 && !accepts(); ++i)
            std::this_thread::sleep_for(10ms);
    }
    ~UntrustedTlsServer()
    {
        // The check matters: kill with -1 would signal every process this user may signal. Waiting
        // for the child afterwards leaves no zombie behind.
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    // Tries a plain TCP connection and closes it at once, without a TLS handshake. It shows that
    // the port is open and says nothing about the certificate.
    bool accepts() const
    {
        const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(m_port));
        const bool connected = ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(probe);
        return connected;
    }
    int port() const { return m_port; }

private:
    int m_port = 0;
    // Stays at -1 until a child was started, and also when fork fails.
    pid_t m_pid = -1;
};

// HTTPS is verified: a server whose certificate no authority signed gets no request through.
TEST_F(HttpUtilsTest, AnUntrustedCertificateIsRefused)
{
    if (std::system("command -v openssl >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "the openssl command is not installed";
    // Declared before the server, so the directory with key and certificate is removed only after
    // the child has ended.
    testsupport::TempDir dir;
    UntrustedTlsServer tls(dir);
    ASSERT_TRUE(tls.accepts());
    const std::string url = "https://127.0.0.1:" + std::to_string(tls.port()) + "/";
    // The same address goes through the queue and through sendRequest, so both ways have to verify
    // the certificate.
    http.addUrl(url, &listener);
    ASSERT_TRUE(http.sendRequest(1, "127.0.0.1:" + std::to_string(tls.port()), "/", {}, "", &listener, "https://"));
    ASSERT_TRUE(heard(2));
    for (const RecordingListener::Heard& heard : listener.heard) {
        EXPECT_TRUE(heard.error);
        EXPECT_EQ(heard.response.status, 400);
        // A refused connection would also give 400. Only the reason shows that the certificate
        // ended the transfer.
        EXPECT_NE(heard.response.reasonForStatus.find("certificate"), std::string::npos)
            << heard.response.reasonForStatus;
    }
}

} // namespace

namespace {

// An answer past the cap (a 100 MB promotion answer froze a frame for seconds and took
// hundreds of megabytes) ends its transfer and is an error, logged; one at the cap is taken.
// Both ways of sending hold to it.
TEST_F(HttpUtilsTest, AnAnswerPastTheCapIsRefusedAsAnError)
{
    const std::string host = "127.0.0.1:" + std::to_string(server.port());
    // The limit is inclusive: kMaxAnswerBytes bytes are taken whole, and a single byte more is
    // refused.
    server.script("/at-cap", {200, std::string(kMaxAnswerBytes, 'a'), {}, false});
    server.script("/past-cap", {200, std::string(kMaxAnswerBytes + 1, 'b'), {}, false});
    // Every answer is fetched both ways; queued chooses addUrl, otherwise sendRequest is used.
    const struct {
        const char* path;
        bool queued;
        bool refused;
    } cases[] = {
        {"/at-cap", true, false},
        {"/past-cap", true, true},
        {"/at-cap", false, false},
        {"/past-cap", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + (c.queued ? " queued" : " sent at once"));
        listener.heard.clear();
        testing::internal::CaptureStdout();
        if (c.queued)
            http.addUrl(server.url(c.path), &listener);
        else
            ASSERT_TRUE(http.sendRequest(1, host, c.path, {}, "", &listener, "http://"));
        // The result is kept and the capture ended before the assertion, so a failing wait does
        // not leave the output captured for later tests.
        const bool answered = heard(1);
        const std::string log = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(answered);
        const ofxHttpResponse& response = listener.heard[0].response;
        EXPECT_EQ(listener.heard[0].error, c.refused);
        if (c.refused) {
            EXPECT_EQ(response.status, 400);
            EXPECT_TRUE(response.responseBody.empty());
            EXPECT_NE(response.reasonForStatus.find("larger than"), std::string::npos) << response.reasonForStatus;
            // The logged address is the full one in both cases, although sendRequest was given
            // scheme, host and path separately.
            EXPECT_NE(log.find("HTTP: the answer of " + server.url(c.path) + " is larger than"), std::string::npos)
                << log;
        } else {
            EXPECT_EQ(response.status, 200);
            EXPECT_EQ(response.responseBody.size(), kMaxAnswerBytes);
        }
    }
}

} // namespace
