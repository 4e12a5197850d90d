// MultiMenu: the multiplayer menu of rMultiMenu.
#include "GameCode.h"

using namespace ksl;

// A stand-in until the online menus land: no page, only the two variables
// the lobby handlers and the chat overlay read (no matchmaking running, no
// error shown).
void ksl_Object_MultiMenu_Create_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_mtmk_active, 0);
    Set(self, kslVar_menu_error, Value(""));
}
