// The graphics built-in table against its list, and the built-ins of the
// display, window, draw state, textures and text conversion on the null
// device.
#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Function/Function_GraphicsBuiltins.h"
#include "Graphics/Graphics_Draw.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics_API/RenderStateCache.h"
#include "Graphics_API/TexturesM.h"
#include "Graphics_API/VertexBatch.h"
#include "Platform/MemoryManager.h"
#include "Sprite/Sprite_Vector.h"
#include "engine/Function/GraphicsBuiltinsFixture.h"

namespace {

// The built-ins in registration order with the number of arguments each reads.
const char* const kGraphicsTable = R"(
display_get_width 0, display_get_height 0, display_get_colordepth 0, display_get_frequency 0,
display_get_orientation 0, display_set_size 2, display_set_colordepth 1, display_set_frequency 1,
display_set_all 4, display_test_all 4, display_reset 2, display_mouse_get_x 0,
display_mouse_get_y 0, display_mouse_set 2, draw_enable_drawevent 1,
display_get_windows_vertex_buffer_method 0, display_get_windows_alternate_sync 0,
display_set_windows_vertex_buffer_method 1, display_set_windows_alternate_sync 1,
display_set_ui_visibility 1, window_set_visible 1, window_get_visible 0, window_set_fullscreen 1,
window_get_fullscreen 0, window_set_showborder 1, window_get_showborder 0, window_set_showicons 1,
window_get_showicons 0, window_set_stayontop 1, window_get_stayontop 0, window_set_sizeable 1,
window_get_sizeable 0, window_set_caption 1, window_get_caption 0, window_set_cursor 1,
window_get_cursor 0, window_set_color 1, window_set_colour 1, window_get_color 0,
window_get_colour 0, window_set_min_width 1, window_set_max_width 1, window_set_min_height 1,
window_set_max_height 1, window_set_position 2, window_set_size 2, window_set_rectangle 4,
window_center 0, window_default 0, window_get_x 0, window_get_y 0, window_get_width 0,
window_get_height 0, window_get_visible_rects 4, window_mouse_get_x 0, window_mouse_get_y 0,
window_mouse_set 2, window_view_mouse_get_x 1, window_view_mouse_get_y 1, window_view_mouse_set 3,
window_views_mouse_get_x 0, window_views_mouse_get_y 0, window_views_mouse_set 2, screen_save 1,
screen_save_part 5, draw_getpixel 2, draw_getpixel_ext 2, draw_set_color 1, draw_set_colour 1,
draw_set_alpha 1, draw_get_color 0, draw_get_colour 0, draw_get_alpha 0, make_color 3,
make_colour 3, make_color_rgb 3, make_colour_rgb 3, make_color_hsv 3, make_colour_hsv 3,
color_get_red 1, colour_get_red 1, color_get_green 1, colour_get_green 1, color_get_blue 1,
colour_get_blue 1, color_get_hue 1, colour_get_hue 1, color_get_saturation 1,
colour_get_saturation 1, color_get_value 1, colour_get_value 1, merge_color 3, merge_colour 3,
draw_set_blend_mode 1, draw_set_blend_mode_ext 2, draw_set_color_write_enable 4,
draw_set_colour_write_enable 4, draw_set_alpha_test 1, draw_set_alpha_test_ref_value 1,
draw_get_alpha_test 0, draw_get_alpha_test_ref_value 0, draw_clear 1, draw_clear_alpha 2,
draw_point 2, draw_line 4, draw_line_width 5, draw_rectangle 5, draw_roundrect 5,
draw_roundrect_ext 7, draw_triangle 7, draw_circle 4, draw_ellipse 5, draw_arrow 5, draw_button 5,
draw_healthbar 11, draw_path 4, draw_point_color 3, draw_point_colour 3, draw_line_color 6,
draw_line_colour 6, draw_line_width_color 7, draw_line_width_colour 7, draw_rectangle_color 9,
draw_rectangle_colour 9, draw_roundrect_color 7, draw_roundrect_colour 7,
draw_roundrect_color_ext 9, draw_roundrect_colour_ext 9, draw_triangle_color 10,
draw_triangle_colour 10, draw_circle_color 6, draw_circle_colour 6, draw_ellipse_color 7,
draw_ellipse_colour 7, draw_set_circle_precision 1, draw_primitive_begin 1,
draw_primitive_begin_texture 2, draw_primitive_end 0, draw_vertex 2, draw_vertex_color 4,
draw_vertex_colour 4, draw_vertex_texture 4, draw_vertex_texture_color 6,
draw_vertex_texture_colour 6, sprite_get_uvs 2, background_get_uvs 1, font_get_uvs 1,
sprite_get_texture 2, background_get_texture 1, font_get_texture 1, texture_exists 1,
texture_set_interpolation 1, texture_set_interpolation_ext 2, texture_set_blending 1,
texture_set_repeat 1, texture_set_repeat_ext 2, texture_get_width 1, texture_get_height 1,
texture_preload 1, texture_set_priority 2, texture_global_scale 1, texture_get_uvs 1,
draw_set_font 1, draw_set_halign 1, draw_set_valign 1, string_width 1, string_height 1,
string_width_ext 3, string_height_ext 3, draw_text 3, draw_text_ext 5, draw_text_transformed 6,
draw_text_ext_transformed 8, draw_text_color 8, draw_text_colour 8, draw_text_transformed_color 11,
draw_text_transformed_colour 11, draw_text_ext_color 10, draw_text_ext_colour 10,
draw_text_ext_transformed_color 13, draw_text_ext_transformed_colour 13, collision_shape 9,
draw_self 0, draw_sprite 4, draw_shape 12, draw_shape_string 11, draw_sprite_ext 9,
draw_sprite_pos 11, draw_sprite_stretched 6, draw_sprite_stretched_ext 8, draw_sprite_part 8,
draw_sprite_part_ext 12, draw_sprite_general 16, draw_sprite_tiled 4, draw_sprite_tiled_ext 8,
draw_background 3, draw_background_ext 8, draw_background_stretched 5,
draw_background_stretched_ext 7, draw_background_part 7, draw_background_part_ext 11,
draw_background_general 15, draw_background_tiled 3, draw_background_tiled_ext 7,
shader_enable_corner_id 1, tile_get_x 1, tile_get_y 1, tile_get_left 1, tile_get_top 1,
tile_get_width 1, tile_get_height 1, tile_get_depth 1, tile_get_visible 1, tile_get_xscale 1,
tile_get_yscale 1, tile_get_blend 1, tile_get_alpha 1, tile_get_background 1, tile_set_visible 2,
tile_set_background 2, tile_set_region 5, tile_set_position 3, tile_set_depth 2, tile_set_scale 3,
tile_set_blend 2, tile_set_alpha 2, tile_get_count 0, tile_get_id 1, tile_get_ids 0,
tile_get_ids_at_depth 1, tile_add 8, tile_exists 1, tile_delete 1, tile_layer_hide 1,
tile_layer_show 1, tile_layer_delete 1, tile_layer_shift 3, tile_layer_find 3,
tile_layer_delete_at 3, tile_layer_depth 2, surface_create 2, surface_create_ext 3,
surface_create_special 3, surface_resize 3, surface_free 1, surface_exists 1, surface_get_width 1,
surface_get_height 1, surface_get_texture 1, surface_set_target 1, surface_set_target_ext 2,
surface_reset_target 0, surface_depth_disable 1, surface_get_depth_disable 0, draw_surface 3,
draw_surface_ext 8, draw_surface_stretched 5, draw_surface_stretched_ext 7, draw_surface_part 7,
draw_surface_part_ext 11, draw_surface_general 15, draw_surface_tiled 3, draw_surface_tiled_ext 7,
surface_save 2, surface_save_part 6, surface_getpixel 3, surface_getpixel_ext 3, surface_copy 4,
surface_copy_part 8, skeleton_animation_set 1, skeleton_animation_get 0, skeleton_animation_mix 3,
skeleton_animation_set_ext 2, skeleton_animation_get_ext 1, skeleton_animation_get_duration 1,
skeleton_animation_get_frames 1, skeleton_animation_clear 1, skeleton_skin_set 1,
skeleton_skin_get 0, skeleton_attachment_set 2, skeleton_attachment_get 1,
skeleton_attachment_create 8, skeleton_collision_draw_set 1, skeleton_bone_data_get 2,
skeleton_bone_data_set 2, skeleton_bone_state_get 2, skeleton_bone_state_set 2, draw_skeleton 11,
draw_skeleton_time 11, draw_skeleton_instance 11, draw_skeleton_collision 9,
skeleton_animation_list 2, skeleton_skin_list 2, skeleton_slot_data 2,
skeleton_animation_get_frame 1, skeleton_animation_set_frame 2, skeleton_get_minmax 0,
skeleton_get_num_bounds 0, skeleton_get_bounds 1, draw_enable_swf_aa 1, draw_set_swf_aa_level 1,
draw_get_swf_aa_level 0)";

// Written like the list above: a name, a space and a count, with commas between entries. The order
// is part of the check, since entries are compared by position.
const char* const kCameraTable = R"(
camera_create 0, camera_create_view 4, camera_destroy 1, camera_apply 1, camera_get_active 0,
camera_get_default 0, camera_set_default 1, camera_set_view_mat 2, camera_set_proj_mat 2,
camera_set_update_script 2, camera_set_begin_script 2, camera_set_end_script 2,
camera_set_view_pos 3, camera_set_view_size 3, camera_set_view_speed 3, camera_set_view_border 3,
camera_set_view_angle 2, camera_set_view_target 2, camera_get_view_mat 1, camera_get_proj_mat 1,
camera_get_update_script 1, camera_get_begin_script 1, camera_get_end_script 1,
camera_get_view_x 1, camera_get_view_y 1, camera_get_view_width 1, camera_get_view_height 1,
camera_get_view_speed_x 1, camera_get_view_speed_y 1, camera_get_view_border_x 1,
camera_get_view_border_y 1, camera_get_view_angle 1, camera_get_view_target 1, view_get_camera 1,
view_get_visible 1, view_get_xport 1, view_get_yport 1, view_get_wport 1, view_get_hport 1,
view_get_surface_id 1, view_set_camera 2, view_set_visible 2, view_set_xport 2, view_set_yport 2,
view_set_wport 2, view_set_hport 2, view_set_surface_id 2)";

// Cuts the text at commas and reads a word and a number from each piece. Stream extraction skips
// spaces and line breaks, so a piece that begins on a new line, such as "display_set_size 2",
// still gives the name and 2.
std::vector<std::pair<std::string, int>> Parse(const char* text) {
    std::vector<std::pair<std::string, int>> out;
    std::string item;
    std::istringstream in(text);
    while (std::getline(in, item, ',')) {
        std::istringstream words(item);
        std::string name;
        int count;
        // A piece without both parts is dropped silently; the tests notice it through the size of
        // the list.
        if (words >> name >> count) out.emplace_back(name, count);
    }
    return out;
}

// Registers the family again at the end of the table and checks the new entries.
void ExpectRegistration(void (*registerFamily)(), const char* table) {
    auto expected = Parse(table);
    // Registration appends to the table, so the entries from the old count onward belong to this
    // call, whatever was registered before.
    int first = BuiltinCount;
    registerFamily();
    // A wrong count has to stop the check here, because the loop below would otherwise read past
    // the new entries.
    ASSERT_EQ(BuiltinCount - first, static_cast<int>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        const BuiltinEntry& e = BuiltinTable[first + static_cast<int>(i)];
        EXPECT_EQ(e.name, expected[i].first) << "entry " << i;
        EXPECT_EQ(e.argumentCount, expected[i].second) << e.name;
        EXPECT_NE(e.function, nullptr) << e.name;
    }
}

TEST(GraphicsRegistration, The302BuiltinsInTheirOrderWithTheirCounts) {
    // The list is checked on its own first, so an entry lost in parsing is not mistaken for a
    // fault in the registration.
    EXPECT_EQ(Parse(kGraphicsTable).size(), 302u);
    ExpectRegistration(Graphics_RegisterBuiltins, kGraphicsTable);
}

TEST(GraphicsRegistration, TheCameraAndViewBuiltins) {
    EXPECT_EQ(Parse(kCameraTable).size(), 47u);
    ExpectRegistration(Camera_RegisterBuiltins, kCameraTable);
}

// Both spellings reach one function; otherwise only make_colour (which is
// make_colour_rgb) and skeleton_animation_get_ext share one.
TEST(GraphicsRegistration, EachSpellingPairSharesOneFunction) {
    int first = BuiltinCount;
    Graphics_RegisterBuiltins();
    std::map<std::string, BuiltinFunction> byName;
    // Only the entries added just now are used; those before `first` may hold the same names from
    // an earlier registration.
    for (int i = first; i < BuiltinCount; ++i) byName[BuiltinTable[i].name] = BuiltinTable[i].function;
    std::map<BuiltinFunction, std::set<std::string>> names;
    for (auto& [name, function] : byName) {
        std::string plain = name;
        // Rewrites each "colour" to "color". The loop ends because the replacement does not
        // contain the search word. Names that differ only in spelling thus fall together, and
        // their function keeps a set of one name.
        for (size_t at; (at = plain.find("colour")) != std::string::npos;) plain.replace(at, 6, "color");
        names[function].insert(plain);
    }
    int pairs = 0;
    for (auto& [name, function] : byName)
        if (name.find("colour") != std::string::npos) {
            std::string twin = name;
            twin.replace(twin.find("colour"), 6, "color");
            // Asserted before the lookup below, since operator[] on a missing name would add an
            // empty entry to the map that is being walked.
            ASSERT_TRUE(byName.count(twin)) << name;
            EXPECT_EQ(byName[twin], function) << name;
            ++pairs;
        }
    // The count starts from names with "colour", so a name such as display_get_colordepth, which
    // has one spelling only, plays no part in it.
    EXPECT_EQ(pairs, 30);
    for (auto& [function, plain] : names) {
        if (plain.size() == 1) continue;
        EXPECT_TRUE(plain == std::set<std::string>({"make_color", "make_color_rgb"}) ||
                    plain == std::set<std::string>({"skeleton_animation_get", "skeleton_animation_get_ext"}))
            << *plain.begin();
    }
}

// ---- Display, window and draw state ----------------------------------------------------------

class DisplayBuiltins : public GraphicsBuiltinsTest {};

TEST_F(DisplayBuiltins, AnUnknownVertexBufferMethodFlushesAndChangesNothing) {
    CallAs(nullptr, "display_set_windows_vertex_buffer_method", {VBMETHOD_NONE});
    EXPECT_EQ(CallAs(nullptr, "display_get_windows_vertex_buffer_method").Real(), VBMETHOD_NONE);
    // Leaves a run of vertices open in the batch, so that the flush expected below has something
    // to end.
    Draw_Rectangle(0, 0, 4, 4, false);
    // 5 is not a known method: the batch is flushed before the value is turned down, and the
    // method set earlier stays.
    CallAs(nullptr, "display_set_windows_vertex_buffer_method", {5});
    EXPECT_EQ(g_VertexBatch.primitiveType, -1);  // the run was flushed
    EXPECT_EQ(CallAs(nullptr, "display_get_windows_vertex_buffer_method").Real(), VBMETHOD_NONE);
}

// The device has no desktop composition library behind it.
TEST_F(DisplayBuiltins, AlternateSyncIsNotAvailable) {
    // Switching the sync on answers 0 and logs a message; switching it off is accepted without
    // one.
    EXPECT_EQ(CallAs(nullptr, "display_set_windows_alternate_sync", {1}).Real(), 0);
    EXPECT_TRUE(GraphicsSaid("Alternate Vsync not supported on Windows XP\n"));
    GraphicsMessages().clear();
    CallAs(nullptr, "display_set_windows_alternate_sync", {0});
    EXPECT_TRUE(GraphicsMessages().empty());
    EXPECT_EQ(CallAs(nullptr, "display_get_windows_alternate_sync").Real(), 0);
}

TEST_F(DisplayBuiltins, StubsAnswerTheirFixedValues) {
    // The call is taken but has no effect: after asking for a hidden window the getter still
    // answers 1.
    CallAs(nullptr, "window_set_visible", {0});
    EXPECT_EQ(CallAs(nullptr, "window_get_visible").Real(), 1);
    for (const char* name : {"window_get_showborder", "window_get_showicons", "window_get_stayontop",
                             "window_get_sizeable", "display_get_orientation"})
        EXPECT_EQ(CallAs(nullptr, name).Real(), 0) << name;
}

TEST_F(DisplayBuiltins, DrawStateAndGpuStates) {
    CallAs(nullptr, "draw_set_colour", {0x123456});
    CallAs(nullptr, "draw_set_alpha", {0.5});
    EXPECT_EQ(CallAs(nullptr, "draw_get_color").Real(), 0x123456);
    // Alpha is held as a byte: 0.5 * 255 = 127.5 is cut to 127, so the value read back is 127 /
    // 255, about 0.498, and not 0.5.
    EXPECT_DOUBLE_EQ(CallAs(nullptr, "draw_get_alpha").Real(), 127.0 / 255.0);

    // Booleans and numbers are both taken as flags. The first argument is bit 0 and the third is
    // bit 2, so true, false, 1, 0 gives 1 + 4 = 5.
    CallAs(nullptr, "draw_set_colour_write_enable", {Val::Bool(true), Val::Bool(false), 1, 0});
    EXPECT_EQ(RenderStateCache::GetState(RS_COLORWRITE), 5u);
    CallAs(nullptr, "draw_set_alpha_test", {1});
    CallAs(nullptr, "draw_set_alpha_test_ref_value", {40});
    EXPECT_EQ(CallAs(nullptr, "draw_get_alpha_test").Real(), 1);
    EXPECT_EQ(CallAs(nullptr, "draw_get_alpha_test_ref_value").Real(), 40);
    // Switched off again so that the alpha test does not stay on after this test.
    CallAs(nullptr, "draw_set_alpha_test", {0});

    CallAs(nullptr, "shader_enable_corner_id", {1});
    EXPECT_TRUE(g_DrawState.cornerIds);
    CallAs(nullptr, "shader_enable_corner_id", {0});
}

TEST_F(DisplayBuiltins, SwfAntiAliasingLevelStaysWithinZeroAndOne) {
    // Pairs of the level set and the level read: 2 is cut to 1, -1 is raised to 0, and 0.25 lies
    // within the range and stays.
    const double cases[][2] = {{2, 1}, {-1, 0}, {0.25, 0.25}};
    for (auto& c : cases) {
        CallAs(nullptr, "draw_set_swf_aa_level", {c[0]});
        EXPECT_DOUBLE_EQ(CallAs(nullptr, "draw_get_swf_aa_level").Real(), c[1]) << c[0];
    }
    CallAs(nullptr, "draw_enable_swf_aa", {1});
    EXPECT_TRUE(SwfAA_Enabled);
    CallAs(nullptr, "draw_enable_swf_aa", {0});
    // The level is a global that the last case left at 0.25, so it is put back to 1 by hand.
    SwfAA_Level = 1;
}

TEST_F(DisplayBuiltins, TooFewArgumentsAreReportedAndDoNothing) {
    Draw_SetColour(0xFFFFFF);
    // The table gives this built-in one argument and the call passes none. It must be turned down
    // before the argument is read, so the white set above stays.
    CallAs(nullptr, "draw_set_colour");
    EXPECT_TRUE(GraphicsSaid("draw_set_colour: wrong number of arguments"));
    EXPECT_EQ(Draw_GetColour(), 0xFFFFFFu);
}

// ---- Textures --------------------------------------------------------------------------------

class TextureBuiltins : public GraphicsBuiltinsTest {
protected:
    void TearDown() override {
        // TearDown also runs after a failed assertion, so a scale of 4 cannot leak into later
        // tests.
        g_TextureGlobalScale = 1;
        GraphicsBuiltinsTest::TearDown();
    }
};

TEST_F(TextureBuiltins, GlobalScaleTakesPowersOfTwoOnly) {
    Graphics_KeepLogKinds();
    const char* message = "texture global scale needs to be a positive power of 2 integer (i.e. 1, 2, 4, 8....)";
    // 3 is not a power of two, and 0 and -2 are not positive. Each is reported as fatal, and the
    // scale keeps its value of 1.
    for (int bad : {3, 0, -2}) {
        // Cleared in each round so that the message found is the one from this value.
        GraphicsMessages().clear();
        CallAs(nullptr, "texture_global_scale", {bad});
        EXPECT_TRUE(GraphicsSaid(message)) << bad;
        EXPECT_EQ(LastGraphicsLogKind(), GFXLOG_FATAL) << bad;
        EXPECT_EQ(g_TextureGlobalScale, 1) << bad;
    }
    CallAs(nullptr, "texture_global_scale", {4});
    EXPECT_EQ(g_TextureGlobalScale, 4);
}

TEST_F(TextureBuiltins, UVsOfNoTextureAndOfASlotCoverTheWholeTexture) {
    int slot = Texture_CreateBlank(8, 8, false, false, 0);
    ASSERT_GE(slot, 0);
    // Left, top, right and bottom of a whole texture, then no offset and a full share of 1 in both
    // directions.
    const std::vector<double> whole = {0, 0, 1, 1, 0, 0, 1, 1};
    // -1 names no texture, yet it gets the same answer as a real slot, not an error or an empty
    // array. texture_exists is what tells the two apart.
    EXPECT_EQ(Reals(CallAs(nullptr, "texture_get_uvs", {-1})), whole);
    EXPECT_EQ(Reals(CallAs(nullptr, "texture_get_uvs", {slot})), whole);
    EXPECT_EQ(CallAs(nullptr, "texture_exists", {slot}).Real(), 1);
    EXPECT_EQ(CallAs(nullptr, "texture_exists", {-1}).Real(), 0);
    Texture_Free(slot);
    EXPECT_EQ(CallAs(nullptr, "texture_exists", {slot}).Real(), 0);
}

// Reciprocals of the page size in single precision; the right and bottom
// edges reach by the target size; then the offsets and the trimmed share.
TEST_F(TextureBuiltins, UVsOfAPageEntry) {
    int page = Texture_CreateBlank(200, 100, false, false, 0);
    ASSERT_GE(page, 0);
    const TextureSlot* slot = Texture_GetSlot(page);
    // Static, so the entry behind the handle outlives the test body. It is filled by assignment
    // because a static initialiser would run only once, even when the test is repeated.
    static TexturePageEntry entry;
    // In order: position (30, 10) on the page, source size 20 x 40, offset (3, 4), target size 24
    // x 44, untrimmed size 25 x 50, and the page's slot.
    entry = {30, 10, 20, 40, 3, 4, 24, 44, 25, 50, static_cast<int16_t>(page)};
    int64_t handle = TexturePageEntry_ToHandle(&entry);
    Val value = Val::Int64(handle);
    std::vector<double> uv = Reals(CallAs(nullptr, "texture_get_uvs", {value}));
    ASSERT_EQ(uv.size(), 8u);
    // Both are widened to double before the products are taken, which is what lets the edges below
    // be compared exactly.
    double tw = slot->texelWidth, th = slot->texelHeight;
    EXPECT_EQ(uv[0], 30 * tw);
    EXPECT_EQ(uv[1], 10 * th);
    // The right edge is 30 + 24 = 54 and the bottom edge 10 + 44 = 54. With the source size they
    // would be 50 and 50.
    EXPECT_EQ(uv[2], 54 * tw);
    EXPECT_EQ(uv[3], 54 * th);
    EXPECT_EQ(uv[4], 3);
    EXPECT_EQ(uv[5], 4);
    // The share is source size over untrimmed size: 20 / 25 and 40 / 50, both 0.8.
    EXPECT_DOUBLE_EQ(uv[6], 20.0 / 25.0);
    EXPECT_DOUBLE_EQ(uv[7], 40.0 / 50.0);
    // texture_get_uvs understands an entry handle, but texture_exists answers 0 for it.
    EXPECT_EQ(CallAs(nullptr, "texture_exists", {value}).Real(), 0);
    // An entry handle is no slot: the slot built-ins leave it alone.
    EXPECT_EQ(CallAs(nullptr, "texture_get_width", {value}).Real(), 1);
    Texture_Free(page);
}

TEST_F(TextureBuiltins, StageSettingsKeepToTheirStage) {
    CallAs(nullptr, "texture_set_interpolation_ext", {2, 1});
    EXPECT_EQ(RenderStateCache::GetSamplerState(2, SS_MAGLINEAR), 1u);
    // The neighbouring stage must not have changed, which shows that the stage number was used.
    EXPECT_EQ(RenderStateCache::GetSamplerState(1, SS_MAGLINEAR), 0u);
    CallAs(nullptr, "texture_set_repeat_ext", {3, 1});
    // The sampler state is the opposite of the setting: repeat on means clamping off, so 0 is
    // expected here, and 1 after repeat is switched off below.
    EXPECT_EQ(RenderStateCache::GetSamplerState(3, SS_CLAMPU), 0u);
    CallAs(nullptr, "texture_set_repeat_ext", {9, 1});  // no stage 9: ignored
    // The forms without a stage number must reach the stages set above, so stage 2 loses its
    // linear filter and stage 3 goes back to clamping.
    CallAs(nullptr, "texture_set_interpolation", {0});
    CallAs(nullptr, "texture_set_repeat", {0});
    EXPECT_EQ(RenderStateCache::GetSamplerState(2, SS_MAGLINEAR), 0u);
    EXPECT_EQ(RenderStateCache::GetSamplerState(3, SS_CLAMPU), 1u);
}

// ---- Argument reads ------------------------------------------------------------------------

// The family reads Reals in place; every value must read as the getters read it.
TEST(GraphicsArguments, InPlaceReadsAgreeWithTheGetters) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    // These are values at which a quick conversion could differ from the getters: signed zeros,
    // 0.5 and just above it for the truth test, both ends of the 32-bit range, infinities and NaN,
    // doubles too large for a float, and kinds other than Real.
    std::vector<Val> values = {Val(0.0),        Val(-0.0),           Val(2.7),         Val(-2.7),
                               Val(0.5),        Val(0.5000001),      Val(inf),         Val(-inf),
                               Val(nan),        Val(2147483647.9),   Val(2147483648.0), Val(-2147483648.0),
                               Val(-2147483648.5), Val(-2147483649.0), Val(1e300),       Val(3.4e39),
                               Val::Int32(-7),  Val::Int64(1LL << 40), Val::Bool(true)};
    for (Val& v : values) {
        ScriptValue* a = &v.v;
        // Compared by bits because == would not do: NaN is unequal even to itself, and -0.0 equals
        // 0.0 although their bits differ.
        EXPECT_EQ(std::bit_cast<uint32_t>(gfx::F(a, 0)), std::bit_cast<uint32_t>(Arg_GetFloat(a, 0))) << v.Number();
        EXPECT_EQ(gfx::I(a, 0), Arg_GetInt32(a, 0)) << v.Number();
        EXPECT_EQ(gfx::B(a, 0), Arg_GetBool(a, 0)) << v.Number();
    }
}

// A draw tests its arguments once: only finite Reals may take the untested
// reads, and on either road each value reads as the getters read it, at any
// position among other numbers (an even and an odd count of arguments).
template <int N>
void ExpectDrawReadsAgreeWithTheGetters() {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    // -3.4e39 is finite as a double but becomes infinite as a float, and 4e-320 is so small that
    // it becomes zero. Both still count as finite Reals, because the test looks at the double.
    const Val values[] = {Val(0.0),          Val(-0.0),         Val(2.7),           Val(-2.7),
                          Val(2147483647.9), Val(2147483648.0), Val(-2147483648.5), Val(-2147483649.0),
                          Val(1e300),        Val(-3.4e39),      Val(4e-320),        Val(inf),
                          Val(-inf),         Val(nan),          Val::Int32(-7),     Val::Int64(1LL << 40),
                          Val::Bool(true)};
    for (const Val& v : values) {
        // The value is tried at each position, so a check that skips one argument, for instance
        // the odd one left over after pairs, is found.
        for (int at = 0; at < N; ++at) {
            ScriptValue args[N];
            for (ScriptValue& a : args) ScriptValue_InitReal(&a, 1.0);
            args[at] = v.v;  // numbers own nothing: a plain copy
            // Integers and booleans are numbers but not Reals, so they have to take the typed
            // reads, just as infinities and NaN do.
            const bool finiteReal = v.Kind() == ValueKind::Real && std::isfinite(v.Real());
            EXPECT_EQ(gfx::FiniteReals<N>(args), finiteReal) << v.Number() << " at " << at << " of " << N;
            int runs = 0;
            // The lambda is generic because it has to accept the reader of either road. The
            // counter shows that exactly one of them is run.
            gfx::WithReads<N>(N, args, [&](auto reads) {
                ++runs;
                EXPECT_EQ(std::bit_cast<uint32_t>(reads.F(at)), std::bit_cast<uint32_t>(Arg_GetFloat(args, at)))
                    << v.Number() << " at " << at << " of " << N;
                EXPECT_EQ(reads.I(at), Arg_GetInt32(args, at)) << v.Number() << " at " << at << " of " << N;
                EXPECT_EQ(reads.C(at), static_cast<uint32_t>(Arg_GetInt32(args, at))) << v.Number();
            });
            EXPECT_EQ(runs, 1);
        }
    }
    // Finite numbers whose sum overflows take the typed reads, which agree.
    ScriptValue huge[N];
    // 1.7e308 is finite, but two of them add up to more than the largest double, about 1.797e308,
    // and give infinity. The answer false for such values is allowed: it only sends them to the
    // typed reads.
    for (ScriptValue& a : huge) ScriptValue_InitReal(&a, 1.7e308);
    EXPECT_FALSE(gfx::FiniteReals<N>(huge));
    // The value lies far outside the 32-bit range, and the read gives INT32_MIN for it. The last
    // position is used so that the highest index is covered too.
    gfx::WithReads<N>(N, huge, [&](auto reads) { EXPECT_EQ(reads.I(N - 1), INT32_MIN); });
}

TEST(GraphicsArguments, DrawReadsAgreeWithTheGettersOnBothRoads) {
    ExpectDrawReadsAgreeWithTheGetters<4>();
    ExpectDrawReadsAgreeWithTheGetters<9>();
}

// ---- Values as text --------------------------------------------------------------------------

TEST(GraphicsValueText, NumbersAsScriptsPrintThem) {
    // A whole number prints without decimals and a fraction with two, so 2.5 gives "2.50" and 1/3
    // gives "0.33". Text passes through unchanged, and a value that was not set prints as
    // "undefined".
    const std::pair<Val, const char*> cases[] = {
        {Val(5), "5"}, {Val(2.5), "2.50"}, {Val(1.0 / 3), "0.33"}, {Val("text"), "text"}, {Val(), "undefined"}};
    for (auto& [value, text] : cases) {
        // The conversion takes a non-const pointer while the cases are const, hence the cast.
        char* got = Graphics_ValueToText(const_cast<ScriptValue*>(&value.v));
        EXPECT_STREQ(got, text);
        // The returned text belongs to the caller and goes back to the engine's allocator, also
        // when the value was text to begin with.
        MemFree(got);
    }
}

}  // namespace
