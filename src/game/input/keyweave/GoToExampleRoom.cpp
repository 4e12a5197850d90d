// GoToExampleRoom: "BACK" drops the edited player's unsaved changes (the
// controls file, when there is one, is read again) and returns to the
// example room.
#include "input/keyweave/CustomControlsFile.h"
#include "input/keyweave/RemapScreen.h"

using namespace ksl;

void ksl_Object_GoToExampleRoom_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_inherited, self, other);
    Set(self, kslVar_text, Value("BACK"));
}

void ksl_Object_GoToExampleRoom_Mouse_7(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    // Without a manager to edit there is nothing to reload; leaving still works.
    asRemapManager(self, other, keyweave_load_custom_controls);
    Call(kslFunc_room_goto, self, other, rm::rExampleRoom);
}
