#include "modes/AchievementsAndLeaderboard.h"

#include <string>

namespace ksl {

// A stand-in until preferences and records lands: only the console line.
void achieve(CInstance* self, CInstance* other, const Value& name) {
    ScriptTraceScope trace("ksl_Script_achieve");
    StandIn_Note("achieve", std::string(name.Text()));
    Value line = name;
    line += Value(" achieved");
    Call(kslFunc_show_debug_message, self, other, line);
}

}  // namespace ksl

KSL_SCRIPT(achieve)
