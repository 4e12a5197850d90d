#include "match/PerFrameInputMap.h"

#include "input/PlayerButtonPolling.h"

namespace ksl {

// Stand-in: the local flows' storing rule; the networked exchange, the
// grid comparison script and the button reads come with the input map's
// own work. A frame's grid is kept when it is the player's first, when
// the frame is a multiple of 60, or when a button changed.
void updateMatchInput(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_updateMatchInput");
    StandIn_Note("updateMatchInput");
    double frame = RealOf(obj::System, kslVar_frame);
    if (!Gt(frame, Real(self, kslVar_lastFramePolled))) return;
    Set(self, kslVar_lastFramePolled, frame);
    for (int player = 1; player <= 2; ++player) {
        double grid = pollPlayerJoystick(self, other, player);
        double map = Get(self, kslVar_inputMap, At(player)).Real();
        if (Call(kslFunc_ds_map_exists, self, other, map, frame).True()) {
            Call(kslFunc_ds_grid_destroy, self, other, grid);
            return;
        }
        double last = -1;
        for (double f = frame - 1; f >= 1 && Eq(last, -1); --f) {
            if (Call(kslFunc_ds_map_exists, self, other, map, f).True()) {
                last = Call(kslFunc_ds_map_find_value, self, other, map, f).Real();
            }
        }
        bool changed = Eq(last, -1) || Eq(Mod(frame, 60), 0);
        for (int column = 0; column < 6 && !changed; ++column) {
            changed = !Eq(Call(kslFunc_ds_grid_get, self, other, last, column, 0).Real(),
                          Call(kslFunc_ds_grid_get, self, other, grid, column, 0).Real());
        }
        if (changed) {
            Call(kslFunc_ds_map_add, self, other, map, frame, grid);
        } else {
            Call(kslFunc_ds_grid_destroy, self, other, grid);
        }
    }
}

}  // namespace ksl

KSL_SCRIPT(updateMatchInput)
