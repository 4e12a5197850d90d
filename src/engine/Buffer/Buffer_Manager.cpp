// The buffer id table, the buffer built-ins and asynchronous buffer files.
#include "Buffer/Buffer_Manager.h"

#include <cstring>
#include <string>
#include <vector>

#include "Base/LoadSave.h"
#include "Buffer/IBuffer.h"
#include "Code/BuiltinTable.h"
#include "Code/Console.h"
#include "Code/Error.h"
#include "Code/ErrorReport.h"
#include "Function/Function_Args.h"
#include "Platform/MemoryManager.h"
#include "Support/Async_Request.h"
#include "Support/DS_Registry.h"

BufferVertexServices g_BufferVertexServices;

#define BUFFER_BUILTIN(name)                                                                               \
    void name([[maybe_unused]] ScriptValue* result, [[maybe_unused]] CInstance* self,                      \
              [[maybe_unused]] CInstance* other, [[maybe_unused]] int argc, [[maybe_unused]] ScriptValue* arg)

namespace {

// Never destroyed, like the other id tables: the buffers a game still holds
// when the process ends (a headless run ends inside its first room) stay
// reachable rather than turning into leaks at exit.
std::vector<IBuffer*>& s_buffers = *new std::vector<IBuffer*>;

int32_t Store(IBuffer* buffer) {
    for (size_t i = 0; i < s_buffers.size(); ++i) {
        if (!s_buffers[i]) {
            s_buffers[i] = buffer;
            return int32_t(i);
        }
    }
    // The table doubles, 32 slots the first time.
    size_t old = s_buffers.size();
    s_buffers.resize(old ? old * 2 : 32, nullptr);
    s_buffers[old] = buffer;
    return int32_t(old);
}

void Report(const char* text) { Error_ReportRuntime(text, false); }

// The largest buffer buffer_create makes, as many bytes as the largest
// image holds: a script's size cannot exhaust memory at once (a grow buffer
// may still grow past it write by write).
constexpr int32_t kBufferMaxSize = int32_t(1) << 28;

IBuffer* ArgBuffer(ScriptValue* arg, int index) {
    IBuffer* b = Buffer_Get(Arg_GetInt32(arg, index));
    if (!b) Report("Illegal Buffer Index");
    return b;
}

// ---- Groups of asynchronous files ----------------------------------------------------------

struct AsyncEntry {
    std::string file;
    std::vector<uint8_t> data;   // saves: the bytes as they were when asked
    int32_t bufferId = -1;       // loads: the target, checked again when loading
    IBuffer* buffer = nullptr;
    int32_t size = 0;
    int32_t offset = 0;
};

struct Group {
    bool open = false;
    std::string name;
    std::vector<AsyncEntry> saves;   // newest first
    std::vector<AsyncEntry> loads;
} s_group;

class ASYNC_SAVE_LOAD_REQ_CONTEXT : public HTTP_REQ_CONTEXT {
public:
    ASYNC_SAVE_LOAD_REQ_CONTEXT(std::vector<AsyncEntry> entries, const std::string& group, bool save);

    std::vector<AsyncEntry> entries;
    std::string group;
    bool save;
    int32_t status = 1;
    int32_t error = 0;
};

void SaveAll(ASYNC_SAVE_LOAD_REQ_CONTEXT* r) {
    std::string folder = LoadSave_ResolveSavePath(r->group.c_str());
    for (const AsyncEntry& e : r->entries) {
        std::string path = folder.empty() ? "" : folder + "/" + e.file;
        const void* bytes = e.data.empty() ? "" : static_cast<const void*>(e.data.data());
        if (path.empty() || !LoadSave_WriteSaveFile(path.c_str(), bytes, int32_t(e.data.size()))) r->status = 0;
    }
}

uint8_t* ReadEither(const std::string& name, int* size) {
    if (LoadSave_SaveFileExists(name.c_str())) return LoadSave_ReadSaveFile(name.c_str(), size);
    return LoadSave_ReadBundleFile(name.c_str(), size);
}

void LoadAll(ASYNC_SAVE_LOAD_REQ_CONTEXT* r) {
    for (const AsyncEntry& e : r->entries) {
        int size = 0;
        uint8_t* bytes = ReadEither(r->group + "/" + e.file, &size);
        if (!bytes) bytes = ReadEither(e.file, &size);
        // The target may have been deleted meanwhile.
        IBuffer* target = Buffer_Get(e.bufferId);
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
    if (r->state.load() == ASYNC_FINISHED) return;
    if (r->save) SaveAll(r);
    else LoadAll(r);
    r->state.store(ASYNC_FINISHED);
}

int32_t AsyncFilesComplete(HTTP_REQ_CONTEXT* record, void*, int32_t* mapId) {
    auto* r = static_cast<ASYNC_SAVE_LOAD_REQ_CONTEXT*>(record);
    DsMapPair pairs[] = {{"id", double(r->id), nullptr}, {"status", double(r->status), nullptr},
                         {"error", double(r->error), nullptr}};
    *mapId = DsMap_CreateFromPairs(3, pairs);
    return ASYNC_EVENT_SAVE_LOAD;
}

ASYNC_SAVE_LOAD_REQ_CONTEXT::ASYNC_SAVE_LOAD_REQ_CONTEXT(std::vector<AsyncEntry> list, const std::string& name,
                                                         bool isSave)
    : HTTP_REQ_CONTEXT(nullptr, 0, AsyncFilesComplete, nullptr, nullptr, false), entries(std::move(list)),
      group(name), save(isSave) {
    progress = AsyncFilesProgress;
}

// Starts the pending list as one request; its id, or -1.
int32_t StartRequest(const std::string& group) {
    bool save = !s_group.saves.empty();
    std::vector<AsyncEntry> entries = save ? std::move(s_group.saves) : std::move(s_group.loads);
    s_group.saves.clear();
    s_group.loads.clear();
    if (!save) {
        int bundled = 0;
        for (const AsyncEntry& e : entries) {
            g_DebugConsole.Output("LOAD: checking file %s\n", e.file.c_str());
            if (LoadSave_BundleFileExists(e.file.c_str())) bundled++;
        }
        g_DebugConsole.Output("LOAD: numFiles %d, numBundleFiles %d\n", int(entries.size()), bundled);
        if (bundled > 0 && bundled < int(entries.size())) {
            Error_Runtime("Do not mix buffer loads from bundle and savedata in one group.");
            return -1;
        }
    }
    DsMutexScope lock;
    return (new ASYNC_SAVE_LOAD_REQ_CONTEXT(std::move(entries), group, save))->id;
}

bool HasWhitespaceOrSlash(const char* name) { return strpbrk(name, " \t\r\n\\/") != nullptr; }

BUFFER_BUILTIN(F_BufferSaveAsync) {
    ScriptValue_SetReal(result, -1);
    if (!s_group.loads.empty()) return Error_Runtime("mixing async save and loads in the same group");
    IBuffer* b = ArgBuffer(arg, 0);
    const char* file = Arg_GetText(arg, 1);
    int32_t offset = Arg_GetInt32(arg, 2), size = Arg_GetInt32(arg, 3);
    if (!b) return;
    // The range is copied now, so it must lie inside the buffer.
    if (!file || offset < 0 || size < 0 || int64_t(offset) + size > b->GetSize())
        return Report("buffer_save_async: Illegal range or file name");
    AsyncEntry e;
    e.file = file;
    e.data.assign(b->GetData() + offset, b->GetData() + offset + size);
    e.size = size;
    e.offset = offset;
    s_group.saves.insert(s_group.saves.begin(), std::move(e));
    if (!s_group.open) ScriptValue_SetReal(result, StartRequest("default"));
}

BUFFER_BUILTIN(F_BufferLoadAsync) {
    ScriptValue_SetReal(result, -1);
    if (!s_group.saves.empty()) return Error_Runtime("mixing async save and loads in the same group");
    int32_t id = Arg_GetInt32(arg, 0);
    IBuffer* b = ArgBuffer(arg, 0);
    const char* file = Arg_GetText(arg, 1);
    if (!b || !file) return;
    AsyncEntry e;
    e.file = file;
    e.bufferId = id;
    e.buffer = b;
    e.offset = Arg_GetInt32(arg, 2);
    e.size = Arg_GetInt32(arg, 3);
    s_group.loads.insert(s_group.loads.begin(), std::move(e));
    if (!s_group.open) ScriptValue_SetReal(result, StartRequest("default"));
}

BUFFER_BUILTIN(F_BufferAsyncGroupBegin) {
    if (s_group.open) return Error_Runtime("only one buffer group at a time");
    const char* name = Arg_GetText(arg, 0);
    if (!name || HasWhitespaceOrSlash(name))
        return Error_Runtime("Group name should not contain whitespace or slash characters.");
    s_group.open = true;
    s_group.name = name;
}

BUFFER_BUILTIN(F_BufferAsyncGroupEnd) {
    ScriptValue_SetReal(result, -1);
    if (!s_group.open) return Error_Runtime("no matching buffer_group_begin");
    std::string name = s_group.name;
    s_group.open = false;
    s_group.name.clear();
    if (s_group.loads.empty() && s_group.saves.empty()) return Error_Runtime("no content in group to save");
    ScriptValue_SetReal(result, StartRequest(name));
}

BUFFER_BUILTIN(F_BufferAsyncGroupOption) {
    ScriptValue_SetReal(result, 0);
    const char* option = Arg_GetText(arg, 0);
    std::string name = option ? option : "";
    if (name == "subtitle" || name == "slottitle" || name == "showdialog") {
        ScriptValue_SetReal(result, 1);
    } else if (name == "temprloc") {
        // Only folders inside the save area: the option never widens what
        // scripts can write.
        const char* folder = Arg_GetText(arg, 1);
        if (folder && LoadSave_IsInsideSaveArea(folder)) Whitelist_Add(SaveWhitelist, folder, true);
    } else if (name != "savepadindex" && name != "saveslotsize") {
        g_DebugConsole.Output("unknown option %s passed to F_BUFFER_Async_Group_Option\n", name.c_str());
    }
}

// ---- Buffers ---------------------------------------------------------------------------------

BUFFER_BUILTIN(F_BufferCreate) {
    ScriptValue_SetReal(result, -1);
    int32_t size = Arg_GetInt32(arg, 0), type = Arg_GetInt32(arg, 1), alignment = Arg_GetInt32(arg, 2);
    if (size <= 0) return Report("buffer_create: Illegal size");
    if (alignment < 1 || alignment > 1024) return Report("buffer_create: Illegal alignment size");
    if (size > kBufferMaxSize) {
        g_OutputConsole.Output("buffer_create: %d bytes asked for, more than the %d a buffer may hold\n", size,
                               kBufferMaxSize);
        return;
    }
    ScriptValue_SetReal(result, Buffer_Create(size, type, alignment));
}

BUFFER_BUILTIN(F_BufferDelete) {
    IBuffer* b = Buffer_Get(Arg_GetInt32(arg, 0));
    if (!b) return;
    if (b->m_inUseCount > 0) return Report("Cannot delete buffer, it's in use");
    Buffer_Delete(Arg_GetInt32(arg, 0));
}

BUFFER_BUILTIN(F_BufferWrite) {
    ScriptValue_SetReal(result, Buffer_Write(Arg_GetInt32(arg, 0), Arg_GetInt32(arg, 1), &arg[2]));
}

BUFFER_BUILTIN(F_BufferRead) {
    ScriptValue_SetReal(result, 0);
    IBuffer* b = ArgBuffer(arg, 0);
    if (!b) return;
    int32_t type = Arg_GetInt32(arg, 1);
    int32_t code = b->Read(type, result);
    if (code == 0) return;
    bool pastEnd = code == -1 && result->kind == ValueKind::Real && result->real == -3;
    if (pastEnd) Report("Attempting to read from outside the buffer, returning 0");
    ScriptValue_SetReal(result, 0);
}

BUFFER_BUILTIN(F_BufferPoke) {
    if (IBuffer* b = ArgBuffer(arg, 0)) b->Poke(Arg_GetInt32(arg, 1), Arg_GetInt32(arg, 2), &arg[3]);
}

BUFFER_BUILTIN(F_BufferPeek) {
    if (IBuffer* b = ArgBuffer(arg, 0)) b->Peek(Arg_GetInt32(arg, 1), Arg_GetInt32(arg, 2), result);
}

BUFFER_BUILTIN(F_BufferSeek) {
    ScriptValue_SetReal(result, -1);
    if (IBuffer* b = ArgBuffer(arg, 0)) ScriptValue_SetReal(result, b->Seek(Arg_GetInt32(arg, 1), Arg_GetInt32(arg, 2)));
}

BUFFER_BUILTIN(F_BufferSave) {
    if (IBuffer* b = ArgBuffer(arg, 0)) {
        b->Save(Arg_GetText(arg, 1), 0, -1);
        ScriptValue_SetReal(result, 0);
    }
}

BUFFER_BUILTIN(F_BufferSaveExt) {
    if (IBuffer* b = ArgBuffer(arg, 0)) b->Save(Arg_GetText(arg, 1), Arg_GetInt32(arg, 2), Arg_GetInt32(arg, 3));
}

BUFFER_BUILTIN(F_BufferLoad) {
    ScriptValue_SetReal(result, -1);
    int32_t id = Buffer_Create(0, buffer_grow, 1);
    if (!Buffer_Get(id)->Load(Arg_GetText(arg, 0), 0, -1, 0)) {
        Buffer_Delete(id);
        return Report("Cannot load buffer file");
    }
    ScriptValue_SetReal(result, id);
}

BUFFER_BUILTIN(F_BufferLoadExt) {
    if (IBuffer* b = ArgBuffer(arg, 0)) b->Load(Arg_GetText(arg, 1), 0, -1, Arg_GetInt32(arg, 2));
}

BUFFER_BUILTIN(F_BufferLoadPartial) {
    if (IBuffer* b = ArgBuffer(arg, 0))
        b->Load(Arg_GetText(arg, 1), Arg_GetInt32(arg, 2), Arg_GetInt32(arg, 3), Arg_GetInt32(arg, 4));
}

BUFFER_BUILTIN(F_BufferCopy) {
    IBuffer* source = Buffer_Get(Arg_GetInt32(arg, 0));
    IBuffer* destination = Buffer_Get(Arg_GetInt32(arg, 3));
    if (!source || !destination) return Report("Illegal Source Buffer Index");
    if (source == destination) return Report("Source and Destination buffers can't be the same");
    source->CopyTo(Arg_GetInt32(arg, 1), Arg_GetInt32(arg, 2), destination, Arg_GetInt32(arg, 4));
    ScriptValue_SetReal(result, 0);
}

// buffer_exists and the two queries take ids of the number kinds only and
// never report.
IBuffer* QuietBuffer(ScriptValue* arg) {
    switch (arg[0].kind) {
    case ValueKind::Real:
    case ValueKind::String:
    case ValueKind::Int32:
    case ValueKind::Int64:
    case ValueKind::Bool: return Buffer_Get(Arg_GetInt32(arg, 0));
    default: return nullptr;
    }
}

BUFFER_BUILTIN(F_BufferExists) { ScriptValue_SetBool(result, QuietBuffer(arg) != nullptr); }

BUFFER_BUILTIN(F_BufferGetType) {
    IBuffer* b = QuietBuffer(arg);
    ScriptValue_SetReal(result, b ? b->GetType() : -1);
}

BUFFER_BUILTIN(F_BufferGetAlignment) {
    IBuffer* b = QuietBuffer(arg);
    ScriptValue_SetReal(result, b ? b->GetAlignment() : -1);
}

BUFFER_BUILTIN(F_BufferFill) {
    if (IBuffer* b = ArgBuffer(arg, 0))
        b->Fill(Arg_GetInt32(arg, 1), Arg_GetInt32(arg, 4), Arg_GetInt32(arg, 2), &arg[3], -1, true);
}

BUFFER_BUILTIN(F_BufferGetSize) {
    ScriptValue_SetReal(result, -1);
    if (IBuffer* b = ArgBuffer(arg, 0)) ScriptValue_SetReal(result, b->GetSize());
}

BUFFER_BUILTIN(F_BufferTell) {
    ScriptValue_SetReal(result, -1);
    if (IBuffer* b = ArgBuffer(arg, 0)) ScriptValue_SetReal(result, b->GetPosition());
}

BUFFER_BUILTIN(F_BufferResize) {
    IBuffer* b = ArgBuffer(arg, 0);
    if (!b) return;
    int32_t size = Arg_GetInt32(arg, 1);
    if (size < 0) return Report("buffer_resize: Illegal size");
    b->Resize(size);
}

BUFFER_BUILTIN(F_BufferMD5) {
    if (IBuffer* b = ArgBuffer(arg, 0)) b->MD5(result, Arg_GetInt32(arg, 1), Arg_GetInt32(arg, 2));
}

BUFFER_BUILTIN(F_BufferSHA1) {
    if (IBuffer* b = ArgBuffer(arg, 0)) b->SHA1(result, Arg_GetInt32(arg, 1), Arg_GetInt32(arg, 2));
}

BUFFER_BUILTIN(F_BufferBase64Encode) {
    if (IBuffer* b = ArgBuffer(arg, 0)) b->Base64Encode(result, Arg_GetInt32(arg, 1), Arg_GetInt32(arg, 2));
}

BUFFER_BUILTIN(F_BufferBase64Decode) {
    ScriptValue_SetReal(result, -1);
    int32_t id = Buffer_Create(0, buffer_grow, 1);
    if (!Buffer_Get(id)->Base64Decode(Arg_GetText(arg, 0), 0, -1)) {
        Buffer_Delete(id);
        return Report("Cannot load buffer file");
    }
    ScriptValue_SetReal(result, id);
}

BUFFER_BUILTIN(F_BufferBase64DecodeExt) {
    if (IBuffer* b = ArgBuffer(arg, 0)) b->Base64Decode(Arg_GetText(arg, 1), Arg_GetInt32(arg, 2), -1);
}

BUFFER_BUILTIN(F_BufferSizeof) { ScriptValue_SetReal(result, Buffer_SizeOfType(Arg_GetInt32(arg, 0))); }

BUFFER_BUILTIN(F_BufferGetAddress) {
    IBuffer* b = Buffer_Get(Arg_GetInt32(arg, 0));
    if (!b) return Report("buffer_get_address: Illegal Buffer Index");
    ScriptValue_SetPointer(result, b->GetData());
}

BUFFER_BUILTIN(F_BufferGetSurface) {
    IBuffer* b = Buffer_Get(Arg_GetInt32(arg, 0));
    if (!b) return Report("Error in buffer_get_surface(): Illegal Buffer Index");
    int32_t surface = Arg_GetInt32(arg, 1), w = 0, h = 0;
    if (!g_BufferSurfaceServices.getSize || !g_BufferSurfaceServices.getSize(surface, &w, &h))
        return Report("Error in buffer_get_surface(): surface does not exist");
    b->GetSurface(surface, Arg_GetInt32(arg, 3), Arg_GetInt32(arg, 4));
}

BUFFER_BUILTIN(F_BufferSetSurface) {
    IBuffer* b = Buffer_Get(Arg_GetInt32(arg, 0));
    if (!b) return Report("Error in buffer_set_surface(): Illegal Buffer Index");
    int32_t surface = Arg_GetInt32(arg, 1), w = 0, h = 0;
    if (!g_BufferSurfaceServices.getSize || !g_BufferSurfaceServices.getSize(surface, &w, &h))
        return Report("Error in buffer_set_surface(): surface does not exist");
    b->SetSurface(surface, Arg_GetInt32(arg, 3));
}

// The vertex buffer checks shared by the three conversions, in their order;
// false after the report.
bool VertexChecks(const std::string& prefix, int32_t vb, BufferVertexSource* src, const char* missing,
                  const char* frozen, const char* empty) {
    if (!g_BufferVertexServices.get || !g_BufferVertexServices.get(vb, src)) {
        Report((prefix + missing).c_str());
        return false;
    }
    if (src->frozen) {
        Report((prefix + frozen).c_str());
        return false;
    }
    if (src->vertexCount <= 0 || !src->data) {
        Report((prefix + empty).c_str());
        return false;
    }
    return true;
}

void CreateFromVertexBuffer(ScriptValue* result, ScriptValue* arg, bool ext) {
    ScriptValue_SetReal(result, -1);
    std::string prefix = ext ? "buffer_create_from_vertex_buffer_ext: " : "buffer_create_from_vertex_buffer: ";
    BufferVertexSource src;
    if (!VertexChecks(prefix, Arg_GetInt32(arg, 0), &src, "Specified vertex buffer doesn't exist.",
                      "Can't create buffer from frozen vertex buffer.", "Can't create buffer from empty vertex buffer."))
        return;
    int32_t type = Arg_GetInt32(arg, 1), alignment = Arg_GetInt32(arg, 2);
    if (alignment < 1 || alignment > 1024) return Report((prefix + "Illegal alignment size").c_str());
    int32_t first = 0, count = src.vertexCount;
    if (ext) {
        first = Arg_GetInt32(arg, 3);
        count = Arg_GetInt32(arg, 4);
        if (count <= 0) return Report((prefix + "Specified number of verts invalid.").c_str());
        if (first < 0 || first >= src.vertexCount) return Report((prefix + "Specified start vertex out of range.").c_str());
        if (count > src.vertexCount - first) count = src.vertexCount - first;
    }
    if (src.vertexSize <= 0) return ext ? Report((prefix + "vertex format is invalid.").c_str()) : void();
    int64_t bytes = int64_t(count) * src.vertexSize;
    int32_t id = bytes > 0 && bytes < INT32_MAX ? Buffer_Create(int32_t(bytes), type, alignment) : -1;
    if (id < 0) return Report("buffer_create_from_vertex_buffer: Error occurred created buffer");
    memcpy(Buffer_Get(id)->GetData(), src.data + int64_t(first) * src.vertexSize, size_t(bytes));
    ScriptValue_SetReal(result, id);
}

BUFFER_BUILTIN(F_BufferCreateFromVertexBuffer) { CreateFromVertexBuffer(result, arg, false); }
BUFFER_BUILTIN(F_BufferCreateFromVertexBufferExt) { CreateFromVertexBuffer(result, arg, true); }

BUFFER_BUILTIN(F_BufferCopyFromVertexBuffer) {
    ScriptValue_SetReal(result, -1);
    std::string prefix = "buffer_copy_from_vertex_buffer: ";
    BufferVertexSource src;
    if (!VertexChecks(prefix, Arg_GetInt32(arg, 0), &src, "Illegal Vertex Buffer Index",
                      "Can't copy from frozen vertex buffer.", "Can't copy from empty vertex buffer."))
        return;
    int32_t first = Arg_GetInt32(arg, 1), count = Arg_GetInt32(arg, 2);
    if (count <= 0) return Report((prefix + "Specified number of verts invalid.").c_str());
    if (first < 0 || first >= src.vertexCount) return Report((prefix + "Specified start vertex out of range.").c_str());
    if (src.vertexSize <= 0) return Report((prefix + "vertex format is invalid.").c_str());
    IBuffer* destination = Buffer_Get(Arg_GetInt32(arg, 3));
    if (!destination) return Report((prefix + "Illegal Destination Buffer Index").c_str());
    if (count > src.vertexCount - first) count = src.vertexCount - first;
    int64_t total = int64_t(src.vertexCount) * src.vertexSize;
    bool grow = destination->GetType() == buffer_grow || destination->GetSize() == 0;
    Buffer_CopyFromMemory(destination, src.data, int32_t(total), first * src.vertexSize, count * src.vertexSize,
                          Arg_GetInt32(arg, 4), grow, destination->GetType() == buffer_wrap, false);
}

} // namespace

IBuffer* Buffer_Get(int32_t id) {
    return id >= 0 && size_t(id) < s_buffers.size() ? s_buffers[size_t(id)] : nullptr;
}

int32_t Buffer_Create(int32_t size, int32_t type, int32_t alignment) {
    if (type < 0 || type > 4) {
        Error_Runtime("Unknown buffer type, should be one of buffer_fixed, buffer_grow, buffer_wrap, buffer_fast, buffer_vbuffer");
        return -1;
    }
    IBuffer* b = type == buffer_fast ? static_cast<IBuffer*>(new Buffer_Fast(size, type, alignment))
                                     : static_cast<IBuffer*>(new Buffer_Standard(size, type, alignment));
    return Store(b);
}

int32_t Buffer_CreateOverMemory(void* memory, int32_t size, bool owns) {
    return Store(new Buffer_Standard(memory, size, buffer_fixed, 1, owns));
}

void Buffer_Delete(int32_t id) {
    if (IBuffer* b = Buffer_Get(id)) {
        s_buffers[size_t(id)] = nullptr;
        delete b;
    }
}

int32_t Buffer_Write(int32_t id, int32_t type, ScriptValue* value) {
    IBuffer* b = Buffer_Get(id);
    if (!b) {
        Report("Illegal Buffer Index");
        return -1;
    }
    return b->Write(type, value);
}

void Buffer_DeleteAll() {
    for (size_t i = 0; i < s_buffers.size(); ++i) Buffer_Delete(int32_t(i));
    s_group = Group();
}

void Buffer_RegisterFunctions() {
    static const BuiltinSpec kBuffers[] = {
        {"buffer_create", F_BufferCreate, 3}, {"buffer_delete", F_BufferDelete, 1},
        {"buffer_write", F_BufferWrite, 3}, {"buffer_read", F_BufferRead, 2}, {"buffer_poke", F_BufferPoke, 4},
        {"buffer_peek", F_BufferPeek, 3}, {"buffer_seek", F_BufferSeek, 3}, {"buffer_save", F_BufferSave, 2},
        {"buffer_save_ext", F_BufferSaveExt, 4}, {"buffer_load", F_BufferLoad, 1},
        {"buffer_load_ext", F_BufferLoadExt, 3}, {"buffer_load_partial", F_BufferLoadPartial, 5},
        {"buffer_save_async", F_BufferSaveAsync, 4}, {"buffer_load_async", F_BufferLoadAsync, 4},
        {"buffer_async_group_begin", F_BufferAsyncGroupBegin, 1}, {"buffer_async_group_end", F_BufferAsyncGroupEnd, 0},
        {"buffer_async_group_option", F_BufferAsyncGroupOption, 2}, {"buffer_copy", F_BufferCopy, 5},
        {"buffer_exists", F_BufferExists, 1}, {"buffer_get_type", F_BufferGetType, 1},
        {"buffer_get_alignment", F_BufferGetAlignment, 1}, {"buffer_fill", F_BufferFill, 5},
        {"buffer_get_size", F_BufferGetSize, 1}, {"buffer_tell", F_BufferTell, 1},
        {"buffer_resize", F_BufferResize, 2}, {"buffer_md5", F_BufferMD5, 3}, {"buffer_sha1", F_BufferSHA1, 3},
        {"buffer_base64_encode", F_BufferBase64Encode, 3}, {"buffer_base64_decode", F_BufferBase64Decode, 1},
        {"buffer_base64_decode_ext", F_BufferBase64DecodeExt, 3}, {"buffer_sizeof", F_BufferSizeof, 1},
        {"buffer_get_address", F_BufferGetAddress, 1}, {"buffer_get_surface", F_BufferGetSurface, 5},
        {"buffer_set_surface", F_BufferSetSurface, 5},
        {"buffer_create_from_vertex_buffer", F_BufferCreateFromVertexBuffer, 3},
        {"buffer_create_from_vertex_buffer_ext", F_BufferCreateFromVertexBufferExt, 5},
        {"buffer_copy_from_vertex_buffer", F_BufferCopyFromVertexBuffer, 5},
    };
    Builtin_RegisterTable(kBuffers);
}
