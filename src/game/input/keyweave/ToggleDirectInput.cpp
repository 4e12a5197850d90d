// ToggleDirectInput: switches the edited player's pad between the SDL
// GameController interface (the gamepad functions, directInput 0) and the
// SDL Joystick interface (the joystick functions, 1). The captions name
// what this program reads.
#include "input/keyweave/RemapScreen.h"

using namespace ksl;

namespace {

void Caption(CInstance* self, double manager) {
    bool joystick = !Lt(manager, 0) && IsOf(manager, kslVar_directInput);
    Set(self, kslVar_text, Value(joystick ? "USING JOYSTICK API" : "USING GAMEPAD API"));
}

}  // namespace

void ksl_Object_ToggleDirectInput_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_inherited, self, other);
    Caption(self, remapManager(self, other));
}

// In effect from the manager's next poll; kept only by "save mapping".
void ksl_Object_ToggleDirectInput_Mouse_7(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    double manager = remapManager(self, other);
    if (Lt(manager, 0)) return;
    SetOf(manager, kslVar_directInput, IsOf(manager, kslVar_directInput) ? 0 : 1);
    Caption(self, manager);
}
