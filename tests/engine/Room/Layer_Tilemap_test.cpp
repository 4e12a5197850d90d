// The tile value, tilemap and single-tile built-ins, called by name as
// compiled code calls them, on layers of a running room.
#include "engine/Room/LayerCalls.h"

namespace {

using namespace layercalls;

// The map from MakeMap covers room x 120 to 280: 100 plus the layer's 20, then ten columns of 16
// pixels. The pixel cases take their borders from these numbers.
class LayerTilemapTest : public LayerCallsTest {
protected:
    // A 10 x 4 map at x 100 on the layer at x 20.
    double MakeMap() { return R("layer_tilemap_create", {layer->id, 100, 0, 0, 10, 4}); }
};

TEST_F(LayerTilemapTest, TileValues) {
    // A tile value packs flags above the index: 0x10000000 is mirror, 0x20000000 is flip,
    // 0x40000000 is rotate. This one is index 5 with the first two set.
    const double mirroredFlipped5 = 0x30000005;
    struct Case {
        const char* name;
        std::vector<Val> args;
        double expected;
    };
    // A setter changes its own part and keeps the rest, so 0x30000005 with index 7 gives
    // 0x30000007. Index reads stop below bit 19, which is why 0x80000 reads as 0. Flag arguments
    // turn on only above 0.5.
    const Case cases[] = {
        {"tile_set_index", {mirroredFlipped5, 7}, 0x30000007},
        {"tile_set_index", {5, 0x80000}, 0x80000},  // the index is not masked
        {"tile_get_index", {0x80000}, 0},
        {"tile_set_flip", {0, 0.5}, 0},
        {"tile_set_flip", {0, 0.51}, 0x20000000},
        {"tile_set_mirror", {0x10000000, 0}, 0},
        {"tile_set_rotate", {1, 1}, 0x40000001},
        {"tile_set_empty", {0x30000123}, 0x30000000},
        {"tile_get_empty", {0x10000000}, 1},  // a mirrored empty tile
        {"tile_get_flip", {0x20000000}, 1},
        {"tile_get_mirror", {0x20000000}, 0},
        {"tile_set_empty", {2147483649.0}, -2147483648.0},  // bit 31 comes out negative
    };
    for (const Case& c : cases) EXPECT_EQ(R(c.name, c.args), c.expected) << c.name;
    EXPECT_EQ(R("tile_get_index", {}), -1);
    EXPECT_TRUE(LastDialogHas("tilemap_tile_get_index() - wrong number of arguments"));
}

TEST_F(LayerTilemapTest, CellsAndMasks) {
    const double map = MakeMap();
    ASSERT_GE(map, 0);
    EXPECT_EQ(R("tilemap_get_width", {map}), 10);
    // Bit 31 is masked away for the size check only: index 1 fits.
    EXPECT_EQ(R("tilemap_set", {map, 2147483649.0, 3, 1}), 1);
    // Here the cell comes back unsigned, unlike tile_set_empty, which returns a value with bit 31
    // as a negative number.
    EXPECT_EQ(R("tilemap_get", {map, 3, 1}), 2147483649.0);
    EXPECT_EQ(R("tilemap_get", {map, 10, 1}), -1);
    EXPECT_EQ(R("tilemap_set", {map, 1, 10, 0}), 0);  // outside: no message
    EXPECT_EQ(DebugText(), "");
    // 300 is refused under the map's first mask and accepted under the one set below, with the
    // same tile set, so only the masked value is compared with its size.
    EXPECT_EQ(R("tilemap_set", {map, 300, 0, 0}), 0);
    EXPECT_EQ(DebugText(), "tilemap_set() - tile index outside tile set size\n");
    R("tilemap_set_mask", {map, 0x7FF00});
    EXPECT_EQ(R("tilemap_set", {map, 300, 0, 0}), 1);  // 300 & 0x7FF00 = 256
    EXPECT_EQ(R("tilemap_get", {map, 0, 0}), 300);     // stored unmasked
    EXPECT_EQ(R("tilemap_get_mask", {map}), 0x7FF00);
    R("tilemap_set_global_mask", {0xFFFF});
    EXPECT_EQ(R("tilemap_get_global_mask", {}), 0xFFFF);
    // Clearing writes the given tile to every cell; 9, 3 is the last cell of the 10 x 4 map, so
    // the fill must reach the end.
    R("tilemap_clear", {map, 9});
    EXPECT_EQ(R("tilemap_get", {map, 9, 3}), 9);

    // The text still holds the refusal of 300, and the next comparison is for the whole text.
    DebugText().clear();
    EXPECT_EQ(R("tilemap_get", {12345, 0, 0}), -1);
    EXPECT_EQ(DebugText(), "tilemap_get() - couldn't find specified tilemap\n");
    R("tilemap_set", {map, 1, 1});
    EXPECT_TRUE(LastDialogHas("tilemap_set() - wrong number of arguments"));
}

TEST_F(LayerTilemapTest, PixelLookups) {
    const double map = MakeMap();
    R("tilemap_set", {map, 7, 1, 2});
    struct Case {
        float x;
        double column;
    };
    // The column is the distance from 120 divided by 16: 135.9 gives 15.9 / 16, column 0, and 136
    // gives column 1. At 119.9 the distance is negative, and plain truncation would wrongly report
    // column 0.
    const Case cases[] = {
        {135.9f, 0}, {136, 1}, {119.9f, -1},  // the map starts at 100 + the layer's 20
        {120 + 159.99f, 9}, {120 + 160, -1},  // the right border is outside
    };
    for (const Case& c : cases) EXPECT_EQ(R("tilemap_get_cell_x_at_pixel", {map, c.x, 5}), c.column) << c.x;
    EXPECT_EQ(R("tilemap_get_cell_y_at_pixel", {map, 150, 47.9}), 2);
    // Pixel 140 is 20 into the map, so column 1, and y 40 is in row 2: the cell filled above.
    EXPECT_EQ(R("tilemap_get_at_pixel", {map, 140, 40}), 7);
    EXPECT_EQ(R("tilemap_set_at_pixel", {map, 8, 140, 40}), 1);
    EXPECT_EQ(R("tilemap_get", {map, 1, 2}), 8);
    EXPECT_EQ(R("tilemap_set_at_pixel", {map, 300, 140, 40}), 0);
    EXPECT_EQ(DebugText(), "tilemap_set_at_pixel() - tile index outside tile set count\n");
    EXPECT_EQ(R("tilemap_get_tile_width", {map}), 16);
    // This comes last because pixel lookups need the tile size from the tile set. Without one the
    // call returns -1 and raises a dialog, not a debug line.
    R("tilemap_tileset", {map, 5});  // no such tile set
    EXPECT_EQ(R("tilemap_get_at_pixel", {map, 140, 40}), -1);
    EXPECT_TRUE(LastDialogHas("tilemap_get_at_pixel() - could not find tileset for this map"));
}

TEST_F(LayerTilemapTest, SingleTilesAndElementsOfOtherKinds) {
    // The layer may be given by name as well as by id. The last four arguments are the region read
    // back below.
    const double tile = R("layer_tile_create", {"GROUND", 1, 2, 3, 4, 5, 6, 7});
    ASSERT_GE(tile, 0);
    EXPECT_EQ(R("layer_tile_get_visible", {tile}), 1);
    R("layer_tile_visible", {tile, 0});
    EXPECT_EQ(R("layer_tile_get_visible", {tile}), 0);
    // Any nonzero number shows the tile, so 0.3 counts as true here, while the flip flag of a tile
    // value needs more than 0.5.
    R("layer_tile_visible", {tile, 0.3});
    EXPECT_EQ(R("layer_tile_get_visible", {tile}), 1);
    EXPECT_EQ(R("layer_tile_get_blend", {tile}), 4294967295.0);
    EXPECT_EQ(Reals(Call("layer_tile_get_region", {tile})), (std::vector<double>{4, 5, 6, 7}));
    R("layer_tile_x", {tile});
    EXPECT_TRUE(LastDialogHas("\"layer_tile_x\"() - wrong number of arguments"));

    auto* background = Layer_NewElement(LayerElementType::Background);
    const int backgroundId = Layer_AddElement(room, layer, background, true);
    EXPECT_EQ(R("layer_tile_exists", {backgroundId}), 1);  // any kind
    // With two arguments the layer comes first and the kind counts too: the background is on this
    // layer, yet only the tile is found.
    EXPECT_EQ(R("layer_tile_exists", {layer->id, backgroundId}), 0);
    EXPECT_EQ(R("layer_tile_exists", {layer->id, tile}), 1);
    EXPECT_EQ(R("tilemap_get_width", {tile}), -1);  // not a tilemap

    const int sprite = Layer_AddElement(room, layer, Layer_NewElement(LayerElementType::Sprite), true);
    R("layer_tilemap_destroy", {sprite});  // deletes whatever kind it names
    EXPECT_EQ(Layer_FindElement(room, sprite), nullptr);
    DebugText().clear();
    EXPECT_EQ(R("layer_tilemap_create", {"nowhere", 0, 0, 0, 1, 1}), -1);
    EXPECT_EQ(DebugText(), "layer_tilemap_create() - could not find specified layer in current room\n");
}

}  // namespace
