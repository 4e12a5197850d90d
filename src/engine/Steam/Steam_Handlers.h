#pragma once
// The objects through which the Steam client library answers: callbacks
// (registered for a callback id while the object lives) and call results
// (registered for one request's call handle). Both have the handler layout
// of Steam_Api.h, which the library calls into; they run on the main
// thread inside the per-step callback pump.

#include <functional>

#include "Steam/Steam_Api.h"

class SteamCallback : public SteamHandlerBase {
public:
    using Function = std::function<void(const void* record)>;
    // Registers itself with the library.
    SteamCallback(int32_t callbackId, int32_t recordSize, Function function);
    ~SteamCallback();
    SteamCallback(const SteamCallback&) = delete;
    SteamCallback& operator=(const SteamCallback&) = delete;

private:
    static const SteamHandlerSlots kSlots;
    int32_t size_;
    Function function_;
};

class SteamCallResult : public SteamHandlerBase {
public:
    using Function = std::function<void(const void* record, bool ioFailure)>;
    SteamCallResult(int32_t callbackId, int32_t recordSize, Function function);
    // Unregisters a handle still held.
    ~SteamCallResult();
    SteamCallResult(const SteamCallResult&) = delete;
    SteamCallResult& operator=(const SteamCallResult&) = delete;

    // Drops a held handle, then waits for `call` (0: for nothing).
    void Set(SteamApiCall call);
    SteamApiCall Call() const { return call_; }

private:
    static const SteamHandlerSlots kSlots;
    SteamApiCall call_ = 0;
    int32_t size_;
    Function function_;
};

// A handler of one request: sent with the call handle the library gave,
// answered once, then deleted. A request the library refused (handle 0)
// is deleted at once: no answer ever comes for it. Requests still waiting
// when Steam shuts down are deleted by SteamRequest_DeleteAll.
class SteamRequest {
public:
    SteamRequest(int32_t callbackId, int32_t recordSize);
    virtual ~SteamRequest();
    SteamRequest(const SteamRequest&) = delete;
    SteamRequest& operator=(const SteamRequest&) = delete;

    // Waits for the answer to `call`; deletes the request when it is 0.
    void Send(SteamApiCall call);

protected:
    // The answer. The request is deleted afterwards unless the answer sent
    // it again (Send with a new handle).
    virtual void Answer(const void* record, bool ioFailure) = 0;

private:
    SteamCallResult result_;
    bool resent_ = false;
    bool answering_ = false;
    SteamRequest* next_ = nullptr;
    SteamRequest* previous_ = nullptr;
    friend void SteamRequest_DeleteAll();
};
void SteamRequest_DeleteAll();
