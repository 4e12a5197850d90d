// The HTTP built-ins against a server on 127.0.0.1 that the test starts.
#include "Buffer/Buffer_Manager.h"
#include "Buffer/IBuffer.h"
#include "platform/Http.h"
#include "support/AsyncEvents.h"
#include "support/FileFixture.h"
#include "support/TestHttpServer.h"

#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

// Keeps no state between requests, so every test in the suite can share it. A path not listed,
// such as the "/missing" that Get asks for, falls through to the 404.
TestHttpServer::Response Route(const TestHttpServer::Request& r) {
    if (r.path == "/hello") return {200, "hello world", {"X-Test: yes"}};
    // Joins method, body and X-Custom with colons. Without that header the last part is empty but
    // its colon stays, so a post of "a=1&b=2" comes back as "POST:a=1&b=2:".
    if (r.path == "/echo") return {200, r.method + ":" + r.body + ":" + (r.headers.count("X-Custom") ? r.headers.at("X-Custom") : ""), {}};
    if (r.path == "/big") return {200, std::string(200000, 'b'), {}};
    if (r.path == "/empty") return {200, "", {}};
    // The length counts three control bytes and the seven letters of "payload". The last hex
    // escape ends at the 'p', which is no hex digit.
    if (r.path == "/file") return {200, std::string("\x01\x02\x03payload", 10), {}};
    return {404, "not found", {}};
}

// Gives each test its own server and event log. The usual pattern is to call a built-in, which
// returns the request's id at once, wait until the log has the finishing event for that id, then
// read the event. The log must be waited on first, because the request runs while the test goes
// on.
class Http : public FileTest {
protected:
    void SetUp() override {
        FileTest::SetUp();
        // Registers the buffer built-ins only when a lookup does not find them, so a table that
        // already has them gets no second set.
        if (Builtin_FindIndex("buffer_create") < 0) Buffer_RegisterFunctions();
    }
    void TearDown() override {
        // The download cap and the limits belong to the process, not to the fixture. Tests below
        // lower them (a cap of 1000 bytes, one-second time-outs), and without this reset the next
        // test would run under those values.
        Http_SetMaxDownload(64 * 1024 * 1024);
        Http_SetLimits(HttpLimits{});
        Buffer_DeleteAll();
        FileTest::TearDown();
    }
    TestHttpServer server{Route};
    AsyncEventLog log;
};

TEST_F(Http, Get) {
    double first = Call("http_get", {server.Url("/hello")}).Real();
    double second = Call("http_get", {server.Url("/missing")}).Real();
    // Ids are handed out one after the other, at the call and not when the answer arrives.
    EXPECT_EQ(second, first + 1);
    ASSERT_TRUE(log.WaitForFinished(first));
    ASSERT_TRUE(log.WaitForFinished(second));
    const AsyncEvent* ok = log.Finished(first);
    EXPECT_EQ(ok->kind, ASYNC_EVENT_HTTP);
    EXPECT_EQ(ok->Text("result"), "hello world");
    // Two different numbers: http_status is the server's own code, while status is the outcome of
    // the request, 0 when it succeeded and -1 when it failed. The "/empty" case below has 200 in
    // one and -1 in the other.
    EXPECT_EQ(ok->Real("http_status"), 200);
    EXPECT_EQ(ok->Real("status"), 0);
    EXPECT_EQ(ok->Text("url"), server.Url("/hello"));
    EXPECT_EQ(ok->headers.at("X-Test"), "yes");
    const AsyncEvent* missing = log.Finished(second);
    EXPECT_EQ(missing->Real("http_status"), 404);
    EXPECT_EQ(missing->Text("result"), "not found");
    // A response without a body counts as a failure with an empty result.
    double empty = Call("http_get", {server.Url("/empty")}).Real();
    ASSERT_TRUE(log.WaitForFinished(empty));
    EXPECT_EQ(log.Finished(empty)->Real("status"), -1);
    EXPECT_EQ(log.Finished(empty)->Real("http_status"), 200);
    EXPECT_EQ(log.Finished(empty)->Text("result"), "");
    // The maps are gone after their events.
    int32_t headerMap = int32_t(ok->Real("response_headers"));
    EXPECT_EQ(DsMap_Get(headerMap), nullptr);
}

// A URL that is refused gives -1 in place of an id, so there is no event to wait for. An
// upper-case scheme, another scheme and an undefined value all end this way.
TEST_F(Http, RefusedUrls) {
    EXPECT_EQ(Call("http_get", {"HTTP://127.0.0.1/"}).Real(), -1);
    EXPECT_EQ(Call("http_get", {"file:///etc/passwd"}).Real(), -1);
    EXPECT_EQ(Call("http_get", {Val()}).Real(), -1);
}

TEST_F(Http, PostString) {
    double id = Call("http_post_string", {server.Url("/echo"), "a=1&b=2"}).Real();
    ASSERT_TRUE(log.WaitForFinished(id));
    EXPECT_EQ(log.Finished(id)->Text("result"), "POST:a=1&b=2:");
    // The call passes no headers, so this content type is the one http_post_string adds by itself.
    EXPECT_EQ(server.Served().back().headers["Content-Type"], "application/x-www-form-urlencoded");
}

TEST_F(Http, RequestWithHeadersAndBody) {
    Val headers = Call("ds_map_create");
    Call("ds_map_add", {headers, "X-Custom", "value"});
    double id = Call("http_request", {server.Url("/echo"), "PUT", headers, "body text"}).Real();
    ASSERT_TRUE(log.WaitForFinished(id));
    EXPECT_EQ(log.Finished(id)->Text("result"), "PUT:body text:value");

    // A reply into a buffer.
    Val buffer = Call("buffer_create", {1, buffer_grow, 1});
    // The -1 stands where a header map would go and means no extra headers. The fourth argument is
    // a buffer here, not body text, and receives the reply; the event's result is then the number
    // of bytes, 11, instead of the text.
    double into = Call("http_request", {server.Url("/hello"), "GET", -1, buffer}).Real();
    ASSERT_TRUE(log.WaitForFinished(into));
    EXPECT_EQ(log.Finished(into)->Real("result"), 11);
    IBuffer* b = Buffer_Get(int32_t(buffer.Real()));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(b->GetData()), 11), "hello world");
}

// Covers a key with a line break, a key with a colon, a value with a bare newline and a method
// that carries a request line of its own. Each would change the shape of the request text, so each
// must give -1 before anything is sent; the empty list of served requests at the end proves that.
TEST_F(Http, HeadersThatBreakTheirLineAreRefused) {
    for (const char* key : {"X-Bad\r\nInjected", "X-Colon:"}) {
        Val headers = Call("ds_map_create");
        Call("ds_map_add", {headers, key, "v"});
        EXPECT_EQ(Call("http_request", {server.Url("/echo"), "GET", headers, "x"}).Real(), -1);
    }
    Val values = Call("ds_map_create");
    Call("ds_map_add", {values, "X-Fine", "v\nInjected: yes"});
    EXPECT_EQ(Call("http_request", {server.Url("/echo"), "GET", values, "x"}).Real(), -1);
    EXPECT_TRUE(errors.Reported("http_request: header keys and values may not hold line breaks"));
    // Clears the header message so that the next check can only be met by the error about the
    // method.
    errors.Reset();
    EXPECT_EQ(Call("http_request", {server.Url("/echo"), "GET /x HTTP/1.1\r\nX:", -1, "x"}).Real(), -1);
    EXPECT_TRUE(errors.Reported("http_request: invalid method"));
    EXPECT_TRUE(server.Served().empty());
}

TEST_F(Http, DownloadToTheSaveArea) {
    double id = Call("http_get_file", {server.Url("/file"), "downloads/got.bin"}).Real();
    ASSERT_TRUE(log.WaitForFinished(id));
    EXPECT_EQ(log.Finished(id)->Real("status"), 0);
    // For a download the result is the full path of the file, not its content. The relative name
    // is resolved under the save area, and the "../" name below, which leads out of it, is refused
    // at the call.
    EXPECT_EQ(log.Finished(id)->Text("result"), box.save + "downloads/got.bin");
    EXPECT_EQ(TempSandbox::ReadFile(box.save + "downloads/got.bin"), std::string("\x01\x02\x03payload", 10));
    EXPECT_EQ(Call("http_get_file", {server.Url("/file"), "../outside.bin"}).Real(), -1);
}

TEST_F(Http, DownloadsAreCapped) {
    // "/big" sends 200000 bytes, far past this cap. The request must then fail with an empty
    // result, not hand over the part that had arrived.
    Http_SetMaxDownload(1000);
    double id = Call("http_get", {server.Url("/big")}).Real();
    ASSERT_TRUE(log.WaitForFinished(id));
    EXPECT_EQ(log.Finished(id)->Real("status"), -1);
    EXPECT_EQ(log.Finished(id)->Text("result"), "");
    EXPECT_TRUE(errors.console.Contains("HttpError:InternetReadFile: download larger than the limit\n"));
}

TEST_F(Http, StatusStaysZeroWithoutAResponse) {
    // Nothing listens on this port once the probe socket is gone.
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in the address is still 0, so the system picks a free one; getsockname then writes
    // the chosen port back into the struct for the URL below.
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    close(probe);
    double id = Call("http_get", {"http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/"}).Real();
    ASSERT_TRUE(log.WaitForFinished(id));
    EXPECT_EQ(log.Finished(id)->Real("http_status"), 0);
    EXPECT_EQ(log.Finished(id)->Real("status"), -1);
    EXPECT_TRUE(errors.console.Contains("HttpError:InternetConnect: ")) << errors.console.text;
}

TEST_F(Http, ManyRequestsAtOnce) {
    std::vector<double> ids;
    // Twenty is more than the eight workers that run at once, so some of these requests can finish
    // only after waiting for a place.
    for (int i = 0; i < 20; ++i) ids.push_back(Call("http_get", {server.Url("/hello")}).Real());
    for (double id : ids) {
        ASSERT_TRUE(log.WaitForFinished(id));
        EXPECT_EQ(log.Finished(id)->Text("result"), "hello world");
    }
}

// The state of the request with that id on the request list; 0 when gone.
int32_t StateOf(double id) {
    DsMutexScope lock;
    for (HTTP_REQ_CONTEXT* r = g_AsyncRequests; r; r = r->next)
        if (r->id == int32_t(id)) return r->state.load();
    return 0;
}

TEST_F(Http, TheNinthRequestWaitsAndTheOldestStartsFirst) {
    // The held answers are slow, not silent: none gives up its place here.
    HttpLimits patient;
    // A minute outlasts the 20-second wait below, so no worker counts as quiet while the test
    // looks at the queue.
    patient.quietMillis = 60000;
    Http_SetLimits(patient);
    // The server holds every "/hold" answer until the test lets one go.
    std::mutex lock;
    // The handler uses the mutex, this condition and the count by reference. They are declared
    // before the server so that they are destroyed after it.
    std::condition_variable released;
    int permits = 0;
    TestHttpServer holding([&](const TestHttpServer::Request&) {
        std::unique_lock<std::mutex> guard(lock);
        // The count is tested as well as the signal, so a permit given before a handler gets here
        // is not lost. Each answer uses up one permit: release(1) wakes every waiting handler but
        // lets a single one through.
        released.wait(guard, [&] { return permits > 0; });
        --permits;
        return TestHttpServer::Response{200, "held", {}};
    });
    auto release = [&](int n) {
        std::lock_guard<std::mutex> guard(lock);
        permits += n;
        released.notify_all();
    };
    std::vector<double> ids;
    for (int i = 0; i < 11; ++i) ids.push_back(Call("http_get", {holding.Url("/hold")}).Real());
    EXPECT_EQ(Http_RunningWorkers(), 8);
    // Of the eleven requests, indexes 0 to 7 have the eight workers, which leaves 8, 9 and 10
    // waiting.
    for (int i = 8; i < 11; ++i) EXPECT_EQ(StateOf(ids[i]), HTTP_WAITING_GET) << i;

    // One answer: one worker ends and the oldest waiting request starts.
    release(1);
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Any of the first eight may be the one answered, so there is no known id to wait for. The
    // loop therefore runs the request processing itself and watches the oldest waiting request; if
    // time runs out, the check after it fails.
    while (StateOf(ids[8]) == HTTP_WAITING_GET && std::chrono::steady_clock::now() < end) {
        Async_ProcessRequests();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_NE(StateOf(ids[8]), HTTP_WAITING_GET);
    EXPECT_EQ(StateOf(ids[9]), HTTP_WAITING_GET);
    EXPECT_EQ(StateOf(ids[10]), HTTP_WAITING_GET);
    // One worker ended and one started, so the number is again eight.
    EXPECT_EQ(Http_RunningWorkers(), 8);

    // More than the ten answers still held, so no handler is left blocked when its server is
    // destroyed.
    release(100);
    for (double id : ids) {
        ASSERT_TRUE(log.WaitForFinished(id));
        EXPECT_EQ(log.Finished(id)->Text("result"), "held");
    }
    EXPECT_EQ(Http_RunningWorkers(), 0);
}

// A port on 127.0.0.1 that takes connections and never answers: the
// system completes each connection and no one reads it. With `full` the
// queue is kept full (one connection waits in it), so a new connection
// is never even completed.
class SilentServer {
public:
    explicit SilentServer(bool full = false) {
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(m_listen, full ? 0 : 16);
        socklen_t length = sizeof address;
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        if (full) {
            m_filler = socket(AF_INET, SOCK_STREAM, 0);
            // By now the address holds the real port. This connection is not accepted by anyone,
            // so it stays in the queue and takes its only place.
            connect(m_filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
        }
    }
    ~SilentServer() {
        // The filler exists only in the full case; otherwise it is still -1 and there is nothing
        // to close.
        if (m_filler >= 0) close(m_filler);
        close(m_listen);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }

private:
    int m_listen = -1, m_filler = -1, m_port = 0;
};

// Eight servers that never answer hold no place: a ninth request to a
// good server is answered within a second, and the silent ones end by the
// connect time-out and the low-speed limit (shortened here to a second).
TEST_F(Http, SilentServersHoldNoPlaceAndEnd) {
    HttpLimits quick;
    quick.connectSeconds = 1;
    quick.lowSpeedSeconds = 1;
    Http_SetLimits(quick);
    std::vector<std::unique_ptr<SilentServer>> silent;
    std::vector<double> ids;
    for (int i = 0; i < 8; ++i) {
        // The first seven servers complete the connection and stay silent, which runs into the
        // low-speed limit. The eighth has a full queue, so its request runs into the connect
        // time-out. The two console messages checked at the end tell these two endings apart.
        silent.push_back(std::make_unique<SilentServer>(i == 7));
        ids.push_back(Call("http_get", {silent.back()->Url()}).Real());
    }
    const auto asked = std::chrono::steady_clock::now();
    const double good = Call("http_get", {server.Url("/hello")}).Real();
    ASSERT_TRUE(log.WaitForFinished(good));
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count(), 1.0);
    EXPECT_EQ(log.Finished(good)->Text("result"), "hello world");
    for (double id : ids) {
        ASSERT_TRUE(log.WaitForFinished(id));
        EXPECT_EQ(log.Finished(id)->Real("status"), -1);
    }
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count(), 10.0);
    EXPECT_TRUE(errors.console.Contains("HttpError:HttpSendRequest: ")) << errors.console.text;
    EXPECT_TRUE(errors.console.Contains("HttpError:InternetConnect: ")) << errors.console.text;
}

TEST_F(Http, LargeBodiesBothWaysAndNoContentLength) {
    TestHttpServer server2([](const TestHttpServer::Request& r) {
        TestHttpServer::Response response{200, std::string(300000, 'z'), {}};
        // Answers with the number of body bytes that arrived, so the reply "200000" shows that the
        // upload came through whole.
        if (r.path == "/length") response.body = std::to_string(r.body.size());
        response.contentLength = r.path != "/unsized";
        return response;
    });
    double up = Call("http_request", {server2.Url("/length"), "PUT", -1, std::string(200000, 'u')}).Real();
    double unsized = Call("http_get", {server2.Url("/unsized")}).Real();
    ASSERT_TRUE(log.WaitForFinished(up));
    ASSERT_TRUE(log.WaitForFinished(unsized));
    EXPECT_EQ(log.Finished(up)->Text("result"), "200000");
    int puts = 0;
    // Adds one for each PUT with its full body. A total of exactly 1 also shows that the upload
    // was not sent twice.
    for (const auto& served : server2.Served()) puts += served.method == "PUT" && served.body.size() == 200000;
    EXPECT_EQ(puts, 1);
    EXPECT_EQ(log.Finished(unsized)->Text("result"), std::string(300000, 'z'));
    EXPECT_EQ(log.Finished(unsized)->headers.count("Content-Length"), 0u);
    // Progress events of the unsized body report its length as unknown.
    for (const AsyncEvent& e : log.events)
        if (e.Real("id") == unsized && e.Real("status") == 1) EXPECT_EQ(e.Real("contentLength"), -1);
}

TEST_F(Http, TheUrlsPasswordIsNotPassedOn) {
    std::string url = server.Url("/hello");
    url.replace(url.find("127.0.0.1"), 0, "player:secret@");
    double id = Call("http_get", {url}).Real();
    ASSERT_TRUE(log.WaitForFinished(id));
    ASSERT_EQ(server.Served().size(), 1u);
    const auto headers = server.Served()[0].headers;
    // Basic "player:" and nothing of the password.
    EXPECT_EQ(headers.count("Authorization") ? headers.at("Authorization") : "", "Basic cGxheWVyOg==");
    // The event still gives the URL exactly as the script passed it, password included; only the
    // request to the server leaves it out.
    EXPECT_EQ(log.Finished(id)->Text("url"), url);
}

TEST_F(Http, AWorkerThatCannotStartFinishesTheRequest) {
    Http_FailThreadStartsForTests = true;
    double id = Call("http_get", {server.Url("/hello")}).Real();
    // The flag is needed only during the call, where the worker would start. The call still
    // returns an id, and the failure arrives as an ordinary finishing event with http_status 0,
    // since no server was reached.
    Http_FailThreadStartsForTests = false;
    ASSERT_TRUE(log.WaitForFinished(id));
    EXPECT_EQ(log.Finished(id)->Real("status"), -1);
    EXPECT_EQ(log.Finished(id)->Real("http_status"), 0);
}

TEST_F(Http, PostedEventsKeepTheirOrder) {
    DsMapPair a[] = {{"n", 1, nullptr}};
    DsMapPair b[] = {{"n", 2, nullptr}};
    AsyncEvent_Post(DsMap_CreateFromPairs(1, a), 70);
    AsyncEvent_Post(DsMap_CreateFromPairs(1, b), 70);
    // Both events wait until this one call, which must deliver them in the order they were posted.
    Async_ProcessRequests();
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(log.events[0].Real("n"), 1);
    EXPECT_EQ(log.events[1].Real("n"), 2);
}

} // namespace
