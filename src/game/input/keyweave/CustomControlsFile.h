#pragma once
// Custom controls file: a player's bindings and pad interface, kept from
// one run to the next in "controlsPlayer<n>.txt" in the save area. Self is
// an input manager.

#include "GameCode.h"

namespace ksl {

Value keyweave_get_custom_controls_file(CInstance* self, CInstance* other);
// Writes customKeys and customGamepadInputs as map text lines, then
// directInput.
void keyweave_save_custom_controls(CInstance* self, CInstance* other);
// Replaces the bindings and directInput from the file when it exists.
void keyweave_load_custom_controls(CInstance* self, CInstance* other);

}  // namespace ksl
