#include "zq/sessions/SessionQueriesAndSettings.h"

namespace ksl {

// A stand-in until netplay lands: no network game is ever up.
bool zq_get_is_online(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_zq_get_is_online");
    return false;
}

}  // namespace ksl

KSL_SCRIPT(zq_get_is_online)
