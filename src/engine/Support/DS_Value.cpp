// The encoding of one value in the data structures' text forms.
#include <cstring>

#include "Code/Console.h"
#include "Platform/MemoryManager.h"
#include "Support/Support_Data_Structures.h"
#include "Support/Support_Stream.h"

namespace {

// Arrays nest; deeper nesting than this is taken as corrupt on reading and
// written without contents, so a self-containing array cannot recurse
// without end.
constexpr int kMaxArrayDepth = 64;

// The kind word comes first and alone tells a reader what follows, so each payload here must match
// what the last switch in ReadValueAt consumes. An array becomes its row count, then for each row
// a length and that many complete values, written by recursion.
void WriteValueAt(CStream* stream, const ScriptValue* value, int depth) {
    uint32_t kind = DsKindWord(value);
    stream->WriteU32(kind);
    switch (kind) {
    case 0:
    case 13: stream->WriteReal(value->real); break;
    case 1: {
        const char* text = ScriptValue_GetText(value);
        stream->WriteString(text);
        break;
    }
    case 2: {
        const ScriptArray* array = value->arr;
        // A null array is written as zero rows, so a count follows the kind word either way. The
        // outermost value has depth 0, hence arrays at depths 0 to 63 keep their contents.
        if (!array || depth >= kMaxArrayDepth) {
            stream->WriteU32(0);
            break;
        }
        stream->WriteU32(uint32_t(array->rowCount));
        for (int32_t r = 0; r < array->rowCount; ++r) {
            const ArrayRow& row = array->rows[r];
            stream->WriteU32(uint32_t(row.length));
            for (int32_t c = 0; c < row.length; ++c) WriteValueAt(stream, &row.values[c], depth + 1);
        }
        break;
    }
    // Widened to 64 bits, so the payload has one size whatever the pointer width of the build.
    case 3: stream->WriteInt64(int64_t(reinterpret_cast<intptr_t>(value->ptr))); break;
    case 5: break;
    case 7: stream->WriteU32(uint32_t(value->i32)); break;
    case 10: stream->WriteInt64(value->i64); break;
    // Only the kind word has been written by now. ReadValueAt takes no payload for an unknown kind
    // either, which keeps the next value aligned.
    default: g_DebugConsole.Output("Attempting to WriteValue for unsupported type %d\n", int(kind)); break;
    }
}

bool ReadArray(ScriptValue* slot, CStream* stream, DsLayout layout, int depth);

// False comes only from an array whose depth or counts are refused. An unknown kind leaves the
// slot undefined and still counts as read.
bool ReadValueAt(ScriptValue* slot, CStream* stream, DsLayout layout, int depth) {
    ScriptValue_Free(slot);
    ScriptValue_InitUndefined(slot);
    uint32_t kind = uint32_t(stream->ReadInt32());

    // In this layout a real and a string follow whatever the kind is. The real is read just to
    // move past it, and the value becomes the string.
    if (layout == DsLayout::Legacy) {
        stream->ReadReal();
        char* text = stream->ReadString();
        ScriptValue_InitString(slot, text);
        slot->flags = 0;
        MemFree(text);
        return true;
    }
    switch (kind) {
    case 0:
        ScriptValue_InitReal(slot, stream->ReadReal());
        return true;
    case 1: {
        char* text = stream->ReadString();
        ScriptValue_InitString(slot, text);
        slot->flags = 0;
        MemFree(text);
        return true;
    }
    case 2: return ReadArray(slot, stream, layout, depth);
    default: break;
    }
    if (layout == DsLayout::Version1) {
        // Other kinds carry no payload here; a known kind is kept as it
        // stands, anything else would be a kind no value can have.
        uint32_t base = kind & VALUE_KIND_MASK;
        // The switch above compares the whole word, so a string or array kind with a mark bit set
        // gets this far. Bases 1 and 2 are refused because no payload was read for them; the slot
        // then stays undefined.
        if (base <= 14 && (kind & ~(VALUE_KIND_MASK | DS_MARKS)) == 0 && base != 1 && base != 2) {
            slot->i64 = 0;
            slot->kind = static_cast<ValueKind>(kind);
        }
        return true;
    }
    switch (kind) {
    // The stored real replaces the initial false, so a boolean held as 0.5 comes back as 0.5.
    case 13: ScriptValue_InitBool(slot, false); slot->real = stream->ReadReal(); return true;
    case 3: ScriptValue_InitPointer(slot, reinterpret_cast<void*>(intptr_t(stream->ReadInt64()))); return true;
    case 5: return true;
    case 7: ScriptValue_InitInt32(slot, stream->ReadInt32()); return true;
    case 10: ScriptValue_InitInt64(slot, stream->ReadInt64()); return true;
    default:
        g_DebugConsole.Output("Attempting to ReadValue for unsupported type %d\n", int(kind));
        return true;
    }
}

bool ReadArray(ScriptValue* slot, CStream* stream, DsLayout layout, int depth) {
    // Counts are checked against the bytes left before they size an allocation: with 40 bytes
    // remaining, 10 rows may pass and 11 cannot.
    uint32_t rows = uint32_t(stream->ReadInt32());
    slot->kind = ValueKind::Array;
    slot->flags = 0;
    slot->arr = nullptr;
    // Every row needs at least its count; every value its kind word.
    if (depth >= kMaxArrayDepth || rows > stream->Remaining() / 4) {
        ScriptValue_InitUndefined(slot);
        return false;
    }
    ScriptArray* array = ScriptArray_Create(slot);
    slot->arr = array;
    if (rows == 0) return true;
    array->rows = static_cast<ArrayRow*>(MemAlloc(sizeof(ArrayRow) * rows));
    array->rowCount = int32_t(rows);
    for (uint32_t r = 0; r < rows; ++r) {
        uint32_t count = uint32_t(stream->ReadInt32());
        if (count > stream->Remaining() / 4) return false;
        ArrayRow& row = array->rows[r];
        row.length = int32_t(count);
        row.values = count ? static_cast<ScriptValue*>(MemAlloc(sizeof(ScriptValue) * count)) : nullptr;
        for (uint32_t c = 0; c < count; ++c)
            if (!ReadValueAt(&row.values[c], stream, layout, depth + 1)) return false;
    }
    return true;
}

} // namespace

void DsValue_CopyUnmarked(ScriptValue* out, const ScriptValue* v) {
    ScriptValue_CopyNew(out, v);
    out->kind = static_cast<ValueKind>(DsKindWord(v) & ~DS_MARKS);
}

void DS_WriteValue(CStream* stream, const ScriptValue* value) { WriteValueAt(stream, value, 0); }

bool DS_ReadValue(ScriptValue* slot, CStream* stream, DsLayout layout) {
    if (ReadValueAt(slot, stream, layout, 0)) return true;
    // A failed read can leave a partly built array here, since the nested readers return without
    // cleaning up.
    ScriptValue_Free(slot);
    ScriptValue_InitUndefined(slot);
    return false;
}
