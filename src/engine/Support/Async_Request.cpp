/*
 * Keeps a linked list of pending work and, once per pass, turns finished records into script
 * events on the calling thread. A record links itself in its constructor and is destroyed either
 * by the pass, after its completion, event and cleanup have run in that order, or by the clearing
 * routine, which skips the first two. Posted events take the same path as transfers: they are
 * records born with nothing to transfer and marked finished at once. Function pointers left null
 * simply drop their step.
 */
#include "Support/Async_Request.h"

#include <cstring>

#include "Platform/MemoryManager.h"
#include "Support/DS_Registry.h"

HTTP_REQ_CONTEXT* g_AsyncRequests = nullptr;
int32_t g_AsyncRequestCounter = 0;
void (*g_AsyncEventRaiser)(int32_t kind, int32_t mapId) = nullptr;
void (*g_AsyncStopTransfers)() = nullptr;
void (*g_AsyncCollectFinished)() = nullptr;

namespace {

// Payload of a posted event; a negative mapId or dataId means there is nothing of that sort to
// free.
struct AsyncEventUserData {
    int32_t mapId;
    int32_t kind;
    int32_t dataId;
    void (*release)(int32_t id);
};

int32_t AsyncEvent_Complete(HTTP_REQ_CONTEXT*, void* userData, int32_t* mapId) {
    AsyncEventUserData* d = static_cast<AsyncEventUserData*>(userData);
    *mapId = d->mapId;
    d->mapId = -1;   // handed over: the pass destroys it after the event
    return d->kind;
}

// Serves both endings. After a normal pass mapId is already -1, so just the data is released; when
// the list is cleared first, the map is still held here and is destroyed too.
void AsyncEvent_Cleanup(HTTP_REQ_CONTEXT* record) {
    AsyncEventUserData* d = static_cast<AsyncEventUserData*>(record->userData);
    if (d->mapId >= 0 && DsMap_Get(d->mapId)) DsMap_DestroyById(d->mapId);
    if (d->dataId >= 0 && d->release != nullptr) d->release(d->dataId);
    delete d;
    record->userData = nullptr;
}

// Walking the links rather than the records lets the head be removed like any other; a record that
// isn't listed changes nothing.
void Unlink(HTTP_REQ_CONTEXT* record) {
    for (HTTP_REQ_CONTEXT** link = &g_AsyncRequests; *link; link = &(*link)->next) {
        if (*link == record) {
            *link = record->next;
            record->next = nullptr;
            return;
        }
    }
}

// The progress map of a receiving record.
int32_t ProgressMap(HTTP_REQ_CONTEXT* r) {
    DsMapPair pairs[] = {
        {"id", double(r->id), nullptr},
        {"status", 1, nullptr},
        {"url", 0, r->url.c_str()},
        {"contentLength", double(r->expectedLength.load()), nullptr},
        {"sizeDownloaded", double(r->dataLength.load()), nullptr},
    };
    return DsMap_CreateFromPairs(5, pairs);
}

void Raise(int32_t kind, int32_t mapId) {
    // The map is destroyed even if no event was raised, and the lookup below covers a handler that
    // has already destroyed it.
    if (kind > 59 && g_AsyncEventRaiser) g_AsyncEventRaiser(kind, mapId);
    if (mapId >= 0 && DsMap_Get(mapId)) DsMap_DestroyById(mapId);
}

} // namespace

HTTP_REQ_CONTEXT::HTTP_REQ_CONTEXT(const char* url, int32_t capacity, AsyncCompletion completion, AsyncCleanup cleanup,
                                   void* userData, bool append)
    : completion(completion), cleanup(cleanup), userData(userData), url(url ? url : ""), hasUrl(url != nullptr),
      capacity(capacity > 0 ? capacity : 0) {
    // An HTTP request's worker fills its header map: the structures are
    // shared while the record lives (a worker ends before its record does).
    DsMutex_ShareWithAnotherThread();
    DsMutexScope lock;
    if (this->capacity > 0) {
        data = static_cast<uint8_t*>(MemAllocNoZero(size_t(this->capacity)));
        memset(data, 0xFF, size_t(this->capacity));
    }
    // Appending to an empty list falls through to the head insertion, which gives the same result.
    if (append && g_AsyncRequests) {
        HTTP_REQ_CONTEXT* last = g_AsyncRequests;
        while (last->next) last = last->next;
        last->next = this;
    } else {
        next = g_AsyncRequests;
        g_AsyncRequests = this;
    }
    id = g_AsyncRequestCounter++;
    headerMap = DsMap_CreateEmpty();
}

HTTP_REQ_CONTEXT::~HTTP_REQ_CONTEXT() {
    {
        // The inner block releases the lock before the sharing begun in the constructor is ended.
        DsMutexScope lock;
        MemFree(data);
        if (headerMap >= 0 && DsMap_Get(headerMap)) DsMap_DestroyById(headerMap);
    }
    DsMutex_StopSharing();
}

void HTTP_REQ_CONTEXT::ParseResponseHeaders(HTTP_REQ_CONTEXT* record, const char* raw) {
    if (!raw) return;
    DsMutexScope lock;
    CDS_Map* map = DsMap_Get(record->headerMap);
    if (!map) return;
    const char* line = raw;
    while (*line) {
        // For "Content-Length: 42" the colon is at 14, so the key is the first 14 characters and
        // the value starts at 16. Lines without ": ", such as a status line, are skipped.
        size_t length = strcspn(line, "\r\n");
        std::string text(line, length);
        size_t colon = text.find(": ");
        if (colon != std::string::npos) map->AddNamed(text.substr(0, colon).c_str(), 0, text.c_str() + colon + 2);
        line += length;
        while (*line == '\r' || *line == '\n') line++;
    }
}

void Async_ProcessRequests() {
    if (g_AsyncCollectFinished) g_AsyncCollectFinished();
    DsMutexScope lock;
    HTTP_REQ_CONTEXT* r = g_AsyncRequests;
    while (r) {
        if (!r->active) {
            r = r->next;
            continue;
        }
        if (r->progress) r->progress(r);
        // Pairs with the release store of the state, so fields written before it are visible here.
        int32_t state = r->state.load(std::memory_order_acquire);
        if (state == ASYNC_RECEIVING && r->completion) {
            Raise(ASYNC_EVENT_HTTP, ProgressMap(r));
        } else if (state == ASYNC_FINISHED) {
            // Unlinked before any callback, so one that clears the list cannot delete this record
            // a second time.
            Unlink(r);
            int32_t mapId = -1;
            int32_t kind = r->completion ? r->completion(r, r->userData, &mapId) : 0;
            Raise(kind, mapId);
            if (r->cleanup) r->cleanup(r);
            delete r;
            r = g_AsyncRequests;   // callbacks may have changed the list
            continue;
        }
        r = r->next;
    }
}

void Async_ClearRequests() {
    // Must come before the lock: a worker parsing headers needs that lock, and waiting for it
    // while holding the lock could hang.
    if (g_AsyncStopTransfers) g_AsyncStopTransfers();
    DsMutexScope lock;
    // No completion runs; the clean-up still frees what the record holds.
    while (HTTP_REQ_CONTEXT* r = g_AsyncRequests) {
        g_AsyncRequests = r->next;
        if (r->cleanup) r->cleanup(r);
        delete r;
    }
}

void AsyncEvent_PostWithData(int32_t mapId, int32_t dataId, int32_t kind, void (*release)(int32_t id)) {
    // Owned by the record from here on and deleted in its cleanup.
    auto* d = new AsyncEventUserData{mapId, kind, dataId, release};
    HTTP_REQ_CONTEXT* record = new HTTP_REQ_CONTEXT(nullptr, 0, AsyncEvent_Complete, AsyncEvent_Cleanup, d, true);
    record->state.store(ASYNC_FINISHED, std::memory_order_release);
}

void AsyncEvent_Post(int32_t mapId, int32_t kind) { AsyncEvent_PostWithData(mapId, -1, kind, nullptr); }
