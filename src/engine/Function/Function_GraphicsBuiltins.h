/*
 * Gives graphics built-ins one macro list and a common way to read script arguments. The list is
 * expanded once here into declarations and again at registration, so a new built-in needs one row
 * and one definition in the GFX_BUILTIN form. Inside a built-in the argument count has to be
 * checked before args is read, either by GFX_NEED or by WithReads. After GFX_NEED, the single
 * reads F, I, C and B take a plain Real in place and leave other kinds to the Arg getters.
 * WithReads instead tests the whole list once and hands the body unchecked or checked reads, so
 * the drawing code is written only once.
 */
#pragma once
// What the graphics built-in families share: the table of the 302 graphics
// built-ins (script name, function, argument count) in registration order,
// the form of a built-in, and the argument and result helpers. Private to
// Function/: each family file (Function_Graphics*.cpp) defines its
// functions in namespace gfx; Function_Graphics.cpp registers the table.

#include <cmath>
#include <cstdint>

#include "Code/BuiltinArgs.h"
#include "Code/BuiltinTable.h"

// Only pointers to it pass through here, so the class definition is not needed.
class CInstance;

// X(script name, function, argument count). A `color` spelling names the
// function of its `colour` twin; make_colour is make_colour_rgb, and
// skeleton_animation_get_ext shares the function of skeleton_animation_get.
#define GRAPHICS_BUILTIN_TABLE(X) \
    /* Display */ \
    X(display_get_width, display_get_width, 0) \
    X(display_get_height, display_get_height, 0) \
    X(display_get_colordepth, display_get_colordepth, 0) \
    X(display_get_frequency, display_get_frequency, 0) \
    X(display_get_orientation, display_get_orientation, 0) \
    X(display_set_size, display_set_size, 2) \
    X(display_set_colordepth, display_set_colordepth, 1) \
    X(display_set_frequency, display_set_frequency, 1) \
    X(display_set_all, display_set_all, 4) \
    X(display_test_all, display_test_all, 4) \
    X(display_reset, display_reset, 2) \
    X(display_mouse_get_x, display_mouse_get_x, 0) \
    X(display_mouse_get_y, display_mouse_get_y, 0) \
    X(display_mouse_set, display_mouse_set, 2) \
    X(draw_enable_drawevent, draw_enable_drawevent, 1) \
    X(display_get_windows_vertex_buffer_method, display_get_windows_vertex_buffer_method, 0) \
    X(display_get_windows_alternate_sync, display_get_windows_alternate_sync, 0) \
    X(display_set_windows_vertex_buffer_method, display_set_windows_vertex_buffer_method, 1) \
    X(display_set_windows_alternate_sync, display_set_windows_alternate_sync, 1) \
    X(display_set_ui_visibility, display_set_ui_visibility, 1) \
    /* Window */ \
    X(window_set_visible, window_set_visible, 1) \
    X(window_get_visible, window_get_visible, 0) \
    X(window_set_fullscreen, window_set_fullscreen, 1) \
    X(window_get_fullscreen, window_get_fullscreen, 0) \
    X(window_set_showborder, window_set_showborder, 1) \
    X(window_get_showborder, window_get_showborder, 0) \
    X(window_set_showicons, window_set_showicons, 1) \
    X(window_get_showicons, window_get_showicons, 0) \
    X(window_set_stayontop, window_set_stayontop, 1) \
    X(window_get_stayontop, window_get_stayontop, 0) \
    X(window_set_sizeable, window_set_sizeable, 1) \
    X(window_get_sizeable, window_get_sizeable, 0) \
    X(window_set_caption, window_set_caption, 1) \
    X(window_get_caption, window_get_caption, 0) \
    X(window_set_cursor, window_set_cursor, 1) \
    X(window_get_cursor, window_get_cursor, 0) \
    X(window_set_color, window_set_colour, 1) \
    X(window_set_colour, window_set_colour, 1) \
    X(window_get_color, window_get_colour, 0) \
    X(window_get_colour, window_get_colour, 0) \
    X(window_set_min_width, window_set_min_width, 1) \
    X(window_set_max_width, window_set_max_width, 1) \
    X(window_set_min_height, window_set_min_height, 1) \
    X(window_set_max_height, window_set_max_height, 1) \
    X(window_set_position, window_set_position, 2) \
    X(window_set_size, window_set_size, 2) \
    X(window_set_rectangle, window_set_rectangle, 4) \
    X(window_center, window_center, 0) \
    X(window_default, window_default, 0) \
    X(window_get_x, window_get_x, 0) \
    X(window_get_y, window_get_y, 0) \
    X(window_get_width, window_get_width, 0) \
    X(window_get_height, window_get_height, 0) \
    X(window_get_visible_rects, window_get_visible_rects, 4) \
    X(window_mouse_get_x, window_mouse_get_x, 0) \
    X(window_mouse_get_y, window_mouse_get_y, 0) \
    X(window_mouse_set, window_mouse_set, 2) \
    X(window_view_mouse_get_x, window_view_mouse_get_x, 1) \
    X(window_view_mouse_get_y, window_view_mouse_get_y, 1) \
    X(window_view_mouse_set, window_view_mouse_set, 3) \
    X(window_views_mouse_get_x, window_views_mouse_get_x, 0) \
    X(window_views_mouse_get_y, window_views_mouse_get_y, 0) \
    X(window_views_mouse_set, window_views_mouse_set, 2) \
    /* Screen capture and pixel reads */ \
    X(screen_save, screen_save, 1) \
    X(screen_save_part, screen_save_part, 5) \
    X(draw_getpixel, draw_getpixel, 2) \
    X(draw_getpixel_ext, draw_getpixel_ext, 2) \
    /* Draw colour and alpha */ \
    X(draw_set_color, draw_set_colour, 1) \
    X(draw_set_colour, draw_set_colour, 1) \
    X(draw_set_alpha, draw_set_alpha, 1) \
    X(draw_get_color, draw_get_colour, 0) \
    X(draw_get_colour, draw_get_colour, 0) \
    X(draw_get_alpha, draw_get_alpha, 0) \
    /* Colours */ \
    X(make_color, make_colour_rgb, 3) \
    X(make_colour, make_colour_rgb, 3) \
    X(make_color_rgb, make_colour_rgb, 3) \
    X(make_colour_rgb, make_colour_rgb, 3) \
    X(make_color_hsv, make_colour_hsv, 3) \
    X(make_colour_hsv, make_colour_hsv, 3) \
    X(color_get_red, colour_get_red, 1) \
    X(colour_get_red, colour_get_red, 1) \
    X(color_get_green, colour_get_green, 1) \
    X(colour_get_green, colour_get_green, 1) \
    X(color_get_blue, colour_get_blue, 1) \
    X(colour_get_blue, colour_get_blue, 1) \
    X(color_get_hue, colour_get_hue, 1) \
    X(colour_get_hue, colour_get_hue, 1) \
    X(color_get_saturation, colour_get_saturation, 1) \
    X(colour_get_saturation, colour_get_saturation, 1) \
    X(color_get_value, colour_get_value, 1) \
    X(colour_get_value, colour_get_value, 1) \
    X(merge_color, merge_colour, 3) \
    X(merge_colour, merge_colour, 3) \
    /* Blending and alpha test */ \
    X(draw_set_blend_mode, draw_set_blend_mode, 1) \
    X(draw_set_blend_mode_ext, draw_set_blend_mode_ext, 2) \
    X(draw_set_color_write_enable, draw_set_colour_write_enable, 4) \
    X(draw_set_colour_write_enable, draw_set_colour_write_enable, 4) \
    X(draw_set_alpha_test, draw_set_alpha_test, 1) \
    X(draw_set_alpha_test_ref_value, draw_set_alpha_test_ref_value, 1) \
    X(draw_get_alpha_test, draw_get_alpha_test, 0) \
    X(draw_get_alpha_test_ref_value, draw_get_alpha_test_ref_value, 0) \
    /* Clears, shapes and paths */ \
    X(draw_clear, draw_clear, 1) \
    X(draw_clear_alpha, draw_clear_alpha, 2) \
    X(draw_point, draw_point, 2) \
    X(draw_line, draw_line, 4) \
    X(draw_line_width, draw_line_width, 5) \
    X(draw_rectangle, draw_rectangle, 5) \
    X(draw_roundrect, draw_roundrect, 5) \
    X(draw_roundrect_ext, draw_roundrect_ext, 7) \
    X(draw_triangle, draw_triangle, 7) \
    X(draw_circle, draw_circle, 4) \
    X(draw_ellipse, draw_ellipse, 5) \
    X(draw_arrow, draw_arrow, 5) \
    X(draw_button, draw_button, 5) \
    X(draw_healthbar, draw_healthbar, 11) \
    X(draw_path, draw_path, 4) \
    X(draw_point_color, draw_point_colour, 3) \
    X(draw_point_colour, draw_point_colour, 3) \
    X(draw_line_color, draw_line_colour, 6) \
    X(draw_line_colour, draw_line_colour, 6) \
    X(draw_line_width_color, draw_line_width_colour, 7) \
    X(draw_line_width_colour, draw_line_width_colour, 7) \
    X(draw_rectangle_color, draw_rectangle_colour, 9) \
    X(draw_rectangle_colour, draw_rectangle_colour, 9) \
    X(draw_roundrect_color, draw_roundrect_colour, 7) \
    X(draw_roundrect_colour, draw_roundrect_colour, 7) \
    X(draw_roundrect_color_ext, draw_roundrect_colour_ext, 9) \
    X(draw_roundrect_colour_ext, draw_roundrect_colour_ext, 9) \
    X(draw_triangle_color, draw_triangle_colour, 10) \
    X(draw_triangle_colour, draw_triangle_colour, 10) \
    X(draw_circle_color, draw_circle_colour, 6) \
    X(draw_circle_colour, draw_circle_colour, 6) \
    X(draw_ellipse_color, draw_ellipse_colour, 7) \
    X(draw_ellipse_colour, draw_ellipse_colour, 7) \
    X(draw_set_circle_precision, draw_set_circle_precision, 1) \
    /* The primitive list */ \
    X(draw_primitive_begin, draw_primitive_begin, 1) \
    X(draw_primitive_begin_texture, draw_primitive_begin_texture, 2) \
    X(draw_primitive_end, draw_primitive_end, 0) \
    X(draw_vertex, draw_vertex, 2) \
    X(draw_vertex_color, draw_vertex_colour, 4) \
    X(draw_vertex_colour, draw_vertex_colour, 4) \
    X(draw_vertex_texture, draw_vertex_texture, 4) \
    X(draw_vertex_texture_color, draw_vertex_texture_colour, 6) \
    X(draw_vertex_texture_colour, draw_vertex_texture_colour, 6) \
    /* Texture access and settings */ \
    X(sprite_get_uvs, sprite_get_uvs, 2) \
    X(background_get_uvs, background_get_uvs, 1) \
    X(font_get_uvs, font_get_uvs, 1) \
    X(sprite_get_texture, sprite_get_texture, 2) \
    X(background_get_texture, background_get_texture, 1) \
    X(font_get_texture, font_get_texture, 1) \
    X(texture_exists, texture_exists, 1) \
    X(texture_set_interpolation, texture_set_interpolation, 1) \
    X(texture_set_interpolation_ext, texture_set_interpolation_ext, 2) \
    X(texture_set_blending, texture_set_blending, 1) \
    X(texture_set_repeat, texture_set_repeat, 1) \
    X(texture_set_repeat_ext, texture_set_repeat_ext, 2) \
    X(texture_get_width, texture_get_width, 1) \
    X(texture_get_height, texture_get_height, 1) \
    X(texture_preload, texture_preload, 1) \
    X(texture_set_priority, texture_set_priority, 2) \
    X(texture_global_scale, texture_global_scale, 1) \
    X(texture_get_uvs, texture_get_uvs, 1) \
    /* Text */ \
    X(draw_set_font, draw_set_font, 1) \
    X(draw_set_halign, draw_set_halign, 1) \
    X(draw_set_valign, draw_set_valign, 1) \
    X(string_width, string_width, 1) \
    X(string_height, string_height, 1) \
    X(string_width_ext, string_width_ext, 3) \
    X(string_height_ext, string_height_ext, 3) \
    X(draw_text, draw_text, 3) \
    X(draw_text_ext, draw_text_ext, 5) \
    X(draw_text_transformed, draw_text_transformed, 6) \
    X(draw_text_ext_transformed, draw_text_ext_transformed, 8) \
    X(draw_text_color, draw_text_colour, 8) \
    X(draw_text_colour, draw_text_colour, 8) \
    X(draw_text_transformed_color, draw_text_transformed_colour, 11) \
    X(draw_text_transformed_colour, draw_text_transformed_colour, 11) \
    X(draw_text_ext_color, draw_text_ext_colour, 10) \
    X(draw_text_ext_colour, draw_text_ext_colour, 10) \
    X(draw_text_ext_transformed_color, draw_text_ext_transformed_colour, 13) \
    X(draw_text_ext_transformed_colour, draw_text_ext_transformed_colour, 13) \
    /* Sprites and backgrounds */ \
    X(collision_shape, collision_shape, 9) \
    X(draw_self, draw_self, 0) \
    X(draw_sprite, draw_sprite, 4) \
    X(draw_shape, draw_shape, 12) \
    X(draw_shape_string, draw_shape_string, 11) \
    X(draw_sprite_ext, draw_sprite_ext, 9) \
    X(draw_sprite_pos, draw_sprite_pos, 11) \
    X(draw_sprite_stretched, draw_sprite_stretched, 6) \
    X(draw_sprite_stretched_ext, draw_sprite_stretched_ext, 8) \
    X(draw_sprite_part, draw_sprite_part, 8) \
    X(draw_sprite_part_ext, draw_sprite_part_ext, 12) \
    X(draw_sprite_general, draw_sprite_general, 16) \
    X(draw_sprite_tiled, draw_sprite_tiled, 4) \
    X(draw_sprite_tiled_ext, draw_sprite_tiled_ext, 8) \
    X(draw_background, draw_background, 3) \
    X(draw_background_ext, draw_background_ext, 8) \
    X(draw_background_stretched, draw_background_stretched, 5) \
    X(draw_background_stretched_ext, draw_background_stretched_ext, 7) \
    X(draw_background_part, draw_background_part, 7) \
    X(draw_background_part_ext, draw_background_part_ext, 11) \
    X(draw_background_general, draw_background_general, 15) \
    X(draw_background_tiled, draw_background_tiled, 3) \
    X(draw_background_tiled_ext, draw_background_tiled_ext, 7) \
    /* Corner ids */ \
    X(shader_enable_corner_id, shader_enable_corner_id, 1) \
    /* Tiles */ \
    X(tile_get_x, tile_get_x, 1) \
    X(tile_get_y, tile_get_y, 1) \
    X(tile_get_left, tile_get_left, 1) \
    X(tile_get_top, tile_get_top, 1) \
    X(tile_get_width, tile_get_width, 1) \
    X(tile_get_height, tile_get_height, 1) \
    X(tile_get_depth, tile_get_depth, 1) \
    X(tile_get_visible, tile_get_visible, 1) \
    X(tile_get_xscale, tile_get_xscale, 1) \
    X(tile_get_yscale, tile_get_yscale, 1) \
    X(tile_get_blend, tile_get_blend, 1) \
    X(tile_get_alpha, tile_get_alpha, 1) \
    X(tile_get_background, tile_get_background, 1) \
    X(tile_set_visible, tile_set_visible, 2) \
    X(tile_set_background, tile_set_background, 2) \
    X(tile_set_region, tile_set_region, 5) \
    X(tile_set_position, tile_set_position, 3) \
    X(tile_set_depth, tile_set_depth, 2) \
    X(tile_set_scale, tile_set_scale, 3) \
    X(tile_set_blend, tile_set_blend, 2) \
    X(tile_set_alpha, tile_set_alpha, 2) \
    X(tile_get_count, tile_get_count, 0) \
    X(tile_get_id, tile_get_id, 1) \
    X(tile_get_ids, tile_get_ids, 0) \
    X(tile_get_ids_at_depth, tile_get_ids_at_depth, 1) \
    X(tile_add, tile_add, 8) \
    X(tile_exists, tile_exists, 1) \
    X(tile_delete, tile_delete, 1) \
    X(tile_layer_hide, tile_layer_hide, 1) \
    X(tile_layer_show, tile_layer_show, 1) \
    X(tile_layer_delete, tile_layer_delete, 1) \
    X(tile_layer_shift, tile_layer_shift, 3) \
    X(tile_layer_find, tile_layer_find, 3) \
    X(tile_layer_delete_at, tile_layer_delete_at, 3) \
    X(tile_layer_depth, tile_layer_depth, 2) \
    /* Surfaces */ \
    X(surface_create, surface_create, 2) \
    X(surface_create_ext, surface_create_ext, 3) \
    X(surface_create_special, surface_create_special, 3) \
    X(surface_resize, surface_resize, 3) \
    X(surface_free, surface_free, 1) \
    X(surface_exists, surface_exists, 1) \
    X(surface_get_width, surface_get_width, 1) \
    X(surface_get_height, surface_get_height, 1) \
    X(surface_get_texture, surface_get_texture, 1) \
    X(surface_set_target, surface_set_target, 1) \
    X(surface_set_target_ext, surface_set_target_ext, 2) \
    X(surface_reset_target, surface_reset_target, 0) \
    X(surface_depth_disable, surface_depth_disable, 1) \
    X(surface_get_depth_disable, surface_get_depth_disable, 0) \
    X(draw_surface, draw_surface, 3) \
    X(draw_surface_ext, draw_surface_ext, 8) \
    X(draw_surface_stretched, draw_surface_stretched, 5) \
    X(draw_surface_stretched_ext, draw_surface_stretched_ext, 7) \
    X(draw_surface_part, draw_surface_part, 7) \
    X(draw_surface_part_ext, draw_surface_part_ext, 11) \
    X(draw_surface_general, draw_surface_general, 15) \
    X(draw_surface_tiled, draw_surface_tiled, 3) \
    X(draw_surface_tiled_ext, draw_surface_tiled_ext, 7) \
    X(surface_save, surface_save, 2) \
    X(surface_save_part, surface_save_part, 6) \
    X(surface_getpixel, surface_getpixel, 3) \
    X(surface_getpixel_ext, surface_getpixel_ext, 3) \
    X(surface_copy, surface_copy, 4) \
    X(surface_copy_part, surface_copy_part, 8) \
    /* Skeletal sprites */ \
    X(skeleton_animation_set, skeleton_animation_set, 1) \
    X(skeleton_animation_get, skeleton_animation_get, 0) \
    X(skeleton_animation_mix, skeleton_animation_mix, 3) \
    X(skeleton_animation_set_ext, skeleton_animation_set_ext, 2) \
    X(skeleton_animation_get_ext, skeleton_animation_get, 1) \
    X(skeleton_animation_get_duration, skeleton_animation_get_duration, 1) \
    X(skeleton_animation_get_frames, skeleton_animation_get_frames, 1) \
    X(skeleton_animation_clear, skeleton_animation_clear, 1) \
    X(skeleton_skin_set, skeleton_skin_set, 1) \
    X(skeleton_skin_get, skeleton_skin_get, 0) \
    X(skeleton_attachment_set, skeleton_attachment_set, 2) \
    X(skeleton_attachment_get, skeleton_attachment_get, 1) \
    X(skeleton_attachment_create, skeleton_attachment_create, 8) \
    X(skeleton_collision_draw_set, skeleton_collision_draw_set, 1) \
    X(skeleton_bone_data_get, skeleton_bone_data_get, 2) \
    X(skeleton_bone_data_set, skeleton_bone_data_set, 2) \
    X(skeleton_bone_state_get, skeleton_bone_state_get, 2) \
    X(skeleton_bone_state_set, skeleton_bone_state_set, 2) \
    X(draw_skeleton, draw_skeleton, 11) \
    X(draw_skeleton_time, draw_skeleton_time, 11) \
    X(draw_skeleton_instance, draw_skeleton_instance, 11) \
    X(draw_skeleton_collision, draw_skeleton_collision, 9) \
    X(skeleton_animation_list, skeleton_animation_list, 2) \
    X(skeleton_skin_list, skeleton_skin_list, 2) \
    X(skeleton_slot_data, skeleton_slot_data, 2) \
    X(skeleton_animation_get_frame, skeleton_animation_get_frame, 1) \
    X(skeleton_animation_set_frame, skeleton_animation_set_frame, 2) \
    X(skeleton_get_minmax, skeleton_get_minmax, 0) \
    X(skeleton_get_num_bounds, skeleton_get_num_bounds, 0) \
    X(skeleton_get_bounds, skeleton_get_bounds, 1) \
    /* Vector-sprite anti-aliasing */ \
    X(draw_enable_swf_aa, draw_enable_swf_aa, 1) \
    X(draw_set_swf_aa_level, draw_set_swf_aa_level, 1) \
    X(draw_get_swf_aa_level, draw_get_swf_aa_level, 0)

// The shared signature of a built-in: followed by a semicolon it declares the function, followed
// by a braced body it defines it. The function itself returns void, and a script value goes back
// through result. The parameter names are part of the contract, since GFX_NEED refers to argc by
// name. The maybe_unused marks let a built-in ignore parameters, as one with no arguments ignores
// args, without a compiler warning.
#define GFX_BUILTIN(name)                                                                              \
    void name([[maybe_unused]] ScriptValue* result, [[maybe_unused]] CInstance* self,                  \
              [[maybe_unused]] CInstance* other, [[maybe_unused]] int argc, [[maybe_unused]] ScriptValue* args)

namespace gfx {

// Only the function column matters here. The script name and the count are dropped, so a row such
// as window_set_color with window_set_colour declares window_set_colour.
#define GFX_DECLARE(name, function, count) GFX_BUILTIN(function);
// Functions that serve several rows are declared several times, make_colour_rgb four times for
// instance. C++ allows that because the declarations are identical. A row whose function is never
// defined still compiles here and fails only at link time, when the registered table takes its
// address.
GRAPHICS_BUILTIN_TABLE(GFX_DECLARE)
#undef GFX_DECLARE

// Reports "<built-in>: wrong number of arguments" (non-fatal).
void ReportArgumentCount();
// False, after the report, when a call passed fewer arguments than the
// built-in reads.
inline bool ArgsEnough(int argc, int wanted) {
    // Surplus arguments are accepted and only a shortage fails: with wanted at 4, an argc of 5 or
    // 4 passes, while 3 goes on to the report.
    if (argc >= wanted) return true;
    // Neither the count passed nor the count wanted goes into the report; it gets the script name
    // from Builtin_Current, so this must run while the built-in is still the current one.
    ReportArgumentCount();
    return false;
}
// A macro rather than a function, because its return has to leave the built-in that uses it. It
// therefore fits only a void function with an argc in scope, and it belongs before the first read
// of args and before any side effect, since a short call ends right there with result as it was.
// It stands as a statement of its own: an else after it would pair with the if inside it.
#define GFX_NEED(n) \
    if (!gfx::ArgsEnough(argc, n)) return

// The typed reads of the family's conventions. Drawing calls read many
// arguments, nearly always Reals: those are read in place, with exactly the
// getters' results; every other kind goes to the getters.
inline float F(ScriptValue* a, int i) {
    const ScriptValue& v = a[i];
    // The kind is tested before real is looked at, because the field has a meaning only for a
    // Real. NaN and the infinities are not converted here but fall through to the getter, so their
    // treatment is decided in one place. A finite 0.1 becomes the nearest float.
    if (v.kind == ValueKind::Real && std::isfinite(v.real)) return static_cast<float>(v.real);
    // Reached by each kind other than Real as well as by a Real that is not finite.
    return Arg_GetFloat(a, i);
}
// The integer read drops the fraction toward zero and does not round: 3.9 gives 3 and -3.9 gives
// -3.
inline int32_t I(ScriptValue* a, int i) {
    const ScriptValue& v = a[i];
    // The range test comes before the cast because converting a double outside the int32 range is
    // undefined in C++. NaN fails both comparisons, so it needs no test of its own. The upper
    // bound still admits 2147483647.5, which truncates to 2147483647. The lower bound is strict,
    // so exactly -2147483648 takes the getter although it would fit.
    if (v.kind == ValueKind::Real && v.real > -2147483648.0 && v.real < 2147483648.0) return static_cast<int32_t>(v.real);
    // Out-of-range Reals, infinities and NaN arrive here together with the other kinds, so this
    // getter sets the result for them.
    return Arg_GetInt32(a, i);
}
inline uint32_t C(ScriptValue* a, int i) { return static_cast<uint32_t>(I(a, i)); }
// The two reads structs below have no counterpart to this, so a WithReads body that needs a truth
// value has to call it on the argument array itself.
inline bool B(ScriptValue* a, int i) {
    const ScriptValue& v = a[i];
    // True starts just above one half: 0.5 is false, 0.6 and 1 are true, and a negative number is
    // false. No finite test is needed, because the comparison already has an answer for such
    // values: NaN gives false and positive infinity gives true.
    if (v.kind == ValueKind::Real) return v.real > 0.5;
    return Arg_GetBool(a, i);
}

// The reads of a call that passed only finite Reals, its usual arguments:
// the typed reads' results without their per-argument tests.
struct FiniteRealReads {
    // Borrowed from the caller and not owned, so the reads are good only as long as the call's
    // argument array. Nothing here checks the index or the kind: an index must lie below the N
    // that FiniteReals has tested.
    ScriptValue* a;
    float F(int i) const { return static_cast<float>(a[i].real); }
    // Finite does not mean small enough for an int32, as 1e12 shows, so this goes through
    // Real_TruncateInt32 and not through a bare cast, which would be undefined for such a number.
    int32_t I(int i) const { return Real_TruncateInt32(a[i].real); }
    // Has to stay the same signed-then-unsigned conversion as the free C, or a colour could differ
    // with the kind of reads chosen.
    uint32_t C(int i) const { return static_cast<uint32_t>(I(i)); }
};
// The typed reads, for calls with any other kind, a NaN or an infinity.
struct TypedReads {
    // The same borrowed array, but here each read tests its own argument, so mixed kinds are fine.
    // The argument count must still have been checked.
    ScriptValue* a;
    // The gfx:: prefix is required: inside the struct a plain F finds the member, which takes only
    // an index and hides the free function.
    float F(int i) const { return gfx::F(a, i); }
    int32_t I(int i) const { return gfx::I(a, i); }
    uint32_t C(int i) const { return gfx::C(a, i); }
};

// True only when the first N arguments are all finite Reals: one test for
// a draw call's many numbers instead of one per read, unrolled (a loop's
// branches would cost what the test saves).
template <int N>
inline bool FiniteReals(const ScriptValue* a) {
    // Collects the kind bits of the arguments, so that one branch after the loop answers for the
    // whole list.
    uint32_t kinds = 0;
#pragma GCC unroll 16
    for (int i = 0; i < N; ++i) kinds |= static_cast<uint32_t>(a[i].kind);
    // This works only while ValueKind::Real has the value 0: then a single argument of another
    // kind leaves a bit set, whatever its position. Returning here also keeps the sums below from
    // reading real out of a slot that holds something else.
    if (kinds != 0) return false;
    // A NaN or an infinity makes the sum one (finite numbers whose sum
    // overflows take the typed reads too, which give the same results).
    // Two sums halve the chain of additions the test waits for.
    static_assert(N >= 2);
    // The first two numbers seed the sums, so the loop starts at index 2. Without the assertion
    // above, N of 1 would read a second argument that the caller never checked for.
    double even = a[0].real, odd = a[1].real;
#pragma GCC unroll 16
    // Takes the rest in pairs and stops before an incomplete one. With N of 4 it runs once, for
    // arguments 2 and 3. With N of 5 it also runs once, since at i of 4 the partner would be
    // argument 5, past the end.
    for (int i = 2; i + 1 < N; i += 2) {
        even += a[i].real;
        odd += a[i + 1].real;
    }
    // An odd N leaves its last argument out of the pairs: for N of 5 that is argument 4, and for N
    // of 3 it is argument 2, where the loop did not run at all.
    if (N % 2) even += a[N - 1].real;
    // Opposite infinities cannot cancel out, because their sum is NaN, which also fails the test.
    // Two arguments of 1e308 fail as well, by overflow, and merely take the slower reads. The test
    // depends on IEEE arithmetic: a build that lets the compiler assume finite math could reduce
    // it to true and send a NaN down the unchecked road.
    return std::isfinite(even + odd);
}

// Runs body with the reads that fit the first N arguments, after the
// argument-count check (so the count checked is the count read). Body
// takes either kind of reads (a generic lambda). The typed road is a call
// of its own: the usual road then saves no more registers than it uses.
template <class Body>
[[gnu::noinline]] void WithTypedReads(ScriptValue* a, Body body) {
    // Expects the argument count to be checked already, as WithReads does before calling it. The
    // body's reads then go one by one through the free functions above.
    body(TypedReads{a});
}
// N is given explicitly and Body is deduced from the lambda. N should be the number of arguments
// that the body reads, because it sets both the count check and the range of the finite test. It
// cannot be below 2, as FiniteReals refuses that at compile time, so built-ins with one argument
// use GFX_NEED and the single reads.
template <int N, class Body>
inline void WithReads(int argc, ScriptValue* a, Body body) {
    // This has to come first, since FiniteReals touches all N slots. On a short call the body does
    // not run at all. The return leaves only this helper, so code placed after WithReads in the
    // built-in still executes.
    if (!ArgsEnough(argc, N)) return;
    if (FiniteReals<N>(a)) body(FiniteRealReads{a});
    else WithTypedReads(a, body);
}

}  // namespace gfx
