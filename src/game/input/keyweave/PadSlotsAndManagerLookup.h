#pragma once
// Pad slots and manager lookup: each input manager claims at most one free
// pad (a gamepad device index, or joystick id 1 or 2 in joystick mode) and
// drops it when it is gone; other code finds a player's or a pad's manager.

#include "GameCode.h"

namespace ksl {

// Self is a manager: claims the lowest free pad of its mode, or drops its
// pad when the device is gone (searched on creation and every 120 steps).
void keyweave_search_for_gamepads(CInstance* self, CInstance* other);
void keyweave_search_for_joysticks(CInstance* self, CInstance* other);
double keyweave_find_empty_gamepad_slot(CInstance* self, CInstance* other);
double keyweave_find_empty_joystick_slot(CInstance* self, CInstance* other);
// 1 when some manager holds the pad (the slot in that mode).
double keyweave_is_slot_in_use(CInstance* self, CInstance* other, const Value& slot, const Value& mode);

// The first manager whose playerSlot equals the player, or -1 after a
// debug line.
double keyweave_find_inputmanager_child_by_player(CInstance* self, CInstance* other, const Value& player);
// The first manager holding the pad, or -1 after a debug line.
double keyweave_find_inputmanager_child_by_gamepad(CInstance* self, CInstance* other, const Value& slot,
                                                   const Value& mode);

}  // namespace ksl
