#pragma once
// The eight lights, the ambient colour and the lighting switch of 3D
// drawing: kept here for the shaders (which receive them as built-in
// uniforms when one is bound) and passed on to the device's fixed-function
// lighting as they are defined. They live for the whole run.

#include <cstdint>

constexpr int LIGHT_COUNT = 8;

struct LightState {
    // Per light: a directional light's direction vector is the way towards
    // it, (-nx, -ny, -nz, 1); a point light's position-and-range vector is
    // (x, y, z, range). Colours are (red, green, blue, 1) in 0..1.
    float direction[LIGHT_COUNT][4];
    float posRange[LIGHT_COUNT][4];
    float colour[LIGHT_COUNT][4];
    float enabled[LIGHT_COUNT];  // 1 or 0
    uint32_t ambient;            // engine colour, red in the low byte
    bool lighting;
};

const LightState& Light_State();
// Every light off and zeroed, ambient white, lighting off.
void Light_Reset();

bool Light_IndexValid(int index);
void Light_DefineAmbient(uint32_t colour);
// The defining calls do nothing for an index outside 0..7.
void Light_DefineDirection(int index, float dx, float dy, float dz, uint32_t colour);
void Light_DefinePoint(int index, float x, float y, float z, float range, uint32_t colour);
void Light_Enable(int index, bool on);
// Stores the switch for shaders and sets the lighting render state.
void Light_SetLighting(bool on);
