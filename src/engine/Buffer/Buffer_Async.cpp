// Asynchronous saving and loading of buffer files in groups.
#include "Buffer/Buffer_Async.h"

#include <utility>

#include "Base/LoadSave.h"
#include "Buffer/Buffer_Manager.h"
#include "Buffer/IBuffer.h"
#include "Code/Console.h"
#include "Code/Error.h"
#include "Platform/MemoryManager.h"
#include "Support/Async_Request.h"
#include "Support/DS_Registry.h"

BufferAsyncGroup g_BufferAsyncGroup;

namespace {

// The record owns its entries, moved in at construction, so a script can gather a new group while
// this one runs.
class ASYNC_SAVE_LOAD_REQ_CONTEXT : public HTTP_REQ_CONTEXT {
public:
    ASYNC_SAVE_LOAD_REQ_CONTEXT(std::vector<BufferAsyncEntry> entries, const std::string& group, bool save);

    std::vector<BufferAsyncEntry> entries;
    std::string group;
    bool save;
    // Starts as success; one failing file sets it to 0 for the whole group, and the remaining
    // files are still tried.
    int32_t status = 1;
    int32_t error = 0;
};

void SaveAll(ASYNC_SAVE_LOAD_REQ_CONTEXT* r) {
    // A refused group name resolves to empty text, which leaves every path below empty and so
    // fails each entry.
    std::string folder = LoadSave_ResolveSavePath(r->group.c_str());
    for (const BufferAsyncEntry& e : r->entries) {
        std::string path = folder.empty() ? "" : folder + "/" + e.file;
        // An empty vector may hand out a null data pointer, so a zero-byte save passes a real
        // address with size 0.
        const void* bytes = e.data.empty() ? "" : static_cast<const void*>(e.data.data());
        if (path.empty() || !LoadSave_WriteSaveFile(path.c_str(), bytes, int32_t(e.data.size()))) r->status = 0;
    }
}

// Existence decides, not success: a save-area file that exists but cannot be read does not fall
// back to the program folder.
uint8_t* ReadEither(const std::string& name, int* size) {
    if (LoadSave_SaveFileExists(name.c_str())) return LoadSave_ReadSaveFile(name.c_str(), size);
    return LoadSave_ReadBundleFile(name.c_str(), size);
}

void LoadAll(ASYNC_SAVE_LOAD_REQ_CONTEXT* r) {
    for (const BufferAsyncEntry& e : r->entries) {
        int size = 0;
        // The group's folder is tried in both places before the bare name: for group "default" and
        // file "a.bin", "default/a.bin" comes first, then "a.bin".
        uint8_t* bytes = ReadEither(r->group + "/" + e.file, &size);
        if (!bytes) bytes = ReadEither(e.file, &size);
        // The target may have been deleted meanwhile.
        IBuffer* target = Buffer_Get(e.bufferId);
        // Table slots are reused, so the id alone could now name another buffer; the pointer taken
        // at request time must match too.
        if (!bytes || target != e.buffer || !target) {
            r->status = 0;
            MemFree(bytes);
            continue;
        }
        Buffer_CopyFromMemory(target, bytes, size, 0, e.size, e.offset, true, target->GetType() == buffer_wrap, false);
        MemFree(bytes);
    }
}

void AsyncFilesProgress(HTTP_REQ_CONTEXT* record) {
    auto* r = static_cast<ASYNC_SAVE_LOAD_REQ_CONTEXT*>(record);
    // All the work happens in one call, and a finished record is not run again.
    if (r->state.load() == ASYNC_FINISHED) return;
    if (r->save) SaveAll(r);
    else LoadAll(r);
    // Stored last, so whoever sees the finished state also sees the final status.
    r->state.store(ASYNC_FINISHED);
}

int32_t AsyncFilesComplete(HTTP_REQ_CONTEXT* record, void*, int32_t* mapId) {
    auto* r = static_cast<ASYNC_SAVE_LOAD_REQ_CONTEXT*>(record);
    DsMapPair pairs[] = {{"id", double(r->id), nullptr}, {"status", double(r->status), nullptr},
                         {"error", double(r->error), nullptr}};
    *mapId = DsMap_CreateFromPairs(3, pairs);
    return ASYNC_EVENT_SAVE_LOAD;
}

ASYNC_SAVE_LOAD_REQ_CONTEXT::ASYNC_SAVE_LOAD_REQ_CONTEXT(std::vector<BufferAsyncEntry> list, const std::string& name,
                                                         bool isSave)
    : HTTP_REQ_CONTEXT(nullptr, 0, AsyncFilesComplete, nullptr, nullptr, false), entries(std::move(list)),
      group(name), save(isSave) {
    progress = AsyncFilesProgress;
}

}  // namespace

int32_t BufferAsync_StartRequest(const std::string& group) {
    bool save = !g_BufferAsyncGroup.saves.empty();
    // One request is of one kind: loads are taken only when no saves are pending.
    std::vector<BufferAsyncEntry> entries =
        save ? std::move(g_BufferAsyncGroup.saves) : std::move(g_BufferAsyncGroup.loads);
    g_BufferAsyncGroup.saves.clear();
    g_BufferAsyncGroup.loads.clear();
    if (!save) {
        int bundled = 0;
        for (const BufferAsyncEntry& e : entries) {
            g_DebugConsole.Output("LOAD: checking file %s\n", e.file.c_str());
            if (LoadSave_BundleFileExists(e.file.c_str())) bundled++;
        }
        g_DebugConsole.Output("LOAD: numFiles %d, numBundleFiles %d\n", int(entries.size()), bundled);
        // With three files, 0 or 3 found in the program folder pass, while 1 or 2 are refused. The
        // pending lists are already empty by then, so a refused group must be gathered again.
        if (bundled > 0 && bundled < int(entries.size())) {
            Error_Runtime("Do not mix buffer loads from bundle and savedata in one group.");
            return -1;
        }
    }
    // The lock spans both the creation of the record and the reading of its id.
    DsMutexScope lock;
    return (new ASYNC_SAVE_LOAD_REQ_CONTEXT(std::move(entries), group, save))->id;
}
