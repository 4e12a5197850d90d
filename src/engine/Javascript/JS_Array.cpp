/*
 * Builds script arrays and the built-in Array functions that work on them. An array is an object
 * made by JS_NewArrayObject plus an element store; writes by name or by key come through
 * StoreByDigits and JS_ArrayDefineByKey to JS_ArrayStoreSet, which grows the store. Methods such
 * as Push, Shift and Splice use property reads, writes and deletes by index name, while Unshift,
 * Concat, IndexOf and LastIndexOf read or change the store's slots directly. Errors travel as a
 * pending exception, so steps that can run script are followed by a test for it. The array
 * prototype, the shared length pair and the list of joins under way are global state, and
 * JS_InitArrayObject has to set the prototype before arrays are made.
 */
#include "Javascript/JS_Array.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Code/BuiltinArgs.h"
#include "Javascript/JS_Call.h"
#include "Javascript/JS_Compare.h"
#include "Javascript/JS_Convert.h"
#include "Javascript/JS_Create.h"
#include "Javascript/JS_Exception.h"
#include "Javascript/JS_Function.h"
#include "Javascript/JS_Object.h"
#include "Javascript/JS_ObjectObject.h"
#include "Javascript/JS_Property.h"
#include "Javascript/JS_String.h"
#include "Platform/MemoryManager.h"
#include "Variable/CVariableList.h"

namespace {

// The store's slots pointer is filled in even for a count of 0, where room for one slot is
// allocated if the new object brought none. JS_NewArrayObject can therefore hand the pointer out
// without a test for null.
VXObjectBase* NewElementStore(uint32_t count) {
    VXObjectBase* store = VXObjectBase_New(static_cast<int>(count), ValueKind::Unset, true);
    if (!store->slots) {
        store->slots = static_cast<ScriptValue*>(MemAlloc(sizeof(ScriptValue) * (count > 0 ? count : 1)));
        store->slot_capacity = static_cast<int32_t>(count > 0 ? count : 1);
    }
    // Every slot allocated is a hole, the spare one of an empty store too:
    // a write past the end makes it an element.
    for (int32_t i = 0; i < store->slot_capacity; ++i) ScriptValue_InitUnset(&store->slots[i]);
    return store;
}

// The caller's buffer must hold 16 bytes. The longest index, 4294967295, takes ten digits and the
// terminator.
void IndexName(char* out, uint32_t i) { std::snprintf(out, 16, "%u", i); }

// "length" of an object by [[Get]], read as the unsigned argument getter reads it.
bool LengthOf(VXObjectBase* obj, uint32_t* length) {
    ScriptValue v;
    ScriptValue_InitUndefined(&v);
    JS_GetProperty(obj, &v, "length");
    // Reading the length can run a getter that throws. *length is then left unwritten, so a caller
    // must stop on false. A length that is missing or undefined counts as 0 and is no error.
    if (JS_ExceptionPending()) {
        ScriptValue_Free(&v);
        return false;
    }
    *length = v.kind == ValueKind::Undefined || v.kind == ValueKind::Unset ? 0 : Arg_GetUInt32(&v, 0);
    ScriptValue_Free(&v);
    return true;
}

// Callers that reuse one value in a loop set it to Unset before this call, so that an element of
// an earlier round cannot pass for the one asked for.
void GetIndex(VXObjectBase* obj, uint32_t i, ScriptValue* out) {
    char name[16];
    IndexName(name, i);
    JS_GetProperty(obj, out, name);
}

bool HasIndex(VXObjectBase* obj, uint32_t i) {
    char name[16];
    IndexName(name, i);
    return JS_HasProperty(obj, name);
}

void PutIndex(VXObjectBase* obj, uint32_t i, const ScriptValue* v) {
    char name[16];
    IndexName(name, i);
    JS_PutProperty(obj, v, name, false);
}

// False makes the callers end their loop or leave the length unwritten, so an element that could
// not be deleted stays within the array.
bool DeleteIndex(VXObjectBase* obj, uint32_t i) {
    char name[16];
    IndexName(name, i);
    return JS_DeleteProperty(obj, name, true);
}

// The length travels as a Real, which holds each 32-bit unsigned value exactly, those above
// 2147483647 too.
void PutLength(VXObjectBase* obj, double n) {
    ScriptValue v;
    ScriptValue_InitReal(&v, n);
    JS_PutProperty(obj, &v, "length", false);
}

VXObjectBase* ThisObject(CInstance* self) { return JS_AsObject(self); }

// Null when `this` is not an object or has no element store; the methods that work on slots test
// for it before they touch anything.
VXObjectBase* StoreOf(CInstance* self) {
    VXObjectBase* obj = JS_AsObject(self);
    return obj ? JS_ElementStore(obj) : nullptr;
}

// A 32-bit integer argument read by the built-in getter, or a default.
int64_t IntArg(int argc, ScriptValue* args, int i, int64_t fallback) {
    // An explicit undefined counts as a missing argument, so slice(1, undefined) runs to the end
    // of the array. The 64-bit type lets a length above 2147483647 serve as the default.
    if (i >= argc || args[i].kind == ValueKind::Undefined) return fallback;
    return Arg_GetInt32(args, i);
}

// A relative position (start or end of slice and splice) within 0..length.
uint32_t Relative(int64_t value, uint32_t length) {
    // The sum is made in 64 bits, so a negative result stays negative and can be clamped. With
    // length 5, -2 gives 3, -9 gives 0 and 8 gives 5.
    if (value < 0) return value + length < 0 ? 0 : static_cast<uint32_t>(value + length);
    return value > length ? length : static_cast<uint32_t>(value);
}

// ---- The constructor and the methods that go through [[Get]] and [[Put]] ----------------

void Construct(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    // A single numeric argument is a length, anything else is the list of elements: Array(3) makes
    // three holes, Array("3") one element holding the text, Array(3, 4) two elements.
    if (argc == 1) {
        const ScriptValue* a = &args[0];
        double n = -1;
        bool numeric = true;
        if (a->kind == ValueKind::Real) n = a->real;
        else if (a->kind == ValueKind::Int32) n = a->i32;
        else if (a->kind == ValueKind::Int64) n = static_cast<double>(a->i64);
        else numeric = false;
        if (numeric) {
            // Written as a negated condition so that NaN, for which each comparison is false, is
            // refused along with negative, fractional and too large numbers.
            if (!(n >= 0 && n <= 4294967295.0 && n == std::floor(n))) {
                JS_ThrowRangeError("NoMessage");
                return;
            }
            // A length the language accepts can still be more than a store may hold; that case has
            // its own message and is caught before any memory is asked for.
            if (n > JS_ARRAY_MAX_ELEMENTS) {
                JS_ThrowRangeError("Unable to resize array");
                return;
            }
            JS_NewArrayObject(result, static_cast<uint32_t>(n));
            return;
        }
        // The returned pointer leads straight into the new array's store, so writing e[0] sets
        // element 0 with no property lookup.
        ScriptValue* e = JS_NewArrayObject(result, 1);
        JS_CopyValue(&e[0], a);
        e[0].flags = VALUE_FLAGS_NEW_VARIABLE;
        return;
    }
    ScriptValue* e = JS_NewArrayObject(result, static_cast<uint32_t>(argc > 0 ? argc : 0));
    for (int i = 0; i < argc; ++i) {
        JS_CopyValue(&e[i], &args[i]);
        e[i].flags = VALUE_FLAGS_NEW_VARIABLE;
    }
}

// Goes by the class name that TurnIntoArray gives each array. The test of argc comes first, so
// args is not read when the call has no argument.
void IsArray(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    ScriptValue_SetBool(result, argc > 0 && JS_IsObjectValue(&args[0]) && JS_ClassIs(args[0].obj, "Array"));
}

// The loop of join and toLocaleString over indices 0 .. length - 1: the
// separator goes before every element but the first unless the element
// before it was absent; undefined and null add nothing. `append` adds a
// present element's text; false ends the loop (an error was thrown).
template <class Append>
bool JoinElements(VXObjectBase* obj, uint32_t length, const char* separator, JS_TextBuilder* text, Append append) {
    ScriptValue element;
    ScriptValue_InitUndefined(&element);
    bool previousAbsent = false;
    bool ok = true;
    for (uint32_t i = 0; i < length && ok; ++i) {
        // With "," as separator, 1, undefined, 2 gives "1,,2", since undefined is present but adds
        // no text. Where the middle element is absent the second separator is left out and the
        // text is "1,2".
        if (i > 0 && !previousAbsent) text->Append(separator);
        JS_SetUnset(&element);
        GetIndex(obj, i, &element);
        // The separator may already be in the text when a read throws. That does no harm, as both
        // callers use the text only when this function returns true.
        if (JS_ExceptionPending()) ok = false;
        previousAbsent = element.kind == ValueKind::Unset;
        if (!ok || element.kind == ValueKind::Unset || element.kind == ValueKind::Undefined ||
            element.kind == ValueKind::Null)
            continue;
        ok = append(&element);
    }
    ScriptValue_Free(&element);
    return ok;
}

// The arrays whose join (or toLocaleString) is under way, outermost first:
// an array met again inside itself joins as the empty text, as it does in
// other engines, instead of recursing without end.
std::vector<VXObjectBase*> s_joining;

// Marks an array as being joined for as long as the object lives. Join and ToLocaleString share
// the list, so either one notices an array the other has under way. For an array holding 1 and
// itself, the inner join gives the empty text and the outer one "1,".
class Joining {
public:
    explicit Joining(VXObjectBase* obj)
        : m_again(std::find(s_joining.begin(), s_joining.end(), obj) != s_joining.end()) {
        if (!m_again) s_joining.push_back(obj);
    }
    // Only the object that added the entry removes it. As these objects end in the reverse order
    // of their making, the last entry is the right one on each way out of the method, early
    // returns included. A copy would remove an entry twice, hence the deleted copy operations.
    ~Joining() {
        if (!m_again) s_joining.pop_back();
    }
    Joining(const Joining&) = delete;
    Joining& operator=(const Joining&) = delete;
    bool Again() const { return m_again; }

private:
    bool m_again;
};

void Join(ScriptValue* result, CInstance* self, CInstance*, int argc, ScriptValue* args) {
    VXObjectBase* obj = ThisObject(self);
    // Entered before the separator is converted, because that conversion can run script which
    // might join the same array again.
    const Joining joining(obj);
    if (joining.Again()) {
        ScriptValue_SetString(result, "");
        return;
    }
    ScriptValue separator;
    ScriptValue_InitUndefined(&separator);
    if (argc == 0) {
        ScriptValue_SetString(&separator, ",");
    } else {
        const int status = JS_ToString(&separator, &args[0]);
        if (status != JS_STATUS_OK) {
            // Only a plain failure gets a TypeError here. With any other bad status the method
            // just returns, so an exception thrown by the script's own toString is not replaced.
            if (status == JS_STATUS_FAILED) JS_ThrowTypeError("Array.join : toString on seperator caused exception");
            ScriptValue_Free(&separator);
            return;
        }
    }
    uint32_t length;
    JS_TextBuilder text;
    ScriptValue s;
    ScriptValue_InitUndefined(&s);
    // The length is read only after the separator has been converted, so a change of length made
    // by that conversion is seen. The one value s serves all elements and is released once, after
    // the loop.
    const bool ok = LengthOf(obj, &length) &&
                    JoinElements(obj, length, ScriptValue_GetText(&separator), &text, [&](const ScriptValue* e) {
                        const int status = JS_ToString(&s, e);
                        if (status == JS_STATUS_FAILED)
                            JS_ThrowTypeError("Array.join : toString on element caused exception");
                        if (status != JS_STATUS_OK) return false;
                        text.Append(ScriptValue_GetText(&s));
                        return true;
                    });
    ScriptValue_Free(&s);
    ScriptValue_Free(&separator);
    if (ok) ScriptValue_SetString(result, text.Text());
}

// Looks join up as a property at each call, so a join replaced by script, or one belonging to
// another kind of object, is the one that runs. Without a callable join the text is built from the
// class name, as in "[object Array]", cut to fit 255 characters.
void ToString(ScriptValue* result, CInstance* self, CInstance*, int, ScriptValue*) {
    VXObjectBase* obj = ThisObject(self);
    ScriptValue join;
    ScriptValue_InitUndefined(&join);
    JS_GetProperty(obj, &join, "join");
    if (JS_ExceptionPending()) {
        ScriptValue_Free(&join);
        return;
    }
    if (JS_IsCallable(&join)) {
        JS_CallFunction(obj, result, join.obj, 0, nullptr);
    } else {
        char text[256];
        std::snprintf(text, sizeof text, "[object %s]", obj && obj->class_name ? obj->class_name : "");
        ScriptValue_SetString(result, text);
    }
    ScriptValue_Free(&join);
}

void ToLocaleString(ScriptValue* result, CInstance* self, CInstance*, int, ScriptValue*) {
    VXObjectBase* obj = ThisObject(self);
    const Joining joining(obj);
    if (joining.Again()) {
        ScriptValue_SetString(result, "");
        return;
    }
    uint32_t length;
    if (!LengthOf(obj, &length)) return;
    JS_TextBuilder text;
    ScriptValue wrapped, method, s;
    ScriptValue_InitUndefined(&wrapped);
    ScriptValue_InitUndefined(&method);
    ScriptValue_InitUndefined(&s);
    const bool ok = JoinElements(obj, length, ",", &text, [&](const ScriptValue* e) {
        // Numbers, texts and booleans have no properties of their own to search, so each element
        // is first turned into an object and its toLocaleString is looked up there. An exception
        // already pending from the conversion is kept.
        if (F_JS_ToObject(&wrapped, e) != JS_STATUS_OK || !JS_IsObjectValue(&wrapped)) {
            if (!JS_ExceptionPending()) JS_ThrowTypeError("Array.toLocaleString : toString on element caused exception");
            return false;
        }
        JS_GetProperty(wrapped.obj, &method, "toLocaleString");
        if (JS_ExceptionPending()) return false;
        // An element without a callable method adds no text but does not end the loop, so its
        // separator stays.
        if (!JS_IsCallable(&method)) return true;
        // Cleared before the call so that the text of the element before cannot be added again if
        // the call leaves s untouched.
        ScriptValue_SetUndefined(&s);
        if (JS_CallFunction(wrapped.obj, &s, method.obj, 0, nullptr) == JS_STATUS_THROWN) return false;
        if (const char* t = ScriptValue_GetText(&s)) text.Append(t);
        return true;
    });
    ScriptValue_Free(&wrapped);
    ScriptValue_Free(&method);
    ScriptValue_Free(&s);
    if (ok) ScriptValue_SetString(result, text.Text());
}

// Reads the last element, deletes it and only then writes the length. For 4, 5 it reads index 1,
// deletes index 1 and writes length 1. If the read throws or the delete fails, the length stays as
// it was.
void Pop(ScriptValue* result, CInstance* self, CInstance*, int, ScriptValue*) {
    VXObjectBase* obj = ThisObject(self);
    uint32_t length;
    if (!LengthOf(obj, &length)) return;
    if (length == 0) {
        ScriptValue_SetUndefined(result);
        return;
    }
    ScriptValue_SetUndefined(result);
    GetIndex(obj, length - 1, result);
    // A hole reads as undefined to script; Unset is an internal mark and must not leave the
    // method.
    if (result->kind == ValueKind::Unset) ScriptValue_InitUndefined(result);
    if (JS_ExceptionPending() || !DeleteIndex(obj, length - 1)) return;
    PutLength(obj, length - 1);
}

void Push(ScriptValue* result, CInstance* self, CInstance*, int argc, ScriptValue* args) {
    VXObjectBase* obj = ThisObject(self);
    uint32_t n;
    if (!LengthOf(obj, &n)) return;
    // n is both the index of the next write and, after the loop, the new length. If a write
    // throws, the elements written before it stay and the length is not written here.
    for (int i = 0; i < argc; ++i, ++n) {
        PutIndex(obj, n, &args[i]);
        if (JS_ExceptionPending()) return;
    }
    PutLength(obj, n);
    ScriptValue_SetReal(result, n);
}

// Swaps pairs from the ends towards the middle. With length 5 it swaps 0 with 4 and 1 with 3, and
// index 2 stays. The result is the same object, not a copy.
void Reverse(ScriptValue* result, CInstance* self, CInstance*, int, ScriptValue*) {
    VXObjectBase* obj = ThisObject(self);
    uint32_t length;
    if (!LengthOf(obj, &length)) return;
    ScriptValue lower, upper;
    ScriptValue_InitUndefined(&lower);
    ScriptValue_InitUndefined(&upper);
    bool ok = true;
    for (uint32_t lo = 0; lo < length / 2 && ok; ++lo) {
        const uint32_t hi = length - lo - 1;
        JS_SetUnset(&lower);
        JS_SetUnset(&upper);
        // Both values are read before either is written, since the first write destroys one of
        // them.
        GetIndex(obj, lo, &lower);
        GetIndex(obj, hi, &upper);
        if (JS_ExceptionPending()) break;
        // Presence is asked for apart from the value, because an element that holds undefined must
        // be written across while a hole must be recreated by a delete.
        const bool hasLower = HasIndex(obj, lo), hasUpper = HasIndex(obj, hi);
        if (hasLower && hasUpper) {
            PutIndex(obj, lo, &upper);
            PutIndex(obj, hi, &lower);
        } else if (hasUpper) {
            // Only one side is present: its value crosses over and its old place is deleted, so
            // the hole changes sides too.
            PutIndex(obj, lo, &upper);
            ok = DeleteIndex(obj, hi);
        } else if (hasLower) {
            ok = DeleteIndex(obj, lo);
            if (ok) PutIndex(obj, hi, &lower);
        }
        if (JS_ExceptionPending()) break;
    }
    ScriptValue_Free(&lower);
    ScriptValue_Free(&upper);
    ScriptValue_Free(result);
    JS_InitObject(result, obj);
}

void Shift(ScriptValue* result, CInstance* self, CInstance*, int, ScriptValue*) {
    VXObjectBase* obj = ThisObject(self);
    uint32_t length;
    if (!LengthOf(obj, &length)) return;
    if (length == 0) {
        PutLength(obj, 0);
        ScriptValue_SetUndefined(result);
        return;
    }
    ScriptValue first, moved;
    ScriptValue_InitUndefined(&first);
    ScriptValue_InitUndefined(&moved);
    GetIndex(obj, 0, &first);
    bool ok = !JS_ExceptionPending();
    // Goes upwards so that each element is read before the next step overwrites it. For 7, 8, 9
    // the 7 is kept aside, 8 goes to index 0 and 9 to index 1, then index 2 is deleted and the
    // length becomes 2.
    for (uint32_t k = 1; k < length && ok; ++k) {
        if (HasIndex(obj, k)) {
            JS_SetUnset(&moved);
            GetIndex(obj, k, &moved);
            PutIndex(obj, k - 1, &moved);
        } else {
            // A hole moves down as a delete of the place below it; writing undefined there would
            // turn it into an element.
            ok = DeleteIndex(obj, k - 1);
        }
        if (JS_ExceptionPending()) ok = false;
    }
    if (ok && DeleteIndex(obj, length - 1)) PutLength(obj, length - 1);
    ScriptValue_Free(&moved);
    if (first.kind == ValueKind::Unset) ScriptValue_InitUndefined(&first);
    ScriptValue_Free(result);
    // The fields of first are handed over as they are, so result now owns the value and first must
    // not be released.
    ScriptValue_CopyFields(result, first);
}

void Unshift(ScriptValue* result, CInstance* self, CInstance*, int argc, ScriptValue* args) {
    VXObjectBase* store = StoreOf(self);
    if (!store) return;
    const uint32_t count = static_cast<uint32_t>(store->slot_count);
    if (argc <= 0) {
        ScriptValue_SetReal(result, count);
        return;
    }
    // Added in 64 bits, so the sum cannot wrap round and slip under the limit.
    const uint64_t total = uint64_t(count) + uint32_t(argc);
    if (total > JS_ARRAY_MAX_ELEMENTS) {
        JS_ThrowRangeError("Unable to resize array");
        return;
    }
    // The buffer is cut or grown to exactly the new total, which is why count and capacity are
    // both set to it below. Pointers into the old slots are no longer valid after this.
    store->slots = static_cast<ScriptValue*>(MemRealloc(store->slots, sizeof(ScriptValue) * total));
    // The ranges overlap when there are more elements than arguments, hence memmove. With 3
    // elements and 1 argument, slots 0 to 2 go to 1 to 3.
    std::memmove(&store->slots[argc], &store->slots[0], sizeof(ScriptValue) * count);
    for (int i = 0; i < argc; ++i) {
        // The front slots still hold the bytes of values that now live further up. They are reset
        // without being released, since releasing them would free what the moved slots own.
        ScriptValue_InitUnset(&store->slots[i]);
        JS_CopyValue(&store->slots[i], &args[i]);
        store->slots[i].flags = VALUE_FLAGS_NEW_VARIABLE;
    }
    store->slot_count = store->slot_capacity = static_cast<int32_t>(total);
    ScriptValue_SetReal(result, static_cast<double>(total));
}

void Concat(ScriptValue* result, CInstance* self, CInstance*, int argc, ScriptValue* args) {
    ScriptValue made;
    ScriptValue_InitUndefined(&made);
    // The new array is built in a local, and result is touched only at the end, so an error on the
    // way leaves result as it was.
    JS_NewArrayObject(&made, 0);
    VXObjectBase* store = JS_ElementStore(made.obj);
    uint32_t n = 0;
    ScriptValue text;
    ScriptValue_InitUndefined(&text);
    // Item -1 stands for `this`, so the array the method is called on goes through the same code
    // as the arguments and comes first.
    for (int item = -1; item < argc; ++item) {
        ScriptValue thisValue;
        JS_InitObject(&thisValue, ThisObject(self));
        const ScriptValue* v = item < 0 ? &thisValue : &args[item];
        if (JS_IsObjectValue(v) && JS_ClassIs(v->obj, "Array")) {
            VXObjectBase* from = JS_ElementStore(v->obj);
            const int32_t count = from ? from->slot_count : 0;
            for (int32_t k = 0; k < count; ++k) {
                ScriptValue* e = from->GetSlot(k);
                if (e->kind == ValueKind::Unset) continue;
                if (!JS_ArrayStoreSet(store, n++, e)) {
                    ScriptValue_Free(&text);
                    return;
                }
            }
            continue;
        }
        const int status = JS_ToString(&text, v);
        if (status != JS_STATUS_OK) {
            if (status == JS_STATUS_FAILED) JS_ThrowTypeError("Array.concat : toString on element caused exception");
            ScriptValue_Free(&text);
            return;
        }
        if (!JS_ArrayStoreSet(store, n++, &text)) break;
    }
    ScriptValue_Free(&text);
    if (JS_ExceptionPending()) return;
    ScriptValue_Free(result);
    ScriptValue_CopyFields(result, made);
}

// Defines a copy of value on array A under index n with flags 7.
void DefineCopy(VXObjectBase* A, uint32_t n, const ScriptValue* value) {
    char name[16];
    IndexName(name, n);
    // A plain copy of the fields, made so that the flags can change without touching the caller's
    // value. It is not released here, as the caller still owns what it refers to.
    ScriptValue copy = *value;
    copy.flags = VALUE_FLAGS_NEW_VARIABLE;
    JS_DefineOwnProperty(A, name, &copy, false);
}

void Slice(ScriptValue* result, CInstance* self, CInstance*, int argc, ScriptValue* args) {
    VXObjectBase* obj = ThisObject(self);
    uint32_t length;
    if (!LengthOf(obj, &length)) return;
    const uint32_t from = Relative(IntArg(argc, args, 0, 0), length);
    // With length 5, slice(-3, -1) gives from 2 and to 4, so elements 2 and 3 become 0 and 1. A
    // start at or past the end position runs the loop zero times and gives an empty array.
    const uint32_t to = Relative(IntArg(argc, args, 1, length), length);
    ScriptValue made, element;
    ScriptValue_InitUndefined(&made);
    ScriptValue_InitUndefined(&element);
    JS_NewArrayObject(&made, 0);
    uint32_t n = 0;
    // n moves on even where an element is absent, so the elements after a hole keep their distance
    // from it.
    for (uint32_t k = from; k < to; ++k, ++n) {
        if (!HasIndex(obj, k)) continue;
        JS_SetUnset(&element);
        GetIndex(obj, k, &element);
        if (JS_ExceptionPending()) break;
        DefineCopy(made.obj, n, &element);
    }
    ScriptValue_Free(&element);
    if (JS_ExceptionPending()) return;
    ScriptValue_Free(result);
    ScriptValue_CopyFields(result, made);
}

// Works in a fixed order: copy the removed elements out, move the tail, write the new items, write
// the length. The copy has to come first because the moves and the new items overwrite those
// places.
void Splice(ScriptValue* result, CInstance* self, CInstance*, int argc, ScriptValue* args) {
    VXObjectBase* obj = ThisObject(self);
    uint32_t length;
    if (!LengthOf(obj, &length)) return;
    const uint32_t start = Relative(IntArg(argc, args, 0, 0), length);
    int64_t wanted = IntArg(argc, args, 1, 0);
    if (wanted < 0) wanted = 0;
    // start is never more than length, so the subtraction cannot wrap. A count larger than what is
    // left is cut to it: with length 5 and start 3, a count of 10 becomes 2.
    const uint32_t deleteCount = static_cast<uint32_t>(wanted < length - start ? wanted : length - start);
    const uint32_t itemCount = argc > 2 ? static_cast<uint32_t>(argc - 2) : 0;
    ScriptValue made, v;
    ScriptValue_InitUndefined(&made);
    ScriptValue_InitUndefined(&v);
    JS_NewArrayObject(&made, 0);
    bool ok = true;
    for (uint32_t k = 0; k < deleteCount && ok; ++k) {
        if (!HasIndex(obj, start + k)) continue;
        JS_SetUnset(&v);
        GetIndex(obj, start + k, &v);
        if (JS_ExceptionPending()) ok = false;
        else DefineCopy(made.obj, k, &v);
    }
    // Moves one element, or moves a hole by deleting the target. It clears ok on failure, which
    // ends whichever loop called it.
    const auto move = [&](uint32_t from, uint32_t to) {
        if (HasIndex(obj, from)) {
            JS_SetUnset(&v);
            GetIndex(obj, from, &v);
            PutIndex(obj, to, &v);
        } else {
            ok = DeleteIndex(obj, to);
        }
        if (JS_ExceptionPending()) ok = false;
    };
    if (itemCount < deleteCount) {
        // The tail moves down, lowest index first, so no source is overwritten before it is read.
        // With length 6, start 1, three removed and one added, 4 goes to 2 and 5 to 3; the next
        // loop then deletes 5 and 4, and the length becomes 4.
        for (uint32_t k = start; k < length - deleteCount && ok; ++k) move(k + deleteCount, k + itemCount);
        for (uint32_t k = length; k > length - deleteCount + itemCount && ok; --k) ok = DeleteIndex(obj, k - 1);
    } else if (itemCount > deleteCount) {
        // The tail moves up, so it goes from the highest index down. With length 4, start 1, none
        // removed and two added, 3 goes to 5, 2 to 4 and 1 to 3, which frees 1 and 2. When both
        // counts are equal nothing moves.
        for (uint32_t k = length - deleteCount; k > start && ok; --k)
            move(k + deleteCount - 1, k + itemCount - 1);
    }
    for (uint32_t i = 0; i < itemCount && ok; ++i) {
        PutIndex(obj, start + i, &args[i + 2]);
        if (JS_ExceptionPending()) ok = false;
    }
    if (ok) PutLength(obj, static_cast<double>(length) - deleteCount + itemCount);
    ScriptValue_Free(&v);
    // On an exception the removed elements are not returned, and the steps already done on the
    // object stay done.
    if (JS_ExceptionPending()) return;
    ScriptValue_Free(result);
    ScriptValue_CopyFields(result, made);
}

void IndexOf(ScriptValue* result, CInstance* self, CInstance*, int argc, ScriptValue* args) {
    VXObjectBase* store = StoreOf(self);
    // Set first, so that each early return below already reports "not found".
    ScriptValue_SetReal(result, -1);
    if (!store || store->slot_count == 0) return;
    const int64_t from = IntArg(argc, args, 1, 0);
    if (from < 0) return;
    const ScriptValue* search = JS_Arg(argc, args, 0);
    for (int64_t k = from; k < store->slot_count; ++k) {
        const ScriptValue* e = store->GetSlot(static_cast<int>(k));
        // Holes are skipped before comparing, so a search for undefined finds an element that
        // holds undefined but not a hole.
        if (e->kind != ValueKind::Unset && JS_StrictEquals(e, search)) {
            ScriptValue_SetReal(result, static_cast<double>(k));
            return;
        }
    }
}

void LastIndexOf(ScriptValue* result, CInstance* self, CInstance*, int argc, ScriptValue* args) {
    VXObjectBase* store = StoreOf(self);
    ScriptValue_SetReal(result, -1);
    if (!store || store->slot_count == 0) return;
    int64_t from = IntArg(argc, args, 1, store->slot_count - 1);
    if (from < 0) return;
    // A start past the end is pulled back to the last element: with 3 elements, 10 becomes 2.
    if (from > store->slot_count - 1) from = store->slot_count - 1;
    const ScriptValue* search = JS_Arg(argc, args, 0);
    for (int64_t k = from; k >= 0; --k) {
        const ScriptValue* e = store->GetSlot(static_cast<int>(k));
        if (e->kind != ValueKind::Unset && JS_StrictEquals(e, search)) {
            ScriptValue_SetReal(result, static_cast<double>(k));
            return;
        }
    }
}

void TurnIntoArray(VXObjectBase* obj, VXObjectBase* store);
// Set by JS_InitArrayObject, or by TurnIntoArray if it is still null when an array is made.
VXObjectBase* s_lengthPair = nullptr;

}  // namespace

// ---- The array maker and element writes ------------------------------------------------------
// Every element an array function writes is enumerable, configurable and
// writable (flags 7), as the array's own elements are: an element that
// kept an argument's flags (often 0) could not be assigned again, and one
// without the enumerable bit would be missed by for-in and Object.keys.

VXObjectBase* JS_ArrayLengthAccessor() { return s_lengthPair; }

// Wraps each entry in a native function object and puts it in the pair, the getter in slot 0 and
// the setter in slot 1. Both pointers must be functions of the built-in signature, since they are
// cast back to it without a check.
VXObjectBase* JS_MakeNativeAccessor(void* getter, void* setter) {
    VXObjectBase* pair = JS_NewAccessorPair();
    void* entries[2] = {getter, setter};
    for (int which = 0; which < 2; ++which) {
        ScriptValue* slot = JS_AccessorSlot(pair, which);
        slot->obj = JS_MakeNativeFunction(reinterpret_cast<BuiltinFunction>(entries[which]), 0);
        slot->flags = 0;
        slot->kind = ValueKind::Accessor;
    }
    return pair;
}

namespace {
// Makes a fresh pair at each call; sharing one is up to the callers, through s_lengthPair.
VXObjectBase* NewLengthPair() {
    return JS_MakeNativeAccessor(reinterpret_cast<void*>(&Array_LengthGetter),
                                 reinterpret_cast<void*>(&Array_LengthSetter));
}

// obj: new, made with the array's "[[DefineOwnProperty]]".
void TurnIntoArray(VXObjectBase* obj, VXObjectBase* store) {
    // Read at the moment the array is made, so JS_InitArrayObject must have set it by then. Arrays
    // made earlier do not follow a later change of this global.
    obj->prototype = g_JSPrototypes.array;
    obj->class_name = "Array";
    obj->flags |= 1;
    obj->native_hook = reinterpret_cast<void*>(&JS_ArrayGetOwnProperty);
    // Every array shares one pair: its entries read the array they are asked about.
    if (!s_lengthPair) s_lengthPair = NewLengthPair();
    // Static, so the name is registered once for all arrays and not at each creation.
    static const JS_NewName kLength = JS_KeepName("length");
    ScriptValue length;
    JS_InitObject(&length, s_lengthPair);
    JS_StoreNewProperty(obj, kLength, &length, 6);
    JS_AddCompanion(obj);
    obj->GetSlot(0)->flags = 0;
    ScriptValue* slot = obj->GetSlot(1);
    // Releases what the slot holds before the element store takes its place. This slot is where
    // the store is kept, so the array has no elements to reach until it is filled.
    ScriptValue_Free(slot);
    JS_InitObject(slot, store);
}
}  // namespace

// result must already be an initialised value, as it is released before the new array goes in. The
// returned pointer is good for count slots and only until the store is reallocated, which
// JS_ArrayStoreSet and Unshift do.
ScriptValue* JS_NewArrayObject(ScriptValue* result, uint32_t count) {
    VXObjectBase* obj = JS_NewObjectDefinedBy(reinterpret_cast<void*>(&JS_ArrayDefineOwnProperty));
    VXObjectBase* store = NewElementStore(count);
    TurnIntoArray(obj, store);
    ScriptValue_Free(result);
    JS_InitObject(result, obj);
    return store->slots;
}

// value must not point into this same store, because growing can move the slots before the value
// is copied.
bool JS_ArrayStoreSet(VXObjectBase* store, uint32_t index, const ScriptValue* value) {
    if (!store->slots) {
        store->slots = static_cast<ScriptValue*>(MemAlloc(sizeof(ScriptValue)));
        ScriptValue_InitUnset(&store->slots[0]);
        store->slot_capacity = 1;
        store->slot_count = 0;
    }
    if (index >= static_cast<uint32_t>(store->slot_capacity)) {
        // Grows by half, or straight to the index if that is further. From capacity 4, index 4
        // gives 6 and index 20 gives 21; from capacity 1, half rounds down to no growth and index
        // 1 gives 2.
        uint64_t capacity = uint64_t(store->slot_capacity) * 3 / 2;
        if (capacity <= index) capacity = uint64_t(index) + 1;
        if (capacity > JS_ARRAY_MAX_ELEMENTS) {
            // Growth by half may pass the limit while the index itself still fits; then the
            // capacity is cut to the limit. Only an index that cannot fit is an error.
            if (uint64_t(index) + 1 > JS_ARRAY_MAX_ELEMENTS) {
                JS_ThrowRangeError("Unable to resize array");
                return false;
            }
            capacity = JS_ARRAY_MAX_ELEMENTS;
        }
        store->slots = static_cast<ScriptValue*>(MemRealloc(store->slots, sizeof(ScriptValue) * capacity));
        // New memory has no valid contents, so each added slot becomes a hole before it can be
        // read or released. The loop starts at the old capacity, which is why the field is updated
        // after it.
        for (uint64_t i = store->slot_capacity; i < capacity; ++i) ScriptValue_InitUnset(&store->slots[i]);
        store->slot_capacity = static_cast<int32_t>(capacity);
    }
    // The gap written past the end stays holes.
    if (index >= static_cast<uint32_t>(store->slot_count)) store->slot_count = static_cast<int32_t>(index + 1);
    ScriptValue* slot = &store->slots[index];
    JS_CopyValue(slot, value);
    slot->flags = VALUE_FLAGS_NEW_VARIABLE;
    return true;
}

void JS_ArrayDefineByKey(const ScriptValue* objectValue, const ScriptValue* key, const ScriptValue* value) {
    if (!JS_IsObjectValue(objectValue)) return;
    VXObjectBase* obj = objectValue->obj;
    const bool isArray = JS_ClassIs(obj, "Array");
    // Only a Real key can be an element index. 4294967295 is left out because the highest array
    // index in the language is one less; negative and fractional keys become named properties as
    // well.
    if (isArray && key->kind == ValueKind::Real && key->real >= 0 && key->real == std::floor(key->real) &&
        key->real < 4294967295.0) {
        if (VXObjectBase* store = JS_ElementStore(obj))
            if (JS_ArrayStoreSet(store, static_cast<uint32_t>(key->real), value)) return;
    }
    // Properties of an array that are not elements go into the variable list of its element store,
    // not of the array object. Other objects hold them in their own list, and the list is made at
    // first use.
    VXObjectBase* holder = isArray && JS_ElementStore(obj) ? JS_ElementStore(obj) : obj;
    if (!holder->named_variables) holder->named_variables = new CVariableList();
    CVariableNode* node = holder->named_variables->FindByValueKey(key);
    if (!node) {
        node = CVariableList::NewNodeForValueKey(key);
        // A new node is given a valid value before it is linked, since JS_CopyValue below writes
        // over whatever is there.
        ScriptValue_InitUndefined(&node->value);
        holder->named_variables->Link(node);
    }
    JS_CopyValue(&node->value, value);
    // A named property takes the flags that come with the value, unlike an element, whose flags
    // JS_ArrayStoreSet fixes.
    node->value.flags = value->flags;
}

namespace {
// False means the name is not an index and nothing was written, so the caller must store it as a
// named property. JS_DigitName only decides that question; the key itself is parsed as an unsigned
// number.
bool StoreByDigits(VXObjectBase* array, const char* name, const ScriptValue* value) {
    int32_t index;
    if (!JS_DigitName(name, &index)) return false;
    ScriptValue self, key;
    JS_InitObject(&self, array);
    ScriptValue_InitReal(&key, static_cast<double>(std::strtoul(name, nullptr, 10)));
    JS_ArrayDefineByKey(&self, &key, value);
    return true;
}
}  // namespace

// For an index name the flags in desc and throwFlag play no part, since an element gets the fixed
// flags of the store. Other names follow the ordinary rules.
int JS_ArrayDefineOwnProperty(VXObjectBase* array, const char* name, const ScriptValue* desc, bool throwFlag) {
    if (StoreByDigits(array, name, desc)) return JS_DEFINE_DONE;
    return JS_DefineOwnPropertyOrdinary(array, name, desc, throwFlag);
}

void JS_ArrayPutByName(VXObjectBase* array, const ScriptValue* value, const char* name) {
    if (StoreByDigits(array, name, value)) return;
    JS_DefineOwnProperty(array, name, value, false);
}

// Every argument is an element, even a single number: the literal [5] is one element holding 5,
// where Construct would make five holes. The array is complete before result is released.
void JS_NewArrayLiteral(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    ScriptValue made;
    ScriptValue_InitUndefined(&made);
    ScriptValue* e = JS_NewArrayObject(&made, static_cast<uint32_t>(argc > 0 ? argc : 0));
    for (int i = 0; i < argc; ++i) {
        JS_CopyValue(&e[i], &args[i]);
        e[i].flags = VALUE_FLAGS_NEW_VARIABLE;
    }
    ScriptValue_Free(result);
    ScriptValue_CopyFields(result, made);
}

// Sets up Array for a new environment. The object prototype must exist by now, because the array
// prototype inherits from it.
void JS_InitArrayObject() {
    ScriptValue made;
    ScriptValue_InitUndefined(&made);
    JS_NewPlainObject(&made, nullptr, nullptr, 0, nullptr);
    VXObjectBase* prototype = made.obj;
    prototype->class_name = "[[Array]]";
    prototype->prototype = g_JSPrototypes.object;
    prototype->flags |= 1;
    // Published here because TurnIntoArray takes the prototype of each new array from this global.
    g_JSPrototypes.array = prototype;
    static const struct {
        const char* name;
        BuiltinFunction entry;
        int length;
    } kMethods[] = {
        {"toString", ToString, 0},        {"toLocaleString", ToLocaleString, 0},
        {"concat", Concat, 1},            {"join", Join, 0},
        {"pop", Pop, 0},                  {"push", Push, 1},
        {"reverse", Reverse, 0},          {"shift", Shift, 0},
        {"slice", Slice, 2},              {"sort", JS_Array_Sort, 1},
        {"splice", Splice, 2},            {"unshift", Unshift, 1},
        {"indexOf", IndexOf, 1},          {"lastIndexOf", LastIndexOf, 1},
        {"every", JS_Array_Every, 1},     {"some", JS_Array_Some, 1},
        {"forEach", JS_Array_ForEach, 1}, {"map", JS_Array_Map, 1},
        {"filter", JS_Array_Filter, 1},   {"reduce", JS_Array_Reduce, 1},
        {"reduceRight", JS_Array_ReduceRight, 1},
    };
    for (const auto& m : kMethods) JS_AddMethod(prototype, m.name, m.entry, m.length, 6);
    VXObjectBase* constructor = JS_MakeNativeFunction(Construct, 0);
    // The same entry serves a plain call and `new`, so Array(3) and new Array(3) make the same
    // kind of array.
    JS_SetInternalPointer(constructor, "[[Construct]]", reinterpret_cast<void*>(&Construct));
    JS_AddMethod(constructor, "isArray", IsArray, 0, 0);
    // The two are linked both ways, so script can reach the constructor from an array and the
    // prototype from the constructor.
    JS_StoreObjectProperty(prototype, "constructor", constructor, 0);
    JS_SetPrototypeProperty(constructor, prototype, 0);
    JS_SetGlobalProperty("Array", constructor, 0);
    // The arrays' shared "length" pair is made with the environment, not by
    // its first array: what the runtime keeps is all there from the start,
    // and the pair's functions are this environment's.
    s_lengthPair = NewLengthPair();
}
