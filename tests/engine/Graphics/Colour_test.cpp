/*
 * Checks the colour built-ins through the engine's function table, and the helpers beneath them
 * directly. ColourCall looks a built-in up by name, passes it reals and returns the real it
 * answers; the fixture first registers the graphics built-ins if make_colour_rgb cannot be found.
 * Colours are 0xBBGGRR numbers with red in the low byte, and hue, saturation and value share a
 * scale that ends at 255.
 */
#include <gtest/gtest.h>

#include "Code/BuiltinTable.h"
#include "Function/Function_Graphics.h"
#include "Graphics/Colour.h"

namespace {

double ColourCall(const char* name, std::initializer_list<double> values) {
    int32_t index = Builtin_FindIndex(name);
    EXPECT_GE(index, 0) << name;
    ScriptValue args[4], result;
    int n = 0;
    for (double v : values) ScriptValue_InitReal(&args[n++], v);
    ScriptValue_InitUndefined(&result);
    BuiltinTable[index].function(&result, nullptr, nullptr, n, args);
    return result.real;
}

class ColourBuiltins : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (Builtin_FindIndex("make_colour_rgb") < 0) Graphics_RegisterBuiltins();
    }
};

TEST_F(ColourBuiltins, HsvConversions) {
    EXPECT_EQ(ColourCall("make_colour_hsv", {0, 0, 255}), 0xFFFFFF);
    EXPECT_EQ(ColourCall("make_colour_hsv", {0, 255, 255}), 255);
    EXPECT_EQ(ColourCall("make_color_hsv", {85, 255, 255}), 0xFF00);
    EXPECT_EQ(ColourCall("make_colour_hsv", {256, 255, 255}), 255);  // 256 counts as 0
    EXPECT_EQ(ColourCall("colour_get_hue", {255}), 0);
    EXPECT_EQ(ColourCall("colour_get_saturation", {255}), 255);
    EXPECT_EQ(ColourCall("colour_get_value", {255}), 255);
    EXPECT_EQ(ColourCall("color_get_hue", {0xFF0000}), 170);
    EXPECT_EQ(ColourCall("colour_get_value", {0}), 0);
    EXPECT_EQ(ColourCall("colour_get_hue", {0}), 0);
}

TEST_F(ColourBuiltins, ComponentsAndRgb) {
    // Components are not clamped: 300 is 0x12C and stays whole, and reading red back takes its low
    // byte, 0x2C = 44.
    EXPECT_EQ(ColourCall("make_colour_rgb", {300, 0, 0}), 300);
    EXPECT_EQ(ColourCall("colour_get_red", {300}), 44);
    EXPECT_EQ(ColourCall("colour_get_green", {0x123456}), 0x34);
    EXPECT_EQ(ColourCall("colour_get_blue", {0x123456}), 0x12);
    EXPECT_EQ(ColourCall("colour_get_red", {-1}), -1);
    EXPECT_EQ(ColourCall("make_color", {1, 2, 3}), 0x030201);
}

TEST_F(ColourBuiltins, MergeRoundsHalvesToEven) {
    // Halfway from 0 to 255 is 127.5, which goes to the even 128, or 0x80.
    EXPECT_EQ(ColourCall("merge_colour", {0, 0xFFFFFF, 0.5}), 0x808080);
    EXPECT_EQ(ColourCall("merge_color", {0x123456, 0xABCDEF, 0}), 0x123456);
    EXPECT_EQ(ColourCall("merge_colour", {0x123456, 0xABCDEF, 1}), 0xABCDEF);
    EXPECT_EQ(Colour_Merge(1, 0, 0.5f), 0u);  // 0.5 rounds to the even 0
}

TEST(ColourTriples, OrderOfTheHelpers) {
    ColourTriple t = Colour_StoreTripleReversed(1, 2, 3);
    EXPECT_EQ(t.b0, 3);
    // Only the low byte of 0x112 is kept, giving 0x12.
    EXPECT_EQ(Colour_FromTriple(Colour_MakeTriple(0x112, 0x34, 0x56)), 0x123456u);
    ColourTriple rgb = Colour_HSVToRGB(Colour_RGBToHSV({10, 200, 30}));
    // The round trip through HSV may lose a little to rounding.
    EXPECT_NEAR(rgb.b1, 200, 2);
}

}  // namespace
