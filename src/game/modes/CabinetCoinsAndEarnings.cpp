#include "modes/CabinetCoinsAndEarnings.h"

namespace ksl {

// Stand-in.
void readEarnings(CInstance*, CInstance*, const Value&) {
    ScriptTraceScope trace("ksl_Script_readEarnings");
    StandIn_Note("readEarnings");
}

// Stand-in.
void writeEarnings(CInstance*, CInstance*, const Value&) {
    ScriptTraceScope trace("ksl_Script_writeEarnings");
    StandIn_Note("writeEarnings");
}

// Stand-in, as stated whole.
void insertCoin(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_insertCoin");
    for (const CompiledNameCell* var : {&kslVar_coins, &kslVar_coinsCollected, &kslVar_totalCoinsCollected}) {
        Add(self, *var, 1);
    }
    Value line("added a coin! now at ");
    line += Call(kslFunc_string, self, other, Get(self, kslVar_coins));
    Call(kslFunc_show_debug_message, self, other, line);
}

// Stand-in: the desktop's prompt; the cabinet's credits come with its Part.
Value pressStart(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_pressStart");
    return Value("press start");
}

}  // namespace ksl

using namespace ksl;

ScriptValue* ksl_Script_readEarnings(CInstance* self, CInstance* other, ScriptValue* result, int argc,
                                     ScriptValue** args) {
    readEarnings(self, other, Value(Arg(argc, args, 0)));
    return Return(result, 0);
}

ScriptValue* ksl_Script_writeEarnings(CInstance* self, CInstance* other, ScriptValue* result, int argc,
                                      ScriptValue** args) {
    writeEarnings(self, other, Value(Arg(argc, args, 0)));
    return Return(result, 0);
}

ScriptValue* ksl_Script_insertCoin(CInstance* self, CInstance* other, ScriptValue* result, int, ScriptValue**) {
    insertCoin(self, other);
    return Return(result, 0);
}

ScriptValue* ksl_Script_pressStart(CInstance* self, CInstance* other, ScriptValue* result, int, ScriptValue**) {
    return Return(result, pressStart(self, other));
}
