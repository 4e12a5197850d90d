#pragma once
// Drawing a target at a whole fraction of its size. A 2D view shown at M
// times its size lays most of its layers on whole blocks of M x M pixels:
// each quad's corners fall on the corners of blocks and each block reads
// one texel (point sampling) in one colour. Over pixels that are alike in
// every block, as after a clear, such a draw leaves them alike in every
// block, each with the value that the draw gives one pixel per block: it
// can be drawn on a target M times smaller whose pixels fill the blocks
// later, pixel for pixel the same, for 1 / M^2 of the shading. A layer
// that lands on blocks along one axis only goes on blocks one pixel across
// the other, for 1 / M.

#include <cstdint>
#include <vector>

#include "platform/GLCoverage.h"

// The largest block size is the view's scale the game would need to be
// worth it beyond; any whole size from 2 up to it is found.
constexpr int kGLCoarseMaxBlock = 16;

// A block's size in pixels: square for a view shown at a whole multiple of
// its size, or one pixel across one axis for a layer that lands on whole
// blocks along the other only (a layer scrolled by a fraction of a texel
// sideways still shows each texel row on whole rows of blocks). None: 0.
struct GLCoarseBlock {
    int w = 0, h = 0;
    explicit operator bool() const { return w > 0 && h > 0; }
    bool operator==(const GLCoarseBlock& other) const { return w == other.w && h == other.h; }
    bool operator!=(const GLCoarseBlock& other) const { return !(*this == other); }
};

// The block size at which the quads of a draw of triangles, from the first
// on, land on whole blocks of `area` (counted from its top-left corner; its
// sides hold whole numbers of blocks) in one colour, each block reading one
// texel (point sampling); none when the first quad does not. *leading says
// how many quads from the first do (all of them when the whole draw does).
// `block` is the size the target already has, or none to find the one that
// takes the most quads (then a quad must say it: one that reads a texture),
// square where one serves. A quad's edges beyond the area need not lie on
// blocks: the viewport cuts it at the area's. The vertices are in window
// pixels and texels (these are not read when `textured` is false: a
// texture of one texel, or none); `colours` holds each vertex's colour. A
// quad is two triangles of a list (six vertices each), or a strip of four
// vertices.
GLCoarseBlock GLCoarse_BlockSize(const GLCoverVertex* vertices, const uint32_t* colours, int count, bool strip,
                                 bool textured, const GfxRect& area, GLCoarseBlock block, int* leading);

// Whether one quad (two triangles of a list, six vertices, or a strip of
// four) lands on whole blocks of `block` of `area`, as GLCoarse_BlockSize
// judges the quads of a draw.
bool GLCoarse_QuadFits(const GLCoverVertex* quad, const uint32_t* colours, bool strip, bool textured,
                       const GfxRect& area, GLCoarseBlock block);

// Which cells of a target drawn on blocks keep their pixels at full size.
// A draw off the blocks (a turned quad) needs the target's own pixels only
// where it lands: the cells it may touch turn fine, their blocks filled in
// first, and every later draw goes on the blocks for the cells still
// coarse and at full size for the fine ones. Cells are squares that hold
// whole blocks, from the area's top-left corner, those at its right and bottom
// edges cut by it.
class GLCoarseMask {
public:
    // Marked: fine, the blocks not yet filled into its pixels.
    enum State : uint8_t { kCoarse, kMarked, kFine };

    // Every cell of `area` coarse.
    void Reset(const GfxRect& area, int cell);
    // Marks the coarse cells of every pixel whose centre a filled triangle
    // (three vertices in window pixels) may cover.
    void MarkTriangle(const GLCoverVertex* triangle);
    void Change(State from, State to);
    // The fine cells wholly inside r (window pixels) coarse again: a draw
    // has given each of their blocks one value. Returns how many were fine.
    int Coarsen(const GfxRect& r);
    int Count(State state) const;
    // The cells in `state` (fine: marked or fine) as rectangles of window
    // pixels inside r, cells of a row in a run and rows of alike runs in one.
    void Rects(State state, const GfxRect& r, std::vector<GfxRect>* out) const;
    const GfxRect& Area() const { return area_; }

private:
    bool In(State state, uint8_t cell) const { return state == kFine ? cell != kCoarse : cell == state; }
    GfxRect area_{0, 0, 0, 0};
    int cell_ = 1, wide_ = 0, high_ = 0;
    std::vector<uint8_t> cells_;
};
