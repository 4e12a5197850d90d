// Which built-ins the 3D family registers for each data version: names,
// order and argument counts of its three groups, and the built-ins whose
// two spellings share one function.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Code/BuiltinTable.h"
#include "Core/RunFlags.h"
#include "Function/Function_D3D.h"

namespace {

// The groups as "name count" pairs, in registration order: older data
// only, always, newer data only.
const char* const kVersion1 =
    "d3d_start 0 d3d_end 0 d3d_set_perspective 1 d3d_set_hidden 1 d3d_set_depth 1 d3d_set_shading 1 "
    "d3d_set_fog 4 d3d_set_culling 1 d3d_set_zwriteenable 1 d3d_primitive_begin 1 "
    "d3d_primitive_begin_texture 2 d3d_primitive_end 0 d3d_vertex 3 d3d_vertex_color 5 "
    "d3d_vertex_colour 5 d3d_vertex_texture 5 d3d_vertex_texture_color 7 d3d_vertex_texture_colour 7 "
    "d3d_vertex_normal 6 d3d_vertex_normal_color 8 d3d_vertex_normal_colour 8 "
    "d3d_vertex_normal_texture 8 d3d_vertex_normal_texture_color 10 d3d_vertex_normal_texture_colour 10 "
    "d3d_draw_block 9 d3d_draw_cylinder 11 d3d_draw_cone 11 d3d_draw_ellipsoid 10 d3d_draw_wall 9 "
    "d3d_draw_floor 9 d3d_set_projection 9 d3d_set_projection_ext 13 d3d_set_projection_ortho 5 "
    "d3d_set_projection_perspective 5 d3d_transform_set_identity 0 d3d_transform_set_translation 3 "
    "d3d_transform_set_scaling 3 d3d_transform_set_rotation_x 1 d3d_transform_set_rotation_y 1 "
    "d3d_transform_set_rotation_z 1 d3d_transform_set_rotation_axis 4 d3d_transform_add_translation 3 "
    "d3d_transform_add_scaling 3 d3d_transform_add_rotation_x 1 d3d_transform_add_rotation_y 1 "
    "d3d_transform_add_rotation_z 1 d3d_transform_add_rotation_axis 4 d3d_transform_stack_clear 0 "
    "d3d_transform_stack_empty 0 d3d_transform_stack_push 0 d3d_transform_stack_pop 0 "
    "d3d_transform_stack_top 0 d3d_transform_stack_discard 0 d3d_transform_vertex 3 d3d_model_create 0 "
    "d3d_model_destroy 1 d3d_model_clear 1 d3d_model_load 2 d3d_model_save 2 d3d_model_load_buffer 2 "
    "d3d_model_save_buffer 2 d3d_model_draw 5 d3d_model_primitive_begin 2 d3d_model_primitive_end 1 "
    "d3d_model_vertex 4 d3d_model_vertex_color 6 d3d_model_vertex_colour 6 d3d_model_vertex_texture 6 "
    "d3d_model_vertex_texture_color 8 d3d_model_vertex_texture_colour 8 d3d_model_vertex_normal 7 "
    "d3d_model_vertex_normal_color 9 d3d_model_vertex_normal_colour 9 d3d_model_vertex_normal_texture 9 "
    "d3d_model_vertex_normal_texture_color 11 d3d_model_vertex_normal_texture_colour 11 "
    "d3d_model_block 9 d3d_model_cylinder 11 d3d_model_cone 11 d3d_model_ellipsoid 10 d3d_model_wall 9 "
    "d3d_model_floor 9 d3d_light_define_ambient 1 d3d_light_define_direction 5 d3d_light_define_point 6 "
    "d3d_light_enable 2 d3d_set_lighting 1 Vexo_EnableAlphaBlend 1 draw_enable_alphablend 1";
// Registered for both kinds of data, but at different places: after the older group and before the
// newer one. Each piece of these literals ends in a space, because adjacent pieces are joined
// directly and a count would otherwise run into the next name.
const char* const kAlways =
    "matrix_get 1 matrix_set 2 matrix_build_identity 0 matrix_build 9 matrix_build_lookat 9 "
    "matrix_build_projection_ortho 4 matrix_build_projection_perspective 4 "
    "matrix_build_projection_perspective_fov 4 matrix_multiply 2 matrix_transform_vertex 4 "
    "frustum_build 0 frustum_test_sphere 4 draw_texture_flush 0 draw_flush 0";
// The numbers are the registered counts, not limits on what a function reads: matrix_stack_push
// stands here with 0 but also accepts a matrix. A count of -1 is compared as text like the rest.
// The light names at the end share functions with the d3d_ names of the older group.
const char* const kVersion2 =
    "matrix_stack_push 0 matrix_stack_pop 0 matrix_stack_set 1 matrix_stack_clear 0 matrix_stack_top 0 "
    "matrix_stack_is_empty 0 gpu_set_blendenable 1 gpu_set_ztestenable 1 gpu_set_zfunc 1 "
    "gpu_set_zwriteenable 1 gpu_set_fog -1 gpu_set_cullmode 1 gpu_set_blendmode 1 "
    "gpu_set_blendmode_ext -1 gpu_set_blendmode_ext_sepalpha -1 gpu_set_colorwriteenable -1 "
    "gpu_set_colourwriteenable -1 gpu_set_alphatestenable 1 gpu_set_alphatestref 1 "
    "gpu_set_alphatestfunc 1 gpu_set_texfilter 1 gpu_set_texfilter_ext 2 gpu_set_texrepeat 1 "
    "gpu_set_texrepeat_ext 2 gpu_set_tex_filter 1 gpu_set_tex_filter_ext 2 gpu_set_tex_repeat 1 "
    "gpu_set_tex_repeat_ext 2 gpu_set_tex_mip_filter 1 gpu_set_tex_mip_filter_ext 2 "
    "gpu_set_tex_mip_bias 1 gpu_set_tex_mip_bias_ext 2 gpu_set_tex_min_mip 1 gpu_set_tex_min_mip_ext 2 "
    "gpu_set_tex_max_mip 1 gpu_set_tex_max_mip_ext 2 gpu_set_tex_max_aniso 1 gpu_set_tex_max_aniso_ext 2 "
    "gpu_set_tex_mip_enable 1 gpu_set_tex_mip_enable_ext 2 gpu_get_blendenable 0 gpu_get_ztestenable 0 "
    "gpu_get_zfunc 0 gpu_get_zwriteenable 0 gpu_get_fog 0 gpu_get_cullmode 0 gpu_get_blendmode 0 "
    "gpu_get_blendmode_ext 0 gpu_get_blendmode_ext_sepalpha 0 gpu_get_blendmode_src 0 "
    "gpu_get_blendmode_dest 0 gpu_get_blendmode_srcalpha 0 gpu_get_blendmode_destalpha 0 "
    "gpu_get_colorwriteenable 0 gpu_get_colourwriteenable 0 gpu_get_alphatestenable 0 "
    "gpu_get_alphatestref 0 gpu_get_alphatestfunc 0 gpu_get_texfilter 0 gpu_get_texfilter_ext 1 "
    "gpu_get_texrepeat 0 gpu_get_texrepeat_ext 1 gpu_get_tex_filter 0 gpu_get_tex_filter_ext 1 "
    "gpu_get_tex_repeat 0 gpu_get_tex_repeat_ext 1 gpu_get_tex_mip_filter 0 gpu_get_tex_mip_filter_ext 1 "
    "gpu_get_tex_mip_bias 0 gpu_get_tex_mip_bias_ext 1 gpu_get_tex_min_mip 0 gpu_get_tex_min_mip_ext 1 "
    "gpu_get_tex_max_mip 0 gpu_get_tex_max_mip_ext 1 gpu_get_tex_max_aniso 0 gpu_get_tex_max_aniso_ext 1 "
    "gpu_get_tex_mip_enable 0 gpu_get_tex_mip_enable_ext 1 gpu_push_state 0 gpu_pop_state 0 "
    "gpu_get_state 0 gpu_set_state 1 draw_light_define_ambient 1 draw_light_define_direction 5 "
    "draw_light_define_point 6 draw_light_enable 2 draw_set_lighting 1 draw_light_get_ambient 0 "
    "draw_light_get 1 draw_get_lighting 0";

// One "name count" line per built-in, so that a failure shows a line diff.
std::string Rows(std::initializer_list<const char*> groups) {
    std::string rows;
    // The groups are joined in the order given, so the caller's list also states the expected
    // order of registration.
    for (const char* g : groups) {
        std::istringstream in(g);
        // Extraction skips any white space, so where the literals are broken into lines has no
        // effect on the result.
        std::string name, count;
        while (in >> name >> count) rows += name + " " + count + "\n";
    }
    return rows;
}

// What the family registers under a data version, leaving the table as it was.
struct Registered {
    // Keeps order and repeated names, which the map below cannot: it sorts by name and holds one
    // function for each.
    std::string rows;
    std::map<std::string, BuiltinFunction> functions;
};
Registered RegisterUnder(bool layerMode) {
    // The flag and the count are both global, so they are saved here and put back at the end.
    // Without that, later tests would see another data version and a longer table.
    const bool was = LayerMode;
    const int32_t before = BuiltinCount;
    LayerMode = layerMode;
    D3D_RegisterBuiltins();
    Registered out;
    // Entries below the old count belong to earlier registrations. Only those appended by the call
    // above are read, which relies on registration adding at the end of the table.
    for (int32_t i = before; i < BuiltinCount; ++i) {
        // The name is copied into a string, so the result no longer depends on the table once the
        // count is put back.
        out.rows += std::string(BuiltinTable[i].name) + " " + std::to_string(BuiltinTable[i].argumentCount) + "\n";
        out.functions[BuiltinTable[i].name] = BuiltinTable[i].function;
    }
    // Lowering the count drops the new entries without erasing them; the next registration writes
    // over them. This has to come after the loop, which runs up to the raised count.
    BuiltinCount = before;
    LayerMode = was;
    return out;
}

TEST(D3DRegistration, EachDataVersionGetsItsGroupsInOrder) {
    // False selects the older data version and true the newer one. Comparing whole texts catches a
    // missing, extra, misplaced or miscounted built-in in one check.
    EXPECT_EQ(RegisterUnder(false).rows, Rows({kVersion1, kAlways}));
    EXPECT_EQ(RegisterUnder(true).rows, Rows({kAlways, kVersion2}));
}

TEST(D3DRegistration, TwoSpellingsShareOneFunction) {
    // Both versions are merged because a pair may be split between them: d3d_light_enable exists
    // only in the older group and draw_light_enable only in the newer.
    std::map<std::string, BuiltinFunction> all = RegisterUnder(false).functions;
    // Insert does not replace an existing key, so a name registered under both versions keeps the
    // function from the older one.
    for (const auto& [name, function] : RegisterUnder(true).functions) all.insert({name, function});
    // Pairs whose names differ by more than the spelling of colour have to be listed by hand; the
    // loop below adds the others.
    std::vector<std::pair<std::string, std::string>> twins = {
        {"Vexo_EnableAlphaBlend", "draw_enable_alphablend"},
        {"d3d_light_define_ambient", "draw_light_define_ambient"},
        {"d3d_light_define_direction", "draw_light_define_direction"},
        {"d3d_light_define_point", "draw_light_define_point"},
        {"d3d_light_enable", "draw_light_enable"},
        {"d3d_set_lighting", "draw_set_lighting"},
    };
    for (const auto& [name, function] : all) {
        // Two null functions would compare equal further down, so a missing one has to stop the
        // test here.
        ASSERT_NE(function, nullptr) << name;
        // A name already spelled with colour does not contain color, so each pair is added once,
        // from its shorter spelling.
        const size_t at = name.find("color");
        // Replaces the five letters of color: gpu_get_colorwriteenable is paired with
        // gpu_get_colourwriteenable.
        if (at != std::string::npos) twins.push_back({name, std::string(name).replace(at, 5, "colour")});
    }
    for (const auto& [a, b] : twins) {
        // Checked before the lookup because indexing a map with an unknown name inserts a null
        // function, and two unknown names would then pass as equal.
        ASSERT_TRUE(all.count(a) && all.count(b)) << a << " / " << b;
        EXPECT_EQ(all[a], all[b]) << a << " / " << b;
    }
}

}  // namespace
