#include "platform/Http.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <set>
#include <thread>

#include "Platform/MemoryManager.h"

bool Http_ReportErrors = false;

namespace {

// libcurl, and the many libraries it brings (TLS, Kerberos, LDAP ...), are
// loaded at the first transfer rather than at every start of the program.
struct CurlLibrary {
    bool loaded = false;
    CURLcode (*globalInit)(long);
    CURL* (*easyInit)();
    CURLcode (*setopt)(CURL*, CURLoption, ...);
    CURLcode (*perform)(CURL*);
    CURLcode (*getinfo)(CURL*, CURLINFO, ...);
    const char* (*strerror)(CURLcode);
    void (*cleanup)(CURL*);
    curl_slist* (*slistAppend)(curl_slist*, const char*);
    void (*slistFreeAll)(curl_slist*);
};

template <typename Function>
bool Bind(void* library, const char* name, Function*& out) {
    out = reinterpret_cast<Function*>(dlsym(library, name));
    return out != nullptr;
}

CurlLibrary LoadCurl() {
    CurlLibrary c{};
    void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return c;
    c.loaded = Bind(library, "curl_global_init", c.globalInit) && Bind(library, "curl_easy_init", c.easyInit) &&
               Bind(library, "curl_easy_setopt", c.setopt) && Bind(library, "curl_easy_perform", c.perform) &&
               Bind(library, "curl_easy_getinfo", c.getinfo) && Bind(library, "curl_easy_strerror", c.strerror) &&
               Bind(library, "curl_easy_cleanup", c.cleanup) && Bind(library, "curl_slist_append", c.slistAppend) &&
               Bind(library, "curl_slist_free_all", c.slistFreeAll);
    if (c.loaded) c.globalInit(CURL_GLOBAL_DEFAULT);
    return c;
}

// Loaded once, by the first request (on the main thread).
const CurlLibrary& Curl() {
    static const CurlLibrary library = LoadCurl();
    return library;
}

constexpr int kMaxWorkers = 8;
constexpr int32_t kInitialCapacity = 131072;
std::atomic<int64_t> s_maxDownload{64 * 1024 * 1024};

struct Pool {
    std::mutex lock;
    std::condition_variable wake;     // workers wait for jobs
    std::condition_variable settled;  // stoppers wait for workers to let go
    std::deque<HttpRequest*> queue;
    std::set<HttpRequest*> running;
    std::vector<std::thread> threads;
    int idle = 0;
    bool quit = false;

    ~Pool() {
        {
            std::lock_guard<std::mutex> guard(lock);
            quit = true;
            for (HttpRequest* r : running) r->stop = true;
        }
        wake.notify_all();
        for (std::thread& t : threads) t.join();
    }
};

Pool& ThePool() {
    static Pool pool;
    return pool;
}

// What a transfer collects on its worker.
struct Transfer {
    HttpRequest* request;
    CURL* curl;
    std::string headerBlock;   // of the latest response (redirects start over)
    bool published = false;    // status and headers handed over
};

void Publish(Transfer& t) {
    if (t.published) return;
    t.published = true;
    long status = 0;
    Curl().getinfo(t.curl, CURLINFO_RESPONSE_CODE, &status);
    curl_off_t length = -1;
    Curl().getinfo(t.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    t.request->httpStatus = int32_t(status);
    t.request->expectedLength = int64_t(length);
    HTTP_REQ_CONTEXT::ParseResponseHeaders(t.request, t.headerBlock.c_str());
}

size_t OnHeader(char* bytes, size_t size, size_t count, void* context) {
    Transfer& t = *static_cast<Transfer*>(context);
    size_t n = size * count;
    if (n >= 5 && memcmp(bytes, "HTTP/", 5) == 0) t.headerBlock.clear();
    t.headerBlock.append(bytes, n);
    return n;
}

size_t OnData(char* bytes, size_t size, size_t count, void* context) {
    Transfer& t = *static_cast<Transfer*>(context);
    HttpRequest* r = t.request;
    size_t n = size * count;
    if (!t.published) {
        Publish(t);
        r->state.store(ASYNC_RECEIVING, std::memory_order_release);
    }
    int64_t have = r->dataLength.load();
    if (have + int64_t(n) > s_maxDownload.load()) {
        r->error = "download larger than the limit";
        return 0;   // aborts the transfer
    }
    if (have + int64_t(n) > r->capacity) {
        // Room for the announced length, else half as much again.
        int64_t grown = std::max<int64_t>(r->capacity + r->capacity / 2, have + int64_t(n));
        if (r->expectedLength.load() >= have + int64_t(n)) grown = std::max<int64_t>(grown, r->expectedLength.load() + 1);
        grown = std::min<int64_t>(grown, s_maxDownload.load() + 1);
        r->data = static_cast<uint8_t*>(MemRealloc(r->data, size_t(grown)));
        r->capacity = int32_t(grown);
    }
    memcpy(r->data + have, bytes, n);
    r->dataLength.store(int32_t(have + int64_t(n)), std::memory_order_release);
    return n;
}

int OnProgress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(context)->request->stop.load() ? 1 : 0;
}

void Run(HttpRequest* r) {
    r->state.store(ASYNC_SENT);
    CURL* curl = Curl().loaded ? Curl().easyInit() : nullptr;
    if (curl == nullptr) {
        r->error = Curl().loaded ? "the transfer could not be set up" : "libcurl.so.4 could not be loaded";
        r->state.store(ASYNC_FINISHED, std::memory_order_release);
        return;
    }
    Transfer t{r, curl, "", false};
    curl_slist* headers = nullptr;
    for (const std::string& h : r->headers) headers = Curl().slistAppend(headers, h.c_str());
    char error[CURL_ERROR_SIZE] = "";

    Curl().setopt(curl, CURLOPT_URL, r->url.c_str());
    Curl().setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    Curl().setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    Curl().setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    Curl().setopt(curl, CURLOPT_MAXREDIRS, 10L);
    Curl().setopt(curl, CURLOPT_USERAGENT, "Kestrune HTTP");
    Curl().setopt(curl, CURLOPT_NOSIGNAL, 1L);
    Curl().setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    // A server that stops sending ends the transfer instead of a worker.
    Curl().setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    Curl().setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    Curl().setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(s_maxDownload.load()));
    Curl().setopt(curl, CURLOPT_ERRORBUFFER, error);
    Curl().setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    Curl().setopt(curl, CURLOPT_HEADERDATA, &t);
    Curl().setopt(curl, CURLOPT_WRITEFUNCTION, OnData);
    Curl().setopt(curl, CURLOPT_WRITEDATA, &t);
    Curl().setopt(curl, CURLOPT_NOPROGRESS, 0L);
    Curl().setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    Curl().setopt(curl, CURLOPT_XFERINFODATA, &t);
    if (headers) Curl().setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (r->hasBody) {
        Curl().setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(r->body.size()));
        Curl().setopt(curl, CURLOPT_POSTFIELDS, r->body.data());
    }
    if (r->method == "GET" && !r->hasBody) Curl().setopt(curl, CURLOPT_HTTPGET, 1L);
    else if (r->method != "POST") Curl().setopt(curl, CURLOPT_CUSTOMREQUEST, r->method.c_str());

    CURLcode code = Curl().perform(curl);
    if (code == CURLE_OK) {
        Publish(t);
    } else {
        long status = 0;
        Curl().getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        r->httpStatus = int32_t(status);
        if (r->error.empty()) r->error = error[0] ? error : Curl().strerror(code);
        if (code == CURLE_FILESIZE_EXCEEDED) r->error = "download larger than the limit";
    }
    Curl().slistFreeAll(headers);
    Curl().cleanup(curl);
    r->state.store(ASYNC_FINISHED, std::memory_order_release);
}

void Worker() {
    Pool& pool = ThePool();
    std::unique_lock<std::mutex> guard(pool.lock);
    for (;;) {
        pool.idle++;
        pool.wake.wait(guard, [&] { return pool.quit || !pool.queue.empty(); });
        pool.idle--;
        if (pool.quit) return;
        HttpRequest* r = pool.queue.front();
        pool.queue.pop_front();
        pool.running.insert(r);
        guard.unlock();
        Run(r);
        guard.lock();
        pool.running.erase(r);
        pool.settled.notify_all();
    }
}

void StopAllTransfers() { Http_StopAll(); }

} // namespace

HttpRequest::HttpRequest(const char* url, const char* method, std::vector<std::string> headers, std::string body,
                         bool hasBody, AsyncCompletion completion)
    : HTTP_REQ_CONTEXT(url, kInitialCapacity, completion, nullptr, nullptr, false), method(method),
      headers(std::move(headers)), body(std::move(body)), hasBody(hasBody) {
    httpStatus = 0;
}

int32_t Http_Start(HttpRequest* request) {
    static bool initialised = [] {
        Curl();
        g_AsyncStopTransfers = StopAllTransfers;
        return true;
    }();
    (void)initialised;
    Pool& pool = ThePool();
    {
        std::lock_guard<std::mutex> guard(pool.lock);
        pool.queue.push_back(request);
        if (int(pool.queue.size()) > pool.idle && int(pool.threads.size()) < kMaxWorkers) pool.threads.emplace_back(Worker);
    }
    pool.wake.notify_one();
    return request->id;
}

void Http_SetMaxDownload(int64_t bytes) { s_maxDownload = std::max<int64_t>(0, std::min<int64_t>(bytes, INT32_MAX - 1)); }

void Http_StopAll() {
    Pool& pool = ThePool();
    std::unique_lock<std::mutex> guard(pool.lock);
    // Requests still waiting never run: they finish as failed.
    for (HttpRequest* r : pool.queue) {
        r->error = "stopped";
        r->state.store(ASYNC_FINISHED, std::memory_order_release);
    }
    pool.queue.clear();
    for (HttpRequest* r : pool.running) r->stop = true;
    pool.settled.wait(guard, [&] { return pool.running.empty(); });
}
