// The serialised form of a value (saved games, data-structure text forms):
// the kind word, then the fields of that kind, through a buffer's typed
// little-endian writes and reads.
#include "Buffer/IBuffer.h"
#include "Code/ScriptValue.h"
#include "Platform/MemoryManager.h"

namespace {

// Arrays nest; both directions stop at the same depth so that whatever is
// written can be read back, and outside bytes cannot exhaust the stack.
constexpr int kMaxDepth = 4096;

void WriteValue(const ScriptValue* v, IBuffer* b, int depth) {
    IBuffer_WriteInt(b, buffer_s32, static_cast<int32_t>(v->kind));
    switch (v->kind) {
    case ValueKind::Real:
    case ValueKind::Bool:
        IBuffer_WriteReal(b, buffer_f64, v->real);
        break;
    case ValueKind::String:
        // A string without holder or text goes out as the one-byte text 0x04.
        b->WriteString(v->str ? v->str->text : nullptr);
        break;
    case ValueKind::Array: {
        ScriptArray* a = v->arr;
        // An array that holds itself (or nests absurdly deep) is written
        // empty where it repeats, so that the output stays finite.
        if (!a || a->visitStamp != 0 || depth >= kMaxDepth) {
            IBuffer_WriteInt(b, buffer_s32, 0);
            break;
        }
        a->visitStamp = 1;
        IBuffer_WriteInt(b, buffer_s32, a->rowCount);
        for (int32_t r = 0; r < a->rowCount; ++r) {
            IBuffer_WriteInt(b, buffer_s32, a->rows[r].length);
            for (int32_t c = 0; c < a->rows[r].length; ++c) WriteValue(&a->rows[r].values[c], b, depth + 1);
        }
        a->visitStamp = 0;
        break;
    }
    case ValueKind::Pointer:
        IBuffer_WriteInt(b, buffer_u64, static_cast<int64_t>(reinterpret_cast<intptr_t>(v->ptr)));
        break;
    case ValueKind::Int32:
        IBuffer_WriteInt(b, buffer_s32, v->i32);
        break;
    case ValueKind::Int64:
        IBuffer_WriteInt(b, buffer_u64, v->i64);
        break;
    default:
        break;  // the kind word alone
    }
}

bool ReadTyped(IBuffer* b, int32_t type, ScriptValue* out) {
    ScriptValue_InitUndefined(out);
    return b->Read(type, out) == 0;
}

bool ReadS32(IBuffer* b, int32_t* out) {
    ScriptValue v;
    if (!ReadTyped(b, buffer_s32, &v) || v.kind != ValueKind::Int32) return false;
    *out = v.i32;
    return true;
}

bool ReadU64(IBuffer* b, int64_t* out) {
    ScriptValue v;
    if (!ReadTyped(b, buffer_u64, &v) || v.kind != ValueKind::Int64) return false;
    *out = v.i64;
    return true;
}

// A count that the rest of the buffer can hold, each item taking at least
// `itemBytes` bytes.
bool PlausibleCount(IBuffer* b, int32_t count, int32_t itemBytes) {
    int64_t left = static_cast<int64_t>(b->GetSize()) - b->GetPosition();
    return count >= 0 && static_cast<int64_t>(count) * itemBytes <= (left < 0 ? 0 : left);
}

bool KnownKind(uint32_t word) {
    return word <= static_cast<uint32_t>(ValueKind::Iterator) || word == static_cast<uint32_t>(ValueKind::Unset);
}

bool ReadValue(ScriptValue* v, IBuffer* b, int depth) {
    ScriptValue_InitUndefined(v);
    int32_t word;
    if (!ReadS32(b, &word) || !KnownKind(static_cast<uint32_t>(word))) return false;
    const ValueKind kind = static_cast<ValueKind>(word);
    switch (kind) {
    case ValueKind::Real:
    case ValueKind::Bool: {
        ScriptValue d;
        if (!ReadTyped(b, buffer_f64, &d) || d.kind != ValueKind::Real) return false;
        v->real = d.real;
        v->kind = kind;
        return true;
    }
    case ValueKind::String: {
        ScriptValue s;
        if (!ReadTyped(b, buffer_string, &s) || s.kind != ValueKind::String) {
            ScriptValue_Free(&s);
            return false;
        }
        v->str = s.str;  // the holder moves over with its one reference
        v->kind = ValueKind::String;
        return true;
    }
    case ValueKind::Array: {
        if (depth >= kMaxDepth) return false;
        int32_t rowCount;
        if (!ReadS32(b, &rowCount) || !PlausibleCount(b, rowCount, 4)) return false;
        v->kind = ValueKind::Array;
        ScriptArray* a = v->arr = ScriptArray_Create(v);
        if (rowCount == 0) return true;
        a->rows = static_cast<ArrayRow*>(MemAlloc(sizeof(ArrayRow) * static_cast<size_t>(rowCount)));
        a->rowCount = rowCount;
        for (int32_t r = 0; r < rowCount; ++r) {
            a->rows[r].length = 0;
            a->rows[r].values = nullptr;
        }
        // On failure the value holds what was read so far; releasing it
        // frees the partial array.
        for (int32_t r = 0; r < rowCount; ++r) {
            int32_t length;
            if (!ReadS32(b, &length) || !PlausibleCount(b, length, 4)) return false;
            if (length == 0) continue;
            ArrayRow& row = a->rows[r];
            row.values = static_cast<ScriptValue*>(MemAllocNoZero(sizeof(ScriptValue) * static_cast<size_t>(length)));
            for (int32_t c = 0; c < length; ++c) {
                ScriptValue* e = &row.values[c];
                bool ok = ReadValue(e, b, depth + 1);
                row.length = c + 1;  // the element is valid either way
                if (!ok) return false;
            }
        }
        return true;
    }
    case ValueKind::Pointer: {
        int64_t address;
        if (!ReadU64(b, &address)) return false;
        v->ptr = reinterpret_cast<void*>(static_cast<intptr_t>(address));
        v->kind = kind;
        return true;
    }
    case ValueKind::Int32: {
        int32_t i;
        if (!ReadS32(b, &i)) return false;
        ScriptValue_InitInt32(v, i);
        return true;
    }
    case ValueKind::Int64: {
        int64_t i;
        if (!ReadU64(b, &i)) return false;
        ScriptValue_InitInt64(v, i);
        return true;
    }
    default:
        v->kind = kind;  // kinds without fields keep a zero payload
        return true;
    }
}

}  // namespace

void ScriptValue_WriteToBuffer(const ScriptValue* v, IBuffer* buffer) { WriteValue(v, buffer, 0); }

bool ScriptValue_ReadFromBuffer(ScriptValue* v, IBuffer* buffer) {
    if (ReadValue(v, buffer, 0)) return true;
    ScriptValue_Free(v);
    ScriptValue_InitUndefined(v);
    return false;
}
