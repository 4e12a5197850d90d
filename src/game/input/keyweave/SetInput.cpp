// SetInput: a cell of the remapping screen, the key or the gamepad input of
// one named input. Clicked, it waits ("???") for the next key press or held
// gamepad input and binds it in the edited manager.
#include "input/keyweave/ButtonParent.h"
#include "input/keyweave/InputDisplayNames.h"
#include "input/keyweave/NamedInputsAndGamepadReads.h"
#include "input/keyweave/RemapScreen.h"

using namespace ksl;

namespace {

constexpr double vk_anykey = 1;

bool IsGamepadCell(CInstance* self) { return Is(self, kslVar_gamepad); }

// The binding the cell shows and sets: the manager's map of its column.
double BindingMap(CInstance* self, double manager) {
    return RealOf(manager, IsGamepadCell(self) ? kslVar_customGamepadInputs : kslVar_customKeys);
}

}  // namespace

void ksl_Object_SetInput_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_inherited, self, other);
    Set(self, kslVar_input, -1);
    Set(self, kslVar_gamepad, 0);
    Set(self, kslVar_selected, 0);
}

// The caption follows the binding; a waiting cell binds what is pressed.
// Without a manager for the edited player the cell does nothing.
void ksl_Object_SetInput_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    double manager = remapManager(self, other);
    if (Lt(manager, 0)) return;
    Value input = Get(self, kslVar_input);
    double map = BindingMap(self, manager);
    Value binding = Call(kslFunc_ds_map_find_value, self, other, map, input);
    Set(self, kslVar_text, IsGamepadCell(self) ? keyweave_get_gamepad_string(self, other, binding)
                                               : keyweave_get_keyboard_string(self, other, binding));
    if (!Is(self, kslVar_selected)) return;
    Value bound;
    if (IsGamepadCell(self)) {
        double pad = keyweave_get_gamepad_input_down(self, other, RealOf(manager, kslVar_gamepadSlot),
                                                     RealOf(manager, kslVar_directInput));
        if (!Eq(pad, -1)) bound = Value(pad);
    } else if (Call(kslFunc_keyboard_check_pressed, self, other, vk_anykey).True()) {
        bound = Get(self, kslVar_keyboard_lastkey);
    }
    if (bound.IsUndefined()) return;
    Call(kslFunc_ds_map_replace, self, other, map, input, bound);
    Set(self, kslVar_selected, 0);
}

// At most one cell waits at a time.
void ksl_Object_SetInput_Mouse_7(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    SetEach(self, other, obj::SetInput, kslVar_selected, Value(0));
    Set(self, kslVar_selected, 1);
}

void ksl_Object_SetInput_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (Is(self, kslVar_selected)) {
        drawButtonCaption(self, other, Value("???"));
    } else {
        Call(kslFunc_event_inherited, self, other);
    }
}
