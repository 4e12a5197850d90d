#include "zq/core/ArraysVectorsAndIterators.h"

#include "zq/core/LibraryStartUp.h"

namespace ksl {

namespace {

constexpr int32_t kTag = ARRAY_ROW_STRIDE;  // element [1][0]

}  // namespace

// The tag first, then the elements from the last, so that the row grows
// once to its length.
Value zq_array_decl(int count, const Value* values) {
    Value r;
    zq_set_field(r, kTag, Global(kslVar_mt_zq_array));
    for (int i = count - 1; i >= 0; --i) zq_set_field(r, i, values[i]);
    return r;
}

Value zq_array_alloc(CInstance*, CInstance*, double n, const Value& v) {
    Value r = zq_array_decl(0, nullptr);
    for (int i = Int(n) - 1; i >= 0; --i) zq_wset(r, i, v);
    return r;
}

Value zq_array_wget(const Value& a, double i) {
    Value copy = a;
    Value out(ScriptValue_ArrayElementAt(copy.Raw(), At(i)));
    return out;
}

void zq_array_wset(CInstance* self, CInstance* other, const Value& a, double i, const Value& v) {
    if (a.v.kind == ValueKind::Array) {
        zq_wset(a, Int(i), v);
        return;
    }
    Call(kslFunc_array_set, self, other, a, i, v);  // its report
}

double zq_array_push(CInstance* self, CInstance* other, const Value& a, const Value& v) {
    double n = zq_array_length(a);
    zq_array_wset(self, other, a, n, v);
    return n;
}

// A private copy of both rows (elements that are arrays stay shared), as
// a write through a holder that does not own the array makes it.
Value zq_array_copy(const Value& a) {
    if (a.v.kind != ValueKind::Array || !a.v.arr) return a;
    Value r;
    ++a.v.arr->refCount;  // the clone takes this reference over
    r.v.kind = ValueKind::Array;
    r.v.arr = ScriptArray_Clone(a.v.arr, r.Raw());
    return r;
}

double zq_array_length(const Value& a) { return zq_array_count(a.Raw()); }

double zq_type_vector__new(CInstance* self, CInstance* other, double n, const Value& v) {
    Value grid = Call(kslFunc_ds_grid_create, self, other, Int(n), 1);
    Call(kslFunc_ds_grid_clear, self, other, grid, v);
    return grid.Real();
}

Value ksl_ds__ArrayList_ListIterator_create(const Value& list) {
    Value it;
    zq_set_field(it, kTag, Global(kslVar_mt_ksl_ds__ArrayList_ListIterator));
    zq_set_field(it, kIteratorNext, 0);
    zq_set_field(it, kIteratorList, list);
    return it;
}

bool ksl_ds__ArrayList_ListIterator_hasNext(CInstance* self, CInstance* other, const Value& iterator) {
    return Lt(zq_field(iterator, kIteratorNext).Real(),
              Call(kslFunc_ds_list_size, self, other, zq_field(iterator, kIteratorList)).Real());
}

Value ksl_ds__ArrayList_ListIterator_next(CInstance* self, CInstance* other, const Value& iterator) {
    double index = zq_field(iterator, kIteratorNext).Real();
    zq_wset(iterator, kIteratorNext, index + 1);
    return Call(kslFunc_ds_list_find_value, self, other, zq_field(iterator, kIteratorList), index);
}

}  // namespace ksl

ScriptValue* ksl_Script_zq_array_decl(CInstance*, CInstance*, ScriptValue* result, int argc, ScriptValue** args) {
    std::vector<ksl::Value> values;
    for (int i = 0; i < argc; ++i) values.emplace_back(args[i]);
    return ksl::Return(result, ksl::zq_array_decl(argc, values.data()));
}
