// ControlButton: one binding of the controls screen, a player's key or
// gamepad input for one input. It shows what is bound; clicked, it reads
// "???" and binds the next key pressed, or the first gamepad input held, on
// that player's pad. Nothing is refused, and only "save layout" keeps it.
#include "GameCode.h"
#include "input/ButtonQueries.h"
#include "input/keyweave/ButtonParent.h"
#include "input/keyweave/InputDisplayNames.h"
#include "input/keyweave/NamedInputsAndGamepadReads.h"
#include "menus/ControlsScreen.h"

using namespace ksl;

namespace {

constexpr double vk_anykey = 1;

double BindingMap(CInstance* self, double manager) {
    return RealOf(manager, Is(self, kslVar_joystick) ? kslVar_customGamepadInputs : kslVar_customKeys);
}

// What was pressed for the capture; undefined while nothing was.
Value Captured(CInstance* self, CInstance* other, double manager) {
    if (Is(self, kslVar_joystick)) {
        const double input = keyweave_get_gamepad_input_down(self, other, RealOf(manager, kslVar_gamepadSlot),
                                                             RealOf(manager, kslVar_directInput));
        return Eq(input, -1) ? Value() : Value(input);
    }
    if (Call(kslFunc_keyboard_check_pressed, self, other, vk_anykey).True()) return Get(self, kslVar_keyboard_lastkey);
    return Value();
}

}  // namespace

void ksl_Object_ControlButton_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_inherited, self, other);
    Set(self, kslVar_playerIndex, 0);
    Set(self, kslVar_action, -1);
    Set(self, kslVar_joystick, 0);
}

// The label follows the binding (a key with no binding keeps the last
// label); a selected button binds what is pressed.
void ksl_Object_ControlButton_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_inherited, self, other);
    const double manager = playerManager(self, other);
    if (Lt(manager, 0)) return;
    const Value name(input_constant_to_string(Real(self, kslVar_action)));
    const double map = BindingMap(self, manager);
    const Value binding = Call(kslFunc_ds_map_find_value, self, other, map, name);
    if (Is(self, kslVar_joystick)) {
        Set(self, kslVar_text, keyweave_get_gamepad_string(self, other, binding));
    } else if (!binding.IsUndefined()) {
        Set(self, kslVar_text, keyweave_get_keyboard_string(self, other, binding));
    }
    if (!Is(self, kslVar_selected)) return;
    const Value bound = Captured(self, other, manager);
    if (bound.IsUndefined()) return;
    Call(kslFunc_ds_map_replace, self, other, map, name, bound);
    Set(self, kslVar_selected, 0);
    Set(self, kslVar_image_blend, Get(self, kslVar_colorUnselected));
}

void ksl_Object_ControlButton_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (Is(self, kslVar_selected)) {
        drawButtonCaption(self, other, Value("???"));
    } else {
        Call(kslFunc_event_inherited, self, other);
    }
}
