// Array.prototype.sort and the methods that call a function for each
// element (every, some, forEach, map, filter, reduce, reduceRight). They
// walk the element store of `this` directly.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Javascript/JS_Array.h"
#include "Javascript/JS_Builtins.h"
#include "Javascript/JS_Call.h"
#include "Javascript/JS_Convert.h"
#include "Javascript/JS_Exception.h"
#include "Javascript/JS_Function.h"
#include "Javascript/JS_Object.h"

namespace {

// Null when `this` has no object behind it. The callers below take a null store as zero elements
// and do not dereference it.
VXObjectBase* SortStoreOf(CInstance* self) {
    VXObjectBase* obj = JS_AsObject(self);
    return obj ? JS_ElementStore(obj) : nullptr;
}

// ---- sort ------------------------------------------------------------------------------------

enum class SortError { None, Conversion, Pending, Stopped };

// Undefined sorts after every value and holes after undefined, without a
// comparison being asked.
int Rank(const ScriptValue* v) {
    // For [undefined, 3, hole, 1] the ranks are 1, 0, 2, 0, so the sorted order is 1, 3,
    // undefined, hole.
    if (v->kind == ValueKind::Unset) return 2;
    return v->kind == ValueKind::Undefined ? 1 : 0;
}

// Compares byte by byte with strcmp, takes null as the empty text and reduces the answer to -1, 0
// or 1. Numbers compared as text follow their digits: "10" comes before "9" because '1' is less
// than '9'.
int CompareTexts(const char* a, const char* b) {
    const int c = std::strcmp(a ? a : "", b ? b : "");
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The state of one in-place sort. Elements are named by index and reordered through Swap alone, so
// slots and keys stay paired. Once error is set the recursion unwinds, and the elements stay in
// whatever order they had reached.
struct Sorter {
    VXObjectBase* store;
    // Null selects the default comparison by text.
    VXObjectBase* comparator;
    // The slot count at the start. Together with slots it is the snapshot that CompareByFunction
    // checks against the store after each script call.
    int32_t count;
    ScriptValue* slots = nullptr;
    // The text of each slot, made once when no element is an object (the
    // default comparison of primitives runs no script, so the texts cannot
    // change during the sort).
    std::vector<std::string> keys;
    // Set only after keys has an entry for each slot, since Swap and Compare index keys without a
    // bounds check.
    bool cached = false;
    // A comparison that fails sets this and returns 0, so the 0 must not be read as "equal" before
    // error has been checked.
    SortError error = SortError::None;

    void Swap(int32_t i, int32_t j) {
        if (i == j) return;
        std::swap(slots[i], slots[j]);
        // The text has to travel with its element, or a later Compare would judge the slot by
        // another element's text.
        if (cached) std::swap(keys[i], keys[j]);
    }

    int Compare(int32_t i, int32_t j) {
        const ScriptValue* x = &slots[i];
        const ScriptValue* y = &slots[j];
        const int rx = Rank(x), ry = Rank(y);
        // Settles each pair that holds an undefined or a hole: undefined against a hole gives -1,
        // two holes give 0. The comparator and the text conversion therefore see only rank 0
        // values.
        if (rx || ry) return rx > ry ? 1 : (rx < ry ? -1 : 0);
        if (comparator) return CompareByFunction(x, y);
        if (cached) return CompareTexts(keys[i].c_str(), keys[j].c_str());
        // Reached when there is no comparator and at least one element is an object. Converting an
        // object can run script, so the texts are made afresh for each comparison.
        ScriptValue sx, sy;
        ScriptValue_InitUndefined(&sx);
        ScriptValue_InitUndefined(&sy);
        int status = JS_ToString(&sx, x);
        // The second value is converted only if the first succeeded, so status still tells how the
        // first failure came about.
        if (status == JS_STATUS_OK) status = JS_ToString(&sy, y);
        int c = 0;
        if (status == JS_STATUS_OK) c = CompareTexts(ScriptValue_GetText(&sx), ScriptValue_GetText(&sy));
        else error = status == JS_STATUS_THROWN ? SortError::Pending : SortError::Conversion;
        ScriptValue_Free(&sx);
        ScriptValue_Free(&sy);
        return c;
    }

    int CompareByFunction(const ScriptValue* x, const ScriptValue* y) {
        ScriptValue pair[2];
        // The comparator gets copies because it may change the array while it runs, and x and y
        // point straight into the slots.
        ScriptValue_CopyNew(&pair[0], x);
        ScriptValue_CopyNew(&pair[1], y);
        ScriptValue out;
        ScriptValue_InitUndefined(&out);
        const int called = JS_CallFunction(g_JSGlobalScope, &out, comparator, 2, pair);
        ScriptValue_Free(&pair[0]);
        ScriptValue_Free(&pair[1]);
        // A comparison that shrank or moved the store ends the sort where it is.
        if (store->slots != slots || store->slot_count < count) error = SortError::Stopped;
        // Tested after the store check, so a thrown exception takes precedence over Stopped when
        // both happen in one call.
        if (called == JS_STATUS_THROWN) error = SortError::Pending;
        if (error != SortError::None) {
            ScriptValue_Free(&out);
            return 0;
        }
        ScriptValue number;
        ScriptValue_InitUndefined(&number);
        const int status = JS_ToNumber(&number, &out);
        ScriptValue_Free(&out);
        if (status != JS_STATUS_OK || number.kind != ValueKind::Real) {
            error = status == JS_STATUS_THROWN ? SortError::Pending : SortError::Conversion;
            return 0;
        }
        // The fraction is dropped before the sign is read: 1.5 gives 1, while 0.5 and -0.5 both
        // count as equal. NaN fails both tests below and also gives 0.
        const double d = std::trunc(number.real);
        return d < 0 ? -1 : (d > 0 ? 1 : 0);
    }

    // The quicksort with the middle element as pivot. The smaller side is
    // sorted by recursion and the larger one in the loop, so the depth
    // stays logarithmic whatever the input.
    void Sort(int32_t lo, int32_t hi) {
        while (lo < hi && error == SortError::None) {
            // Parks the middle element at lo as the pivot, which splits input that is already
            // sorted evenly. Adding half the distance to lo avoids the overflow that lo + hi could
            // have.
            Swap(lo, lo + (hi - lo) / 2);
            // During the scan, slots lo+1 to last are less than the pivot and slots last+1 to i-1
            // are not.
            int32_t last = lo;
            for (int32_t i = lo + 1; i <= hi; ++i) {
                const int c = Compare(i, lo);
                // Must come before the swap: after Stopped, slots may point at memory the store no
                // longer uses.
                if (error != SortError::None) return;
                if (c < 0) Swap(++last, i);
            }
            // Puts the pivot between the two parts, at its final place. With a numeric comparator
            // [5,1,4,2,3] takes pivot 4, becomes [4,1,2,3,5] after the scan and [3,1,2,4,5] here,
            // with last = 3. The right part (one element) then goes to the recursion and the loop
            // continues with hi = 2. Equal elements may change their relative order.
            Swap(lo, last);
            if (last - lo < hi - last) {
                Sort(lo, last - 1);
                lo = last + 1;
            } else {
                Sort(last + 1, hi);
                hi = last - 1;
            }
        }
    }
};

// ---- The callback methods ------------------------------------------------------------------

struct CallbackMessages {
    // The TypeError text for a first argument that is missing or not callable.
    const char* notCallable;
    const char* failed;
};

// The pieces join as adjacent string literals, so name has to be a literal and not a variable.
#define JS_CALLBACK_MESSAGES(name)                                                      \
    CallbackMessages{"Could not call comparison function from Array.prototype." name, \
                     "Type error occurred in function called by Array.prototype." name}

enum class Walk { Every, Some, ForEach, Map, Filter };

// One loop serves five methods, and walk decides what each callback result means. On a throw or a
// callback that cannot be called, result is left as it was.
void Iterate(Walk walk, const CallbackMessages& messages, ScriptValue* result, CInstance* self, int argc,
             ScriptValue* args) {
    if (argc < 1 || !JS_IsCallable(&args[0])) {
        JS_ThrowTypeError(messages.notCallable);
        return;
    }
    VXObjectBase* callback = args[0].obj;
    // A second argument that is not an object is ignored, and the callback then runs with the
    // global scope as `this`.
    VXObjectBase* thisObject = argc > 1 && JS_IsObjectValue(&args[1]) ? args[1].obj : g_JSGlobalScope;
    VXObjectBase* array = JS_AsObject(self);
    VXObjectBase* store = SortStoreOf(self);
    const int32_t count = store ? store->slot_count : 0;
    ScriptValue made;
    ScriptValue_InitUndefined(&made);
    // Map asks for the full length at once, so a hole in the source keeps its position in the new
    // array. Filter starts at zero and appends.
    if (walk == Walk::Map || walk == Walk::Filter)
        JS_NewArrayObject(&made, walk == Walk::Map ? static_cast<uint32_t>(count) : 0);
    // The answer when no callback decides otherwise: for an empty array every gives true and some
    // gives false.
    bool answer = walk == Walk::Every;
    ScriptValue out;
    ScriptValue_InitUndefined(&out);
    // The count is fixed before the first call, so elements the callback appends are not visited.
    // The store's own count is read again each round because the callback may also shrink it.
    for (int32_t i = 0; i < count && i < store->slot_count; ++i) {
        ScriptValue* element = store->GetSlot(i);
        // Holes are passed over without a call, but an element explicitly set to undefined is
        // visited.
        if (element->kind == ValueKind::Unset) continue;
        ScriptValue callArgs[3];
        callArgs[0] = *element;
        ScriptValue_InitReal(&callArgs[1], i);
        JS_InitObject(&callArgs[2], array);
        // out is shared by the rounds. Clearing it keeps a callback that returns nothing from
        // showing the previous round's value.
        ScriptValue_SetUndefined(&out);
        if (JS_CallFunction(thisObject, &out, callback, 3, callArgs) == JS_STATUS_THROWN) {
            ScriptValue_Free(&out);
            return;
        }
        const bool truth = JS_ToBoolean(&out);
        if (walk == Walk::Every && !truth) {
            answer = false;
            break;
        }
        if (walk == Walk::Some && truth) {
            answer = true;
            break;
        }
        if (walk == Walk::Map) {
            char name[16];
            std::snprintf(name, sizeof name, "%d", i);
            JS_ArrayPutByName(made.obj, &out, name);
        } else if (walk == Walk::Filter && truth) {
            // The current slot count is the next free index, so kept elements close up: keeping
            // values above 4 from [5,2,8] puts 5 at 0 and 8 at 1.
            VXObjectBase* to = JS_ElementStore(made.obj);
            if (!JS_ArrayStoreSet(to, static_cast<uint32_t>(to->slot_count), store->GetSlot(i))) break;
        }
    }
    ScriptValue_Free(&out);
    switch (walk) {
    case Walk::Every: case Walk::Some: ScriptValue_SetBool(result, answer); break;
    case Walk::ForEach: ScriptValue_SetUndefined(result); break;
    case Walk::Map: case Walk::Filter:
        // The new array is handed over field by field, so made must not be freed afterwards.
        ScriptValue_Free(result);
        ScriptValue_CopyFields(result, made);
        break;
    }
}

void Reduce(bool fromRight, const CallbackMessages& messages, ScriptValue* result, CInstance* self, int argc,
            ScriptValue* args) {
    if (argc < 1 || !JS_IsCallable(&args[0])) {
        JS_ThrowTypeError(messages.notCallable);
        return;
    }
    VXObjectBase* callback = args[0].obj;
    VXObjectBase* array = JS_AsObject(self);
    VXObjectBase* store = SortStoreOf(self);
    const int32_t count = store ? store->slot_count : 0;
    ScriptValue accumulator;
    ScriptValue_InitUndefined(&accumulator);
    // For an empty array walked from the right this is -1, and the loop below does not run.
    int32_t k = fromRight ? count - 1 : 0;
    const int32_t step = fromRight ? -1 : 1;
    // What counts is that a second argument was passed, not its value: an explicit undefined is a
    // starting value too.
    if (argc > 1) {
        JS_CopyValue(&accumulator, &args[1]);
    } else {
        // Also covers a null store, whose count is 0, before the slot is read below.
        if (count == 0) {
            JS_ThrowTypeError("NoMessage");
            return;
        }
        JS_CopyValue(&accumulator, store->GetSlot(k));
        k += step;
    }
    // Both bounds are tested because k may run either way. reduceRight over [1,2,3] without a
    // starting value begins with 3, then calls with (3, 2) at index 1 and with that result and 1
    // at index 0.
    for (; k >= 0 && k < count && k < store->slot_count; k += step) {
        ScriptValue* element = store->GetSlot(k);
        if (element->kind == ValueKind::Unset) continue;
        ScriptValue callArgs[4];
        callArgs[0] = accumulator;
        callArgs[1] = *element;
        ScriptValue_InitReal(&callArgs[2], k);
        JS_InitObject(&callArgs[3], array);
        ScriptValue out;
        ScriptValue_InitUndefined(&out);
        const int status = JS_CallFunction(g_JSGlobalScope, &out, callback, 4, callArgs);
        // The old accumulator is released only after the call, since callArgs[0] was made from it.
        // Moving out in before the status test lets one free cover the thrown case too.
        ScriptValue_Free(&accumulator);
        ScriptValue_CopyFields(&accumulator, out);
        if (status == JS_STATUS_THROWN) {
            ScriptValue_Free(&accumulator);
            return;
        }
    }
    ScriptValue_Free(result);
    ScriptValue_CopyFields(result, accumulator);
}

}  // namespace

void JS_Array_Sort(ScriptValue* result, CInstance* self, CInstance*, int argc, ScriptValue* args) {
    VXObjectBase* comparator = nullptr;
    // Only a missing or undefined argument selects the default order. Other values must be
    // callable.
    if (argc > 0 && args[0].kind != ValueKind::Undefined) {
        if (!JS_IsCallable(&args[0])) {
            JS_ThrowTypeError("Could not call comparison function from Array.prototype.sort");
            return;
        }
        comparator = args[0].obj;
    }
    VXObjectBase* store = SortStoreOf(self);
    if (store && store->slots && store->slot_count > 1) {
        // Takes the count and slot address now, before any comparator can run.
        Sorter sorter{store, comparator, store->slot_count, store->slots, {}};
        if (!comparator) {
            bool primitives = true;
            for (int32_t i = 0; i < store->slot_count && primitives; ++i)
                primitives = store->slots[i].kind != ValueKind::Object;
            if (primitives) {
                sorter.keys.resize(static_cast<size_t>(store->slot_count));
                ScriptValue text;
                ScriptValue_InitUndefined(&text);
                for (int32_t i = 0; i < store->slot_count; ++i) {
                    // Undefined elements and holes keep an empty key, which is never read because
                    // Compare settles them by rank first.
                    if (Rank(&store->slots[i])) continue;
                    if (JS_ToString(&text, &store->slots[i]) == JS_STATUS_OK)
                        if (const char* t = ScriptValue_GetText(&text)) sorter.keys[i] = t;
                }
                ScriptValue_Free(&text);
                sorter.cached = true;
            }
        }
        sorter.Sort(0, store->slot_count - 1);
        // Only this kind raises an error here; for Pending the script's own exception is already
        // waiting.
        if (sorter.error == SortError::Conversion)
            JS_ThrowTypeError("Could not convert array entry to string in call to Array.prototype.sort.");
        if (sorter.error != SortError::None) return;
    }
    ScriptValue_Free(result);
    // The sort is in place, so the result is the same array object and not a copy.
    JS_InitObject(result, JS_AsObject(self));
}

void JS_Array_Every(ScriptValue* r, CInstance* self, CInstance*, int argc, ScriptValue* args) {
    Iterate(Walk::Every, JS_CALLBACK_MESSAGES("every"), r, self, argc, args);
}
void JS_Array_Some(ScriptValue* r, CInstance* self, CInstance*, int argc, ScriptValue* args) {
    Iterate(Walk::Some, JS_CALLBACK_MESSAGES("some"), r, self, argc, args);
}
void JS_Array_ForEach(ScriptValue* r, CInstance* self, CInstance*, int argc, ScriptValue* args) {
    Iterate(Walk::ForEach, JS_CALLBACK_MESSAGES("forEach"), r, self, argc, args);
}
void JS_Array_Map(ScriptValue* r, CInstance* self, CInstance*, int argc, ScriptValue* args) {
    Iterate(Walk::Map, JS_CALLBACK_MESSAGES("map"), r, self, argc, args);
}
void JS_Array_Filter(ScriptValue* r, CInstance* self, CInstance*, int argc, ScriptValue* args) {
    Iterate(Walk::Filter, JS_CALLBACK_MESSAGES("filter"), r, self, argc, args);
}
void JS_Array_Reduce(ScriptValue* r, CInstance* self, CInstance*, int argc, ScriptValue* args) {
    Reduce(false, JS_CALLBACK_MESSAGES("reduce"), r, self, argc, args);
}
void JS_Array_ReduceRight(ScriptValue* r, CInstance* self, CInstance*, int argc, ScriptValue* args) {
    Reduce(true, JS_CALLBACK_MESSAGES("reduceRight"), r, self, argc, args);
}
