// LoadDefaultInputs: "default" under one column of the remapping screen:
// puts that column's default bindings back in the edited manager, in effect
// at once and kept only by "save mapping".
#include "input/keyweave/NamedInputsAndGamepadReads.h"
#include "input/keyweave/RemapScreen.h"

using namespace ksl;

void ksl_Object_LoadDefaultInputs_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_inherited, self, other);
    Set(self, kslVar_text, Value("default"));
    Set(self, kslVar_gamepad, 0);
}

void ksl_Object_LoadDefaultInputs_Mouse_7(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    asRemapManager(self, other,
                   Is(self, kslVar_gamepad) ? keyweave_load_default_gamepad_mapping
                                            : keyweave_load_default_keyboard_mapping);
}
