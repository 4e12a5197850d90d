#pragma once
// Button queries and input constants: the game reads the netplay library's
// buttons by input name for one player, or by button number for either
// local player (player p is the library's slot p - 1).

#include <initializer_list>

#include "GameCode.h"

namespace ksl {

// The button numbers of the game's input constants.
enum InputConstant { inputLeft = 0, inputRight, inputUp, inputDown, inputJump, inputAttack, inputForward = 8,
                     inputBackward = 9, inputAccept = 8, inputBack = 9, inputStart = 10 };

// The input name of a button number ("" for 6, 7 and others).
const char* input_constant_to_string(double number);
// The button number of an input name (case matters), -1 for any other.
double input_constant_from_string(const Value& name);

// By name, for player p (slot p - 1); without a player (undefined), slot 0.
double keyweave_down(CInstance* self, CInstance* other, const Value& name, const Value& player = Value());
double keyweave_pressed(CInstance* self, CInstance* other, const Value& name, const Value& player = Value());
double keyweave_released(CInstance* self, CInstance* other, const Value& name, const Value& player = Value());
// By button number, for slot 0 or else slot 1.
double keyweave_down_any_player(CInstance* self, CInstance* other, const Value& button);
double keyweave_pressed_any_player(CInstance* self, CInstance* other, const Value& button);
double keyweave_released_any_player(CInstance* self, CInstance* other, const Value& button);
// Whether either local player pressed one of the buttons, asked in order
// until one answers (a menu's "confirm, start or back").
bool pressedByAnyPlayer(CInstance* self, CInstance* other, std::initializer_list<double> buttons);

// Raises the vibration strength of every input manager, or of the
// player's one (none: nothing changes).
void keyweave_set_rumble(CInstance* self, CInstance* other, double amount, const Value& player = Value());
// The match's vibration request: no effect.
double setRumble(double playerIndex, double strength);

}  // namespace ksl
