#include "netplay/ChatLog.h"

namespace ksl {

// A stand-in until netplay lands: the line is noted, not logged.
double addToChatLog(CInstance*, CInstance*, const Value& text, const Value&) {
    ScriptTraceScope trace("ksl_Script_addToChatLog");
    StandIn_Note("addToChatLog", std::string(text.Text()));
    return 1;
}

}  // namespace ksl

KSL_SCRIPT(addToChatLog)
