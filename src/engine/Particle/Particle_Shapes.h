#pragma once
// The fourteen built-in particle shapes as images of our own: square,
// white, the shape carried by the alpha channel, one per shape number.

#include <cstdint>

constexpr int ParticleShape_Side = 64;

// Fills side x side RGBA pixels (4 bytes each, row by row) with the shape;
// a number outside the fourteen gives a clear image.
void ParticleShape_Draw(int shape, uint8_t* rgba);
// The name the game data gives a shape's embedded image ("pt_shape_disk").
const char* ParticleShape_Name(int shape);
