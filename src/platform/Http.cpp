#include "platform/Http.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <system_error>
#include <thread>

#include "Code/Console.h"
#include "Platform/MemoryManager.h"
#include "Support/DS_Registry.h"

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

constexpr int kMaxWorkers = 8;     // places of workers that are moving bytes
constexpr int kMaxThreads = 32;    // workers in all, quiet ones included
constexpr int32_t kInitialCapacity = 131072;
std::atomic<int64_t> s_maxDownload{64 * 1024 * 1024};
HttpLimits s_limits;  // the main thread's; each worker takes a copy

int64_t NowMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The worker table: touched by the main thread only.
struct Worker {
    std::thread thread;
    HttpRequest* request;
};
struct WorkerTable {
    std::vector<Worker> workers;
    // At process exit no worker may outlive the table.
    ~WorkerTable() {
        for (Worker& w : workers) w.request->stop = true;
        for (Worker& w : workers) w.thread.join();
    }
};
WorkerTable& Workers() {
    static WorkerTable table;
    return table;
}

// What a transfer collects on its worker.
struct Transfer {
    HttpRequest* request;
    CURL* curl;
    std::string headerBlock;   // of the latest response (redirects start over)
    bool published = false;    // status and headers handed over
    curl_off_t moved = 0;      // bytes down and up so far
};

void Moved(Transfer& t) { t.request->lastActivity.store(NowMillis(), std::memory_order_relaxed); }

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
    Moved(t);
    if (n >= 5 && memcmp(bytes, "HTTP/", 5) == 0) t.headerBlock.clear();
    t.headerBlock.append(bytes, n);
    return n;
}

size_t OnData(char* bytes, size_t size, size_t count, void* context) {
    Transfer& t = *static_cast<Transfer*>(context);
    HttpRequest* r = t.request;
    size_t n = size * count;
    Moved(t);
    if (!t.published) {
        Publish(t);
        r->state.store(ASYNC_RECEIVING, std::memory_order_release);
    }
    int64_t have = r->dataLength.load();
    if (have + int64_t(n) > s_maxDownload.load()) {
        if (r->error.empty()) r->error = "InternetReadFile: download larger than the limit\n";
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

int OnProgress(void* context, curl_off_t, curl_off_t down, curl_off_t, curl_off_t up) {
    Transfer& t = *static_cast<Transfer*>(context);
    if (down + up != t.moved) {
        t.moved = down + up;
        Moved(t);
    }
    return t.request->stop.load() ? 1 : 0;
}

// The error text of a failure under the name of the step that failed.
void StoreError(HttpRequest* r, const char* function, const char* text) {
    if (r->error.empty()) r->error = std::string(function) + ": " + text + "\n";
}

// Which step of a request a libcurl failure belongs to.
const char* FailedStep(CURLcode code) {
    switch (code) {
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT: return "InternetCanonicalizeUrl";
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION: return "InternetConnect";
        case CURLE_SEND_ERROR:
        case CURLE_OPERATION_TIMEDOUT: return "HttpSendRequest";
        default: return "InternetReadFile";
    }
}

// The URL without the password of its user information: the connection
// is opened with the user name alone.
std::string WithoutPassword(const std::string& url) {
    size_t scheme = url.find("://");
    if (scheme == std::string::npos) return url;
    size_t start = scheme + 3;
    size_t end = url.find_first_of("/?#", start);
    if (end == std::string::npos) end = url.size();
    size_t at = url.rfind('@', end);
    if (at == std::string::npos || at < start) return url;
    size_t colon = url.find(':', start);
    if (colon == std::string::npos || colon > at) return url;
    return url.substr(0, colon) + url.substr(at);
}

void Run(HttpRequest* r, const HttpLimits& limits) {
    HTTP_REQ_CONTEXT_FULL* full = dynamic_cast<HTTP_REQ_CONTEXT_FULL*>(r);
    // A full request of another method than GET or POST keeps state 1.
    if (!full || full->method == "GET") r->state.store(ASYNC_SENT);
    else if (full->method == "POST") r->state.store(HTTP_SENDING_POST);
    CURL* curl = Curl().loaded ? Curl().easyInit() : nullptr;
    if (curl == nullptr) {
        StoreError(r, "InternetOpen", Curl().loaded ? "the transfer could not be set up" : "libcurl.so.4 could not be loaded");
        return;
    }
    Transfer t{r, curl, "", false};
    curl_slist* headers = nullptr;
    if (full)
        for (const std::string& h : full->headers) headers = Curl().slistAppend(headers, h.c_str());
    else if (r->isPost)
        headers = Curl().slistAppend(headers, "Content-Type: application/x-www-form-urlencoded");
    char error[CURL_ERROR_SIZE] = "";

    const std::string url = WithoutPassword(r->url);
    Curl().setopt(curl, CURLOPT_URL, url.c_str());
    Curl().setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    Curl().setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    Curl().setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    Curl().setopt(curl, CURLOPT_MAXREDIRS, 10L);
    Curl().setopt(curl, CURLOPT_USERAGENT, "Kestrune HTTP");
    Curl().setopt(curl, CURLOPT_NOSIGNAL, 1L);
    Curl().setopt(curl, CURLOPT_CONNECTTIMEOUT, limits.connectSeconds);
    // A server that stops sending (or never starts) ends the transfer.
    Curl().setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    Curl().setopt(curl, CURLOPT_LOW_SPEED_TIME, limits.lowSpeedSeconds);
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
    const bool hasBody = full ? full->hasBody : r->isPost;
    if (hasBody) {
        Curl().setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(r->body.size()));
        Curl().setopt(curl, CURLOPT_POSTFIELDS, r->body.data());
    }
    const std::string method = full ? full->method : r->isPost ? "POST" : "GET";
    if (method == "GET" && !hasBody) Curl().setopt(curl, CURLOPT_HTTPGET, 1L);
    else if (method != "POST") Curl().setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());

    CURLcode code = Curl().perform(curl);
    if (code == CURLE_OK) {
        Publish(t);
    } else {
        long status = 0;
        Curl().getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        r->httpStatus = int32_t(status);
        if (code == CURLE_FILESIZE_EXCEEDED) StoreError(r, "InternetReadFile", "download larger than the limit");
        // A time-out before the connection was made is the connect's.
        curl_off_t connected = 0;
        Curl().getinfo(curl, CURLINFO_CONNECT_TIME_T, &connected);
        const char* step = code == CURLE_OPERATION_TIMEDOUT && connected == 0 ? "InternetConnect" : FailedStep(code);
        StoreError(r, step, error[0] ? error : Curl().strerror(code));
    }
    Curl().slistFreeAll(headers);
    Curl().cleanup(curl);
}

// The worker's routine: the transfer, then the record is handed back.
void WorkerMain(HttpRequest* r, HttpLimits limits) {
    Run(r, limits);
    r->ended.store(true, std::memory_order_release);
}

// Workers that hold a place: running, and not quiet for too long.
int BusyWorkers() {
    const int64_t now = NowMillis();
    int busy = 0;
    for (const Worker& w : Workers().workers)
        if (!w.request->ended.load(std::memory_order_acquire) &&
            now - w.request->lastActivity.load(std::memory_order_relaxed) < s_limits.quietMillis)
            ++busy;
    return busy;
}

// Starts a worker for the request; false when all eight places are busy
// (or the workers are at their limit). A worker that cannot be started
// finishes its request with the error.
bool StartThread(HttpRequest* r) {
    WorkerTable& table = Workers();
    if (BusyWorkers() >= kMaxWorkers || int(table.workers.size()) >= kMaxThreads) return false;
    r->lastActivity.store(NowMillis(), std::memory_order_relaxed);
    try {
        if (Http_FailThreadStartsForTests) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        table.workers.push_back({std::thread(WorkerMain, r, s_limits), r});
    } catch (const std::system_error& e) {
        StoreError(r, "Create Http Thread", e.what());
        r->state.store(ASYNC_FINISHED, std::memory_order_release);
    }
    return true;
}

// The oldest waiting request (furthest from the head of the list) takes a
// free place; false when none waits or no place is free.
bool StartWaitingRequest() {
    DsMutexScope lock;
    HttpRequest* oldest = nullptr;
    for (HTTP_REQ_CONTEXT* r = g_AsyncRequests; r; r = r->next) {
        int32_t state = r->state.load();
        if (r->active && state >= HTTP_WAITING_POST && state <= HTTP_WAITING_FULL)
            if (HttpRequest* h = dynamic_cast<HttpRequest*>(r)) oldest = h;
    }
    if (!oldest) return false;
    const int32_t waiting = oldest->state.load();
    oldest->state.store(ASYNC_NEW);
    if (StartThread(oldest)) return true;
    oldest->state.store(waiting);
    return false;
}

void StopAllTransfers() { Http_StopAll(); }

} // namespace

bool Http_FailThreadStartsForTests = false;

HTTP_REQ_CONTEXT_WIN32::HTTP_REQ_CONTEXT_WIN32(const char* url, std::string body, bool isPost,
                                               AsyncCompletion completion)
    : HTTP_REQ_CONTEXT(url, kInitialCapacity, completion, nullptr, nullptr, false), isPost(isPost),
      body(std::move(body)) {
    httpStatus = 0;   // until a response arrives
}

HTTP_REQ_CONTEXT_WIN32::HTTP_REQ_CONTEXT_WIN32(const char* url, const char* postBody, AsyncCompletion completion)
    : HTTP_REQ_CONTEXT_WIN32(url, postBody ? postBody : "", postBody != nullptr, completion) {}

HTTP_REQ_CONTEXT_FULL::HTTP_REQ_CONTEXT_FULL(const char* url, const char* method, std::vector<std::string> headers,
                                             std::string body, bool hasBody, AsyncCompletion completion)
    : HTTP_REQ_CONTEXT_WIN32(url, std::move(body), false, completion), method(method ? method : "GET"),
      headers(std::move(headers)), hasBody(hasBody) {}

int32_t Http_Start(HttpRequest* request) {
    static bool initialised = [] {
        Curl();
        g_AsyncStopTransfers = StopAllTransfers;
        g_AsyncCollectFinished = Http_CollectFinishedThreads;
        return true;
    }();
    (void)initialised;
    if (!StartThread(request)) request->state.store(request->WaitingState());
    return request->id;
}

void Http_CollectFinishedThreads() {
    std::vector<Worker>& workers = Workers().workers;
    for (size_t i = 0; i < workers.size();) {
        HttpRequest* r = workers[i].request;
        if (!r->ended.load(std::memory_order_acquire)) {
            ++i;
            continue;
        }
        workers[i].thread.join();
        if (Http_ReportErrors && !r->error.empty()) g_OutputConsole.Output("HttpError:%s", r->error.c_str());
        r->state.store(ASYNC_FINISHED, std::memory_order_release);
        // The last entry takes this place; it is looked at in a later step.
        workers[i] = std::move(workers.back());
        workers.pop_back();
        ++i;
    }
    // Places freed by ended workers and by workers gone quiet.
    while (StartWaitingRequest()) {
    }
}

int Http_RunningWorkers() { return int(Workers().workers.size()); }

void Http_SetLimits(const HttpLimits& limits) { s_limits = limits; }

void Http_SetMaxDownload(int64_t bytes) { s_maxDownload = std::max<int64_t>(0, std::min<int64_t>(bytes, INT32_MAX - 1)); }

void Http_StopAll() {
    // Requests still waiting never run: they finish as failed.
    {
        DsMutexScope lock;
        for (HTTP_REQ_CONTEXT* r = g_AsyncRequests; r; r = r->next) {
            int32_t state = r->state.load();
            if (state < HTTP_WAITING_POST || state > HTTP_WAITING_FULL) continue;
            if (HttpRequest* h = dynamic_cast<HttpRequest*>(r)) StoreError(h, "HttpSendRequest", "stopped");
            r->state.store(ASYNC_FINISHED, std::memory_order_release);
        }
    }
    std::vector<Worker>& workers = Workers().workers;
    for (Worker& w : workers) w.request->stop = true;
    for (Worker& w : workers) {
        w.thread.join();
        w.request->state.store(ASYNC_FINISHED, std::memory_order_release);
    }
    workers.clear();
}
