// Default: "reset" under one of a player's two columns puts that column's
// default bindings back, in memory only; the label blanks for 5 frames.
#include "GameCode.h"
#include "input/keyweave/NamedInputsAndGamepadReads.h"
#include "menus/ControlsScreen.h"

using namespace ksl;

namespace {

constexpr double kBlankFor = 5;  // frames

}  // namespace

void ksl_Object_Default_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_inherited, self, other);
    // Hue 0 at about half saturation and a quarter brightness gives a dull dark red.
    Set(self, kslVar_colorUnselected, Call(kslFunc_make_color_hsv, self, other, 0, 126, 66));
    Set(self, kslVar_image_blend, Get(self, kslVar_colorUnselected));
    Set(self, kslVar_text, Value("reset"));
    // Starting values only: player 0 and, with joystick at 0, the keyboard column.
    Set(self, kslVar_playerIndex, 0);
    Set(self, kslVar_joystick, 0);
}

void ksl_Object_Default_Mouse_7(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_inherited, self, other);
    Set(self, kslVar_text, Value(""));
    // Alarm 0 runs out after five frames and its event writes the label back.
    Set(self, kslVar_alarm, kBlankFor, At(0));
    // The column decides which loader is handed over: with joystick set the gamepad one, otherwise
    // the keyboard one.
    asPlayerManager(self, other,
                    Is(self, kslVar_joystick) ? keyweave_load_default_gamepad_mapping
                                              : keyweave_load_default_keyboard_mapping);
}

void ksl_Object_Default_Alarm_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_inherited, self, other);
    Set(self, kslVar_text, Value("reset"));
}
