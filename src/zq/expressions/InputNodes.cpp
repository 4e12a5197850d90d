#include "zq/expressions/InputNodes.h"

#include "Script/Script_Main.h"
#include "zq/core/LibraryStartUp.h"

namespace ksl {

namespace {

enum { kNodeText = 0, kNodeLeaf };
enum { kLeafScript = 0, kLeafData };

Value InputMap(CInstance* self, CInstance* other) {
    Value map = Global(kslVar_g_zq_input_parse_inputMap);
    if (!map.IsNumber()) {
        map = Call(kslFunc_ds_map_create, self, other);
        SetGlobal(kslVar_g_zq_input_parse_inputMap, map);
    }
    return map;
}

}  // namespace

void zq_input_define(CInstance* self, CInstance* other, const Value& name, double script, const Value& data) {
    ScriptTraceScope trace("ksl_Script_zq_input_define");
    Value leaf;
    zq_set_field(leaf, kLeafScript, script);
    zq_set_field(leaf, kLeafData, data);
    Call(kslFunc_ds_map_set, self, other, InputMap(self, other), Call(kslFunc_string_lower, self, other, name), leaf);
}

Value zq_input_node_create(CInstance* self, CInstance* other, const Value& text) {
    ScriptTraceScope trace("ksl_Script_zq_input_node_create");
    Value node;
    zq_set_field(node, kNodeText, text);
    Value leaf = text.IsString() ? Call(kslFunc_ds_map_find_value, self, other, InputMap(self, other),
                                        Call(kslFunc_string_lower, self, other, text))
                                 : Value();
    zq_set_field(node, kNodeLeaf, leaf);
    return node;
}

double zq_input_node_exec(CInstance* self, CInstance* other, const Value& node, double current, double slot) {
    ScriptTraceScope trace("ksl_Script_zq_input_node_exec");
    Value leaf = zq_field(node, kNodeLeaf);
    if (leaf.IsUndefined()) return 0;
    Value args[] = {Value(current), Value(slot), zq_field(leaf, kLeafData)};
    ScriptValue* pointers[] = {args[0].Raw(), args[1].Raw(), args[2].Raw()};
    Value result;
    Script_CallByIndex(self, other, result.Raw(), 3, zq_field(leaf, kLeafScript).Int(), pointers);
    return result.IsNumber() ? result.Real() : 0;
}

}  // namespace ksl

// The data value is undefined when only two arguments come.
ScriptValue* ksl_Script_zq_input_define(CInstance* self, CInstance* other, ScriptValue* result, int argc,
                                        ScriptValue** args) {
    using namespace ksl;
    zq_input_define(self, other, Value(Arg(argc, args, 0)), ArgReal(argc, args, 1), Value(Arg(argc, args, 2)));
    return Return(result, 0);
}
