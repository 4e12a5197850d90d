#pragma once
// The built-in variables of an instance (x, speed, alarm, sprite_index,
// path_*, timeline_*, phy_* ...) and the few global values registered with
// them (async_load, event_data, display_aa, delta_time, webgl_enabled).

#include <cstdint>

#include "Code/ScriptValue.h"

class CInstance;

// Registers the 85 instance variables (ids 0 to 84).
void BuiltinVar_RegisterInstanceVariables();

// The map of the asynchronous event being dispatched and of the animation
// or gesture event, -1 outside them; the dispatchers set them.
extern int32_t AsyncLoadMapId;
extern int32_t EventDataMapId;
// Multisample levels the display supports (bits 2, 4, 8, 16); set by graphics.
extern int32_t DisplayAntiAliasing;

// The physics variables, kept by the physics module. `variable` is the
// variable's name without its "phy_" prefix. A getter answers false when it
// delivers nothing; the setter is called only for an instance with a body
// (and, for positions and velocities, in a room with a physics world).
struct PhysicsVariableServices {
    bool (*get)(CInstance* inst, const char* variable, int32_t arrayIndex, ScriptValue* out) = nullptr;
    void (*set)(CInstance* inst, const char* variable, double value) = nullptr;
    // Whether the running room has a physics world.
    bool (*roomHasWorld)() = nullptr;
};
extern PhysicsVariableServices g_PhysicsVariables;
