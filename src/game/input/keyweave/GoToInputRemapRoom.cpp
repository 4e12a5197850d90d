// GoToInputRemapRoom: a button of the example room that opens the
// remapping screen of its player.
#include "input/keyweave/ButtonParent.h"

using namespace ksl;

void ksl_Object_GoToInputRemapRoom_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_inherited, self, other);
    Set(self, kslVar_text, Value("REMAP INPUT#FOR PLAYER"));
    Set(self, kslVar_playerSlot, 1);
}

// The caption ends with the player's number.
void ksl_Object_GoToInputRemapRoom_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Value caption = Get(self, kslVar_text);
    caption += Value(" ");
    caption += Call(kslFunc_string, self, other, Get(self, kslVar_playerSlot));
    drawButtonCaption(self, other, caption);
}

void ksl_Object_GoToInputRemapRoom_Mouse_7(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    SetGlobal(kslVar_editPlayerSlot, Get(self, kslVar_playerSlot));
    Call(kslFunc_room_goto, self, other, rm::rExampleInputRemapping);
}
