/*
 * Answers button polls from a small table that StandIn_SetButtons fills and both polls copy into
 * new grids. Values stay until they are set again, so polls in between see the same buttons. Each
 * poll creates a grid that the caller has to destroy.
 */
#include "input/PlayerButtonPolling.h"

namespace {

// Stand-in: the held buttons of players 1 and 2.
double g_heldButtons[2][6] = {};

}  // namespace

void StandIn_SetButtons(int playerIndex, const double buttons[6]) {
    // Any other index leaves the table as it was.
    if (playerIndex < 1 || playerIndex > 2) return;
    for (int b = 0; b < 6; ++b) g_heldButtons[playerIndex - 1][b] = buttons[b];
}

namespace ksl {

// Stand-in: the brains come with their own work; every player is read from
// the stand-in's buttons.
double pollJoysticks(CInstance* self, CInstance* other, double) {
    ScriptTraceScope trace("ksl_Script_pollJoysticks");
    double grid = Call(kslFunc_ds_grid_create, self, other, 12, 1).Real();
    for (int player = 0; player < 2; ++player) {
        for (int b = 0; b < 6; ++b) {
            // Player 2's cells follow player 1's: attack, b = 5, lands in column 1 * 6 + 5 = 11.
            Call(kslFunc_ds_grid_set, self, other, grid, player * 6 + b, 0, g_heldButtons[player][b]);
        }
    }
    return grid;
}

// Stand-in.
double pollPlayerJoystick(CInstance* self, CInstance* other, double playerIndex) {
    ScriptTraceScope trace("ksl_Script_pollPlayerJoystick");
    int player = Int(playerIndex);
    if (player != 1 && player != 2) {
        Call(kslFunc_show_debug_message, self, other, "::: playerIndex not set up");
        // After the debug line the poll goes on with player 1's buttons, which keeps the table
        // index below in range.
        player = 1;
    }
    double grid = Call(kslFunc_ds_grid_create, self, other, 6, 1).Real();
    for (int b = 0; b < 6; ++b) Call(kslFunc_ds_grid_set, self, other, grid, b, 0, g_heldButtons[player - 1][b]);
    return grid;
}

}  // namespace ksl

using namespace ksl;

ScriptValue* ksl_Script_pollJoysticks(CInstance* self, CInstance* other, ScriptValue* result, int argc,
                                      ScriptValue** args) {
    // The argument is passed on but has no effect, as pollJoysticks ignores that parameter here.
    return Return(result, pollJoysticks(self, other, ArgReal(argc, args, 0)));
}

KSL_SCRIPT(pollPlayerJoystick)
