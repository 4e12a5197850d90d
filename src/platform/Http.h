#pragma once
// HTTP transfers through libcurl on worker threads, at most 8 at a time;
// further requests wait their turn. Each transfer is a request record on
// the engine's asynchronous request list; its worker fills the record and
// finishes it (state 7), and the main thread completes it in its per-step
// pass. TLS certificates are always verified, only http and https are
// spoken (redirects included), and downloads are capped.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "Support/Async_Request.h"

class HttpRequest : public HTTP_REQ_CONTEXT {
public:
    HttpRequest(const char* url, const char* method, std::vector<std::string> headers, std::string body,
                bool hasBody, AsyncCompletion completion);

    std::string method;
    std::vector<std::string> headers;   // "Key: value" lines, checked by the caller
    std::string body;
    bool hasBody;
    std::string error;                  // the transfer's failure, empty on success
    std::atomic<bool> stop{false};

    // What the completions need.
    std::string filePath;               // http_get_file: the resolved save-area path
    int32_t bufferId = -1;              // http_request into a buffer
    const void* buffer = nullptr;       // that buffer, to tell a reused id
};

// Starts a request: a new record at the head of the request list, queued
// for a worker. Its HTTP status stays 0 until a response arrives. Returns
// the request id.
int32_t Http_Start(HttpRequest* request);

// When set, completions print "HttpError:%s\n" for a failed transfer.
extern bool Http_ReportErrors;

// The largest response body kept; a transfer that goes past it fails.
void Http_SetMaxDownload(int64_t bytes);

// Stops every transfer and waits until no worker holds a record.
void Http_StopAll();
