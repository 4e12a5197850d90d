// Room layers from the game data: a hand-written ROOM chunk with one layer
// of each kind, its kdat twin, its copy into a running room, and damaged
// layer lists.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "Room/Room_Class.h"
#include "Room/Room_LayerLifecycle.h"
#include "Room/Room_Layers.h"
#include "Room/Room_Main.h"
#include "Runner/Runner_Form.h"
#include "engine/Run/TestGame.h"
#include "engine/Runner/HexFixture.h"
#include "kdat/Kdat.h"
#include "support/BuildPaths.h"

namespace {

// Loaded rooms point into `bytes` for names and tilemap cells, so the buffer must stay in place
// for as long as a test reads a room.
class RoomLayerData : public ::testing::Test {
protected:
    void SetUp() override {
        testgame::Reset();
        testgame::InstallCode();
        // The id counters are global. From zero, the tests can expect exact values, such as 14 for
        // the highest id in the data.
        MaxDataLayerId = MaxLayerId = 0;
        bytes = LoadHexFixture("room-layers.hex");
        // The tests patch and compare at fixed byte offsets, which hold only for a fixture of
        // exactly this size.
        ASSERT_EQ(bytes.size(), 548u);
    }
    void TearDown() override { testgame::Reset(); }
    bool Load(std::string* error) {
        // The chunk's content starts at byte 8 and runs to the end, but the whole buffer is passed
        // because offsets in the records count from its start.
        return Room_Load(bytes.data(), bytes.size(), 8, bytes.size() - 8, 16, error);
    }
    // Copies four bytes in the machine's own order, at any alignment; `at` must leave room for all
    // four.
    void Patch(size_t at, uint32_t value) { std::memcpy(&bytes[at], &value, 4); }
    // The cast is unchecked, so T must be the kind the fixture puts on that layer.
    template <class T>
    static T* Only(CRoomLayer* l) {
        EXPECT_EQ(l->elements.count, 1);
        return static_cast<T*>(l->elements.first);
    }
    std::vector<uint8_t> bytes;
};

// Casts each element without looking at its type, so it fits only layers that hold nothing but
// instances, such as layer 11.
std::vector<int> InstanceIds(const CRoomLayer* l) {
    std::vector<int> out;
    for (const CLayerElement* e = l->elements.first; e; e = e->next)
        out.push_back(static_cast<const CLayerInstanceElement*>(e)->instance_id);
    return out;
}

TEST_F(RoomLayerData, EveryKindOfLayerLoadsToItsValues) {
    std::string error;
    ASSERT_TRUE(Load(&error)) << error;
    CRoomClass* room = Room_Get(0);
    std::vector<std::pair<int, int>> order;
    // The list is sorted by rising depth, not by id or by place in the data: layer 12 at -50 comes
    // first and layer 13 at 200 last.
    for (CRoomLayer* l = room->layer_state.layers.first; l; l = l->next) order.emplace_back(l->id, l->depth);
    EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{12, -50}, {11, 0}, {14, 5}, {10, 100}, {13, 200}}));
    EXPECT_EQ(MaxDataLayerId, 14);

    CRoomLayer* back = Layer_FindById(room, 10);
    EXPECT_STREQ(back->name, "back");
    EXPECT_EQ(back->name, reinterpret_cast<const char*>(bytes.data() + 32));  // shared with the data
    auto* b = Only<CLayerBackgroundElement>(back);
    // The same pointer, not just the same text: the background element takes over its layer's name
    // without a copy.
    EXPECT_EQ(b->name, back->name);
    // A background keeps its values in a separate block, so this must hold before the lines below
    // read through it.
    ASSERT_NE(b->data, nullptr);
    EXPECT_EQ(b->data->sprite_index, 7);
    EXPECT_TRUE(b->data->visible && b->data->htiled && !b->data->vtiled && !b->data->foreground);
    EXPECT_EQ(b->data->blend, 0xFF0000u);
    // Alpha becomes a fraction of 255, so 128 loads as about 0.502.
    EXPECT_FLOAT_EQ(b->data->alpha, 128 / 255.0f);
    EXPECT_EQ(b->data->image_index, 2);
    EXPECT_EQ(b->data->image_speed, 0.5f);
    EXPECT_EQ(b->data->speed_type, 1);
    EXPECT_EQ(b->data->xscale, 1);

    // Each element goes to the front: c, b, a; the sprite before the tile.
    EXPECT_EQ(InstanceIds(Layer_FindById(room, 11)), (std::vector<int>{100003, 100002, 100001}));
    // The layer's own offset of 4 is kept apart from its elements: the sprite below still loads at
    // x 10, not 14.
    CRoomLayer* assets = Layer_FindById(room, 12);
    EXPECT_EQ(assets->x, 4);
    // Two elements are needed here, since the tile is reached through the sprite's `next`.
    ASSERT_EQ(assets->elements.count, 2);
    auto* s = static_cast<CLayerSpriteElement*>(assets->elements.first);
    ASSERT_EQ(s->type, LayerElementType::Sprite);
    EXPECT_STREQ(s->name, "spr");
    EXPECT_EQ(s->sprite_index, 3);
    EXPECT_EQ(s->x, 10);
    EXPECT_EQ(s->y, 20);
    EXPECT_EQ(s->image_speed, 0.2f);
    EXPECT_EQ(s->speed_type, 1);
    EXPECT_EQ(s->image_index, 1);
    EXPECT_EQ(s->angle, 90);
    auto* t = static_cast<CLayerTileElement*>(s->next);
    ASSERT_EQ(t->type, LayerElementType::Tile);
    EXPECT_TRUE(t->visible);
    EXPECT_EQ(t->sprite_index, 2);
    EXPECT_EQ(t->x, 16);
    EXPECT_EQ(t->top, 16);
    EXPECT_EQ(t->width, 24);
    EXPECT_EQ(t->height, 8);
    EXPECT_EQ(t->yscale, 2);
    EXPECT_EQ(t->blend, 0x00FF00u);
    EXPECT_EQ(t->alpha, 1);

    auto* m = Only<CLayerTilemapElement>(Layer_FindById(room, 13));
    // Being hidden does not keep a layer from loading; its tilemap is complete.
    EXPECT_FALSE(Layer_FindById(room, 13)->visible);
    EXPECT_EQ(m->width, 2);
    EXPECT_EQ(m->height, 2);
    // The default mask covers all bits but bit 31. It does not alter the stored cells, as the last
    // one still has that bit set.
    EXPECT_EQ(m->mask, 0x7FFFFFFFu);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(m->cells), bytes.data() + 496);  // in place
    EXPECT_EQ(m->cells[3], 0x80000001u);
    // A layer of an unknown kind keeps its id and its place in the order but gets no elements, and
    // the load goes on.
    EXPECT_EQ(Layer_FindById(room, 14)->elements.count, 0);

    // The first layer made at run time comes after the data's ids.
    EXPECT_EQ(Layer_Create(room, 0, nullptr)->id, 15);
}

// Everything a loaded layer holds but the element ids, which keep rising
// from load to load. A null name reads as an empty one: kdat always writes
// a name. The layer of an unknown kind (14) is left out: kdat writes only
// the kinds it knows.
std::string Describe(CRoomClass* room) {
    // The room becomes text so that two loads can be compared in one step, and a mismatch shows
    // the differing values. Elements are written in list order, so a changed order counts as a
    // difference too.
    std::ostringstream out;
    auto name = [](const char* n) { return std::string(n ? n : ""); };
    for (const CRoomLayer* l = room->layer_state.layers.first; l; l = l->next) {
        if (l->id == 14) continue;
        out << "layer " << l->id << " '" << name(l->name) << "' depth " << l->depth << " at " << l->x << "," << l->y
            << " speed " << l->hspeed << "," << l->vspeed << " visible " << l->visible << "\n";
        for (const CLayerElement* e = l->elements.first; e; e = e->next) {
            out << "  kind " << static_cast<int>(e->type) << " '" << name(e->name) << "':";
            // The type decides which cast is valid, so it must be looked at before any field
            // beyond the common ones is read.
            switch (e->type) {
            case LayerElementType::Background: {
                const LayerBackgroundData* b = static_cast<const CLayerBackgroundElement*>(e)->data;
                out << " sprite " << b->sprite_index << " visible " << b->visible << " fore " << b->foreground
                    << " tiled " << b->htiled << b->vtiled << " stretch " << b->stretch << " scale " << b->xscale
                    << "," << b->yscale << " blend " << b->blend << " alpha " << b->alpha << " frame "
                    << b->image_index << " speed " << b->image_speed << "/" << b->speed_type;
                break;
            }
            case LayerElementType::Instance:
                out << " instance " << static_cast<const CLayerInstanceElement*>(e)->instance_id;
                break;
            case LayerElementType::Sprite: {
                auto* s = static_cast<const CLayerSpriteElement*>(e);
                out << " sprite " << s->sprite_index << " at " << s->x << "," << s->y << " scale " << s->xscale << ","
                    << s->yscale << " angle " << s->angle << " blend " << s->blend << " alpha " << s->alpha
                    << " frame " << s->image_index << " speed " << s->image_speed << "/" << s->speed_type;
                break;
            }
            case LayerElementType::Tile: {
                auto* t = static_cast<const CLayerTileElement*>(e);
                out << " sprite " << t->sprite_index << " visible " << t->visible << " at " << t->x << "," << t->y
                    << " part " << t->left << "," << t->top << " " << t->width << "x" << t->height << " scale "
                    << t->xscale << "," << t->yscale << " blend " << t->blend << " alpha " << t->alpha;
                break;
            }
            case LayerElementType::Tilemap: {
                auto* m = static_cast<const CLayerTilemapElement*>(e);
                out << " tileset " << m->tileset << " at " << m->x << "," << m->y << " " << m->width << "x"
                    << m->height << " mask " << m->mask << " frame " << m->frame << " cells";
                // The cells are one flat array of width times height values; the fixture's 2 x 2
                // map prints four.
                for (int i = 0; i < m->width * m->height; ++i) out << " " << m->cells[i];
                break;
            }
            default:
                out << " (unexpected)";
            }
            out << "\n";
        }
    }
    return out.str();
}

TEST_F(RoomLayerData, KdatWritesTheLayersTheFixtureHolds) {
    std::string error;
    ASSERT_TRUE(Load(&error)) << error;
    // The text is taken before the reset below, which discards the loaded room.
    const std::string fixture = Describe(Room_Get(0));
    EXPECT_NE(fixture.find("kind 5"), std::string::npos) << fixture;  // every kind is there

    testgame::Reset();
    testgame::InstallCode();
    // `game` has to live until Describe is done, because the room built from it reads names and
    // cells inside this buffer.
    std::vector<uint8_t> game = kdat::BuildGameData(FixturesDir() + "/games/room-layers-twin");
    GameDataChunk chunk;
    ASSERT_TRUE(GameData_FindChunk({game.data(), static_cast<uint32_t>(game.size())}, "ROOM", &chunk));
    ASSERT_TRUE(Room_Load(game.data(), game.size(), chunk.offset, chunk.size, 16, &error)) << error;
    EXPECT_EQ(Describe(Room_Get(0)), fixture);
}

TEST_F(RoomLayerData, ARunningRoomCopyHoldsTheDataOrderAndItsOwnCells) {
    std::string error;
    ASSERT_TRUE(Load(&error)) << error;
    CRoomClass* templ = Room_Get(0);
    {
        // The inner scope destroys the copy before the last check, which then reads the template's
        // cells again.
        CRoomClass copy;
        copy.CopyFrom(templ, false);
        // Loading put each element at the front and left the list reversed. Copying reverses it
        // once more, which restores the order of the data.
        EXPECT_EQ(InstanceIds(Layer_FindById(&copy, 11)), (std::vector<int>{100001, 100002, 100003}));
        auto* m = static_cast<CLayerTilemapElement*>(Layer_FindById(&copy, 13)->elements.first);
        EXPECT_NE(reinterpret_cast<uint8_t*>(m->cells), bytes.data() + 496);
        // This flag records who owns the cells: false means that the element has its own buffer
        // and must free it, true that they belong to the game data.
        EXPECT_FALSE(m->cells_in_data);
        EXPECT_EQ(m->cells[1], 0x10000002u);
        // The copy's element ids are the template's.
        EXPECT_EQ(Layer_FindById(&copy, 10)->elements.first->id, Layer_FindById(templ, 10)->elements.first->id);
    }  // the copy frees its own cells; the data's stay
    EXPECT_EQ(static_cast<CLayerTilemapElement*>(Layer_FindById(templ, 13)->elements.first)->cells[3], 0x80000001u);
}

TEST_F(RoomLayerData, ARoomOfFormatOneGetsNoLayers) {
    // Byte 84 holds the room's format. With this older value the room still loads, but its layer
    // list is ignored, even though the bytes are there.
    Patch(84, 0x00010000);
    std::string error;
    ASSERT_TRUE(Load(&error)) << error;
    EXPECT_EQ(Room_Get(0)->layer_state.layers.count, 0);
}

TEST_F(RoomLayerData, DamagedLayerListsFailTheLoad) {
    struct Case {
        size_t at;
        uint32_t value;
        const char* what;
    };
    // Each row damages a single field. A width of 1000 with height 2 asks for 2000 cells, or 8000
    // bytes, from a 548-byte buffer. 0xFFFFFFFF is -1 as a signed height. 0x40000000 four-byte ids
    // come to 2^32 bytes, which wraps to 0 in 32 bits, so a bound check must not multiply in that
    // width.
    const Case cases[] = {
        {144, 0x10000000, "a layer count past the chunk"},
        {148, 9999, "a layer record past the chunk"},
        {488, 1000, "cells past the data"},
        {492, 0xFFFFFFFF, "a negative tilemap height"},
        {280, 0x40000000, "instance ids past the chunk"},
        {340, 5, "a tile list past the chunk"},
        {168, 0x7FFFFFF0, "a layer name outside the data"},
    };
    const std::vector<uint8_t> good = bytes;
    for (const Case& c : cases) {
        // The fresh copy undoes the previous patch, so a failure can only come from this row's
        // damage.
        bytes = good;
        Patch(c.at, c.value);
        // A new string for each row keeps an earlier message from satisfying the checks below.
        std::string error;
        EXPECT_FALSE(Load(&error)) << c.what;
        // The message has to name both the chunk and the layer list, so that a failure elsewhere
        // in the load does not pass for this one.
        EXPECT_NE(error.find("ROOM"), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find("rLay"), std::string::npos) << c.what << ": " << error;
    }
}

}  // namespace
