#include "zq/sessions/SteamExtensionScriptSide.h"

namespace ksl {

// A stand-in until netplay lands, as stated whole. Without the extension (not
// yet declared by the game data) its functions answer as a missing library
// does.
bool steam_net_check_version(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_steam_net_check_version");
    return Eq(CallIfPresent(kslFunc_steam_net_get_version, self, other).Real(), 100);
}

// A stand-in until netplay lands: with no Steam client here the library
// has no Steam layer.
void zq_steam_init(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_zq_steam_init");
    SetGlobal(kslVar_g_zq_has_steam, 0);
}

// Stand-ins until netplay lands, like zq_steam_init: no Steam layer to end
// or to hand events to.
void zq_steam_cleanup(CInstance*, CInstance*) { ScriptTraceScope trace("ksl_Script_zq_steam_cleanup"); }
void zq_steam_SteamImpl_asyncEvent(CInstance*, CInstance*, const Value&) {
    ScriptTraceScope trace("ksl_Script_zq_steam_SteamImpl_asyncEvent");
}

}  // namespace ksl

KSL_SCRIPT(steam_net_check_version)
KSL_SCRIPT(zq_steam_init)
KSL_SCRIPT(zq_steam_cleanup)
KSL_SCRIPT(zq_steam_SteamImpl_asyncEvent)
