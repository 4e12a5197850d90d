// The 3D primitive, vertex and shape built-ins: each converts its arguments
// and calls the primitive list beneath it. None returns a value.
#include "Function/Function_D3DBuiltins.h"
#include "Graphics/Graphics_3D_Primitive.h"

namespace gfx {

namespace {

// The value is kept at 64 bits because the argument may be a pointer as well as an integer;
// narrowing it to int would cut a pointer short.
int64_t Texture(ScriptValue* args, int i) { return Arg_GetPointerOrInt(args, i); }

}  // namespace

GFX_BUILTIN(d3d_primitive_begin) {
    GFX_NEED(1);
    // Passes -1 where the textured begin passes its texture argument.
    D3DPrimitive_Begin(I(args, 0), -1);
}
GFX_BUILTIN(d3d_primitive_begin_texture) {
    GFX_NEED(2);
    D3DPrimitive_Begin(I(args, 0), Texture(args, 1));
}
// The vertex calls carry no handle to the primitive they belong to, so the state lives in the list
// beneath and the script's order matters: begin, then vertices, then end.
GFX_BUILTIN(d3d_primitive_end) { D3DPrimitive_End(); }

GFX_BUILTIN(d3d_vertex) {
    GFX_NEED(3);
    D3DPrimitive_Vertex(F(args, 0), F(args, 1), F(args, 2));
}
GFX_BUILTIN(d3d_vertex_colour) {
    GFX_NEED(5);
    D3DPrimitive_VertexColour(F(args, 0), F(args, 1), F(args, 2), C(args, 3), F(args, 4));
}
GFX_BUILTIN(d3d_vertex_texture) {
    GFX_NEED(5);
    D3DPrimitive_VertexTexture(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4));
}
GFX_BUILTIN(d3d_vertex_texture_colour) {
    GFX_NEED(7);
    D3DPrimitive_VertexTextureColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), C(args, 5),
                                     F(args, 6));
}
GFX_BUILTIN(d3d_vertex_normal) {
    GFX_NEED(6);
    D3DPrimitive_VertexNormal(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5));
}
GFX_BUILTIN(d3d_vertex_normal_colour) {
    GFX_NEED(8);
    D3DPrimitive_VertexNormalColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), C(args, 6),
                                    F(args, 7));
}
GFX_BUILTIN(d3d_vertex_normal_texture) {
    GFX_NEED(8);
    D3DPrimitive_VertexNormalTexture(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6),
                                     F(args, 7));
}
// The longest vertex form: position in 0 to 2, normal in 3 to 5, texture coordinates in 6 and 7,
// colour in 8 and one last float in 9, which makes the 10 that GFX_NEED names.
GFX_BUILTIN(d3d_vertex_normal_texture_colour) {
    GFX_NEED(10);
    D3DPrimitive_VertexNormalTextureColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5),
                                           F(args, 6), F(args, 7), C(args, 8), F(args, 9));
}

// The shapes: two corners, the texture, how often it repeats across and up,
// then for round shapes whether the ends are closed and how many steps
// make the circle.
namespace {

using FlatShape = void (*)(float, float, float, float, float, float, int64_t, float, float);
using RoundShape = void (*)(float, float, float, float, float, float, int64_t, float, float, bool, int);

// One body serves the block, wall and floor, since they share a signature. argc is passed on only
// for GFX_NEED.
void DrawFlat(int argc, ScriptValue* args, FlatShape shape) {
    GFX_NEED(9);
    shape(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), Texture(args, 6), F(args, 7),
          F(args, 8));
}
// Arguments 0 to 8 match DrawFlat; the closed flag at 9 and the step count at 10 bring the count
// to 11.
void DrawRound(int argc, ScriptValue* args, RoundShape shape) {
    GFX_NEED(11);
    shape(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), Texture(args, 6), F(args, 7),
          F(args, 8), B(args, 9), I(args, 10));
}

}  // namespace

GFX_BUILTIN(d3d_draw_block) { DrawFlat(argc, args, D3DShape_Block); }
GFX_BUILTIN(d3d_draw_wall) { DrawFlat(argc, args, D3DShape_Wall); }
GFX_BUILTIN(d3d_draw_floor) { DrawFlat(argc, args, D3DShape_Floor); }
GFX_BUILTIN(d3d_draw_cylinder) { DrawRound(argc, args, D3DShape_Cylinder); }
GFX_BUILTIN(d3d_draw_cone) { DrawRound(argc, args, D3DShape_Cone); }
// An ellipsoid has no closed flag, so its steps sit at 9 instead of 10. It fits neither function
// pointer type and therefore reads its own arguments.
GFX_BUILTIN(d3d_draw_ellipsoid) {
    GFX_NEED(10);
    D3DShape_Ellipsoid(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), Texture(args, 6),
                       F(args, 7), F(args, 8), I(args, 9));
}

}  // namespace gfx
