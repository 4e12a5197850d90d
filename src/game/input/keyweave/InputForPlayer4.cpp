// InputForPlayer4: the input manager of the example's fourth player: six
// inputs on the keypad.
#include "GameCode.h"
#include "input/keyweave/NamedInputsAndGamepadReads.h"

using namespace ksl;

// The named inputs in their order, each with its default key and gamepad input.
void ksl_Object_InputForPlayer4_Other_10(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    static const InputDefault kInputs[] = {
        {"left", 97, kLeftStickLeft},    // keypad 1
        {"right", 99, kLeftStickRight},  // keypad 3
        {"up", 101, kLeftStickUp},       // keypad 5
        {"down", 98, kLeftStickDown},    // keypad 2
        {"bark", 104, gp_face3},         // keypad 8
        {"growl", 105, gp_face1},        // keypad 9
    };
    for (const InputDefault& in : kInputs) keyweave_add_input(self, other, in.name, in.key, in.pad);
}
