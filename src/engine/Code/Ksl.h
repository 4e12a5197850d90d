#pragma once
// Game code over the runtime. The game's scripts and object events are C++
// written against these thin accessors, in the form the script compiler
// would give them:
//
// - An object's events live in src/game/<folder>/<Object>.cpp as
//   `void ksl_Object_<Object>_<Event>_<n>(CInstance* self, CInstance* other)`
//   (the event names of kdat: Create, Destroy, Alarm, Step, Other, Draw,
//   KeyPress ...); the object's record is data/objects/<Object>.json.
// - The scripts of one family live in one file named after it; each is
//   `ScriptValue* ksl_Script_<name>(self, other, result, argc, args)`, as a
//   rule written as its typed form `ksl::<name>(self, other, ...)`, declared
//   in the family's header for C++ callers, plus `KSL_SCRIPT(<name>)`, which
//   defines the script form over it.
// - Every body links a trace frame first, named after its unit, so that
//   run-time errors name it: `ScriptTraceScope trace(__func__);` in an event,
//   `ScriptTraceScope trace("ksl_Script_<name>");` in a typed form.
// - Every variable is a runtime variable reached through its name cell
//   `kslVar_<name>` (listed in data/manifest/<folder>.json); nothing of the
//   game's state lives in C++ statics. Reading a variable that no code has
//   set is a run-time error. Built-ins are called by id through
//   `kslFunc_<name>`; resources are named by the generated constants
//   (obj::System, rm::rLogos, scr::make).
// - Numbers compare with the scripts' tolerance (Eq, Lt, Gt); a value is
//   true above 0.5 (True); ids are reals, `noone` is -4.
// - A stand-in for a neighbour's object or script lives in its owner's file,
//   marked "Stand-in", until the owning work replaces it there.

#include <cstdint>
#include <type_traits>
#include <utility>

#include "Code/BuiltinTable.h"
#include "Code/CompiledGameLink.h"
#include "Code/ScriptTraceFrame.h"
#include "Code/ScriptValue.h"
#include "Code/ValueOperators.h"
#include "Object/Instance_Class.h"
#include "Variable/BuiltinVar.h"
#include "Variable/Variable_Access.h"
#include "Variable/With.h"

class CDS_Map;

namespace ksl {

constexpr double kNoone = -4;
constexpr double kEpsilon = 1e-10;  // the compiled scripts' comparison tolerance
constexpr int32_t kUserBase = 100000;

// ---- Numbers --------------------------------------------------------------------------------

inline bool True(double d) { return d > 0.5; }
inline bool Eq(double a, double b) { return a - b <= kEpsilon && b - a <= kEpsilon; }
inline bool Lt(double a, double b) { return a - b < -kEpsilon; }
inline bool Gt(double a, double b) { return a - b > kEpsilon; }
inline bool Le(double a, double b) { return !Gt(a, b); }
inline bool Ge(double a, double b) { return !Lt(a, b); }
inline int32_t Int(double d) { return Real_TruncateInt32(d); }
// The scripts' `mod` on reals: the remainder with the sign of the dividend.
inline double Mod(double a, double b) { return Real_Mod(a, b); }

// A number of any numeric kind; other kinds go through the converter,
// which reports them.
inline double Num(const ScriptValue* v) {
    return v->kind == ValueKind::Real ? v->real : ScriptValue_ToReal(const_cast<ScriptValue*>(v));
}

// ---- Values ---------------------------------------------------------------------------------

// A ScriptValue that releases what it holds.
class Value {
public:
    Value() { ScriptValue_InitUndefined(&v); }
    Value(double d) { ScriptValue_InitReal(&v, d); }
    Value(int i) { ScriptValue_InitReal(&v, i); }
    Value(int64_t i) { ScriptValue_InitReal(&v, static_cast<double>(i)); }
    Value(bool b) { ScriptValue_InitReal(&v, b ? 1 : 0); }
    Value(const char* text) { ScriptValue_InitString(&v, text); v.flags = 0; }
    Value(const ScriptValue* s) { ScriptValue_CopyNew(&v, s); }
    Value(const void*) = delete;  // an instance pointer is not a value: pass its Id
    Value(const Value& o) { ScriptValue_CopyNew(&v, &o.v); }
    Value(Value&& o) noexcept : v(o.v) {
        if (v.kind == ValueKind::Array && v.arr && v.arr->owner == &o.v) v.arr->owner = &v;
        ScriptValue_InitUndefined(&o.v);
    }
    Value& operator=(const Value& o) {
        ScriptValue_Assign(&v, &o.v);
        return *this;
    }
    Value& operator=(Value&& o) noexcept {
        if (this != &o) {
            ScriptValue_Free(&v);
            v = o.v;
            if (v.kind == ValueKind::Array && v.arr && v.arr->owner == &o.v) v.arr->owner = &v;
            ScriptValue_InitUndefined(&o.v);
        }
        return *this;
    }
    ~Value() { ScriptValue_Free(&v); }

    // The scripts' +=: numbers add, texts join.
    Value& operator+=(const Value& o) {
        ScriptValue_AddAssign(&v, const_cast<ScriptValue*>(&o.v));
        return *this;
    }

    double Real() const { return Num(&v); }
    bool True() const { return ksl::True(Real()); }
    int32_t Int() const { return ksl::Int(Real()); }
    bool IsString() const { return v.kind == ValueKind::String; }
    bool IsUndefined() const { return v.kind == ValueKind::Undefined; }
    bool IsNumber() const {
        ValueKind k = v.kind;
        return k == ValueKind::Real || k == ValueKind::Int32 || k == ValueKind::Int64 || k == ValueKind::Bool;
    }
    // The text of a String, "" for other kinds.
    const char* Text() const {
        const char* t = ScriptValue_GetText(&v);
        return t ? t : "";
    }
    ScriptValue* Raw() { return &v; }
    const ScriptValue* Raw() const { return &v; }

    ScriptValue v;
};

// The scripts' == on values (numbers within the tolerance, texts byte-wise).
inline bool Same(const Value& a, const Value& b) { return ScriptValue_Compare(&a.v, &b.v, kEpsilon) == 0; }
// A value that is a number equal to d; a text or undefined never is.
inline bool NumberIs(const Value& v, double d) { return v.IsNumber() && Eq(v.Real(), d); }

// ---- Variables --------------------------------------------------------------------------------
// `var` is a name cell; its id is a built-in variable's index (below 10000)
// or a user variable's id (100000 + slot). `index` picks an array element
// (row * 32000 + column).

inline Value Get(CInstance* self, const CompiledNameCell& var, int32_t index = ARRAY_INDEX_NONE) {
    Value out;
    Variable_GetValue(self, var.id, index, &out.v);
    return out;
}
// The variable as a number; the common case reads the slot in place.
inline double Real(CInstance* self, const CompiledNameCell& var) {
    if (var.id >= kUserBase) return Num(self->GetSlot(var.id - kUserBase));
    return Get(self, var).Real();
}
inline bool Is(CInstance* self, const CompiledNameCell& var) { return True(Real(self, var)); }

inline void Set(CInstance* self, const CompiledNameCell& var, const Value& value,
                int32_t index = ARRAY_INDEX_NONE) {
    Variable_SetValue(self, var.id, index, &value.v);
}
inline void Set(CInstance* self, const CompiledNameCell& var, double d) {
    if (var.id >= kUserBase) {
        ScriptValue_SetReal(self->GetSlot(var.id - kUserBase), d);
        return;
    }
    Set(self, var, Value(d));
}
// var += d, for numbers.
inline void Add(CInstance* self, const CompiledNameCell& var, double d) { Set(self, var, Real(self, var) + d); }

// Another instance's variable: `target` is an instance id or an object
// index (its first instance). No instance: undefined (0 as a number).
inline Value Of(double target, const CompiledNameCell& var, int32_t index = ARRAY_INDEX_NONE) {
    Value out;
    Variable_GetOfTarget(Int(target), var.id, index, &out.v);
    return out;
}
inline double RealOf(double target, const CompiledNameCell& var) {
    Value v = Of(target, var);
    return v.IsUndefined() ? 0 : v.Real();
}
inline bool IsOf(double target, const CompiledNameCell& var) { return True(RealOf(target, var)); }
// Writes every instance the target names.
inline void SetOf(double target, const CompiledNameCell& var, const Value& value, int32_t index = ARRAY_INDEX_NONE) {
    Variable_SetOfTarget(Int(target), var.id, index, &value.v);
}

// Globals.
inline Value Global(const CompiledNameCell& var, int32_t index = ARRAY_INDEX_NONE) {
    Value out;
    Variable_GetGlobal(var.id, index, &out.v);
    return out;
}
inline double GlobalReal(const CompiledNameCell& var) { return Global(var).Real(); }
inline bool IsGlobal(const CompiledNameCell& var) { return True(GlobalReal(var)); }
inline void SetGlobal(const CompiledNameCell& var, const Value& value, int32_t index = ARRAY_INDEX_NONE) {
    Variable_SetGlobal(var.id, index, &value.v);
}

// Direct reads of the data structures for hot game code, with the
// built-ins' meaning: null for a missing map, key, grid or cell. A DsLock
// held around many reads saves taking the structures' lock for each.
class DsLock {
public:
    DsLock();
    ~DsLock();
    DsLock(const DsLock&) = delete;
    DsLock& operator=(const DsLock&) = delete;
};
const ScriptValue* Ds_MapFind(double map, double key);
const ScriptValue* Ds_MapFind(double map, const Value& key);
const ScriptValue* Ds_GridCell(double grid, double x, double y);
const ScriptValue* Ds_ListValue(double list, double index);
// Writes a number into an existing cell; false (nothing written) when the
// grid or the cell is missing.
bool Ds_GridSetReal(double grid, double x, double y, double value);

// A grid of zeros and an empty list, made as ds_grid_create and
// ds_list_create make them without a built-in call, for code that makes
// many. The grid's sides must be whole numbers the built-in accepts: for
// any others nothing is made and the result is -1 (the built-in reports them).
double Ds_GridCreate(double width, double height);
double Ds_ListCreate();

// One map found once for many look-ups; use it under a DsLock.
class DsMapView {
public:
    explicit DsMapView(double map);
    const ScriptValue* Find(double key) const;

private:
    const CDS_Map* map_;
};

// The packed index of element [i] or [row, column].
inline int32_t At(double i) { return Int(i); }
inline int32_t At(double row, double column) { return Int(row) * ARRAY_ROW_STRIDE + Int(column); }

// ---- Calls ----------------------------------------------------------------------------------

// A built-in, by the id its name cell resolved to. Inline, so that the call
// by id sees the arguments it was just given lie side by side.
inline Value CallArgs(const CompiledNameCell& fn, CInstance* self, CInstance* other, int argc, ScriptValue** args) {
    Value result;
    Builtin_CallById(self, other, &result.v, argc, fn.id, args, fn.name);
    return result;
}

template <class... A>
inline Value Call(const CompiledNameCell& fn, CInstance* self, CInstance* other, const A&... args) {
    if constexpr (sizeof...(A) == 0) {
        return CallArgs(fn, self, other, 0, nullptr);
    } else {
        Value values[] = {Value(args)...};
        ScriptValue* pointers[sizeof...(A)];
        for (size_t i = 0; i < sizeof...(A); ++i) pointers[i] = &values[i].v;
        return CallArgs(fn, self, other, static_cast<int>(sizeof...(A)), pointers);
    }
}

// A built-in of a service that this build may lack (Steam, extension
// functions, drawing families still to come): undefined, silently, while
// nothing registered the name; otherwise Call.
template <class... A>
inline Value CallIfPresent(const CompiledNameCell& fn, CInstance* self, CInstance* other, const A&... args) {
    return fn.id >= 0 ? Call(fn, self, other, args...) : Value();
}

// A script's arguments: a missing one reads as undefined.
const ScriptValue* Arg(int argc, ScriptValue** args, int i);
inline double ArgReal(int argc, ScriptValue** args, int i) {
    const ScriptValue* a = Arg(argc, args, i);
    return a->kind == ValueKind::Undefined ? 0 : Num(a);
}
inline ScriptValue* Return(ScriptValue* result, double d) {
    ScriptValue_SetReal(result, d);
    return result;
}
inline ScriptValue* Return(ScriptValue* result, const Value& v) {
    ScriptValue_Assign(result, &v.v);
    return result;
}

// ---- Script forms of typed forms ---------------------------------------------------------------
// KSL_SCRIPT(name) defines ksl_Script_<name>, the script form of the typed
// ksl::<name>: its arguments become the typed form's parameters (a double,
// a truth value, a Value; missing ones read as undefined) and its result
// the script's (void gives 0, a truth value 1 or 0). A typed form may take
// (self, other) first. Scripts with optional or any number of arguments
// write their script form by hand.

namespace detail {

template <class T>
T ArgAs(int argc, ScriptValue** args, int i) {
    if constexpr (std::is_same_v<T, double>) {
        return ArgReal(argc, args, i);
    } else if constexpr (std::is_same_v<T, bool>) {
        return True(ArgReal(argc, args, i));
    } else {
        static_assert(std::is_same_v<T, Value>, "a script parameter is a double, a bool or a Value");
        return Value(Arg(argc, args, i));
    }
}

template <class R>
ScriptValue* ResultOf(ScriptValue* result, const R& r) {
    if constexpr (std::is_same_v<R, bool>) {
        return Return(result, r ? 1.0 : 0.0);
    } else if constexpr (std::is_same_v<R, const char*>) {
        return Return(result, Value(r));
    } else {
        return Return(result, r);
    }
}

template <class R, class... P, size_t... I>
ScriptValue* Invoke(R (*fn)(CInstance*, CInstance*, P...), CInstance* self, CInstance* other, ScriptValue* result,
                    int argc, ScriptValue** args, std::index_sequence<I...>) {
    if constexpr (std::is_void_v<R>) {
        fn(self, other, ArgAs<std::decay_t<P>>(argc, args, static_cast<int>(I))...);
        return Return(result, 0);
    } else {
        return ResultOf(result, fn(self, other, ArgAs<std::decay_t<P>>(argc, args, static_cast<int>(I))...));
    }
}

template <class R, class... P, size_t... I>
ScriptValue* Invoke(R (*fn)(P...), CInstance*, CInstance*, ScriptValue* result, int argc, ScriptValue** args,
                    std::index_sequence<I...>) {
    if constexpr (std::is_void_v<R>) {
        fn(ArgAs<std::decay_t<P>>(argc, args, static_cast<int>(I))...);
        return Return(result, 0);
    } else {
        return ResultOf(result, fn(ArgAs<std::decay_t<P>>(argc, args, static_cast<int>(I))...));
    }
}

template <class R, class... P>
constexpr auto Params(R (*)(CInstance*, CInstance*, P...)) { return std::index_sequence_for<P...>{}; }
template <class R, class... P>
constexpr auto Params(R (*)(P...)) { return std::index_sequence_for<P...>{}; }

}  // namespace detail

template <auto Fn>
ScriptValue* Adapt(CInstance* self, CInstance* other, ScriptValue* result, int argc, ScriptValue** args) {
    return detail::Invoke(Fn, self, other, result, argc, args, detail::Params(Fn));
}

#define KSL_SCRIPT(name)                                                                                   \
    ScriptValue* ksl_Script_##name(CInstance* self, CInstance* other, ScriptValue* result, int argc,       \
                                   ScriptValue** args) {                                                    \
        return ksl::Adapt<&ksl::name>(self, other, result, argc, args);                                     \
    }

// Calls a compiled script with values, as another script would.
template <class... A>
inline Value Script(CompiledScriptFunction fn, CInstance* self, CInstance* other, const A&... args) {
    Value result;
    if constexpr (sizeof...(A) == 0) {
        fn(self, other, &result.v, 0, nullptr);
    } else {
        Value values[] = {Value(args)...};
        ScriptValue* pointers[sizeof...(A)];
        for (size_t i = 0; i < sizeof...(A); ++i) pointers[i] = &values[i].v;
        fn(self, other, &result.v, static_cast<int>(sizeof...(A)), pointers);
    }
    return result;
}

// ---- with --------------------------------------------------------------------------------------

// The with statement over a target (an object index with its descendants,
// an instance id, -1 self, -2 other, -3 all): inside the loop `self` is each
// target in turn and `other` the instance that began it; both come back at
// the end, also on break or return.
//
//     for (With w(self, other, obj::Man); w.Next();) { ... self ... }
class With {
public:
    With(CInstance*& self, CInstance*& other, double target) : self_(self), other_(other) {
        count_ = With_Begin(&it_, &self, &other, Int(target));
    }
    ~With() { With_End(&it_, &self_, &other_); }
    With(const With&) = delete;
    With& operator=(const With&) = delete;

    bool Next() {
        if (count_ <= 0) return false;
        if (first_) {
            first_ = false;
            return true;
        }
        return With_Next(&it_, &self_);
    }

private:
    CInstance*& self_;
    CInstance*& other_;
    WithIterator it_;
    int32_t count_;
    bool first_ = true;
};

// Writes the variable in every instance the target names; with none it
// changes nothing (where SetOf reports a missing instance).
inline void SetEach(CInstance* self, CInstance* other, double target, const CompiledNameCell& var,
                    const Value& value) {
    for (With w(self, other, target); w.Next();) Set(self, var, value);
}

// The id of an instance as scripts hold it.
inline double Id(const CInstance* inst) { return inst ? inst->id : kNoone; }

}  // namespace ksl
