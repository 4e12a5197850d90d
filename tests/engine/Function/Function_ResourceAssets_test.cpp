// The sprite, background and font built-ins on the null device: neutral
// results for missing assets, each error row's message, the console texts of
// prefetch and flush, instance refresh after sprite changes, and files
// saved as PNG.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Background/Background_Class.h"
#include "Background/Background_Main.h"
#include "Font/Font_Main.h"
#include "Function/Function_ResourceAssets.h"
#include "Graphics/Graphics_Bitmap32.h"
#include "Graphics_API/Image_Decode.h"
#include "Object/Instance_Class.h"
#include "Object/Instance_Main.h"
#include "Platform/MemoryManager.h"
#include "Room/Room_Class.h"
#include "Room/Room_Main.h"
#include "Variable/BuiltinVar_Global.h"
#include "engine/Graphics/ImageFixtures.h"
#include "engine/Graphics_API/NullGraphicsFixture.h"
#include "support/ScriptCall.h"
#include "support/TempSandbox.h"
#include "support/TestSprites.h"

namespace {

void RegisterResourceAssetBuiltins() {
    // One name stands for all four lists, which are registered together; a second call with the
    // table still filled does nothing.
    if (Builtin_FindIndex("sprite_exists") >= 0) return;
// Each list macro applies this to its rows. The row's name becomes the string that scripts use,
// and the function is looked up in resasset.
#define REGISTER(name, function, count, flag) Builtin_Register(#name, resasset::function, count, flag);
    RESOURCE_SPRITE_BUILTINS(REGISTER)
    RESOURCE_SPRITE_SPEED_BUILTINS(REGISTER)
    RESOURCE_BACKGROUND_BUILTINS(REGISTER)
    RESOURCE_FONT_BUILTINS(REGISTER)
#undef REGISTER
}

// An array value holding the values at the given element indices.
Val Elements(std::initializer_list<std::pair<int32_t, Val>> elements) {
    Val array;
    // The value starts undefined, and asking for an element to write turns it into an array and
    // grows it. An index of ARRAY_ROW_STRIDE or more lands in a later row.
    for (const auto& [index, v] : elements) ScriptValue_Assign(ScriptValue_ArrayElementForWrite(&array.v, index), &v.v);
    return array;
}
// An array of one row holding the values.
Val Row(std::initializer_list<Val> values) {
    Val array;
    int32_t i = 0;
    // Elements are numbered from 0 in list order. With no values nothing is written, so the result
    // stays undefined and is not an array.
    for (const Val& v : values) ScriptValue_Assign(ScriptValue_ArrayElementForWrite(&array.v, i++), &v.v);
    return array;
}

// The pixel of frame f at (x, y): opaque and different everywhere.
uint32_t Pattern(int f, int x, int y) { return 0xFF000000u | (f * 0x400000u) | (x * 0x1100u) | (y * 0x21u); }

// The asset tables are filled after the base fixture's set-up and emptied before its tear-down, so
// the assets live entirely within the time of the null device.
class ResourceAssets : public NullGraphicsTest {
protected:
    // Textures made on first use, so prefetch and flush show.
    void Configure() override { g_TexturesOnDemand = true; }
    void SetUp() override {
        NullGraphicsTest::SetUp();
        RegisterResourceAssetBuiltins();
        Sprite_Init();
        Background_Init();
        Font_Init();
    }
    void TearDown() override {
        // SpriteChangesInvalidateTheSpritesInstances points this at a room that is a local of the
        // test and gone by now, so it is cleared before the asset tables are reset.
        RunningRoom = nullptr;
        Font_Init();
        Background_Init();
        Sprite_Init();
        // SpeedAndSettings changes the page size and the antialias flag. Both are global, so the
        // defaults return here for whatever test runs next.
        FontTexturePageSize = 1024;
        Font_SetAddAntialias(true);
        NullGraphicsTest::TearDown();
    }
    // A sprite of the kind at the index (bitmap frames underneath).
    static CSprite* Put(int index, int kind = SPRITE_BITMAP, int frames = 1) {
        // Only bitmap sprites get masks.
        CSprite* s = TestSprite_Put(index, 4, 2, 0, 0, kind == SPRITE_BITMAP, frames, Pattern);
        // Only the kind is changed after the sprite is made, which is enough for built-ins that
        // look at the kind before anything else.
        s->kind = kind;
        return s;
    }
    ErrorCatcher errors;
};

TEST_F(ResourceAssets, QueriesOfMissingAssetsGiveTheirNeutralResults) {
    Sprite_AddEmpty();
    // Deleting empties the slot but does not shorten the table, which gives an id inside the table
    // with no sprite behind it.
    Sprite_Delete(0);  // slot 0 empty, 1 past the end
    // The names are grouped by their answer for a missing asset: -1 for numbers that could really
    // be 0, 0 for yes-or-no questions and some font values, and a fixed text for names.
    const char* minusOne[] = {"sprite_get_number",      "sprite_get_width",     "sprite_get_height",
                              "sprite_get_transparent", "sprite_get_smooth",    "sprite_get_preload",
                              "sprite_get_precise",     "sprite_get_xoffset",   "sprite_get_yoffset",
                              "sprite_get_bbox_mode",   "sprite_get_bbox_left", "sprite_get_bbox_right",
                              "sprite_get_bbox_top",    "sprite_get_bbox_bottom", "background_get_width",
                              "background_get_height",  "background_get_transparent", "background_get_smooth",
                              "background_get_preload", "font_get_first",       "font_get_last"};
    const char* zero[] = {"sprite_exists", "background_exists", "font_exists", "font_get_size", "font_get_bold",
                          "font_get_italic"};
    const char* undefinedName[] = {"sprite_name",     "sprite_get_name", "background_name",
                                   "background_get_name", "font_name",   "font_get_name"};
    // A negative id, the emptied slot and an id past the end. No background or font exists in this
    // test, so for those 0 is past the end as well.
    for (int id : {-1, 0, 1}) {
        for (const char* name : minusOne) EXPECT_EQ(Call(name, {id}).Real(), -1) << name << " " << id;
        for (const char* name : zero) EXPECT_EQ(Call(name, {id}).Real(), 0) << name << " " << id;
        for (const char* name : undefinedName) EXPECT_EQ(Call(name, {id}).Text(), "<undefined>") << name << " " << id;
        EXPECT_EQ(Call("font_get_fontname", {id}).Text(), "");
        // A missing sprite gives -1 here, while an existing sprite with a missing file gives 0, as
        // AssetsFromFilesTakeTheirFlags checks.
        EXPECT_EQ(Call("sprite_replace", {id, "x.png", 1, 0, 0, 0, 0}).Real(), -1);
        EXPECT_EQ(Call("sprite_delete", {id}).Real(), -1);
        EXPECT_EQ(Call("sprite_duplicate", {id}).Real(), -1);
        // Changes of a missing sprite do nothing and say nothing.
        Call("sprite_set_offset", {id, 1, 1});
        Call("sprite_set_precise", {id, 1});
        Call("sprite_set_bbox", {id, 0, 0, 1, 1});
        Call("sprite_set_alpha_from_sprite", {id, id});
        Call("sprite_collision_mask", {id, 0, 0, 0, 0, 0, 0, 0, 0});
        Call("sprite_save", {id, 0, "s.png"});
        Call("sprite_save_strip", {id, "s.png"});
        Call("background_set_alpha_from_background", {id, id});
    }
    // Nothing resets the catcher inside the loop, so this covers all the calls for all three ids.
    EXPECT_FALSE(errors.Any());
}

TEST_F(ResourceAssets, SpriteQueriesReadTheSprite) {
    // Size, origin and box use eight different numbers (16, 8, 3, 4, 1, 2, 10, 6), so a getter
    // that reads a neighbouring field gives a wrong answer.
    CSprite* s = TestSprite_Put(0, 16, 8, 3, 4, true, 2);
    s->smooth = true;
    s->SetBoundingBoxMode(SPRITE_BOX_MANUAL);
    s->SetBoundingBox(1, 2, 10, 6);
    struct Case {
        const char* name;
        double expected;
    };
    const Case cases[] = {{"sprite_exists", 1},        {"sprite_get_number", 2},     {"sprite_get_width", 16},
                          {"sprite_get_height", 8},    {"sprite_get_transparent", 1}, {"sprite_get_smooth", 1},
                          {"sprite_get_precise", 1},   {"sprite_get_xoffset", 3},    {"sprite_get_yoffset", 4},
                          {"sprite_get_bbox_left", 1}, {"sprite_get_bbox_top", 2},   {"sprite_get_bbox_right", 10},
                          {"sprite_get_bbox_bottom", 6}};
    for (const Case& c : cases) EXPECT_EQ(Call(c.name, {0}).Real(), c.expected) << c.name;
    // The helper chose the sprite's name, so it is compared with the engine's own lookup and not
    // with a literal.
    EXPECT_EQ(Call("sprite_name", {0}).Text(), Sprite_GetName(0));
}

// Setters of origin, box and precision refresh the boxes of the sprite's
// instances, active and deactivated, and of no others.
TEST_F(ResourceAssets, SpriteChangesInvalidateTheSpritesInstances) {
    Put(0);
    Put(1);
    CRoomClass room;
    RunningRoom = &room;
    // The instances are built by hand without an object (-1), so no game has to be started; the
    // lists they are put in and their sprite index are what matters here.
    CInstance* active = new CInstance(0, 0, 100001, -1, false);
    CInstance* asleep = new CInstance(0, 0, 100002, -1, false);
    CInstance* other = new CInstance(0, 0, 100003, -1, false);
    // Two instances share sprite 0, one in the active list and one in the deactivated list. The
    // third has sprite 1 and must stay untouched.
    active->sprite_index = asleep->sprite_index = 0;
    other->sprite_index = 1;
    InstanceList_Append(&room.instances, active);
    InstanceList_Append(&room.instances, other);
    InstanceList_Append(&room.deactivated_instances, asleep);

    struct Case {
        const char* name;
        // An initializer_list only refers to its elements. They live as long as the cases array
        // because it is brace-initialized in place; a Case assigned later from a temporary list
        // would dangle.
        std::initializer_list<Val> args;
    };
    // The order matters for the checks after the loop: precision ends on, the origin ends at (2,
    // 1) and the box mode stays at 1.
    const Case cases[] = {{"sprite_set_precise", {0, 0}},       {"sprite_set_precise", {0, 1}},
                          {"sprite_set_offset", {0, 2, 1}},     {"sprite_set_bbox_mode", {0, 1}},
                          {"sprite_set_bbox", {0, 0, 0, 2, 1}}};
    for (const Case& c : cases) {
        // The flags are cleared before each call, so a set flag can only come from that call.
        for (CInstance* i : {active, asleep, other}) i->bbox_dirty = false;
        Call(c.name, c.args);
        EXPECT_TRUE(active->bbox_dirty) << c.name;
        EXPECT_TRUE(asleep->bbox_dirty) << c.name;
        EXPECT_FALSE(other->bbox_dirty) << c.name;
    }
    EXPECT_EQ(Call("sprite_get_precise", {0}).Real(), 1);
    Call("sprite_set_precise", {0, 0});
    EXPECT_EQ(Call("sprite_get_precise", {0}).Real(), 0);
    EXPECT_EQ(Call("sprite_get_xoffset", {0}).Real(), 2);
    // The cull radius follows the origin (to the farthest corner, here 0, 0).
    Call("sprite_set_offset", {0, 100, 100});
    // The nearer corner (4, 2) would give only about 137.2, so 142 also shows that the farthest
    // one was used.
    EXPECT_EQ(Sprite_Get(0)->cull_radius, 142);  // 141.42 up
    // The mode was set before the last row changed the box, so this also shows that
    // sprite_set_bbox leaves the mode alone.
    EXPECT_EQ(Call("sprite_get_bbox_mode", {0}).Real(), 1);
    EXPECT_FALSE(errors.Any());
}

TEST_F(ResourceAssets, ErrorRowsReportTheirMessages) {
    // 0 bitmap, 1 vector, 2 skeletal; 9 missing.
    Put(0);
    Put(1, SPRITE_VECTOR);
    Put(2, SPRITE_SKELETAL);
    // A real font is needed so that the font_replace_sprite row fails on its missing sprite and
    // not on the font.
    const int font = (int)Call("font_add_sprite_ext", {0, "A", 1, 0}).Real();
    ASSERT_GE(font, 0);
    // With this background in place, one background_save row is refused although its background
    // exists.
    const int bgLive = (int)Call("background_create_colour", {2, 2, 0}).Real();
    struct Case {
        const char* name;
        std::initializer_list<Val> args;
        const char* message;
    };
    // The texts are matched as the engine prints them. Several built-ins call the skeletal sprite
    // 2 a vector sprite, such as sprite_save_strip and sprite_add_from_screen, while duplicate,
    // assign and merge have a wording of their own for it.
    const Case cases[] = {
        {"sprite_set_precise", {1, 1},
         "sprite_set_precise: can't set precise collision on vector sprite with no collision masks generated"},
        {"sprite_set_alpha_from_sprite", {1, 0},
         "sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to change is a vector sprite"},
        {"sprite_set_alpha_from_sprite", {0, 2},
         "sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to derive transparency from is a "
         "vector sprite"},
        {"sprite_collision_mask", {1, 0, 0, 0, 0, 0, 0, 0, 0}, "sprite_collision_mask: not supported for vector sprites"},
        {"sprite_add_from_screen", {2, 0, 0, 4, 2, 0, 0}, "sprite_add_from_screen: not supported with vector sprites"},
        {"sprite_add_from_surface", {1, 0, 0, 0, 4, 2, 0, 0},
         "sprite_add_from_surface: not supported with vector sprites"},
        {"sprite_duplicate", {1}, "sprite_duplicate: not supported for vector sprites"},
        {"sprite_duplicate", {2}, "sprite_duplicate: not supported for skeleton based sprites"},
        {"sprite_assign", {0, 9}, "Cannot assign to or from non-existing sprite"},
        {"sprite_assign", {1, 2}, "sprite_assign: not supported for vector sprites - destination sprite is a vector sprite"},
        {"sprite_assign", {0, 1}, "sprite_assign: not supported for vector sprites - source sprite is a vector sprite"},
        {"sprite_assign", {2, 0},
         "sprite_assign: not supported for skeleton based sprites - destination sprite is a skeleton sprite"},
        {"sprite_assign", {0, 2}, "sprite_assign: not supported for skeleton based sprites - source sprite is a skeleton sprite"},
        {"sprite_merge", {9, 0}, "Cannot merge to or from non-existing sprite"},
        {"sprite_merge", {1, 2}, "sprite_merge: not supported for vector sprites - destination sprite is a vector sprite"},
        {"sprite_merge", {0, 1}, "sprite_merge: not supported for vector sprites - source sprite is a vector sprite"},
        {"sprite_merge", {2, 0},
         "sprite_merge: not supported for skeleton based sprites - destination sprite is a skeleton sprite"},
        {"sprite_merge", {0, 2}, "sprite_merge: not supported for skeleton based sprites - source sprite is a skeleton sprite"},
        {"sprite_save", {1, 0, "v.png"}, "sprite_save: not supported for vector sprites"},
        {"sprite_save_strip", {2, "v.png"}, "sprite_save_strip: not supported for vector sprites"},
        {"background_replace", {9, "b.png", 0, 0}, "Trying to replace non-existing background."},
        {"background_delete", {9}, "Trying to delete non-existing background."},
        {"background_duplicate", {9}, "Trying to duplicate non-existing background."},
        {"background_assign", {9, 9}, "Error assigning a background."},
        {"background_save", {9, "b.png"}, "Trying to save non-existing background bitmap."},
        {"background_save", {bgLive, ""}, "Trying to save non-existing background bitmap."},
        {"font_add_sprite", {9, 32, 1, 0}, "Trying to create font from non-existing sprite."},
        {"font_add_sprite_ext", {9, "AB", 1, 0}, "Trying to create font from non-existing sprite."},
        {"font_replace_sprite", {font, 9, 32, 1, 0}, "Trying to replace font from non-existing sprite."},
        {"font_replace_sprite_ext", {9, 0, "A", 1, 0}, "Trying to replace non-existing font."},
        {"font_delete", {9}, "Trying to delete non-existing font."},
    };
    for (const Case& c : cases) {
        // Without this, a message from an earlier row could satisfy a later one, since some rows
        // expect the same text.
        errors.Reset();
        Call(c.name, c.args);
        EXPECT_TRUE(errors.Reported(c.message)) << c.name << ": " << errors.console.text;
    }

    // Only the first message that applies: a vector destination hides the skeletal source.
    errors.Reset();
    Call("sprite_assign", {1, 2});
    EXPECT_FALSE(errors.console.Contains("skeleton"));
    // The results of the rows that give one.
    EXPECT_TRUE(Call("sprite_duplicate", {1}).IsUndefined());
    // Built-ins that would give a new id answer -1 on failure, while the delete and replace calls
    // answer 0. The vector sprite above is different again: its result is undefined, where a
    // missing sprite gives -1.
    EXPECT_EQ(Call("background_duplicate", {9}).Real(), -1);
    EXPECT_EQ(Call("background_delete", {9}).Real(), 0);
    EXPECT_EQ(Call("font_add_sprite", {9, 32, 1, 0}).Real(), -1);
    EXPECT_EQ(Call("font_replace_sprite", {font, 9, 32, 1, 0}).Real(), 0);
    EXPECT_EQ(Call("font_delete", {9}).Real(), 0);
    // A missing font is reported and the replacement still goes on.
    errors.Reset();
    Call("font_replace_sprite", {9, 0, 32, 1, 0});
    EXPECT_TRUE(errors.Reported("Trying to replace non-existing font."));
    // Sprite 0 exists, so going on with the replacement adds no complaint about the sprite.
    EXPECT_FALSE(errors.console.Contains("non-existing sprite"));
}

TEST_F(ResourceAssets, PrefetchAndFlushConsoleTexts) {
    Put(0);
    Put(1, SPRITE_VECTOR);
    struct Case {
        const char* name;
        Val arg;
        double result;
        // A null text marks a row that has only its result checked.
        const char* text;
    };
    // A missing id gives 0 and a vector sprite gives -1. In the array forms a missing id or a
    // wrong type is skipped with a line and the call still answers 0, but a vector sprite makes
    // the whole call answer -1. An int32 entry counts as a wrong type, even when its number would
    // be valid.
    const Case cases[] = {
        {"sprite_prefetch", 9, 0, "sprite_prefetch: Sprite id 9 not found\n"},
        {"sprite_prefetch", 1, -1, "sprite_prefetch: not supported for vector sprites (sprite id 1)\n"},
        {"sprite_flush", 9, 0, "sprite_flush: Sprite id 9 not found\n"},
        {"sprite_flush", 1, -1, "sprite_flush: not supported for vector sprites (sprite id 1)\n"},
        {"background_prefetch", 9, 0, "background_prefetch: Background id 9 not found\n"},
        {"background_flush", 9, 0, "background_flush: Background id 9 not found\n"},
        {"sprite_prefetch_multi", 0, -1, "sprite_prefetch_multi: parameter should be array of sprite indices\n"},
        {"sprite_prefetch_multi", Row({0, 0}), 0, nullptr},
        {"sprite_prefetch_multi", Row({0, "x", 9}), 0, "sprite_prefetch_multi: array entry 1 has wrong type\n"},
        {"sprite_prefetch_multi", Row({9, 0}), 0, "sprite_prefetch_multi: Sprite id 9 not found\n"},
        {"sprite_prefetch_multi", Row({1, 0}), -1,
         "sprite_prefetch_multi: not supported for vector sprites (sprite id 1)\n"},
        {"sprite_flush_multi", "x", -1, "sprite_flush_multi: parameter should be array of sprite indices\n"},
        {"sprite_flush_multi", Row({0, 9}), 0, "sprite_flush_multi: Sprite id 9 not found\n"},
        {"sprite_flush_multi", Row({1}), -1, "sprite_flush_multi: not supported for vector sprites (sprite id 1)\n"},
        {"background_prefetch_multi", 0, -1,
         "background_prefetch_multi: parameter should be array of sprite indices\n"},
        {"background_prefetch_multi", Row({Val::Int32(0)}), 0,
         "background_prefetch_multi: array entry 0 has wrong type\n"},
        {"background_flush_multi", Row({9}), 0, "background_flush_multi: Background id 9 not found\n"},
        {"sprite_add_sprite", 0, -1, "unsupported function"},
        {"background_add_background", 0, -1, "unsupported function"},
    };
    for (const Case& c : cases) {
        errors.Reset();
        EXPECT_EQ(Call(c.name, {c.arg}).Real(), c.result) << c.name;
        if (c.text) {
            EXPECT_TRUE(errors.console.Contains(c.text)) << c.name << ": " << errors.console.text;
        }
    }
    // Entries go on past a wrong one: both texts of one call.
    errors.Reset();
    // Entry 0 is a string and entry 1 a missing id, so the second text appears only if the loop
    // carried on after the first.
    Call("sprite_prefetch_multi", {Row({"x", 9})});
    EXPECT_TRUE(errors.console.Contains("sprite_prefetch_multi: Sprite id 9 not found\n"));
    // These texts are plain console lines; none of them may be raised as a runtime error.
    EXPECT_FALSE(errors.Any());
}

// A two-row array is refused as a whole.
TEST_F(ResourceAssets, PrefetchMultiRefusesATwoRowArray) {
    Put(0);
    // Index 0 is the first column of row 0, and ARRAY_ROW_STRIDE is the first column of row 1.
    const Val array = Elements({{0, 0}, {ARRAY_ROW_STRIDE, 0}});
    // Makes sure that the array really has two rows; otherwise the refusal below would be tested
    // on the wrong input.
    ASSERT_EQ(array.v.arr->rowCount, 2);
    errors.Reset();
    EXPECT_EQ(Call("sprite_prefetch_multi", {array}).Real(), -1);
    // The whole console text is compared, so the refusal has to come before any entry is looked
    // at.
    EXPECT_EQ(errors.console.text, "sprite_prefetch_multi: array parameter invalid\n");
}

// Flush drops the device textures of every frame; prefetch makes them again.
TEST_F(ResourceAssets, PrefetchAndFlushMoveTheFramesTextures) {
    const CSprite* s = Put(0, SPRITE_BITMAP, 2);
    const int bg = (int)Call("background_create_colour", {8, 8, 0xFF}).Real();
    // A texture counts as resident when its script value resolves to a device record that holds a
    // texture. After a flush the value may still resolve, so the texture pointer itself has to be
    // checked too.
    auto resident = [](int64_t value) {
        DeviceTexture* d = nullptr;
        TexturePageEntry* e = nullptr;
        return Texture_ResolveScriptValue(value, &d, &e) && d && d->texture;
    };
    auto allResident = [&] { return resident(s->GetFrameTexture(0)) && resident(s->GetFrameTexture(1)); };
    // The value is fetched once and used before and after the flush, so it must keep naming the
    // same texture while the device's copy comes and goes.
    const int64_t bgTexture = Background_Get(bg)->GetTexture();

    EXPECT_EQ(Call("sprite_prefetch_multi", {Row({0})}).Real(), 0);
    EXPECT_EQ(Call("background_prefetch", {bg}).Real(), 0);
    EXPECT_TRUE(allResident());
    EXPECT_TRUE(resident(bgTexture));
    EXPECT_EQ(Call("sprite_flush", {0}).Real(), 0);
    EXPECT_EQ(Call("background_flush_multi", {Row({bg})}).Real(), 0);
    // The frames are checked one by one, because a negated allResident would already pass with a
    // single frame dropped.
    EXPECT_FALSE(resident(s->GetFrameTexture(0)));
    EXPECT_FALSE(resident(s->GetFrameTexture(1)));
    EXPECT_FALSE(resident(bgTexture));
    // The single form must bring back both frames, not just the first.
    EXPECT_EQ(Call("sprite_prefetch", {0}).Real(), 0);
    EXPECT_TRUE(allResident());
}

TEST_F(ResourceAssets, SpeedAndSettings) {
    Put(0);
    Call("sprite_set_speed", {0, 12.5, 1});
    EXPECT_EQ(Call("sprite_get_speed", {0}).Real(), 12.5);
    EXPECT_EQ(Call("sprite_get_speed_type", {0}).Real(), 1);
    errors.Reset();
    EXPECT_EQ(Call("sprite_get_speed", {9}).Real(), -1);
    EXPECT_EQ(Call("sprite_get_speed_type", {9}).Real(), -1);
    Call("sprite_set_speed", {9, 1, 1});
    // Three calls, the setter among them, leave exactly one line each and nothing else.
    EXPECT_EQ(errors.console.text, "Sprite id 9 not found\nSprite id 9 not found\nSprite id 9 not found\n");

    // These settings have no effect and answer 0. All four are called with the same three
    // arguments to keep the loop simple.
    for (const char* name : {"sprite_set_cache_size", "sprite_set_cache_size_ext", "sprite_get_tpe",
                             "font_set_cache_size"})
        EXPECT_EQ(Call(name, {0, 1, 1}).Real(), 0) << name;

    EXPECT_EQ(Call("font_get_dynamic_texture_size").Real(), 1024);
    Call("font_set_dynamic_texture_size", {512});
    // The built-in writes the engine's own global, so it is read directly as well as through the
    // getter.
    EXPECT_EQ(FontTexturePageSize, 512);
    EXPECT_EQ(Call("font_get_dynamic_texture_size").Real(), 512);
    EXPECT_EQ(Call("font_add_get_enable_aa").Real(), 1);
    Call("font_add_enable_aa", {0.4});  // a real counts as true above 0.5
    EXPECT_EQ(Call("font_add_get_enable_aa").Real(), 0);
}

TEST_F(ResourceAssets, CreatedBackgroundsHoldTheirPictures) {
    const int plain = (int)Call("background_create_color", {6, 3, 0x00FF00}).Real();
    const int gradient = (int)Call("background_create_gradient", {5, 4, 0x0000FF, 0xFF0000, 1}).Real();
    ASSERT_TRUE(Background_Exists(plain));
    ASSERT_TRUE(Background_Exists(gradient));
    EXPECT_NE(plain, gradient);
    EXPECT_EQ(Call("background_get_width", {gradient}).Real(), 5);
    EXPECT_EQ(Call("background_get_height", {gradient}).Real(), 4);
    EXPECT_EQ(Call("background_get_preload", {gradient}).Real(), 1);
    CBitmap32 expected;
    // The expected picture comes from the same routine, so this checks that size, both colours and
    // the kind arrive in the right order, not how a gradient looks.
    expected.ConstructGradient(5, 4, 0x0000FF, 0xFF0000, 1);
    const CBitmap32* image = Background_Get(gradient)->image;
    ASSERT_NE(image, nullptr);
    // 20 is the 5 by 4 pixels of the picture.
    EXPECT_TRUE(std::equal(expected.pixels, expected.pixels + 20, image->pixels));

    const int copy = (int)Call("background_duplicate", {plain}).Real();
    EXPECT_EQ(Call("background_get_width", {copy}).Real(), 6);
    // Deleting answers 1 on success; in ErrorRowsReportTheirMessages a missing background gives 0.
    EXPECT_EQ(Call("background_delete", {copy}).Real(), 1);
    EXPECT_EQ(Call("background_exists", {copy}).Real(), 0);
    // A grab on the null device: the new, possibly empty, background all the same.
    const int grabbed = (int)Call("background_create_from_screen", {0, 0, 4, 4, 0, 0}).Real();
    EXPECT_TRUE(Background_Exists(grabbed));
    const int sprite = (int)Call("sprite_create_from_screen", {0, 0, 4, 4, 0, 0, 1, 1}).Real();
    EXPECT_TRUE(Sprite_Exists(sprite));
    // A sprite made at run time is named after its own index, so the expected text is built from
    // the id that came back.
    EXPECT_EQ(Call("sprite_get_name", {sprite}).Text(), "__newsprite" + std::to_string(sprite));
    EXPECT_FALSE(errors.Any());
}

// Files in the save area: the flags each built-in passes on to the asset.
TEST_F(ResourceAssets, AssetsFromFilesTakeTheirFlags) {
    TempSandbox sandbox;
    // Eight opaque pixels of one colour: the test is about sizes and flags, so the picture need
    // not vary.
    std::vector<uint32_t> pixels(4 * 2, 0xFF336699u);
    const std::vector<uint8_t> png = MakeRgbaPng(4, 2, pixels.data());
    // The bytes are passed as a range, because a PNG contains zero bytes at which a C string would
    // end.
    TempSandbox::WriteFile(sandbox.save + "a.png", std::string(png.begin(), png.end()));

    // sprite_add: precise off; two frames, removeback 1, smooth 0, origin (1, 1). A
    // sprite from a file always preloads.
    const int s = (int)Call("sprite_add", {"a.png", 2, 1, 0, 1, 1}).Real();
    ASSERT_GE(s, 0);
    struct Case {
        const char* name;
        // One table holds the answers for both stages, and the flags differ between them, so a
        // replacement that kept an old flag would show. Preload is 1 in both columns.
        double added, replaced;
    };
    // sprite_replace: precise on; one frame, removeback 0, smooth 1, origin (0, 0).
    const Case cases[] = {{"sprite_get_number", 2, 1},      {"sprite_get_width", 2, 4},
                          {"sprite_get_transparent", 1, 0}, {"sprite_get_smooth", 0, 1},
                          {"sprite_get_preload", 1, 1},     {"sprite_get_precise", 0, 1},
                          {"sprite_get_xoffset", 1, 0}};
    for (const Case& c : cases) EXPECT_EQ(Call(c.name, {s}).Real(), c.added) << c.name;
    // The same 4-pixel-wide file is cut into two frames of width 2 by sprite_add, and read as one
    // frame of width 4 here.
    EXPECT_EQ(Call("sprite_replace", {s, "a.png", 1, 0, 1, 0, 0}).Real(), 1);
    for (const Case& c : cases) EXPECT_EQ(Call(c.name, {s}).Real(), c.replaced) << c.name;
    // A file that cannot be read gives 0 when replacing and -1 when adding, where an id was
    // expected.
    EXPECT_EQ(Call("sprite_replace", {s, "missing.png", 1, 0, 1, 0, 0}).Real(), 0);
    EXPECT_EQ(Call("sprite_add", {"missing.png", 1, 0, 0, 0, 0}).Real(), -1);

    // Backgrounds: preload on; the flags are read as booleans (a real above 0.5).
    const int b = (int)Call("background_add", {"a.png", 0.7, 0.3}).Real();
    ASSERT_GE(b, 0);
    EXPECT_EQ(Call("background_get_transparent", {b}).Real(), 1);
    EXPECT_EQ(Call("background_get_smooth", {b}).Real(), 0);
    EXPECT_EQ(Call("background_get_preload", {b}).Real(), 1);
    // Both flags are the opposite of those given when adding, so the two checks below fail if
    // either was left as it was.
    EXPECT_EQ(Call("background_replace", {b, "a.png", 0, 1}).Real(), 1);
    EXPECT_EQ(Call("background_get_transparent", {b}).Real(), 0);
    EXPECT_EQ(Call("background_get_smooth", {b}).Real(), 1);
    EXPECT_EQ(Call("background_add", {"missing.png", 0, 0}).Real(), -1);
    EXPECT_FALSE(errors.Any());
}

// The PNG file in the save area, decoded (0xAARRGGBB pixels).
std::vector<uint32_t> ReadPng(const std::string& path, int* width, int* height) {
    const std::string bytes = TempSandbox::ReadFile(path);
    *width = *height = 0;
    uint32_t* px = Image_Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), width, height);
    // The sizes were zeroed above, so a file that is missing or does not decode leaves a width
    // that the callers' ASSERT_EQ catches before they index the empty vector.
    if (!px) return {};
    // The cast makes the product a size_t, so it is not computed in int.
    std::vector<uint32_t> out(px, px + static_cast<size_t>(*width) * *height);
    // The decoder hands over a block that the caller has to free, which is possible here because
    // the pixels have been copied.
    MemFree(px);
    return out;
}

TEST_F(ResourceAssets, SavedImagesReadBackAsTheirSourcePixels) {
    TempSandbox sandbox;
    // Pattern gives the three frames different pixels, so frames in the wrong order would show in
    // the strip.
    Put(0, SPRITE_BITMAP, 3);
    Call("sprite_save_strip", {0, "strip.png"});
    int w, h;
    std::vector<uint32_t> strip = ReadPng(sandbox.save + "strip.png", &w, &h);
    ASSERT_EQ(w, 12);
    ASSERT_EQ(h, 2);
    // In the strip, x / 4 is the frame and x % 4 the column within it: x = 9 is column 1 of frame
    // 2.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 12; ++x) EXPECT_EQ(strip[y * 12 + x], Pattern(x / 4, x % 4, y)) << x << "," << y;

    Call("sprite_save", {0, 1, "frame.png"});
    std::vector<uint32_t> frame = ReadPng(sandbox.save + "frame.png", &w, &h);
    ASSERT_EQ(w, 4);
    ASSERT_EQ(h, 2);
    // The frame is 4 wide, so index 6 is column 2 of row 1.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(frame[i], Pattern(1, i % 4, i / 4)) << i;

    const int bg = (int)Call("background_create_gradient", {7, 5, 0x102030, 0xF0E0D0, 0}).Real();
    Call("background_save", {bg, "bg.png"});
    std::vector<uint32_t> saved = ReadPng(sandbox.save + "bg.png", &w, &h);
    const CBitmap32* image = Background_Get(bg)->image;
    ASSERT_EQ(w, 7);
    ASSERT_EQ(h, 5);
    // Whole 32-bit pixels are compared, so alpha has to survive the round trip together with the
    // colours.
    EXPECT_TRUE(std::equal(saved.begin(), saved.end(), image->pixels));
    EXPECT_FALSE(errors.Any());
}

TEST_F(ResourceAssets, SavesWithoutPixelsOrOutsideTheSaveAreaWriteNothing) {
    TempSandbox sandbox;
    Put(0);
    const int empty = Sprite_AddEmpty();
    // Claims a frame that has no image, so the save gets past the sprite itself and fails on the
    // missing pixels.
    Sprite_Get(empty)->frame_count = 1;  // frames without kept images
    errors.Reset();
    Call("sprite_save_strip", {empty, "none.png"});
    // Sprite 0 has a single frame, so frame 5 does not wrap around to it but counts as having no
    // image.
    Call("sprite_save", {0, 5, "none.png"});
    EXPECT_EQ(errors.console.text,
              "sprite_save_strip() failed - Missing bitmap data\nsprite_save() failed - no bitmap data available\n");
    // Takes the claim back, so that later code does not look for a frame that was never there.
    Sprite_Get(empty)->frame_count = 0;

    const int bg = Background_AddEmpty();  // no image
    errors.Reset();
    Call("background_save", {bg, "none.png"});
    EXPECT_EQ(errors.console.text, "background_save() failed - no bitmap data available\n");
    EXPECT_FALSE(std::filesystem::exists(sandbox.save + "none.png"));

    // This background and sprite 0 have pixels, so below only the file name can be the reason that
    // nothing is written.
    const int colour = (int)Call("background_create_colour", {2, 2, 0}).Real();
    // The third name goes down into a folder first and then climbs above the start; the last one
    // is absolute and resolves to /up.png.
    for (const char* name : {"../up.png", "../../up.png", "a/../../up.png", "/tmp/../up.png"}) {
        Call("sprite_save", {0, 0, name});
        Call("sprite_save_strip", {0, name});
        Call("background_save", {colour, name});
    }
    int files = 0;
    // The walk covers the sandbox from its root, not just the save folder, so a file that landed
    // beside that folder is found as well.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sandbox.root)) {
        if (entry.is_regular_file()) ADD_FAILURE() << "written: " << entry.path();
        files += entry.is_regular_file();
    }
    EXPECT_EQ(files, 0);
    // This place is outside the sandbox, where the walk above would not see it.
    EXPECT_FALSE(std::filesystem::exists("/up.png"));
}

}  // namespace
