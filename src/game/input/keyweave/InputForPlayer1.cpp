// InputForPlayer1: the input manager of the first player's defaults: the
// eight inputs the game's buttons read, on W A S D, F and G, Enter and Escape.
#include "GameCode.h"
#include "input/keyweave/NamedInputsAndGamepadReads.h"

using namespace ksl;

// The named inputs in their order, each with its default key and gamepad input.
void ksl_Object_InputForPlayer1_Other_10(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    static const InputDefault kInputs[] = {
        {"left", 65, kLeftStickLeft},    // A
        {"right", 68, kLeftStickRight},  // D
        {"up", 87, kLeftStickUp},        // W
        {"down", 83, kLeftStickDown},    // S
        {"attack", 70, gp_face3},        // F
        {"jump", 71, gp_face1},          // G
        {"start", 13, gp_start},         // Enter
        {"back", 27, gp_face2},          // Escape
    };
    for (const InputDefault& in : kInputs) keyweave_add_input(self, other, in.name, in.key, in.pad);
}
