#pragma once
// Drawing a target at a whole fraction of its size. A 2D view shown at M
// times its size lays most of its layers on whole blocks of M x M pixels:
// each quad's corners fall on the corners of blocks and each block reads
// one texel (point sampling) in one colour. Over pixels that are alike in
// every block, as after a clear, such a draw leaves them alike in every
// block, each with the value that the draw gives one pixel per block: it
// can be drawn on a target M times smaller whose pixels fill the blocks
// later, pixel for pixel the same, for 1 / M^2 of the shading.

#include <cstdint>

#include "platform/GLCoverage.h"

// The largest block size is the view's scale the game would need to be
// worth it beyond; any whole size from 2 up to it is found.
constexpr int kGLCoarseMaxBlock = 16;

// The block size M (2 to kGLCoarseMaxBlock) at which the quads of a draw of
// triangles, from the first on, land on whole blocks of `area` (counted
// from its top-left corner; its sides hold whole numbers of blocks) in one
// colour, each block reading one texel; 0 when the first quad does not.
// *leading says how many quads from the first do (all of them when the
// whole draw does). `block` is the size the target already has, or 0 to
// find the one that takes the most quads (then a quad must say it: one
// that reads a texture). The vertices are in window pixels and texels
// (these are not read when `textured` is false: a texture of one texel, or
// none); `colours` holds each vertex's colour. A quad is two triangles of a
// list (six vertices each), or a strip of four vertices.
int GLCoarse_BlockSize(const GLCoverVertex* vertices, const uint32_t* colours, int count, bool strip, bool textured,
                       const GfxRect& area, int block, int* leading);
