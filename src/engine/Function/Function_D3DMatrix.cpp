// The matrix built-ins: the device's view, projection and world matrices
// read and set as script arrays, matrices built and combined, points
// transformed, the script-side matrix stack and the view frustum. A script
// matrix is the first row of an array, 16 reals, row-major.
#include <cstring>

#include "Function/Function_Graphics.h"
#include "Function/Function_GraphicsBuiltins.h"
#include "Graphics/Graphics_3D_Matrix.h"
#include "Graphics_API/Graphics_Log.h"
#include "Graphics_API/Graphics_Support.h"
#include "Graphics_API/Graphics_Transforms.h"

namespace gfx {
namespace {

enum class MatrixRead { Ok, NotArray, NotSixteen };

// Reads a script matrix into m; elements that are not reals are converted.
MatrixRead ReadMatrix(ScriptValue* v, float* m) {
    if (v->kind != ValueKind::Array || !v->arr) return MatrixRead::NotArray;
    const ScriptArray* a = v->arr;
    if (a->rowCount < 1 || a->rows[0].length != 16) return MatrixRead::NotSixteen;
    for (int i = 0; i < 16; ++i) m[i] = static_cast<float>(ScriptValue_ToReal(&a->rows[0].values[i]));
    return MatrixRead::Ok;
}

void ReturnFloats(ScriptValue* result, const float* values, int count) {
    double reals[16];
    for (int i = 0; i < count; ++i) reals[i] = values[i];
    Graphics_ReturnRealArray(result, reals, count);
}

// Reads a matrix argument of matrix_multiply or matrix_transform_vertex;
// false after reporting one that is no array or not 16 long.
bool ReadMatrixArgument(ScriptValue* v, float* m) {
    switch (ReadMatrix(v, m)) {
    case MatrixRead::Ok: return true;
    case MatrixRead::NotArray: Graphics_RuntimeError("Illegal argument type"); return false;
    case MatrixRead::NotSixteen: Graphics_RuntimeError("Illegal matrix"); return false;
    }
    return false;
}

bool MatrixTypeValid(int type) {
    if (type >= MATRIX_VIEW && type <= MATRIX_WORLD) return true;
    Graphics_RuntimeError("Illegal matrix type");
    return false;
}

}  // namespace

GFX_BUILTIN(matrix_get) {
    GFX_NEED(1);
    const int type = I(args, 0);
    if (!MatrixTypeValid(type)) return;
    float m[16];
    Graphics_GetMatrix(type, m);
    ReturnFloats(result, m, 16);
}

// A value that is no array is refused like a short one, never read as one.
GFX_BUILTIN(matrix_set) {
    GFX_NEED(2);
    const int type = I(args, 0);
    if (!MatrixTypeValid(type)) return;
    float m[16];
    if (ReadMatrix(&args[1], m) != MatrixRead::Ok) {
        Graphics_RuntimeError("Illegal matrix");
        return;
    }
    if (type == MATRIX_WORLD) Graphics_InvalidateCullBounds();
    Graphics_SetMatrix(type, m);
}

GFX_BUILTIN(matrix_build_identity) {
    float m[16];
    Matrix_Identity(m);
    ReturnFloats(result, m, 16);
}

GFX_BUILTIN(matrix_build) {
    if (argc != 9) {
        Graphics_RuntimeError("Illegal argument count or type");
        return;
    }
    float m[16];
    Matrix_BuildTransform(m, F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6),
                          F(args, 7), F(args, 8));
    ReturnFloats(result, m, 16);
}

GFX_BUILTIN(matrix_build_lookat) {
    GFX_NEED(9);
    const float from[3] = {F(args, 0), F(args, 1), F(args, 2)}, to[3] = {F(args, 3), F(args, 4), F(args, 5)},
                up[3] = {F(args, 6), F(args, 7), F(args, 8)};
    float m[16];
    Matrix_BuildLookAt(m, from, to, up);
    ReturnFloats(result, m, 16);
}

// A zero width or height, or equal planes, has no projection: no result.
GFX_BUILTIN(matrix_build_projection_ortho) {
    GFX_NEED(4);
    const float width = F(args, 0), height = F(args, 1), znear = F(args, 2), zfar = F(args, 3);
    if (width == 0.0f || height == 0.0f || znear == zfar) return;
    float m[16];
    Matrix_BuildOrtho(m, width, height, znear, zfar);
    ReturnFloats(result, m, 16);
}

GFX_BUILTIN(matrix_build_projection_perspective) {
    GFX_NEED(4);
    const float width = F(args, 0), height = F(args, 1);
    if (width == 0.0f || height == 0.0f) {
        Graphics_RuntimeError("matrix_build_projection_perspective() - can't have width or height of zero");
        return;
    }
    float m[16];
    Matrix_BuildPerspective(m, width, height, F(args, 2), F(args, 3));
    ReturnFloats(result, m, 16);
}

GFX_BUILTIN(matrix_build_projection_perspective_fov) {
    GFX_NEED(4);
    const float fov = F(args, 0), aspect = F(args, 1);
    if (fov == 0.0f || aspect == 0.0f) {
        Graphics_RuntimeError("matrix_build_projection_perspective_fov() - can't have fov or aspect of zero");
        return;
    }
    float m[16];
    Matrix_BuildPerspectiveFov(m, static_cast<float>(fov * 0.01745329238474369), aspect, F(args, 2), F(args, 3));
    ReturnFloats(result, m, 16);
}

GFX_BUILTIN(matrix_multiply) {
    if (argc != 2) {
        Graphics_RuntimeError("Illegal argument count");
        return;
    }
    float a[16], b[16];
    if (!ReadMatrixArgument(&args[0], a) || !ReadMatrixArgument(&args[1], b)) return;
    float m[16];
    Matrix_Multiply(m, a, b);
    ReturnFloats(result, m, 16);
}

// No division by w. A short array is refused as matrix_multiply refuses it
// rather than read past its end.
GFX_BUILTIN(matrix_transform_vertex) {
    GFX_NEED(4);
    float m[16];
    if (!ReadMatrixArgument(&args[0], m)) return;
    const float in[3] = {F(args, 1), F(args, 2), F(args, 3)};
    float out[3];
    Matrix_TransformPoint(m, in, out);
    ReturnFloats(result, out, 3);
}

// Without an argument the new top copies the slot below; with a matrix it is
// that matrix times the slot below. A refused argument still pushes.
GFX_BUILTIN(matrix_stack_push) {
    if (MatrixStack_Depth() >= MatrixStack_Slots - 1) {
        Graphics_RuntimeError("matrix_stack_push() - stack is full");
        return;
    }
    if (argc < 1) {
        MatrixStack_Push(nullptr);
        return;
    }
    float m[16];
    switch (ReadMatrix(&args[0], m)) {
    case MatrixRead::Ok: MatrixStack_Push(m); return;
    case MatrixRead::NotArray: Graphics_ReportError("matrix_stack_push() - argument must be matrix"); break;
    case MatrixRead::NotSixteen: Graphics_RuntimeError("matrix_stack_multiply() - matrix not valid"); break;
    }
    MatrixStack_PushUnchanged();
}

GFX_BUILTIN(matrix_stack_pop) { MatrixStack_Pop(); }

GFX_BUILTIN(matrix_stack_clear) { MatrixStack_Clear(); }

GFX_BUILTIN(matrix_stack_set) {
    float m[16];
    switch (argc < 1 ? MatrixRead::NotArray : ReadMatrix(&args[0], m)) {
    case MatrixRead::Ok: std::memcpy(MatrixStack_Top(), m, sizeof(m)); break;
    case MatrixRead::NotArray: Graphics_ReportError("matrix_stack_set() - expects matrix"); break;
    case MatrixRead::NotSixteen: Graphics_RuntimeError("matrix_stack_set() - Illegal matrix"); break;
    }
}

GFX_BUILTIN(matrix_stack_top) { ReturnFloats(result, MatrixStack_Top(), 16); }

GFX_BUILTIN(matrix_stack_is_empty) { ScriptValue_SetReal(result, MatrixStack_Depth() == 0 ? 1 : 0); }

GFX_BUILTIN(frustum_build) {
    float view[16], projection[16];
    Graphics_GetMatrix(MATRIX_VIEW, view);
    Graphics_GetMatrix(MATRIX_PROJECTION, projection);
    Frustum_Build(view, projection);
    ScriptValue_SetReal(result, 0);
}

GFX_BUILTIN(frustum_test_sphere) {
    GFX_NEED(4);
    ScriptValue_SetReal(result, Frustum_TestSphere(F(args, 0), F(args, 1), F(args, 2), F(args, 3)) ? 1 : 0);
}

}  // namespace gfx
