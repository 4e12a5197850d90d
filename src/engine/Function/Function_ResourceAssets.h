#pragma once
// The sprite, background and font built-ins: queries, creation, changes,
// saving and texture prefetch of the assets while the game runs. The
// resource registration registers them, in its own order, from the tables
// below; each table lists its entries in that order.

#include "Code/ScriptValue.h"

class CInstance;

// X(script name, function, argument count, registration flag). A second
// name (sprite_name, background_name, font_name) names the function of its
// first name; background_create_color is background_create_colour; the
// four built-ins that only report "unsupported function" share one function.
#define RESOURCE_SPRITE_BUILTINS(X) \
    X(sprite_name, sprite_get_name, 1, 0) \
    X(sprite_exists, sprite_exists, 1, 0) \
    X(sprite_get_name, sprite_get_name, 1, 0) \
    X(sprite_get_number, sprite_get_number, 1, 0) \
    X(sprite_get_width, sprite_get_width, 1, 0) \
    X(sprite_get_height, sprite_get_height, 1, 0) \
    X(sprite_get_transparent, sprite_get_transparent, 1, 0) \
    X(sprite_get_smooth, sprite_get_smooth, 1, 0) \
    X(sprite_get_preload, sprite_get_preload, 1, 0) \
    X(sprite_get_xoffset, sprite_get_xoffset, 1, 0) \
    X(sprite_get_yoffset, sprite_get_yoffset, 1, 0) \
    X(sprite_get_bbox_mode, sprite_get_bbox_mode, 1, 0) \
    X(sprite_get_bbox_left, sprite_get_bbox_left, 1, 0) \
    X(sprite_get_bbox_right, sprite_get_bbox_right, 1, 0) \
    X(sprite_get_bbox_top, sprite_get_bbox_top, 1, 0) \
    X(sprite_get_bbox_bottom, sprite_get_bbox_bottom, 1, 0) \
    X(sprite_get_precise, sprite_get_precise, 1, 0) \
    X(sprite_collision_mask, sprite_collision_mask, 9, 0) \
    X(sprite_set_cache_size, sprite_set_cache_size, 2, 0) \
    X(sprite_set_cache_size_ext, sprite_set_cache_size_ext, 3, 0) \
    X(font_set_cache_size, font_set_cache_size, 2, 0) \
    X(sprite_get_tpe, sprite_get_tpe, 2, 0) \
    X(sprite_set_offset, sprite_set_offset, 3, 1) \
    X(sprite_set_bbox_mode, sprite_set_bbox_mode, 2, 1) \
    X(sprite_set_bbox, sprite_set_bbox, 5, 1) \
    X(sprite_set_precise, sprite_set_precise, 2, 1) \
    X(sprite_set_alpha_from_sprite, sprite_set_alpha_from_sprite, 2, 1) \
    X(sprite_add, sprite_add, 6, 1) \
    X(sprite_create_from_screen, sprite_create_from_screen, 8, 1) \
    X(sprite_add_from_screen, sprite_add_from_screen, 7, 1) \
    X(sprite_create_from_surface, sprite_create_from_surface, 9, 1) \
    X(sprite_add_from_surface, sprite_add_from_surface, 8, 1) \
    X(sprite_replace, sprite_replace, 7, 1) \
    X(sprite_add_sprite, unsupported_function, 1, 1) \
    X(sprite_replace_sprite, unsupported_function, 2, 1) \
    X(sprite_save_strip, sprite_save_strip, 2, 1) \
    X(sprite_delete, sprite_delete, 1, 1) \
    X(sprite_duplicate, sprite_duplicate, 1, 1) \
    X(sprite_assign, sprite_assign, 2, 1) \
    X(sprite_merge, sprite_merge, 2, 1) \
    X(sprite_save, sprite_save, 3, 1) \
    X(sprite_prefetch, sprite_prefetch, 1, 1) \
    X(sprite_prefetch_multi, sprite_prefetch_multi, 1, 1) \
    X(sprite_flush, sprite_flush, 1, 1) \
    X(sprite_flush_multi, sprite_flush_multi, 1, 1)

// Registered only for game data of major version 2 or more.
#define RESOURCE_SPRITE_SPEED_BUILTINS(X) \
    X(sprite_set_speed, sprite_set_speed, 3, 1) \
    X(sprite_get_speed_type, sprite_get_speed_type, 1, 1) \
    X(sprite_get_speed, sprite_get_speed, 1, 1)

#define RESOURCE_BACKGROUND_BUILTINS(X) \
    X(background_name, background_get_name, 1, 0) \
    X(background_exists, background_exists, 1, 0) \
    X(background_get_name, background_get_name, 1, 0) \
    X(background_get_width, background_get_width, 1, 0) \
    X(background_get_height, background_get_height, 1, 0) \
    X(background_get_transparent, background_get_transparent, 1, 0) \
    X(background_get_smooth, background_get_smooth, 1, 0) \
    X(background_get_preload, background_get_preload, 1, 0) \
    X(background_set_alpha_from_background, background_set_alpha_from_background, 2, 1) \
    X(background_create_color, background_create_colour, 3, 1) \
    X(background_create_colour, background_create_colour, 3, 1) \
    X(background_replace, background_replace, 4, 1) \
    X(background_create_from_screen, background_create_from_screen, 6, 1) \
    X(background_create_from_surface, background_create_from_surface, 7, 1) \
    X(background_create_gradient, background_create_gradient, 5, 1) \
    X(background_add, background_add, 3, 1) \
    X(background_add_background, unsupported_function, 1, 1) \
    X(background_replace_background, unsupported_function, 2, 1) \
    X(background_delete, background_delete, 1, 1) \
    X(background_duplicate, background_duplicate, 1, 1) \
    X(background_assign, background_assign, 2, 1) \
    X(background_save, background_save, 2, 1) \
    X(background_prefetch, background_prefetch, 1, 1) \
    X(background_prefetch_multi, background_prefetch_multi, 1, 1) \
    X(background_flush, background_flush, 1, 1) \
    X(background_flush_multi, background_flush_multi, 1, 1)

#define RESOURCE_FONT_BUILTINS(X) \
    X(font_name, font_get_name, 1, 0) \
    X(font_exists, font_exists, 1, 0) \
    X(font_get_name, font_get_name, 1, 0) \
    X(font_get_fontname, font_get_fontname, 1, 0) \
    X(font_get_size, font_get_size, 1, 0) \
    X(font_get_bold, font_get_bold, 1, 0) \
    X(font_get_italic, font_get_italic, 1, 0) \
    X(font_get_first, font_get_first, 1, 0) \
    X(font_get_last, font_get_last, 1, 0) \
    X(font_add_enable_aa, font_add_enable_aa, 1, 1) \
    X(font_add_get_enable_aa, font_add_get_enable_aa, 0, 1) \
    X(font_add, font_add, 6, 1) \
    X(font_add_sprite, font_add_sprite, 4, 1) \
    X(font_add_sprite_ext, font_add_sprite_ext, 4, 1) \
    X(font_replace_sprite, font_replace_sprite, 5, 1) \
    X(font_replace_sprite_ext, font_replace_sprite_ext, 5, 1) \
    X(font_delete, font_delete, 1, 1) \
    X(font_set_dynamic_texture_size, font_set_dynamic_texture_size, 1, 1) \
    X(font_get_dynamic_texture_size, font_get_dynamic_texture_size, 0, 1)

// After a sprite's origin, box or precision changed: every instance of the
// running room (active, then deactivated) showing the sprite has its box
// recomputed on next use and is re-filed in the instance tree.
void Sprite_InvalidateInstances(int sprite);

namespace resasset {

#define RESOURCE_ASSET_DECLARE(name, function, count, flag) \
    void function(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
RESOURCE_SPRITE_BUILTINS(RESOURCE_ASSET_DECLARE)
RESOURCE_SPRITE_SPEED_BUILTINS(RESOURCE_ASSET_DECLARE)
RESOURCE_BACKGROUND_BUILTINS(RESOURCE_ASSET_DECLARE)
RESOURCE_FONT_BUILTINS(RESOURCE_ASSET_DECLARE)
#undef RESOURCE_ASSET_DECLARE

}  // namespace resasset
