/*
 * Turns texture page entries and whole textures into textured quads in the shared vertex batch. A
 * draw looks up the TextureSlot, fills a Quad with corner positions, texture coordinates and
 * packed colours, and Append reserves six vertices for Emit to write, with the depth taken from
 * g_DrawState. The tiled draws reserve vertices themselves, after working out from the cull bounds
 * which tiles are needed. The last part keeps one global list of embedded images, replaced as a
 * whole once a new chunk has been read without error.
 */
#include "Graphics/TexturePageEntry_Draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Code/Console.h"
#include "Core/GameData.h"
#include "Graphics/Graphics_DrawServices.h"
#include "Graphics/Graphics_DrawState.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics_API/GraphicsDevice.h"
#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/Graphics_Support.h"
#include "Graphics_API/Graphics_Transforms.h"
#include "Graphics_API/VertexBatch.h"
#include "Platform/MemoryManager.h"

DrawState g_DrawState = {0xFFFFFF, 1.0f, 0.0f, false};
// While this is null the camera test is skipped, and TexturePageEntry_DrawTiled tiles as it does
// for a 2D view.
bool (*g_ActiveCameraIsNot2D)() = nullptr;

namespace {

// The most tiles one tiled draw makes: at a tiny scale one call could ask
// for billions. Past it the rest are not drawn, and the console says so once.
constexpr int64_t kMaxTilesPerDraw = int64_t(1) << 20;
// For example, 2000 columns by 2000 rows ask for 4,000,000 tiles and get 1,048,576. The callers
// stop when the returned count runs out, so which tiles are lost depends on their loop order.
int64_t CapTiles(int64_t tiles) {
    if (tiles <= kMaxTilesPerDraw) return tiles;
    static bool told = false;
    if (!told) {
        told = true;
        g_OutputConsole.Output("A tiled draw asked for %lld tiles; at most %lld are drawn in one call\n",
                               static_cast<long long>(tiles), static_cast<long long>(kMaxTilesPerDraw));
    }
    return kMaxTilesPerDraw;
}

// A count of tiles over a length, kept within what a count may hold.
int TileCount(double length, double tile) { return static_cast<int>(std::min(length / tile + 2.0, 2.0e9)); }

// Clockwise from the top left with y pointing down. The Quad arrays, the colour arguments c1 to c4
// and the corner arrays of Texture_AddQuad share this numbering, so it cannot change in one place
// alone.
enum Corner { TL, TR, BR, BL };
// Two triangles per quad. Order 1 splits along the TL-BR diagonal, orders 2 and 3 along TR-BL. The
// split shows when the corner colours differ, since each triangle blends only its own three. The
// winding is the same in the three orders, so culling treats them alike.
const int kOrder1[6] = {TL, TR, BR, BR, BL, TL};
const int kOrder2[6] = {TL, TR, BL, TR, BR, BL};
const int kOrder3[6] = {BL, TL, TR, TR, BR, BL};
// Indexed by a vertex's place in the list of six. For order 1 these equal the corner numbers.
const int kCornerIds[6] = {0, 1, 2, 2, 3, 0};

struct Quad {
    float x[4], y[4];  // by corner
    float uL, vT, uR, vB;
    uint32_t colour[4];
};

// Hides a corner number 0..3 in the lowest blue bit (bit 0) and lowest red bit (bit 16). Id 3 sets
// both: 3 & 1 = 1, and (3 & 2) << 15 = 0x10000. Both bits are cleared first, so the colour changes
// by at most one step in each of those channels.
uint32_t WithCornerId(uint32_t c, int id) { return (c & ~0x10001u) | (id & 1) | ((id & 2) << 15); }

// Writes exactly six vertices, so v must have room for them. The order picks which corner goes
// where; u and vv spread the four edge coordinates over the corners in TL, TR, BR, BL order.
void Emit(TexVertex* v, const Quad& q, const int* order, bool ids) {
    const float u[4] = {q.uL, q.uR, q.uR, q.uL}, vv[4] = {q.vT, q.vT, q.vB, q.vB};
    float z = g_DrawState.depth;
    for (int i = 0; i < 6; ++i) {
        int c = order[i];
        uint32_t colour = ids ? WithCornerId(q.colour[c], kCornerIds[i]) : q.colour[c];
        v[i] = {q.x[c], q.y[c], z, colour, u[c], vv[c]};
    }
}

void SetRect(Quad& q, float l, float t, float r, float b) {
    q.x[TL] = q.x[BL] = l;
    q.x[TR] = q.x[BR] = r;
    q.y[TL] = q.y[TR] = t;
    q.y[BL] = q.y[BR] = b;
}

// Offsets from the pivot, rotated when the angle is past the threshold.
void SetRotated(Quad& q, float px, float py, float l, float t, float r, float b, float angle, float threshold) {
    // Near-zero angles skip the sine and cosine, so an unrotated quad keeps exactly straight
    // edges.
    if (std::fabs(angle) < threshold) {
        SetRect(q, px + l, py + t, px + r, py + b);
        return;
    }
    // The angle is in radians and turns anticlockwise on a screen whose y points down: at a
    // quarter turn the offset (10, 0) lands at (px, py - 10).
    float c = std::cos(angle), s = std::sin(angle);
    const float dx[4] = {l, r, r, l}, dy[4] = {t, t, b, b};
    for (int i = 0; i < 4; ++i) {
        q.x[i] = px + dx[i] * c + dy[i] * s;
        q.y[i] = py - dx[i] * s + dy[i] * c;
    }
}

// Texture coordinates of a rectangle of the texture, in pixels.
void PartCoords(Quad& q, const TextureSlot* s, float left, float top, float width, float height) {
    q.uL = left * s->texelWidth;
    q.uR = (left + width) * s->texelWidth;
    q.vT = top * s->texelHeight;
    q.vB = (top + height) * s->texelHeight;
}

void SameColour(Quad& q, uint32_t c) { q.colour[0] = q.colour[1] = q.colour[2] = q.colour[3] = c; }

void SourceUV(Quad& q, const TexturePageEntry* e, const TextureSlot* s) {
    q.uL = e->sourceX * s->texelWidth;
    q.vT = e->sourceY * s->texelHeight;
    q.uR = (e->sourceX + e->sourceWidth) * s->texelWidth;
    q.vB = (e->sourceY + e->sourceHeight) * s->texelHeight;
}

// False means the batch gave no vertices and the quad is dropped. Among the callers here only
// Texture_AddQuad passes that on; the others return true once the texture was found.
bool Append(DeviceTexture* device, const Quad& q, const int* order, bool ids) {
    auto* v = static_cast<TexVertex*>(Batch_AllocVertices(GFXPT_TRIANGLELIST, device, 24, 6));
    if (!v) return false;
    Emit(v, q, order, ids);
    return true;
}

TextureSlot* EntrySlot(const TexturePageEntry* e) { return e ? Texture_GetSlot(e->page) : nullptr; }

// Changes the entry itself, not a copy, so an entry with a zero size keeps the size 1 for later
// draws too.
void FixZeroTarget(TexturePageEntry* e) {
    if (e->targetWidth == 0) e->targetWidth = 1;
    if (e->targetHeight == 0) e->targetHeight = 1;
}

// Rounds to nearest, unlike the truncation in Colour_WithAlpha: an alpha of 0.5 is 127.5, which
// becomes 128 here. Values outside 0..1 are clamped before the conversion to unsigned.
uint32_t RoundedAlphaByte(float alpha) {
    float a = alpha * 255.0f;
    if (a < 0) a = 0;
    if (a > 255) a = 255;
    return static_cast<uint32_t>(std::lround(a));
}

// Steps 2 and 3 of a part draw: the part's corner moves past any trim.
void TrimShift(const TexturePageEntry* e, float left, float top, float& width, float& height, float& x, float& y,
               float xscale, float yscale, float s, float c, float& offX, float& offY) {
    // The part begins in the trimmed-off margin, which has no texels. With targetX 10, left 4,
    // width 20, xscale 2 and no rotation, d is 6: the width drops to 14, x moves right by 12 and
    // reading starts at the entry's left edge. The shift is cut to whole pixels.
    if (e->targetX > left) {
        double d = e->targetX - left;
        width -= static_cast<float>(d);
        x += static_cast<float>(std::trunc(d * c * xscale));
        y -= static_cast<float>(std::trunc(d * s * yscale));
        offX = 0;
    } else {
        // The part begins inside the stored pixels: left 15 with targetX 10 starts reading 5
        // pixels in.
        offX = left - e->targetX;
    }
    if (e->targetY > top) {
        double d = e->targetY - top;
        height -= static_cast<float>(d);
        x += static_cast<float>(std::trunc(d * s * xscale));
        y += static_cast<float>(std::trunc(d * c * yscale));
        offY = 0;
    } else {
        offY = top - e->targetY;
    }
}

EmbeddedImage* g_embedded = nullptr;
uint32_t g_embeddedCount = 0;

}  // namespace

uint32_t Colour_WithAlpha(uint32_t colour, float alpha) {
    return Colour_ToVertexARGB(colour, Colour_AlphaToByte(alpha));
}

bool TexturePageEntry_Draw(TexturePageEntry* e, float x, float y) {
    TextureSlot* s = EntrySlot(e);
    if (!s) return false;
    FixZeroTarget(e);
    Quad q;
    // The target offset puts back the margin trimmed from the image, so (x, y) is the corner of
    // the untrimmed picture.
    float l = x + e->targetX, t = y + e->targetY;
    SetRect(q, l, t, l + e->targetWidth, t + e->targetHeight);
    SourceUV(q, e, s);
    SameColour(q, Colour_WithAlpha(0xFFFFFF, g_DrawState.alpha));
    Append(s->device, q, kOrder1, g_DrawState.cornerIds);
    return true;
}

bool TexturePageEntry_DrawExt(TexturePageEntry* e, float xo, float yo, float x, float y, float xs, float ys, float angle,
                              uint32_t colour, float alpha) {
    TextureSlot* s = EntrySlot(e);
    if (!s) return false;
    FixZeroTarget(e);
    // The origin is in unscaled pixels of the untrimmed picture, so it is subtracted before
    // scaling. With targetX 4, xo 10, xs 2 and targetWidth 20, l is -12 and r is 28; SetRotated
    // then turns these offsets about (x, y).
    float l = (e->targetX - xo) * xs, t = (e->targetY - yo) * ys;
    float r = l + xs * e->targetWidth, b = t + ys * e->targetHeight;
    Quad q;
    SetRotated(q, x, y, l, t, r, b, angle, 0.001f);
    SourceUV(q, e, s);
    SameColour(q, Colour_WithAlpha(colour, alpha));
    Append(s->device, q, kOrder1, g_DrawState.cornerIds);
    return true;
}

bool TexturePageEntry_DrawPart(TexturePageEntry* e, float left, float top, float width, float height, float x, float y,
                               float xs, float ys, float angle, uint32_t colour, float alpha) {
    TextureSlot* slot = EntrySlot(e);
    if (!slot) return false;
    float s = std::sin(angle), c = std::cos(angle), offX, offY;
    // Must run before the clamps below, which need the shortened size and the offsets it works
    // out.
    TrimShift(e, left, top, width, height, x, y, xs, ys, s, c, offX, offY);
    // Cuts the part at the far edge of the stored pixels: offset 5 and width 30 in a 20 wide
    // target leave 15.
    if (offX + width > e->targetWidth) width = e->targetWidth - offX;
    if (offY + height > e->targetHeight) height = e->targetHeight - offY;
    // A part that lies wholly in the trimmed margin counts as drawn; the false result is kept for
    // a missing texture.
    if (width <= 0 || height <= 0) return true;
    Quad q;
    SetRotated(q, x, y, 0, 0, width * xs, height * ys, angle, 0.001f);
    // The image may be stored on the page at another size than it is drawn. With sourceWidth 10
    // and targetWidth 20 the ratio is 0.5, so an offset of 4 reads from 2 texels past sourceX.
    float rx = e->targetWidth ? static_cast<float>(e->sourceWidth) / e->targetWidth : 1.0f;
    float ry = e->targetHeight ? static_cast<float>(e->sourceHeight) / e->targetHeight : 1.0f;
    q.uL = (e->sourceX + offX * rx) * slot->texelWidth;
    q.uR = (e->sourceX + offX * rx + width * rx) * slot->texelWidth;
    q.vT = (e->sourceY + offY * ry) * slot->texelHeight;
    q.vB = (e->sourceY + offY * ry + height * ry) * slot->texelHeight;
    SameColour(q, Colour_WithAlpha(colour, alpha));
    Append(slot->device, q, kOrder2, g_DrawState.cornerIds);
    return true;
}

bool TexturePageEntry_DrawGeneral(TexturePageEntry* e, float left, float top, float width, float height, float x,
                                  float y, float xs, float ys, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                                  uint32_t c4, float alpha) {
    TextureSlot* slot = EntrySlot(e);
    if (!slot) return false;
    uint32_t a = RoundedAlphaByte(alpha);
    uint32_t colours[4] = {Colour_ToVertexARGB(c1, a), Colour_ToVertexARGB(c2, a), Colour_ToVertexARGB(c3, a),
                           Colour_ToVertexARGB(c4, a)};
    // The ids are put in by corner here, and Texture_AddQuad is then called with its cornerIds
    // default of false, so Emit does not write them a second time.
    if (g_DrawState.cornerIds)
        for (int i = 0; i < 4; ++i) colours[i] = WithCornerId(colours[i], i);
    float s = std::sin(angle), c = std::cos(angle), offX, offY;
    TrimShift(e, left, top, width, height, x, y, xs, ys, s, c, offX, offY);
    if (width > e->targetWidth) width = e->targetWidth;
    if (height > e->targetHeight) height = e->targetHeight;
    Quad q;
    SetRotated(q, x, y, 0, 0, width * xs, height * ys, angle, 0.0001f);
    float corners[8] = {q.x[TL], q.y[TL], q.x[TR], q.y[TR], q.x[BR], q.y[BR], q.x[BL], q.y[BL]};
    Texture_AddQuad(slot->device, corners, (e->sourceX + offX) * slot->texelWidth, (e->sourceY + offY) * slot->texelHeight,
                    (e->sourceX + offX + width) * slot->texelWidth, (e->sourceY + offY + height) * slot->texelHeight,
                    colours);
    return true;
}

bool TexturePageEntry_DrawTiled(TexturePageEntry* e, float xo, float yo, float x, float y, float xs, float ys,
                                bool tileH, bool tileV, uint32_t colour, float alpha) {
    // Also turns away zero and negative scales, so the tile sizes below cannot be negative for a
    // non-negative bounding size.
    if (xs < 0.0001f || ys < 0.0001f) return false;
    TextureSlot* slot = EntrySlot(e);
    if (!slot) return false;
    if ((g_GameDataVersion2 && g_ActiveCameraIsNot2D && g_ActiveCameraIsNot2D()) || (!tileH && !tileV))
        return TexturePageEntry_DrawExt(e, xo, yo, x, y, xs, ys, 0, colour, alpha);
    // Tiles are spaced by the untrimmed size, while each quad covers just the target rectangle, so
    // trimmed margins stay as gaps between tiles.
    float tw = e->boundingWidth * xs, th = e->boundingHeight * ys;
    Graphics_UpdateCullBounds();
    float L = static_cast<float>(g_Transforms.cullLeft), T = static_cast<float>(g_Transforms.cullTop);
    float R = static_cast<float>(g_Transforms.cullRight), B = static_cast<float>(g_Transforms.cullBottom);
    // A row or column that is not tiled and misses the clip changes no pixel.
    if (!tileH && (x + e->targetX * xs > R || x + (e->targetX + e->targetWidth) * xs < L)) return true;
    if (!tileV && (y + e->targetY * ys > B || y + (e->targetY + e->targetHeight) * ys < T)) return true;
    int columns = 1, rows = 1;
    // A zero tile size would divide by zero in fmod and TileCount, so such an axis keeps its
    // single row or column.
    if (tileH && tw > 0) {
        // Moves x by whole tiles to a start less than two tiles before the left bound. With L 0, x
        // 70 and tw 32, fmod gives 6 and x becomes -26. The spare tiles in TileCount make up for
        // that early start: with R 319 it gives 12 columns, which reach to 358.
        x = L + std::fmod(x - L, tw) - tw;
        columns = TileCount((R - L) + tw - 1, tw);
    }
    if (tileV && th > 0) {
        y = T + std::fmod(y - T, th) - th;
        rows = TileCount((B - T) + th - 1, th);
    }
    if (columns < 1 || rows < 1) return true;
    Quad q;
    SourceUV(q, e, slot);
    SameColour(q, Colour_WithAlpha(colour, alpha));
    // Six vertices a tile. TileCount stops at 2e9, so the product is at most 4e18 and fits in 64
    // bits, where an int would overflow.
    int64_t remaining = CapTiles(static_cast<int64_t>(columns) * rows) * 6;
    int row = 0, column = 0;
    while (remaining > 0) {
        int n = remaining < Batch_MaxVertices ? static_cast<int>(remaining) : Batch_MaxVertices;
        // Keeps whole tiles in each reservation, because the loop below writes six vertices at a
        // time. A limit of 100 would be cut to 96, or 16 tiles.
        if (n > 6) n -= n % 6;
        auto* v = static_cast<TexVertex*>(Batch_AllocVertices(GFXPT_TRIANGLELIST, slot->device, 24, n));
        for (int i = 0; i < n; i += 6) {
            // Positions are multiplied out from the start instead of added up, so rounding errors
            // do not grow along a long row.
            float top = y + e->targetY * ys + row * (e->boundingHeight * ys);
            float l = x + e->targetX * xs + column * (e->boundingWidth * xs);
            SetRect(q, l, top, l + e->targetWidth * xs, top + e->targetHeight * ys);
            Emit(v + i, q, kOrder3, g_DrawState.cornerIds);
            // Row and column carry on across reservations. Tiles go row by row, so a capped draw
            // loses its last rows.
            if (++column == columns) {
                column = 0;
                ++row;
            }
        }
        remaining -= n;
    }
    return true;
}

// The corners run clockwise from the top left. The whole source rectangle is stretched over them,
// and the entry's target offset and size play no part.
bool TexturePageEntry_DrawCorners(TexturePageEntry* e, float x1, float y1, float x2, float y2, float x3, float y3,
                                  float x4, float y4, uint32_t colour, float alpha) {
    TextureSlot* s = EntrySlot(e);
    if (!s) return false;
    Quad q;
    q.x[TL] = x1; q.y[TL] = y1; q.x[TR] = x2; q.y[TR] = y2;
    q.x[BR] = x3; q.y[BR] = y3; q.x[BL] = x4; q.y[BL] = y4;
    SourceUV(q, e, s);
    SameColour(q, Colour_WithAlpha(colour, alpha));
    Append(s->device, q, kOrder1, g_DrawState.cornerIds);
    return true;
}

bool Texture_Draw(int id, float x, float y) {
    TextureSlot* s = Texture_GetSlot(id);
    if (!s) return false;
    Quad q;
    SetRect(q, x, y, x + s->width, y + s->height);
    q.uL = q.vT = 0;
    q.uR = s->width * s->texelWidth;
    q.vB = s->height * s->texelHeight;
    SameColour(q, Colour_WithAlpha(0xFFFFFF, g_DrawState.alpha));
    Append(s->device, q, kOrder1, g_DrawState.cornerIds);
    return true;
}

bool Texture_DrawExt(int id, float xo, float yo, float x, float y, float xs, float ys, float angle, uint32_t colour,
                     float alpha) {
    TextureSlot* s = Texture_GetSlot(id);
    if (!s) return false;
    // An empty slot is given a size of 8 x 8, with texels of 1/8 so the coordinates run from 0 to
    // 1. This is written to the slot and so lasts beyond this draw.
    if (s->width == 0 || s->height == 0) {
        s->width = s->height = 8;
        s->texelWidth = s->texelHeight = 0.125f;
    }
    float l = -xs * xo, t = -ys * yo;
    Quad q;
    SetRotated(q, x, y, l, t, l + xs * s->width, t + ys * s->height, angle, 0.001f);
    q.uL = q.vT = 0;
    q.uR = s->width * s->texelWidth;
    q.vB = s->height * s->texelHeight;
    SameColour(q, Colour_WithAlpha(colour, alpha));
    // Corner ids are left out here whatever g_DrawState says, as in the part and general draws
    // below.
    Append(s->device, q, kOrder1, false);
    return true;
}

bool Texture_DrawPart(int id, float left, float top, float width, float height, float x, float y, float xs, float ys,
                      float angle, uint32_t colour, float alpha) {
    TextureSlot* s = Texture_GetSlot(id);
    if (!s) return false;
    Quad q;
    SetRotated(q, x, y, 0, 0, width * xs, height * ys, angle, 0.001f);
    // The rectangle is not clamped to the texture, so coordinates may pass its edge; the sampler's
    // address mode then decides what is read.
    PartCoords(q, s, left, top, width, height);
    SameColour(q, Colour_WithAlpha(colour, alpha));
    Append(s->device, q, kOrder1, false);
    return true;
}

bool Texture_DrawGeneral(int id, float left, float top, float width, float height, float x, float y, float xs, float ys,
                         float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha) {
    TextureSlot* s = Texture_GetSlot(id);
    if (!s) return false;
    float a = alpha * 255.0f;
    // The value is truncated, so 0.5 gives 127, not the 128 of RoundedAlphaByte. Infinity and NaN
    // become 0, and the bounds of 1e9 keep the cast to an integer in range.
    int64_t t = std::isfinite(a) ? static_cast<int64_t>(std::trunc(std::fmax(std::fmin(a, 1e9f), -1e9f))) : 0;
    uint32_t byte = t < 0 ? 0u : t > 255 ? 255u : static_cast<uint32_t>(t);
    Quad q;
    SetRotated(q, x, y, 0, 0, width * xs, height * ys, angle, 0.0001f);
    PartCoords(q, s, left, top, width, height);
    q.colour[TL] = Colour_ToVertexARGB(c1, byte);
    q.colour[TR] = Colour_ToVertexARGB(c2, byte);
    q.colour[BR] = Colour_ToVertexARGB(c3, byte);
    q.colour[BL] = Colour_ToVertexARGB(c4, byte);
    Append(s->device, q, kOrder1, false);
    return true;
}

bool Texture_DrawTiled(int id, float xo, float yo, float x, float y, float xs, float ys, bool tileH, bool tileV,
                       float left, float top, float width, float height, uint32_t colour, float alpha) {
    TextureSlot* s = Texture_GetSlot(id);
    if (!s) return false;
    // The grid steps in whole pixels: a 10 wide texture at scale 1.25 steps by 12. A step of 0 is
    // refused, since the code below divides by it.
    int w = static_cast<int>(s->width * xs), h = static_cast<int>(s->height * ys);
    if (w <= 0 || h <= 0) return false;
    float l = -xs * xo, r = l + s->width * xs, t = -ys * yo, b = t + s->height * ys;
    // Tiles are laid over the given area where it meets the clip: none that
    // cannot touch the clip is drawn.
    Graphics_UpdateCullBounds();
    const double fromX = std::max<double>(left, g_Transforms.cullLeft);
    const double toX = std::min<double>(left + width, g_Transforms.cullRight + 1);
    const double fromY = std::max<double>(top, g_Transforms.cullTop);
    const double toY = std::min<double>(top + height, g_Transforms.cullBottom + 1);
    // The first tile on the grid through `pos` that reaches past `bound`.
    auto first = [](bool tiled, float pos, int step, double bound) {
        // With pos 70, step 32 and bound 100, the remainder 6 becomes a start of -26. That tile
        // ends at 6, which is 94 behind the bound, so three steps are added and the start is 70,
        // whose tile ends at 102.
        int64_t p = std::llround(pos);
        if (!tiled) return p;
        int64_t start = p % step;
        if (start > 0) start -= step;
        double behind = bound - static_cast<double>(start + step);
        if (behind > 0) start += static_cast<int64_t>(std::ceil(behind / step)) * step;
        return start;
    };
    const int64_t x0 = first(tileH, x, w, fromX), y0 = first(tileV, y, h, fromY);
    // Rounds up so a partly covered last tile is counted: from x0 70 to 200 with w 32 is 4.06
    // tiles, so 5. An empty range gives 0, and nothing is drawn though the result is true.
    const int64_t columns = tileH ? (toX > x0 ? static_cast<int64_t>(std::ceil((toX - x0) / w)) : 0) : 1;
    const int64_t rows = tileV ? (toY > y0 ? static_cast<int64_t>(std::ceil((toY - y0) / h)) : 0) : 1;
    int64_t tiles = CapTiles(columns * rows);
    uint32_t c = Colour_WithAlpha(colour, alpha);
    float uR = s->width * s->texelWidth, vB = s->height * s->texelHeight, z = g_DrawState.depth;
    // Goes column by column, so when the cap is reached the rightmost columns are the ones left
    // out.
    for (int64_t i = 0; i < columns && tiles > 0; ++i) {
        const float cx = static_cast<float>(x0 + i * w);
        for (int64_t j = 0; j < rows && tiles > 0; ++j, --tiles) {
            const float cy = static_cast<float>(y0 + j * h);
            // A fan of four vertices covers one tile, so its corners must be written in order
            // around the edge.
            auto* v = static_cast<TexVertex*>(Batch_AllocVertices(GFXPT_TRIANGLEFAN, s->device, 24, 4));
            v[0] = {cx + l, cy + t, z, c, 0, 0};
            v[1] = {cx + r, cy + t, z, c, uR, 0};
            v[2] = {cx + r, cy + b, z, c, uR, vB};
            v[3] = {cx + l, cy + b, z, c, 0, vB};
        }
    }
    return true;
}

// Reads eight floats as x, y pairs and four colours already packed for the vertex.
bool Texture_AddQuad(DeviceTexture* device, const float* p, float uL, float vT, float uR, float vB, const uint32_t* c,
                     bool cornerIds) {
    Quad q;
    for (int i = 0; i < 4; ++i) {
        q.x[i] = p[i * 2];
        q.y[i] = p[i * 2 + 1];
        q.colour[i] = c[i];
    }
    q.uL = uL;
    q.vT = vT;
    q.uR = uR;
    q.vB = vB;
    return Append(device, q, kOrder1, cornerIds);
}

// The chunk holds a version and a count, then 8 bytes per image: a name reference and the offset
// of its entry. An unknown version returns false without a failure message.
bool EmbeddedImages_Load(const GameDataChunk& chunk) {
    const GameDataView& v = chunk.block;
    uint32_t version = 0, count = 0;
    if (chunk.size < 8 || !v.U32(chunk.offset, &version) || !v.U32(chunk.offset + 4, &count))
        return GameData_Fail("the embedded image list is cut off");
    if (version != 1) return false;
    // Dividing the space left avoids the overflow that count * 8 could have. A chunk of 24 bytes
    // holds at most 2 images.
    if (count > (chunk.size - 8) / 8) return GameData_Fail("%u embedded images do not fit in %u bytes", count, chunk.size);
    // One spare element keeps the request above zero bytes when the list is empty.
    auto* images = static_cast<EmbeddedImage*>(MemAlloc(sizeof(EmbeddedImage) * (count + 1)));
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t entryOffset = 0;
        // The whole entry must lie inside the data before its address is taken. An offset of 0 is
        // allowed and means the image has no entry.
        if (!v.StringAt(chunk.offset + 8 + i * 8, &images[i].name) || !v.U32(chunk.offset + 12 + i * 8, &entryOffset) ||
            (entryOffset && !v.Contains(entryOffset, sizeof(TexturePageEntry)))) {
            MemFree(images);
            return GameData_Fail("embedded image %u lies outside the game data", i);
        }
        // Points into the game data, not at a copy, so that data must outlive the list.
        images[i].entry = entryOffset ? reinterpret_cast<TexturePageEntry*>(v.At(entryOffset)) : nullptr;
    }
    // The old list goes only after the new one has been read in full, so a failed load leaves it
    // in use. The freed callback thus runs before the loaded one.
    EmbeddedImages_Free();
    g_embedded = images;
    g_embeddedCount = count;
    if (g_DrawServices.particleShapeImagesLoaded) g_DrawServices.particleShapeImagesLoaded();
    return true;
}

// Returns the first match in list order, by substring when partial is set and by exact,
// case-sensitive name otherwise. The pointer is into the global array and dies with the next load
// or free.
const EmbeddedImage* EmbeddedImages_Find(const char* name, bool partial) {
    if (!name) return nullptr;
    for (uint32_t i = 0; i < g_embeddedCount; ++i) {
        const EmbeddedImage& img = g_embedded[i];
        if (!img.name) continue;
        if (partial ? std::strstr(img.name, name) != nullptr : std::strcmp(img.name, name) == 0) return &img;
    }
    return nullptr;
}

void EmbeddedImages_Free() {
    // Told before the memory goes, so the list is still intact during the callback.
    if (g_DrawServices.particleShapeImagesFreed) g_DrawServices.particleShapeImagesFreed();
    MemFree(g_embedded);
    g_embedded = nullptr;
    g_embeddedCount = 0;
}
