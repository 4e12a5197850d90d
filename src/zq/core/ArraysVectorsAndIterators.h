#pragma once
// The library's containers: the library array zq_array (a record whose row
// 0 holds the elements), the numeric vector (a one-row ds_grid) and the
// list iterator over a ds_list.

#include "GameCode.h"

namespace ksl {

enum ZqIteratorField { kIteratorList = 0, kIteratorNext };

// A new array of the values in order.
Value zq_array_decl(int count, const Value* values);
// A new array of n elements (truncated; none below 1), each v.
Value zq_array_alloc(CInstance* self, CInstance* other, double n, const Value& v);
// Element i of row 0; outside the row (or of no array) the element read's
// run-time error.
Value zq_array_wget(const Value& a, double i);
// Element i becomes v in place, for every holder (array_set).
void zq_array_wset(CInstance* self, CInstance* other, const Value& a, double i, const Value& v);
// Appends v in place; the index it was stored at.
double zq_array_push(CInstance* self, CInstance* other, const Value& a, const Value& v);
// A copy one level deep, with the same tag.
Value zq_array_copy(const Value& a);
// The number of elements; the same read in place, 0 for anything that is
// not an array.
double zq_array_length(const Value& a);
inline int32_t zq_array_count(const ScriptValue* a) {
    return a && a->kind == ValueKind::Array && a->arr && a->arr->rowCount > 0 ? a->arr->rows[0].length : 0;
}

// A ds_grid n wide (truncated) and 1 high, every cell v.
double zq_type_vector__new(CInstance* self, CInstance* other, double n, const Value& v);

Value ksl_ds__ArrayList_ListIterator_create(const Value& list);
bool ksl_ds__ArrayList_ListIterator_hasNext(CInstance* self, CInstance* other, const Value& iterator);
// The next value (undefined past the end); the cursor moves on either way.
Value ksl_ds__ArrayList_ListIterator_next(CInstance* self, CInstance* other, const Value& iterator);

}  // namespace ksl
