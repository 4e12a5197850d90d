#include "input/Polling.h"

#include "ai/BrainCore.h"
#include "input/ButtonQueries.h"

namespace ksl {

namespace {

const char* const kButtonNames[] = {"left", "right", "up", "down", "jump", "attack"};

// One player's six cells, from columns `column` on.
void PollPlayer(CInstance* self, CInstance* other, double grid, double brain, bool ignoreBrains, int player) {
    int column = (player - 1) * 6;
    if (!Eq(brain, kNoone) && !ignoreBrains) {
        Call(kslFunc_ds_grid_set_grid_region, self, other, grid, RealOf(brain, kslVar_grid), 0, 0, 5, 0, column, 0);
        return;
    }
    for (int b = 0; b < 6; ++b) {
        Call(kslFunc_ds_grid_set, self, other, grid, column + b, 0,
             keyweave_down(self, other, kButtonNames[b], player));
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
