#include "netplay/NetplaySetUpAndLocalInput.h"

#include <map>
#include <utility>

#include "input/ButtonQueries.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/core/PlayerSlotsAndRecords.h"
#include "zq/expressions/InputNodes.h"
#include "zq/inputs/NamedInputs.h"

namespace {

// A stand-in until keyweave input managers lands: the held inputs by (slot,
// name).
std::map<std::pair<int, std::string>, bool>& Held() {
    static std::map<std::pair<int, std::string>, bool> held;
    return held;
}

}  // namespace

void ScriptedInput_Set(int slot, const std::string& name, bool held) { Held()[{slot, name}] = held; }
void ScriptedInput_Clear() { Held().clear(); }

namespace ksl {

void zq_setup(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_setup");
    zq_init(self, other);
    for (int constant = 0; constant <= 10; ++constant) {
        Value name(input_constant_to_string(constant));
        if (name.Text()[0] == 0) continue;
        Value function("id_");
        function += name;
        zq_input_define(self, other, function, scr::zq_handle_id_input, name);
        zq_button_define(self, other, constant, name, function);
    }
    for (int slot : {0, 1}) zq_player_async_enable(self, other, slot);
}

// A stand-in until keyweave input managers lands: the scripted input in place
// of the input managers.
double zq_handle_id_input(CInstance*, CInstance*, double, double slot, const Value& name) {
    ScriptTraceScope trace("ksl_Script_zq_handle_id_input");
    auto found = Held().find({Int(slot), name.Text()});
    return found != Held().end() && found->second ? 1 : 0;
}

}  // namespace ksl

KSL_SCRIPT(zq_setup)
KSL_SCRIPT(zq_handle_id_input)
