#pragma once
// Which pixels of a blended draw can change its target. A texel of alpha 0
// drawn with a source factor of source alpha (or zero) and a destination
// factor of one (or one minus source alpha) leaves the target as it was,
// whatever its colour. A colour texture keeps a rectangle that holds every
// texel whose alpha may be other than 0; a draw that reads such a texture
// need only shade the pixels that may sample inside it. Software GL spends
// most of a frame shading pixels, and the game's layers are mostly empty.

#include <vector>

#include "Graphics_API/GraphicsDevice.h"

// The texels of a texture that may have alpha other than 0: a rectangle
// that holds them all, empty when there are none. A render target's also
// says which tiles of kTile x kTile texels may hold them, for a target whose
// marks lie scattered (a few strokes over a large surface).
struct GLAlphaCover {
    GfxRect rect{0, 0, 0, 0};
    bool Empty() const { return rect.right <= rect.left || rect.bottom <= rect.top; }
    // Texels of r may now have alpha.
    void Add(const GfxRect& r);
    // Every texel of r now has alpha 0.
    void Erase(const GfxRect& r);

    static constexpr int kTileShift = 3;
    static constexpr int kTile = 1 << kTileShift;
    // Keeps tiles from now on for a texture of width x height texels, those
    // under the rectangle so far marked.
    void KeepTiles(int width, int height);
    bool HasTiles() const { return tilesWide > 0; }
    // Whether tile (x, y) may hold alpha; a tile outside the texture does not.
    bool TileMayHold(int x, int y) const {
        return x >= 0 && y >= 0 && x < tilesWide && y < tilesHigh && tiles[static_cast<size_t>(y) * tilesWide + x];
    }
    // After a copy of `from`'s texels r, unscaled, to r moved by (dx, dy)
    // (the destination erased there first): the tiles that may hold alpha
    // come along.
    void AddCopied(const GLAlphaCover& from, const GfxRect& r, int dx, int dy);

    int width = 0, height = 0, tilesWide = 0, tilesHigh = 0;
    std::vector<uint8_t> tiles;  // 1: may hold alpha
    bool full = false;           // every tile the rectangle touches is 1 (tiles tell no more than it)

private:
    void Grow(const GfxRect& r);
};

// A vertex of a draw: its position in window pixels and its texture
// coordinates in texels.
struct GLCoverVertex {
    double x, y, u, v;
};

// How the sampler reads texels outside the texture.
struct GLCoverSampler {
    int width, height;  // texels
    bool clampU, clampV;
};

// The window pixels of a triangle draw that may sample texels inside
// `cover` (the rest sample texels of alpha 0), as a rectangle, empty when
// none may. False when it cannot tell: the texture coordinates are not one
// affine function of the position over the whole draw, or the sampler can
// wrap them into the cover.
bool GLCoverage_PixelsReading(const GLCoverVertex* vertices, int count, const GLAlphaCover& cover,
                              const GLCoverSampler& sampler, GfxRect* pixels);

// The texels a filled triangle draw may sample (point sampling, or linear
// filtering with `linear`), as a rectangle inside the texture, empty when it
// shades no pixel. False when it cannot tell: the texture coordinates are
// not one affine function of the position over the whole draw.
bool GLCoverage_TexelsRead(const GLCoverVertex* vertices, int count, const GLCoverSampler& sampler, bool linear,
                           GfxRect* texels);

// The one rectangle, its sides along the axes, that two triangles fill (six
// vertices of a list, or a strip of four): each takes three different
// corners and the two they leave out lie across from each other. Positions
// within `tolerance` are one; `corners` (one a vertex) receives each
// vertex's corner, as bits: 1 right, 2 bottom. False for any other shape.
struct GLCoverRect {
    double x0, y0, x1, y1;
};
bool GLCoverage_Rectangle(const GLCoverVertex* vertices, bool strip, double tolerance, GLCoverRect* rect,
                          int* corners);

// Whether the six vertices of two triangles fill exactly one rectangle of
// whole pixels that shows the texels one to one (unscaled, unturned, inside
// the texture): *texels and *pixels then say which rectangle goes where.
bool GLCoverage_OneToOne(const GLCoverVertex* vertices, int count, int width, int height, GfxRect* texels,
                         GfxRect* pixels);

// The pixels around the vertices, with a margin for a point's or a line's
// width.
GfxRect GLCoverage_Bounds(const GLCoverVertex* vertices, int count);

// The part of a inside b.
GfxRect GLCoverage_Intersect(const GfxRect& a, const GfxRect& b);
