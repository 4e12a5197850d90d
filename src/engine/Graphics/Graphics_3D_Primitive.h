#pragma once
// The 3D primitive list: scripts, and 3D models replaying their commands,
// build primitives vertex by vertex between D3DPrimitive_Begin and
// D3DPrimitive_End, or as one of six ready-made shapes. Every vertex has the
// 36-byte layout (position, normal, colour, one texture coordinate pair).
// Ending a primitive hands it to the vertex batch, or to the sink while a
// 3D model is being recorded. A primitive longer than the list's store is
// drawn in pieces, each carrying over what the next one needs.

#include <cstdint>

#include "Graphics_API/VertexBatch.h"

constexpr int D3DPrimitive_Capacity = 1000;

// Where ended primitives of kinds 1..6 go instead of the batch (a 3D
// model's recording sets it while it runs); null: the batch. Only whole
// primitives are handed on.
extern void (*g_D3DPrimitiveSink)(int kind, int count, const D3DVertex* vertices);

// Empties the list and starts a primitive of `kind` (1 point list .. 6
// triangle fan; any other kind takes no vertices and draws nothing).
// `texture` is a script's texture value: -1 for none, a texture id, or a
// texture page entry handle, whose texture coordinates are then mapped into
// its page. A value naming nothing draws untextured.
void D3DPrimitive_Begin(int kind, int64_t texture);
void D3DPrimitive_End();
// Ends the full primitive and starts it again with the vertices the rest of
// it continues from (the last of a line strip, the last two of a triangle
// strip, the first and last of a fan). Adding to a full list does this.
void D3DPrimitive_Restart();

// Colours given with an alpha are engine colours (0x00BBGGRR), stored with
// the lowest bit of the red byte set; vertices without one take the draw
// colour with the lowest bit of blue cleared. A recording tells the two
// apart by the whole word, so they meet only when the draw colour's red is
// odd and a given colour with an even blue matches it in every other bit.
void D3DPrimitive_Vertex(float x, float y, float z);
void D3DPrimitive_VertexColour(float x, float y, float z, uint32_t colour, float alpha);
void D3DPrimitive_VertexTexture(float x, float y, float z, float u, float v);
void D3DPrimitive_VertexTextureColour(float x, float y, float z, float u, float v, uint32_t colour, float alpha);
void D3DPrimitive_VertexNormal(float x, float y, float z, float nx, float ny, float nz);
void D3DPrimitive_VertexNormalColour(float x, float y, float z, float nx, float ny, float nz, uint32_t colour,
                                     float alpha);
void D3DPrimitive_VertexNormalTexture(float x, float y, float z, float nx, float ny, float nz, float u, float v);
void D3DPrimitive_VertexNormalTextureColour(float x, float y, float z, float nx, float ny, float nz, float u, float v,
                                            uint32_t colour, float alpha);

// The shapes, in the draw colour, textured with texture repeat on; hrepeat
// and vrepeat are how often the texture repeats across and up. Each flushes
// the batch before and after, so a shape never shares a draw call. Steps
// (points around a circle) are clamped to 3..128.
void D3DShape_Block(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float hrepeat,
                    float vrepeat);
void D3DShape_Cylinder(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float hrepeat,
                       float vrepeat, bool closed, int steps);
void D3DShape_Cone(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float hrepeat,
                   float vrepeat, bool closed, int steps);
void D3DShape_Ellipsoid(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float hrepeat,
                        float vrepeat, int steps);
// A vertical wall from (x1, y1) to (x2, y2), z1 to z2; nothing when the two
// points are the same.
void D3DShape_Wall(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float hrepeat,
                   float vrepeat);
// A floor (or slope) from (x1, z1) to (x2, z2) across y1..y2; nothing when
// the x and z of both ends are the same.
void D3DShape_Floor(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float hrepeat,
                    float vrepeat);
