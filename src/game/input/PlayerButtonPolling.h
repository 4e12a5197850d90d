#pragma once
// Polling the players' buttons: one grid of both players' six buttons, from
// their Brain or from the input library.

#include "GameCode.h"

namespace ksl {

// A new 12 x 1 grid: player 1's left, right, up, down, jump, attack, then
// player 2's. The caller owns it.
double pollJoysticks(CInstance* self, CInstance* other, double ignoreBrains = 0);
// A new 6 x 1 grid of one player's buttons (1 or 2).
double pollPlayerJoystick(CInstance* self, CInstance* other, double playerIndex);

}  // namespace ksl

// Stand-in for the input library's down query until it lands: what each
// player holds (1 held, 0 not), set by the simulation runner and tests.
void StandIn_SetButtons(int playerIndex, const double buttons[6]);
