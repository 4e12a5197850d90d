// Holders, release and copy of values, and array element access with
// copy-on-write.
#include "Code/ScriptValue.h"
#include "Code/InternedStrings.h"

#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>

#include <sanitizer/asan_interface.h>

#include "Code/Error.h"
#include "Platform/MemoryManager.h"
#include "Platform/ShortBytes.h"

ArrayIndexErrorInfo ArrayIndexError;
double MathEpsilon = 1e-10;
double DsPrecision = 1e-08;

void Compare_SetEpsilon(double epsilon) { DsPrecision = std::fabs(epsilon); }

ScriptOwnedObject::~ScriptOwnedObject() = default;

static int64_t liveStrings = 0;
static int64_t liveArrays = 0;
int64_t SharedString_LiveCount() { return liveStrings; }
int64_t ScriptArray_LiveCount() { return liveArrays; }

// ---- SharedString -------------------------------------------------------------------

static char* CopyBytes(const char* text, int32_t length) {
    char* copy = static_cast<char*>(MemAllocNoZero(static_cast<size_t>(length) + 1));
    if (length > 0) std::memcpy(copy, text, static_cast<size_t>(length));
    copy[length] = 0;
    return copy;
}

SharedString::SharedString(const char* t)
    : text(nullptr), refCount(1), length(0), charCount(-1), ascii(-1), interned(false) {
    if (t) {
        length = static_cast<int32_t>(std::strlen(t));
        text = CopyBytes(t, length);
    }
}

void SharedString::Release() {
    if (--refCount <= 0) Destroy();
}

static char* InlineText(SharedString* s) { return reinterpret_cast<char*>(s + 1); }

// One freed holder block kept per thread. string() in a loop releases its
// result's old holder as it makes the next one (the result slot is emptied
// before each call), and a round trip through the memory manager costs
// more than the conversion itself. Under AddressSanitizer the kept block
// stays poisoned, as a freed one would be.
namespace {
struct SpareHolder {
    void* block = nullptr;
    size_t room = 0;  // bytes its last holder asked for at least
    ~SpareHolder() {
        if (!block) return;
        ASAN_UNPOISON_MEMORY_REGION(block, room);
        MemFree(block);
    }
};
thread_local SpareHolder t_spareHolder;
}  // namespace

namespace {
// Holders SharedString_Interned gave, by a hash of their text; a holder
// leaves its entry when it is destroyed, or stays a holder of its own when
// another text takes the entry. The table keeps no reference. Other
// threads release strings of their own: their look at an entry is atomic.
constexpr int kInternSlots = 4096;
constexpr int32_t kInternLongest = 64;  // longer texts get holders of their own
std::atomic<SharedString*> g_Interned[kInternSlots];
std::atomic<int32_t> g_InternedCount{0};

int InternSlot(const char* text, int32_t length) {
    uint32_t h = 2166136261u;
    for (int32_t i = 0; i < length; ++i) h = (h ^ static_cast<uint8_t>(text[i])) * 16777619u;
    return static_cast<int>((h ^ (h >> 15)) & (kInternSlots - 1));
}
}  // namespace

void SharedString::Destroy() {
    --liveStrings;
    if (interned) {
        std::atomic<SharedString*>& entry = g_Interned[InternSlot(text, length)];
        if (entry.load(std::memory_order_relaxed) == this) {
            entry.store(nullptr, std::memory_order_relaxed);
            g_InternedCount.fetch_sub(1, std::memory_order_relaxed);
        }
    }
    const bool inlineText = text && text == InlineText(this);
    if (text && !inlineText) MemFree(text);
    // The newest block is kept: the next holder is most like this one.
    SpareHolder& spare = t_spareHolder;
    if (spare.block) {
        ASAN_UNPOISON_MEMORY_REGION(spare.block, spare.room);
        MemFree(spare.block);
    }
    spare.block = this;
    spare.room = sizeof(SharedString) + (inlineText ? static_cast<size_t>(length) + 1 : 0);
    ASAN_POISON_MEMORY_REGION(spare.block, spare.room);
}

// A holder with room for `textBytes` bytes of text after it.
static SharedString* NewHolder(size_t textBytes) {
    ++liveStrings;
    const size_t bytes = sizeof(SharedString) + textBytes;
    SpareHolder& spare = t_spareHolder;
    void* block;
    // Only a block near the size asked for: a short text must not keep a
    // long one's block alive.
    if (spare.block && bytes <= spare.room && spare.room < 2 * bytes) {
        block = spare.block;
        spare.block = nullptr;
        ASAN_UNPOISON_MEMORY_REGION(block, bytes);
    } else {
        block = MemAllocNoZero(bytes);
    }
    return new (block) SharedString(nullptr);
}

SharedString* SharedString_NewUninitialised(int32_t length) {
    SharedString* s = NewHolder(static_cast<size_t>(length) + 1);
    s->text = InlineText(s);
    s->text[length] = 0;
    s->length = length;
    return s;
}

SharedString* SharedString_NewLength(const char* text, int32_t length) {
    if (!text) return NewHolder(0);
    SharedString* s = SharedString_NewUninitialised(length);
    if (length > 0) Bytes_Copy(s->text, text, static_cast<size_t>(length));
    return s;
}

SharedString* SharedString_New(const char* text) {
    return SharedString_NewLength(text, text ? static_cast<int32_t>(std::strlen(text)) : 0);
}

SharedString* SharedString_Interned(const char* text, int32_t length) {
    if (length > kInternLongest) return SharedString_NewLength(text, length);
    std::atomic<SharedString*>& entry = g_Interned[InternSlot(text, length)];
    SharedString* s = entry.load(std::memory_order_relaxed);
    if (s && s->length == length && std::memcmp(s->text, text, static_cast<size_t>(length)) == 0) {
        ++s->refCount;
        return s;
    }
    if (!s) g_InternedCount.fetch_add(1, std::memory_order_relaxed);
    else s->interned = false;  // a holder of its own from now on
    s = SharedString_NewLength(text, length);
    s->interned = true;
    entry.store(s, std::memory_order_relaxed);
    return s;
}

SharedString* SharedString_Adopt(char* text, int32_t length) {
    SharedString* s = NewHolder(0);
    s->text = text;
    s->length = text ? length : 0;
    return s;
}

bool SharedString_IsAscii(SharedString* s) {
    if (s->ascii < 0) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(s->text);
        bool ascii = true;
        for (int32_t i = 0; i < s->length; ++i) ascii &= p[i] != 0 && p[i] < 0x80;
        s->ascii = ascii;
    }
    return s->ascii;
}

static int32_t TextLength(const SharedString* s) { return s && s->text ? s->length : 0; }

// Writes a's text followed by b's into s, whose text has room for both,
// with what is known of the result (found before s may have moved: a can
// be s itself, whose text is then in place already).
static void WriteJoined(SharedString* s, const char* aText, int32_t la, const char* bText, int32_t lb, bool ascii) {
    if (aText && la) Bytes_Copy(s->text, aText, static_cast<size_t>(la));
    if (lb) Bytes_Copy(s->text + la, bText, static_cast<size_t>(lb));
    s->text[la + lb] = 0;
    s->length = la + lb;
    // Plain ASCII stays plain ASCII; then the count is the length, and
    // string_length never has to walk the text.
    s->ascii = ascii ? 1 : -1;
    s->charCount = ascii ? la + lb : -1;
}

// Known at once for the texts joins and string() make.
static bool KnownAscii(SharedString* s) { return !(s && s->text) || s->ascii == 1 || SharedString_IsAscii(s); }
static bool BothAscii(SharedString* a, SharedString* b) { return KnownAscii(a) && KnownAscii(b); }

SharedString* SharedString_Join(SharedString* a, SharedString* b) {
    if (!(a && a->text) && !(b && b->text)) return NewHolder(0);
    const int32_t la = TextLength(a), lb = TextLength(b);
    SharedString* s = SharedString_NewUninitialised(la + lb);
    WriteJoined(s, la ? a->text : nullptr, la, lb ? b->text : nullptr, lb, BothAscii(a, b));
    return s;
}

SharedString* SharedString_JoinInto(SharedString* into, SharedString* a, SharedString* b) {
    // Only a holder nobody else sees may change (nor can the intern table's,
    // which names it by its text), and only one whose text lies in its own
    // block.
    if (!into || into->refCount != 1 || into->interned || into == b || into->text != InlineText(into)) return nullptr;
    if (!(a && a->text) && !(b && b->text)) return nullptr;  // the join has no text at all
    const int32_t la = TextLength(a), lb = TextLength(b);
    const bool ascii = BothAscii(a, b);
    const char* aText = a == into || !la ? nullptr : a->text;
    // Within the text it has now nothing moves; longer, the memory manager
    // grows the block where its size class has room, else moves it.
    if (la + lb > into->length) {
        into = static_cast<SharedString*>(MemRealloc(into, sizeof(SharedString) + static_cast<size_t>(la + lb) + 1));
        into->text = InlineText(into);
    }
    WriteJoined(into, aText, la, lb ? b->text : nullptr, lb, ascii);
    return into;
}

void SharedString_SafeRelease(SharedString* s) {
    if (s) s->Release();
}

// ---- Release ------------------------------------------------------------------------

static void ScriptArray_Destroy(ScriptArray* array);

// Releases one value; an array whose last reference goes is pushed on the
// pending list (linked through its owner field) instead of being freed
// recursively, so that deeply nested arrays cannot exhaust the stack.
static void ReleaseInto(ScriptValue* v, ScriptArray** pending) {
    switch (v->kind) {
    case ValueKind::String:
        SharedString_SafeRelease(v->str);
        v->str = nullptr;
        break;
    case ValueKind::Array: {
        ScriptArray* a = v->arr;
        v->arr = nullptr;
        if (!a) break;
        if (a->owner == v) a->owner = nullptr;
        if (--a->refCount <= 0) {
            a->owner = reinterpret_cast<ScriptValue*>(*pending);
            *pending = a;
        }
        break;
    }
    case ValueKind::Pointer:
        if (v->flags & VALUE_FLAG_OWNED) {
            delete static_cast<ScriptOwnedObject*>(v->ptr);
            v->ptr = nullptr;
            v->flags &= ~VALUE_FLAG_OWNED;
        }
        break;
    default:
        break;
    }
}

static void ScriptArray_Destroy(ScriptArray* array) {
    array->owner = nullptr;
    ScriptArray* pending = array;
    while (pending) {
        ScriptArray* a = pending;
        pending = reinterpret_cast<ScriptArray*>(a->owner);
        for (int32_t r = 0; r < a->rowCount; ++r) {
            ArrayRow& row = a->rows[r];
            for (int32_t c = 0; c < row.length; ++c) {
                ScriptValue* e = &row.values[c];
                if (ScriptValue_NeedsRelease(e)) ReleaseInto(e, &pending);
                ScriptValue_InitUndefined(e);
            }
            if (row.values) MemFree(row.values);
        }
        if (a->rows) MemFree(a->rows);
        MemFree(a);
        --liveArrays;
    }
}

void ScriptValue_FreeHolder(ScriptValue* v) {
    ScriptArray* pending = nullptr;
    ReleaseInto(v, &pending);
    if (pending) ScriptArray_Destroy(pending);
}

void ScriptValue_AssignGeneral(ScriptValue* target, const ScriptValue* source) {
    if (target == source) return;
    // Take the new reference before releasing the target: the source may be
    // an element of the array that the target is about to free.
    ScriptValue copy = *source;
    ScriptValue_AddRef(&copy);
    ScriptValue_Free(target);
    ScriptValue_Place(target, copy);
}

// ---- Strings ------------------------------------------------------------------------

ScriptValue* ScriptValue_InitString(ScriptValue* v, const char* text) {
    v->str = SharedString_New(text);
    v->kind = ValueKind::String;
    return v;
}

int ScriptValue_SetString(ScriptValue* v, const char* text) {
    // Copy first: the text may belong to what the value releases.
    SharedString* s = SharedString_New(text);
    ScriptValue_Free(v);
    v->str = s;
    v->flags = 0;
    v->kind = ValueKind::String;
    return 1;
}

void ScriptValue_SetFromSharedString(ScriptValue* v, SharedString* holder) {
    if (holder) ++holder->refCount;
    ScriptValue_Free(v);
    v->str = holder;
    v->flags = 0;
    v->kind = ValueKind::String;
}

void ScriptValue_SetStringHolder(ScriptValue* v, SharedString* holder) {
    ScriptValue_Free(v);
    v->str = holder;
    v->flags = 0;
    v->kind = ValueKind::String;
}

const char* ScriptValue_GetText(const ScriptValue* v) {
    if (v->kind != ValueKind::String || !v->str) return nullptr;
    return v->str->text;
}

const char* ValueKind_Name(const ScriptValue* v) {
    static const char* const names[] = {"number", "string", "array", "ptr",   "vec3",
                                        "undefined", "object", "int32", "vec4", "vec44",
                                        "int64", "accessor", "null", "bool", "iterator"};
    uint32_t k = static_cast<uint32_t>(v->kind) & VALUE_KIND_MASK;
    return k < sizeof names / sizeof names[0] ? names[k] : "unknown";
}

// ---- Arrays -------------------------------------------------------------------------

ScriptArray* ScriptArray_Create(ScriptValue* owner) {
    ScriptArray* a = static_cast<ScriptArray*>(MemAlloc(sizeof(ScriptArray)));
    ++liveArrays;
    a->refCount = 1;
    a->rows = nullptr;
    a->owner = owner;
    a->visitStamp = 0;
    a->rowCount = 0;
    return a;
}

ScriptArray* ScriptArray_Clone(ScriptArray* array, ScriptValue* newOwner) {
    if (!array) return nullptr;
    ScriptArray* c = ScriptArray_Create(newOwner);
    if (array->rowCount > 0) {
        c->rows = static_cast<ArrayRow*>(MemAlloc(sizeof(ArrayRow) * static_cast<size_t>(array->rowCount)));
        c->rowCount = array->rowCount;
        for (int32_t r = 0; r < array->rowCount; ++r) {
            const ArrayRow& from = array->rows[r];
            ArrayRow& to = c->rows[r];
            to.length = from.length;
            to.values = nullptr;
            if (from.length > 0) {
                to.values = static_cast<ScriptValue*>(MemAllocNoZero(sizeof(ScriptValue) * static_cast<size_t>(from.length)));
                for (int32_t i = 0; i < from.length; ++i) ScriptValue_CopyNew(&to.values[i], &from.values[i]);
            }
        }
    }
    // The writer's reference moves from the source to the clone.
    if (--array->refCount <= 0) ScriptArray_Destroy(array);
    return c;
}

static void GrowRows(ScriptArray* a, int32_t rowCount) {
    a->rows = static_cast<ArrayRow*>(MemRealloc(a->rows, sizeof(ArrayRow) * static_cast<size_t>(rowCount)));
    for (int32_t r = a->rowCount; r < rowCount; ++r) {
        a->rows[r].length = 0;
        a->rows[r].values = nullptr;
    }
    a->rowCount = rowCount;
}

// A long row asks for room for the next power of two of elements: the
// memory manager keeps the block while the request fits it, so a row
// filled an element at a time is moved at each doubling, about once an
// element in all (its own steps of a quarter moved it five times over).
constexpr int32_t kRowExactUpTo = 256;

static void GrowRow(ArrayRow* row, int32_t length) {
    const size_t room = length > kRowExactUpTo ? std::bit_ceil(static_cast<size_t>(length)) : static_cast<size_t>(length);
    row->values = static_cast<ScriptValue*>(MemRealloc(row->values, sizeof(ScriptValue) * room));
    for (int32_t c = row->length; c < length; ++c) ScriptValue_InitReal(&row->values[c], 0.0);
    row->length = length;
}

ScriptArray* ScriptValue_InitArray(ScriptValue* v, int32_t rowCount, const int32_t* lengths) {
    ScriptArray* a = ScriptArray_Create(v);
    if (rowCount > 0) GrowRows(a, rowCount);
    for (int32_t r = 0; r < rowCount; ++r)
        if (lengths[r] > 0) GrowRow(&a->rows[r], lengths[r]);
    v->arr = a;
    v->flags = 0;
    v->kind = ValueKind::Array;
    return a;
}

static void NoteIndexError(const ScriptArray* a, int32_t row, int32_t column) {
    ArrayIndexError.set = true;
    ArrayIndexError.row = row;
    ArrayIndexError.column = column;
    ArrayIndexError.rowCount = a ? a->rowCount : 0;
    ArrayIndexError.rowLength = (a && row >= 0 && row < a->rowCount) ? a->rows[row].length : -1;
}

bool ScriptValue_GetIndexed(ScriptValue* dst, ScriptValue* src, int32_t index) {
    if (src->kind == ValueKind::Array) {
        ScriptArray* a = src->arr;
        if (a && !a->owner) a->owner = src;
        if (index == ARRAY_INDEX_NONE) {
            ScriptValue_Assign(dst, src);
            return true;
        }
        int32_t row = ArrayIndex_Row(index), column = ArrayIndex_Column(index);
        if (a && row >= 0 && row < a->rowCount && column >= 0 && column < a->rows[row].length) {
            ScriptValue_Assign(dst, &a->rows[row].values[column]);
            return true;
        }
        NoteIndexError(a, row, column);
        ScriptValue_SetReal(dst, 0.0);
        return false;
    }
    if (index != ARRAY_INDEX_NONE) Error_Runtime("trying to index a variable which is not an array");
    ScriptValue_Assign(dst, src);
    return true;
}

// Stores `value` (which holds its own reference) at the element of an array
// value with a holder; the reference is dropped when nothing is stored.
static void StoreElement(ScriptValue* arrayValue, ScriptValue* value, int32_t index) {
    ScriptArray* a = arrayValue->arr;
    int32_t row = ArrayIndex_Row(index), column = ArrayIndex_Column(index);
    if (row >= a->rowCount) GrowRows(a, row + 1);
    ArrayRow* r = row >= 0 ? &a->rows[row] : nullptr;
    if (r && column >= 0 && column >= r->length) GrowRow(r, column + 1);
    if (!r || column < 0) {
        NoteIndexError(a, row, column);
        ScriptValue_Free(value);
        return;
    }
    ScriptValue* e = &r->values[column];
    ScriptValue_Free(e);
    ScriptValue_Place(e, *value);
}

void ScriptArray_SetElement(ScriptValue* arrayValue, const ScriptValue* src, int32_t index) {
    if (arrayValue->kind != ValueKind::Array) return;
    ScriptValue copy = *src;
    ScriptValue_AddRef(&copy);
    if (!arrayValue->arr) arrayValue->arr = ScriptArray_Create(arrayValue);
    StoreElement(arrayValue, &copy, index);
}

void ScriptValue_SetIndexed(ScriptValue* dst, const ScriptValue* src, int32_t index) {
    if (index == ARRAY_INDEX_NONE) {
        if (src->kind == ValueKind::Array && src->arr && !src->arr->owner)
            src->arr->owner = dst->kind == ValueKind::Array ? const_cast<ScriptValue*>(src) : dst;
        ScriptValue_Assign(dst, src);
        return;
    }
    // Hold the source before the destination changes: it may be an element
    // of the destination's array, which can be released, cloned or moved.
    ScriptValue copy = *src;
    ScriptValue_AddRef(&copy);
    if (dst->kind != ValueKind::Array) {
        ScriptValue_Free(dst);
        dst->arr = nullptr;
        dst->kind = ValueKind::Array;
    }
    ScriptArray* a = dst->arr;
    if (!a) {
        dst->arr = ScriptArray_Create(dst);
    } else if (a->owner && a->owner != dst && a->refCount != 1) {
        dst->arr = ScriptArray_Clone(a, dst);
    } else if (!a->owner) {
        a->owner = dst;
    }
    StoreElement(dst, &copy, index);
}

ScriptValue* ScriptValue_ArrayElementAtGeneral(ScriptValue* v, int32_t index) {
    if (v->kind != ValueKind::Array || !v->arr) {
        Error_Runtime("trying to index variable that is not an array");
        return v;
    }
    ScriptArray* a = v->arr;
    if (!a->owner) a->owner = v;
    int32_t row = ArrayIndex_Row(index), column = ArrayIndex_Column(index);
    if (row < 0 || row >= a->rowCount) {
        Error_Runtime("first index out of bounds request %d maximum size is %d", row, a->rowCount);
        return nullptr;
    }
    ArrayRow& r = a->rows[row];
    if (column < 0 || column >= r.length) {
        Error_Runtime("second index out of bounds request %d,%d maximum size is %d", row, column, r.length);
        return nullptr;
    }
    return &r.values[column];
}

ScriptValue* ScriptValue_ArrayElementForWriteGeneral(ScriptValue* v, int32_t index) {
    if (v->kind != ValueKind::Array || !v->arr) {
        ScriptValue_Free(v);
        v->flags = 0;
        v->kind = ValueKind::Array;
        v->arr = ScriptArray_Create(v);
    } else if (v->arr->owner != v && v->arr->refCount != 1) {
        v->arr = ScriptArray_Clone(v->arr, v);
    } else if (!v->arr->owner) {
        v->arr->owner = v;
    }
    ScriptArray* a = v->arr;
    int32_t row = ArrayIndex_Row(index), column = ArrayIndex_Column(index);
    if (row >= a->rowCount) GrowRows(a, row + 1);
    if (row < 0 || column < 0) return nullptr;
    ArrayRow* r = &a->rows[row];
    if (column >= r->length) GrowRow(r, column + 1);
    return &r->values[column];
}
