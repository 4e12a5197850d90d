#include "input/Polling.h"

#include "ai/BrainCore.h"
#include "zq/inputs/NamedInputQueries.h"

namespace ksl {

namespace {

// One player's six cells, from columns `column` on.
void PollPlayer(CInstance* self, CInstance* other, double grid, double brain, bool ignoreBrains, int player) {
    int column = (player - 1) * 6;
    if (!Eq(brain, kNoone) && !ignoreBrains) {
        Call(kslFunc_ds_grid_set_grid_region, self, other, grid, RealOf(brain, kslVar_grid), 0, 0, 5, 0, column, 0);
        return;
    }
    // keyweave_down of "left" ... "attack" asks the library for the buttons
    // 0 ... 5 of slot player - 1: asked by number, no name is made and
    // looked up again for each cell of each frame.
    for (int b = 0; b < 6; ++b) {
        double down = zq_button_check(self, other, player - 1, b);
        if (!Ds_GridSetReal(grid, column + b, 0, down)) Call(kslFunc_ds_grid_set, self, other, grid, column + b, 0, down);
    }
}

}  // namespace

double pollJoysticks(CInstance* self, CInstance* other, double ignoreBrains) {
    ScriptTraceScope trace("ksl_Script_pollJoysticks");
    bool ignore = True(ignoreBrains);
    double grid = Call(kslFunc_ds_grid_create, self, other, 12, 1).Real();
    double brain1 = ignore ? kNoone : findBrainWithPlayerIndex(self, other, 1);
    double brain2 = ignore ? kNoone : findBrainWithPlayerIndex(self, other, 2);
    bool ignoreFirst = !(Int(ignoreBrains) < 1);
    PollPlayer(self, other, grid, brain1, ignoreFirst, 1);
    PollPlayer(self, other, grid, brain2, ignoreFirst, 2);
    return grid;
}

double pollPlayerJoystick(CInstance* self, CInstance* other, double playerIndex) {
    ScriptTraceScope trace("ksl_Script_pollPlayerJoystick");
    double offset = Eq(playerIndex, 1) ? 0 : Eq(playerIndex, 2) ? 6 : -1;
    if (offset < 0) Call(kslFunc_show_debug_message, self, other, "::: playerIndex not set up");
    double all = pollJoysticks(self, other);
    double grid = Call(kslFunc_ds_grid_create, self, other, 6, 1).Real();
    if (offset >= 0) {
        Call(kslFunc_ds_grid_set_grid_region, self, other, grid, all, offset, 0, offset + 6, 0, 0, 0);
    }
    Call(kslFunc_ds_grid_destroy, self, other, all);
    return grid;
}

}  // namespace ksl

// The argument is optional: without it, brains drive their players.
ScriptValue* ksl_Script_pollJoysticks(CInstance* self, CInstance* other, ScriptValue* result, int argc,
                                      ScriptValue** args) {
    using namespace ksl;
    return Return(result, pollJoysticks(self, other, argc > 0 ? ArgReal(argc, args, 0) : 0));
}

KSL_SCRIPT(pollPlayerJoystick)
