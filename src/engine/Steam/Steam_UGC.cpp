// Steam workshop items over the UGC interface: creating and updating items,
// subscriptions, install and download state, details, queries, and
// downloads into the save area. The folder of every subscribed or newly
// installed item joins the read allow-list, so that the file built-ins may
// read it.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Base/FileSystem.h"
#include "Base/LoadSave.h"
#include "Code/Console.h"
#include "Steam/Steam_Binding.h"
#include "Steam/Steam_Handlers.h"
#include "Steam/Steam_Ops.h"
#include "Steam/Steam_Records.h"
#include "Support/DS_Registry.h"
#include "Support/Support_Data_Structures.h"

using namespace steamslot;

namespace {

// Turns script calls on workshop items into calls on the UGC interface and turns the client's
// answers into event maps. Calls that finish later make an UgcRequest, return its id at once, and
// post a map with the same "id" when the answer arrives; the other calls return their result
// directly. An item update runs in order: start it to get a handle, set its texts, tags and paths
// on that handle, then submit. A query likewise is created, given its options and sent, and its
// handle is released once the results are read. Steam_UGC_Init must run first for install and
// subscription notices to reach scripts, and Steam_UGC_Shutdown ends them.
void* Ugc() { return Steam_Interface(kSteamUgc); }

// These are bits of one state word, so they are tested with & and several can be set together.
// kItemInstalled here is a state bit, while steamrec::kItemInstalled, used by CUGCCallbacks, is
// the id of a callback record.
constexpr uint32_t kItemLegacy = 2, kItemInstalled = 4, kItemNeedsUpdate = 8, kItemDownloading = 16,
                   kItemDownloadPending = 32;

// A text of a fixed-size record field, never read past the field.
std::string Field(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

// Appends a value to a list, or a nested structure's id with its mark.
void ListAdd(int32_t listId, const ScriptValue& value, uint32_t mark = 0) {
    // The lock covers the lookup and the use of the pointer, so the list cannot be destroyed by
    // another thread holding the same lock in between.
    DsMutexScope lock;
    CDS_List* list = g_DsLists.Get(listId);
    if (!list) return Ds_ReportBadId();
    ScriptValue v = value;
    list->Add(&v);
    // Add puts the value at the end, so the mark belongs to index count - 1. A mark of 0 means a
    // plain value and leaves the entry unmarked.
    if (mark) list->Mark(list->GetCount() - 1, mark);
}

// Adds a nested list under a key of a map.
void MapAddList(int32_t mapId, const char* key, int32_t listId) {
    // Held from the lookup to the end of the insertion, for the same reason as in ListAdd.
    DsMutexScope lock;
    CDS_Map* map = DsMap_Get(mapId);
    if (!map) return Ds_ReportBadId();
    ScriptValue k, v;
    ScriptValue_InitUndefined(&k);
    ScriptValue_SetString(&k, key);
    ScriptValue_InitReal(&v, listId);
    // The value is first made as a plain number holding the list id, then its kind is replaced by
    // the list mark. Without the mark a reader of the map would see just a number, not a nested
    // list.
    v.kind = static_cast<ValueKind>(DS_MARK_LIST);
    map->Add(&k, &v);
    // Only the key holds a string that must be released; the value carries a bare id.
    ScriptValue_Free(&k);
}

// Shared by the details request and the query, so a script finds the same keys in
// "ugc_item_details" and in each map of "results_list". The 64-bit ids and handles go in as int64,
// because a real holds whole numbers exactly only up to 2^53 and Steam ids are larger than that.
void FillDetailsMap(int32_t map, const steamrec::ItemDetails& d) {
    DsMap_AddInt64(map, "published_file_id", int64_t(d.publishedFile));
    DsMap_AddReal(map, "result", d.result);
    DsMap_AddReal(map, "file_type", d.fileType);
    DsMap_AddReal(map, "creator_app_id", d.creatorAppId);
    DsMap_AddReal(map, "consumer_app_id", d.consumerAppId);
    // The text fields are arrays inside the record, so sizeof gives the field's full length and
    // Field stops there even if no terminator is present.
    DsMap_AddString(map, "title", Field(d.title, sizeof d.title).c_str());
    DsMap_AddString(map, "description", Field(d.description, sizeof d.description).c_str());
    DsMap_AddInt64(map, "steam_id_owner", int64_t(d.owner));
    DsMap_AddReal(map, "time_created", d.timeCreated);
    DsMap_AddReal(map, "time_updated", d.timeUpdated);
    DsMap_AddReal(map, "time_added_to_user_list", d.timeAddedToUserList);
    DsMap_AddReal(map, "visibility", d.visibility);
    DsMap_AddReal(map, "banned", d.banned ? 1 : 0);
    DsMap_AddReal(map, "accepted_for_use", d.acceptedForUse ? 1 : 0);
    DsMap_AddReal(map, "tags_truncated", d.tagsTruncated ? 1 : 0);
    DsMap_AddString(map, "tags", Field(d.tags, sizeof d.tags).c_str());
    DsMap_AddInt64(map, "handle_file", int64_t(d.file));
    DsMap_AddInt64(map, "handle_preview_file", int64_t(d.previewFile));
    DsMap_AddString(map, "filename", Field(d.fileName, sizeof d.fileName).c_str());
    DsMap_AddReal(map, "file_size", d.fileSize);
    DsMap_AddReal(map, "preview_file_size", d.previewFileSize);
    DsMap_AddString(map, "url", Field(d.url, sizeof d.url).c_str());
    DsMap_AddReal(map, "votes_up", d.votesUp);
    DsMap_AddReal(map, "votes_down", d.votesDown);
    DsMap_AddReal(map, "score", d.score);
    DsMap_AddReal(map, "num_children", d.numChildren);
    // The low 32 bits of a 64-bit Steam id are the account id, which is also the form that
    // Steam_UgcCreateQueryUser takes.
    DsMap_AddReal(map, "account_id_owner", int32_t(uint32_t(d.owner)));
}

// Starts the map for the answer to a request. The caller adds its own keys and then hands the map
// to Steam_PostEvent; "id" is the number the script got when it made the request, which is how it
// matches the two.
int32_t EventMap(int32_t requestId, const char* type, int32_t result) {
    int32_t map = DsMap_CreateEmpty();
    DsMap_AddReal(map, "id", requestId);
    DsMap_AddString(map, "event_type", type);
    DsMap_AddReal(map, "result", result);
    return map;
}

// Adds an item's folder to the read allow-list, exactly as the client
// reports it (a legacy item's file gives its folder).
void UGC_AllowItemFolder(uint64_t item) {
    // Read for the legacy bit alone, which decides below whether the reported name is a folder or
    // a file.
    const uint32_t state = SteamCall<uint32_t>(Ugc(), kUgcItemState, item);
    uint64_t size = 0;
    uint32_t stamp = 0;
    char folder[1024] = {};
    // False means the client has no install data for the item, so nothing is added. The size and
    // time stamp are filled because the call has places for them; they are not used here.
    if (!SteamCall<bool>(Ugc(), kUgcInstallInfo, item, &size, folder, uint32_t(sizeof folder), &stamp)) return;
    folder[sizeof folder - 1] = 0;
    std::string path = folder;
    if (state & kItemLegacy) {
        // The part up to and including the last slash is kept: "/ws/12/map.bin" gives "/ws/12/". A
        // name without a slash gives an empty path, which the check below refuses.
        size_t slash = path.find_last_of('/');
        path = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    }
    // Only an absolute folder as the client names it: never the root, a
    // relative name (it would resolve against the current directory) or a
    // name with ".." (it could name a parent).
    if (path.empty() || path[0] != '/' || path.find_first_not_of('/') == std::string::npos) return;
    // The added slashes let one search find ".." at the start, in the middle or at the end:
    // "/a/.." becomes "//a/../" and is refused, while "/a/..b" becomes "//a/..b/" and passes.
    if (("/" + path + "/").find("/../") != std::string::npos) return;
    const std::string normal = LoadSave_MakeAbsolute(path.c_str());
    // The same item can come here many times, from init, from an install notice and from each
    // install-info call. A folder already covered by an entry is not added again.
    if (Whitelist_MatchesPrefix(ReadWhitelist, normal)) return;
    g_DebugConsole.Output("Adding Workshop Item to whitelist: %s\n", normal.c_str());
    Whitelist_Add(ReadWhitelist, normal.c_str(), true);
}

// Asks for the count first to size the buffer, then lets the client fill it. The two calls may
// disagree, so the result is cut to what the second one reports.
std::vector<uint64_t> SubscribedItems() {
    const uint32_t count = SteamCall<uint32_t>(Ugc(), kUgcNumSubscribed);
    std::vector<uint64_t> ids(count);
    if (count) ids.resize(SteamCall<uint32_t>(Ugc(), kUgcSubscribedItems, ids.data(), count));
    // A second number larger than count would have grown the vector with zero ids on the line
    // above; this removes them. With count 5, an answer of 3 leaves 3 ids and an answer of 7
    // leaves 5.
    if (ids.size() > count) ids.resize(count);
    return ids;
}

// Receives notices that the client sends by itself rather than in answer to a script's request.
// The handlers are static and capture nothing, so the object's only state is the three
// registrations, which last as long as it does.
class CUGCCallbacks {
public:
    CUGCCallbacks()
        : subscribed_(steamrec::kItemSubscribed, sizeof(steamrec::ItemNotice),
                      [](const void* r) { Notice(*static_cast<const steamrec::ItemNotice*>(r), true); }),
          unsubscribed_(steamrec::kItemUnsubscribed, sizeof(steamrec::ItemNotice),
                        [](const void* r) { Notice(*static_cast<const steamrec::ItemNotice*>(r), false); }),
          installed_(steamrec::kItemInstalled, sizeof(steamrec::ItemInstalled), [](const void* record) {
              const auto& r = *static_cast<const steamrec::ItemInstalled*>(record);
              // The record names the app it concerns. One for a different app is dropped before
              // its folder is allowed or an event is posted.
              if (!Steam_IsThisApp(r.appId)) return;
              g_DebugConsole.Output("SteamUGC - an item was installed (%x)\n", uint32_t(r.publishedFile));
              // Done before the event is posted, so that a script reacting to "ugc_item_installed"
              // can already read the item's files.
              UGC_AllowItemFolder(r.publishedFile);
              Post("ugc_item_installed", r.publishedFile);
          }) {}

private:
    // Adds no folder to the allow-list: a subscription may come before the item's files are on
    // disk, and the installed notice takes care of the folder.
    static void Notice(const steamrec::ItemNotice& r, bool subscribed) {
        if (!Steam_IsThisApp(r.appId)) return;
        // The log shows the low 32 bits of the item id, since long may be 32 bits wide; the event
        // carries the full id.
        g_DebugConsole.Output(subscribed ? "Steam UGC - an item was subscribed (%ld)\n"
                                         : "Steam UGC - an item was unsubscribed (%ld)\n",
                              long(uint32_t(r.publishedFile)));
        Post(subscribed ? "ugc_item_subscribed" : "ugc_item_unsubscribed", r.publishedFile);
    }
    // These maps have no "id" or "result" key, because no request of the script stands behind
    // them. Scripts must tell them apart by "event_type".
    static void Post(const char* type, uint64_t item) {
        int32_t map = DsMap_CreateEmpty();
        DsMap_AddString(map, "event_type", type);
        DsMap_AddInt64(map, "published_file_id", int64_t(item));
        Steam_PostEvent(map);
    }
    SteamCallback subscribed_, unsubscribed_, installed_;
};
// Null before Steam_UGC_Init and after Steam_UGC_Shutdown; replacing or resetting it destroys the
// registrations.
std::unique_ptr<CUGCCallbacks> s_callbacks;

// A request answered by one record type: Build fills the event's map.
template <class Record>
class UgcRequest : public SteamRequest {
public:
    using Build = void (*)(UgcRequest* request, const Record& record, bool ioFailure);
    // The request takes its id here, before anything is sent, so the function that creates it can
    // return the id at once.
    UgcRequest(int32_t callbackId, Build build)
        : SteamRequest(callbackId, sizeof(Record)), id(Steam_NextRequestId()), build_(build) {}
    int32_t id;
    std::string destination;  // a download's name as the script gave it
    // Tells the shared builder in Steam_UgcSubscribe which of its two event types to report; other
    // requests leave it false.
    bool subscribing = false;

private:
    // The cast holds because each creator passes a callback id together with the Record type that
    // belongs to it; a wrong pair would misread the bytes. Builders run on an IO failure too, and
    // must then not rely on the record's result.
    void Answer(const void* record, bool ioFailure) override {
        build_(this, *static_cast<const Record*>(record), ioFailure);
    }
    // A plain function pointer, so the lambdas given for it cannot capture. What a builder needs
    // from the time of the request has to travel in the request's members.
    Build build_;
};

// An IO failure is reported as 0. Steam's success code is 1, so 0 cannot be taken for success by a
// script or by the checks against kResultOk.
int32_t ResultOf(int32_t result, bool ioFailure) { return ioFailure ? 0 : result; }

}  // namespace

void Steam_UGC_Init() {
    // Made before the interface check, so the registrations exist even when the rest of the setup
    // is skipped.
    s_callbacks = std::make_unique<CUGCCallbacks>();
    if (Steam_LoggedOn()) g_DebugConsole.Output("Logged in steam user id %ld\n", long(uint32_t(Steam_UserId())));
    if (!Ugc()) {
        g_DebugConsole.Output("SteamUGC is NULL, stopping init\n");
        return;
    }
    const uint32_t count = SteamCall<uint32_t>(Ugc(), kUgcNumSubscribed);
    g_DebugConsole.Output("Found %d subscribed items\n", int(count));
    // Covers items that are already on disk when the game starts; later installs arrive through
    // the installed callback. An item without install data is passed over by UGC_AllowItemFolder.
    if (count)
        for (uint64_t item : SubscribedItems()) UGC_AllowItemFolder(item);
}

void Steam_UGC_Shutdown() { s_callbacks.reset(); }

// ---- Items --------------------------------------------------------------------------------

int32_t Steam_UgcCreateItem(uint32_t consumerAppId, int32_t fileType) {
    auto* request = new UgcRequest<steamrec::ItemCreated>(
        steamrec::kItemCreated, [](auto* self, const steamrec::ItemCreated& r, bool io) {
            int32_t map = EventMap(self->id, "ugc_create_item", ResultOf(r.result, io));
            // On an IO failure the flag and the item id are set to 0 instead of being taken from
            // the record, so the event keeps the same keys in both cases.
            DsMap_AddReal(map, "legal_agreement_required", !io && r.legalAgreementRequired ? 1 : 0);
            DsMap_AddInt64(map, "published_file_id", io ? 0 : int64_t(r.publishedFile));
            Steam_PostEvent(map);
        });
    // Copied out before Send, so that nothing here reads the request after it has been handed
    // over. The other request functions keep the same order.
    const int32_t id = request->id;
    request->Send(SteamCall<SteamApiCall>(Ugc(), kUgcCreateItem, consumerAppId, fileType));
    return id;
}

// The returned handle stands for a pending set of changes. The setters below work on it, and the
// changes go out with Steam_UgcSubmitItemUpdate.
uint64_t Steam_UgcStartItemUpdate(uint32_t appId, uint64_t item) {
    return SteamCall<uint64_t>(Ugc(), kUgcStartItemUpdate, appId, item);
}

// The slot picks which text of the item is set, so it must name a call that takes an update handle
// and one string. A null text is sent as an empty one.
double Steam_UgcSetItemText(int slot, uint64_t update, const char* text) {
    return SteamCall<bool>(Ugc(), slot, update, text ? text : "") ? 1 : 0;
}

double Steam_UgcSetItemVisibility(uint64_t update, int32_t visibility) {
    return SteamCall<bool>(Ugc(), kUgcSetVisibility, update, visibility) ? 1 : 0;
}

double Steam_UgcSetItemTags(uint64_t update, const std::vector<std::string>& tags) {
    // An empty list is refused without calling Steam, so this function cannot be used to clear an
    // item's tags.
    if (tags.empty()) return 0;
    std::vector<const char*> texts;
    for (const std::string& t : tags) texts.push_back(t.c_str());
    // The list holds pointers into the caller's strings and into texts, so both must stay
    // unchanged until the call returns.
    SteamTextList list{texts.data(), int32_t(texts.size())};
    return SteamCall<bool>(Ugc(), kUgcSetTags, update, static_cast<const SteamTextList*>(&list)) ? 1 : 0;
}

// Hands the item a folder or file the script named; false (logged) when
// it was not found.
static double SetItemPath(int slot, uint64_t update, const char* given, const std::string& path, const char* what) {
    // Both callers signal "not found" by an empty path. The slot also selects the wording of the
    // log, and the name is logged as the script gave it.
    if (path.empty()) {
        g_DebugConsole.Output(slot == kUgcSetContent ? "ERROR:failed to find content directory %s\n"
                                                     : "ERROR:failed to find preview file %s\n",
                              given ? given : "");
        return 0;
    }
    g_DebugConsole.Output(slot == kUgcSetContent ? "Found content directory: %s\n" : "found preview file: %s\n",
                          path.c_str());
    const bool ok = SteamCall<bool>(Ugc(), slot, update, path.c_str());
    g_DebugConsole.Output("%s result=%d\n", what, ok ? 1 : 0);
    return ok ? 1 : 0;
}

double Steam_UgcSetItemContent(uint64_t update, const char* folder) {
    // The save area is tried first, and the game's bundle second if the save area has no such
    // directory. A folder present in both places is therefore taken from the save area.
    std::string path = LoadSave_ResolveSavePath(folder);
    if (path.empty() || !File_DirectoryExists(path)) path = LoadSave_ResolveBundlePath(folder);
    // The bundle path must be an existing directory as well; otherwise it is emptied, which makes
    // SetItemPath log the failure and return 0.
    if (!path.empty() && !File_DirectoryExists(path)) path.clear();
    return SetItemPath(kUgcSetContent, update, folder, path, "SetItemContent");
}

double Steam_UgcSetItemPreview(uint64_t update, const char* file) {
    return SetItemPath(kUgcSetPreview, update, file, Steam_LocalFilePath(file), "SetItemPreview");
}

int32_t Steam_UgcSubmitItemUpdate(uint64_t update, const char* changeNote) {
    auto* request = new UgcRequest<steamrec::ItemUpdateSubmitted>(
        steamrec::kItemUpdateSubmitted, [](auto* self, const steamrec::ItemUpdateSubmitted& r, bool io) {
            // The event carries no item id, so a script has to match it to its update by "id".
            int32_t map = EventMap(self->id, "ugc_update_item", ResultOf(r.result, io));
            DsMap_AddReal(map, "legal_agreement_required", !io && r.legalAgreementRequired ? 1 : 0);
            Steam_PostEvent(map);
        });
    const int32_t id = request->id;
    request->Send(SteamCall<SteamApiCall>(Ugc(), kUgcSubmitUpdate, update, changeNote ? changeNote : ""));
    return id;
}

double Steam_UgcGetItemUpdateProgress(uint64_t update, int32_t mapId) {
    // The order follows the client's status codes 0 to 5, since the code is used as the index.
    static const char* const kStatus[] = {"Invalid",          "PreparingConfig",      "PreparingContent",
                                          "UploadingContent", "UploadingPreviewFile", "CommittingChanges"};
    // With no map to fill there is nothing to report, so Steam is not asked. Both paths return 1;
    // the state of the update is to be read from the map.
    if (mapId < 0) return 1;
    uint64_t processed = 0, total = 0;
    const int32_t status = SteamCall<int32_t>(Ugc(), kUgcUpdateProgress, update, &processed, &total);
    DsMap_ClearById(mapId);
    DsMap_AddReal(mapId, "status_code", status);
    // The range test keeps a code outside the table from indexing it: 3 gives "UploadingContent"
    // and 6 gives "unknown".
    DsMap_AddString(mapId, "status_string", status >= 0 && status <= 5 ? kStatus[status] : "unknown");
    DsMap_AddReal(mapId, "bytes_processed", double(processed));
    DsMap_AddReal(mapId, "bytes_total", double(total));
    return 1;
}

int32_t Steam_UgcSubscribe(uint64_t item, bool subscribe) {
    // One builder serves both directions, because the two answers share a record type and differ
    // only in callback id and event name.
    auto build = [](UgcRequest<steamrec::ItemSubscription>* self, const steamrec::ItemSubscription& r, bool io) {
        int32_t map = EventMap(self->id, self->subscribing ? "ugc_subscribe_item" : "ugc_unsubscribe_item",
                               ResultOf(r.result, io));
        DsMap_AddInt64(map, "published_file_id", io ? 0 : int64_t(r.publishedFile));
        Steam_PostEvent(map);
    };
    auto* request = new UgcRequest<steamrec::ItemSubscription>(
        subscribe ? steamrec::kItemSubscribeResult : steamrec::kItemUnsubscribeResult, build);
    // Must be set before Send, as the builder reads it when the answer arrives.
    request->subscribing = subscribe;
    const int32_t id = request->id;
    request->Send(SteamCall<SteamApiCall>(Ugc(), subscribe ? kUgcSubscribe : kUgcUnsubscribe, item));
    return id;
}

double Steam_UgcNumSubscribedItems() { return SteamCall<uint32_t>(Ugc(), kUgcNumSubscribed); }

double Steam_UgcGetSubscribedItems(int32_t listId) {
    if (listId < 0) return 0;
    // Held until the list is filled, so that no other thread can change or destroy it between
    // Clear and the last Add.
    DsMutexScope lock;
    CDS_List* list = g_DsLists.Get(listId);
    if (!list) {
        Ds_ReportBadId();
        return 0;
    }
    // Cleared before the items are fetched, so a user without subscriptions gets an empty list and
    // 0.
    list->Clear();
    std::vector<uint64_t> items = SubscribedItems();
    for (uint64_t item : items) {
        ScriptValue v;
        ScriptValue_InitInt64(&v, int64_t(item));
        list->Add(&v);
    }
    return double(items.size());
}

double Steam_UgcGetItemInstallInfo(uint64_t item, int32_t mapId) {
    const uint32_t state = SteamCall<uint32_t>(Ugc(), kUgcItemState, item);
    uint64_t size = 0;
    uint32_t stamp = 0;
    char folder[512] = {};
    // Cleared before the client is asked, so that a failure leaves an empty map rather than the
    // values of an earlier item.
    if (mapId >= 0) DsMap_ClearById(mapId);
    if (!SteamCall<bool>(Ugc(), kUgcInstallInfo, item, &size, folder, uint32_t(sizeof folder), &stamp)) return 0;
    folder[sizeof folder - 1] = 0;
    if (mapId >= 0) {
        DsMap_AddReal(mapId, "size_on_disk", double(size));
        DsMap_AddReal(mapId, "legacy_item", state & kItemLegacy ? 1 : 0);
        DsMap_AddString(mapId, "folder", folder);
    }
    // Also runs when no map was given, so asking for the install info is enough to make an
    // installed item's folder readable.
    UGC_AllowItemFolder(item);
    return 1;
}

double Steam_UgcGetItemUpdateInfo(uint64_t item, int32_t mapId) {
    uint64_t downloaded = 0, total = 0;
    const bool ok = SteamCall<bool>(Ugc(), kUgcDownloadInfo, item, &downloaded, &total);
    const uint32_t state = SteamCall<uint32_t>(Ugc(), kUgcItemState, item);
    // Without a map the return value alone says whether the client has download data for the item.
    if (mapId < 0) return ok ? 1 : 0;
    DsMap_ClearById(mapId);
    if (!ok) return 0;
    // Each key is one bit of the state word. A state of 28 is 4 + 8 + 16: installed, needing an
    // update and downloading are 1, while legacy and pending are 0.
    DsMap_AddReal(mapId, "needs_update", state & kItemNeedsUpdate ? 1 : 0);
    DsMap_AddReal(mapId, "is_downloading", state & kItemDownloading ? 1 : 0);
    DsMap_AddReal(mapId, "bytes_downloaded", double(downloaded));
    DsMap_AddReal(mapId, "bytes_total", double(total));
    DsMap_AddReal(mapId, "is_legacy", state & kItemLegacy ? 1 : 0);
    DsMap_AddReal(mapId, "is_download_pending", state & kItemDownloadPending ? 1 : 0);
    DsMap_AddReal(mapId, "is_installed", state & kItemInstalled ? 1 : 0);
    return 1;
}

int32_t Steam_UgcRequestItemDetails(uint64_t item, uint32_t maxAgeSeconds) {
    auto* request = new UgcRequest<steamrec::UgcDetails>(
        steamrec::kUgcDetails, [](auto* self, const steamrec::UgcDetails& r, bool io) {
            // The result code sits inside the details record. Only on success are the details
            // copied; otherwise the map holds just the id, type, result and cache flag.
            const int32_t result = ResultOf(r.details.result, io);
            int32_t map = EventMap(self->id, "ugc_item_details", result);
            DsMap_AddReal(map, "cached_data", !io && r.cachedData ? 1 : 0);
            if (result == steamrec::kResultOk) FillDetailsMap(map, r.details);
            Steam_PostEvent(map);
        });
    const int32_t id = request->id;
    request->Send(SteamCall<SteamApiCall>(Ugc(), kUgcRequestDetails, item, maxAgeSeconds));
    return id;
}

// ---- Queries ------------------------------------------------------------------------------

uint64_t Steam_UgcCreateQueryUser(uint32_t accountId, int32_t listType, int32_t matchType, int32_t sortOrder,
                                  uint32_t creatorAppId, uint32_t consumerAppId, uint32_t page) {
    // Creates the query without sending it. Options are set on the returned handle, and
    // Steam_UgcSendQuery then starts it.
    return SteamCall<uint64_t>(Ugc(), kUgcQueryUser, accountId, listType, matchType, sortOrder, creatorAppId,
                               consumerAppId, page);
}

uint64_t Steam_UgcCreateQueryUserOwn(int32_t listType, int32_t matchType, int32_t sortOrder, uint32_t page) {
    // The cast takes the account id from the user's 64-bit Steam id. The creator app is left at 0
    // and the consumer app is this game.
    return Steam_UgcCreateQueryUser(uint32_t(Steam_UserId()), listType, matchType, sortOrder, 0, Steam_AppId(),
                                    page);
}

uint64_t Steam_UgcCreateQueryAll(int32_t queryType, int32_t matchType, uint32_t creatorAppId, uint32_t consumerAppId,
                                 uint32_t page) {
    return SteamCall<uint64_t>(Ugc(), kUgcQueryAll, queryType, matchType, creatorAppId, consumerAppId, page);
}

uint64_t Steam_UgcCreateQueryAllOwn(int32_t queryType, int32_t matchType, uint32_t page) {
    return Steam_UgcCreateQueryAll(queryType, matchType, 0, Steam_AppId(), page);
}

// This and the next two setters differ in the type of the last argument. The slot must name a call
// that takes exactly that type, since nothing here checks it.
double Steam_UgcQuerySetText(int slot, uint64_t query, const char* text) {
    return SteamCall<bool>(Ugc(), slot, query, text ? text : "") ? 1 : 0;
}
double Steam_UgcQuerySetFlag(int slot, uint64_t query, bool flag) {
    return SteamCall<bool>(Ugc(), slot, query, flag) ? 1 : 0;
}
double Steam_UgcQuerySetNumber(int slot, uint64_t query, uint32_t number) {
    return SteamCall<bool>(Ugc(), slot, query, number) ? 1 : 0;
}

int32_t Steam_UgcSendQuery(uint64_t query) {
    auto* request = new UgcRequest<steamrec::UgcQueryCompleted>(
        steamrec::kUgcQueryCompleted, [](auto* self, const steamrec::UgcQueryCompleted& r, bool io) {
            const int32_t result = ResultOf(r.result, io);
            int32_t map = EventMap(self->id, "ugc_query", result);
            DsMap_AddReal(map, "num_results", io ? 0 : r.resultsReturned);
            DsMap_AddReal(map, "total_matching", io ? 0 : r.totalMatching);
            DsMap_AddInt64(map, "ugc_query_handle", int64_t(r.query));
            DsMap_AddReal(map, "cached_data", !io && r.cachedData ? 1 : 0);
            // "results_list" exists only when the query succeeded and returned something, so a
            // script should look at "num_results" before reading it.
            if (result == steamrec::kResultOk && r.resultsReturned > 0) {
                int32_t list = DsList_CreateEmpty();
                MapAddList(map, "results_list", list);
                auto details = std::make_unique<steamrec::ItemDetails>();
                // One record is reused for all results and reset in each round, so no text of the
                // previous item can remain in it.
                for (uint32_t i = 0; i < r.resultsReturned; i++) {
                    *details = steamrec::ItemDetails{};
                    // A result that cannot be read is skipped, so the list may be shorter than
                    // "num_results": with 5 returned and one unreadable, it has 4 maps.
                    if (!SteamCall<bool>(Ugc(), kUgcQueryResult, r.query, i, details.get())) continue;
                    int32_t item = DsMap_CreateEmpty();
                    FillDetailsMap(item, *details);
                    ScriptValue v;
                    ScriptValue_InitReal(&v, item);
                    ListAdd(list, v, DS_MARK_MAP);
                }
            }
            // Released after the loop, because results are read through the handle. When a script
            // sees "ugc_query_handle" the query is already gone, so the value serves for matching
            // alone.
            SteamCall<bool>(Ugc(), kUgcReleaseQuery, r.query);
            Steam_PostEvent(map);
        });
    const int32_t id = request->id;
    request->Send(SteamCall<SteamApiCall>(Ugc(), kUgcSendQuery, query));
    return id;
}

// ---- Downloads ----------------------------------------------------------------------------

int32_t Steam_UgcDownload(uint64_t content, const char* destination) {
    // The name goes through the save area's resolver like every name a
    // script gives: one that leads out of the save area is refused.
    const std::string path = LoadSave_ResolveSavePath(destination);
    if (!destination || !destination[0] || path.empty() || !LoadSave_IsInsideSaveArea(path)) {
        g_DebugConsole.Output("steam_ugc_download: refused destination %s\n", destination ? destination : "");
        // A refusal returns -1 and posts no event, as no request was made.
        return -1;
    }
    auto* request = new UgcRequest<steamrec::UgcDownloaded>(
        steamrec::kUgcDownloaded, [](auto* self, const steamrec::UgcDownloaded& r, bool io) {
            int32_t map = EventMap(self->id, "ugc_download", ResultOf(r.result, io));
            DsMap_AddString(map, "original_filename", Field(r.fileName, sizeof r.fileName).c_str());
            // The script gets back the name it gave, not the resolved path that was passed to
            // Steam.
            DsMap_AddString(map, "dest_filename", self->destination.c_str());
            DsMap_AddInt64(map, "ugc_handle", int64_t(r.content));
            Steam_PostEvent(map);
        });
    request->destination = std::string(destination).substr(0, 1023);
    const int32_t id = request->id;
    void* storage = Steam_Interface(kSteamRemoteStorage);
    // Downloads go through the remote-storage interface, not the UGC one, and use the resolved
    // path. The last argument is the download priority.
    request->Send(SteamCall<SteamApiCall>(storage, kStorageUgcDownloadToLocation, content, path.c_str(), uint32_t(0)));
    return id;
}
