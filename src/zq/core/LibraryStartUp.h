#pragma once
// The netplay library's start: its records (arrays whose row 0 holds the
// fields and element [1][0] the metatype of their class), the registry of
// classes and enums, the callback slots and zq_init, which makes the
// library's whole global state with its defaults and then runs the
// modules' initialisers.

#include "GameCode.h"

namespace ksl {

// A new record of a class: `fields` fields, undefined or given by `values`,
// and the class's metatype (the registry global, shared) at [1][0].
Value zq_record_new(const CompiledNameCell& metatype, int fields, const Value* values = nullptr);
// Field i of a record; undefined when the record is not an array or is
// shorter.
Value zq_field(const Value& record, int i);
// Writes field i through this holder (a record being built: a holder that
// does not own the array copies it first).
void zq_set_field(Value& record, int i, const Value& value);
// Writes field i in place, for every holder of the record (array_set).
void zq_wset(const Value& record, int i, const Value& value);

// A class record [id, name, undefined] with 107 at [1][0], and an enum
// record [id, name] with 108 at [1][0].
Value zq_trelk_class_create(double id, const Value& name);
Value zq_trelk_enum_create(double id, const Value& name);

// Whether a callback slot's value names a script: not undefined and not
// below 0.
bool zq_funcValid(const Value& f);

// Calls the script with that index, as script_execute does, with the
// caller's self and other; nothing (undefined) when no script has it.
Value zq_script_call_args(CInstance* self, CInstance* other, int32_t index, int argc, ScriptValue** args);
// Calls the script a callback slot holds the same way; nothing when the
// slot fails zq_funcValid.
Value zq_slot_call_args(CInstance* self, CInstance* other, const CompiledNameCell& slot, int argc,
                        ScriptValue** args);

// Hands the values to call(argc, args) as the runtime's argument array,
// held on the stack: the input evaluator calls scripts on every poll.
template <class F, class... A>
Value zq_with_args(const F& call, const A&... args) {
    if constexpr (sizeof...(A) == 0) {
        return call(0, nullptr);
    } else {
        Value values[] = {Value(args)...};
        ScriptValue* pointers[sizeof...(A)];
        for (size_t i = 0; i < sizeof...(A); ++i) pointers[i] = values[i].Raw();
        return call(static_cast<int>(sizeof...(A)), pointers);
    }
}
template <class... A>
Value zq_script_call(CInstance* self, CInstance* other, int32_t index, const A&... args) {
    return zq_with_args([&](int argc, ScriptValue** values) { return zq_script_call_args(self, other, index, argc, values); },
                        args...);
}
template <class... A>
Value zq_slot_call(CInstance* self, CInstance* other, const CompiledNameCell& slot, const A&... args) {
    return zq_with_args([&](int argc, ScriptValue** values) { return zq_slot_call_args(self, other, slot, argc, values); },
                        args...);
}

void zq_init(CInstance* self, CInstance* other);

}  // namespace ksl
