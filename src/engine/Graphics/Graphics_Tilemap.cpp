/*
 * Draws whole tilemaps or single tiles by turning tile data words into textured quads.
 * Tileset_GetDrawInfo first works out where tiles lie on the texture and whether the fast path can
 * be used. TileOf then picks the image for a word at the current animation frame, and either
 * WriteTile fills six batch vertices or DrawSlow hands the tile to the background. Words are
 * masked before they are decoded, and a tile of 0 is skipped on both paths.
 */
#include "Graphics/Graphics_Tilemap.h"

#include <utility>

#include "Background/Background_Class.h"
#include "Background/Background_Main.h"
#include "Graphics/Graphics_DrawServices.h"
#include "Graphics/Graphics_DrawState.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics/TexturePageEntry_Draw.h"
#include "Graphics_API/GraphicsDevice.h"
#include "Graphics_API/VertexBatch.h"

namespace {

constexpr uint32_t kIndexMask = 0x7FFFF;
constexpr uint32_t kMirror = 1u << 28, kFlip = 1u << 29, kRotate = 1u << 30;
// Whole tiles only: a quad is two triangles, six vertices, and must not be split between two
// requests.
constexpr int kTilesPerRequest = Batch_MaxVertices / 6;

// The tile a word shows at a frame; 0 for none (also for words the tile
// set's frame table does not cover).
int TileOf(const TilesetInfo& set, uint32_t word, int frame) {
    uint32_t index = word & kIndexMask;
    if (index == 0 || set.framesPerTile <= 0 || !set.frames) return 0;
    // The table holds framesPerTile images in a row for each index: index 5 with 4 frames a tile,
    // at frame 2, reads frames[22]. The frame must already be wrapped by FrameOf, or it would read
    // a neighbouring tile's images. The 64-bit product keeps a large index from overflowing.
    int64_t at = static_cast<int64_t>(index) * set.framesPerTile + frame;
    if (at >= static_cast<int64_t>(set.tileCount) * set.framesPerTile) return 0;
    return set.frames[at];
}

// Wraps the frame into 0 to framesPerTile - 1, also for negative frames: with 4 frames, 9.7 gives
// 1 and -1 gives 3. The test for 0 has to come before the remainder.
int FrameOf(const TilesetInfo& set, float frame) {
    int f = static_cast<int>(frame);
    if (set.framesPerTile <= 0) return 0;
    f %= set.framesPerTile;
    return f < 0 ? f + set.framesPerTile : f;
}

// Six vertices of one tile cell.
void WriteTile(TexVertex* v, const TilesetInfo& set, const TileDrawInfo& d, int tile, uint32_t word, float x0,
               float y0, float z) {
    // Tiles are numbered row by row: with 8 columns, tile 10 is column 2, row 1.
    int column = set.columns > 0 ? tile % set.columns : 0;
    int row = set.columns > 0 ? tile / set.columns : 0;
    float uL = static_cast<float>(column) * d.columnStep + d.uOffset;
    float vT = static_cast<float>(row) * d.rowStep + d.vOffset;
    float uR = uL + d.tileU, vB = vT + d.tileV;
    // Mirror and flip swap the image's edges before the rotation below moves the corners; the
    // other order would give a different picture when they are combined.
    if (word & kMirror) std::swap(uL, uR);
    if (word & kFlip) std::swap(vT, vB);
    // Corner texture coordinates: top-left, top-right, bottom-right, bottom-left.
    float u[4] = {uL, uR, uR, uL}, w[4] = {vT, vT, vB, vB};
    if (word & kRotate) {
        // Turned clockwise: each corner shows the image's corner before it.
        const float su[4] = {u[3], u[0], u[1], u[2]}, sw[4] = {w[3], w[0], w[1], w[2]};
        for (int i = 0; i < 4; ++i) {
            u[i] = su[i];
            w[i] = sw[i];
        }
    }
    float x1 = x0 + static_cast<float>(set.tileWidth), y1 = y0 + static_cast<float>(set.tileHeight);
    const uint32_t white = 0xFFFFFFFFu;
    v[0] = {x0, y0, z, white, u[0], w[0]};
    v[1] = {x1, y0, z, white, u[1], w[1]};
    // The u and w arrays run round the quad while the vertices go top-left, top-right,
    // bottom-left, then bottom-left, top-right, bottom-right. That is why index 3 is used here and
    // index 2 only for the last vertex.
    v[2] = {x0, y1, z, white, u[3], w[3]};
    v[3] = {x0, y1, z, white, u[3], w[3]};
    v[4] = {x1, y0, z, white, u[1], w[1]};
    v[5] = {x1, y1, z, white, u[2], w[2]};
}

// One tile through the background's general draw.
void DrawSlow(int tileset, const TilesetInfo& set, const TileDrawInfo& d, int tile, uint32_t word, float x0, float y0) {
    CBackgroundClass* background = Background_Get(tileset);
    // The ratios are divided by below, so a zero one draws nothing.
    if (!background || d.ratioX == 0 || d.ratioY == 0) return;
    int column = set.columns > 0 ? tile % set.columns : 0;
    int row = set.columns > 0 ? tile / set.columns : 0;
    float tw = static_cast<float>(set.tileWidth), th = static_cast<float>(set.tileHeight);
    float bx = static_cast<float>(set.borderX), by = static_cast<float>(set.borderY);
    // The tile's place is computed in untrimmed pixels, then scaled to the stored image. With
    // ratio 0.5, width 32, border 2 and column 3, left is 0.5 * (2 + 36 * 3) = 55 and the part is
    // 16 wide; the draw scale of 1 / 0.5 brings it back to 32.
    float left = d.ratioX * (bx + (tw + 2 * bx) * static_cast<float>(column));
    float top = d.ratioY * (by + (th + 2 * by) * static_cast<float>(row));
    float m = word & kMirror ? 1.0f : 0.0f, f = word & kFlip ? 1.0f : 0.0f;
    bool r = (word & kRotate) != 0;
    // A negative scale or a rotation makes the image extend the other way from its origin, so the
    // origin moves to the opposite edge to keep the tile in its cell. Mirrored without rotation,
    // it starts at x0 + tw and is drawn leftwards.
    float px = r ? x0 + (1 - f) * th : x0 + m * tw;
    float py = r ? y0 + m * tw : y0 + f * th;
    background->DrawGeneral(left, top, tw * d.ratioX, th * d.ratioY, px, py, (1 - 2 * m) / d.ratioX,
                            (1 - 2 * f) / d.ratioY, r ? -90.0f : 0.0f, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
                            0xFFFFFFFFu, 1.0f);
}

// The upper bound is included, since the callers also clamp the end of a half-open cell range,
// which may equal the map's size.
int Clamp(int v, int hi) { return v < 0 ? 0 : v > hi ? hi : v; }

}  // namespace

// Success with fast left false means that only the texture and the ratios are filled in; the
// texture coordinates stay 0 and callers must use DrawSlow.
bool Tileset_GetDrawInfo(int tileset, TilesetInfo* set, TileDrawInfo* out) {
    *out = TileDrawInfo{};
    if (!Background_Tileset(tileset, set)) return false;
    DeviceTexture* device = nullptr;
    TexturePageEntry* entry = nullptr;
    // A texture value of -1 resolves successfully to no device, hence the second test.
    if (!Texture_ResolveScriptValue(set->texture, &device, &entry) || !device) return false;
    out->texture = device;
    float tw = static_cast<float>(set->tileWidth), th = static_cast<float>(set->tileHeight);
    float bx = static_cast<float>(set->borderX), by = static_cast<float>(set->borderY);
    if (!entry) {
        if (set->imageWidth <= 0 || set->imageHeight <= 0) return false;
        float iw = static_cast<float>(set->imageWidth), ih = static_cast<float>(set->imageHeight);
        out->uOffset = bx / iw;
        out->vOffset = by / ih;
        out->tileU = tw / iw;
        out->tileV = th / ih;
        out->ratioX = out->ratioY = 1;
        // A step covers the tile and the borders on both sides: on an image 256 wide with 32 pixel
        // tiles and a border of 2, it is 36 / 256, and column 3 starts at (2 + 3 * 36) / 256 = 110
        // / 256.
        out->columnStep = 2 * out->uOffset + out->tileU;
        out->rowStep = 2 * out->vOffset + out->tileV;
    } else {
        // Not null here: resolving the entry has already checked that its page is a valid texture
        // id.
        const TextureSlot* slot = Texture_GetSlot(entry->page);
        out->ratioX = entry->boundingWidth ? static_cast<float>(entry->sourceWidth) / entry->boundingWidth : 1.0f;
        out->ratioY = entry->boundingHeight ? static_cast<float>(entry->sourceHeight) / entry->boundingHeight : 1.0f;
        bool cropped = entry->targetX != 0 || entry->targetY != 0 || entry->targetWidth != entry->sourceWidth ||
                       entry->targetHeight != entry->sourceHeight;
        if (cropped) return true;  // the slow path
        float tu = slot->texelWidth, tv = slot->texelHeight;
        out->tileU = tw * tu * out->ratioX;
        out->tileV = th * tv * out->ratioY;
        out->uOffset = static_cast<float>(entry->sourceX) * tu + bx * tu * out->ratioX;
        out->vOffset = static_cast<float>(entry->sourceY) * tv + by * tv * out->ratioY;
        // A step is a tile and its two borders; the entry's place on the
        // page is in the offset only.
        out->columnStep = 2 * bx * tu * out->ratioX + out->tileU;
        out->rowStep = 2 * by * tv * out->ratioY + out->tileV;
    }
    out->fast = true;
    return true;
}

void Tilemap_Draw(const int* viewRect, const TilemapLayerOffset* layer, const TilemapDrawSource* element, float x,
                  float y, float depth) {
    if (!element || !element->cells || element->width <= 0 || element->height <= 0) return;
    TilesetInfo set;
    TileDrawInfo d;
    if (!Tileset_GetDrawInfo(element->tileset, &set, &d)) return;
    if (set.tileWidth <= 0 || set.tileHeight <= 0) return;
    float X = x, Y = y, z = depth;
    // With a layer, the x, y and depth arguments are ignored.
    if (layer) {
        X = element->x + layer->x;
        Y = element->y + layer->y;
        z = g_DrawState.depth;
    }
    uint32_t mask = GlobalTileMask & element->mask & 0x7FFFFFFFu;
    int frame = FrameOf(set, element->frame);
    int W = element->width, H = element->height;
    float tw = static_cast<float>(set.tileWidth), th = static_cast<float>(set.tileHeight);

    // This path visits the whole map without using viewRect, and passes no depth to the
    // background's draw.
    if (!d.fast) {
        for (int row = 0; row < H; ++row)
            for (int col = 0; col < W; ++col) {
                uint32_t word = element->cells[static_cast<size_t>(row) * W + col] & mask;
                int tile = TileOf(set, word, frame);
                if (tile != 0) DrawSlow(element->tileset, set, d, tile, word, X + col * tw, Y + row * th);
            }
        return;
    }

    // Truncated for culling only; the vertices keep the fractional position.
    int ix = static_cast<int>(X), iy = static_cast<int>(Y);
    int firstCol = Clamp((viewRect[0] - ix) / set.tileWidth, W);
    // One past the last visible column, with a tile's width added so that a partly visible one is
    // kept. For a map at 0 with 32 pixel tiles and a view from 40 to 200, the range is 1 to 7, so
    // columns 1 to 6 are drawn, covering 32 to 224. Clamping keeps the cell index inside the map.
    int lastCol = Clamp((viewRect[2] + set.tileWidth - ix) / set.tileWidth, W);
    int firstRow = Clamp((viewRect[1] - iy) / set.tileHeight, H);
    int lastRow = Clamp((viewRect[3] + set.tileHeight - iy) / set.tileHeight, H);
    int remaining = (lastCol - firstCol) * (lastRow - firstRow);
    if (remaining <= 0) return;

    // Requests are made when a tile is about to be written; a request covers
    // the cells still to visit, so only the last one can be left part empty.
    TexVertex* out = nullptr;
    int room = 0;
    for (int row = firstRow; row < lastRow; ++row) {
        // The count goes down in the loop header so that empty cells, which continue early, are
        // counted off too. In the body it still includes the current cell.
        for (int col = firstCol; col < lastCol; ++col, --remaining) {
            uint32_t word = element->cells[static_cast<size_t>(row) * W + col] & mask;
            int tile = TileOf(set, word, frame);
            if (tile == 0) {
                continue;
            }
            if (room == 0) {
                room = remaining < kTilesPerRequest ? remaining : kTilesPerRequest;
                out = static_cast<TexVertex*>(Batch_AllocVertices(GFXPT_TRIANGLELIST, d.texture, 24, room * 6));
            }
            WriteTile(out, set, d, tile, word, X + col * tw, Y + row * th, z);
            out += 6;
            --room;
        }
    }
    // Gives back the unused tail of the last request. With 10 cells in view and the first 3 empty,
    // 7 tiles are requested; if 2 more turn out empty, 12 vertices are returned.
    if (room > 0) Batch_ReturnVertices(room * 6);
}

void Tile_DrawOne(const int*, int tileset, uint32_t tileData, int frame, float x, float y, float depth) {
    TilesetInfo set;
    TileDrawInfo d;
    if (!Tileset_GetDrawInfo(tileset, &set, &d) || set.framesPerTile <= 0) return;
    // Only the global mask applies to a single tile, as there is no element to supply its own.
    uint32_t word = tileData & GlobalTileMask & 0x7FFFFFFFu;
    int tile = TileOf(set, word, FrameOf(set, static_cast<float>(frame)));
    if (tile == 0) return;
    if (!d.fast) {
        DrawSlow(tileset, set, d, tile, word, x, y);
        return;
    }
    // Exactly one tile is known to be drawn by now, so nothing has to be returned.
    auto* v = static_cast<TexVertex*>(Batch_AllocVertices(GFXPT_TRIANGLELIST, d.texture, 24, 6));
    WriteTile(v, set, d, tile, word, x, y, depth);
}
