// The buffer built-ins.
#include <cstring>
#include <string>
#include <utility>

#include "Base/LoadSave.h"
#include "Buffer/Buffer_Async.h"
#include "Buffer/Buffer_Manager.h"
#include "Buffer/IBuffer.h"
#include "Code/BuiltinTable.h"
#include "Code/Console.h"
#include "Code/Error.h"
#include "Code/ErrorReport.h"
#include "Function/Function_Args.h"

// Lets scripts create, read, write, load, save, hash and convert byte buffers through integer ids.
// A script call arrives in a function with the signature the macro below spells out, which turns
// the id into an IBuffer, checks what must hold and hands the work to that buffer or the buffer
// manager. Many functions put a failure value in the result first, so an early return leaves it
// standing. Async saves and loads are different: they are collected in the shared
// g_BufferAsyncGroup and go out as one request, at once or when an open group ends.
// Buffer_RegisterFunctions ties the functions to their script names and must run before scripts
// can call them.
#define BUFFER_BUILTIN(name)                                                                               \
    void name([[maybe_unused]] ScriptValue* result, [[maybe_unused]] CInstance* self,                      \
              [[maybe_unused]] CInstance* other, [[maybe_unused]] int argc, [[maybe_unused]] ScriptValue* arg)

namespace {

// Gives nothing back, so the void built-ins can report and leave in one statement.
void BufferReport(const char* text) { Error_ReportRuntime(text, false); }

// The largest buffer buffer_create makes, as many bytes as the largest
// image holds: a script's size cannot exhaust memory at once (a grow buffer
// may still grow past it write by write).
constexpr int32_t kBufferMaxSize = int32_t(1) << 28;

// Reports a bad id itself, so a caller that gets null only has to return. Functions that stay
// quiet or use their own message call Buffer_Get directly.
IBuffer* ArgBuffer(ScriptValue* arg, int index) {
    IBuffer* b = Buffer_Get(Arg_GetInt32(arg, index));
    if (!b) BufferReport("Illegal Buffer Index");
    return b;
}

// An empty name passes, since there is no character in it to match.
bool HasWhitespaceOrSlash(const char* name) { return strpbrk(name, " \t\r\n\\/") != nullptr; }

BUFFER_BUILTIN(F_BufferSaveAsync) {
    // While a group is open this -1 is what the script gets; the request's value comes from
    // buffer_async_group_end.
    ScriptValue_SetReal(result, -1);
    // One group holds either saves or loads, so a waiting load refuses the save before anything is
    // queued.
    if (!g_BufferAsyncGroup.loads.empty()) return Error_Runtime("mixing async save and loads in the same group");
    IBuffer* b = ArgBuffer(arg, 0);
    const char* file = Arg_GetText(arg, 1);
    int32_t offset = Arg_GetInt32(arg, 2), size = Arg_GetInt32(arg, 3);
    if (!b) return;
    // The range is copied now, so it must lie inside the buffer.
    if (!file || offset < 0 || size < 0 || int64_t(offset) + size > b->GetSize())
        return BufferReport("buffer_save_async: Illegal range or file name");
    // The bytes are copied into the entry, so later changes to the buffer do not alter what this
    // save holds. The check above adds in 64 bits: offset 2147483647 with size 1 gives 2147483648,
    // which is refused instead of wrapping to a negative number. A size of 0 is allowed and queues
    // no bytes.
    BufferAsyncEntry e;
    e.file = file;
    e.data.assign(b->GetData() + offset, b->GetData() + offset + size);
    e.size = size;
    e.offset = offset;
    // New entries go in at the front, so the list runs from the latest save to the earliest.
    g_BufferAsyncGroup.saves.insert(g_BufferAsyncGroup.saves.begin(), std::move(e));
    // Outside a group the save is a request of its own, under the name "default".
    if (!g_BufferAsyncGroup.open) ScriptValue_SetReal(result, BufferAsync_StartRequest("default"));
}

BUFFER_BUILTIN(F_BufferLoadAsync) {
    ScriptValue_SetReal(result, -1);
    if (!g_BufferAsyncGroup.saves.empty()) return Error_Runtime("mixing async save and loads in the same group");
    int32_t id = Arg_GetInt32(arg, 0);
    IBuffer* b = ArgBuffer(arg, 0);
    const char* file = Arg_GetText(arg, 1);
    if (!b || !file) return;
    BufferAsyncEntry e;
    e.file = file;
    // Unlike a save, the entry copies no bytes. It records the target both as id and as pointer,
    // and passes offset and size on as the script gave them.
    e.bufferId = id;
    e.buffer = b;
    e.offset = Arg_GetInt32(arg, 2);
    e.size = Arg_GetInt32(arg, 3);
    g_BufferAsyncGroup.loads.insert(g_BufferAsyncGroup.loads.begin(), std::move(e));
    if (!g_BufferAsyncGroup.open) ScriptValue_SetReal(result, BufferAsync_StartRequest("default"));
}

BUFFER_BUILTIN(F_BufferAsyncGroupBegin) {
    if (g_BufferAsyncGroup.open) return Error_Runtime("only one buffer group at a time");
    const char* name = Arg_GetText(arg, 0);
    // The name is checked before the shared state changes, so a refused begin leaves no group
    // open.
    if (!name || HasWhitespaceOrSlash(name))
        return Error_Runtime("Group name should not contain whitespace or slash characters.");
    g_BufferAsyncGroup.open = true;
    g_BufferAsyncGroup.name = name;
}

BUFFER_BUILTIN(F_BufferAsyncGroupEnd) {
    ScriptValue_SetReal(result, -1);
    if (!g_BufferAsyncGroup.open) return Error_Runtime("no matching buffer_group_begin");
    // The name is copied out because the shared one is cleared before the request starts.
    std::string name = g_BufferAsyncGroup.name;
    // The group is closed before the test for content, so ending an empty group reports an error
    // but still lets the next begin succeed.
    g_BufferAsyncGroup.open = false;
    g_BufferAsyncGroup.name.clear();
    if (g_BufferAsyncGroup.loads.empty() && g_BufferAsyncGroup.saves.empty()) return Error_Runtime("no content in group to save");
    ScriptValue_SetReal(result, BufferAsync_StartRequest(name));
}

BUFFER_BUILTIN(F_BufferAsyncGroupOption) {
    ScriptValue_SetReal(result, 0);
    const char* option = Arg_GetText(arg, 0);
    // An undefined option becomes empty text, because a std::string must not be built from a null
    // pointer.
    std::string name = option ? option : "";
    // These three names are answered with 1 and change nothing here. The other names leave the
    // result at 0, including "temprloc" when its folder is accepted.
    if (name == "subtitle" || name == "slottitle" || name == "showdialog") {
        ScriptValue_SetReal(result, 1);
    } else if (name == "temprloc") {
        // Only folders inside the save area: the option never widens what
        // scripts can write.
        const char* folder = Arg_GetText(arg, 1);
        if (folder && LoadSave_IsInsideSaveArea(folder)) Whitelist_Add(SaveWhitelist, folder, true);
    } else if (name != "savepadindex" && name != "saveslotsize") {
        // Only names outside the known set get here; "savepadindex" and "saveslotsize" are
        // accepted without a message.
        g_DebugConsole.Output("unknown option %s passed to F_BUFFER_Async_Group_Option\n", name.c_str());
    }
}

// ---- Buffers ---------------------------------------------------------------------------------

BUFFER_BUILTIN(F_BufferCreate) {
    ScriptValue_SetReal(result, -1);
    int32_t size = Arg_GetInt32(arg, 0), type = Arg_GetInt32(arg, 1), alignment = Arg_GetInt32(arg, 2);
    if (size <= 0) return BufferReport("buffer_create: Illegal size");
    // Any whole number from 1 to 1024 passes, not just powers of two.
    if (alignment < 1 || alignment > 1024) return BufferReport("buffer_create: Illegal alignment size");
    // A size of exactly 268435456 bytes is still allowed. One byte more is logged to the output
    // console, not raised as an error report, and the script gets -1.
    if (size > kBufferMaxSize) {
        g_OutputConsole.Output("buffer_create: %d bytes asked for, more than the %d a buffer may hold\n", size,
                               kBufferMaxSize);
        return;
    }
    ScriptValue_SetReal(result, Buffer_Create(size, type, alignment));
}

BUFFER_BUILTIN(F_BufferDelete) {
    // Deleting an id that has no buffer does nothing and reports nothing.
    IBuffer* b = Buffer_Get(Arg_GetInt32(arg, 0));
    if (!b) return;
    // A count above zero means something still relies on this buffer, so it is kept.
    if (b->m_inUseCount > 0) return BufferReport("Cannot delete buffer, it's in use");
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
    // Read puts the value straight into the result and returns 0 when it worked.
    int32_t code = b->Read(type, result);
    if (code == 0) return;
    // A read past the end is told apart by code -1 together with a real -3 left in the result.
    // This must be tested before the result is set to 0 below, which would wipe the marker. Other
    // failures also give 0, but without this message.
    bool pastEnd = code == -1 && result->kind == ValueKind::Real && result->real == -3;
    if (pastEnd) BufferReport("Attempting to read from outside the buffer, returning 0");
    ScriptValue_SetReal(result, 0);
}

BUFFER_BUILTIN(F_BufferPoke) {
    // The value is passed as a pointer to the script's argument, so its kind is kept for Poke to
    // convert.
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
    // Starts from an empty grow buffer, made directly through the manager because buffer_create
    // refuses size 0.
    int32_t id = Buffer_Create(0, buffer_grow, 1);
    if (!Buffer_Get(id)->Load(Arg_GetText(arg, 0), 0, -1, 0)) {
        // The new buffer is deleted on failure; the script gets -1 and would have no id to free it
        // with.
        Buffer_Delete(id);
        return BufferReport("Cannot load buffer file");
    }
    ScriptValue_SetReal(result, id);
}

BUFFER_BUILTIN(F_BufferLoadExt) {
    // The same call as buffer_load_partial makes, with the file offset fixed at 0 and the size at
    // -1.
    if (IBuffer* b = ArgBuffer(arg, 0)) b->Load(Arg_GetText(arg, 1), 0, -1, Arg_GetInt32(arg, 2));
}

BUFFER_BUILTIN(F_BufferLoadPartial) {
    if (IBuffer* b = ArgBuffer(arg, 0))
        b->Load(Arg_GetText(arg, 1), Arg_GetInt32(arg, 2), Arg_GetInt32(arg, 3), Arg_GetInt32(arg, 4));
}

BUFFER_BUILTIN(F_BufferCopy) {
    IBuffer* source = Buffer_Get(Arg_GetInt32(arg, 0));
    IBuffer* destination = Buffer_Get(Arg_GetInt32(arg, 3));
    if (!source || !destination) return BufferReport("Illegal Source Buffer Index");
    // Copying within one buffer is refused, even when the two ranges would not overlap.
    if (source == destination) return BufferReport("Source and Destination buffers can't be the same");
    source->CopyTo(Arg_GetInt32(arg, 1), Arg_GetInt32(arg, 2), destination, Arg_GetInt32(arg, 4));
    ScriptValue_SetReal(result, 0);
}

// buffer_exists and the two queries take ids of the number kinds only and
// never report.
IBuffer* QuietBuffer(ScriptValue* arg) {
    // The kind is tested first because Arg_GetInt32 is only wanted for values that can be a
    // number; other kinds count as no buffer.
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
    // Size 0 is accepted here, though buffer_create refuses it.
    if (size < 0) return BufferReport("buffer_resize: Illegal size");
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
    // Follows the same pattern as buffer_load: decode into a fresh grow buffer, and delete it when
    // the text cannot be decoded.
    if (!Buffer_Get(id)->Base64Decode(Arg_GetText(arg, 0), 0, -1)) {
        Buffer_Delete(id);
        return BufferReport("Cannot load buffer file");
    }
    ScriptValue_SetReal(result, id);
}

BUFFER_BUILTIN(F_BufferBase64DecodeExt) {
    if (IBuffer* b = ArgBuffer(arg, 0)) b->Base64Decode(Arg_GetText(arg, 1), Arg_GetInt32(arg, 2), -1);
}

BUFFER_BUILTIN(F_BufferSizeof) { ScriptValue_SetReal(result, Buffer_SizeOfType(Arg_GetInt32(arg, 0))); }

BUFFER_BUILTIN(F_BufferGetAddress) {
    IBuffer* b = Buffer_Get(Arg_GetInt32(arg, 0));
    if (!b) return BufferReport("buffer_get_address: Illegal Buffer Index");
    // This points at the buffer's own storage, not a copy, so it is good only while that storage
    // stays where it is.
    ScriptValue_SetPointer(result, b->GetData());
}

BUFFER_BUILTIN(F_BufferGetSurface) {
    IBuffer* b = Buffer_Get(Arg_GetInt32(arg, 0));
    if (!b) return BufferReport("Error in buffer_get_surface(): Illegal Buffer Index");
    int32_t surface = Arg_GetInt32(arg, 1), w = 0, h = 0;
    // The service pointer may be unset, so it is tested before the call; without it every surface
    // counts as missing. The width and height serve only this existence test.
    if (!g_BufferSurfaceServices.getSize || !g_BufferSurfaceServices.getSize(surface, &w, &h))
        return BufferReport("Error in buffer_get_surface(): surface does not exist");
    b->GetSurface(surface, Arg_GetInt32(arg, 3), Arg_GetInt32(arg, 4));
}

BUFFER_BUILTIN(F_BufferSetSurface) {
    IBuffer* b = Buffer_Get(Arg_GetInt32(arg, 0));
    if (!b) return BufferReport("Error in buffer_set_surface(): Illegal Buffer Index");
    int32_t surface = Arg_GetInt32(arg, 1), w = 0, h = 0;
    if (!g_BufferSurfaceServices.getSize || !g_BufferSurfaceServices.getSize(surface, &w, &h))
        return BufferReport("Error in buffer_set_surface(): surface does not exist");
    b->SetSurface(surface, Arg_GetInt32(arg, 3));
}

// The vertex buffer checks shared by the three conversions, in their order;
// false after the report.
bool VertexChecks(const std::string& prefix, int32_t vb, BufferVertexSource* src, const char* missing,
                  const char* frozen, const char* empty) {
    // A successful call fills src, which the later checks and the caller then read. With no
    // service set, the vertex buffer counts as missing.
    if (!g_BufferVertexServices.get || !g_BufferVertexServices.get(vb, src)) {
        BufferReport((prefix + missing).c_str());
        return false;
    }
    if (src->frozen) {
        BufferReport((prefix + frozen).c_str());
        return false;
    }
    if (src->vertexCount <= 0 || !src->data) {
        BufferReport((prefix + empty).c_str());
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
    if (alignment < 1 || alignment > 1024) return BufferReport((prefix + "Illegal alignment size").c_str());
    int32_t first = 0, count = src.vertexCount;
    if (ext) {
        first = Arg_GetInt32(arg, 3);
        count = Arg_GetInt32(arg, 4);
        if (count <= 0) return BufferReport((prefix + "Specified number of verts invalid.").c_str());
        if (first < 0 || first >= src.vertexCount) return BufferReport((prefix + "Specified start vertex out of range.").c_str());
        // Asking for too many vertices is cut down, not refused: with 100 vertices, first 90 and
        // count 20 leave 10. Subtracting avoids the overflow that first + count could have.
        if (count > src.vertexCount - first) count = src.vertexCount - first;
    }
    // The plain form leaves quietly with -1, while the ext form reports; void() only gives the
    // conditional two branches of the same type.
    if (src.vertexSize <= 0) return ext ? BufferReport((prefix + "vertex format is invalid.").c_str()) : void();
    // The product is taken in 64 bits, so 100000000 vertices of 36 bytes give 3600000000, which is
    // caught below instead of wrapping into a small size.
    int64_t bytes = int64_t(count) * src.vertexSize;
    int32_t id = bytes > 0 && bytes < INT32_MAX ? Buffer_Create(int32_t(bytes), type, alignment) : -1;
    if (id < 0) return BufferReport("buffer_create_from_vertex_buffer: Error occurred created buffer");
    // Starts at the first chosen vertex: first 90 with 36-byte vertices skips 3240 bytes, and 10
    // vertices then copy 360.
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
    if (count <= 0) return BufferReport((prefix + "Specified number of verts invalid.").c_str());
    if (first < 0 || first >= src.vertexCount) return BufferReport((prefix + "Specified start vertex out of range.").c_str());
    if (src.vertexSize <= 0) return BufferReport((prefix + "vertex format is invalid.").c_str());
    IBuffer* destination = Buffer_Get(Arg_GetInt32(arg, 3));
    if (!destination) return BufferReport((prefix + "Illegal Destination Buffer Index").c_str());
    // Comes after the check on first, so at least one vertex is left to copy.
    if (count > src.vertexCount - first) count = src.vertexCount - first;
    int64_t total = int64_t(src.vertexCount) * src.vertexSize;
    // A grow buffer may be enlarged to fit, and so may a buffer of any type whose size is 0.
    bool grow = destination->GetType() == buffer_grow || destination->GetSize() == 0;
    // The helper gets the whole source and its length, then the range in bytes: first 10 and count
    // 5 with 24-byte vertices give offset 240 and length 120. The wrap flag is on only for a
    // buffer_wrap destination.
    Buffer_CopyFromMemory(destination, src.data, int32_t(total), first * src.vertexSize, count * src.vertexSize,
                          Arg_GetInt32(arg, 4), grow, destination->GetType() == buffer_wrap, false);
}

}  // namespace

void Buffer_RegisterFunctions() {
    // Each row is script name, function and argument count. The functions index their arguments
    // without looking at argc, so a count must stay above the highest index its function reads.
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

#undef BUFFER_BUILTIN
