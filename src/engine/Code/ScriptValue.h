#pragma once
// The dynamic value of the script runtime: every variable, argument, result,
// array element and data-structure cell is a 16-byte ScriptValue. Strings and
// arrays are shared holders with reference counts; arrays are copied on write
// through any value that shares them and is not their owner.
//
// ScriptValue is a plain struct (no constructor, no destructor) so that
// compiled code, arrays and containers can hold it in raw memory; the
// functions below do the releasing and copying.

#include <cstddef>
#include <cstdint>

class VXObjectBase;
class CInstance;
class IBuffer;

enum class ValueKind : uint32_t {
    Real = 0,
    String = 1,
    Array = 2,
    Pointer = 3,
    Vec3 = 4,
    Undefined = 5,
    Object = 6,
    Int32 = 7,
    Vec4 = 8,
    Mat44 = 9,
    Int64 = 10,
    Accessor = 11,
    Null = 12,
    Bool = 13,
    Iterator = 14,
    Unset = 0xffffff,  // a variable slot that was never assigned
};

constexpr uint32_t VALUE_KIND_MASK = 0xffffff;

// Property flags of a value.
constexpr uint32_t VALUE_FLAG_ENUMERABLE = 1;
constexpr uint32_t VALUE_FLAG_CONFIGURABLE = 2;
constexpr uint32_t VALUE_FLAG_WRITABLE = 4;
constexpr uint32_t VALUE_FLAG_OWNED = 8;  // a Pointer that deletes its object when released
constexpr uint32_t VALUE_FLAGS_NEW_VARIABLE = 7;

// The packed element index: row * 32000 + column; this value means "the whole value".
constexpr int32_t ARRAY_INDEX_NONE = INT32_MIN;
constexpr int32_t ARRAY_ROW_STRIDE = 32000;

// Immutable text shared by reference count. The holders made here keep
// their text in the same block, right after the holder: one allocation per
// string.
struct SharedString {
    char* text;        // UTF-8, zero-terminated, memory-manager block; may be null
    int32_t refCount;
    int32_t length;    // bytes, not counting the terminator
    // Facts about the text, which never changes while shared, found once
    // and kept:
    int32_t charCount; // characters (string_length fills it); -1 until known
    int8_t ascii;      // every byte in 1..127: 1 yes, 0 no, -1 not yet looked at
    bool interned;     // SharedString_Interned's table names it: its text never changes

    // A holder with count 1 and a copy of the text (0 and null for null).
    explicit SharedString(const char* text);
    // Count - 1; the last release frees the text and the holder.
    void Release();
    // Frees the text and the holder whatever the count.
    void Destroy();
};

// A new holder from the memory manager (count 1, a copy of the text).
SharedString* SharedString_New(const char* text);
// A new holder of the first `length` bytes of `text` (which may hold zeros).
SharedString* SharedString_NewLength(const char* text, int32_t length);
// A new holder whose text of `length` bytes the caller writes (the
// terminator is in place).
SharedString* SharedString_NewUninitialised(int32_t length);
// A new holder taking over `text`, a memory-manager block of length + 1 bytes.
SharedString* SharedString_Adopt(char* text, int32_t length);
// A's text followed by b's; a missing text counts as empty, and two missing
// texts give a holder without text.
SharedString* SharedString_Join(SharedString* a, SharedString* b);
// The same join written over `into` (which may be a) instead, when only its
// holder's one reference sees it: the holder, grown or moved as the memory
// manager reallocates it, or null (nothing changed) when that cannot be.
// A text rebuilt or extended each time round a loop then mostly allocates
// nothing.
SharedString* SharedString_JoinInto(SharedString* into, SharedString* a, SharedString* b);
// Whether every byte of the text lies in 1..127 (no text: true); looked at
// once, then kept.
bool SharedString_IsAscii(SharedString* s);
void SharedString_SafeRelease(SharedString* s);

struct ScriptValue;

struct ArrayRow {
    int32_t length;      // number of values
    ScriptValue* values; // memory-manager block, null when empty
};

// A two-dimensional array shared by reference count.
struct ScriptArray {
    int32_t refCount;
    ArrayRow* rows;       // rowCount consecutive rows, memory-manager block
    ScriptValue* owner;   // the one value slot that writes in place, or null
    uint32_t visitStamp;  // used only by the text conversion
    int32_t rowCount;
};

struct ScriptValue {
    union {
        double real;        // Real, Bool
        int32_t i32;        // Int32 (low 4 bytes)
        int64_t i64;        // Int64
        SharedString* str;  // String
        ScriptArray* arr;   // Array
        void* ptr;          // Pointer, Iterator
        VXObjectBase* obj;  // Object, Accessor
    };
    uint32_t flags;
    ValueKind kind;  // the kind in the low 24 bits, upper 8 bits always zero
};
static_assert(sizeof(ScriptValue) == 16, "ScriptValue is 16 bytes");

// A Pointer value with the owned flag deletes its object through this base.
class ScriptOwnedObject {
public:
    virtual ~ScriptOwnedObject();
};

// The last failed element access (read or store).
struct ArrayIndexErrorInfo {
    bool set;
    int32_t row;
    int32_t column;
    int32_t rowCount;   // 0 without array
    int32_t rowLength;  // -1 when the row does not exist
};
extern ArrayIndexErrorInfo ArrayIndexError;

// Comparison epsilons: compiled code passes MathEpsilon, the data-structure
// built-ins DsPrecision.
extern double MathEpsilon;
extern double DsPrecision;
void Compare_SetEpsilon(double epsilon);  // DsPrecision = |epsilon|

// Holders alive now (created and not yet freed); leak checks read them.
int64_t SharedString_LiveCount();
int64_t ScriptArray_LiveCount();

// ---- Release and copy -------------------------------------------------------

// Out-of-line release of the holder kinds (String, Array, Pointer).
void ScriptValue_FreeHolder(ScriptValue* v);

// Kinds 1 to 4 (String, Array, Pointer, Vec3) are the ones to release; one
// masked comparison selects them.
inline bool ScriptValue_NeedsRelease(const ScriptValue* v) {
    return ((static_cast<uint32_t>(v->kind) - 1) & 0xfffffc) == 0;
}

// Releases the payload in place; kind and flags are left for the caller.
inline void ScriptValue_Free(ScriptValue* v) {
    if (ScriptValue_NeedsRelease(v)) ScriptValue_FreeHolder(v);
}

// Takes one more reference to what the value shares (no owner change).
inline void ScriptValue_AddRef(const ScriptValue* v) {
    if (v->kind == ValueKind::String) {
        if (v->str) ++v->str->refCount;
    } else if (v->kind == ValueKind::Array) {
        if (v->arr) ++v->arr->refCount;
    }
}

// A plain copy, field by field: the source was often just written that way,
// and one 16-byte load of two fresh 8-byte stores stalls the processor.
inline void ScriptValue_CopyFields(ScriptValue* dst, const ScriptValue& src) {
    dst->i64 = src.i64;
    dst->flags = src.flags;
    dst->kind = src.kind;
}

// Stores a value that already holds its own reference into a released slot;
// an ownerless array is adopted by the slot.
inline void ScriptValue_Place(ScriptValue* dst, const ScriptValue& src) {
    ScriptValue_CopyFields(dst, src);
    dst->flags &= ~VALUE_FLAG_OWNED;  // ownership of a pointed object stays single
    if (dst->kind == ValueKind::Array && dst->arr && !dst->arr->owner) dst->arr->owner = dst;
}

// Copy into a slot that holds nothing (released or uninitialised).
inline void ScriptValue_CopyNew(ScriptValue* dst, const ScriptValue* src) {
    ScriptValue_AddRef(src);
    ScriptValue_Place(dst, *src);
}

// target = source. Safe when the source lives inside what the target
// releases (an element of the target's own array).
void ScriptValue_AssignGeneral(ScriptValue* target, const ScriptValue* source);
inline void ScriptValue_Assign(ScriptValue* target, const ScriptValue* source) {
    // Neither side holds a reference: a plain copy, as the general path makes it.
    if (ScriptValue_NeedsRelease(target) || ScriptValue_NeedsRelease(source)) {
        ScriptValue_AssignGeneral(target, source);
    } else if (target != source) {
        ScriptValue_CopyFields(target, *source);
        target->flags &= ~VALUE_FLAG_OWNED;
    }
}

// ---- Construction -------------------------------------------------------------
// The Init forms write into a slot that holds nothing; the Set forms release first.

inline void ScriptValue_InitReal(ScriptValue* v, double d) { v->real = d; v->flags = 0; v->kind = ValueKind::Real; }
inline void ScriptValue_InitBool(ScriptValue* v, bool b) { v->real = b ? 1.0 : 0.0; v->flags = 0; v->kind = ValueKind::Bool; }
inline void ScriptValue_InitInt32(ScriptValue* v, int32_t i) { v->i64 = 0; v->i32 = i; v->flags = 0; v->kind = ValueKind::Int32; }
inline void ScriptValue_InitInt64(ScriptValue* v, int64_t i) { v->i64 = i; v->flags = 0; v->kind = ValueKind::Int64; }
inline void ScriptValue_InitUndefined(ScriptValue* v) { v->i64 = 0; v->flags = 0; v->kind = ValueKind::Undefined; }
inline void ScriptValue_InitUnset(ScriptValue* v) { v->i64 = 0; v->flags = 0; v->kind = ValueKind::Unset; }
inline void ScriptValue_InitPointer(ScriptValue* v, void* p) { v->ptr = p; v->flags = 0; v->kind = ValueKind::Pointer; }

inline void ScriptValue_SetReal(ScriptValue* v, double d) { ScriptValue_Free(v); ScriptValue_InitReal(v, d); }
inline void ScriptValue_SetBool(ScriptValue* v, bool b) { ScriptValue_Free(v); ScriptValue_InitBool(v, b); }
inline void ScriptValue_SetInt32(ScriptValue* v, int32_t i) { ScriptValue_Free(v); ScriptValue_InitInt32(v, i); }
inline void ScriptValue_SetInt64(ScriptValue* v, int64_t i) { ScriptValue_Free(v); ScriptValue_InitInt64(v, i); }
inline void ScriptValue_SetUndefined(ScriptValue* v) { ScriptValue_Free(v); ScriptValue_InitUndefined(v); }
inline void ScriptValue_SetPointer(ScriptValue* v, void* p) { ScriptValue_Free(v); ScriptValue_InitPointer(v, p); }

// Makes an uninitialised value a String holding a copy of the text; flags untouched.
ScriptValue* ScriptValue_InitString(ScriptValue* v, const char* text);
// Releases, then makes the value a String of a copy of the text; flags 0. Returns 1.
int ScriptValue_SetString(ScriptValue* v, const char* text);
// Releases, then makes the value a String sharing a holder the engine keeps.
void ScriptValue_SetFromSharedString(ScriptValue* v, SharedString* holder);
// Releases, then makes the value a String taking over `holder`'s reference.
void ScriptValue_SetStringHolder(ScriptValue* v, SharedString* holder);
// The text of a String value; null for other kinds or a string without holder.
const char* ScriptValue_GetText(const ScriptValue* v);

const char* ValueKind_Name(const ScriptValue* v);

// ---- Arrays -----------------------------------------------------------------------

inline int32_t ArrayIndex_Row(int32_t index) { return index / ARRAY_ROW_STRIDE; }
inline int32_t ArrayIndex_Column(int32_t index) { return index % ARRAY_ROW_STRIDE; }

ScriptArray* ScriptArray_Create(ScriptValue* owner);
// Makes `v` (which holds nothing) a new array of `rowCount` rows of the
// given lengths, every element 0, that `v` writes; returns it for filling.
ScriptArray* ScriptValue_InitArray(ScriptValue* v, int32_t rowCount, const int32_t* lengths);
// Copy for copy-on-write: the source loses the writer's reference.
ScriptArray* ScriptArray_Clone(ScriptArray* array, ScriptValue* newOwner);

// Whole-value or element read into dst; false when an element was out of range.
bool ScriptValue_GetIndexed(ScriptValue* dst, ScriptValue* src, int32_t index);
// Whole-value or element write of src into dst.
void ScriptValue_SetIndexed(ScriptValue* dst, const ScriptValue* src, int32_t index);
// Stores a copy of src at the element of an Array value, growing it.
void ScriptArray_SetElement(ScriptValue* arrayValue, const ScriptValue* src, int32_t index);
// Compiled code's element read: the element, the value itself for a non-array
// (after an error), or null after an out-of-range error.
ScriptValue* ScriptValue_ArrayElementAtGeneral(ScriptValue* v, int32_t index);
// Compiled code's element write: the element, created as needed; null for a
// negative row or column.
ScriptValue* ScriptValue_ArrayElementForWriteGeneral(ScriptValue* v, int32_t index);

// Whether a packed index names an existing element of the first row
// (most arrays have one row: that test spares the division).
inline bool ScriptArray_InFirstRow(const ScriptArray* a, int32_t index) {
    return static_cast<uint32_t>(index) < ARRAY_ROW_STRIDE && a->rowCount > 0 && index < a->rows[0].length;
}

// The element at a packed index when it exists, else null.
inline ScriptValue* ScriptArray_ExistingElement(ScriptArray* a, int32_t index) {
    if (ScriptArray_InFirstRow(a, index)) return &a->rows[0].values[index];
    const int32_t row = ArrayIndex_Row(index), column = ArrayIndex_Column(index);
    if (row < 0 || row >= a->rowCount || column < 0 || column >= a->rows[row].length) return nullptr;
    return &a->rows[row].values[column];
}

// Inline when the element exists and nothing is to be adopted, cloned or
// grown. The first row's element is returned straight from its test, not
// through a pointer tested again for null: the loops of compiled code run
// this on every element, and each instruction and jump of it shows.
inline ScriptValue* ScriptValue_ArrayElementAt(ScriptValue* v, int32_t index) {
    if (v->kind == ValueKind::Array && v->arr && v->arr->owner) {
        ScriptArray* a = v->arr;
        if (ScriptArray_InFirstRow(a, index)) [[likely]]
            return &a->rows[0].values[index];
        if (ScriptValue* e = ScriptArray_ExistingElement(a, index)) return e;
    }
    return ScriptValue_ArrayElementAtGeneral(v, index);
}
inline ScriptValue* ScriptValue_ArrayElementForWrite(ScriptValue* v, int32_t index) {
    if (v->kind == ValueKind::Array && v->arr && v->arr->owner == v) {
        ScriptArray* a = v->arr;
        if (ScriptArray_InFirstRow(a, index)) [[likely]]
            return &a->rows[0].values[index];
        if (ScriptValue* e = ScriptArray_ExistingElement(a, index)) return e;
    }
    return ScriptValue_ArrayElementForWriteGeneral(v, index);
}

// ---- Conversions ------------------------------------------------------------------
// Errors go to the run-time error reporter and then give 0. An Array converts
// through its element [0][0], taken for writing.

// Truncation toward zero as the engine does it: NaN and values outside the
// range give the most negative value of the width.
inline int32_t Real_TruncateInt32(double d) {
#if defined(__SSE2__)
    // The processor's truncation is exactly that, in one instruction.
    typedef double Pair __attribute__((vector_size(16)));
    return __builtin_ia32_cvttsd2si(Pair{d, 0.0});
#else
    if (!(d > -2147483649.0 && d < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(d);
#endif
}
inline int64_t Real_TruncateInt64(double d) {
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return INT64_MIN;
    return static_cast<int64_t>(d);
}

double ScriptValue_ToRealGeneral(ScriptValue* v);
int32_t ScriptValue_ToInt32General(ScriptValue* v);
inline double ScriptValue_ToReal(ScriptValue* v) {
    return v->kind == ValueKind::Real ? v->real : ScriptValue_ToRealGeneral(v);
}
inline int32_t ScriptValue_ToInt32(ScriptValue* v) {
    return v->kind == ValueKind::Real ? Real_TruncateInt32(v->real) : ScriptValue_ToInt32General(v);
}
int64_t ScriptValue_ToInt64(ScriptValue* v);
intptr_t ScriptValue_ToPointer(ScriptValue* v);
bool ScriptValue_IntIsPositive(ScriptValue* v);

// Leading-number parses of a text (locale-independent).
double Text_LeadingReal(const char* text);
// The same, also giving where the number ends (the text itself when none).
double Text_LeadingRealEnd(const char* text, const char** end);
int32_t Text_LeadingInt32(const char* text);
int64_t Text_LeadingInt64(const char* text);
int64_t Text_LeadingHex(const char* text);

// ---- Text -------------------------------------------------------------------------

// Growable text as the conversion writes it: pos is the write position
// inside [start, start + capacity).
struct ValueTextBuffer {
    char* pos;
    char* start;
    int32_t capacity;
};
void ValueTextBuffer_Init(ValueTextBuffer* b, int32_t capacity);
void ValueTextBuffer_Free(ValueTextBuffer* b);
// Appends a text (the buffer stays zero-terminated).
void ScriptArray_AppendText(ValueTextBuffer* b, const char* text);
// Appends the value's text.
void ScriptValue_ToText(ValueTextBuffer* b, ScriptValue* v);
// A Real's text as the conversion writes it ("%lld" for whole numbers,
// else "%.2f", "NaN"), plain ASCII and unterminated; returns its length.
// REAL_TEXT_MAX bytes always suffice (the widest "%.2f" has 309 digits).
constexpr int32_t REAL_TEXT_MAX = 400;
int32_t Real_ToText(double d, char* out, int32_t size);
// A holder of that text (the caller owns a reference), shared with the
// holders made lately of the same number: scripts turn the same numbers
// into text over and over (the keys of a map by index), and each is made
// once. Main thread only, like every holder's count; the cache keeps one
// reference a text until another number takes its place.
SharedString* SharedString_OfReal(double d);
// Gives back the cache's references (before holders are counted).
void SharedString_ForgetRealTexts();

// ---- Hash, compare, serialise -------------------------------------------------------

uint32_t ScriptValue_Hash(const ScriptValue* v);
// -1, 0 or 1: 0 when the numbers lie within the epsilon.
int ScriptValue_CompareGeneral(const ScriptValue* a, const ScriptValue* b, double epsilon);
inline int ScriptValue_Compare(const ScriptValue* a, const ScriptValue* b, double epsilon) {
    if (a->kind != ValueKind::Real || b->kind != ValueKind::Real) return ScriptValue_CompareGeneral(a, b, epsilon);
    const double d = a->real - b->real;
    if (epsilon >= __builtin_fabs(d)) return 0;
    return d < 0 ? -1 : 1;
}

// Serialised form through the typed writes of a buffer.
void ScriptValue_WriteToBuffer(const ScriptValue* v, IBuffer* buffer);
// Reads into an uninitialised value; false (value Undefined) on malformed input.
bool ScriptValue_ReadFromBuffer(ScriptValue* v, IBuffer* buffer);
