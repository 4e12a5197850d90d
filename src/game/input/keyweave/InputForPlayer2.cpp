// InputForPlayer2: the input manager of the second player's defaults: the
// game's eight inputs on the arrows, M and N, Enter and Escape (shared with
// the first player).
#include "GameCode.h"
#include "input/keyweave/NamedInputsAndGamepadReads.h"

using namespace ksl;

// The named inputs in their order, each with its default key and gamepad input.
void ksl_Object_InputForPlayer2_Other_10(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    static const InputDefault kInputs[] = {
        {"left", 37, kLeftStickLeft},    // left arrow
        {"right", 39, kLeftStickRight},  // right arrow
        {"up", 38, kLeftStickUp},        // up arrow
        {"down", 40, kLeftStickDown},    // down arrow
        {"attack", 77, gp_face3},        // M
        {"jump", 78, gp_face1},          // N
        {"start", 13, gp_start},         // Enter
        {"back", 27, gp_face2},          // Escape
    };
    for (const InputDefault& in : kInputs) keyweave_add_input(self, other, in.name, in.key, in.pad);
}
