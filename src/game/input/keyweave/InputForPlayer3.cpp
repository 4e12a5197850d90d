// InputForPlayer3: the input manager of the example's third player: six
// inputs on I J K L, O and P.
#include "GameCode.h"
#include "input/keyweave/NamedInputsAndGamepadReads.h"

using namespace ksl;

// The named inputs in their order, each with its default key and gamepad input.
void ksl_Object_InputForPlayer3_Other_10(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    static const InputDefault kInputs[] = {
        {"left", 74, kLeftStickLeft},    // J
        {"right", 76, kLeftStickRight},  // L
        {"up", 73, kLeftStickUp},        // I
        {"down", 75, kLeftStickDown},    // K
        {"bark", 79, gp_face3},          // O
        {"growl", 80, gp_face1},         // P
    };
    for (const InputDefault& in : kInputs) keyweave_add_input(self, other, in.name, in.key, in.pad);
}
