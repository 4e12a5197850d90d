/*
 * Turns the library's raw calls into C++ functions: it calls a handler through its slot table, and
 * the slot casts back to the concrete class and runs the stored function. A callback stays
 * registered for its lifetime, while a call result is bound to one call handle at a time.
 * SteamRequest builds on a call result, keeps itself in a linked list while it waits, and deletes
 * itself after its answer unless it was sent again. Handlers must be destroyed before the function
 * table is cleared, or they cannot unregister.
 */
#include "Steam/Steam_Handlers.h"

#include <utility>

#include "Steam/Steam_Binding.h"

// ---- Callbacks ----------------------------------------------------------------------------

const SteamHandlerSlots SteamCallback::kSlots = {
    [](SteamHandlerBase* self, void* record, bool, SteamApiCall) {
        // A callback belongs to no single call, so the failure flag and handle are dropped and
        // both run slots behave alike.
        static_cast<SteamCallback*>(self)->function_(record);
    },
    [](SteamHandlerBase* self, void* record) { static_cast<SteamCallback*>(self)->function_(record); },
    [](SteamHandlerBase* self) { return static_cast<SteamCallback*>(self)->size_; },
};

SteamCallback::SteamCallback(int32_t callbackId, int32_t recordSize, Function function)
    : size_(recordSize), function_(std::move(function)) {
    slots = &kSlots;
    this->callbackId = callbackId;
    if (g_SteamApi.RegisterCallback) {
        g_SteamApi.RegisterCallback(this, callbackId);
        // The flag records that registration took place, so the destructor undoes just that.
        flags |= kSteamHandlerRegistered;
    }
}

SteamCallback::~SteamCallback() {
    if ((flags & kSteamHandlerRegistered) && g_SteamApi.UnregisterCallback) g_SteamApi.UnregisterCallback(this);
}

// ---- Call results -------------------------------------------------------------------------

const SteamHandlerSlots SteamCallResult::kSlots = {
    [](SteamHandlerBase* base, void* record, bool ioFailure, SteamApiCall call) {
        auto* self = static_cast<SteamCallResult*>(base);
        // An answer for a handle that has since been replaced is ignored.
        if (call != self->call_) return;
        // State is cleared before the function runs, because the function may call Set with a new
        // handle or delete this object. Nothing of the object may be touched after it.
        self->call_ = 0;
        self->flags &= uint8_t(~kSteamHandlerRegistered);
        self->function_(record, ioFailure);
    },
    [](SteamHandlerBase* base, void* record) {
        auto* self = static_cast<SteamCallResult*>(base);
        self->call_ = 0;
        self->flags &= uint8_t(~kSteamHandlerRegistered);
        self->function_(record, false);
    },
    [](SteamHandlerBase* self) { return static_cast<SteamCallResult*>(self)->size_; },
};

SteamCallResult::SteamCallResult(int32_t callbackId, int32_t recordSize, Function function)
    : size_(recordSize), function_(std::move(function)) {
    slots = &kSlots;
    this->callbackId = callbackId;
}

SteamCallResult::~SteamCallResult() { Set(0); }

void SteamCallResult::Set(SteamApiCall call) {
    if (call_ != 0 && g_SteamApi.UnregisterCallResult) g_SteamApi.UnregisterCallResult(this, call_);
    flags &= uint8_t(~kSteamHandlerRegistered);
    call_ = call;
    if (call_ != 0 && g_SteamApi.RegisterCallResult) {
        g_SteamApi.RegisterCallResult(this, call_);
        flags |= kSteamHandlerRegistered;
    }
}

// ---- Requests -----------------------------------------------------------------------------

namespace {
SteamRequest* s_requests = nullptr;  // every request waiting for its answer
}

// If Answer calls Send with handle 7, resent_ becomes true and the object waits on; if it calls
// Send(0) or nothing, the object is deleted here. Requests must therefore be created with new.
SteamRequest::SteamRequest(int32_t callbackId, int32_t recordSize)
    : result_(callbackId, recordSize, [this](const void* record, bool ioFailure) {
          resent_ = false;
          answering_ = true;
          Answer(record, ioFailure);
          answering_ = false;
          if (!resent_) delete this;
      }) {
    next_ = s_requests;
    if (s_requests) s_requests->previous_ = this;
    s_requests = this;
}

SteamRequest::~SteamRequest() {
    // No previous entry means this one is the head of the list.
    if (previous_) previous_->next_ = next_;
    else s_requests = next_;
    if (next_) next_->previous_ = previous_;
}

// After a call with 0 the caller must not use the request again, as it may already be gone.
void SteamRequest::Send(SteamApiCall call) {
    if (call == 0) {
        // Inside its answer the request is deleted when the answer ends.
        if (!answering_) delete this;
        return;
    }
    resent_ = true;
    result_.Set(call);
}

// Each delete unlinks the head in the destructor, which moves s_requests on until the list is
// empty.
void SteamRequest_DeleteAll() {
    while (s_requests) delete s_requests;
}
