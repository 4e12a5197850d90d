/*
 * Lists the 3D family as X(...) rows that produce nothing until a macro is passed in as X. The
 * lists are expanded here to declare the functions, and again in D3D_RegisterBuiltins to fill the
 * arrays it registers from, so one row feeds both and they cannot drift apart. The script name and
 * the function are separate columns, which lets several script names run one function. Adding a
 * built-in takes a row in the right table and a body in namespace gfx; a row without a body
 * compiles but fails to link.
 */
#pragma once
// The 3D family's built-ins in three tables, each in registration order:
// X(script name, function, argument count), -1 for any count. Which tables
// register depends on the data version decided at load:
//   D3D_BUILTIN_TABLE_V1  older data only (d3d_*, the alpha-blend switch);
//   D3D_BUILTIN_TABLE_ALL always (matrices, the frustum, the two flushes);
//   D3D_BUILTIN_TABLE_V2  newer data only (the matrix stack, gpu_*, draw_light_*).
// The functions are written as the graphics family's (namespace gfx, the
// reads of Function_GraphicsBuiltins.h); a `color` spelling names its
// `colour` function, and Vexo_EnableAlphaBlend shares the function of
// draw_enable_alphablend.

#include "Function/Function_GraphicsBuiltins.h"

// The count must agree with what the function reads, as 13 does for d3d_set_projection_ext and its
// WithReads<13>. Vertex counts add up: 3 for the position, 3 for a normal, 2 for a texture
// position, 2 for colour and alpha, so d3d_vertex_normal_texture_colour has 10. The
// d3d_model_vertex rows take one more, 11 for the same set. The shapes do not follow that step:
// d3d_draw_block and d3d_model_block both have 9. Each row but the last ends in a backslash, and
// notes inside must be block comments, since a line comment would swallow the joined rows after
// it.
#define D3D_BUILTIN_TABLE_V1(X) \
    /* 3D mode and render states */ \
    X(d3d_start, d3d_start, 0) \
    X(d3d_end, d3d_end, 0) \
    X(d3d_set_perspective, d3d_set_perspective, 1) \
    X(d3d_set_hidden, d3d_set_hidden, 1) \
    X(d3d_set_depth, d3d_set_depth, 1) \
    X(d3d_set_shading, d3d_set_shading, 1) \
    X(d3d_set_fog, d3d_set_fog, 4) \
    X(d3d_set_culling, d3d_set_culling, 1) \
    X(d3d_set_zwriteenable, d3d_set_zwriteenable, 1) \
    /* Primitives, vertices and shapes */ \
    X(d3d_primitive_begin, d3d_primitive_begin, 1) \
    X(d3d_primitive_begin_texture, d3d_primitive_begin_texture, 2) \
    X(d3d_primitive_end, d3d_primitive_end, 0) \
    X(d3d_vertex, d3d_vertex, 3) \
    X(d3d_vertex_color, d3d_vertex_colour, 5) \
    X(d3d_vertex_colour, d3d_vertex_colour, 5) \
    X(d3d_vertex_texture, d3d_vertex_texture, 5) \
    X(d3d_vertex_texture_color, d3d_vertex_texture_colour, 7) \
    X(d3d_vertex_texture_colour, d3d_vertex_texture_colour, 7) \
    X(d3d_vertex_normal, d3d_vertex_normal, 6) \
    X(d3d_vertex_normal_color, d3d_vertex_normal_colour, 8) \
    X(d3d_vertex_normal_colour, d3d_vertex_normal_colour, 8) \
    X(d3d_vertex_normal_texture, d3d_vertex_normal_texture, 8) \
    X(d3d_vertex_normal_texture_color, d3d_vertex_normal_texture_colour, 10) \
    X(d3d_vertex_normal_texture_colour, d3d_vertex_normal_texture_colour, 10) \
    X(d3d_draw_block, d3d_draw_block, 9) \
    X(d3d_draw_cylinder, d3d_draw_cylinder, 11) \
    X(d3d_draw_cone, d3d_draw_cone, 11) \
    X(d3d_draw_ellipsoid, d3d_draw_ellipsoid, 10) \
    X(d3d_draw_wall, d3d_draw_wall, 9) \
    X(d3d_draw_floor, d3d_draw_floor, 9) \
    /* Projections and the world transform */ \
    X(d3d_set_projection, d3d_set_projection, 9) \
    X(d3d_set_projection_ext, d3d_set_projection_ext, 13) \
    X(d3d_set_projection_ortho, d3d_set_projection_ortho, 5) \
    X(d3d_set_projection_perspective, d3d_set_projection_perspective, 5) \
    X(d3d_transform_set_identity, d3d_transform_set_identity, 0) \
    X(d3d_transform_set_translation, d3d_transform_set_translation, 3) \
    X(d3d_transform_set_scaling, d3d_transform_set_scaling, 3) \
    X(d3d_transform_set_rotation_x, d3d_transform_set_rotation_x, 1) \
    X(d3d_transform_set_rotation_y, d3d_transform_set_rotation_y, 1) \
    X(d3d_transform_set_rotation_z, d3d_transform_set_rotation_z, 1) \
    X(d3d_transform_set_rotation_axis, d3d_transform_set_rotation_axis, 4) \
    X(d3d_transform_add_translation, d3d_transform_add_translation, 3) \
    X(d3d_transform_add_scaling, d3d_transform_add_scaling, 3) \
    X(d3d_transform_add_rotation_x, d3d_transform_add_rotation_x, 1) \
    X(d3d_transform_add_rotation_y, d3d_transform_add_rotation_y, 1) \
    X(d3d_transform_add_rotation_z, d3d_transform_add_rotation_z, 1) \
    X(d3d_transform_add_rotation_axis, d3d_transform_add_rotation_axis, 4) \
    X(d3d_transform_stack_clear, d3d_transform_stack_clear, 0) \
    X(d3d_transform_stack_empty, d3d_transform_stack_empty, 0) \
    X(d3d_transform_stack_push, d3d_transform_stack_push, 0) \
    X(d3d_transform_stack_pop, d3d_transform_stack_pop, 0) \
    X(d3d_transform_stack_top, d3d_transform_stack_top, 0) \
    X(d3d_transform_stack_discard, d3d_transform_stack_discard, 0) \
    X(d3d_transform_vertex, d3d_transform_vertex, 3) \
    /* 3D models */ \
    X(d3d_model_create, d3d_model_create, 0) \
    X(d3d_model_destroy, d3d_model_destroy, 1) \
    X(d3d_model_clear, d3d_model_clear, 1) \
    X(d3d_model_load, d3d_model_load, 2) \
    X(d3d_model_save, d3d_model_save, 2) \
    X(d3d_model_load_buffer, d3d_model_load_buffer, 2) \
    X(d3d_model_save_buffer, d3d_model_save_buffer, 2) \
    X(d3d_model_draw, d3d_model_draw, 5) \
    X(d3d_model_primitive_begin, d3d_model_primitive_begin, 2) \
    X(d3d_model_primitive_end, d3d_model_primitive_end, 1) \
    X(d3d_model_vertex, d3d_model_vertex, 4) \
    X(d3d_model_vertex_color, d3d_model_vertex_colour, 6) \
    X(d3d_model_vertex_colour, d3d_model_vertex_colour, 6) \
    X(d3d_model_vertex_texture, d3d_model_vertex_texture, 6) \
    X(d3d_model_vertex_texture_color, d3d_model_vertex_texture_colour, 8) \
    X(d3d_model_vertex_texture_colour, d3d_model_vertex_texture_colour, 8) \
    X(d3d_model_vertex_normal, d3d_model_vertex_normal, 7) \
    X(d3d_model_vertex_normal_color, d3d_model_vertex_normal_colour, 9) \
    X(d3d_model_vertex_normal_colour, d3d_model_vertex_normal_colour, 9) \
    X(d3d_model_vertex_normal_texture, d3d_model_vertex_normal_texture, 9) \
    X(d3d_model_vertex_normal_texture_color, d3d_model_vertex_normal_texture_colour, 11) \
    X(d3d_model_vertex_normal_texture_colour, d3d_model_vertex_normal_texture_colour, 11) \
    X(d3d_model_block, d3d_model_block, 9) \
    X(d3d_model_cylinder, d3d_model_cylinder, 11) \
    X(d3d_model_cone, d3d_model_cone, 11) \
    X(d3d_model_ellipsoid, d3d_model_ellipsoid, 10) \
    X(d3d_model_wall, d3d_model_wall, 9) \
    X(d3d_model_floor, d3d_model_floor, 9) \
    /* Lights */ \
    X(d3d_light_define_ambient, d3d_light_define_ambient, 1) \
    X(d3d_light_define_direction, d3d_light_define_direction, 5) \
    X(d3d_light_define_point, d3d_light_define_point, 6) \
    X(d3d_light_enable, d3d_light_enable, 2) \
    X(d3d_set_lighting, d3d_set_lighting, 1) \
    /* Alpha blending on or off */ \
    X(Vexo_EnableAlphaBlend, draw_enable_alphablend, 1) \
    X(draw_enable_alphablend, draw_enable_alphablend, 1)

// Registered in both modes, after the older table and before the newer one. A row moved from here
// into one of the others would disappear from scripts in the other mode. No script name here
// occurs in either of those tables, so no name is registered twice in a run, and each row's
// function has the same name as its script name. Rows carry no separator of their own: the macro
// passed as X supplies it, a comma for the arrays and a semicolon for the declarations. The two
// flushes take no arguments and answer 0.
#define D3D_BUILTIN_TABLE_ALL(X) \
    /* Matrices and the frustum */ \
    X(matrix_get, matrix_get, 1) \
    X(matrix_set, matrix_set, 2) \
    X(matrix_build_identity, matrix_build_identity, 0) \
    X(matrix_build, matrix_build, 9) \
    X(matrix_build_lookat, matrix_build_lookat, 9) \
    X(matrix_build_projection_ortho, matrix_build_projection_ortho, 4) \
    X(matrix_build_projection_perspective, matrix_build_projection_perspective, 4) \
    X(matrix_build_projection_perspective_fov, matrix_build_projection_perspective_fov, 4) \
    X(matrix_multiply, matrix_multiply, 2) \
    X(matrix_transform_vertex, matrix_transform_vertex, 4) \
    X(frustum_build, frustum_build, 0) \
    X(frustum_test_sphere, frustum_test_sphere, 4) \
    /* Flushes */ \
    X(draw_texture_flush, draw_texture_flush, 0) \
    X(draw_flush, draw_flush, 0)

// For the texture settings, a setter takes 1 argument and its _ext form 2, while a getter takes 0
// and its _ext form 1: gpu_set_tex_mip_bias has 1, gpu_set_tex_mip_bias_ext 2,
// gpu_get_tex_mip_bias_ext 1. The blend-mode _ext rows are outside this pattern. Rows with -1 fix
// no count, so their functions must look at argc themselves. Names with tex_filter and texfilter,
// or tex_repeat and texrepeat, share a function. The first five light rows reuse functions of the
// older table, so a change to d3d_light_enable, for example, is seen in both modes.
#define D3D_BUILTIN_TABLE_V2(X) \
    /* The matrix stack */ \
    X(matrix_stack_push, matrix_stack_push, 0) \
    X(matrix_stack_pop, matrix_stack_pop, 0) \
    X(matrix_stack_set, matrix_stack_set, 1) \
    X(matrix_stack_clear, matrix_stack_clear, 0) \
    X(matrix_stack_top, matrix_stack_top, 0) \
    X(matrix_stack_is_empty, matrix_stack_is_empty, 0) \
    /* GPU state setters */ \
    X(gpu_set_blendenable, gpu_set_blendenable, 1) \
    X(gpu_set_ztestenable, gpu_set_ztestenable, 1) \
    X(gpu_set_zfunc, gpu_set_zfunc, 1) \
    X(gpu_set_zwriteenable, gpu_set_zwriteenable, 1) \
    X(gpu_set_fog, gpu_set_fog, -1) \
    X(gpu_set_cullmode, gpu_set_cullmode, 1) \
    X(gpu_set_blendmode, gpu_set_blendmode, 1) \
    X(gpu_set_blendmode_ext, gpu_set_blendmode_ext, -1) \
    X(gpu_set_blendmode_ext_sepalpha, gpu_set_blendmode_ext_sepalpha, -1) \
    X(gpu_set_colorwriteenable, gpu_set_colourwriteenable, -1) \
    X(gpu_set_colourwriteenable, gpu_set_colourwriteenable, -1) \
    X(gpu_set_alphatestenable, gpu_set_alphatestenable, 1) \
    X(gpu_set_alphatestref, gpu_set_alphatestref, 1) \
    X(gpu_set_alphatestfunc, gpu_set_alphatestfunc, 1) \
    X(gpu_set_texfilter, gpu_set_texfilter, 1) \
    X(gpu_set_texfilter_ext, gpu_set_texfilter_ext, 2) \
    X(gpu_set_texrepeat, gpu_set_texrepeat, 1) \
    X(gpu_set_texrepeat_ext, gpu_set_texrepeat_ext, 2) \
    X(gpu_set_tex_filter, gpu_set_texfilter, 1) \
    X(gpu_set_tex_filter_ext, gpu_set_texfilter_ext, 2) \
    X(gpu_set_tex_repeat, gpu_set_texrepeat, 1) \
    X(gpu_set_tex_repeat_ext, gpu_set_texrepeat_ext, 2) \
    X(gpu_set_tex_mip_filter, gpu_set_tex_mip_filter, 1) \
    X(gpu_set_tex_mip_filter_ext, gpu_set_tex_mip_filter_ext, 2) \
    X(gpu_set_tex_mip_bias, gpu_set_tex_mip_bias, 1) \
    X(gpu_set_tex_mip_bias_ext, gpu_set_tex_mip_bias_ext, 2) \
    X(gpu_set_tex_min_mip, gpu_set_tex_min_mip, 1) \
    X(gpu_set_tex_min_mip_ext, gpu_set_tex_min_mip_ext, 2) \
    X(gpu_set_tex_max_mip, gpu_set_tex_max_mip, 1) \
    X(gpu_set_tex_max_mip_ext, gpu_set_tex_max_mip_ext, 2) \
    X(gpu_set_tex_max_aniso, gpu_set_tex_max_aniso, 1) \
    X(gpu_set_tex_max_aniso_ext, gpu_set_tex_max_aniso_ext, 2) \
    X(gpu_set_tex_mip_enable, gpu_set_tex_mip_enable, 1) \
    X(gpu_set_tex_mip_enable_ext, gpu_set_tex_mip_enable_ext, 2) \
    /* GPU state getters */ \
    X(gpu_get_blendenable, gpu_get_blendenable, 0) \
    X(gpu_get_ztestenable, gpu_get_ztestenable, 0) \
    X(gpu_get_zfunc, gpu_get_zfunc, 0) \
    X(gpu_get_zwriteenable, gpu_get_zwriteenable, 0) \
    X(gpu_get_fog, gpu_get_fog, 0) \
    X(gpu_get_cullmode, gpu_get_cullmode, 0) \
    X(gpu_get_blendmode, gpu_get_blendmode, 0) \
    X(gpu_get_blendmode_ext, gpu_get_blendmode_ext, 0) \
    X(gpu_get_blendmode_ext_sepalpha, gpu_get_blendmode_ext_sepalpha, 0) \
    X(gpu_get_blendmode_src, gpu_get_blendmode_src, 0) \
    X(gpu_get_blendmode_dest, gpu_get_blendmode_dest, 0) \
    X(gpu_get_blendmode_srcalpha, gpu_get_blendmode_srcalpha, 0) \
    X(gpu_get_blendmode_destalpha, gpu_get_blendmode_destalpha, 0) \
    X(gpu_get_colorwriteenable, gpu_get_colourwriteenable, 0) \
    X(gpu_get_colourwriteenable, gpu_get_colourwriteenable, 0) \
    X(gpu_get_alphatestenable, gpu_get_alphatestenable, 0) \
    X(gpu_get_alphatestref, gpu_get_alphatestref, 0) \
    X(gpu_get_alphatestfunc, gpu_get_alphatestfunc, 0) \
    X(gpu_get_texfilter, gpu_get_texfilter, 0) \
    X(gpu_get_texfilter_ext, gpu_get_texfilter_ext, 1) \
    X(gpu_get_texrepeat, gpu_get_texrepeat, 0) \
    X(gpu_get_texrepeat_ext, gpu_get_texrepeat_ext, 1) \
    X(gpu_get_tex_filter, gpu_get_texfilter, 0) \
    X(gpu_get_tex_filter_ext, gpu_get_texfilter_ext, 1) \
    X(gpu_get_tex_repeat, gpu_get_texrepeat, 0) \
    X(gpu_get_tex_repeat_ext, gpu_get_texrepeat_ext, 1) \
    X(gpu_get_tex_mip_filter, gpu_get_tex_mip_filter, 0) \
    X(gpu_get_tex_mip_filter_ext, gpu_get_tex_mip_filter_ext, 1) \
    X(gpu_get_tex_mip_bias, gpu_get_tex_mip_bias, 0) \
    X(gpu_get_tex_mip_bias_ext, gpu_get_tex_mip_bias_ext, 1) \
    X(gpu_get_tex_min_mip, gpu_get_tex_min_mip, 0) \
    X(gpu_get_tex_min_mip_ext, gpu_get_tex_min_mip_ext, 1) \
    X(gpu_get_tex_max_mip, gpu_get_tex_max_mip, 0) \
    X(gpu_get_tex_max_mip_ext, gpu_get_tex_max_mip_ext, 1) \
    X(gpu_get_tex_max_aniso, gpu_get_tex_max_aniso, 0) \
    X(gpu_get_tex_max_aniso_ext, gpu_get_tex_max_aniso_ext, 1) \
    X(gpu_get_tex_mip_enable, gpu_get_tex_mip_enable, 0) \
    X(gpu_get_tex_mip_enable_ext, gpu_get_tex_mip_enable_ext, 1) \
    /* The state stack and whole-state snapshots */ \
    X(gpu_push_state, gpu_push_state, 0) \
    X(gpu_pop_state, gpu_pop_state, 0) \
    X(gpu_get_state, gpu_get_state, 0) \
    X(gpu_set_state, gpu_set_state, 1) \
    /* Lights, under the functions of their d3d_* names */ \
    X(draw_light_define_ambient, d3d_light_define_ambient, 1) \
    X(draw_light_define_direction, d3d_light_define_direction, 5) \
    X(draw_light_define_point, d3d_light_define_point, 6) \
    X(draw_light_enable, d3d_light_enable, 2) \
    X(draw_set_lighting, d3d_set_lighting, 1) \
    X(draw_light_get_ambient, draw_light_get_ambient, 0) \
    X(draw_light_get, draw_light_get, 1) \
    X(draw_get_lighting, draw_get_lighting, 0)

namespace gfx {

// Uses only the middle column; the script name and count are dropped. X(d3d_vertex_color,
// d3d_vertex_colour, 5) becomes GFX_BUILTIN(d3d_vertex_colour); which is a declaration because a
// semicolon follows where a definition has its body. Declaration and definition thus come from the
// same macro and keep the same signature. The expansion stands inside namespace gfx because
// registration names the functions as gfx::function; a body written outside that namespace would
// be a different function and leave the declared one undefined.
#define D3D_DECLARE(name, function, count) GFX_BUILTIN(function);
// A function shared by several rows is declared once for each of them: d3d_vertex_colour twice
// from this table, d3d_light_enable once here and once from the newer table. Repeating an
// identical function declaration is legal in C++, so aliases need no special care. All three
// tables are declared without regard to LayerMode, since that is tested only when registration
// runs. A misspelt function column passes here as a new declaration and shows up at link time,
// when the registration array takes its address.
D3D_BUILTIN_TABLE_V1(D3D_DECLARE)
D3D_BUILTIN_TABLE_ALL(D3D_DECLARE)
D3D_BUILTIN_TABLE_V2(D3D_DECLARE)
#undef D3D_DECLARE

}  // namespace gfx
