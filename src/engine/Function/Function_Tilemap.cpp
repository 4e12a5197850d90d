// The tile value, tilemap and single-tile built-ins over the layers of the
// target room. A tile value holds the tile index in bits 0-18, mirror in
// bit 28, flip in 29 and rotate in 30. Cells keep the value as written;
// masks apply only where a value is drawn or checked against its tile set.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "Background/Background_Class.h"
#include "Background/Background_Main.h"
#include "Code/BuiltinTable.h"
#include "Code/Console.h"
#include "Code/ErrorReport.h"
#include "Function/Function_Graphics.h"
#include "Function/Function_Layer.h"
#include "Function/Function_Shorthand.h"
#include "Graphics/Graphics_Tilemap.h"
#include "Graphics_API/Graphics_Transforms.h"
#include "Object/Instance_Class.h"
#include "Platform/MemoryManager.h"
#include "Room/Room_Class.h"
#include "Room/Room_Layers.h"
#include "Room/Room_Main.h"

using namespace shorthand;

namespace {

// Gives scripts access to tilemaps and single tiles, both held as layer elements. A built-in
// checks its argument count, mostly through a NEED macro that presets the result to -1, then finds
// its element with TilemapArg or TileArg and works on the fields directly. A map's cells are one
// array stored row by row, reached through Cell once InGrid or CellAtPixel has confirmed the
// position. tilemap_set and tilemap_set_at_pixel also ask CellIndexFits before they write.
// Tilemap_RegisterFunctions publishes the built-ins under their C++ names.
constexpr uint32_t kIndexBits = 0x7FFFFu;
constexpr uint32_t kMirror = 1u << 28, kFlip = 1u << 29, kRotate = 1u << 30;
// The most cells a script may ask of one tilemap (256 MiB of cells).
constexpr int64_t kMaxTilemapCells = int64_t{1} << 26;

// A tile value as given: any number, its low 32 bits.
uint32_t Value(ScriptValue* args, int i) { return static_cast<uint32_t>(Arg_GetInt64(args, i)); }
// Signed and Unsigned differ only when bit 31 is set: 0x80000001 is returned as -2147483647 here
// and as 2147483649 by Unsigned. Value takes the low 32 bits, so either number passed back in
// gives the same tile value.
void Signed(ScriptValue* result, uint32_t v) { Real(result, static_cast<int32_t>(v)); }
void Unsigned(ScriptValue* result, uint32_t v) { Real(result, static_cast<double>(v)); }
void TilemapDebug(const char* text) { g_DebugConsole.Output("%s", text); }

// Tile sets: backgrounds; the tile width and height of a missing one are 0.
const CBackgroundClass* Tileset(int32_t index) { return Background_Get(index); }

// Null when no tilemap matches the argument. The cast relies on Layer_ElementArg returning only
// elements of the type it was asked for. `layer`, when given, receives the layer that holds the
// element.
CLayerTilemapElement* TilemapArg(ScriptValue* args, int i, CRoomLayer** layer = nullptr) {
    return static_cast<CLayerTilemapElement*>(Layer_ElementArg(args, i, LayerElementType::Tilemap, layer));
}
CLayerTileElement* TileArg(ScriptValue* args, int i) {
    return static_cast<CLayerTileElement*>(Layer_ElementArg(args, i, LayerElementType::Tile));
}

// Compares the index as it will be after both masks, not as given. With a map mask of 0xFF, an
// open global mask and 100 tiles, the value 0x1005 counts as index 5 and fits. Without a tile set
// there is no limit to check, so any value fits.
bool CellIndexFits(const CLayerTilemapElement* m, uint32_t value) {
    const CBackgroundClass* set = Tileset(m->tileset);
    return !set || (m->mask & GlobalTileMask & value & kIndexBits) < set->tile_count;
}

// The cell under a room position, for the four pixel lookups; false (with
// the lookup's message) when there is none.
struct PixelCell {
    // Filled in only when CellAtPixel returns true; cx and cy then lie inside the map's grid.
    CLayerTilemapElement* map;
    int32_t cx, cy;
};
// `pixelArg` is the argument index of x, with y right after it. `name` is the built-in named in
// the messages, and `lineEnds` adds a line end to the two messages shown through Error_Show. On
// false the caller returns and leaves the result it had preset.
bool CellAtPixel(ScriptValue* args, int pixelArg, const char* name, bool lineEnds, PixelCell* out) {
    CRoomLayer* layer = nullptr;
    CLayerTilemapElement* m = TilemapArg(args, 0, &layer);
    if (!m || !layer) {
        g_DebugConsole.Output("%s() - couldn't find specified tilemap\n", name);
        return false;
    }
    const char* end = lineEnds ? "\n" : "";
    char message[128];
    if (!m->cells) {
        std::snprintf(message, sizeof message, "%s() - tilemap element corrupted%s", name, end);
        Error_Show(message, false);
        return false;
    }
    const CBackgroundClass* set = Tileset(m->tileset);
    if (!set) {
        std::snprintf(message, sizeof message, "%s() - could not find tileset for this map%s", name, end);
        Error_Show(message, false);
        return false;
    }
    // Layer and map offsets add up. With the layer at 16, the map at 32 and tiles 16 wide, room x
    // 100 gives dx 52, and 52 / 16 = 3.25 is column 3.
    const float dx = Arg_GetFloat(args, pixelArg) - (m->x + layer->x);
    const float dy = Arg_GetFloat(args, pixelArg + 1) - (m->y + layer->y);
    const float tw = static_cast<float>(set->tile_width), th = static_cast<float>(set->tile_height);
    // A pixel outside the map fails without a message. This also catches a tile size of 0, whose
    // limit is 0, before the divisions below.
    if (dx < 0 || dy < 0 || dx >= tw * static_cast<float>(m->width) || dy >= th * static_cast<float>(m->height))
        return false;
    const float rx = 1.0f / tw, ry = 1.0f / th;
    int32_t cx = static_cast<int32_t>(std::floor(dx * rx)), cy = static_cast<int32_t>(std::floor(dy * ry));
    // Multiplying by a rounded reciprocal can push a pixel close to the far edge up to the next
    // whole number, so the cell is held to the grid.
    cx = cx < 0 ? 0 : cx >= m->width ? m->width - 1 : cx;
    cy = cy < 0 ? 0 : cy >= m->height ? m->height - 1 : cy;
    *out = PixelCell{m, cx, cy};
    return true;
}

// A map of 0 by 0 has no valid cell, so every position is refused.
bool InGrid(const CLayerTilemapElement* m, int32_t cx, int32_t cy) {
    return cx >= 0 && cy >= 0 && cx < m->width && cy < m->height;
}
// Does no range check; the position must have been confirmed before. The index is worked out in 64
// bits: with a width of 10, cell (3, 2) is entry 23. The reference serves both reading and
// writing.
uint32_t& Cell(CLayerTilemapElement* m, int32_t cx, int32_t cy) {
    return m->cells[static_cast<int64_t>(cy) * m->width + cx];
}

std::string Quoted(const char* name) { return "\"" + std::string(name) + "\"() - wrong number of arguments"; }

}  // namespace

// Sets the result to -1 before the count is checked, so every later early return leaves -1 unless
// the body stores something else. It expands to several statements ending in a bare return, so it
// must stand as a statement of its own in a void function, not as the body of an unbraced if.
#define NEED(n, message)                                  \
    Real(result, -1);                                     \
    if (!Layer_ArgCount(argc, n, message)) return
// __func__ is resolved in the function that uses the macro. Helpers shared by several built-ins
// therefore take the name as a parameter and use NEED directly.
#define NEED_PLAIN(n) NEED(n, Layer_WrongCount(__func__))
#define NEED_QUOTED(n) NEED(n, Quoted(__func__))

namespace tilemaps {

// ---- Tile values -------------------------------------------------------------------------

BUILTIN(tile_set_empty) {
    NEED_PLAIN(1);
    // Clears the index and keeps the other bits: 0x10000005, a mirrored tile 5, becomes
    // 0x10000000.
    Signed(result, Value(args, 0) & ~kIndexBits);
}
BUILTIN(tile_set_index) {
    NEED_PLAIN(2);
    // The constant is the complement of kIndexBits, so the old index goes and the flags stay:
    // 0x10000005 with index 7 gives 0x10000007.
    Signed(result, (Value(args, 0) & 0xFFF80000u) | Value(args, 1));
}
// Common body of the flip, mirror and rotate setters. The switch counts as on above 0.5, so
// exactly 0.5 clears the bit. The changed value is only returned; no cell is touched.
static void SetBit(ScriptValue* result, int argc, ScriptValue* args, const char* name, uint32_t bit) {
    NEED(2, Layer_WrongCount(name));
    const uint32_t v = Value(args, 0);
    Signed(result, Arg_GetFloat(args, 1) > 0.5f ? v | bit : v & ~bit);
}
BUILTIN(tile_set_flip) { SetBit(result, argc, args, __func__, kFlip); }
BUILTIN(tile_set_mirror) { SetBit(result, argc, args, __func__, kMirror); }
BUILTIN(tile_set_rotate) { SetBit(result, argc, args, __func__, kRotate); }
BUILTIN(tile_get_empty) {
    // The message carries a longer name than the function, so it is spelled out here instead of
    // coming from __func__. The other tile_get functions do the same.
    NEED(1, "tilemap_tile_get_empty() - wrong number of arguments");
    Real(result, (Value(args, 0) & kIndexBits) == 0 ? 1 : 0);
}
BUILTIN(tile_get_index) {
    NEED(1, "tilemap_tile_get_index() - wrong number of arguments");
    // Ranges from 0 to 524287, the largest number 19 bits hold.
    Real(result, Value(args, 0) & kIndexBits);
}
BUILTIN(tile_get_flip) {
    NEED(1, "tilemap_tile_get_flip() - wrong number of arguments");
    Real(result, (Value(args, 0) & kFlip) ? 1 : 0);
}
BUILTIN(tile_get_mirror) {
    NEED(1, "tilemap_tile_get_mirror() - wrong number of arguments");
    Real(result, (Value(args, 0) & kMirror) ? 1 : 0);
}
BUILTIN(tile_get_rotate) {
    NEED(1, "tilemap_tile_get_rotate() - wrong number of arguments");
    Real(result, (Value(args, 0) & kRotate) ? 1 : 0);
}

// ---- Masks ----------------------------------------------------------------------------------

BUILTIN(tilemap_set_global_mask) {
    NEED_PLAIN(1);
    // Shared by all tilemaps: CellIndexFits combines it with the map's own mask, so a change here
    // also alters which values tilemap_set accepts. Values already in cells are not rewritten.
    GlobalTileMask = Arg_GetUInt32(args, 0);
}
BUILTIN(tilemap_get_global_mask) {
    NEED_PLAIN(0);
    Unsigned(result, GlobalTileMask);
}
BUILTIN(tilemap_set_mask) {
    NEED_PLAIN(2);
    // The result stays -1 on success too, so it does not tell a script whether the map was found.
    if (CLayerTilemapElement* m = TilemapArg(args, 0)) m->mask = Arg_GetUInt32(args, 1);
    else TilemapDebug("tilemap_set_mask() - couldn't find specified tilemap\n");
}
BUILTIN(tilemap_get_mask) {
    NEED_PLAIN(1);
    // A missing map leaves -1, which no mask can be mistaken for, as masks are returned unsigned.
    if (CLayerTilemapElement* m = TilemapArg(args, 0)) Unsigned(result, m->mask);
}

// ---- Tilemaps on layers ---------------------------------------------------------------------

BUILTIN(layer_tilemap_create) {
    NEED_PLAIN(6);
    // Negative sizes become 0. Both are kept in 64 bits so that the product cannot wrap before it
    // is compared with the limit.
    const int64_t width = std::max(0, Arg_GetInt32(args, 4)), height = std::max(0, Arg_GetInt32(args, 5));
    if (width * height > kMaxTilemapCells) {
        Error_Show("layer_tilemap_create() - the tilemap has too many cells", false);
        return;
    }
    // Created only after the size check, so a refused request leaves no element behind. Its fields
    // are filled in before it is put on the layer.
    auto* m = static_cast<CLayerTilemapElement*>(Layer_NewElement(LayerElementType::Tilemap));
    m->x = Arg_GetFloat(args, 1);
    m->y = Arg_GetFloat(args, 2);
    m->tileset = Arg_GetInt32(args, 3);
    m->width = static_cast<int32_t>(width);
    m->height = static_cast<int32_t>(height);
    m->cells = static_cast<uint32_t*>(MemAlloc(static_cast<size_t>(width * height) * sizeof(uint32_t)));
    // Replaces the preset -1 with what Layer_AddToLayerArg returns. The layer is looked up only
    // here, from argument 0, after the cells have been allocated.
    Real(result, Layer_AddToLayerArg(args, m, "layer_tilemap_create() - could not find specified layer in current room\n", false));
}
BUILTIN(layer_tilemap_get_id) {
    NEED_PLAIN(1);
    CRoomLayer* layer = Layer_FromArg(Layer_GetTargetRoom(), args, 0);
    if (!layer) return TilemapDebug("layer_tilemap_get_id() - specified tilemap not found\n");
    // Searches for an element that bears the layer's own name. If there is none, or it is not a
    // tilemap, the result stays -1.
    CLayerElement* e = Layer_FindElementByName(layer, layer->name);
    if (e && e->type == LayerElementType::Tilemap) Real(result, e->id);
}
BUILTIN(layer_tilemap_exists) {
    NEED_PLAIN(2);
    // Replaces the preset, so a missing layer answers 0 and only a wrong argument count answers
    // -1.
    Real(result, 0);
    CRoomLayer* layer = Layer_FromArg(Layer_GetTargetRoom(), args, 0);
    if (!layer) return TilemapDebug("layer_tilemap_exists() - specified tilemap not found\n");
    CLayerElement* e = Layer_FindElementInLayer(layer, Arg_GetInt32(args, 1));
    Real(result, e && e->type == LayerElementType::Tilemap ? 1 : 0);
}
BUILTIN(layer_tilemap_destroy) { Layer_DestroyElementArg(result, argc, args, __func__); }

// ---- Tilemap fields -------------------------------------------------------------------------

#define TILEMAP_SET(name, field, read)                                 \
    BUILTIN(name) {                                                   \
        NEED_PLAIN(2);                                                \
        if (CLayerTilemapElement* m = TilemapArg(args, 0)) m->field = read(args, 1); \
    }
// `expression` refers to the found map as `m`. A missing map leaves -1 without a message, which a
// script cannot tell from a position that really is -1.
#define TILEMAP_GET(name, expression)                                  \
    BUILTIN(name) {                                                   \
        NEED_PLAIN(1);                                                \
        if (CLayerTilemapElement* m = TilemapArg(args, 0)) Real(result, expression); \
    }
// These setters store the value unchecked and leave the result at -1 in every case. A new tile set
// does not touch the cells, so indices accepted under the old one remain.
TILEMAP_SET(tilemap_tileset, tileset, Arg_GetInt32)
TILEMAP_SET(tilemap_x, x, Arg_GetFloat)
TILEMAP_SET(tilemap_y, y, Arg_GetFloat)
TILEMAP_GET(tilemap_get_tileset, m->tileset)
TILEMAP_GET(tilemap_get_width, m->width)
TILEMAP_GET(tilemap_get_height, m->height)
TILEMAP_GET(tilemap_get_x, m->x)
TILEMAP_GET(tilemap_get_y, m->y)
static void TileSize(int argc, ScriptValue* args, ScriptValue* result, const char* name, bool width) {
    // Gives -1 when the map is missing and also when its tile set is; only the second case shows
    // an error.
    NEED(1, Layer_WrongCount(name));
    CLayerTilemapElement* m = TilemapArg(args, 0);
    if (!m) return;
    const CBackgroundClass* set = Tileset(m->tileset);
    if (!set) return Error_Show((std::string(name) + "() - could not find tileset for this map").c_str(), false);
    Real(result, width ? set->tile_width : set->tile_height);
}
BUILTIN(tilemap_get_tile_width) { TileSize(argc, args, result, __func__, true); }
BUILTIN(tilemap_get_tile_height) { TileSize(argc, args, result, __func__, false); }
BUILTIN(tilemap_get_frame) {
    NEED_PLAIN(1);
    if (CLayerTilemapElement* m = TilemapArg(args, 0)) Real(result, m->frame);
    else TilemapDebug("tilemap_get_frame() - couldn't find specified tilemap\n");
}

// ---- Cells ------------------------------------------------------------------------------------

BUILTIN(tilemap_set) {
    NEED(4, "tilemap_set() - wrong number of arguments\n");
    // From here 0 means nothing was written and 1 means the cell was set; -1 is left for a wrong
    // argument count.
    Real(result, 0);
    CLayerTilemapElement* m = TilemapArg(args, 0);
    if (!m) return TilemapDebug("tilemap_set() - couldn't find specified tilemap\n");
    if (!m->cells) return TilemapDebug("tilemap_set() - tilemap is 0 by 0, not setting anything\n");
    const uint32_t value = Value(args, 1);
    const int32_t cx = Arg_GetInt32(args, 2), cy = Arg_GetInt32(args, 3);
    // A position outside the grid is ignored without a message, and the result stays 0.
    if (!InGrid(m, cx, cy)) return;
    if (!CellIndexFits(m, value)) return TilemapDebug("tilemap_set() - tile index outside tile set size\n");
    Real(result, 1);
    // Stores the full value; the masks took part in the check above but do not change what is
    // kept.
    Cell(m, cx, cy) = value;
}
BUILTIN(tilemap_set_at_pixel) {
    NEED_PLAIN(4);
    Real(result, 0);
    PixelCell at;
    // The tile value is argument 1 here, so the pixel starts at argument 2; in the three lookups
    // that only read it starts at 1.
    if (!CellAtPixel(args, 2, __func__, true, &at)) return;
    const uint32_t value = Value(args, 1);
    // CellAtPixel has already insisted on a tile set, so the index is really compared with its
    // tile count here.
    if (!CellIndexFits(at.map, value))
        return TilemapDebug("tilemap_set_at_pixel() - tile index outside tile set count\n");
    Real(result, 1);
    Cell(at.map, at.cx, at.cy) = value;
}
BUILTIN(tilemap_get) {
    NEED_PLAIN(3);
    CLayerTilemapElement* m = TilemapArg(args, 0);
    if (!m) return TilemapDebug("tilemap_get() - couldn't find specified tilemap\n");
    if (!m->cells) return Error_Show("tilemap_get() - tilemap element corrupted", false);
    const int32_t cx = Arg_GetInt32(args, 1), cy = Arg_GetInt32(args, 2);
    // Outside the grid the result stays -1. A stored cell cannot be confused with that, because
    // cells are returned unsigned: 0xFFFFFFFF reads as 4294967295.
    if (InGrid(m, cx, cy)) Unsigned(result, Cell(m, cx, cy));
}
BUILTIN(tilemap_get_at_pixel) {
    NEED_PLAIN(3);
    PixelCell at;
    if (CellAtPixel(args, 1, __func__, false, &at)) Unsigned(result, Cell(at.map, at.cx, at.cy));
}
BUILTIN(tilemap_get_cell_x_at_pixel) {
    NEED_PLAIN(3);
    PixelCell at;
    if (CellAtPixel(args, 1, __func__, false, &at)) Real(result, at.cx);
}
BUILTIN(tilemap_get_cell_y_at_pixel) {
    NEED_PLAIN(3);
    PixelCell at;
    if (CellAtPixel(args, 1, __func__, false, &at)) Real(result, at.cy);
}
BUILTIN(tilemap_clear) {
    NEED_PLAIN(2);
    CRoomLayer* layer = nullptr;
    CLayerTilemapElement* m = TilemapArg(args, 0, &layer);
    if (!m || !layer) return;
    if (!m->cells) return Error_Show("tilemap_clear() - tilemap element corrupted", false);
    const uint32_t value = Value(args, 1);
    // Writes the value to every cell without comparing it with the tile set, unlike tilemap_set.
    // The count is formed in 64 bits, and the result stays -1.
    for (int64_t i = 0, n = static_cast<int64_t>(m->width) * m->height; i < n; ++i) m->cells[i] = value;
}

// ---- Drawing ---------------------------------------------------------------------------------

// Both draw in the current view at the calling instance's depth.
float CallerDepth(const CInstance* self) { return self ? self->depth : 0.0f; }
// Fills the caller's array of four in the order left, top, right, bottom and returns the same
// pointer, so that it can be used inside a call.
const int* CurrentViewRect(int* r) {
    r[0] = g_Transforms.areaLeft;
    r[1] = g_Transforms.areaTop;
    r[2] = g_Transforms.areaRight;
    r[3] = g_Transforms.areaBottom;
    return r;
}

BUILTIN(draw_tilemap) {
    // The count is checked without NEED, so both draw functions leave `result` untouched.
    if (!Layer_ArgCount(argc, 3, Layer_WrongCount(__func__))) return;
    const CLayerTilemapElement* m = TilemapArg(args, 0);
    if (!m) return TilemapDebug("draw_tilemap() - couldn't find specified tilemap\n");
    if (!m->cells) return Error_Show("draw_tilemap() - tilemap element corrupted", false);
    // The source points at the map's own cells rather than a copy, so it must not outlive the map.
    // It carries the map's mask but not the global one.
    const TilemapDrawSource source{m->tileset, m->x, m->y, m->width, m->height, m->frame, m->cells, m->mask};
    int view[4];
    Tilemap_Draw(CurrentViewRect(view), nullptr, &source, Arg_GetFloat(args, 1), Arg_GetFloat(args, 2),
                 CallerDepth(self));
}
BUILTIN(draw_tile) {
    if (!Layer_ArgCount(argc, 5, Layer_WrongCount(__func__))) return;
    const int32_t tileset = Arg_GetInt32(args, 0);
    const CBackgroundClass* set = Tileset(tileset);
    if (!set) return TilemapDebug("draw_tile() - couldn't find specified tilemap\n");
    const uint32_t value = Value(args, 1);
    // Tests the bare index: a single tile belongs to no map, so no map mask applies. With 100
    // tiles, 99 is the last one drawn.
    if ((value & kIndexBits) >= static_cast<uint32_t>(set->tile_count))
        return TilemapDebug("draw_tile() - tile index outside tile set count\n");
    int view[4];
    Tile_DrawOne(CurrentViewRect(view), tileset, value, Arg_GetInt32(args, 2), Arg_GetFloat(args, 3),
                 Arg_GetFloat(args, 4), CallerDepth(self));
}

// ---- Single tiles -------------------------------------------------------------------------

BUILTIN(layer_tile_create) {
    NEED_PLAIN(8);
    auto* t = static_cast<CLayerTileElement*>(Layer_NewElement(LayerElementType::Tile));
    // Visibility is set explicitly. Scale, blend and alpha are not set here and keep what
    // Layer_NewElement gave them.
    t->visible = true;
    t->x = Arg_GetFloat(args, 1);
    t->y = Arg_GetFloat(args, 2);
    t->sprite_index = Arg_GetInt32(args, 3);
    t->left = Arg_GetInt32(args, 4);
    t->top = Arg_GetInt32(args, 5);
    t->width = Arg_GetInt32(args, 6);
    t->height = Arg_GetInt32(args, 7);
    Real(result, Layer_AddToLayerArg(args, t, "layer_tile_create() - could not find specified layer in current room\n", false));
}
BUILTIN(layer_tile_destroy) { Layer_DestroyElementArg(result, argc, args, __func__); }
BUILTIN(layer_tile_exists) {
    Real(result, 0);
    CRoomClass* room = Layer_GetTargetRoom();
    // One argument is an element looked up in the whole room; two are a layer and an element
    // looked up in that layer. Any other count shows an error and leaves 0.
    if (argc == 1) {
        Real(result, Layer_FindElement(room, Arg_GetInt32(args, 0)) ? 1 : 0);
    } else if (argc == 2) {
        CLayerElement* e = Layer_FindElementInLayer(Layer_FromArg(room, args, 0), Arg_GetInt32(args, 1));
        Real(result, e && e->type == LayerElementType::Tile ? 1 : 0);
    } else {
        Error_Show("layer_tile_exists() - takes one or two parameters", false);
    }
}

// `statement` works on the found tile as `t` and is skipped without a message when there is none.
// The result is -1 either way.
#define TILE_SET(name, statement)                                   \
    BUILTIN(name) {                                                \
        NEED_QUOTED(2);                                            \
        if (CLayerTileElement* t = TileArg(args, 0)) statement;    \
    }
// Only a found tile replaces the preset -1.
#define TILE_GET(name, expression)                                  \
    BUILTIN(name) {                                                \
        NEED_QUOTED(1);                                            \
        if (CLayerTileElement* t = TileArg(args, 0)) Real(result, expression); \
    }
// The number is stored without checking that such an image exists. Of the setters below, blend
// keeps the low 32 bits of its number and visible treats anything but 0 as true.
TILE_SET(layer_tile_change, t->sprite_index = Arg_GetInt32(args, 1))
TILE_SET(layer_tile_xscale, t->xscale = Arg_GetFloat(args, 1))
TILE_SET(layer_tile_yscale, t->yscale = Arg_GetFloat(args, 1))
TILE_SET(layer_tile_blend, t->blend = static_cast<uint32_t>(Arg_GetInt64(args, 1)))
TILE_SET(layer_tile_alpha, t->alpha = Arg_GetFloat(args, 1))
TILE_SET(layer_tile_x, t->x = Arg_GetFloat(args, 1))
TILE_SET(layer_tile_y, t->y = Arg_GetFloat(args, 1))
TILE_SET(layer_tile_visible, t->visible = Arg_GetFloat(args, 1) != 0.0f)
TILE_GET(layer_tile_get_sprite, t->sprite_index)
TILE_GET(layer_tile_get_xscale, t->xscale)
TILE_GET(layer_tile_get_yscale, t->yscale)
TILE_GET(layer_tile_get_alpha, t->alpha)
TILE_GET(layer_tile_get_x, t->x)
TILE_GET(layer_tile_get_y, t->y)
TILE_GET(layer_tile_get_blend, static_cast<double>(t->blend))
TILE_GET(layer_tile_get_visible, t->visible ? 1 : 0)
BUILTIN(layer_tile_region) {
    NEED_PLAIN(5);
    if (CLayerTileElement* t = TileArg(args, 0)) {
        // Stored as given, with no check against the size of the image.
        t->left = Arg_GetInt32(args, 1);
        t->top = Arg_GetInt32(args, 2);
        t->width = Arg_GetInt32(args, 3);
        t->height = Arg_GetInt32(args, 4);
    }
}
BUILTIN(layer_tile_get_region) {
    NEED_PLAIN(1);
    if (CLayerTileElement* t = TileArg(args, 0)) {
        // Same order as the arguments of layer_tile_region: left, top, width, height. A script
        // gets an array here, but the number -1 when the tile is missing.
        const double region[4] = {static_cast<double>(t->left), static_cast<double>(t->top),
                                  static_cast<double>(t->width), static_cast<double>(t->height)};
        Graphics_ReturnRealArray(result, region, 4);
    }
}

}  // namespace tilemaps

void Tilemap_RegisterFunctions() {
// The script name is made from the function's name, so renaming a function also renames the
// built-in for scripts. The comma inside the macro is why the entries below have none between
// them.
#define T(name, count) {#name, tilemaps::name, count},
    // The counts here stand beside those checked in the functions' own NEED lines, so a changed
    // parameter list has to be updated in both places.
    static const BuiltinSpec kTable[] = {
        T(layer_tilemap_get_id, 1) T(layer_tilemap_exists, 2) T(layer_tilemap_create, 6)
        T(layer_tilemap_destroy, 1) T(tilemap_tileset, 2) T(tilemap_x, 2) T(tilemap_y, 2) T(tilemap_set, 4)
        T(tilemap_set_at_pixel, 4) T(tilemap_get_tileset, 1) T(tilemap_get_tile_width, 1)
        T(tilemap_get_tile_height, 1) T(tilemap_get_width, 1) T(tilemap_get_height, 1) T(tilemap_get_x, 1)
        T(tilemap_get_y, 1) T(tilemap_get, 3) T(tilemap_get_at_pixel, 3) T(tilemap_get_cell_x_at_pixel, 3)
        T(tilemap_get_cell_y_at_pixel, 3) T(tilemap_clear, 2) T(draw_tilemap, 3) T(draw_tile, 5)
        T(tilemap_set_global_mask, 1) T(tilemap_get_global_mask, 0) T(tilemap_set_mask, 2) T(tilemap_get_mask, 1)
        T(tilemap_get_frame, 1) T(tile_set_empty, 1) T(tile_set_index, 2) T(tile_set_flip, 2)
        T(tile_set_mirror, 2) T(tile_set_rotate, 2) T(tile_get_empty, 1) T(tile_get_index, 1) T(tile_get_flip, 1)
        T(tile_get_mirror, 1) T(tile_get_rotate, 1) T(layer_tile_exists, 2) T(layer_tile_create, 8)
        T(layer_tile_destroy, 1) T(layer_tile_change, 2) T(layer_tile_xscale, 2) T(layer_tile_yscale, 2)
        T(layer_tile_blend, 2) T(layer_tile_alpha, 2) T(layer_tile_x, 2) T(layer_tile_y, 2) T(layer_tile_region, 5)
        T(layer_tile_visible, 2) T(layer_tile_get_sprite, 1) T(layer_tile_get_xscale, 1)
        T(layer_tile_get_yscale, 1) T(layer_tile_get_blend, 1) T(layer_tile_get_alpha, 1) T(layer_tile_get_x, 1)
        T(layer_tile_get_y, 1) T(layer_tile_get_region, 1) T(layer_tile_get_visible, 1)
    };
#undef T
    Builtin_RegisterTable(kTable, 1);
}
