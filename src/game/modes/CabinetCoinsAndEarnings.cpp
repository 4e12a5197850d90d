#include "modes/CabinetCoinsAndEarnings.h"

namespace ksl {

// A stand-in until preferences and records lands.
void readEarnings(CInstance*, CInstance*, const Value&) {
    ScriptTraceScope trace("ksl_Script_readEarnings");
    StandIn_Note("readEarnings");
}

// A stand-in until preferences and records lands.
void writeEarnings(CInstance*, CInstance*, const Value&) {
    ScriptTraceScope trace("ksl_Script_writeEarnings");
    StandIn_Note("writeEarnings");
}

// A stand-in until preferences and records lands, as stated whole.
void insertCoin(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_insertCoin");
    for (const CompiledNameCell* var : {&kslVar_coins, &kslVar_coinsCollected, &kslVar_totalCoinsCollected}) {
        Add(self, *var, 1);
    }
    Value line("added a coin! now at ");
    line += Call(kslFunc_string, self, other, Get(self, kslVar_coins));
    Call(kslFunc_show_debug_message, self, other, line);
}

// A stand-in until preferences and records lands: the desktop's prompt, no
// cabinet credits.
Value pressStart(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_pressStart");
    return Value("press start");
}

}  // namespace ksl

KSL_SCRIPT(readEarnings)
KSL_SCRIPT(writeEarnings)
KSL_SCRIPT(insertCoin)
KSL_SCRIPT(pressStart)
