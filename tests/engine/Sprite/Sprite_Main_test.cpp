// The sprite list: slots that never shift, names, adds and replaces from
// files, copies and merges, and the run-time frames of CSprite.
#include <gtest/gtest.h>

#include <cstring>

#include "Core/RunFlags.h"
#include "Core/TimingSource.h"
#include "Graphics/Graphics_Bitmap32.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics/TBitmap.h"
#include "Object/Instance_Class.h"
#include "Object/Instance_Services.h"
#include "Object/Object_Class.h"
#include "Object/Object_Main.h"
#include "Run/Step.h"
#include "engine/Graphics/ImageFixtures.h"
#include "engine/Sprite/SpriteFixture.h"
#include "support/RuntimeErrorCapture.h"
#include "support/TempSandbox.h"
#include "support/TestSprites.h"

namespace {

// A strip 100 x 10: columns in red, green and blue thirds (the last column
// white), opaque, except the bottom-left pixel, which is black.
std::vector<uint8_t> StripPng() {
    std::vector<uint32_t> px(100 * 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 100; ++x) px[y * 100 + x] = x == 99 ? 0xFFFFFFFFu : x < 33 ? 0xFFFF0000u : x < 66 ? 0xFF00FF00u : 0xFF0000FFu;
    px[9 * 100] = 0xFF000000u;
    return MakeRgbaPng(100, 10, px.data());
}

class SpriteManagerTest : public SpriteDataTest {
protected:
    void SetUp() override {
        SpriteDataTest::SetUp();
        ASSERT_TRUE(LoadFixture("sprt-tpag.hex")) << GameData_LastError();
        std::vector<uint8_t> png = StripPng();
        TempSandbox::WriteFile(box.program + "strip.png", std::string(png.begin(), png.end()));
    }
    TempSandbox box;
};

uint32_t Pixel(const CSprite* s, int frame, int x, int y) { return s->images[frame]->pixels[y * s->width + x]; }

TEST_F(SpriteManagerTest, AddsAppendAndAFailedAddGivesItsSlotBack) {
    EXPECT_EQ(Sprite_Add("missing.png", 1, false, false, false, true, 0, 0), -1);
    EXPECT_EQ(Sprite_Count(), 3);
    EXPECT_EQ(Sprite_Add(nullptr, 1, false, false, false, true, 0, 0), -1);

    int index = Sprite_Add("strip.png", 3, true, false, false, true, 4, 5);
    EXPECT_EQ(index, 3);
    EXPECT_STREQ(Sprite_GetName(3), "__newsprite3");
    EXPECT_EQ(Sprite_Find("__newsprite3"), 3);
    CSprite* s = Sprite_Get(3);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->index, 3);
    EXPECT_EQ(s->xorigin, 4);
    EXPECT_EQ(s->yorigin, 5);

    // 100 / 3 = 33: columns 0-32, 33-65, 66-98; the last column is not used.
    EXPECT_EQ(s->frame_count, 3);
    EXPECT_EQ(s->width, 33);
    EXPECT_EQ(s->height, 10);
    EXPECT_EQ(Pixel(s, 0, 32, 0), 0xFFFF0000u);
    EXPECT_EQ(Pixel(s, 1, 0, 0), 0xFF00FF00u);
    EXPECT_EQ(Pixel(s, 2, 32, 0), 0xFF0000FFu);
    // Its own entries cover each frame whole.
    ASSERT_TRUE(s->owns_entries);
    EXPECT_EQ(s->entries[1]->sourceWidth, 33);
    EXPECT_EQ(s->entries[1]->boundingHeight, 10);
    // Not transparent: the image keeps its alpha, and so the full box.
    EXPECT_EQ(Pixel(s, 0, 0, 9), 0xFF000000u);
    EXPECT_EQ(s->bbox_right, 32);

    EXPECT_EQ(Sprite_Add("missing.png", 1, false, false, false, true, 0, 0), -1);
    EXPECT_EQ(Sprite_Add("strip.png", 1, false, true, false, true, 0, 0), 4);
    EXPECT_STREQ(Sprite_GetName(4), "__newsprite4");
}

TEST_F(SpriteManagerTest, TransparentLoadsRemoveTheBottomLeftColour) {
    int index = Sprite_Add("strip.png", 1, true, true, false, true, 0, 0);
    CSprite* s = Sprite_Get(index);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Pixel(s, 0, 0, 9) >> 24, 0u);         // the black background is gone
    EXPECT_EQ(Pixel(s, 0, 0, 0), 0xFFFF0000u);
    // The automatic box keeps every opaque pixel; the precise masks follow alpha.
    EXPECT_EQ(s->bbox_left, 0);
    EXPECT_EQ(s->bbox_bottom, 9);
    ASSERT_TRUE(s->masks_ready);
    EXPECT_EQ(s->MaskOf(0)[9 * 100 + 0], 0);
    EXPECT_EQ(s->MaskOf(0)[9 * 100 + 1], 1);
}

TEST_F(SpriteManagerTest, DeletedSlotsStayEmptyAndOtherNamesAreStillFound) {
    int a = Sprite_Add("strip.png", 1, false, false, false, true, 0, 0);
    int b = Sprite_Add("strip.png", 1, false, false, false, true, 0, 0);
    EXPECT_TRUE(Sprite_Delete(0));
    EXPECT_FALSE(Sprite_Delete(0));
    EXPECT_FALSE(Sprite_Delete(1));  // an empty slot
    EXPECT_FALSE(Sprite_Exists(0));
    EXPECT_EQ(Sprite_Find("sOne"), -1);
    EXPECT_EQ(Sprite_Find("sSix"), 2);
    EXPECT_EQ(Sprite_Find(Sprite_GetName(b)), b);
    EXPECT_EQ(Sprite_Get(a)->index, a);
    EXPECT_EQ(Sprite_Count(), 5);
    EXPECT_EQ(Sprite_Add("strip.png", 1, false, false, false, true, 0, 0), 5);
}

TEST_F(SpriteManagerTest, ACopySharingGameDataEntriesOutlivesItsSource) {
    // Without a device the frames cannot be read back: the copy shares them.
    int copy = Sprite_Duplicate(0);
    ASSERT_EQ(copy, 3);
    CSprite* c = Sprite_Get(copy);
    EXPECT_STREQ(Sprite_GetName(copy), "__newsprite3");
    EXPECT_TRUE(c->UsesGameDataEntries());
    EXPECT_EQ(c->entries[1], EntryAt(534));
    EXPECT_EQ(c->stored_mask_count, 0);  // masks are not copied
    EXPECT_TRUE(Sprite_Delete(0));
    EXPECT_EQ(c->entries[1]->sourceX, 4);  // the game data's entry is untouched
    EXPECT_TRUE(Sprite_Delete(copy));
    EXPECT_EQ(Sprite_Get(2)->entries[1]->sourceX, 4);

    EXPECT_EQ(Sprite_Duplicate(1), -1);
    EXPECT_TRUE(Sprite_Assign(1, 2));  // an empty slot takes a new sprite
    EXPECT_EQ(Sprite_Get(1)->frame_count, 6);
    EXPECT_STREQ(Sprite_GetName(1), "__newsprite1");
    EXPECT_FALSE(Sprite_Assign(1, 0));  // the source is gone
    EXPECT_FALSE(Sprite_Assign(99, 2));
}

TEST_F(SpriteManagerTest, GameDataFramesAreNeverChanged) {
    RuntimeErrorCapture errors;
    CSprite* one = Sprite_Get(0);
    TBitmap* picture = Sprite_Get(Sprite_Add("strip.png", 1, false, false, false, true, 0, 0))->GetFrameImage(0);
    EXPECT_FALSE(one->AddFrameFromBitmap(picture, false, false, true));
    EXPECT_EQ(errors.Take(), "sprite_add_from_screen() requires the destination sprite to have been duplicated");
    EXPECT_FALSE(one->AddFrameFromBitmap(picture, false, false, true, "sprite_add_from_surface"));
    EXPECT_EQ(errors.Take(), "sprite_add_from_surface() requires the destination sprite to have been duplicated");
    delete picture;

    CSprite* added = Sprite_Get(3);
    one->Merge(added);
    EXPECT_EQ(errors.Take(), "sprite_merge() requires the destination sprite to have been duplicated");
    added->Merge(one);
    EXPECT_EQ(errors.Take(), "sprite_merge() requires the source sprite to have been duplicated");
    one->SetAlphaFromSprite(added);
    EXPECT_EQ(errors.Take(), "sprite_set_alpha_from_sprite() requires the destination sprite to have been duplicated");
    added->SetAlphaFromSprite(one);
    EXPECT_EQ(errors.Take(), "sprite_set_alpha_from_sprite() requires the source sprite to have been duplicated");
    EXPECT_EQ(one->frame_count, 2);
    EXPECT_EQ(one->entries[0], EntryAt(512));
    EXPECT_EQ(added->frame_count, 1);
}

TEST_F(SpriteManagerTest, MergeAndAddFrameResizeToTheSprite) {
    int a = Sprite_Add("strip.png", 3, false, false, false, true, 0, 0);  // 33 x 10
    int b = Sprite_Add("strip.png", 1, false, false, false, true, 0, 0);  // 100 x 10
    Sprite_Get(a)->Merge(Sprite_Get(b));
    CSprite* s = Sprite_Get(a);
    EXPECT_EQ(s->frame_count, 4);
    EXPECT_EQ(s->images[3]->width, 33);
    EXPECT_EQ(s->owned_entry_count, 4);
    TBitmap* picture = Sprite_Get(b)->GetFrameImage(0);
    EXPECT_TRUE(s->AddFrameFromBitmap(picture, false, false, true));
    delete picture;
    EXPECT_EQ(s->frame_count, 5);
    EXPECT_EQ(s->images[4]->width, 33);
}

TEST_F(SpriteManagerTest, BoundingBoxModes) {
    CSprite* s = Sprite_Get(Sprite_Add("strip.png", 1, true, true, false, true, 0, 0));
    s->SetBoundingBox(5, 5, 6, 6);  // automatic: nothing changes
    EXPECT_EQ(s->bbox_left, 0);
    s->SetBoundingBoxMode(3);
    EXPECT_EQ(s->bbox_mode, SPRITE_BOX_AUTOMATIC);
    s->SetBoundingBoxMode(SPRITE_BOX_MANUAL);
    s->SetBoundingBox(5, 5, 6, 6);
    EXPECT_EQ(s->bbox_right, 6);
    // Full image on a transparent sprite: the whole frame, not its opaque part.
    std::vector<uint32_t> px(8 * 8, 0);
    px[3 * 8 + 4] = 0xFF112233u;
    std::vector<uint8_t> png = MakeRgbaPng(8, 8, px.data());
    TempSandbox::WriteFile(box.program + "dot.png", std::string(png.begin(), png.end()));
    CSprite* dot = Sprite_Get(Sprite_Add("dot.png", 1, true, true, false, true, 0, 0));
    EXPECT_EQ(dot->bbox_left, 4);
    EXPECT_EQ(dot->bbox_bottom, 3);
    dot->SetBoundingBoxMode(SPRITE_BOX_FULL);
    EXPECT_EQ(dot->bbox_left, 0);
    EXPECT_EQ(dot->bbox_right, 7);
    EXPECT_EQ(dot->bbox_bottom, 7);
}

// Replacing a game-data sprite from a file must not decode the record's
// packed masks (made for its old size) for the new frames.
TEST_F(SpriteManagerTest, ReplacingAGameDataSpriteForgetsItsStoredMasks) {
    std::vector<uint32_t> px(64 * 64, 0xFF808080u);
    std::vector<uint8_t> png = MakeRgbaPng(64, 64, px.data());
    TempSandbox::WriteFile(box.program + "big.png", std::string(png.begin(), png.end()));
    EXPECT_TRUE(Sprite_Replace(0, "big.png", 1, true, false, false, true, 0, 0));
    CSprite* s = Sprite_Get(0);
    EXPECT_STREQ(s->name, "sOne");
    EXPECT_EQ(Sprite_Find("sOne"), 0);
    EXPECT_EQ(s->width, 64);
    EXPECT_EQ(s->stored_mask_count, 0);
    // Opaque images build no masks: the test falls back on the box.
    EXPECT_TRUE(s->CollidePoint(0, IntRect{0, 0, 63, 63}, 0, 0, 1, 1, 0, 60, 60));
    EXPECT_FALSE(s->masks_ready);

    EXPECT_FALSE(Sprite_Replace(3, "big.png", 1, true, false, false, true, 0, 0));
    EXPECT_TRUE(Sprite_Replace(1, "big.png", 1, true, false, false, true, 0, 0));  // the empty slot fills
    EXPECT_STREQ(Sprite_GetName(1), "__newsprite1");
    EXPECT_FALSE(Sprite_Replace(2, "missing.png", 1, true, false, false, true, 0, 0));
    EXPECT_EQ(Sprite_Get(2)->frame_count, 6);
}

}  // namespace

namespace {

// In the layer mode an instance animates at its sprite's own speed.
TEST(SpriteSpeed, LayerModeInstancesAnimateAtTheSpritesSpeed) {
    CObjectClass* object = new CObjectClass(0);
    object->SetName("oAnimated");
    Object_Insert(object);
    CSprite* sprite = TestSprite_Put(0, 2, 2, 0, 0, false, 8);
    CInstance* inst = new CInstance(0, 0, 100001, 0, true);
    inst->SetSpriteIndex(0);
    const bool layerMode = LayerMode;
    const double clock = g_GameClock.speed;
    LayerMode = true;
    g_GameClock.SetSpeed(60);

    sprite->playback_speed = 0.5f;
    sprite->speed_type = 1;  // frames per game frame
    Instance_AdvanceImage(inst);
    EXPECT_FLOAT_EQ(inst->image_index, 0.5f);
    sprite->playback_speed = 30;
    sprite->speed_type = 0;  // frames per second: 30 / 60 a step
    inst->image_speed = 2;
    Instance_AdvanceImage(inst);
    EXPECT_FLOAT_EQ(inst->image_index, 1.5f);
    LayerMode = false;  // the older mode: image_speed alone
    Instance_AdvanceImage(inst);
    EXPECT_FLOAT_EQ(inst->image_index, 3.5f);

    LayerMode = layerMode;
    g_GameClock.SetSpeed(clock);
    delete inst;
    Object_FreeAll();
    Sprite_Init();
}

}  // namespace
