#pragma once
// A script of the test's own in the running game's script table, for what
// the game calls by script index (callback slots): a new index at the end
// of the table, bound to the function while the swap lives.

#include "Code/CompiledGameLink.h"
#include "Script/Script_Class.h"
#include "Script/Script_Main.h"

namespace zqtest {

using TestScript = ScriptValue* (*)(CInstance* self, CInstance* other, ScriptValue* result, int argc, ScriptValue** args);

class ScriptSwap {
public:
    explicit ScriptSwap(TestScript fn) : entry_{"test_script", reinterpret_cast<CompiledFunction>(fn)} {
        index = Script_Add("test_script", 0);
        Script_Get(index)->compiled = &entry_;
    }
    ~ScriptSwap() {
        if (CScript* script = Script_Get(index)) script->compiled = nullptr;
    }
    ScriptSwap(const ScriptSwap&) = delete;
    ScriptSwap& operator=(const ScriptSwap&) = delete;

    int index;

private:
    CompiledScriptEntry entry_;
};

}  // namespace zqtest
