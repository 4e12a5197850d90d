#pragma once
// HTTP transfers through libcurl, each on a worker thread of its own, at
// most 8 at a time. Each transfer is a request record on the engine's
// asynchronous request list: a GET or a form POST of a text
// (HTTP_REQ_CONTEXT_WIN32), or a request with its own method, headers and
// body (HTTP_REQ_CONTEXT_FULL). A request that finds every worker busy
// waits in its waiting state; once per step the main thread collects the
// workers that have ended (Http_CollectFinishedThreads, at the start of
// the request processing), finishes their requests (state 7) and starts
// the oldest waiting request in each freed place.
//
// A server that accepts and then says nothing must not hold the places: a
// worker whose transfer has moved no byte for a while gives up its place
// (it goes on, up to the connect time-out and the low-speed limit), so the
// requests behind it start; at most 32 workers run in all.
//
// TLS certificates are always verified, only http and https are spoken
// (redirects included), and downloads are capped. A password in the URL
// is not passed on.

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "Support/Async_Request.h"

// States of an HTTP record beside the list's own (1 new or being started,
// 3 receiving, 5 sending a GET or text POST, 7 finished).
enum HttpState : int32_t {
    HTTP_SENDING_POST = 6,   // a full request whose method is "POST"
    HTTP_WAITING_POST = 8,   // a text POST waiting for a worker
    HTTP_WAITING_GET = 9,    // a GET waiting for a worker
    HTTP_WAITING_FULL = 10,  // a full request waiting for a worker
};

// A GET (no body) or a form POST of a text.
class HTTP_REQ_CONTEXT_WIN32 : public HTTP_REQ_CONTEXT {
public:
    // A GET when `postBody` is null, else a POST of that text.
    HTTP_REQ_CONTEXT_WIN32(const char* url, const char* postBody, AsyncCompletion completion);

    // The state a request of this kind waits in for a worker.
    virtual int32_t WaitingState() const { return isPost ? HTTP_WAITING_POST : HTTP_WAITING_GET; }

    bool isPost;
    std::string body;
    std::string error;                  // "<function>: <text>\n" of the failure; empty on success
    std::atomic<bool> stop{false};      // asks the worker to give up
    std::atomic<bool> ended{false};     // the worker has let go of the record
    std::atomic<int64_t> lastActivity{0};  // steady-clock milliseconds of its last byte (or start)

    // What the completions need.
    std::string filePath;               // http_get_file: the resolved save-area path
    int32_t bufferId = -1;              // http_request into a buffer
    const void* buffer = nullptr;       // that buffer, to tell a reused id

protected:
    HTTP_REQ_CONTEXT_WIN32(const char* url, std::string body, bool isPost, AsyncCompletion completion);
};
using HttpRequest = HTTP_REQ_CONTEXT_WIN32;

// A request with its own method, header lines and body.
class HTTP_REQ_CONTEXT_FULL : public HTTP_REQ_CONTEXT_WIN32 {
public:
    // `headers` are "Key: value" lines the caller has checked; a body is
    // sent when `hasBody` is set.
    HTTP_REQ_CONTEXT_FULL(const char* url, const char* method, std::vector<std::string> headers, std::string body,
                          bool hasBody, AsyncCompletion completion);
    int32_t WaitingState() const override { return HTTP_WAITING_FULL; }

    std::string method;
    std::vector<std::string> headers;
    bool hasBody;
};

// Starts a request made by one of the constructors above (which linked it
// at the head of the request list): on a worker now, or waiting for one.
// Returns the request id.
int32_t Http_Start(HttpRequest* request);

// Once per step on the main thread, at the start of the request processing.
void Http_CollectFinishedThreads();

// Workers running now (at most 8).
int Http_RunningWorkers();

// When set (the game used an HTTP built-in), the collection prints
// "HttpError:%s\n" for a failed transfer.
extern bool Http_ReportErrors;

// The largest response body kept; a transfer that goes past it fails.
void Http_SetMaxDownload(int64_t bytes);

// The time limits of every transfer.
struct HttpLimits {
    long connectSeconds = 10;     // to reach the server
    long lowSpeedSeconds = 30;    // below a byte a second this long ends it
    int64_t quietMillis = 250;    // without a byte this long, a worker gives up its place
};
// Tests shorten them; the defaults above otherwise.
void Http_SetLimits(const HttpLimits& limits);

// Tests: every worker start fails as if the system had no thread to give.
extern bool Http_FailThreadStartsForTests;

// Stops every transfer, waits for every worker and finishes the requests.
void Http_StopAll();
