// Sizes a script passes to the built-ins that make or draw things: zero,
// negative, 40000 x 40000, 65536 x 16384 and 10^9. Each call answers (a
// thing that exists, no larger than the device holds) or refuses with its
// failure answer and says why on the console; none crashes, hangs or takes
// all memory (the sanitizer build runs this too).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Background/Background_Main.h"
#include "Buffer/Buffer_Manager.h"
#include "Function/Function_Graphics.h"
#include "Function/Function_Math.h"
#include "Function/Function_ResourceAssets.h"
#include "Motion/Motion_Planning.h"
#include "Sprite/Sprite_Main.h"
#include "engine/Graphics_API/NullGraphicsFixture.h"
#include "support/ScriptCall.h"
#include "support/TestSprites.h"

namespace {

constexpr int kDeviceSide = 2048;

struct Size {
    double w, h;
};
const Size kSizes[] = {{0, 0}, {-5, -7}, {40000, 40000}, {65536, 16384}, {1e9, 1e9}, {1e9, 1}};

class ScriptSizes : public NullGraphicsTest {
protected:
    void Configure() override {
        NullDevice_Config().keepLog = false;
        NullDevice_Config().caps.maxTextureWidth = NullDevice_Config().caps.maxTextureHeight = kDeviceSide;
    }
    void SetUp() override {
        NullGraphicsTest::SetUp();
        if (Builtin_FindIndex("surface_create") < 0) Graphics_RegisterBuiltins();
        if (Builtin_FindIndex("string_repeat") < 0) Math_RegisterFunctions();
        if (Builtin_FindIndex("buffer_create") < 0) Buffer_RegisterFunctions();
        if (Builtin_FindIndex("mp_grid_create") < 0) MotionPlanning_RegisterFunctions();
#define REGISTER(name, function, count, flag) \
    if (Builtin_FindIndex(#name) < 0) Builtin_Register(#name, resasset::function, count, flag);
        RESOURCE_SPRITE_BUILTINS(REGISTER)
        RESOURCE_BACKGROUND_BUILTINS(REGISTER)
#undef REGISTER
        Sprite_Init();
        Background_Init();
    }
    void TearDown() override {
        Background_Init();
        Sprite_Init();
        NullGraphicsTest::TearDown();
    }
    ErrorCatcher errors;
};

// One built-in's call with a size: its answer is either made (and then
// checked and freed) or the failure answer, said on the console.
struct SizedCall {
    const char* what;
    std::function<Val(const Size&)> call;
    double failure;
    std::function<bool(const Val&)> madeIsSound;  // checks and frees what was made
};

TEST_F(ScriptSizes, EveryMadeThingAnswersOrRefuses) {
    const SizedCall calls[] = {
        {"background_create_colour", [](const Size& s) { return Call("background_create_colour", {s.w, s.h, 0xff}); },
         -1,
         [](const Val& id) {
             const bool fits = Call("background_get_width", {id}).Real() <= kDeviceSide &&
                               Call("background_get_height", {id}).Real() <= kDeviceSide;
             Call("background_delete", {id});
             return fits;
         }},
        {"background_create_gradient",
         [](const Size& s) { return Call("background_create_gradient", {s.w, s.h, 0xff, 0xff00, 2}); }, -1,
         [](const Val& id) {
             const bool fits = Call("background_get_width", {id}).Real() <= kDeviceSide;
             Call("background_delete", {id});
             return fits;
         }},
        {"surface_create", [](const Size& s) { return Call("surface_create", {s.w, s.h}); }, -1,
         [](const Val& id) {
             const bool fits = Call("surface_get_width", {id}).Real() <= kDeviceSide &&
                               Call("surface_get_height", {id}).Real() <= kDeviceSide;
             Call("surface_free", {id});
             return fits;
         }},
        {"sprite_create_from_surface",
         [](const Size& s) {
             Val surface = Call("surface_create", {16, 16});
             Val made = Call("sprite_create_from_surface", {surface, 0, 0, s.w, s.h, 0, 0, 0, 0});
             Call("surface_free", {surface});
             return made;
         },
         -1,
         [](const Val& id) {
             const bool fits = Call("sprite_get_width", {id}).Real() <= kDeviceSide;
             Call("sprite_delete", {id});
             return fits;
         }},
        {"mp_grid_create", [](const Size& s) { return Call("mp_grid_create", {0, 0, s.w, s.h, 16, 16}); }, -1,
         [](const Val& id) {
             Call("mp_grid_destroy", {id});
             return true;
         }},
        {"mp_grid_create cells", [](const Size& s) { return Call("mp_grid_create", {0, 0, 4, 4, s.w, s.h}); }, -1,
         [](const Val& id) {
             Call("mp_grid_destroy", {id});
             return true;
         }},
        {"buffer_create", [](const Size& s) { return Call("buffer_create", {s.w * s.h, 1, 1}); }, -1,
         [](const Val& id) {
             Call("buffer_delete", {id});
             return true;
         }},
    };
    for (const SizedCall& c : calls)
        for (const Size& s : kSizes) {
            errors.Reset();
            const Val answer = c.call(s);
            const std::string where = std::string(c.what) + " " + std::to_string(s.w) + " x " + std::to_string(s.h);
            if (answer.Real() == c.failure) {
                EXPECT_FALSE(errors.console.text.empty()) << where << ": refused without a word";
            } else {
                EXPECT_GE(answer.Real(), 0) << where;
                EXPECT_TRUE(c.madeIsSound(answer)) << where;
            }
        }
}

TEST_F(ScriptSizes, RepeatedTextsStayWithinTheLongestText) {
    for (double count : {0.0, -3.0, 40000.0 * 40000.0, 65536.0 * 16384.0, 1e9}) {
        errors.Reset();
        const std::string text = Call("string_repeat", {"ab", count}).Text();
        if (count <= 0) EXPECT_EQ(text, "") << count;
        else EXPECT_TRUE(text.empty() && !errors.console.text.empty()) << count;
    }
    EXPECT_EQ(Call("string_repeat", {"ab", 3}).Text(), "ababab");
    // An empty text repeated is empty at once, however often (2^31 - 1
    // appends of nothing took 6.7 s); long ones are built by doubling.
    errors.Reset();
    EXPECT_EQ(Call("string_repeat", {"", 2147483647.0}).Text(), "");
    EXPECT_TRUE(errors.console.text.empty()) << errors.console.text;
    const std::string longer = Call("string_repeat", {"abc", 100001}).Text();
    ASSERT_EQ(longer.size(), 300003u);
    EXPECT_EQ(longer.substr(longer.size() - 7), "cabcabc");
    EXPECT_EQ(longer.find("abcabc", 123456), 123456u);
}

// An array of a script's size stays empty, and the console says so, rather
// than ask for gigabytes (1e9 elements ended the game for want of memory).
TEST_F(ScriptSizes, ArraysOfScriptSizesStayEmpty) {
    for (double size : {1e9, 2147483647.0, 67108865.0}) {
        errors.Reset();
        const Val array = Call("array_create", {size, 7});
        EXPECT_EQ(array.Kind(), ValueKind::Array) << size;
        EXPECT_EQ(Call("array_length_1d", {array}).Real(), 0) << size;
        EXPECT_TRUE(errors.console.Contains("more than the 67108864 an array may hold")) << errors.console.text;
    }
    EXPECT_EQ(Call("array_length_1d", {Call("array_create", {3, 7})}).Real(), 3);
}

// A tiled draw at any scale or place ends, drawing no more than a bounded
// number of tiles, all over the clip.
TEST_F(ScriptSizes, TiledDrawsAtAnyScaleEnd) {
    TestSprite_Put(0, 24, 24, 0, 0);
    const Val background = Call("background_create_colour", {24, 24, 0xff});
    for (double scale : {0.0, -1.0, 0.01, 0.001, 1e9})
        for (double at : {0.0, -1e9, 1e9}) {
            Call("draw_sprite_tiled_ext", {0, 0, at, at, scale, scale, 0xffffff, 1});
            Call("draw_background_tiled_ext", {background, at, at, scale, scale, 0xffffff, 1});
            Batch_Flush();
        }
    EXPECT_LE(dev->stats.verticesDrawn, uint64_t(30 * 6) << 20);
}

}  // namespace
