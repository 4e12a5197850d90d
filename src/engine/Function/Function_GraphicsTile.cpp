// The tile built-ins: the legacy tiles of the running room, one by id and
// by whole depths.
#include <vector>

#include "Background/Background_Main.h"
#include "Function/Function_Graphics.h"
#include "Function/Function_GraphicsBuiltins.h"
#include "Graphics_API/Graphics_Log.h"
#include "Room/Room_Class.h"
#include "Room/Room_Main.h"

namespace {

// The tile that argument 0 names; null after "Tile does not exist.".
RoomTile* TileArg(ScriptValue* args) {
    int id = Arg_GetInt32(args, 0);
    // No running room gives -1 as well, so it ends in the same report as an unknown id.
    int index = RunningRoom ? RunningRoom->FindTile(id) : -1;
    // This points into the room's own array, so a write through it changes the tile itself and
    // tile_delete can work the index back out of it.
    if (index >= 0) return &RunningRoom->tiles[index];
    Graphics_ReportError("Tile does not exist.");
    return nullptr;
}

// A getter answers 0 for a tile that does not exist.
template <class Read>
void TileGet(ScriptValue* result, ScriptValue* args, Read read) {
    RoomTile* t = TileArg(args);
    // The 0 for a missing tile looks the same as a real 0, such as a tile at x 0. A script that
    // must tell them apart can ask tile_exists first.
    ScriptValue_SetReal(result, t ? static_cast<double>(read(*t)) : 0.0);
}

// A setter reads its values first, then changes a tile that exists.
template <class Write>
void TileSet(ScriptValue* args, Write write) {
    if (RoomTile* t = TileArg(args)) write(*t);
}

// Counting 0 without a room lets the callers below index RunningRoom->tiles after a count or range
// test alone, with no null check of their own.
int TileCount() { return RunningRoom ? RunningRoom->tile_count : 0; }

}  // namespace

namespace gfx {

GFX_BUILTIN(tile_get_x) { GFX_NEED(1); TileGet(result, args, [](const RoomTile& t) { return t.x; }); }
GFX_BUILTIN(tile_get_y) { GFX_NEED(1); TileGet(result, args, [](const RoomTile& t) { return t.y; }); }
GFX_BUILTIN(tile_get_left) { GFX_NEED(1); TileGet(result, args, [](const RoomTile& t) { return t.left; }); }
GFX_BUILTIN(tile_get_top) { GFX_NEED(1); TileGet(result, args, [](const RoomTile& t) { return t.top; }); }
GFX_BUILTIN(tile_get_width) { GFX_NEED(1); TileGet(result, args, [](const RoomTile& t) { return t.width; }); }
GFX_BUILTIN(tile_get_height) { GFX_NEED(1); TileGet(result, args, [](const RoomTile& t) { return t.height; }); }
GFX_BUILTIN(tile_get_depth) { GFX_NEED(1); TileGet(result, args, [](const RoomTile& t) { return t.depth; }); }
GFX_BUILTIN(tile_get_visible) { GFX_NEED(1); TileGet(result, args, [](const RoomTile& t) { return t.visible ? 1 : 0; }); }
GFX_BUILTIN(tile_get_xscale) { GFX_NEED(1); TileGet(result, args, [](const RoomTile& t) { return t.xscale; }); }
GFX_BUILTIN(tile_get_yscale) { GFX_NEED(1); TileGet(result, args, [](const RoomTile& t) { return t.yscale; }); }
GFX_BUILTIN(tile_get_blend) { GFX_NEED(1); TileGet(result, args, [](const RoomTile& t) { return t.blend; }); }
GFX_BUILTIN(tile_get_alpha) { GFX_NEED(1); TileGet(result, args, [](const RoomTile& t) { return t.alpha; }); }
GFX_BUILTIN(tile_get_background) { GFX_NEED(1); TileGet(result, args, [](const RoomTile& t) { return t.background; }); }

GFX_BUILTIN(tile_set_visible) {
    GFX_NEED(2);
    bool visible = B(args, 1);
    TileSet(args, [=](RoomTile& t) { t.visible = visible; });
}
GFX_BUILTIN(tile_set_background) {
    GFX_NEED(2);
    int background = I(args, 1);
    TileSet(args, [=](RoomTile& t) { t.background = background; });
}
GFX_BUILTIN(tile_set_region) {
    GFX_NEED(5);
    int left = I(args, 1), top = I(args, 2), width = I(args, 3), height = I(args, 4);
    // The four values are written together after one lookup, so an unknown id reports once and
    // changes nothing.
    TileSet(args, [=](RoomTile& t) {
        t.left = left;
        t.top = top;
        t.width = width;
        t.height = height;
    });
}
GFX_BUILTIN(tile_set_position) {
    GFX_NEED(3);
    float x = F(args, 1), y = F(args, 2);
    TileSet(args, [=](RoomTile& t) {
        t.x = x;
        t.y = y;
    });
}
// The room sorts its tiles by depth again before it next draws them.
GFX_BUILTIN(tile_set_depth) {
    GFX_NEED(2);
    float depth = F(args, 1);
    TileSet(args, [=](RoomTile& t) { t.depth = depth; });
}
GFX_BUILTIN(tile_set_scale) {
    GFX_NEED(3);
    float xscale = F(args, 1), yscale = F(args, 2);
    TileSet(args, [=](RoomTile& t) {
        t.xscale = xscale;
        t.yscale = yscale;
    });
}
GFX_BUILTIN(tile_set_blend) {
    GFX_NEED(2);
    uint32_t blend = C(args, 1);
    TileSet(args, [=](RoomTile& t) { t.blend = blend; });
}
GFX_BUILTIN(tile_set_alpha) {
    GFX_NEED(2);
    float alpha = F(args, 1);
    TileSet(args, [=](RoomTile& t) { t.alpha = alpha; });
}

GFX_BUILTIN(tile_get_count) { ScriptValue_SetReal(result, TileCount()); }

GFX_BUILTIN(tile_get_id) {
    GFX_NEED(1);
    // This is a position in the room's array, not a tile id. With 3 tiles, 0 to 2 give an id,
    // while -1 and 3 give -1. Without a room the count is 0, so the array is not touched.
    int index = I(args, 0);
    ScriptValue_SetReal(result, index >= 0 && index < TileCount() ? RunningRoom->tiles[index].id : -1);
}

GFX_BUILTIN(tile_get_ids) {
    if (argc != 0) return Graphics_ReportError("Incorrect argument count");
    int count = TileCount();
    // With no tiles the built-in returns before it writes a result, so no array is handed back.
    if (count == 0) return;
    std::vector<double> ids(static_cast<size_t>(count));
    // The ids are widened to double because the array is returned as reals.
    for (int i = 0; i < count; ++i) ids[static_cast<size_t>(i)] = RunningRoom->tiles[i].id;
    Graphics_ReturnRealArray(result, ids.data(), count);
}

// Tiles but none of that depth give the one-element array 0.
GFX_BUILTIN(tile_get_ids_at_depth) {
    GFX_NEED(1);
    // The depth is compared exactly, as a float. tile_add and tile_set_depth store depths read
    // through the same F conversion, so a script's 0.1 is rounded alike on both sides and still
    // matches.
    float depth = F(args, 0);
    int count = TileCount();
    // A room without tiles leaves the result unwritten, unlike a room whose tiles all lie at other
    // depths.
    if (count == 0) return;
    std::vector<double> ids;
    for (int i = 0; i < count; ++i)
        if (RunningRoom->tiles[i].depth == depth) ids.push_back(RunningRoom->tiles[i].id);
    if (ids.empty()) ids.push_back(0);
    Graphics_ReturnRealArray(result, ids.data(), static_cast<int>(ids.size()));
}

GFX_BUILTIN(tile_add) {
    GFX_NEED(8);
    int background = I(args, 0);
    // The initialiser follows the field order of RoomTile, not the argument order: scripts pass
    // background, left, top, width, height, x, y, depth, while the structure starts with x and y.
    // For arguments (2, 0, 16, 32, 32, 100, 200, 5) the tile sits at 100, 200 and shows the 32 by
    // 32 region at 0, 16 of background 2. The rest are defaults: id 0, scale 1, white blend, full
    // alpha, visible.
    RoomTile tile{F(args, 5), F(args, 6), background, I(args, 1), I(args, 2), I(args, 3), I(args, 4), F(args, 7),
                  0, 1.0f, 1.0f, 0xFFFFFFu, 1.0f, true};
    // The tile is still only a local value here, so a missing background leaves the room as it
    // was.
    if (!Background_Exists(background)) {
        Graphics_ReportError("Background does not exist.");
        return ScriptValue_SetReal(result, -1);
    }
    int index = RunningRoom ? RunningRoom->AddRuntimeTile(tile) : -1;
    // The id is read from the room's array, since the local tile still holds the placeholder 0. A
    // failed add, or no room, gives -1 without a report.
    ScriptValue_SetReal(result, index >= 0 ? RunningRoom->tiles[index].id : -1);
}

GFX_BUILTIN(tile_exists) {
    GFX_NEED(1);
    int id = I(args, 0);
    // The lookup is made directly and not through TileArg, so asking about an unknown id answers 0
    // without reporting an error.
    ScriptValue_SetReal(result, RunningRoom && RunningRoom->FindTile(id) >= 0 ? 1 : 0);
}

GFX_BUILTIN(tile_delete) {
    GFX_NEED(1);
    // DeleteTile takes an index, and the distance from the start of the array gives it: a pointer
    // to tiles[7] yields 7. TileArg returns a tile only when a room is running, so RunningRoom
    // needs no check here.
    if (RoomTile* t = TileArg(args)) RunningRoom->DeleteTile(static_cast<int>(t - RunningRoom->tiles));
}

GFX_BUILTIN(tile_layer_hide) {
    GFX_NEED(1);
    float depth = F(args, 0);
    // The layer built-ins name a layer by its depth alone. Without a running room they do nothing
    // and report nothing.
    if (RunningRoom) RunningRoom->HideTileLayer(depth);
}
GFX_BUILTIN(tile_layer_show) {
    GFX_NEED(1);
    float depth = F(args, 0);
    if (RunningRoom) RunningRoom->ShowTileLayer(depth);
}
GFX_BUILTIN(tile_layer_delete) {
    GFX_NEED(1);
    float depth = F(args, 0);
    if (RunningRoom) RunningRoom->DeleteTileLayer(depth);
}
GFX_BUILTIN(tile_layer_shift) {
    GFX_NEED(3);
    float depth = F(args, 0), dx = F(args, 1), dy = F(args, 2);
    if (RunningRoom) RunningRoom->ShiftTileLayer(depth, dx, dy);
}
GFX_BUILTIN(tile_layer_find) {
    GFX_NEED(3);
    float depth = F(args, 0), x = F(args, 1), y = F(args, 2);
    // The search gives an array index, which is turned into the tile's id for the script. No room
    // and no tile found both answer -1.
    int index = RunningRoom ? RunningRoom->FindTileAt(depth, x, y) : -1;
    ScriptValue_SetReal(result, index >= 0 ? RunningRoom->tiles[index].id : -1);
}
GFX_BUILTIN(tile_layer_delete_at) {
    GFX_NEED(3);
    float depth = F(args, 0), x = F(args, 1), y = F(args, 2);
    if (RunningRoom) RunningRoom->DeleteTileLayerAt(depth, x, y);
}
GFX_BUILTIN(tile_layer_depth) {
    GFX_NEED(2);
    float depth = F(args, 0), newDepth = F(args, 1);
    if (RunningRoom) RunningRoom->SetTileLayerDepth(depth, newDepth);
}

}  // namespace gfx
