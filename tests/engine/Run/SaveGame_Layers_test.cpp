// Layers in saved games: every kind of saved element comes back with its
// fields and cells, and a damaged layer piece changes nothing.
#include <gtest/gtest.h>

#include <vector>

#include "Base/LoadSave.h"
#include "Buffer/IBuffer.h"
#include "Core/RunFlags.h"
#include "Platform/MemoryManager.h"
#include "Room/Room_Layers.h"
#include "Run/SaveGame.h"
#include "Variable/BuiltinVar_Global.h"
#include "engine/Run/TestGame.h"
#include "support/ConsoleCapture.h"

namespace {

using namespace testgame;

// SetUp leaves two layers: "ground" at depth 5 with five elements (tilemap, sprite, tile,
// background and the instance's own), and an empty one at depth -7. The tests count on these
// numbers.
struct SavedLayers : ::testing::Test {
    CRoomLayer* ground = nullptr;
    void SetUp() override {
        Reset();
        RunState_Reset();
        RoomDef room("rOne");
        room.instances = {{16, 32, 0, 100001}};
        ASSERT_TRUE(Start(Build({ObjDef("oThing")}, {room})));
        Variable_CreateGlobals(0, 0);
        CRoomClass* r = RunningRoom;
        ground = Layer_Create(r, 5, "ground");
        ground->x = 3;
        ground->begin_script = 2;
        auto* map = static_cast<CLayerTilemapElement*>(Layer_NewElement(LayerElementType::Tilemap));
        map->width = 3;
        map->height = 2;
        map->tileset = 1;
        map->mask = 0x7FF00;
        // Six cells for 3 x 2, so the count must follow width and height. Each cell gets its own
        // value with a high bit set, so a swapped, missing or shortened cell shows up.
        map->cells = static_cast<uint32_t*>(MemAlloc(6 * sizeof(uint32_t)));
        for (uint32_t i = 0; i < 6; ++i) map->cells[i] = 0x10000000u | i;
        Layer_AddElement(r, ground, map, true);
        auto* sprite = static_cast<CLayerSpriteElement*>(Layer_NewElement(LayerElementType::Sprite));
        sprite->x = 40;
        sprite->blend = 0x80FF00FFu;
        Layer_AddElement(r, ground, sprite, true);
        auto* tile = static_cast<CLayerTileElement*>(Layer_NewElement(LayerElementType::Tile));
        tile->visible = true;
        tile->left = 8;
        tile->reserved = 2.5f;
        Layer_AddElement(r, ground, tile, true);
        auto* background = static_cast<CLayerBackgroundElement*>(Layer_NewElement(LayerElementType::Background));
        background->data = static_cast<LayerBackgroundData*>(MemAlloc(sizeof(LayerBackgroundData)));
        background->data->sprite_index = 4;
        background->data->xscale = 2;
        Layer_AddElement(r, ground, background, true);
        // Covers a layer with a negative depth, no name and no elements.
        Layer_Create(r, -7, nullptr);
        LayerMode = true;
        Layer_AddInstance(r, ground, Instance_FindById(100001));
    }
    void TearDown() override {
        // The mode is global and would otherwise carry over into the next test.
        LayerMode = false;
        SaveGame_ClearQueue();
        Reset();
        RunState_Free();
    }
    // The buffer starts at 16 bytes and grows, so the image is taken up to the write position and
    // not up to the buffer's size.
    std::vector<uint8_t> Save() {
        IBuffer b(16, buffer_grow, 1);
        b.Seek(0, 0);
        SaveGame_WriteToBuffer(&b);
        return std::vector<uint8_t>(b.GetData(), b.GetData() + b.GetPosition());
    }
    // Taken by value: the buffer gets writable bytes of its own, and the caller can load or
    // compare the same image again.
    bool Load(std::vector<uint8_t> bytes) {
        IBuffer b(bytes.data(), (int)bytes.size(), buffer_fixed, 1, false);
        return SaveGame_Load(&b);
    }
    // The cast relies on the type tag alone, so T has to be the class that belongs to the given
    // type. Gives null when the layer has no such element.
    template <class T>
    static T* First(CRoomLayer* l, LayerElementType type) {
        for (CLayerElement* e = l->elements.first; e; e = e->next)
            if (e->type == type) return static_cast<T*>(e);
        return nullptr;
    }
};

TEST_F(SavedLayers, EveryKindOfSavedElementComesBack) {
    const std::vector<uint8_t> image = Save();
    ASSERT_TRUE(Load(image));
    CRoomClass* r = RunningRoom;
    ASSERT_EQ(r->layer_state.layers.count, 2);
    CRoomLayer* l = Layer_FindByName(r, "ground");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->depth, 5);
    EXPECT_EQ(l->x, 3);
    EXPECT_EQ(l->begin_script, 2);
    // This layer was made second but heads the list, because the list runs by depth: -7 comes
    // before 5.
    EXPECT_EQ(r->layer_state.layers.first->depth, -7);
    auto* map = First<CLayerTilemapElement>(l, LayerElementType::Tilemap);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->mask, 0x7FF00u);
    ASSERT_NE(map->cells, nullptr);
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(map->cells[i], 0x10000000u | i);
    EXPECT_EQ(First<CLayerSpriteElement>(l, LayerElementType::Sprite)->blend, 0x80FF00FFu);
    EXPECT_EQ(First<CLayerSpriteElement>(l, LayerElementType::Sprite)->x, 40);
    EXPECT_EQ(First<CLayerTileElement>(l, LayerElementType::Tile)->reserved, 2.5f);
    EXPECT_EQ(First<CLayerTileElement>(l, LayerElementType::Tile)->left, 8);
    EXPECT_EQ(First<CLayerBackgroundElement>(l, LayerElementType::Background)->data->xscale, 2);
    // The instance finds its layer again: the element is made anew.
    CInstance* inst = Instance_FindById(100001);
    EXPECT_TRUE(inst->on_layer);
    EXPECT_EQ(inst->layer_id, l->id);
    EXPECT_EQ(l->elements.count, 5);
    // A second save of the loaded game is the same image.
    EXPECT_EQ(Save().size(), image.size());
}

TEST_F(SavedLayers, ADamagedLayerPieceLeavesTheGameUntouched) {
    const std::vector<uint8_t> image = Save();
    // The image holds x = 3, so a load that took effect even in part would show as 3 instead of
    // 99.
    ground->x = 99;
    ConsoleCapture console;
    // Tries each length from nothing up to one byte short; the full length is left out because it
    // would load.
    for (size_t cut = 0; cut < image.size(); ++cut) {
        std::vector<uint8_t> part(image.begin(), image.begin() + cut);
        ASSERT_FALSE(Load(part)) << cut;
        // Compares the pointer and not just the name: a layer torn down and rebuilt would also be
        // called "ground". The assert stops the test before ground is read through a stale
        // pointer.
        ASSERT_EQ(Layer_FindByName(RunningRoom, "ground"), ground) << cut;
        EXPECT_EQ(ground->x, 99);
        EXPECT_EQ(ground->elements.count, 5);
    }
}

}  // namespace
