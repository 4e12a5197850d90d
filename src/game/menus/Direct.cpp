// Direct: which interface reads a player's pad, "mode A" (the gamepad
// functions) or "mode B" (the joystick functions); a click switches it,
// in effect at once and kept only by "save layout".
#include "GameCode.h"
#include "menus/ControlsScreen.h"

using namespace ksl;

namespace {

void ToggleDirectInput(CInstance* self, CInstance*) { Set(self, kslVar_directInput, Is(self, kslVar_directInput) ? 0 : 1); }

}  // namespace

void ksl_Object_Direct_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_inherited, self, other);
    Set(self, kslVar_colorUnselected, Call(kslFunc_make_color_hsv, self, other, 0, 126, 66));
    Set(self, kslVar_image_blend, Get(self, kslVar_colorUnselected));
    Set(self, kslVar_playerIndex, 0);
}

// Shows the player's mode.
void ksl_Object_Direct_Other_10(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const double manager = playerManager(self, other);
    const bool joystick = !Lt(manager, 0) && IsOf(manager, kslVar_directInput);
    Set(self, kslVar_text, Value(joystick ? "mode B" : "mode A"));
}

void ksl_Object_Direct_Mouse_7(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_inherited, self, other);
    asPlayerManager(self, other, ToggleDirectInput);
    Call(kslFunc_event_user, self, other, 0);
}

void ksl_Object_Direct_Alarm_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_inherited, self, other);
}
