// Steam statistics, achievements and leaderboards. Statistics change in the
// client at once and are stored by the per-step store; boards are found by
// name, their handles cached, and requests made before a board's handle is
// known wait in a queue that is sent when it arrives.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Buffer/Buffer_Manager.h"
#include "Buffer/IBuffer.h"
#include "Code/Console.h"
#include "Platform/Base64.h"
#include "Steam/Steam_Binding.h"
#include "Steam/Steam_Handlers.h"
#include "Steam/Steam_Ops.h"
#include "Steam/Steam_Records.h"
#include "Support/Async_Request.h"
#include "Support/DS_Registry.h"

using namespace steamslot;

namespace {

// Connects scripts to the client's statistics, achievements and leaderboards. Setters work once
// the answer to the request made at init has set s_statsReceived; a change the client accepts
// raises s_storePending, and Steam_UserStats_StepStore later sends the changes together. Uploads
// and downloads look their board up in s_boards: a ready board is used at once, otherwise the
// request waits in s_pending until CLeaderboardFindHandler has the handle and flushes the queue.
// An upload's answer is posted as an event directly, while a download's answer is written into its
// async request, from which BuildDownloadEvent makes the event.
constexpr int kBoardNameBytes = 128;
// Equals kMaxDetails words of 4 bytes: 64 * 4 = 256. Uploads are limited in bytes and downloads in
// words, so the two constants must change together.
constexpr int kMaxDetailBytes = 256;
constexpr int kMaxDetails = 64;
constexpr int kMaxDownloaded = 100;

void* Stats() { return Steam_Interface(kSteamUserStats); }

// ---- Statistics ---------------------------------------------------------------------------

bool s_statsReceived = false;
// Raised by each accepted change and by a reset, and cleared when the client accepts the store
// call.
bool s_storePending = false;

class UserStatCallbacks {
public:
    UserStatCallbacks()
        : stored_(steamrec::kUserStatsStored, sizeof(steamrec::UserStatsStored),
                  [](const void* r) { OnStored(*static_cast<const steamrec::UserStatsStored*>(r)); }),
          achievementStored_(steamrec::kAchievementStored, sizeof(steamrec::AchievementStored),
                             [](const void* r) {
                                 if (Steam_IsThisGame(static_cast<const steamrec::AchievementStored*>(r)->gameId))
                                     g_DebugConsole.Output("achievement store SUCCESS\n");
                             }),
          received_(steamrec::kUserStatsReceived, sizeof(steamrec::UserStatsReceived),
                    [](const void* r) { OnReceived(*static_cast<const steamrec::UserStatsReceived*>(r)); }) {}

private:
    static void OnReceived(const steamrec::UserStatsReceived& r) {
        // The records carry a game id, and those for another game must not mark this game's
        // statistics as received.
        if (!Steam_IsThisGame(r.gameId)) return;
        if (r.result == steamrec::kResultOk) {
            g_DebugConsole.Output("Received stats and achievements from Steam\n");
            s_statsReceived = true;
        } else {
            g_DebugConsole.Output("RequestStats - failed: %d\n", r.result);
        }
    }
    // The outcome is only logged. s_storePending is settled in Steam_UserStats_StepStore, by
    // whether the store call was accepted.
    static void OnStored(const steamrec::UserStatsStored& r) {
        if (!Steam_IsThisGame(r.gameId)) return;
        if (r.result == steamrec::kResultOk) g_DebugConsole.Output("StoreStats - success\n");
        else if (r.result == 8) g_DebugConsole.Output("StoreStats - some failed to validate\n");
        else g_DebugConsole.Output("Error storing stats\n");
    }

    SteamCallback stored_, achievementStored_, received_;
};
std::unique_ptr<UserStatCallbacks> s_statCallbacks;

// A change Steam accepted is stored at the next step.
double Accepted(bool accepted) {
    // A refused change leaves the flag as it is, so an earlier accepted change still gets stored.
    if (accepted) s_storePending = true;
    return accepted ? 1 : 0;
}

bool StatsUsable() { return s_statsReceived && Stats(); }

// ---- Leaderboards -------------------------------------------------------------------------

struct LeaderboardEntry {
    // Has a meaning only while ready is true.
    uint64_t handle = 0;
    char name[kBoardNameBytes] = {};
    bool ready = false;
    // Set by Leaderboard_FindOrCreate alone. The plain find that Leaderboard_Lookup starts leaves
    // it false, so a later create call for the same name still sends its own request.
    bool findSent = false;
};
// Pointers into this vector, such as those from FindBoard, hold only until an entry is added or
// removed. Code that waits for an answer must therefore keep the name and look the board up again.
std::vector<LeaderboardEntry> s_boards;

// One node type serves uploads and downloads; isUpload decides which of the fields count. The
// queue owns its nodes, and they are deleted when sent, dropped or freed at shutdown.
struct PendingLeaderboardRequest {
    char name[kBoardNameBytes] = {};
    bool isUpload = false;
    int32_t score = 0;
    int32_t postId = 0;
    bool forceUpdate = false;
    std::vector<int32_t> details;
    int32_t requestId = -1;  // download: the async request that carries the result
    int32_t kind = 0, rangeStart = 0, rangeEnd = 0;
    PendingLeaderboardRequest* next = nullptr;
};
PendingLeaderboardRequest* s_pending = nullptr;
// Not reset by Steam_UserStats_Init, so post ids do not start over when the module is initialised
// again.
int32_t s_nextPostId = 1;

// Where a downloaded board is kept until its event is built.
struct DownloadedDetails {
    int32_t count;
    int32_t words[kMaxDetails];
};
// Laid over the raw data area of the async request by a cast, without a constructor running. Its
// members must therefore stay plain data: a std::string here would be used without having been
// constructed.
struct LeaderboardDownloadResult {
    uint64_t board;
    char name[kBoardNameBytes];
    int32_t count;
    steamrec::BoardEntry entries[kMaxDownloaded];
    DownloadedDetails details[kMaxDownloaded];
};

// Copies at most 127 characters and sets the last byte itself, since strncpy writes no terminator
// when the source fills the given length.
void CopyName(char (&to)[kBoardNameBytes], const char* from) {
    std::strncpy(to, from ? from : "", kBoardNameBytes - 1);
    to[kBoardNameBytes - 1] = 0;
}

// Compares as many characters as CopyName keeps, so a longer name still matches its shortened
// entry. Two names that agree in their first 127 characters count as the same board.
LeaderboardEntry* FindBoard(const char* name) {
    for (LeaderboardEntry& e : s_boards)
        if (std::strncmp(e.name, name, kBoardNameBytes - 1) == 0) return &e;
    return nullptr;
}

const char* BoardName(uint64_t board) {
    const char* name = Stats() ? SteamCall<const char*>(Stats(), kStatsBoardName, board) : nullptr;
    return name ? name : "";
}

// Requests are found again by id instead of by a kept pointer, because a request may have left the
// list before Steam answers; null then tells the caller so.
HTTP_REQ_CONTEXT* FindAsyncRequest(int32_t id) {
    DsMutexScope lock;
    for (HTTP_REQ_CONTEXT* r = g_AsyncRequests; r; r = r->next)
        if (r->id == id) return r;
    return nullptr;
}

void FinishDownload(int32_t requestId, int32_t status) {
    if (HTTP_REQ_CONTEXT* r = FindAsyncRequest(requestId)) {
        // The status is stored before the state, and the state with release order. A thread that
        // reads ASYNC_FINISHED with acquire order thus also sees the status and the result data.
        r->httpStatus.store(status);
        r->state.store(ASYNC_FINISHED, std::memory_order_release);
    }
}

class CLeaderboardUploadHandler : public SteamRequest {
public:
    explicit CLeaderboardUploadHandler(int32_t postId)
        : SteamRequest(steamrec::kScoreUploaded, sizeof(steamrec::ScoreUploaded)), postId_(postId) {}

private:
    void Answer(const void* record, bool ioFailure) override {
        const auto& r = *static_cast<const steamrec::ScoreUploaded*>(record);
        std::string name = BoardName(r.board);
        int success = 0, updated = 0;
        if (ioFailure) {
            g_DebugConsole.Output("IO Error uploading score %d to \"%s\"\n", r.score, name.c_str());
        } else if (!r.success) {
            g_DebugConsole.Output("Failed to upload score %d to \"%s\"\n", r.score, name.c_str());
        } else {
            success = 1;
            // A successful upload may still leave the board unchanged, when the old score was
            // kept: then "success" is 1 and "updated" is 0.
            updated = r.scoreChanged ? 1 : 0;
            g_DebugConsole.Output(updated ? "uploaded score %d to lb %s - score was updated\n"
                                          : "uploaded score %d to lb %s - score was not updated\n",
                                  r.score, name.c_str());
        }
        int32_t map = DsMap_CreateEmpty();
        DsMap_AddString(map, "event_type", "leaderboard_upload");
        // The event is posted for failures too. "post_id" is the number Leaderboard_UploadScore
        // returned, which lets a script match the two.
        DsMap_AddReal(map, "post_id", postId_);
        DsMap_AddString(map, "lb_name", name.c_str());
        DsMap_AddReal(map, "success", success);
        DsMap_AddReal(map, "updated", updated);
        DsMap_AddReal(map, "score", r.score);
        Steam_PostEvent(map);
    }
    int32_t postId_;
};

class CLeaderboardDownloadHandler : public SteamRequest {
public:
    explicit CLeaderboardDownloadHandler(int32_t requestId)
        : SteamRequest(steamrec::kScoresDownloaded, sizeof(steamrec::ScoresDownloaded)), requestId_(requestId) {}

private:
    void Answer(const void* record, bool ioFailure) override {
        HTTP_REQ_CONTEXT* request = FindAsyncRequest(requestId_);
        if (!request) {
            g_DebugConsole.Output("ERROR: failed to identify context for leaderboard download result\n");
            return;
        }
        if (ioFailure) {
            g_DebugConsole.Output("Download leaderboard scores: IO Failure\n");
            // A negative status makes BuildDownloadEvent report the failure without reading the
            // result area, which has not been filled.
            FinishDownload(requestId_, -1);
            return;
        }
        const auto& r = *static_cast<const steamrec::ScoresDownloaded*>(record);
        auto* result = reinterpret_cast<LeaderboardDownloadResult*>(request->data);
        result->board = r.board;
        CopyName(result->name, BoardName(r.board));
        // The result area has room for kMaxDownloaded entries, so an answer of 250 keeps the first
        // 100 and a negative count becomes 0.
        result->count = std::clamp(r.entryCount, 0, kMaxDownloaded);
        g_DebugConsole.Output("got scores for lb:%s %d entries\n", result->name, result->count);
        for (int i = 0; i < result->count; i++) {
            steamrec::BoardEntry& entry = result->entries[i];
            entry = steamrec::BoardEntry{};
            DownloadedDetails& details = result->details[i];
            std::memset(&details, 0, sizeof details);
            // The client may write up to kMaxDetails words, the size of the array. An entry that
            // cannot be read keeps its place in the list but gets no details.
            if (!SteamCall<bool>(Stats(), kStatsDownloadedEntry, r.entries, int32_t(i), &entry, details.words,
                                 int32_t(kMaxDetails)))
                entry.detailCount = 0;
            // The count comes from the client's record and later sets how many words are encoded,
            // so it is held to the size of the array.
            details.count = std::clamp(entry.detailCount, 0, kMaxDetails);
        }
        // Must come last: once the request is marked finished, its event may be built from the
        // data written above.
        FinishDownload(requestId_, 1);
    }
    int32_t requestId_;
};

void SendUpload(uint64_t board, int32_t postId, int32_t score, bool force, const std::vector<int32_t>& details) {
    // The method is 2 to replace the score in any case and 1 to keep the better one. Without
    // details a null pointer and a count of 0 are passed.
    SteamApiCall call = SteamCall<SteamApiCall>(Stats(), kStatsUploadScore, board, int32_t(force ? 2 : 1), score,
                                                details.empty() ? nullptr : details.data(), int32_t(details.size()));
    (new CLeaderboardUploadHandler(postId))->Send(call);
}

void SendDownload(uint64_t board, int32_t requestId, int32_t kind, int32_t start, int32_t end) {
    SteamApiCall call = SteamCall<SteamApiCall>(Stats(), kStatsDownloadEntries, board, kind, start, end);
    (new CLeaderboardDownloadHandler(requestId))->Send(call);
}

void FlushQueue() {
    // link points at the pointer that leads to the current node, so a node can be taken out at the
    // head or in the middle by the same assignment.
    PendingLeaderboardRequest** link = &s_pending;
    while (PendingLeaderboardRequest* p = *link) {
        LeaderboardEntry* board = FindBoard(p->name);
        // Requests for boards that are still being searched stay in the queue, in their order.
        if (!board || !board->ready) {
            link = &p->next;
            continue;
        }
        *link = p->next;
        if (p->isUpload) {
            g_DebugConsole.Output("Sending queued LB post: %s, %d \n", BoardName(board->handle), p->score);
            SendUpload(board->handle, p->postId, p->score, p->forceUpdate, p->details);
        } else {
            g_DebugConsole.Output("Sending queued LB get: %s, %d, %d, %d, %d \n", BoardName(board->handle),
                                  p->requestId, p->kind, p->rangeStart, p->rangeEnd);
            SendDownload(board->handle, p->requestId, p->kind, p->rangeStart, p->rangeEnd);
        }
        // Deleted after sending, because SendUpload reads the details that the node owns.
        delete p;
    }
}

// The board was not found: waiting downloads end with a failure, waiting
// uploads end silently.
void DropQueued(const char* name) {
    PendingLeaderboardRequest** link = &s_pending;
    while (PendingLeaderboardRequest* p = *link) {
        if (std::strncmp(p->name, name, kBoardNameBytes - 1) != 0) {
            link = &p->next;
            continue;
        }
        *link = p->next;
        // The script already holds this download's id, so the request has to be finished here;
        // nothing else would complete it and the event would not come.
        if (!p->isUpload) FinishDownload(p->requestId, -1);
        delete p;
    }
}

SteamApiCall SendFind(const char* name, bool create, int32_t sortMethod, int32_t displayType) {
    return create ? SteamCall<SteamApiCall>(Stats(), kStatsFindOrCreateBoard, name, sortMethod, displayType)
                  : SteamCall<SteamApiCall>(Stats(), kStatsFindBoard, name);
}

// Keeps the name and all search parameters, so that the same search can be sent again after an IO
// failure.
class CLeaderboardFindHandler : public SteamRequest {
public:
    CLeaderboardFindHandler(const char* name, bool create, int32_t sortMethod, int32_t displayType)
        : SteamRequest(steamrec::kBoardFound, sizeof(steamrec::BoardFound)),
          create_(create),
          sortMethod_(sortMethod),
          displayType_(displayType) {
        CopyName(name_, name);
    }

private:
    void Answer(const void* record, bool ioFailure) override {
        // Looked up by name at answer time, because s_boards may have moved or lost its entries
        // since the search was sent.
        LeaderboardEntry* board = FindBoard(name_);
        if (!board) {
            g_DebugConsole.Output("ERROR: failed to find entry for leaderboard: %s\n", name_);
            return;
        }
        if (ioFailure) {
            g_DebugConsole.Output("IO Error finding leaderboard \"%s\" - retrying\n", name_);
            // The handler sends itself again. The entry stays unready meanwhile, so requests for
            // the board keep waiting in the queue.
            Send(SendFind(name_, create_, sortMethod_, displayType_));
            return;
        }
        const auto& r = *static_cast<const steamrec::BoardFound*>(record);
        if (r.found) {
            g_DebugConsole.Output("found leaderboard: %s\n", name_);
            board->handle = r.board;
            board->ready = true;
            // Runs after the handle and ready are set, since FlushQueue passes over boards that
            // are not ready.
            FlushQueue();
        } else {
            g_DebugConsole.Output("Failed to find leaderboard \"%s\"\n", name_);
            DropQueued(name_);
            *board = s_boards.back();
            // The last entry has been copied over the missing board, so dropping the end removes
            // it without shifting the others; order has no meaning in a search by name. With the
            // entry gone, a later request starts a new search.
            s_boards.pop_back();
        }
    }
    char name_[kBoardNameBytes];
    bool create_;
    int32_t sortMethod_, displayType_;
};

// True gives a usable handle. False means the search is under way or was just started, and the
// caller must put its request in the queue. Callers check the interface before they come here.
bool Leaderboard_Lookup(const char* name, uint64_t* handle) {
    if (LeaderboardEntry* board = FindBoard(name)) {
        if (!board->ready) return false;
        *handle = board->handle;
        return true;
    }
    // The entry is added before the search is sent, because the handler needs to find it by name
    // when the answer comes. It also keeps a second request from starting another search.
    LeaderboardEntry entry;
    CopyName(entry.name, name);
    s_boards.push_back(entry);
    (new CLeaderboardFindHandler(name, false, 0, 0))->Send(SendFind(name, false, 0, 0));
    return false;
}

// A new waiting request for a board, at the head of the queue.
PendingLeaderboardRequest* Enqueue(const char* name) {
    auto* p = new PendingLeaderboardRequest;
    CopyName(p->name, name);
    p->next = s_pending;
    s_pending = p;
    return p;
}

void FreeQueue() {
    while (PendingLeaderboardRequest* p = s_pending) {
        s_pending = p->next;
        delete p;
    }
}

// The download's event: the board's entries as a JSON text.
int32_t BuildDownloadEvent(HTTP_REQ_CONTEXT* request, void*, int32_t* mapId) {
    int32_t map = DsMap_CreateEmpty();
    DsMap_AddReal(map, "id", request->id);
    DsMap_AddString(map, "event_type", "leaderboard_download");
    // A failed download gets the same keys with zeros, so a script can read them without testing
    // for their presence. A successful one reports "status" 0, not the 1 stored in the request.
    if (request->httpStatus.load() < 0) {
        DsMap_AddReal(map, "status", -1);
        DsMap_AddReal(map, "lb_name", 0);
        DsMap_AddReal(map, "num_entries", 0);
        DsMap_AddReal(map, "entries", 0);
        *mapId = map;
        return kSteamAsyncEvent;
    }
    const auto* result = reinterpret_cast<const LeaderboardDownloadResult*>(request->data);
    void* friends = Steam_Interface(kSteamFriends);
    std::string text = "{\n\"entries\": [\n";
    for (int i = 0; i < result->count; i++) {
        const steamrec::BoardEntry& entry = result->entries[i];
        const char* persona =
            friends ? SteamCall<const char*>(friends, steamslot::kFriendsFriendPersonaName, entry.userId) : nullptr;
        std::string name;
        // Quotes and backslashes in a persona name would end or distort the JSON string, so each
        // gets a backslash in front: a"b becomes a\"b. Without the friends interface the name is
        // empty.
        for (const char* c = persona ? persona : ""; *c; c++) {
            if (*c == '"' || *c == '\\') name += '\\';
            name += *c;
        }
        text += "{ \"name\":\"" + name + "\" , \"score\":" + std::to_string(entry.score) +
                " , \"rank\":" + std::to_string(entry.globalRank);
        const DownloadedDetails& details = result->details[i];
        if (details.count > 0) {
            // Details are sent as the raw bytes of their words in base64: 3 details are 12 bytes
            // and give 16 characters. Entries without details have no "data" key.
            std::vector<char> data(Base64_EncodedSize(size_t(details.count) * 4));
            Base64_Encode(details.words, size_t(details.count) * 4, data.data());
            text += ", \"data\":\"" + std::string(data.data()) + "\" }";
        } else {
            text += " }";
        }
        // JSON allows no comma after the last element, so the last entry gets just a line break.
        text += i + 1 < result->count ? ",\n" : "\n";
    }
    text += "]}";
    DsMap_AddReal(map, "status", 0);
    DsMap_AddString(map, "lb_name", result->name);
    DsMap_AddReal(map, "num_entries", result->count);
    DsMap_AddString(map, "entries", text.c_str());
    *mapId = map;
    return kSteamAsyncEvent;
}

}  // namespace

// ---- Module life --------------------------------------------------------------------------

void Steam_UserStats_Init() {
    // Registered before the request below is sent, so that its answer reaches OnReceived and opens
    // the statistics for use.
    s_statCallbacks = std::make_unique<UserStatCallbacks>();
    s_boards.clear();
    s_boards.reserve(64);
    s_statsReceived = false;
    s_storePending = false;
    if (Stats()) SteamCall<bool>(Stats(), kStatsRequestCurrent);
}

void Steam_UserStats_Shutdown() {
    s_statCallbacks.reset();
    s_boards.clear();
    FreeQueue();
    s_statsReceived = false;
    s_storePending = false;
}

void Steam_UserStats_StepStore() {
    // Several changes made since the last store share one store call, and a step without changes
    // makes none.
    if (!s_statsReceived || !s_storePending || !Stats()) return;
    g_DebugConsole.Output("StoreStats called\n");
    // A refused call leaves the flag set, so the store is tried again the next time this runs.
    if (SteamCall<bool>(Stats(), kStatsStore)) s_storePending = false;
}

// ---- Statistics and achievements ---------------------------------------------------------

double Steam_SetAchievement(const char* name) {
    return StatsUsable() ? Accepted(SteamCall<bool>(Stats(), kStatsSetAchievement, name)) : 0;
}

double Steam_GetAchievement(const char* name) {
    bool unlocked = false;
    // 0 stands for a locked achievement, but also for a failed query and for statistics not yet
    // received; Steam_StatsReady tells the last case apart.
    return StatsUsable() && SteamCall<bool>(Stats(), kStatsGetAchievement, name, &unlocked) && unlocked ? 1 : 0;
}

double Steam_ClearAchievement(const char* name) {
    return StatsUsable() ? Accepted(SteamCall<bool>(Stats(), kStatsClearAchievement, name)) : 0;
}

double Steam_SetStatInt(const char* name, int32_t value) {
    return StatsUsable() ? Accepted(SteamCall<bool>(Stats(), kStatsSetInt, name, value)) : 0;
}

double Steam_SetStatFloat(const char* name, float value) {
    return StatsUsable() ? Accepted(SteamCall<bool>(Stats(), kStatsSetFloat, name, value)) : 0;
}

// Passes the amount and the time it took; the client works out the average rate from them.
double Steam_SetStatAvgRate(const char* name, float count, double duration) {
    return StatsUsable() ? Accepted(SteamCall<bool>(Stats(), kStatsUpdateAvgRate, name, count, duration)) : 0;
}

double Steam_GetStatInt(const char* name) {
    int32_t value = 0;
    return StatsUsable() && SteamCall<bool>(Stats(), kStatsGetInt, name, &value) ? value : 0;
}

double Steam_GetStatFloat(const char* name) {
    float value = 0;
    return StatsUsable() && SteamCall<bool>(Stats(), kStatsGetFloat, name, &value) ? value : 0;
}

void Steam_ResetAllStats(bool achievementsToo) {
    if (!StatsUsable()) return;
    SteamCall<bool>(Stats(), kStatsResetAll, achievementsToo);
    s_storePending = true;
}

bool Steam_StatsReady() { return s_statsReceived; }

// ---- Leaderboards -------------------------------------------------------------------------

int32_t Leaderboard_FindOrCreate(const char* name, int32_t sortMethod, int32_t displayType) {
    if (!Steam_LoggedOn()) {
        g_DebugConsole.Output("Create leaderboard failed: must be logged on\n");
        return 0;
    }
    if (!Stats()) return 0;
    LeaderboardEntry* board = FindBoard(name);
    // 1 says that the board is known or that its creating search was already sent, so repeated
    // calls send nothing new. An entry made by a plain lookup passes this test and gets a creating
    // search.
    if (board && (board->ready || board->findSent)) return 1;
    if (!board) {
        LeaderboardEntry entry;
        CopyName(entry.name, name);
        s_boards.push_back(entry);
        board = &s_boards.back();
    }
    // Set before sending, while board still points at a valid entry of s_boards.
    board->findSent = true;
    (new CLeaderboardFindHandler(name, true, sortMethod, displayType))
        ->Send(SendFind(name, true, sortMethod, displayType));
    return 1;
}

int32_t Leaderboard_UploadScore(const char* name, int32_t score, int32_t bufferId, bool forceUpdate) {
    if (!Steam_LoggedOn()) {
        g_DebugConsole.Output("Upload score failed: must be logged on\n");
        return -1;
    }
    if (!Stats()) return -1;
    std::vector<int32_t> details;
    // A negative id means a score without details. An id that names no buffer is logged, and the
    // score is still uploaded.
    if (bufferId >= 0) {
        IBuffer* buffer = Buffer_Get(bufferId);
        if (!buffer) {
            g_DebugConsole.Output("buffer index %d does not exist - no data will be uploaded\n", bufferId);
        } else {
            // The upload takes the bytes up to the buffer's current position, not its whole size,
            // so a buffer rewound to 0 contributes nothing.
            int32_t n = std::min(buffer->GetPosition(), buffer->GetSize());
            if (n > kMaxDetailBytes) {
                g_DebugConsole.Output(
                    "steam_upload_score_buffer: requested upload of %d bytes was truncated to max of 256 bytes\n",
                    n);
                n = kMaxDetailBytes;
            }
            if (n > 0) {
                // Zero-filled, so that a length not divisible by 4 is padded: 10 bytes become (10
                // + 3) / 4 = 3 words, whose last 2 bytes are 0.
                uint8_t area[kMaxDetailBytes] = {};
                std::memcpy(area, buffer->GetData(), size_t(n));
                details.resize(size_t(n + 3) / 4);
                std::memcpy(details.data(), area, details.size() * 4);
            }
        }
    }
    // Taken before it is known whether the upload goes out now or waits, so the script gets the
    // same kind of id either way.
    const int32_t postId = s_nextPostId++;
    uint64_t handle = 0;
    if (Leaderboard_Lookup(name, &handle)) {
        SendUpload(handle, postId, score, forceUpdate, details);
    } else {
        PendingLeaderboardRequest* p = Enqueue(name);
        p->isUpload = true;
        p->score = score;
        p->postId = postId;
        p->forceUpdate = forceUpdate;
        p->details = std::move(details);
    }
    return postId;
}

int32_t Leaderboard_DownloadScores(const char* name, int32_t kind, int32_t rangeStart, int32_t rangeEnd) {
    if (!Steam_LoggedOn()) {
        g_DebugConsole.Output("Download scores failed: must be logged on\n");
        return -1;
    }
    if (!Stats()) return -1;
    // The async request is made first and sized for the whole result, so that its id can be
    // returned at once and the answer has a place to be written to.
    auto* request = new HTTP_REQ_CONTEXT(nullptr, int32_t(sizeof(LeaderboardDownloadResult)), BuildDownloadEvent,
                                         nullptr, nullptr, false);
    const int32_t id = request->id;
    uint64_t handle = 0;
    if (Leaderboard_Lookup(name, &handle)) {
        SendDownload(handle, id, kind, rangeStart, rangeEnd);
    } else {
        PendingLeaderboardRequest* p = Enqueue(name);
        // The queue keeps the id, not the pointer; the answer or a drop finds the request again
        // through FindAsyncRequest.
        p->requestId = id;
        p->kind = kind;
        p->rangeStart = rangeStart;
        p->rangeEnd = rangeEnd;
    }
    return id;
}
