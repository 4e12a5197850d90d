#pragma once
// Work that finishes later than the script call that started it (HTTP
// transfers, asynchronous buffer files, dialogs, platform callbacks) is a
// request record on one engine-wide list. Once per step the main thread
// walks the list (Async_ProcessRequests): a finished record builds a
// ds_map, the asynchronous event named by its completion is raised with
// that map as async_load, and the record is destroyed.
//
// The list, the request counter and every map are touched under
// "DsMutex"; worker threads write a record's transfer fields and publish
// them by storing its state last.

#include <atomic>
#include <cstdint>
#include <string>

class HTTP_REQ_CONTEXT;

// Fills the out map id and returns the event kind to raise (59 or less:
// none). Runs on the main thread.
using AsyncCompletion = int32_t (*)(HTTP_REQ_CONTEXT* record, void* userData, int32_t* mapId);
using AsyncCleanup = void (*)(HTTP_REQ_CONTEXT* record);
using AsyncProgress = void (*)(HTTP_REQ_CONTEXT* record);

// Record states.
enum AsyncState : int32_t {
    ASYNC_NEW = 1,
    ASYNC_RECEIVING = 3,   // a progress event each step
    ASYNC_SENT = 5,
    ASYNC_FINISHED = 7,    // completed and destroyed at the next pass
};

// Event kinds raised here.
enum AsyncEventKind : int32_t {
    ASYNC_EVENT_IMAGE_LOADED = 60,
    ASYNC_EVENT_HTTP = 62,
    ASYNC_EVENT_SAVE_LOAD = 72,
};

class HTTP_REQ_CONTEXT {
public:
    // Builds the record under the lock and links it: appended at the tail
    // when `append` is set (posted events), otherwise at the head. The data
    // block, when the capacity is above 0, is filled with 0xFF.
    HTTP_REQ_CONTEXT(const char* url, int32_t capacity, AsyncCompletion completion, AsyncCleanup cleanup,
                     void* userData, bool append);
    // Frees the data and destroys the header map, under the lock.
    virtual ~HTTP_REQ_CONTEXT();
    HTTP_REQ_CONTEXT(const HTTP_REQ_CONTEXT&) = delete;
    HTTP_REQ_CONTEXT& operator=(const HTTP_REQ_CONTEXT&) = delete;

    // Adds "Key: value" lines of a raw header block to the header map (an
    // existing key keeps its first value). Called by the HTTP layer.
    static void ParseResponseHeaders(HTTP_REQ_CONTEXT* record, const char* raw);

    HTTP_REQ_CONTEXT* next = nullptr;
    bool active = true;
    std::atomic<int32_t> state{ASYNC_NEW};
    AsyncCompletion completion;
    AsyncCleanup cleanup;
    AsyncProgress progress = nullptr;
    void* userData;
    std::string url;
    bool hasUrl;
    int32_t id;
    std::atomic<int32_t> httpStatus{200};
    int32_t headerMap;
    int32_t kind = 0;
    uint8_t* data = nullptr;
    int32_t capacity;
    std::atomic<int32_t> dataLength{0};
    std::atomic<int64_t> expectedLength{-1};
};

extern HTTP_REQ_CONTEXT* g_AsyncRequests;
extern int32_t g_AsyncRequestCounter;

// Raises an asynchronous event of `kind` with the map as async_load: by
// default on every instance of the running room whose object has the event.
// Null raises nothing; the instances fill it when the program starts.
extern void (*g_AsyncEventRaiser)(int32_t kind, int32_t mapId);

// The per-step pass over the request list.
void Async_ProcessRequests();
// Unlinks and destroys every record without running callbacks; records
// whose transfer still runs are first asked to stop. Run at game end.
void Async_ClearRequests();

// Posts a ready-made event: raised at the next pass, after the events posted
// before it; the map is destroyed afterwards, and the data (a buffer, when
// its id is 0 or more) is handed to `release`.
void AsyncEvent_Post(int32_t mapId, int32_t kind);
void AsyncEvent_PostWithData(int32_t mapId, int32_t dataId, int32_t kind, void (*release)(int32_t id));

// Set by the HTTP layer: collects the workers that have ended, at the start
// of every pass.
extern void (*g_AsyncCollectFinished)();

// Set by the HTTP layer: stops every running transfer and waits until no
// worker thread holds a record.
extern void (*g_AsyncStopTransfers)();
