/*
 * Lets scripts describe vertex layouts, fill buffers with vertices, and draw or freeze them. A
 * format is built in g_Open between vertex_format_begin and vertex_format_end, then moves into
 * g_Formats under an id. vertex_begin ties a buffer to a format, the writers append elements, and
 * vertex_end records the format of the contents, which Submit copies into the batch unless
 * freezing has moved them to a device buffer. Finished contents name their format by id and look
 * it up again, while a buffer being built holds a pointer that Unhook clears. Writers, submit and
 * freeze have checking and release variants, swapped by name.
 */
#include "Buffer/Buffer_Vertex.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>

#include "Buffer/Buffer_Manager.h"
#include "Buffer/IBuffer.h"
#include "Code/BuiltinArgs.h"
#include "Code/BuiltinTable.h"
#include "Code/Console.h"
#include "Code/Error.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics_API/GraphicsDevice.h"
#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/Graphics_Log.h"
#include "Graphics_API/VertexBatch.h"
#include "Platform/MemoryManager.h"
#include "Platform/ServiceTable.h"

namespace {

// ---- Formats ---------------------------------------------------------------------------------

struct TypeInfo {
    // Bytes the element takes in a vertex; for the float types this is also four times the number
    // of floats Encode writes.
    uint32_t size;
    GfxDeclType declaration;
};
// Indexed by the script's type code, 1 to 6. Entry 0 stands for unknown codes and has size 0, so
// such an element adds nothing to the stride.
const TypeInfo kTypes[7] = {{0, GFXDECLTYPE_FLOAT1},  {4, GFXDECLTYPE_FLOAT1}, {8, GFXDECLTYPE_FLOAT2},
                            {12, GFXDECLTYPE_FLOAT3}, {16, GFXDECLTYPE_FLOAT4}, {4, GFXDECLTYPE_COLOR},
                            {4, GFXDECLTYPE_UBYTE4}};
const TypeInfo& TypeOf(int type) {
    return type >= 1 && type <= 6 ? kTypes[type] : kTypes[0];
}

// Usage codes 1 to 14; any other code is a position.
const GfxDeclUsage kUsages[15] = {
    GFXDECLUSAGE_POSITION,  GFXDECLUSAGE_POSITION, GFXDECLUSAGE_COLOR,        GFXDECLUSAGE_NORMAL,
    GFXDECLUSAGE_TEXCOORD,  GFXDECLUSAGE_BLENDWEIGHT, GFXDECLUSAGE_BLENDINDICES, GFXDECLUSAGE_PSIZE,
    GFXDECLUSAGE_TANGENT,   GFXDECLUSAGE_BINORMAL, GFXDECLUSAGE_TESSFACTOR,  GFXDECLUSAGE_POSITIONT,
    GFXDECLUSAGE_FOG,       GFXDECLUSAGE_DEPTH,    GFXDECLUSAGE_SAMPLE};

// The map owns the formats through pointers, so a CVertexFormat keeps its address when the map
// rehashes; buffers and g_LastFound rely on that.
std::unordered_map<uint32_t, std::unique_ptr<CVertexFormat>> g_Formats;
// One-entry cache for VertexFormat_Find. It does not own the format, so it must be cleared before
// that format is destroyed.
CVertexFormat* g_LastFound = nullptr;
std::unique_ptr<CVertexFormat> g_Open;  // the format being built
// The mask bit for the next element of g_Open. It starts at 1 and shifts left, reaching 0 after 32
// elements, which AddElement takes as full.
uint32_t g_NextBit = 0;
// Only counts up, even across VertexFormat_FreeAll, so the id of a deleted format is not handed
// out again to a new one.
uint32_t g_FormatCounter = 0;

// Installed as g_VertexFormatStride, through which code elsewhere gets the stride from an id; an
// unknown id gives 0.
uint32_t FormatStride(uint32_t id) {
    const CVertexFormat* f = VertexFormat_Find(id);
    return f ? f->stride : 0;
}
GfxVertexDeclaration* FormatDeclaration(uint32_t id) {
    const CVertexFormat* f = VertexFormat_Find(id);
    return f ? f->native : nullptr;
}

// ---- Buffers ---------------------------------------------------------------------------------

std::vector<std::unique_ptr<CVertexBuffer>> g_Buffers;

// Makes room for `stride` more bytes at writePos. For example, 32768 bytes with stride 20 hold
// 1638 vertices (32760 bytes); the next one needs 32780, so the storage becomes 32768 + 16384 + 20
// = 49172. The storage may move, so pointers into it must be taken after this call.
bool Grow(CVertexBuffer* b, uint32_t stride) {
    if (b->data.size() >= static_cast<size_t>(b->writePos) + stride) return true;
    const size_t capacity = b->data.size() + b->data.size() / 2 + stride;
    try {
        b->data.resize(capacity);
        b->capacity = static_cast<uint32_t>(capacity);
    } catch (const std::bad_alloc&) {
        // A failed resize leaves the old storage and its contents as they were.
        return false;
    }
    return true;
}

// A script's number as a float; other kinds as unsigned 32-bit integers.
float Value(ScriptValue* args, int i) {
    return args[i].kind == ValueKind::Real ? static_cast<float>(args[i].real)
                                           : static_cast<float>(Arg_GetUInt32(args, i));
}

// Swaps the red and blue bytes and puts alpha on top. Colour 0x0000FF with alpha 0.5 gives 127.5,
// cut to 127 (0x7F), and the word 0x7FFF0000.
uint32_t ColourWord(ScriptValue* args) {
    const uint32_t colour = Arg_GetUInt32(args, 1);
    const double alpha = Arg_GetReal(args, 2) * 255.0;
    // Clamped before the cast, because converting an out-of-range double to an unsigned integer is
    // undefined. The self-comparison catches NaN, which becomes 0.
    const uint32_t a = alpha >= 256.0 ? 255u : alpha < 0.0 || alpha != alpha ? 0u : static_cast<uint32_t>(alpha);
    return ((colour >> 16) & 0xFF) | (colour & 0xFF) << 16 | (colour & 0xFF00) | a << 24;
}

// The writers: what each takes and which element it fills.
enum WriterKind { W_POSITION, W_POSITION_3D, W_COLOUR, W_ARGB, W_TEXCOORD, W_NORMAL, W_FLOAT1, W_FLOAT2,
                  W_FLOAT3, W_FLOAT4, W_UBYTE4 };
// `args` counts the buffer argument too, so a two-float writer has 3. `usage` and `type` are the
// codes that format elements carry.
struct Writer {
    int args, usage, type;
    bool typeOnly;  // any usage of the type
};
// Indexed by WriterKind, so the rows must stay in the order of that enum. The typeOnly rows have
// usage 0, which is never compared.
const Writer kWriters[] = {{3, 1, 2, false}, {4, 1, 3, false}, {3, 2, 5, false}, {2, 2, 5, false},
                           {3, 4, 2, false}, {4, 3, 3, false}, {2, 0, 1, true},  {3, 0, 2, true},
                           {4, 0, 3, true},  {5, 0, 4, true},  {5, 0, 6, true}};

// The element's bytes from the arguments after the buffer.
uint32_t Encode(int kind, ScriptValue* args, uint8_t* out) {
    // The caller must have made room at `out`; at most 16 bytes are written. The return value is
    // the number of bytes, by which the release writers advance.
    const Writer& w = kWriters[kind];
    if (kind == W_COLOUR || kind == W_ARGB) {
        const uint32_t word = kind == W_COLOUR ? ColourWord(args) : Arg_GetUInt32(args, 1);
        std::memcpy(out, &word, 4);
        return 4;
    }
    if (kind == W_UBYTE4) {
        for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(Arg_GetUInt32(args, i + 1) & 0xFF);
        return 4;
    }
    // The float count comes from the type's size: type 3 is 12 bytes, hence 3 floats, read from
    // arguments 1 to 3.
    const int n = static_cast<int>(TypeOf(w.type).size / 4);
    for (int i = 0; i < n; ++i) {
        const float f = Value(args, i + 1);
        std::memcpy(out + 4 * i, &f, 4);
    }
    return 4u * n;
}

void Fatal(const char* text) {
    Graphics_RuntimeError("%s", text);
}

// Places an element at its own offset, so the elements of a vertex may come in any order. With
// position (8 bytes), colour (4) and texcoord (8), the bits are 1, 2 and 4: writing all three
// takes writtenMask to 7, which equals fullMask, and writePos moves on by 20.
template <int Kind> void WriteChecked(ScriptValue*, CInstance*, CInstance*, int argc, ScriptValue* args) {
    const Writer& w = kWriters[Kind];
    if (argc != w.args) return Fatal("VERTEX BUILDER: Illegal argument count");
    CVertexBuffer* b = VertexBuffer_Get(Arg_GetInt32(args, 0));
    if (!b || b->frozen) return Fatal("VERTEX BUILDER: Illegal vertex buffer specified.");
    if (b->buildingFormat < 0) return Fatal("VERTEX BUILDER: Must use vertex_begin() before writing to buffer");
    // Null here although building has begun means the format was deleted in between; Unhook
    // cleared the pointer.
    const CVertexFormat* f = b->building;
    if (!f) return Fatal("VERTEX BUILDER: vertex format invalid\n\n");
    bool skipped = false;
    const CVertexFormat::Element* found = nullptr;
    for (const CVertexFormat::Element& e : f->elements) {
        if (e.type != w.type || (!w.typeOnly && e.usage != w.usage)) continue;
        // An element already written is passed over, so a format with two texcoords takes the
        // first call into the first and the second call into the second. `skipped` only chooses
        // the error text.
        if (b->writtenMask & e.bit) {
            skipped = true;
            continue;
        }
        found = &e;
        break;
    }
    if (!found) {
        return Fatal(skipped ? "VERTEX BUILDER: element already written, must write the whole vertex first\n\n"
                             : "VERTEX BUILDER: Vertex format does not contain selected type.\n\n");
    }
    // Room is made once, for the whole vertex, at its first element; the later elements then fit
    // without a check.
    if (b->writtenMask == 0 && !Grow(b, f->stride)) return Fatal("VERTEX BUILDER: out of memory");
    Encode(Kind, args, b->data.data() + b->writePos + found->offset);
    b->writtenMask |= found->bit;
    // writePos stays at the start of the vertex until every element is in, because the offsets are
    // relative to it.
    if (b->writtenMask == f->fullMask) {
        b->writtenMask = 0;
        ++b->vertexCount;
        b->writePos += f->stride;
    }
}

// Trusts its arguments, but leaves an index that names no buffer alone, and
// has room for the largest element even when the call does not match the
// format.
template <int Kind> void WriteRelease(ScriptValue*, CInstance*, CInstance*, int, ScriptValue* args) {
    // Appends at writePos and ignores the element offsets, so calls must come in the format's
    // order. A vertex is counted after as many calls as the format has elements, whatever those
    // calls wrote.
    CVertexBuffer* b = VertexBuffer_Get(Arg_GetInt32(args, 0));
    if (!b || b->frozen || !b->building || !Grow(b, std::max<uint32_t>(b->building->stride, 16))) return;
    b->writePos += Encode(Kind, args, b->data.data() + b->writePos);
    if (++b->elementsWritten >= static_cast<int>(b->building->elements.size())) {
        b->elementsWritten = 0;
        ++b->vertexCount;
    }
}

// A value that does not resolve gives null, and the draw goes ahead with no texture.
DeviceTexture* TextureArg(ScriptValue* args, int i) {
    DeviceTexture* device = nullptr;
    TexturePageEntry* entry = nullptr;
    return Texture_ResolveScriptValue(Arg_GetInt64(args, i), &device, &entry) ? device : nullptr;
}

// Vertices per primitive of the lists a large buffer may be split into.
int SplitUnit(int type) {
    // Strips and fans give 0, since their primitives share vertices and cannot be cut into
    // independent runs.
    return type == GFXPT_POINTLIST ? 1 : type == GFXPT_LINELIST ? 2 : type == GFXPT_TRIANGLELIST ? 3 : 0;
}

// Draws a frozen buffer from its device buffer, and copies an unfrozen one into batch memory. The
// copy means the script can refill the buffer straight afterwards.
void Submit(CVertexBuffer* b, int type, DeviceTexture* texture) {
    if (b->frozen) {
        // `native` is null when the buffer was frozen empty or its device buffer has been
        // released; nothing is drawn then.
        if (b->native) Batch_DrawVertexBuffer(type, b->vertexCount, texture, b->native);
        return;
    }
    // Looked up again on each submit, because the format may have been deleted since vertex_end.
    const CVertexFormat* f = VertexFormat_Find(static_cast<uint32_t>(b->contentsFormat));
    if (!f) return Fatal("vertex_submit: vertex format invalid");
    if (b->vertexCount < 1 || f->stride == 0) return;
    const uint32_t stride = f->stride;
    // Taken in 64 bits so that a large count times the stride cannot overflow before the limit
    // test.
    const int64_t bytes = static_cast<int64_t>(b->vertexCount) * stride;
    if (bytes < Batch_MaxBytes && b->vertexCount < Batch_MaxVertices) {
        void* p = Batch_AllocVertices(type, texture, f->id, b->vertexCount);
        if (p) std::memcpy(p, b->data.data(), static_cast<size_t>(bytes));
        return;
    }
    const int unit = SplitUnit(type);
    if (unit == 0) return;  // a strip or fan this large is not drawn
    int chunk = std::min<int>(Batch_MaxBytes / stride, Batch_MaxVertices);
    // Rounded down to whole primitives. If 100 vertices fitted, a triangle list would go in runs
    // of 99, so 240 vertices would be sent as 99, 99 and 42.
    chunk -= chunk % unit;
    // The chunk test matters when a single primitive exceeds the limit: chunk is then 0 and the
    // loop would never advance.
    for (int first = 0; first < b->vertexCount && chunk > 0; first += chunk) {
        const int n = std::min(chunk, b->vertexCount - first);
        void* p = Batch_AllocVertices(type, texture, f->id, n);
        if (p) std::memcpy(p, b->data.data() + static_cast<size_t>(first) * stride, static_cast<size_t>(n) * stride);
    }
}

void vertex_submit_checked(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    ScriptValue_SetReal(result, -1);
    if (argc != 3) return Fatal("vertex_submit: Illegal argument count");
    CVertexBuffer* b = VertexBuffer_Get(Arg_GetInt32(args, 0));
    if (!b) return Fatal("vertex_submit: Illegal vertex buffer specified.");
    if (b->contentsFormat < 0) return Fatal("vertex_submit: Must finish with vertex_end() before submitting.");
    const int type = Arg_GetInt32(args, 1);
    // An unfrozen buffer accepts one more primitive type, 6, than a frozen one.
    if (type < 1 || type > (b->frozen ? 5 : 6)) return Fatal("vertex_submit: Primitive type error.");
    ScriptValue_SetReal(result, 0);
    Submit(b, type, TextureArg(args, 2));
}

void vertex_submit_release(ScriptValue* result, CInstance*, CInstance*, int, ScriptValue* args) {
    ScriptValue_SetReal(result, 0);
    if (CVertexBuffer* b = VertexBuffer_Get(Arg_GetInt32(args, 0)))
        Submit(b, Arg_GetInt32(args, 1), TextureArg(args, 2));
}

// Rejects a second freeze and a freeze between vertex_begin and vertex_end; the release variant
// merely skips a buffer that is already frozen.
void vertex_freeze_checked(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    ScriptValue_SetReal(result, -1);
    if (argc != 1) return Fatal("vertex_freeze: Illegal argument count");
    CVertexBuffer* b = VertexBuffer_Get(Arg_GetInt32(args, 0));
    if (!b || b->frozen) return Fatal("vertex_freeze: Illegal vertex buffer specified.");
    if (b->buildingFormat >= 0) return Fatal("vertex_freeze: must end the vertex builder first");
    ScriptValue_SetReal(result, 0);
    VertexBuffer_Freeze(b);
}

void vertex_freeze_release(ScriptValue* result, CInstance*, CInstance*, int, ScriptValue* args) {
    ScriptValue_SetReal(result, 0);
    CVertexBuffer* b = VertexBuffer_Get(Arg_GetInt32(args, 0));
    if (b && !b->frozen) VertexBuffer_Freeze(b);
}

// The built-ins swapped by the release mode: name, arguments, the two variants.
struct Swappable {
    const char* name;
    int args;
    BuiltinFunction validating, release;
};
// The built-in's script name is the macro's first argument as text, and the argument count comes
// from kWriters, so the two cannot drift apart. `kind` must be a constant, as it selects the
// templates.
#define WRITER(name, kind) {#name, kWriters[kind].args, WriteChecked<kind>, WriteRelease<kind>}
const Swappable kSwappable[] = {
    WRITER(vertex_position, W_POSITION),   WRITER(vertex_position_3d, W_POSITION_3D),
    WRITER(vertex_colour, W_COLOUR),       WRITER(vertex_color, W_COLOUR),
    WRITER(vertex_argb, W_ARGB),           WRITER(vertex_texcoord, W_TEXCOORD),
    WRITER(vertex_normal, W_NORMAL),       WRITER(vertex_float1, W_FLOAT1),
    WRITER(vertex_float2, W_FLOAT2),       WRITER(vertex_float3, W_FLOAT3),
    WRITER(vertex_float4, W_FLOAT4),       WRITER(vertex_ubyte4, W_UBYTE4),
    {"vertex_submit", 3, vertex_submit_checked, vertex_submit_release},
    {"vertex_freeze", 1, vertex_freeze_checked, vertex_freeze_release},
};
#undef WRITER

// ---- Format built-ins ------------------------------------------------------------------------

void FormatReport(const char* name, const char* problem) {
    Graphics_ReportError("%s(): %s", name, problem);
}

// Adds an element to the open format; the message names the built-in.
void AddElement(const char* name, int type, int usage) {
    if (!g_Open) return FormatReport(name, "haven't started a new format.");
    if (g_NextBit == 0) return FormatReport(name, "Too many elements");
    g_Open->AddElement(type, usage, g_NextBit);
    g_NextBit <<= 1;
}

#define ADD_BUILTIN(function, name, type, usage)                                        \
    void function(ScriptValue*, CInstance*, CInstance*, int, ScriptValue*) {            \
        AddElement(name, type, usage);                                                  \
    }
ADD_BUILTIN(vertex_format_add_position, "vertex_format_add_position", 2, 1)
ADD_BUILTIN(vertex_format_add_position_3d, "vertex_format_add_position_3d", 3, 1)
ADD_BUILTIN(vertex_format_add_normal, "vertex_format_add_normal", 3, 3)
ADD_BUILTIN(vertex_format_add_colour, "vertex_format_add_colour", 5, 2)
ADD_BUILTIN(vertex_format_add_textcoord, "vertex_format_add_textcoord", 2, 4)
#undef ADD_BUILTIN

void vertex_format_begin(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue*) {
    ScriptValue_SetReal(result, -1);
    if (argc != 0) return FormatReport("vertex_format_begin", "Illegal argument count");
    if (g_Open) return FormatReport("vertex_format_begin", "Can't start a new format, still creating another one.");
    // The result stays -1 here even on success; the id comes from vertex_format_end.
    g_Open = std::make_unique<CVertexFormat>();
    g_NextBit = 1;
}

void vertex_format_add_custom(ScriptValue*, CInstance*, CInstance*, int, ScriptValue* args) {
    const int type = Arg_GetInt32(args, 0), usage = Arg_GetInt32(args, 1);
    if (type < 1 || type > 6) return FormatReport("vertex_format_add_custom", "illegal types");
    if (usage < 1 || usage > 14) return FormatReport("vertex_format_add_custom", "illegal usage");
    AddElement("vertex_format_add_custom", type, usage);
}

void vertex_format_end(ScriptValue* result, CInstance*, CInstance*, int, ScriptValue*) {
    ScriptValue_SetReal(result, -1);
    if (!g_Open) return FormatReport("vertex_format_end", "Can't end format, you haven't started one yet.");
    // The raw pointer is taken first because the move empties g_Open, which also allows the next
    // vertex_format_begin.
    CVertexFormat* f = g_Open.get();
    f->id = g_FormatCounter++ | VertexFormat_IdBit;
    g_Formats[f->id] = std::move(g_Open);
    VertexFormat_CreateNative(f);
    ScriptValue_SetReal(result, f->id);
}

// What points at a format about to go: buffers building under it, the
// last-found cache and its device declaration.
void Unhook(CVertexFormat* f) {
    for (auto& b : g_Buffers) {
        // The buffer keeps its buildingFormat but loses the pointer, so the checking writers
        // report an invalid format and the release writers do nothing.
        if (b && b->building == f) b->building = nullptr;
    }
    if (g_LastFound == f) g_LastFound = nullptr;
    if (f->native) f->native->Release();
}

void vertex_format_delete(ScriptValue*, CInstance*, CInstance*, int, ScriptValue* args) {
    // Queued vertices refer to their format by id, so they are flushed while it still exists.
    Batch_Flush();
    const auto it = g_Formats.find(static_cast<uint32_t>(Arg_GetInt64(args, 0)));
    if (it == g_Formats.end()) return;
    Unhook(it->second.get());
    g_Formats.erase(it);
}

// ---- Buffer built-ins ------------------------------------------------------------------------

CVertexBuffer* BufferArg(ScriptValue* args) {
    return VertexBuffer_Get(Arg_GetInt32(args, 0));
}

void vertex_create_buffer(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue*) {
    ScriptValue_SetReal(result, -1);
    if (argc != 0) return Fatal("vertex_create_buffer: Illegal argument count");
    // Starts with 32768 bytes; Grow enlarges it as vertices are written.
    ScriptValue_SetReal(result, VertexBuffer_Create(32768));
}

// A negative size, read as unsigned, asks for gigabytes: no buffer (-1).
// The size is where the buffer starts (it grows as it is filled), so a
// larger one than kVertexBufferMaxStart starts there rather than clearing
// gigabytes first.
constexpr uint32_t kVertexBufferMaxStart = 1u << 22;

void vertex_create_buffer_ext(ScriptValue* result, CInstance*, CInstance*, int, ScriptValue* args) {
    uint32_t size = Arg_GetUInt32(args, 0);
    if (size > INT32_MAX) return ScriptValue_SetReal(result, -1);
    if (size > kVertexBufferMaxStart) {
        g_OutputConsole.Output("vertex_create_buffer_ext: %u bytes asked for; the buffer starts at %u and grows as "
                               "it is filled\n",
                               size, kVertexBufferMaxStart);
        size = kVertexBufferMaxStart;
    }
    // Small requests are raised to 256 bytes, so 0 is a valid size to ask for.
    ScriptValue_SetReal(result, VertexBuffer_Create(size < 256 ? 256 : size));
}

void vertex_delete_buffer(ScriptValue*, CInstance*, CInstance*, int argc, ScriptValue* args) {
    if (argc != 1) return Fatal("vertex_delete_buffer: Illegal argument count");
    if (!BufferArg(args)) return Fatal("vertex_delete_buffer: Invalid vertex buffer specified");
    // The batch may still hold draws of this buffer's device copy, so it is flushed first. The
    // slot then becomes null and can be reused, while the other indices stay the same.
    Batch_Flush();
    g_Buffers[Arg_GetInt32(args, 0)].reset();
}

// Restarts the buffer from its first byte and keeps the storage it has grown to. Frozen buffers
// are refused, since freezing gave their storage away.
void vertex_begin(ScriptValue*, CInstance*, CInstance*, int, ScriptValue* args) {
    CVertexBuffer* b = BufferArg(args);
    if (!b || b->frozen) return Error_Runtime("Illegal vertex buffer specified");
    CVertexFormat* f = VertexFormat_Find(static_cast<uint32_t>(Arg_GetInt64(args, 1)));
    if (!f) return Error_Runtime("Illegal vertex format specified");
    b->writePos = 0;
    b->vertexCount = b->elementsWritten = 0;
    b->writtenMask = 0;
    b->buildingFormat = f->id;
    b->building = f;
}

void vertex_end(ScriptValue*, CInstance*, CInstance*, int, ScriptValue* args) {
    CVertexBuffer* b = BufferArg(args);
    if (!b || b->frozen) return Error_Runtime("Illegal vertex buffer specified.");
    // Both counters are tested because the checking writers track a partial vertex in writtenMask
    // and the release writers in elementsWritten. On failure the buffer stays open, so the vertex
    // can be completed.
    if (b->writtenMask != 0 || b->elementsWritten != 0) return Error_Runtime("Must finish writing vertex before end.");
    b->contentsFormat = b->buildingFormat;
    b->buildingFormat = -1;
    b->building = nullptr;
}

void vertex_get_number(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    ScriptValue_SetReal(result, -1);
    if (argc != 1) return Fatal("vertex_get_number: Illegal argument count");
    const CVertexBuffer* b = BufferArg(args);
    if (!b) return Fatal("vertex_get_number: specified vertex buffer doesn't exists");
    ScriptValue_SetReal(result, b->vertexCount);
}

// Reports the storage size in bytes, not the bytes written. Freezing leaves `capacity` alone, so a
// frozen buffer still reports its last size.
void vertex_get_buffer_size(ScriptValue* result, CInstance*, CInstance*, int, ScriptValue* args) {
    ScriptValue_SetReal(result, -1);
    const CVertexBuffer* b = BufferArg(args);
    if (!b) return Error_Runtime("Vertex Buffer index is out of range");
    ScriptValue_SetReal(result, static_cast<double>(b->capacity));
}

// A new buffer holding `bytes` bytes from the byte buffer; -1 after the
// report when either side cannot be had.
void CreateFromBuffer(ScriptValue* result, int argc, ScriptValue* args, bool ext) {
    ScriptValue_SetReal(result, -1);
    const std::string prefix = ext ? "vertex_create_buffer_from_buffer_ext: " : "vertex_create_buffer_from_buffer: ";
    auto fail = [&](const char* problem) { Fatal((prefix + problem).c_str()); };
    if (argc != (ext ? 4 : 2)) return fail("Illegal argument count");
    IBuffer* source = Buffer_Get(Arg_GetInt32(args, 0));
    if (!source) return fail("specified buffer doesn't exists");
    const CVertexFormat* f = VertexFormat_Find(static_cast<uint32_t>(Arg_GetInt64(args, 1)));
    if (!f) return fail("specified vertex format doesn't exist");
    // The plain form takes all the used bytes; the ext form replaces this with count vertices of
    // the format's stride, starting at a byte offset.
    int64_t bytes = source->GetUsedSize();
    int32_t offset = 0, count = 0;
    if (ext) {
        offset = Arg_GetInt32(args, 2);
        count = Arg_GetInt32(args, 3);
        bytes = static_cast<int64_t>(f->stride) * count;
    }
    // A negative count must fail here, before the byte count is turned into an unsigned capacity.
    if (count < 0 || bytes < 0 || bytes > INT32_MAX) return fail("could not create vertex buffer");
    const int index = VertexBuffer_Create(static_cast<uint32_t>(ext ? bytes : std::max<int64_t>(bytes, 256)));
    if (index < 0) return fail("could not create vertex buffer");
    CVertexBuffer* b = g_Buffers[index].get();
    if (ext) {
        Buffer_CopyToVertexData(b->data.data(), static_cast<int32_t>(bytes), source->GetData(), source->GetSize(),
                                offset, static_cast<int32_t>(bytes), 0, false, source->GetType() == buffer_wrap);
        b->vertexCount = count;
    } else {
        if (bytes > 0) std::memcpy(b->data.data(), source->GetData(), static_cast<size_t>(bytes));
        // Only whole vertices count: 50 bytes at stride 20 give 2 vertices, and the last 10 bytes
        // are copied but not drawn.
        b->vertexCount = f->stride ? static_cast<int>(bytes / f->stride) : 0;
    }
    b->writePos = static_cast<uint32_t>(bytes);
    // Marks the contents as finished, so the buffer can be submitted or frozen without
    // vertex_begin and vertex_end.
    b->contentsFormat = f->id;
    ScriptValue_SetReal(result, index);
}

void vertex_create_buffer_from_buffer(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    CreateFromBuffer(result, argc, args, false);
}
void vertex_create_buffer_from_buffer_ext(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    CreateFromBuffer(result, argc, args, true);
}

// Installed as g_BufferVertexServices.get. For a frozen buffer the data pointer is null, because
// its bytes were given up, but the vertex count is still right.
bool GetForBuffer(int32_t index, BufferVertexSource* out) {
    const CVertexBuffer* b = VertexBuffer_Get(index);
    if (!b) return false;
    const CVertexFormat* f = VertexFormat_Find(static_cast<uint32_t>(b->contentsFormat));
    *out = {b->data.empty() ? nullptr : b->data.data(), b->vertexCount, b->frozen, f ? static_cast<int32_t>(f->stride) : 0};
    return true;
}

}  // namespace

// ---- Records ---------------------------------------------------------------------------------

void CVertexFormat::AddElement(int type, int usage, uint32_t bit) {
    // The stride so far is the new element's offset. Adding types 2, 5 and 2 gives offsets 0, 8
    // and 12 and a stride of 20.
    elements.push_back({stride, type, usage, bit});
    fullMask |= bit;
    stride += TypeOf(type).size;
}

// Release gives up what the object holds and MemFree then frees the object itself. Clearing the
// pointer makes repeated calls harmless, as when the destructor follows
// VertexBuffer_ReleaseNative.
void CVertexBuffer::ReleaseNative() {
    if (!native) return;
    native->Release();
    MemFree(native);
    native = nullptr;
}

CVertexBuffer::~CVertexBuffer() {
    ReleaseNative();
}

uint32_t VertexFormat_TypeSize(int type) {
    return TypeOf(type).size;
}

CVertexFormat* VertexFormat_Find(uint32_t id) {
    // Writers and submits tend to ask for the same format repeatedly, so the last hit skips the
    // map. A miss leaves the cached format in place.
    if (g_LastFound && g_LastFound->id == id) return g_LastFound;
    const auto it = g_Formats.find(id);
    if (it == g_Formats.end()) return nullptr;
    g_LastFound = it->second.get();
    return g_LastFound;
}

// One declaration element per format element; the usage index counts the
// earlier elements of the same usage code.
void VertexFormat_CreateNative(CVertexFormat* f) {
    GfxVertexElement elements[GfxVertexDeclaration::kMaxElements];
    // Elements beyond the device's limit are left out of the declaration, yet they still count in
    // the format's stride.
    const int n = static_cast<int>(std::min<size_t>(f->elements.size(), GfxVertexDeclaration::kMaxElements));
    for (int i = 0; i < n; ++i) {
        const CVertexFormat::Element& e = f->elements[i];
        int index = 0;
        // Two texcoord elements thus get indices 0 and 1, and a colour between them does not
        // disturb the count.
        for (int j = 0; j < i; ++j) index += f->elements[j].usage == e.usage;
        const GfxDeclUsage usage = e.usage >= 1 && e.usage <= 14 ? kUsages[e.usage] : GFXDECLUSAGE_POSITION;
        elements[i] = {e.offset, TypeOf(e.type).declaration, usage, static_cast<uint8_t>(index)};
    }
    GfxDevice* device = Graphics_Device();
    // Without a device, or when creation fails, the format stays registered and buffers can still
    // be filled under it; only the declaration is null.
    if (!device || device->CreateVertexDeclaration(elements, n, &f->native) != GFX_OK) {
        f->native = nullptr;
        g_OutputConsole.Output("Could not create native vertex format\n");
    }
}

void VertexFormat_FreeAll() {
    Batch_Flush();
    // Unhook runs for each format before the map is cleared, while the pointers it compares and
    // the declarations it releases are still valid.
    for (auto& [id, f] : g_Formats) Unhook(f.get());
    g_Formats.clear();
    g_Open.reset();
}

CVertexBuffer* VertexBuffer_Get(int index) {
    return index >= 0 && index < static_cast<int>(g_Buffers.size()) ? g_Buffers[index].get() : nullptr;
}

int VertexBuffer_Create(uint32_t capacity) {
    auto b = std::make_unique<CVertexBuffer>();
    try {
        // The storage is allocated before a slot is looked for, so a failed allocation leaves the
        // table untouched.
        b->data.assign(capacity, 0);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    b->capacity = capacity;
    auto slot = std::find(g_Buffers.begin(), g_Buffers.end(), nullptr);
    if (slot == g_Buffers.end()) {
        const size_t first = g_Buffers.size();
        // Growing the table invalidates `slot`, so it is worked out again as the first new entry.
        // The table goes from 0 to 32, then 64, 128 and so on.
        g_Buffers.resize(first == 0 ? 32 : 2 * first);
        slot = g_Buffers.begin() + static_cast<std::ptrdiff_t>(first);
    }
    *slot = std::move(b);
    return static_cast<int>(slot - g_Buffers.begin());
}

// A buffer with nothing finished to draw freezes to nothing rather than to a
// device buffer of no size.
void VertexBuffer_Freeze(CVertexBuffer* b) {
    const CVertexFormat* f = VertexFormat_Find(static_cast<uint32_t>(b->contentsFormat));
    if (f && f->stride && b->vertexCount > 0) {
        b->native = DeviceVertexBuffer::Create(f->id, static_cast<uint32_t>(b->vertexCount), 0);
        // The upload takes only finished vertices, vertexCount times stride, and must come before
        // the storage is dropped below.
        b->native->Update(b->data.data(), static_cast<uint32_t>(b->vertexCount) * f->stride);
    }
    b->frozen = true;
    // Swapping with an empty vector gives the memory back; clear() would keep it allocated.
    std::vector<uint8_t>().swap(b->data);
}

// The device goes after this: a frozen buffer keeps its contents' count but
// no device buffer, and draws nothing until it is made again.
void VertexBuffer_ReleaseNative() {
    for (auto& b : g_Buffers) {
        if (b) b->ReleaseNative();
    }
}

void VertexBuffer_FreeAll() {
    // The flush must come first, since clearing the table destroys the buffers and with them their
    // device buffers.
    Batch_Flush();
    g_Buffers.clear();
}

void VertexFormat_RegisterBuiltins() {
    // These two hooks let other code look up a format's stride and declaration by id without
    // access to g_Formats.
    g_VertexFormatStride = FormatStride;
    g_VertexFormatDeclaration = FormatDeclaration;
    static const BuiltinSpec kTable[] = {
        {"vertex_format_begin", vertex_format_begin, 0},
        {"vertex_format_add_position", vertex_format_add_position, 0},
        {"vertex_format_add_position_3d", vertex_format_add_position_3d, 0},
        {"vertex_format_add_normal", vertex_format_add_normal, 0},
        {"vertex_format_add_colour", vertex_format_add_colour, 0},
        {"vertex_format_add_color", vertex_format_add_colour, 0},
        {"vertex_format_add_textcoord", vertex_format_add_textcoord, 0},
        {"vertex_format_add_texcoord", vertex_format_add_textcoord, 0},
        {"vertex_format_add_custom", vertex_format_add_custom, 2},
        {"vertex_format_end", vertex_format_end, 0},
        {"vertex_format_delete", vertex_format_delete, 1},
    };
    Builtin_RegisterTable(kTable);
}

void VertexBuffer_RegisterBuiltins() {
    g_BufferVertexServices.get = GetForBuffer;
    static const BuiltinSpec kTable[] = {
        {"vertex_create_buffer", vertex_create_buffer, 0},
        {"vertex_create_buffer_ext", vertex_create_buffer_ext, 1},
        {"vertex_delete_buffer", vertex_delete_buffer, 1},
        {"vertex_begin", vertex_begin, 2},
        {"vertex_end", vertex_end, 1},
        {"vertex_get_number", vertex_get_number, 1},
        {"vertex_get_buffer_size", vertex_get_buffer_size, 1},
        {"vertex_create_buffer_from_buffer", vertex_create_buffer_from_buffer, 2},
        {"vertex_create_buffer_from_buffer_ext", vertex_create_buffer_from_buffer_ext, 4},
    };
    Builtin_RegisterTable(kTable);
    // The checking variants are what scripts get until VertexBuffer_SelectWriterBuiltins chooses
    // otherwise.
    for (const Swappable& s : kSwappable) Builtin_Register(s.name, s.validating, s.args, 0);
}

// Replaces the functions by name, so they must have been registered before. Swap only between
// whole vertices: the variants keep a partly written vertex in different fields and advance
// writePos differently.
void VertexBuffer_SelectWriterBuiltins(bool validating) {
    for (const Swappable& s : kSwappable) Builtin_Replace(s.name, validating ? s.validating : s.release);
}

namespace {
// The device manager releases the frozen buffers from the start of the program.
const ServiceInstaller s_bufferVertexServices([] {
    g_DisplayServices.vertexBuffersReleaseNative = VertexBuffer_ReleaseNative;
});
}  // namespace
