// Rooms drawn through their layers on the OpenGL back end, read back and
// compared pixel for pixel with a reference composed from the source images
// (an 80 x 60 view scaled to a 160 x 120 port). A version-2 room: a colour
// background layer, a tilemap layer of plain, mirrored, flipped and turned
// tiles whose begin and end scripts draw under and over its tiles, a sprite
// element and an instances layer, with the room's legacy background and tile
// left out. A version-1 room whose creation code makes a layer: the room is
// drawn through it alone, and a deactivated instance in its middle ends the
// walk for drawing and Draw events.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Graphics/Graphics_Draw.h"
#include "Graphics/Graphics_RoomDraw.h"
#include "Object/Event.h"
#include "Object/Instance_Class.h"
#include "Object/Instance_Main.h"
#include "Room/Room_Layers.h"
#include "Room/Room_Main.h"
#include "Script/Script_Main.h"
#include "engine/Graphics/GameFrameCapture.h"
#include "engine/Graphics/RoomPicture.h"
#include "support/BuildPaths.h"
#include "support/WindowChoice.h"

namespace {

constexpr int kWinW = 160, kWinH = 120, RW = 80, RH = 60;
const std::string kGames = FixturesDir() + "/games/";
// The sprites and the legacy background and tile set come from there.
const std::string kImages = kGames + "legacyroom";

Picture Load(const std::string& path) { return LoadPicture(path); }

bool InDrawPass() { return CurrentEventType == EVENT_DRAW && CurrentEventNumber == DRAW_NORMAL; }

void FillRoom(float x0, float y0, float x1, float y1, uint32_t bgr) {
    Draw_SetColour(bgr);
    Draw_Rectangle(x0, y0, x1, y1, false);
    Draw_SetColour(0xFFFFFF);
}

// ---- the version-2 room --------------------------------------------------------

ScriptValue* MapBegins(CInstance*, CInstance*, ScriptValue* result, int, ScriptValue**) {
    if (InDrawPass()) FillRoom(4, 4, 51, 19, 0x00FFFF);  // yellow, under the tiles
    return result;
}
ScriptValue* MapEnds(CInstance*, CInstance*, ScriptValue* result, int, ScriptValue**) {
    if (InDrawPass()) FillRoom(10, 10, 13, 13, 0xFF00FF);  // magenta, over the first tile
    return result;
}
void LayeredRoomCreate(CInstance*, CInstance*) {
    CRoomLayer* map = Layer_FindByName(RunningRoom, "map");
    ASSERT_NE(map, nullptr);
    map->begin_script = Script_Find("scrBegin");
    map->end_script = Script_Find("scrEnd");
}

const CompiledGameLink* LayeredLink() {
    static const CompiledScriptEntry table[] = {
        {"ksl_Room_rMain_Create", reinterpret_cast<CompiledFunction>(&LayeredRoomCreate)},
        {"ksl_Script_scrBegin", reinterpret_cast<CompiledFunction>(&MapBegins)},
        {"ksl_Script_scrEnd", reinterpret_cast<CompiledFunction>(&MapEnds)},
    };
    static CompiledGameLink link{};
    link.scripts = table;
    link.compiledFunctionCount = 3;
    return &link;
}

TEST(LayerPixelTest, AVersionTwoRoomDrawsItsLayersInDepthOrderWithoutItsLegacyContent) {
    ChecksTheWindow();
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    GameFrameCapture capture{kWinW, kWinH, nullptr, {}};
    capture.searchDirs = {kImages};
    std::string error;
    ASSERT_TRUE(capture.Run(kGames + "layerroom", LayeredLink(), &error)) << error;
    ASSERT_EQ(capture.screen.size(), static_cast<size_t>(kWinW * kWinH)) << "no frame was read back";

    // Depth 1000: the colour layer fills the view (no tiled legacy background).
    RoomPicture room(RW, RH, 0xFF203060u);
    // Depth 500: the map's begin script, its tiles at (8, 8) + 8 per column,
    // then its end script.
    room.Fill(4, 4, 52, 20, 0xFFFFFF00u);
    const Picture set = Load(kGames + "layerroom/images/set.png");
    auto tile = [&](int x, int y) { return set.At(8 + x, y); };  // tile 1 of the set
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            room.Set(8 + x, 8 + y, tile(x, y));
            room.Set(16 + x, 8 + y, tile(7 - x, y));          // mirrored
            room.Set(24 + x, 8 + y, tile(x, 7 - y));          // flipped
            room.Set(32 + x, 8 + y, tile(y, 7 - x));          // turned clockwise
            room.Set(40 + x, 8 + y, tile(7 - y, 7 - x));      // mirrored, then turned
        }
    room.Fill(10, 10, 14, 14, 0xFFFF00FFu);
    room.Paste(Load(kImages + "/images/a.png"), 40, 4);   // depth 100: the sprite element
    room.Paste(Load(kImages + "/images/b.png"), 44, 10);  // depth 0: the instance
    // No legacy tile at (60, 40).
    EXPECT_EQ(room.Differences(capture.screen, kWinW / RW), 0);
}

// ---- the version-1 room -------------------------------------------------------

int g_hiddenDraws = 0;

void HiddenDraw(CInstance* self, CInstance*) {
    ++g_hiddenDraws;
    FillRoom(self->x, self->y, self->x + 9, self->y + 9, 0x0000FF);
}
void ScriptLayerRoomCreate(CInstance*, CInstance*) {
    CRoomLayer* made = Layer_Create(RunningRoom, 0, "made");
    // Each goes to the front: the layer lists 100001, 100002, 100003.
    for (int id : {100003, 100002, 100001}) Layer_AddInstance(RunningRoom, made, Instance_FindById(id));
    Instance_FindById(100002)->SetDeactivated(true);  // stays in the middle outside the layer mode
}

const CompiledGameLink* ScriptLayerLink() {
    static const CompiledScriptEntry table[] = {
        {"ksl_Room_rMain_Create", reinterpret_cast<CompiledFunction>(&ScriptLayerRoomCreate)},
        {"ksl_Object_oC_Draw_0", reinterpret_cast<CompiledFunction>(&HiddenDraw)},
    };
    static CompiledGameLink link{};
    link.scripts = table;
    link.compiledFunctionCount = 2;
    return &link;
}

TEST(LayerPixelTest, ALayerMadeByAScriptSwitchesAVersionOneRoomToItsLayers) {
    ChecksTheWindow();
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    g_hiddenDraws = 0;
    GameFrameCapture capture{kWinW, kWinH, nullptr, {}};
    capture.searchDirs = {kImages};
    std::string error;
    ASSERT_TRUE(capture.Run(kGames + "layerroom-v1", ScriptLayerLink(), &error)) << error;
    ASSERT_EQ(capture.screen.size(), static_cast<size_t>(kWinW * kWinH)) << "no frame was read back";

    // Only the first instance of the layer: no legacy background or tile,
    // nothing of the deactivated 100002, of 100003 behind it (its Draw event
    // never runs) or of 100004 on no layer.
    RoomPicture room(RW, RH, 0xFF404040u);
    room.Paste(Load(kImages + "/images/a.png"), 10, 10);
    EXPECT_EQ(room.Differences(capture.screen, kWinW / RW), 0);
    EXPECT_EQ(g_hiddenDraws, 0);
}

}  // namespace
