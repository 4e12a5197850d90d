/*
 * Keeps the buttons, axes and positions a game defines by id, with one set of functions working on
 * three groups of script globals. A Registry names the globals of one kind and holds no values of
 * its own. Define gives a new id the next index and fills the shared arrays there; the axis and
 * position definitions check their numbers before it and add their own arrays after it. Getters
 * and setters go from id to index through the map, while Find walks the names. The macros make the
 * per-kind functions and their script entry points, which fill in arguments the caller left off.
 */
#include "zq/inputs/NamedInputs.h"

#include <cmath>
#include <string>

#include "Code/ErrorReport.h"
#include "zq/expressions/InputNodes.h"

namespace ksl {

namespace {

// One registry's globals and texts.
struct Registry {
    // count is both how many inputs are defined and the index the next one gets; map leads from id
    // to index, and the arrays after it are all read and written at that index.
    const CompiledNameCell& count;
    const CompiledNameCell& map;
    const CompiledNameCell& ids;
    const CompiledNameCell& names;
    const CompiledNameCell& namesLq;
    const CompiledNameCell& nodes;
    const CompiledNameCell& isAsync;
    const char* defaultName;  // followed by the index + 1
    const char* duplicate[2];  // around the id
    const char* unknown;       // followed by the id in double quotes and "!"
};

// The initialisers go by position and the seven cells share one type, so swapping two of them
// compiles and quietly crosses two arrays. Keep the order equal to the order of the fields.
const Registry kButtonRegistry{kslVar_g_zq_button_count, kslVar_g_zq_button_map, kslVar_g_zq_button_ids, kslVar_g_zq_button_names,
                    kslVar_g_zq_button_namesLq, kslVar_g_zq_button_nodes, kslVar_g_zq_button_isAsync, "Button ",
                    {"A button with id '", "' already exists!"}, "There is no button with id "};
const Registry kAxisRegistry{kslVar_g_zq_axis_count, kslVar_g_zq_axis_map, kslVar_g_zq_axis_ids, kslVar_g_zq_axis_names,
                 kslVar_g_zq_axis_namesLq, kslVar_g_zq_axis_nodes, kslVar_g_zq_axis_isAsync, "Axis ",
                 {"An axis with id '", "' already exists!"}, "There is no axis with id "};
const Registry kPositionRegistry{kslVar_g_zq_pos_count, kslVar_g_zq_pos_map, kslVar_g_zq_pos_ids, kslVar_g_zq_pos_names,
                      kslVar_g_zq_pos_namesLq, kslVar_g_zq_pos_nodes, kslVar_g_zq_pos_isAsync, "Position ",
                      {"A position with id \"", "\" already exists!"}, "There is no position with id "};

// The id goes through the script's string function, so an id that is a number can be reported as
// well as a text. For id jump the button text reads: A button with id 'jump' already exists!
void Report(CInstance* self, CInstance* other, const char* before, const Value& id, const char* after) {
    Value message(before);
    message += Call(kslFunc_string, self, other, id);
    message += Value(after);
    Error_Show(message.Text(), false);
}

// The id's index, or -1 when the kind has no such id.
double IndexOf(CInstance* self, CInstance* other, const Registry& kind, const Value& id) {
    Value map = Global(kind.map);
    // Existence is asked first so that a missing id becomes -1. Index 0 is a real input, which is
    // why callers test for below 0 and not for zero.
    if (!Call(kslFunc_ds_map_exists, self, other, map, id).True()) return -1;
    return Call(kslFunc_ds_map_find_value, self, other, map, id).Real();
}

// Whether the largest net value of an input, rounded as the net values
// are, fits the wire's signed 32 bits: past them the local copy and the
// peers would read different values.
bool FitsTheWire(double largest) { return std::nearbyint(largest) <= 2147483647.0; }

// Steps 1 to 6 of a definition shared by the kinds; the index, or -1 when
// the id is taken.
double Define(CInstance* self, CInstance* other, const Registry& kind, const Value& id, const Value& name, const Value& input) {
    Value map = Global(kind.map);
    // The taken id is refused before the count or an array is touched, so the first definition
    // stays as it was and no index is used up.
    if (Call(kslFunc_ds_map_exists, self, other, map, id).True()) {
        Report(self, other, kind.duplicate[0], id, kind.duplicate[1]);
        return -1;
    }
    // The old count is the new index: the first input gets 0 and leaves the count at 1. Nothing
    // here lowers the count, so an index stays with its id.
    double index = GlobalReal(kind.count);
    SetGlobal(kind.count, index + 1);
    Call(kslFunc_ds_map_set, self, other, map, id, index);
    SetGlobal(kind.ids, id, At(index));
    Value shown = name;
    // An empty text gets the kind's default with a number counted from 1: the third button, at
    // index 2, is named "Button 3". A name that is not a string is kept as given.
    if (shown.IsString() && shown.Text()[0] == 0) {
        shown = Value(kind.defaultName);
        shown += Call(kslFunc_string, self, other, index + 1);
    }
    SetGlobal(kind.names, shown, At(index));
    // The lower-case copy is made from the name after the default is filled in, so an input
    // without a name of its own can also be found, as "button 3".
    SetGlobal(kind.namesLq, Call(kslFunc_string_lower, self, other, shown), At(index));
    SetGlobal(kind.nodes, zq_input_node_create(self, other, input), At(index));
    // Inputs start as not asynchronous; DefineAsync changes that later, by id, so it has to come
    // after the definition.
    SetGlobal(kind.isAsync, 0, At(index));
    // Axes and positions need the index to fill the arrays that this shared part knows nothing of.
    return index;
}

void DefineAsync(CInstance* self, CInstance* other, const Registry& kind, const Value& id, const Value& flag) {
    double index = IndexOf(self, other, kind, id);
    if (index < 0) {
        // The opening quote is joined on in a temporary string, which lives until the whole call
        // to Report is done, so the pointer stays valid there. An unknown id fire gives: There is
        // no button with id "fire"!
        Report(self, other, (std::string(kind.unknown) + "\"").c_str(), id, "\"!");
        return;
    }
    SetGlobal(kind.isAsync, flag, At(index));
}

Value NameOf(CInstance* self, CInstance* other, const Registry& kind, const Value& id) {
    double index = IndexOf(self, other, kind, id);
    // The empty text stands for an unknown id, but a name set to "" through SetName reads the
    // same; the index function tells the two cases apart.
    return index < 0 ? Value("") : Global(kind.names, At(index));
}

// Both copies of the name are written together, because a search that ignores case reads just the
// lower-case one. An empty name is stored as it is: the numbered default belongs to Define.
void SetName(CInstance* self, CInstance* other, const Registry& kind, const Value& id, const Value& name) {
    double index = IndexOf(self, other, kind, id);
    if (index < 0) return;
    SetGlobal(kind.names, name, At(index));
    SetGlobal(kind.namesLq, Call(kslFunc_string_lower, self, other, name), At(index));
}

Value InputOf(CInstance* self, CInstance* other, const Registry& kind, const Value& id) {
    double index = IndexOf(self, other, kind, id);
    return index < 0 ? Value("") : zq_input_node_get_expr(Global(kind.nodes, At(index)));
}

// The new expression goes into the node the input already has; the entry in the nodes array is not
// replaced, so the index and its node stay paired.
void SetInput(CInstance* self, CInstance* other, const Registry& kind, const Value& id, const Value& input) {
    double index = IndexOf(self, other, kind, id);
    if (index >= 0) zq_input_node_set_expr(self, other, Global(kind.nodes, At(index)), input);
}

// The first index whose (lower-case) name equals the text.
Value Find(CInstance* self, CInstance* other, const Registry& kind, const Value& name, bool ignoreCase) {
    // The searched text is lowered the same way as the stored copies, so the two sides compare
    // alike: "FIRE" and "Fire" both become "fire". With case respected, the text is compared as
    // given against the names as given.
    Value text = ignoreCase ? Call(kslFunc_string_lower, self, other, name) : name;
    const CompiledNameCell& names = ignoreCase ? kind.namesLq : kind.names;
    // Names, unlike ids, may repeat. The walk goes up from index 0, so of two inputs with one name
    // the earlier defined is found, and its id, not its index, is returned.
    for (double i = 0, n = GlobalReal(kind.count); i < n; ++i) {
        if (Same(Global(names, At(i)), text)) return Global(kind.ids, At(i));
    }
    return Value();
}

}  // namespace

// A button has no arrays beyond the shared ones, so the index, or the -1 of a refused id, is not
// needed here.
void zq_button_define(CInstance* self, CInstance* other, const Value& id, const Value& name, const Value& input) {
    ScriptTraceScope trace("ksl_Script_zq_button_define");
    Define(self, other, kButtonRegistry, id, name, input);
}

// Steps of 0 or less would divide the network read by nothing, and steps
// past the wire's 32 bits would read a full push as its opposite: refused.
void zq_axis_define(CInstance* self, CInstance* other, const Value& id, const Value& name, const Value& input,
                    double deadzone, double steps) {
    ScriptTraceScope trace("ksl_Script_zq_axis_define");
    // The number checks come before Define, so a refused axis takes no index and its id can still
    // be defined with better numbers.
    if (!Gt(steps, 0)) {
        Report(self, other, "An axis needs steps above 0: id '", id, "' is not defined.");
        return;
    }
    // A full push of 1 travels as the value of steps itself, 100 for 100 steps, so steps is the
    // largest net value. 2147483647.4 rounds down to the limit and passes; 2147483648 does not.
    if (!FitsTheWire(steps)) {
        Report(self, other, "An axis needs steps below 2147483648: id '", id, "' is not defined.");
        return;
    }
    double index = Define(self, other, kAxisRegistry, id, name, input);
    // A taken id must stop here: At(-1) is no entry, and the first definition keeps its dead zone
    // and steps.
    if (index < 0) return;
    SetGlobal(kslVar_g_zq_axis_deadzones, deadzone, At(index));
    SetGlobal(kslVar_g_zq_axis_steps, steps, At(index));
}

void zq_pos_define(CInstance* self, CInstance* other, const Value& id, double minimum, double maximum, const Value& name,
                   const Value& input, double steps) {
    ScriptTraceScope trace("ksl_Script_zq_pos_define");
    if (!Gt(steps, 0)) {
        Report(self, other, "A position needs steps above 0: id \"", id, "\" is not defined.");
        return;
    }
    // Equal bounds pass, which makes a position that stays at one value.
    if (Lt(maximum, minimum)) {
        Report(self, other, "A position's maximum is below its minimum: id \"", id, "\" is not defined.");
        return;
    }
    // Net values of a position count from its minimum, so the largest is the whole range in steps:
    // -100 to 100 with 10 steps gives 200 * 10 = 2000.
    if (!FitsTheWire((maximum - minimum) * steps)) {
        Report(self, other, "A position's range times its steps must stay below 2147483648: id \"", id,
               "\" is not defined.");
        return;
    }
    // Past this line the shared arrays are filled, and the three below must follow at the same
    // index for the position to be complete.
    double index = Define(self, other, kPositionRegistry, id, name, input);
    if (index < 0) return;
    SetGlobal(kslVar_g_zq_pos_min, minimum, At(index));
    SetGlobal(kslVar_g_zq_pos_max, maximum, At(index));
    SetGlobal(kslVar_g_zq_pos_steps, steps, At(index));
}

// The prefix is pasted into the function names and the trace texts, while kind picks the registry,
// so each expansion is a thin layer over the shared functions above. A change of behaviour belongs
// in those, and a new operation needs its declarations in the header too.
#define ZQ_REGISTRY_OPERATIONS(prefix, kind)                                                                  \
    double zq_##prefix##_get_idnex(CInstance* self, CInstance* other, const Value& id) {                      \
        ScriptTraceScope trace("ksl_Script_zq_" #prefix "_get_idnex");                                       \
        return IndexOf(self, other, kind, id);                                                               \
    }                                                                                                        \
    void zq_##prefix##_define_async(CInstance* self, CInstance* other, const Value& id, const Value& flag) {  \
        ScriptTraceScope trace("ksl_Script_zq_" #prefix "_define_async");                                    \
        DefineAsync(self, other, kind, id, flag);                                                            \
    }                                                                                                        \
    Value zq_##prefix##_get_name(CInstance* self, CInstance* other, const Value& id) {                        \
        ScriptTraceScope trace("ksl_Script_zq_" #prefix "_get_name");                                        \
        return NameOf(self, other, kind, id);                                                                \
    }                                                                                                        \
    void zq_##prefix##_set_name(CInstance* self, CInstance* other, const Value& id, const Value& name) {      \
        ScriptTraceScope trace("ksl_Script_zq_" #prefix "_set_name");                                        \
        SetName(self, other, kind, id, name);                                                                \
    }                                                                                                        \
    Value zq_##prefix##_get_input(CInstance* self, CInstance* other, const Value& id) {                      \
        ScriptTraceScope trace("ksl_Script_zq_" #prefix "_get_input");                                       \
        return InputOf(self, other, kind, id);                                                               \
    }                                                                                                        \
    void zq_##prefix##_set_input(CInstance* self, CInstance* other, const Value& id, const Value& input) {   \
        ScriptTraceScope trace("ksl_Script_zq_" #prefix "_set_input");                                       \
        SetInput(self, other, kind, id, input);                                                              \
    }                                                                                                        \
    Value zq_##prefix##_find(CInstance* self, CInstance* other, const Value& name, bool ignoreCase) {        \
        ScriptTraceScope trace("ksl_Script_zq_" #prefix "_find");                                            \
        return Find(self, other, kind, name, ignoreCase);                                                    \
    }

// Prefix and registry must be paired rightly by hand: a wrong pair would compile and let one
// kind's functions work on another's inputs.
ZQ_REGISTRY_OPERATIONS(button, kButtonRegistry)
ZQ_REGISTRY_OPERATIONS(axis, kAxisRegistry)
ZQ_REGISTRY_OPERATIONS(pos, kPositionRegistry)

Value zq_axis_get_node(CInstance* self, CInstance* other, const Value& id) {
    ScriptTraceScope trace("ksl_Script_zq_axis_get_node");
    double index = IndexOf(self, other, kAxisRegistry, id);
    // Gives the stored node itself, the one that zq_axis_set_input changes, or undefined for an
    // unknown id.
    return index < 0 ? Value() : Global(kslVar_g_zq_axis_nodes, At(index));
}

}  // namespace ksl

namespace {

using ksl::Value;

// An argument, or its default when the caller left it off.
Value Opt(int argc, ScriptValue** args, int i, const Value& fallback) {
    // The number of arguments decides, not their values: an undefined passed on purpose is handed
    // on and does not turn into the default.
    return argc > i ? Value(ksl::Arg(argc, args, i)) : fallback;
}

}  // namespace

// A script may give the id alone; the empty name then becomes the numbered default in Define.
ScriptValue* ksl_Script_zq_button_define(CInstance* self, CInstance* other, ScriptValue* result, int argc,
                                         ScriptValue** args) {
    ksl::zq_button_define(self, other, Value(ksl::Arg(argc, args, 0)), Opt(argc, args, 1, ""), Opt(argc, args, 2, ""));
    return ksl::Return(result, 0);
}

ScriptValue* ksl_Script_zq_axis_define(CInstance* self, CInstance* other, ScriptValue* result, int argc,
                                       ScriptValue** args) {
    // Left off, the dead zone is 0.5 and the steps are 100, so such an axis travels in hundredths.
    ksl::zq_axis_define(self, other, Value(ksl::Arg(argc, args, 0)), Opt(argc, args, 1, ""), Opt(argc, args, 2, ""),
                        Opt(argc, args, 3, 0.5).Real(), Opt(argc, args, 4, 100).Real());
    return ksl::Return(result, 0);
}

ScriptValue* ksl_Script_zq_pos_define(CInstance* self, CInstance* other, ScriptValue* result, int argc,
                                      ScriptValue** args) {
    // The bounds stand before the name here and have no default of this function's own. Steps
    // default to 1, so a position from 0 to 640 travels as whole numbers from 0 to 640.
    ksl::zq_pos_define(self, other, Value(ksl::Arg(argc, args, 0)), ksl::ArgReal(argc, args, 1), ksl::ArgReal(argc, args, 2),
                       Opt(argc, args, 3, ""), Opt(argc, args, 4, ""), Opt(argc, args, 5, 1).Real());
    return ksl::Return(result, 0);
}

// Two entry points are written out because they have optional arguments: define_async without a
// flag switches asynchronous on, and find ignores case unless told otherwise. The other five have
// none and use KSL_SCRIPT.
#define ZQ_REGISTRY_SCRIPTS(prefix)                                                                                \
    ScriptValue* ksl_Script_zq_##prefix##_define_async(CInstance* self, CInstance* other, ScriptValue* result,     \
                                                       int argc, ScriptValue** args) {                             \
        ksl::zq_##prefix##_define_async(self, other, Value(ksl::Arg(argc, args, 0)), Opt(argc, args, 1, true));    \
        return ksl::Return(result, 0);                                                                             \
    }                                                                                                              \
    ScriptValue* ksl_Script_zq_##prefix##_find(CInstance* self, CInstance* other, ScriptValue* result, int argc,   \
                                               ScriptValue** args) {                                               \
        return ksl::Return(result, ksl::zq_##prefix##_find(self, other, Value(ksl::Arg(argc, args, 0)),            \
                                                           Opt(argc, args, 1, true).True()));                      \
    }                                                                                                              \
    KSL_SCRIPT(zq_##prefix##_get_idnex)                                                                            \
    KSL_SCRIPT(zq_##prefix##_get_name)                                                                             \
    KSL_SCRIPT(zq_##prefix##_set_name)                                                                             \
    KSL_SCRIPT(zq_##prefix##_get_input)                                                                            \
    KSL_SCRIPT(zq_##prefix##_set_input)

ZQ_REGISTRY_SCRIPTS(button)
ZQ_REGISTRY_SCRIPTS(axis)
ZQ_REGISTRY_SCRIPTS(pos)
KSL_SCRIPT(zq_axis_get_node)
