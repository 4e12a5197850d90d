#include "platform/Http.h"

#include <curl/curl.h>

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
    curl_easy_getinfo(t.curl, CURLINFO_RESPONSE_CODE, &status);
    curl_off_t length = -1;
    curl_easy_getinfo(t.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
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
    CURL* curl = curl_easy_init();
    Transfer t{r, curl, "", false};
    curl_slist* headers = nullptr;
    for (const std::string& h : r->headers) headers = curl_slist_append(headers, h.c_str());
    char error[CURL_ERROR_SIZE] = "";

    curl_easy_setopt(curl, CURLOPT_URL, r->url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Kestrune HTTP");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    // A server that stops sending ends the transfer instead of a worker.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(s_maxDownload.load()));
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (r->hasBody) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(r->body.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, r->body.data());
    }
    if (r->method == "GET" && !r->hasBody) curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    else if (r->method != "POST") curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, r->method.c_str());

    CURLcode code = curl_easy_perform(curl);
    if (code == CURLE_OK) {
        Publish(t);
    } else {
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        r->httpStatus = int32_t(status);
        if (r->error.empty()) r->error = error[0] ? error : curl_easy_strerror(code);
        if (code == CURLE_FILESIZE_EXCEEDED) r->error = "download larger than the limit";
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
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
        curl_global_init(CURL_GLOBAL_DEFAULT);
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
