#include "zq/inputs/NamedInputs.h"

#include "Code/ErrorReport.h"
#include "zq/expressions/InputNodes.h"

namespace ksl {

void zq_button_define(CInstance* self, CInstance* other, const Value& id, const Value& name, const Value& input) {
    ScriptTraceScope trace("ksl_Script_zq_button_define");
    Value map = Global(kslVar_g_zq_button_map);
    if (Call(kslFunc_ds_map_exists, self, other, map, id).True()) {
        Value message("A button with id '");
        message += Call(kslFunc_string, self, other, id);
        message += Value("' already exists!");
        Error_Show(message.Text(), false);
        return;
    }
    double index = GlobalReal(kslVar_g_zq_button_count);
    SetGlobal(kslVar_g_zq_button_count, index + 1);
    Call(kslFunc_ds_map_set, self, other, map, id, index);
    SetGlobal(kslVar_g_zq_button_ids, id, At(index));
    Value shown = name;
    if (shown.IsString() && shown.Text()[0] == 0) {
        shown = Value("Button ");
        shown += Call(kslFunc_string, self, other, index + 1);
    }
    SetGlobal(kslVar_g_zq_button_names, shown, At(index));
    SetGlobal(kslVar_g_zq_button_namesLq, Call(kslFunc_string_lower, self, other, shown), At(index));
    SetGlobal(kslVar_g_zq_button_nodes, zq_input_node_create(self, other, input), At(index));
    SetGlobal(kslVar_g_zq_button_isAsync, 0, At(index));
}

double zq_button_get_idnex(CInstance* self, CInstance* other, const Value& id) {
    ScriptTraceScope trace("ksl_Script_zq_button_get_idnex");
    Value map = Global(kslVar_g_zq_button_map);
    if (!Call(kslFunc_ds_map_exists, self, other, map, id).True()) return -1;
    return Call(kslFunc_ds_map_find_value, self, other, map, id).Real();
}

}  // namespace ksl

// The name and the input default to the empty string.
ScriptValue* ksl_Script_zq_button_define(CInstance* self, CInstance* other, ScriptValue* result, int argc,
                                         ScriptValue** args) {
    using namespace ksl;
    Value name = argc > 1 ? Value(Arg(argc, args, 1)) : Value(""), input = argc > 2 ? Value(Arg(argc, args, 2)) : Value("");
    zq_button_define(self, other, Value(Arg(argc, args, 0)), name, input);
    return Return(result, 0);
}

KSL_SCRIPT(zq_button_get_idnex)
