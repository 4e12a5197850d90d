// The stand-in Steam client library of the tests: the client library's
// exports, interface objects whose slot tables answer the slots the engine
// calls, scripted data and injected faults (SteamStub.h). Answers wait for
// the next SteamAPI_RunCallbacks, as the client's do.
#include "support/steamstub/SteamStub.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <vector>

#include "Steam/Steam_Api.h"
#include "Steam/Steam_Records.h"

// Serves the engine's client calls out of one global state that a test fills beforehand and reads
// back afterwards. The engine takes the client object, fetches interface objects through its
// slots, and calls functions through their tables, which read or record in g_state. A request with
// a delayed answer queues a copied record and returns a call handle; the handler registered for
// that handle receives the record at the next pump. Plain callbacks share the queue but are
// matched by callback id, so several handlers can get one record. The globals have no lock, so
// calls and pumps must not overlap between threads.
#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// File scope because the slot functions cannot capture anything. It lasts as long as the library
// is loaded, and SteamAPI_Shutdown does not reset it.
SteamStubState g_state;

// One queued answer. The record is an owned byte copy, since callers pass locals that are gone by
// the pump. The fields call and ioFailure matter only when isResult is true; Post fills them with
// 0 and false.
struct Delivery {
    int32_t callbackId;
    std::vector<uint8_t> record;
    bool isResult;
    SteamApiCall call;
    bool ioFailure;
};
std::vector<Delivery> g_pending;
// A multimap, as several handlers may listen to one id and one handler may be registered under
// several. The pointers are not owned: a handler has to unregister before it is destroyed.
std::multimap<int32_t, SteamHandlerBase*> g_callbacks;
// At most one handler for each call; registering another for the same call replaces the first.
std::map<SteamApiCall, SteamHandlerBase*> g_results;
// Starts above 0 because call handle 0 means a refused request.
SteamApiCall g_nextCall = 100;
// One counter for boards, downloaded entries and queries, so handles given out here never coincide
// across those kinds.
uint64_t g_nextHandle = 500;
std::map<uint64_t, std::vector<SteamStubBoard::Entry>> g_downloads;
SteamWarningHookFn g_warningHook = nullptr;

// Queues a call result and returns its handle: the first answered request gets 100, the next 101.
// The record is copied as raw bytes, so Record must be a plain struct without owning members. The
// I/O failure flag is taken now, so changing it before the pump does not affect answers already
// queued.
template <class Record>
SteamApiCall Answer(int32_t callbackId, const Record& record) {
    // A refusal queues nothing and uses up no handle. Whatever the slot function recorded before
    // calling Answer stays recorded.
    if (g_state.refuseCalls) return 0;
    SteamApiCall call = g_nextCall++;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    g_pending.push_back({callbackId, std::vector<uint8_t>(bytes, bytes + sizeof record), true, call, g_state.ioFailure});
    return call;
}

// Queues a plain callback. The bytes are copied, so the record need only live through this call.
// Neither refuseCalls nor ioFailure applies here.
void Post(int32_t callbackId, const void* record, int32_t size) {
    const auto* bytes = static_cast<const uint8_t*>(record);
    g_pending.push_back({callbackId, std::vector<uint8_t>(bytes, bytes + size), false, 0, false});
}

template <class Record>
void PostRecord(int32_t callbackId, const Record& record) {
    Post(callbackId, &record, int32_t(sizeof record));
}

// An interface object: its first word points at its slot table.
struct Interface {
    // Sits at offset 0, where a C++ object with virtual functions commonly keeps its table
    // pointer. The table it points into must outlive this object and stay in place.
    void* const* table;
};
// Valid slot numbers are 0 to 63. Slots that are not set stay null.
struct Table {
    void* slots[64] = {};
    template <class F>
    void Set(int slot, F function) {
        // The unary plus turns a lambda into a plain function pointer, which compiles only if it
        // captures nothing. The cast drops the signature, so the compiler cannot check it:
        // parameters and return type must match the engine's call exactly, with the object pointer
        // first.
        slots[slot] = reinterpret_cast<void*>(+function);
    }
};

// Cuts the text to size - 1 characters and always ends it with a zero byte when size is at least
// 1.
void CopyText(char* to, size_t size, const std::string& from) {
    std::snprintf(to, size, "%s", from.c_str());
}

// The pointer leads into the items vector, so it holds only until an item is added or removed.
// Null for an unknown id.
SteamStubItem* Item(uint64_t id) {
    for (SteamStubItem& item : g_state.items)
        if (item.id == id) return &item;
    return nullptr;
}

SteamStubBoard* BoardByName(const char* name) {
    for (SteamStubBoard& b : g_state.boards)
        if (b.name == name) return &b;
    return nullptr;
}

// A scripted board has handle 0 unless the test sets one; among boards with equal handles the
// first is found.
SteamStubBoard* BoardByHandle(uint64_t handle) {
    for (SteamStubBoard& b : g_state.boards)
        if (b.handle == handle) return &b;
    return nullptr;
}

// ---- The interfaces -----------------------------------------------------------------------

Table MakeUser() {
    Table t;
    t.Set(1, [](void*) -> bool { return g_state.loggedOn; });
    t.Set(2, [](void*) -> uint64_t { return g_state.steamId; });
    return t;
}

Table MakeUtils() {
    Table t;
    t.Set(9, [](void*) -> uint32_t { return g_state.appId; });
    t.Set(17, [](void*) -> bool { return g_state.overlayEnabled; });
    return t;
}

Table MakeFriends() {
    Table t;
    // The returned text belongs to g_state and becomes invalid when the test changes the name.
    t.Set(0, [](void*) -> const char* { return g_state.personaName.c_str(); });
    // An unknown user gives an empty string, never null.
    t.Set(7, [](void*, uint64_t user) -> const char* {
        auto it = g_state.friendNames.find(user);
        return it == g_state.friendNames.end() ? "" : it->second.c_str();
    });
    // The overlay calls share one list, in call order, told apart by prefix: app 480 with flag 0
    // in slot 31 is logged as "store:480:0".
    t.Set(28, [](void*, const char* page) { g_state.overlays.push_back(std::string("page:") + page); });
    t.Set(29, [](void*, const char* dialog, uint64_t user) {
        g_state.overlays.push_back(std::string("user:") + dialog + ":" + std::to_string(user));
    });
    t.Set(30, [](void*, const char* url) { g_state.overlays.push_back(std::string("web:") + url); });
    t.Set(31, [](void*, uint32_t app, int32_t flag) {
        g_state.overlays.push_back("store:" + std::to_string(app) + ":" + std::to_string(flag));
    });
    // True means the user's data is still to be fetched. Nothing is queued for it; a test that
    // wants the follow-up callback sends it through post.
    t.Set(37, [](void*, uint64_t user, bool) -> bool {
        return std::find(g_state.unknownUsers.begin(), g_state.unknownUsers.end(), user) != g_state.unknownUsers.end();
    });
    return t;
}

Table MakeApps() {
    Table t;
    t.Set(4, [](void*) -> const char* { return g_state.language.c_str(); });
    t.Set(5, [](void*) -> const char* { return g_state.languages.c_str(); });
    return t;
}

Table MakeUserStats() {
    Table t;
    // Answers true even when sendStatsOnRequest is off, so a test can play a request that is
    // accepted but gets no reply.
    t.Set(0, [](void*) -> bool {
        if (g_state.sendStatsOnRequest)
            PostRecord(steamrec::kUserStatsReceived, steamrec::UserStatsReceived{g_state.appId, 1, g_state.steamId});
        return true;
    });
    // Only names the test put in the map exist. A miss returns false and leaves the output as it
    // was; the getters below do the same.
    t.Set(1, [](void*, const char* name, float* out) -> bool {
        auto it = g_state.floatStats.find(name);
        if (it == g_state.floatStats.end()) return false;
        *out = it->second;
        return true;
    });
    t.Set(2, [](void*, const char* name, int32_t* out) -> bool {
        auto it = g_state.intStats.find(name);
        if (it == g_state.intStats.end()) return false;
        *out = it->second;
        return true;
    });
    // Setting does not create: an unknown name is refused, so a misspelt statistic shows up as
    // false instead of a new entry.
    t.Set(3, [](void*, const char* name, float value) -> bool {
        auto it = g_state.floatStats.find(name);
        if (it == g_state.floatStats.end()) return false;
        it->second = value;
        return true;
    });
    t.Set(4, [](void*, const char* name, int32_t value) -> bool {
        auto it = g_state.intStats.find(name);
        if (it == g_state.intStats.end()) return false;
        it->second = value;
        return true;
    });
    // Stores the rate of this call alone, without averaging in earlier ones: count 30 over
    // duration 60 stores 0.5. A duration of 0 or less is refused before the division.
    t.Set(5, [](void*, const char* name, float count, double duration) -> bool {
        auto it = g_state.floatStats.find(name);
        if (it == g_state.floatStats.end() || duration <= 0) return false;
        it->second = float(count / duration);
        return true;
    });
    t.Set(6, [](void*, const char* name, bool* out) -> bool {
        auto it = g_state.achievements.find(name);
        if (it == g_state.achievements.end()) return false;
        *out = it->second;
        return true;
    });
    t.Set(7, [](void*, const char* name) -> bool {
        auto it = g_state.achievements.find(name);
        if (it == g_state.achievements.end()) return false;
        it->second = true;
        return true;
    });
    // Sets the value to false instead of erasing the key, so the achievement stays known and can
    // be unlocked again.
    t.Set(8, [](void*, const char* name) -> bool {
        auto it = g_state.achievements.find(name);
        if (it == g_state.achievements.end()) return false;
        it->second = false;
        return true;
    });
    // Counts the attempt before a refusal, so refused stores show in storeCalls too. An accepted
    // store queues both records, stats first, whether or not an achievement changed.
    t.Set(10, [](void*) -> bool {
        g_state.storeCalls++;
        if (g_state.storeRefused) return false;
        PostRecord(steamrec::kUserStatsStored, steamrec::UserStatsStored{g_state.appId, 1});
        steamrec::AchievementStored stored{};
        stored.gameId = g_state.appId;
        PostRecord(steamrec::kAchievementStored, stored);
        return true;
    });
    // Only records the call; the statistics and achievements keep their values.
    t.Set(21, [](void*, bool achievementsToo) -> bool {
        g_state.resetCalls++;
        g_state.lastResetAchievements = achievementsToo;
        return true;
    });
    // Finds the board or creates it, so the answer always reports it as found. The last two
    // arguments are ignored.
    t.Set(22, [](void*, const char* name, int32_t, int32_t) -> SteamApiCall {
        g_state.findCalls++;
        SteamStubBoard* board = BoardByName(name);
        if (!board) {
            g_state.boards.push_back(SteamStubBoard{name, g_nextHandle++, {}});
            // Taken after push_back, because growth can move the boards and leave earlier pointers
            // dangling.
            board = &g_state.boards.back();
        }
        return Answer(steamrec::kBoardFound, steamrec::BoardFound{board->handle, 1});
    });
    // Never creates. An unknown name still gets a normal answer, with handle 0 and found 0, which
    // differs from a refused request.
    t.Set(23, [](void*, const char* name) -> SteamApiCall {
        g_state.findCalls++;
        SteamStubBoard* board = BoardByName(name);
        return Answer(steamrec::kBoardFound, steamrec::BoardFound{board ? board->handle : 0, uint8_t(board ? 1 : 0)});
    });
    t.Set(24, [](void*, uint64_t handle) -> const char* {
        SteamStubBoard* board = BoardByHandle(handle);
        return board ? board->name.c_str() : "";
    });
    // Kind 0 picks by position in the vector, counted from 1 with both ends included: start 2 and
    // end 3 give indexes 1 and 2. The entries' own rank field is not consulted. Other kinds return
    // the whole board, and an unknown board gives an empty list.
    t.Set(28, [](void*, uint64_t handle, int32_t kind, int32_t start, int32_t end) -> SteamApiCall {
        SteamStubBoard* board = BoardByHandle(handle);
        std::vector<SteamStubBoard::Entry> entries;
        if (board) {
            for (size_t i = 0; i < board->entries.size(); i++)
                if (kind != 0 || (int32_t(i) + 1 >= start && int32_t(i) + 1 <= end)) entries.push_back(board->entries[i]);
        }
        const uint64_t entriesHandle = g_nextHandle++;
        // A copy under its own handle, so later changes to the board do not alter a finished
        // download.
        g_downloads[entriesHandle] = entries;
        return Answer(steamrec::kScoresDownloaded,
                      steamrec::ScoresDownloaded{handle, entriesHandle, int32_t(entries.size())});
    });
    t.Set(30, [](void*, uint64_t entriesHandle, int32_t index, steamrec::BoardEntry* out, int32_t* details,
                 int32_t maxDetails) -> bool {
        auto it = g_downloads.find(entriesHandle);
        if (it == g_downloads.end() || index < 0 || size_t(index) >= it->second.size()) return false;
        const SteamStubBoard::Entry& e = it->second[size_t(index)];
        *out = steamrec::BoardEntry{e.user, e.rank, e.score, int32_t(e.details.size()), 0};
        // Copies at most maxDetails values, while the entry reports the full count: with 3 details
        // and room for 2, two are written and the count says 3. With maxDetails 0 the details
        // pointer is not touched.
        for (int32_t i = 0; i < maxDetails && size_t(i) < e.details.size(); i++) details[i] = e.details[size_t(i)];
        return true;
    });
    // Logs the upload before answering, so a refused one is listed as well. The board's entries do
    // not change; only method 2 reports the score as changed.
    t.Set(31, [](void*, uint64_t handle, int32_t method, int32_t score, const int32_t* details,
                 int32_t count) -> SteamApiCall {
        g_state.uploads.push_back({handle, method, score, std::vector<int32_t>(details, details + count)});
        steamrec::ScoreUploaded r{};
        r.success = 1;
        r.board = handle;
        r.score = score;
        r.scoreChanged = method == 2 ? 1 : 0;
        return Answer(steamrec::kScoreUploaded, r);
    });
    return t;
}

Table MakeRemoteStorage() {
    Table t;
    t.Set(0, [](void*, const char* name, const void* data, int32_t size) -> bool {
        // Built with an explicit size, so zero bytes inside the data are kept.
        g_state.files[name] = std::string(static_cast<const char*>(data), size_t(size));
        return true;
    });
    // Returns the bytes copied, the smaller of the buffer and the file: a 10-byte file read into 4
    // bytes gives 4. A missing file gives 0, as an empty one does.
    t.Set(1, [](void*, const char* name, void* out, int32_t size) -> int32_t {
        auto it = g_state.files.find(name);
        if (it == g_state.files.end()) return 0;
        const int32_t n = std::min(size, int32_t(it->second.size()));
        std::memcpy(out, it->second.data(), size_t(n));
        return n;
    });
    t.Set(5, [](void*, const char*) -> bool { return true; });
    t.Set(6, [](void*, const char* name) -> bool { return g_state.files.erase(name) > 0; });
    // The file need not exist; the outcome comes from shareResult alone.
    t.Set(7, [](void*, const char* name) -> SteamApiCall {
        g_state.shared.push_back(name);
        steamrec::FileShared r{};
        r.result = g_state.shareResult;
        CopyText(r.name, sizeof r.name, name);
        return Answer(steamrec::kFileShared, r);
    });
    t.Set(8, [](void*, const char*, uint32_t) -> bool { return true; });
    t.Set(13, [](void*, const char* name) -> bool { return g_state.files.count(name) > 0; });
    t.Set(14, [](void*, const char* name) -> bool { return g_state.files.count(name) > 0; });
    t.Set(15, [](void*, const char* name) -> int32_t {
        auto it = g_state.files.find(name);
        return it == g_state.files.end() ? 0 : int32_t(it->second.size());
    });
    // Subtracts the base and the sizes of all stored files: a total of 1000000, base 0 and one
    // file of 300 bytes leave 999700. The values are unsigned, so a test has to keep the used
    // amount within the total.
    t.Set(20, [](void*, uint64_t* total, uint64_t* available) -> bool {
        if (g_state.quotaFails) return false;
        uint64_t used = g_state.quotaUsedBase;
        for (const auto& f : g_state.files) used += f.second.size();
        *total = g_state.quotaTotal;
        *available = g_state.quotaTotal - used;
        return true;
    });
    t.Set(21, [](void*) -> bool { return true; });
    t.Set(22, [](void*) -> bool { return true; });
    t.Set(30, [](void*, const char* file, const char* preview, uint32_t, const char* title, const char* description,
                 int32_t, const SteamTextList*, int32_t) -> SteamApiCall {
        g_state.published.push_back(std::string(file) + "|" + preview + "|" + title + "|" + description);
        steamrec::FilePublished r{};
        r.result = g_state.publishResult;
        // Shares its counter with item creation, so the two never give the same id. It advances
        // even when publishResult scripts a failure.
        r.publishedFile = g_state.nextItemId++;
        return Answer(steamrec::kFilePublished, r);
    });
    t.Set(54, [](void*, uint64_t content, const char* path, uint32_t) -> SteamApiCall {
        g_state.downloads.push_back(path);
        // The temporary stream closes at the end of this statement, so the file is complete on
        // disk before the answer is delivered. Content 77 writes "content 77".
        std::ofstream(path) << "content " << content;
        steamrec::UgcDownloaded r{};
        r.result = 1;
        r.content = content;
        r.appId = g_state.appId;
        CopyText(r.fileName, sizeof r.fileName, g_state.downloadOriginalName);
        return Answer(steamrec::kUgcDownloaded, r);
    });
    return t;
}

Table MakeScreenshots() {
    Table t;
    // The handle is the new length of the list, so the first screenshot gets 1 and 0 is not
    // returned.
    t.Set(1, [](void*, const char* path, const char*, int32_t width, int32_t height) -> uint32_t {
        g_state.screenshots.push_back(std::string(path) + " " + std::to_string(width) + "x" + std::to_string(height));
        return uint32_t(g_state.screenshots.size());
    });
    t.Set(3, [](void*, bool hook) { g_state.screenshotsHooked = hook; });
    return t;
}

// Clears the whole record first, so fields not set here read as zero. The owner is always the
// scripted local user.
void FillDetails(steamrec::ItemDetails* d, const SteamStubItem& item) {
    *d = steamrec::ItemDetails{};
    d->publishedFile = item.id;
    d->result = 1;
    d->consumerAppId = g_state.appId;
    CopyText(d->title, sizeof d->title, item.title);
    CopyText(d->description, sizeof d->description, item.description);
    d->owner = g_state.steamId;
    d->votesUp = 12;
    d->score = 0.5f;
}

// Logs one query text and returns true, so setters can return its result directly. Setters that
// share one function log a negative number in place of their slot: -1 for text, -2 for a flag, -3
// for a number.
bool QueryText(int slot, const std::string& text) {
    g_state.queryTexts.push_back(std::to_string(slot) + ":" + text);
    return true;
}

Table MakeUgc() {
    Table t;
    // The log holds the arguments in order: account 5, list 0, match 1, sort 2, creator and
    // consumer 480, page 1 give "0:5,0,1,2,480,480,1".
    t.Set(0, [](void*, uint32_t account, int32_t list, int32_t match, int32_t sort, uint32_t creator,
                uint32_t consumer, uint32_t page) -> uint64_t {
        QueryText(0, std::to_string(account) + "," + std::to_string(list) + "," + std::to_string(match) + "," +
                         std::to_string(sort) + "," + std::to_string(creator) + "," + std::to_string(consumer) + "," +
                         std::to_string(page));
        return g_nextHandle++;
    });
    t.Set(1, [](void*, int32_t query, int32_t match, uint32_t creator, uint32_t consumer, uint32_t page) -> uint64_t {
        QueryText(1, std::to_string(query) + "," + std::to_string(match) + "," + std::to_string(creator) + "," +
                         std::to_string(consumer) + "," + std::to_string(page));
        return g_nextHandle++;
    });
    // The counts are scripted and independent of the items vector. A test whose engine code reads
    // each reported result needs at least queryResults items.
    t.Set(3, [](void*, uint64_t query) -> SteamApiCall {
        return Answer(steamrec::kUgcQueryCompleted,
                      steamrec::UgcQueryCompleted{query, 1, g_state.queryResults, g_state.queryTotal, 0});
    });
    // Ignores the query handle: any query reads the same items, by their position in the vector.
    t.Set(4, [](void*, uint64_t, uint32_t index, steamrec::ItemDetails* out) -> bool {
        if (index >= g_state.items.size()) return false;
        FillDetails(out, g_state.items[index]);
        return true;
    });
    t.Set(13, [](void*, uint64_t) -> bool {
        g_state.queriesReleased++;
        return true;
    });
    // The loop variable cannot be logged: capturing it would keep the lambda from converting to a
    // function pointer. The log therefore tells the kind of setter but not which one ran.
    for (int slot : {14, 15, 24, 26})
        t.slots[slot] = reinterpret_cast<void*>(+[](void*, uint64_t, const char* text) -> bool {
            return QueryText(-1, text);
        });
    for (int slot : {17, 21, 25})
        t.slots[slot] = reinterpret_cast<void*>(+[](void*, uint64_t, bool flag) -> bool {
            return QueryText(-2, flag ? "true" : "false");
        });
    for (int slot : {23, 27})
        t.slots[slot] = reinterpret_cast<void*>(+[](void*, uint64_t, uint32_t n) -> bool {
            return QueryText(-3, std::to_string(n));
        });
    // An unknown item is a delivered answer whose details carry a result other than 1, not an I/O
    // failure.
    t.Set(29, [](void*, uint64_t id, uint32_t) -> SteamApiCall {
        steamrec::UgcDetails r{};
        if (SteamStubItem* item = Item(id)) FillDetails(&r.details, *item);
        else r.details.result = 9;
        return Answer(steamrec::kUgcDetails, r);
    });
    // The new item starts with state 0 and unsubscribed, and is visible at once to the lookups
    // below, before the answer arrives.
    t.Set(30, [](void*, uint32_t, int32_t) -> SteamApiCall {
        SteamStubItem item;
        item.id = g_state.nextItemId++;
        g_state.items.push_back(item);
        return Answer(steamrec::kItemCreated, steamrec::ItemCreated{1, item.id, 0});
    });
    // The update handle is the item id plus 2 to the power 32, so 9000 gives 4294976296. The
    // setters that take it ignore it and write to one shared itemTexts map, where the latest value
    // wins.
    t.Set(31, [](void*, uint32_t, uint64_t id) -> uint64_t { return id + 0x100000000ull; });
    t.Set(32, [](void*, uint64_t, const char* text) -> bool {
        g_state.itemTexts["title"] = text;
        return true;
    });
    t.Set(33, [](void*, uint64_t, const char* text) -> bool {
        g_state.itemTexts["description"] = text;
        return true;
    });
    t.Set(36, [](void*, uint64_t, int32_t visibility) -> bool {
        g_state.itemVisibility = visibility;
        return true;
    });
    // Joins the tags with commas: "a" and "b" give "a,b", and an empty list gives an empty string.
    t.Set(37, [](void*, uint64_t, const SteamTextList* tags) -> bool {
        std::string joined;
        for (int32_t i = 0; i < tags->count; i++) joined += (i ? "," : "") + std::string(tags->texts[i]);
        g_state.itemTexts["tags"] = joined;
        return true;
    });
    t.Set(38, [](void*, uint64_t, const char* path) -> bool {
        g_state.itemTexts["content"] = path;
        return true;
    });
    t.Set(39, [](void*, uint64_t, const char* path) -> bool {
        g_state.itemTexts["preview"] = path;
        return true;
    });
    t.Set(42, [](void*, uint64_t, const char* note) -> SteamApiCall {
        g_state.itemTexts["note"] = note;
        return Answer(steamrec::kItemUpdateSubmitted, steamrec::ItemUpdateSubmitted{1, 0});
    });
    t.Set(43, [](void*, uint64_t, uint64_t* processed, uint64_t* total) -> int32_t {
        *processed = 40;
        *total = 100;
        return g_state.updateStatus;
    });
    // Reports success for an unknown id too; only a known item changes its flag. The flag changes
    // at the call, not when the answer is delivered.
    t.Set(48, [](void*, uint64_t id) -> SteamApiCall {
        if (SteamStubItem* item = Item(id)) item->subscribed = true;
        return Answer(steamrec::kItemSubscribeResult, steamrec::ItemSubscription{1, id});
    });
    t.Set(49, [](void*, uint64_t id) -> SteamApiCall {
        if (SteamStubItem* item = Item(id)) item->subscribed = false;
        return Answer(steamrec::kItemUnsubscribeResult, steamrec::ItemSubscription{1, id});
    });
    t.Set(50, [](void*) -> uint32_t {
        return uint32_t(std::count_if(g_state.items.begin(), g_state.items.end(),
                                      [](const SteamStubItem& i) { return i.subscribed; }));
    });
    // Stops writing at max ids, so the buffer cannot overflow, and returns how many were written.
    // Slot 50 gives the full count.
    t.Set(51, [](void*, uint64_t* ids, uint32_t max) -> uint32_t {
        uint32_t n = 0;
        for (const SteamStubItem& i : g_state.items)
            if (i.subscribed && n < max) ids[n++] = i.id;
        return n;
    });
    t.Set(52, [](void*, uint64_t id) -> uint32_t {
        SteamStubItem* item = Item(id);
        return item ? item->state : 0;
    });
    // Needs the installed bit, 4, in the state: 12 (4 + 8) passes, while 16 returns false and
    // leaves the outputs alone.
    t.Set(53, [](void*, uint64_t id, uint64_t* size, char* folder, uint32_t folderSize, uint32_t* stamp) -> bool {
        SteamStubItem* item = Item(id);
        if (!item || !(item->state & 4)) return false;
        *size = item->sizeOnDisk;
        CopyText(folder, folderSize, item->folder);
        *stamp = 1700000000;
        return true;
    });
    t.Set(54, [](void*, uint64_t id, uint64_t* downloaded, uint64_t* total) -> bool {
        SteamStubItem* item = Item(id);
        if (!item) return false;
        *downloaded = item->bytesDownloaded;
        *total = item->bytesTotal;
        return true;
    });
    return t;
}

// Interfaces the engine fetches but never calls.
Table g_emptyTable;

// The objects point into the tables of this same struct, so a copy would still refer to the
// original's tables. Use it only through the reference from All().
struct Interfaces {
    Table user = MakeUser(), friends = MakeFriends(), utils = MakeUtils(), userStats = MakeUserStats(),
          apps = MakeApps(), storage = MakeRemoteStorage(), screenshots = MakeScreenshots(), ugc = MakeUgc();
    Interface userObject{user.slots}, friendsObject{friends.slots}, utilsObject{utils.slots},
        statsObject{userStats.slots}, appsObject{apps.slots}, storageObject{storage.slots},
        screenshotsObject{screenshots.slots}, ugcObject{ugc.slots}, otherObject{g_emptyTable.slots};
};
// Built on first use and kept at one address, so repeated fetches return the same objects and the
// engine may hold on to them.
Interfaces& All() {
    static Interfaces all;
    return all;
}

void* ByClientSlot(int slot) {
    // Tested before the switch, so any slot can be made to fail. The default of -1 matches none.
    if (slot == g_state.missingInterface) return nullptr;
    Interfaces& a = All();
    switch (slot) {
    case 5: return &a.userObject;
    case 8: return &a.friendsObject;
    case 9: return &a.utilsObject;
    case 13: return &a.statsObject;
    case 15: return &a.appsObject;
    case 17: return &a.storageObject;
    case 18: return &a.screenshotsObject;
    case 26: return &a.ugcObject;
    // Not null, so the fetch succeeds, but its table has no functions set.
    default: return &a.otherObject;
    }
}

// A plain function pointer cannot carry a slot number, so each slot gets its own instance. The
// user 1 and pipe 2 must agree with what SteamAPI_GetHSteamUser and SteamAPI_GetHSteamPipe return;
// other values yield null.
template <int Slot>
void* FetchUserInterface(void*, int32_t user, int32_t pipe, const char*) {
    return user == 1 && pipe == 2 ? ByClientSlot(Slot) : nullptr;
}

Table MakeClient() {
    Table t;
    t.slots[5] = reinterpret_cast<void*>(&FetchUserInterface<5>);
    t.slots[8] = reinterpret_cast<void*>(&FetchUserInterface<8>);
    // Set apart from its neighbours because this fetch takes only a pipe and no user, so the
    // shared template's signature would misread the arguments.
    t.Set(9, [](void*, int32_t pipe, const char*) -> void* { return pipe == 2 ? ByClientSlot(9) : nullptr; });
    t.slots[10] = reinterpret_cast<void*>(&FetchUserInterface<10>);
    t.slots[11] = reinterpret_cast<void*>(&FetchUserInterface<11>);
    t.slots[13] = reinterpret_cast<void*>(&FetchUserInterface<13>);
    t.slots[15] = reinterpret_cast<void*>(&FetchUserInterface<15>);
    t.slots[16] = reinterpret_cast<void*>(&FetchUserInterface<16>);
    t.slots[17] = reinterpret_cast<void*>(&FetchUserInterface<17>);
    t.slots[18] = reinterpret_cast<void*>(&FetchUserInterface<18>);
    t.Set(21, [](void*, SteamWarningHookFn hook) {
        g_warningHook = hook;
        g_state.warningHookSet = hook != nullptr;
    });
    t.slots[23] = reinterpret_cast<void*>(&FetchUserInterface<23>);
    t.slots[24] = reinterpret_cast<void*>(&FetchUserInterface<24>);
    t.slots[25] = reinterpret_cast<void*>(&FetchUserInterface<25>);
    t.slots[26] = reinterpret_cast<void*>(&FetchUserInterface<26>);
    t.slots[27] = reinterpret_cast<void*>(&FetchUserInterface<27>);
    t.slots[28] = reinterpret_cast<void*>(&FetchUserInterface<28>);
    t.slots[29] = reinterpret_cast<void*>(&FetchUserInterface<29>);
    t.slots[30] = reinterpret_cast<void*>(&FetchUserInterface<30>);
    t.slots[34] = reinterpret_cast<void*>(&FetchUserInterface<34>);
    t.slots[35] = reinterpret_cast<void*>(&FetchUserInterface<35>);
    return t;
}
Table g_clientTable = MakeClient();
Interface g_client{g_clientTable.slots};

// Must follow each change to either map, or the counts a test reads go stale.
void CountRegistrations() {
    g_state.registeredCallbacks = int(g_callbacks.size());
    g_state.registeredResults = int(g_results.size());
}

}  // namespace

EXPORT SteamStubState* SteamStub_State() {
    // Set on each call, because a test that assigns a fresh SteamStubState over the old one also
    // clears this pointer; asking for the state again restores it.
    g_state.post = Post;
    return &g_state;
}

EXPORT bool SteamAPI_Init() { return !g_state.initFails; }
EXPORT bool SteamAPI_InitSafe() { return !g_state.initFails; }
EXPORT void* SteamClient() { return &g_client; }
EXPORT int32_t SteamAPI_GetHSteamUser() { return 1; }
EXPORT int32_t SteamAPI_GetHSteamPipe() { return 2; }

EXPORT void SteamAPI_RunCallbacks() {
    std::vector<Delivery> now;
    // Takes the whole queue first, so requests made by handlers wait for the next pump and cannot
    // disturb the loop over this batch.
    now.swap(g_pending);
    for (Delivery& d : now) {
        if (d.isResult) {
            auto it = g_results.find(d.call);
            // An answer without a registered handler is dropped for good, so registration has to
            // come between the request and the next pump.
            if (it == g_results.end()) continue;
            SteamHandlerBase* handler = it->second;
            // Erased before the handler runs, so each result is delivered once and the handler may
            // register itself for a new call from inside.
            g_results.erase(it);
            CountRegistrations();
            // A handler expecting another record size is skipped, so it never reads past the
            // bytes; its registration is already used up.
            if (handler->slots->recordSize(handler) != int32_t(d.record.size())) continue;
            handler->slots->runResult(handler, d.record.data(), d.ioFailure, d.call);
        } else {
            // A snapshot, since handlers may register or unregister while running, which could
            // invalidate the map's iterators. One registered during this delivery does not get
            // this record.
            std::vector<SteamHandlerBase*> handlers;
            for (auto [it, end] = g_callbacks.equal_range(d.callbackId); it != end; ++it) handlers.push_back(it->second);
            for (SteamHandlerBase* handler : handlers) {
                // Looks the handler up again before touching it: if A unregisters and destroys B
                // while running, B's pointer is still in the snapshot but must not be followed.
                bool still = false;
                for (auto [it, end] = g_callbacks.equal_range(d.callbackId); it != end; ++it)
                    still = still || it->second == handler;
                if (still && handler->slots->recordSize(handler) == int32_t(d.record.size()))
                    handler->slots->run(handler, d.record.data());
            }
        }
    }
    // Runs after the deliveries and once per scripted text. Without a hook the text stays for a
    // later pump.
    if (g_warningHook && !g_state.warningOnPump.empty()) {
        g_warningHook(1, g_state.warningOnPump.c_str());
        // Cleared only after the call, as the hook reads this string's own buffer.
        g_state.warningOnPump.clear();
    }
}

// Drops undelivered answers but keeps registrations, so a test can still see in the counts which
// handlers were left registered.
EXPORT void SteamAPI_Shutdown() {
    g_state.shutdownCalls++;
    g_pending.clear();
}

// Registering the same pair twice adds two entries, and the handler then gets each record twice.
EXPORT void SteamAPI_RegisterCallback(SteamHandlerBase* handler, int32_t callbackId) {
    g_callbacks.emplace(callbackId, handler);
    CountRegistrations();
}

// Removes the handler under every id it was registered for. Erase returns the next iterator, since
// the erased one can no longer be advanced.
EXPORT void SteamAPI_UnregisterCallback(SteamHandlerBase* handler) {
    for (auto it = g_callbacks.begin(); it != g_callbacks.end();)
        it = it->second == handler ? g_callbacks.erase(it) : std::next(it);
    CountRegistrations();
}

EXPORT void SteamAPI_RegisterCallResult(SteamHandlerBase* handler, SteamApiCall call) {
    g_results[call] = handler;
    CountRegistrations();
}

#ifndef STEAMSTUB_LACKS_AN_EXPORT
// Removes the entry only if it still belongs to this handler, so a late call cannot cancel
// another's registration, and a call already delivered is ignored. Defining
// STEAMSTUB_LACKS_AN_EXPORT builds a library in which looking up this symbol fails.
EXPORT void SteamAPI_UnregisterCallResult(SteamHandlerBase* handler, SteamApiCall call) {
    auto it = g_results.find(call);
    if (it != g_results.end() && it->second == handler) g_results.erase(it);
    CountRegistrations();
}
#endif
