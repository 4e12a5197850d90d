// Drawing a room through its layers on the null device: layers alone once
// a room has one, back to front, scripts around a layer's elements, and a
// deactivated instance ending its layer's walk.
#include "Graphics/Graphics_LayerDraw.h"

#include <gtest/gtest.h>

#include "Core/RunFlags.h"
#include "Room/Room_LayerLifecycle.h"
#include "Room/Room_Layers.h"
#include "Script/Script_Class.h"
#include "engine/Graphics/RoomFixture.h"

namespace {

enum LayerCode { LAYER_DRAW = 1, LAYER_BEGIN };

// The layer's scripts: compiled functions of the script form.
void LogScript(const char* what, CInstance* self) {
    AssetLog().push_back(std::string(what) + ", self " + std::to_string(self ? self->id : -1));
}
ScriptValue* BeginScript(CInstance* self, CInstance*, ScriptValue* result, int, ScriptValue**) {
    LogScript("layer begins", self);
    return result;
}
ScriptValue* EndScript(CInstance* self, CInstance*, ScriptValue* result, int, ScriptValue**) {
    LogScript("layer ends", self);
    return result;
}
CompiledScriptEntry g_begin{"layerBegins", reinterpret_cast<CompiledFunction>(&BeginScript)};
CompiledScriptEntry g_end{"layerEnds", reinterpret_cast<CompiledFunction>(&EndScript)};

const int kLayerView[4] = {0, 0, 640, 480};

class LayerDrawTest : public RoomDrawTest {
protected:
    void SetUp() override {
        RoomDrawTest::SetUp();
        auto logAs = [this](int code, const std::string& name) {
            handlers[code] = [this, name](CInstance* self) {
                LogAssetDraws(dev);
                AssetLog().push_back(name + " " + std::to_string(self->id));
            };
        };
        logAs(LAYER_DRAW, "draw");
        logAs(LAYER_BEGIN, "begin");
        Run({Object("a", {{EVENT_DRAW, 0, LAYER_DRAW}, {EVENT_DRAW, DRAW_BEGIN, LAYER_BEGIN}})},
            {{0, 0, 0, 100001}, {0, 0, 0, 100002}, {0, 0, 0, 100003}});
        room = RunningRoom;
        // Legacy content that a room with layers no longer draws.
        room->backgrounds[0].visible = true;
        room->backgrounds[0].index = 3;
        RoomTile t{10, 0, 2, 0, 0, 16, 16, 0, 0, 1, 1, 0xFFFFFF, 1, true};
        room->AddRuntimeTile(t);
    }
    void TearDown() override {
        LayerMode = false;
        RoomDrawTest::TearDown();
    }
    void Put(CRoomLayer* layer, int id) { Layer_AddInstance(room, layer, Instance_FindById(id)); }
    CRoomClass* room = nullptr;
};

TEST_F(LayerDrawTest, ARoomWithoutLayersDrawsItsLegacyContent) {
    Room_DrawView(kLayerView);
    LogAssetDraws(dev);
    EXPECT_NE(std::find(AssetLog().begin(), AssetLog().end(), "tile 2 at 10"), AssetLog().end());
}

TEST_F(LayerDrawTest, ALayerMadeByAScriptSwitchesTheRoomToItsLayersAlone) {
    CRoomLayer* back = Layer_Create(room, 100, "back");
    CRoomLayer* front = Layer_Create(room, -100, "front");
    Put(front, 100001);
    Put(back, 100002);
    // 100003 is on no layer: neither drawn nor given its Draw Begin.
    Room_DrawView(kLayerView);
    LogAssetDraws(dev);
    const std::vector<std::string> want = {"begin 100002", "begin 100001", "draw 100002", "draw 100001"};
    EXPECT_EQ(AssetLog(), want);
}

TEST_F(LayerDrawTest, ScriptsRunAroundTheElementsAndADeactivatedInstanceEndsTheWalk) {
    LayerMode = true;
    const int begin = Script_Add("layerBegins", -1), end = Script_Add("layerEnds", -1);
    Script_Get(begin)->compiled = &g_begin;
    Script_Get(end)->compiled = &g_end;
    CRoomLayer* layer = Layer_Create(room, 0, "l");
    layer->begin_script = begin;
    layer->end_script = end;
    for (int id : {100003, 100002, 100001}) Put(layer, id);  // listed 100001, 100002, 100003
    Instance_FindById(100002)->SetDeactivated(true);           // moves to the end
    Instance_FindById(100003)->SetDeactivated(true);
    Layer_StartRoom(room);  // makes the scripts' scratch instance (id 0)
    Room_DrawView(kLayerView);
    LogAssetDraws(dev);
    const std::vector<std::string> want = {
        "layer begins, self 0", "begin 100001", "layer ends, self 0",  // Draw Begin
        "layer begins, self 0", "draw 100001", "layer ends, self 0",
        "layer begins, self 0", "layer ends, self 0",  // Draw End: no handler, the scripts still run
    };
    EXPECT_EQ(AssetLog(), want);

    // An invisible layer runs neither its scripts nor its elements.
    AssetLog().clear();
    layer->visible = false;
    Room_DrawView(kLayerView);
    LogAssetDraws(dev);
    EXPECT_TRUE(AssetLog().empty());
}

}  // namespace
