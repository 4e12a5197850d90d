// The 3D family's registration, and its built-ins that switch 3D mode and
// its render states, set the projections and the world transform, and
// flush: each reads its arguments and calls the 3D layer's operation.
#include "Function/Function_D3D.h"

#include <cmath>

#include "Core/RunFlags.h"
#include "Debug/DebugLink.h"
#include "Function/Function_D3DBuiltins.h"
#include "Function/Function_Graphics.h"
#include "Graphics/Graphics_3D.h"
#include "Graphics/Graphics_3D_Matrix.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics_API/RenderStateCache.h"
#include "Graphics_API/VertexBatch.h"

void D3D_RegisterBuiltins() {
    struct Entry {
        const char* name;
        BuiltinFunction function;
        int count;
    };
// Turns a table row into an initialiser with its trailing comma. X(d3d_vertex_color,
// d3d_vertex_colour, 5) becomes {"d3d_vertex_color", gfx::d3d_vertex_colour, 5}, so the script
// name is text and the function is looked up in gfx.
#define D3D_ENTRY(name, function, count) {#name, gfx::function, count},
    // All three arrays are built whichever mode is on, so each function named in any table must be
    // defined, even if its row is not registered in this run.
    static const Entry kVersion1[] = {D3D_BUILTIN_TABLE_V1(D3D_ENTRY)};
    static const Entry kAlways[] = {D3D_BUILTIN_TABLE_ALL(D3D_ENTRY)};
    static const Entry kVersion2[] = {D3D_BUILTIN_TABLE_V2(D3D_ENTRY)};
#undef D3D_ENTRY
    // The arrays differ in length and so in type. Taking the table by auto reference keeps that
    // length, which the range-for needs.
    const auto add = [](const auto& table) {
        for (const Entry& e : table) Builtin_Register(e.name, e.function, e.count, 0);
    };
    // LayerMode has to be settled before this call, as it is read just here. When it is false the
    // order is the older table, then the common one; when true, the common one, then the newer.
    // The older and newer tables are not registered together.
    if (!LayerMode) add(kVersion1);
    add(kAlways);
    if (LayerMode) add(kVersion2);
    MatrixStack_Clear();
}

namespace gfx {

namespace {

void SetFlag(ScriptValue* result, bool on) { ScriptValue_SetReal(result, on ? 1 : 0); }

}  // namespace

// ---- 3D mode and render states ------------------------------------------------------------

GFX_BUILTIN(d3d_start) { SetFlag(result, D3D_SetMode(true)); }
// The 1 or 0 is what D3D_SetMode answered, not the mode that was asked for.
GFX_BUILTIN(d3d_end) { SetFlag(result, D3D_SetMode(false)); }
GFX_BUILTIN(d3d_set_perspective) {
    GFX_NEED(1);
    D3D_SetPerspective(B(args, 0));
}
GFX_BUILTIN(d3d_set_hidden) {
    GFX_NEED(1);
    D3D_SetHidden(B(args, 0));
}
GFX_BUILTIN(d3d_set_depth) {
    GFX_NEED(1);
    D3D_SetDepth(F(args, 0));
}
GFX_BUILTIN(d3d_set_shading) {
    GFX_NEED(1);
    D3D_SetShading(B(args, 0));
}
// The colour is the integer nearest the real given; start and end are
// whole numbers.
GFX_BUILTIN(d3d_set_fog) {
    GFX_NEED(4);
    const double colour = Arg_GetReal(args, 1);
    // NaN and infinity have no nearest integer, so they become 0 before llround sees them. Halves
    // round away from zero, and the cast keeps the low 32 bits: 255.5 gives 256 and -1 gives
    // 0xFFFFFFFF.
    const uint32_t word = std::isfinite(colour) ? static_cast<uint32_t>(std::llround(colour)) : 0;
    D3D_SetFog(B(args, 0), word, I(args, 2), I(args, 3));
}
GFX_BUILTIN(d3d_set_culling) {
    GFX_NEED(1);
    D3D_SetCulling(B(args, 0));
}
GFX_BUILTIN(d3d_set_zwriteenable) {
    GFX_NEED(1);
    D3D_SetZWrite(B(args, 0));
}
GFX_BUILTIN(draw_enable_alphablend) {
    GFX_NEED(1);
    // Goes straight to the render-state cache, where the built-ins above call a D3D_ function.
    RenderStateCache::SetState(RS_ALPHABLEND, C(args, 0));
}

// ---- Projections and the world transform --------------------------------------------------

GFX_BUILTIN(d3d_set_projection) {
    // The number in WithReads must cover the highest index read and agree with the count in the
    // table: 9 arguments, read as 0 to 8 in three groups of three.
    WithReads<9>(argc, args, [](auto r) {
        const float from[3] = {r.F(0), r.F(1), r.F(2)}, to[3] = {r.F(3), r.F(4), r.F(5)},
                    up[3] = {r.F(6), r.F(7), r.F(8)};
        D3D_SetProjection(from, to, up);
    });
}
GFX_BUILTIN(d3d_set_projection_ext) {
    WithReads<13>(argc, args, [](auto r) {
        const float from[3] = {r.F(0), r.F(1), r.F(2)}, to[3] = {r.F(3), r.F(4), r.F(5)},
                    up[3] = {r.F(6), r.F(7), r.F(8)};
        // Arguments 9 to 12 follow the three vectors and are handed on in script order.
        D3D_SetProjectionExt(from, to, up, r.F(9), r.F(10), r.F(11), r.F(12));
    });
}
GFX_BUILTIN(d3d_set_projection_ortho) {
    WithReads<5>(argc, args, [](auto r) { D3D_SetProjectionOrtho(r.F(0), r.F(1), r.F(2), r.F(3), r.F(4)); });
}
GFX_BUILTIN(d3d_set_projection_perspective) {
    WithReads<5>(argc, args,
                 [](auto r) { D3D_SetProjectionPerspective(r.F(0), r.F(1), r.F(2), r.F(3), r.F(4)); });
}

// Takes no arguments and writes no result.
GFX_BUILTIN(d3d_transform_set_identity) { D3D_TransformSetIdentity(); }

// The built-ins of one operation on (x, y, z) or on an angle, set and add alike.
#define D3D_XYZ_BUILTIN(name, operation)                                                     \
    GFX_BUILTIN(name) {                                                                      \
        WithReads<3>(argc, args, [](auto r) { operation(r.F(0), r.F(1), r.F(2)); });         \
    }
// `operation` is a function's name pasted into the body, so each use calls its operation directly.
#define D3D_ANGLE_BUILTIN(name, operation) \
    GFX_BUILTIN(name) {                    \
        GFX_NEED(1);                       \
        operation(F(args, 0));             \
    }
// The four reads are passed on in script order, so the operation's parameters must stand in that
// same order.
#define D3D_AXIS_BUILTIN(name, operation)                                                      \
    GFX_BUILTIN(name) {                                                                        \
        WithReads<4>(argc, args, [](auto r) { operation(r.F(0), r.F(1), r.F(2), r.F(3)); });   \
    }
// A set row and its add row differ only in the two names, so a mismatched pair would compile and
// run the wrong operation.
D3D_XYZ_BUILTIN(d3d_transform_set_translation, D3D_TransformSetTranslation)
D3D_XYZ_BUILTIN(d3d_transform_set_scaling, D3D_TransformSetScaling)
D3D_ANGLE_BUILTIN(d3d_transform_set_rotation_x, D3D_TransformSetRotationX)
D3D_ANGLE_BUILTIN(d3d_transform_set_rotation_y, D3D_TransformSetRotationY)
D3D_ANGLE_BUILTIN(d3d_transform_set_rotation_z, D3D_TransformSetRotationZ)
D3D_AXIS_BUILTIN(d3d_transform_set_rotation_axis, D3D_TransformSetRotationAxis)
D3D_XYZ_BUILTIN(d3d_transform_add_translation, D3D_TransformAddTranslation)
D3D_XYZ_BUILTIN(d3d_transform_add_scaling, D3D_TransformAddScaling)
D3D_ANGLE_BUILTIN(d3d_transform_add_rotation_x, D3D_TransformAddRotationX)
D3D_ANGLE_BUILTIN(d3d_transform_add_rotation_y, D3D_TransformAddRotationY)
D3D_ANGLE_BUILTIN(d3d_transform_add_rotation_z, D3D_TransformAddRotationZ)
D3D_AXIS_BUILTIN(d3d_transform_add_rotation_axis, D3D_TransformAddRotationAxis)
#undef D3D_XYZ_BUILTIN
#undef D3D_ANGLE_BUILTIN
#undef D3D_AXIS_BUILTIN

// The stack operations answer whether they could do their work.
GFX_BUILTIN(d3d_transform_stack_clear) { D3D_TransformStackClear(); }
GFX_BUILTIN(d3d_transform_stack_empty) { SetFlag(result, D3D_TransformStackEmpty()); }
GFX_BUILTIN(d3d_transform_stack_push) { SetFlag(result, D3D_TransformStackPush()); }
GFX_BUILTIN(d3d_transform_stack_pop) { SetFlag(result, D3D_TransformStackPop()); }
GFX_BUILTIN(d3d_transform_stack_top) { SetFlag(result, D3D_TransformStackTop()); }
GFX_BUILTIN(d3d_transform_stack_discard) { SetFlag(result, D3D_TransformStackDiscard()); }

GFX_BUILTIN(d3d_transform_vertex) {
    // Unlike the other lambdas here, this one captures `result`, because the answer is written
    // inside it.
    WithReads<3>(argc, args, [result](auto r) {
        float x = r.F(0), y = r.F(1), z = r.F(2);
        // The point is transformed in place through the three addresses, then widened to doubles
        // for the array of x, y and z.
        D3D_TransformVertex(&x, &y, &z);
        const double point[3] = {x, y, z};
        Graphics_ReturnRealArray(result, point, 3);
    });
}

// ---- Flushes ------------------------------------------------------------------------------

GFX_BUILTIN(draw_flush) {
    Batch_Flush();
    ScriptValue_SetReal(result, 0);
}
// Drops every device texture; each is made again from its pixels when next drawn.
GFX_BUILTIN(draw_texture_flush) {
    // The batch is flushed before the textures are dropped, so what was queued is drawn while its
    // textures are still there.
    Batch_Flush();
    Texture_EvictAll();
    Debug_AddFrameEvent(4, "Flushed all textures");
    ScriptValue_SetReal(result, 0);
}

}  // namespace gfx
