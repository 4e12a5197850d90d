// The SPRT records load to the fields their fixtures give; broken records
// fail the load naming SPRT; kdat-built sprites load equal to their sources.
#include <gtest/gtest.h>

#include <cstring>

#include "Graphics/Graphics_Texture.h"
#include "Object/Instance_Services.h"
#include "Sprite/Sprite_Vector.h"
#include "engine/Sprite/SpriteFixture.h"
#include "support/BuildPaths.h"
#include "support/ConsoleCapture.h"

namespace {

const std::string kFixtures = FixturesDir();

using SpriteLoadTest = SpriteDataTest;

TEST_F(SpriteLoadTest, CommonFormLoadsWhateverTheChunkOrder) {
    // SPRT comes before TPAG in this file.
    ASSERT_TRUE(LoadFixture("sprt-tpag.hex")) << GameData_LastError();
    ASSERT_EQ(Sprite_Count(), 3);

    CSprite* one = Sprite_Get(0);
    ASSERT_NE(one, nullptr);
    EXPECT_STREQ(Sprite_GetName(0), "sOne");
    EXPECT_EQ(one->name, Sprite_GetName(0));
    EXPECT_EQ(one->index, 0);
    EXPECT_EQ(one->width, 4);
    EXPECT_EQ(one->height, 4);
    EXPECT_EQ(one->xorigin, 2);
    EXPECT_EQ(one->yorigin, 3);
    EXPECT_EQ(one->frame_count, 2);
    EXPECT_EQ(one->kind, SPRITE_BITMAP);
    EXPECT_TRUE(one->transparent && one->preload && one->precise);
    EXPECT_FALSE(one->smooth);
    EXPECT_EQ(one->entries[0], EntryAt(512));
    EXPECT_EQ(one->entries[1], EntryAt(534));
    EXPECT_FALSE(one->owns_entries);
    EXPECT_EQ(one->image_count, 0);
    EXPECT_EQ(one->stored_mask_count, 2);
    EXPECT_TRUE(one->mask_per_frame);
    EXPECT_FALSE(one->masks_ready);  // decoded on first use
    EXPECT_EQ(one->playback_speed, 30.0f);

    // The empty slot.
    EXPECT_FALSE(Sprite_Exists(1));
    EXPECT_EQ(Sprite_Get(1), nullptr);
    EXPECT_STREQ(Sprite_GetName(1), "<undefined>");

    CSprite* six = Sprite_Get(2);
    ASSERT_NE(six, nullptr);
    // The box words stand in the order left, right, bottom, top.
    EXPECT_EQ(six->bbox_left, 2);
    EXPECT_EQ(six->bbox_right, 19);
    EXPECT_EQ(six->bbox_bottom, 28);
    EXPECT_EQ(six->bbox_top, 0);
    EXPECT_EQ(six->bbox_mode, SPRITE_BOX_MANUAL);
    EXPECT_TRUE(six->smooth);
    EXPECT_FALSE(six->preload);
    // 22 x 31 with origin (9, 28): the far corner (22, 0) is 30.87 away.
    EXPECT_EQ(six->cull_radius, 31);
    EXPECT_EQ(six->frame_count, 6);
    EXPECT_EQ(six->entries[0], one->entries[0]);  // shared with sOne
    EXPECT_EQ(six->entries[2], nullptr);          // offset 0: no entry
    EXPECT_EQ(six->entries[3], EntryAt(556));
    EXPECT_EQ(six->stored_mask_count, 1);
    EXPECT_FALSE(six->mask_per_frame);

    EXPECT_EQ(Sprite_Find("sSix"), 2);
    EXPECT_EQ(Sprite_Find("sone"), -1);  // names compare exactly
}

TEST_F(SpriteLoadTest, ExtendedFormUnderAVersion2Header) {
    ConsoleCapture console;
    ASSERT_TRUE(LoadFixture("sprt-ext.hex")) << GameData_LastError();
    CSprite* ext = Sprite_Get(0);
    ASSERT_NE(ext, nullptr);
    EXPECT_EQ(ext->kind, SPRITE_BITMAP);
    EXPECT_EQ(ext->playback_speed, 15.0f);
    EXPECT_EQ(ext->speed_type, 1);
    EXPECT_EQ(ext->frame_count, 1);
    EXPECT_EQ(ext->entries[0], EntryAt(760));
    EXPECT_EQ(ext->stored_mask_count, 1);
    EXPECT_TRUE(ext->mask_per_frame);  // one mask, one frame

    // The vector sprite: its page entry list apart from the frames, its
    // shape and timeline, and the record's box and origin, since it is not
    // precise.
    CSprite* vec = Sprite_Get(1);
    ASSERT_NE(vec, nullptr);
    EXPECT_EQ(vec->kind, SPRITE_VECTOR);
    EXPECT_TRUE(vec->vector_from_game_data);
    EXPECT_EQ(vec->frame_count, 1);
    EXPECT_EQ(vec->entries, nullptr);
    ASSERT_EQ(vec->vector_entry_count, 1);
    EXPECT_EQ(vec->vector_entries[0], EntryAt(760));
    ASSERT_NE(vec->vector, nullptr);
    EXPECT_EQ(vec->vector->version, 8);
    ASSERT_EQ(vec->vector->items.size(), 1u);
    EXPECT_EQ(vec->vector->items[0]->id, 7);
    EXPECT_EQ(vec->vector->timeline.frames[0].placements.size(), 1u);
    EXPECT_EQ(vec->width, 8);
    EXPECT_EQ(vec->height, 8);
    EXPECT_FALSE(vec->precise);
    EXPECT_EQ(vec->bbox_right, 7);
    EXPECT_EQ(vec->bbox_bottom, 7);
    EXPECT_FALSE(console.Contains("not supported"));
}

// Each case patches fields of the good fixture: offset and value pairs.
struct Breakage {
    const char* what;
    std::vector<std::pair<uint32_t, int32_t>> patches;
    const char* message;
};

TEST_F(SpriteLoadTest, BrokenRecordsFailTheLoadNamingSPRT) {
    const Breakage cases[] = {
        {"masks past the chunk", {{388, 2}}, "masks of the sprite at 304 run past the chunk"},
        {"an offset into the middle of a TPAG record", {{284, 514}}, "names offset 514, which holds no texture page"},
        {"an offset to the TPAG list", {{284, 496}}, "names offset 496"},
        {"a frame count below -1", {{272 + 8, -2}}, "has a frame count of -2"},
        {"a frame list past the chunk", {{352 + 8, 100000}}, "sprite frame list"},
        {"a record past the chunk", {{208 + 12, 476}}, "sprite record"},
        {"a negative size", {{224 + 4, -4}}, "is -4x4 pixels"},
        // Zero wide, masks take no bytes: their count must still be sane.
        {"countless masks of no pixels", {{304 + 4, 0}, {388, -1}}, "claims 4294967295 masks of no pixels"},
    };
    for (const Breakage& c : cases) {
        std::vector<uint8_t> data = LoadHexFixture("sprt-tpag.hex");
        for (const auto& [offset, value] : c.patches) std::memcpy(&data[offset], &value, 4);
        EXPECT_FALSE(Load(data)) << c.what;
        std::string error = GameData_LastError();
        EXPECT_EQ(error.rfind("SPRT: ", 0), 0u) << c.what << ": " << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(Sprite_Count(), 0) << c.what;
    }
}

// A vector body whose entry names no TPAG record, or whose data is broken,
// fails the load naming SPRT.
TEST_F(SpriteLoadTest, BrokenVectorBodiesFailTheLoad) {
    const Breakage cases[] = {
        {"an entry into a TPAG record", {{440, 762}}, "entry 0 of the vector sprite at 356 names offset 762"},
        {"an entry list past the chunk", {{436, 1000}}, "vector sprite entry list"},
        {"a triangle index past the points", {{584, 3}}, "the vector sprite at 356: subshape triangles"},
        {"more frames than the bytes hold", {{592, 1000}}, "the vector sprite at 356: frames"},
    };
    for (const Breakage& c : cases) {
        std::vector<uint8_t> data = LoadHexFixture("sprt-ext.hex");
        for (const auto& [offset, value] : c.patches) std::memcpy(&data[offset], &value, 4);
        EXPECT_FALSE(Load(data)) << c.what;
        std::string error = GameData_LastError();
        EXPECT_EQ(error.rfind("SPRT: ", 0), 0u) << c.what << ": " << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

// The same records, the same values: the items, fills, subshapes, frames
// and placements of two vector sprites.
void ExpectSameVectorData(const VectorData& a, const VectorData& b) {
    EXPECT_EQ(a.version, b.version);
    ASSERT_EQ(a.items.size(), b.items.size());
    for (size_t i = 0; i < a.items.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(a.items[i]->type, b.items[i]->type);
        EXPECT_EQ(a.items[i]->id, b.items[i]->id);
        if (a.items[i]->type == VECTOR_ITEM_BITMAP) {
            const auto &x = static_cast<const VectorBitmap&>(*a.items[i]), &y = static_cast<const VectorBitmap&>(*b.items[i]);
            EXPECT_EQ(x.width, y.width);
            EXPECT_EQ(x.height, y.height);
            EXPECT_EQ(x.entry, y.entry);
            continue;
        }
        const auto &x = static_cast<const VectorShape&>(*a.items[i]), &y = static_cast<const VectorShape&>(*b.items[i]);
        ASSERT_EQ(x.groups.size(), y.groups.size());
        for (size_t g = 0; g < x.groups.size(); ++g) {
            const VectorStyleGroup &p = x.groups[g], &q = y.groups[g];
            EXPECT_EQ(p.lines, q.lines);
            ASSERT_EQ(p.fills.size(), q.fills.size());
            for (size_t f = 0; f < p.fills.size(); ++f) EXPECT_EQ(p.fills[f]->type, q.fills[f]->type);
            ASSERT_EQ(p.subshapes.size(), q.subshapes.size());
            for (size_t k = 0; k < p.subshapes.size(); ++k) {
                EXPECT_EQ(p.subshapes[k].points, q.subshapes[k].points);
                EXPECT_EQ(p.subshapes[k].triangles, q.subshapes[k].triangles);
                EXPECT_EQ(p.subshapes[k].line_points, q.subshapes[k].line_points);
                EXPECT_EQ(p.subshapes[k].fill_edges, q.subshapes[k].fill_edges);
                EXPECT_EQ(p.subshapes[k].fill_normals, q.subshapes[k].fill_normals);
                EXPECT_EQ(p.subshapes[k].line_edges, q.subshapes[k].line_edges);
                EXPECT_EQ(p.subshapes[k].line_normals, q.subshapes[k].line_normals);
            }
        }
    }
    ASSERT_EQ(a.timeline.frames.size(), b.timeline.frames.size());
    for (size_t f = 0; f < a.timeline.frames.size(); ++f) {
        const auto &p = a.timeline.frames[f].placements, &q = b.timeline.frames[f].placements;
        ASSERT_EQ(p.size(), q.size());
        for (size_t k = 0; k < p.size(); ++k) {
            EXPECT_EQ(p[k].item, q[k].item);
            EXPECT_EQ(p[k].clip_depth, q[k].clip_depth);
            EXPECT_EQ(p[k].mul_a, q[k].mul_a);
            EXPECT_EQ(std::memcmp(&p[k].matrix, &q[k].matrix, sizeof p[k].matrix), 0);
        }
    }
}

TEST_F(SpriteLoadTest, KdatBuiltVectorSpritesLoadAsTheHandWrittenFile) {
    ASSERT_TRUE(LoadGame(kFixtures + "/games/vector-twin")) << GameData_LastError();
    const CSprite* built = Sprite_Get(Sprite_Find("sShape"));
    ASSERT_NE(built, nullptr);
    ASSERT_EQ(built->kind, SPRITE_VECTOR);
    const std::vector<uint8_t> file = LoadHexFixture("vector-v4.hex");
    CSprite hand;
    std::string why;
    ASSERT_TRUE(hand.LoadVectorData(file.data(), file.size(), 2, 1, &why)) << why;
    ExpectSameVectorData(*built->vector, *hand.vector);
    // The PNG item decoded to 8x4; the masks per frame: solid, left half, empty.
    EXPECT_EQ(static_cast<const VectorBitmap&>(*hand.vector->items[0]).width, 8);
    EXPECT_EQ(static_cast<const VectorBitmap&>(*hand.vector->items[1]).width, 2);
    ASSERT_EQ(built->mask_count, 3);
    for (const CSprite* s : {built, static_cast<const CSprite*>(&hand)}) {
        EXPECT_EQ(s->width, 4);
        EXPECT_EQ(s->frame_count, 3);
        EXPECT_EQ((std::vector<uint8_t>(s->masks[1], s->masks[1] + 8)), (std::vector<uint8_t>{1, 1, 0, 0, 1, 1, 0, 0}));
        EXPECT_EQ((std::vector<int>{s->bbox_left, s->bbox_top, s->bbox_right, s->bbox_bottom, s->xorigin, s->yorigin}),
                  (std::vector<int>{0, 0, 10, 10, 2, 1}));
    }

    // The twins at data versions 5 and 6 are the file's description with
    // fringes on shape 10's first subshape: around the fill from version 5,
    // along the outline from version 6. They load to the file's records
    // with those fringes added.
    struct Twin {
        const char* name;
        int version;
    };
    for (const Twin& t : {Twin{"sShape5", 5}, Twin{"sShape6", 6}}) {
        SCOPED_TRACE(t.name);
        const CSprite* twin = Sprite_Get(Sprite_Find(t.name));
        ASSERT_NE(twin, nullptr);
        ASSERT_EQ(twin->kind, SPRITE_VECTOR);
        CSprite fringed;
        ASSERT_TRUE(fringed.LoadVectorData(file.data(), file.size(), 2, 1, &why)) << why;
        fringed.vector->version = t.version;
        VectorSubshape& s = static_cast<VectorShape&>(*fringed.vector->items[2]).groups[0].subshapes[0];
        s.fill_edges = {0, 1, 1, 2, 2, 0};
        s.fill_normals = {0, -1, 0.5f, 0.5f, -1, 0};
        if (t.version >= 6) {
            s.line_edges = {0, 1};
            s.line_normals = {0, -1, 0.5f, 0.5f, -1, 0};
        }
        ExpectSameVectorData(*twin->vector, *fringed.vector);
        EXPECT_EQ(twin->mask_count, 3);
    }

    // At body version 8 the entries name the game's TPAG records, not
    // frames; the data is that of the hand-written record's body (from
    // offset 292 to the end of its SPRT chunk at 808).
    const CSprite* paged = Sprite_Get(Sprite_Find("sPaged"));
    ASSERT_NE(paged, nullptr);
    ASSERT_EQ(paged->vector_entry_count, 2);
    EXPECT_NE(paged->vector_entries[0], nullptr);
    EXPECT_NE(paged->vector_entries[1], nullptr);
    EXPECT_EQ(paged->entries, nullptr);
    const std::vector<uint8_t> record = LoadHexFixture("sprt-vector.hex");
    CSprite handPaged;
    ASSERT_TRUE(handPaged.LoadVectorData(record.data() + 292, 808 - 292, 0, 0, &why)) << why;
    ExpectSameVectorData(*paged->vector, *handPaged.vector);
    const auto& shape = static_cast<const VectorShape&>(*paged->vector->items[1]);
    EXPECT_EQ(static_cast<const VectorGradient&>(*shape.groups[0].fills[0]).entry, 0);
}

TEST_F(SpriteLoadTest, KdatBuiltSpritesLoadEqualToTheirSources) {
    ASSERT_TRUE(LoadGame(kFixtures + "/games/sprites")) << GameData_LastError();
    struct Want {
        const char* name;
        int width, height, xorigin, yorigin, frames;
        int left, top, right, bottom, mode;
        bool precise;
        int masks;
    };
    const Want wants[] = {
        {"sRing", 16, 16, 8, 8, 1, 2, 2, 13, 13, 0, true, 1},
        {"sStrip", 33, 10, 0, 9, 3, 0, 0, 32, 9, 1, false, 3},
        {"sCorner", 8, 8, 0, 0, 2, 1, 1, 6, 6, 2, true, 1},
    };
    for (const Want& w : wants) {
        int index = Sprite_Find(w.name);
        CSprite* s = Sprite_Get(index);
        ASSERT_NE(s, nullptr) << w.name;
        EXPECT_EQ(s->width, w.width) << w.name;
        EXPECT_EQ(s->height, w.height) << w.name;
        EXPECT_EQ(s->xorigin, w.xorigin) << w.name;
        EXPECT_EQ(s->yorigin, w.yorigin) << w.name;
        EXPECT_EQ(s->frame_count, w.frames) << w.name;
        EXPECT_EQ(s->bbox_left, w.left) << w.name;
        EXPECT_EQ(s->bbox_top, w.top) << w.name;
        EXPECT_EQ(s->bbox_right, w.right) << w.name;
        EXPECT_EQ(s->bbox_bottom, w.bottom) << w.name;
        EXPECT_EQ(s->bbox_mode, w.mode) << w.name;
        EXPECT_EQ(s->precise, w.precise) << w.name;
        EXPECT_EQ(s->stored_mask_count, w.masks) << w.name;
        for (int f = 0; f < s->frame_count; ++f) {
            ASSERT_NE(s->entries[f], nullptr) << w.name;
            EXPECT_EQ(s->entries[f]->boundingWidth, w.width) << w.name;
            EXPECT_EQ(s->entries[f]->boundingHeight, w.height) << w.name;
        }
    }
    // The ring's mask is its alpha: solid on the ring, empty in the hole and
    // in the corners.
    CSprite* ring = Sprite_Get(Sprite_Find("sRing"));
    ring->DecodeStoredMasks();
    ASSERT_TRUE(ring->masks_ready);
    const uint8_t* mask = ring->MaskOf(0);
    EXPECT_EQ(mask[8 * 16 + 8], 0);   // the hole
    EXPECT_EQ(mask[8 * 16 + 2], 1);   // the ring's left edge
    EXPECT_EQ(mask[0], 0);            // a corner
    // The strip's frames are cut at equal widths: 100 / 3 = 33, the last
    // column unused; the trim of the third frame shows in its entry.
    CSprite* strip = Sprite_Get(Sprite_Find("sStrip"));
    EXPECT_EQ(strip->entries[2]->targetX, 1);
    EXPECT_EQ(strip->entries[2]->sourceWidth, 31);
}

}  // namespace
