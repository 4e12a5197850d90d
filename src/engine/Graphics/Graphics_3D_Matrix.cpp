/*
 * Does matrix work on the CPU for scripts: a matrix stack, a composite transform and a sphere test
 * against the view frustum, without setting the device's matrices. Frustum_Build has to run before
 * Frustum_TestSphere means anything, since until then the planes are all zero and every sphere of
 * non-negative radius passes.
 */
#include "Graphics/Graphics_3D_Matrix.h"

#include <cmath>
#include <cstring>

#include "Graphics_API/Graphics_Support.h"

namespace {

constexpr float kMatrixDegToRad = 0.017453292f;

struct MatrixStack {
    float slots[MatrixStack_Slots][16];
    int depth;
};
// Slot 0 starts as the identity, so the top is usable before the first clear or push.
MatrixStack g_Stack = {{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}, 0};

float g_Planes[6][4];

}  // namespace

void MatrixStack_Clear() {
    Matrix_Identity(g_Stack.slots[0]);
    g_Stack.depth = 0;
}

int MatrixStack_Depth() { return g_Stack.depth; }

bool MatrixStack_PushUnchanged() {
    // Slot 0 is the base, so 50 pushes fit above it.
    if (g_Stack.depth >= MatrixStack_Slots - 1) return false;
    ++g_Stack.depth;
    return true;
}

bool MatrixStack_Push(const float* m) {
    if (!MatrixStack_PushUnchanged()) return false;
    // The depth has already gone up, so the old top is at depth - 1. In m x below, a point goes
    // through m first and then through the enclosing transform.
    const float* below = g_Stack.slots[g_Stack.depth - 1];
    float* top = g_Stack.slots[g_Stack.depth];
    if (m) Matrix_Multiply(top, m, below);
    else std::memcpy(top, below, 16 * sizeof(float));
    return true;
}

void MatrixStack_Pop() {
    // A pop at depth 0 would leave -1 and make the top index invalid; clearing brings back depth 0
    // with the identity.
    if (--g_Stack.depth < 0) MatrixStack_Clear();
}

float* MatrixStack_Top() { return g_Stack.slots[g_Stack.depth]; }

void Matrix_BuildTransform(float* out, float x, float y, float z, float xrot, float yrot, float zrot, float sx,
                           float sy, float sz) {
    const float b = -xrot * kMatrixDegToRad, c = -yrot * kMatrixDegToRad, d = -zrot * kMatrixDegToRad;
    const float sb = std::sin(b), cb = std::cos(b), sc = std::sin(c), cc = std::cos(c), sd = std::sin(d),
                cd = std::cos(d);
    // The product written out in full. The scale multiplies columns, so it acts after the
    // rotations: zrot = 90 with sx = 1 and sy = 2 sends (1, 0, 0) to (0, -2, 0), before the
    // translation.
    const float m[16] = {
        sx * (cc * cd - sb * sc * sd), sy * (cc * sd + sb * sc * cd), -sz * sc * cb, 0,
        -sx * cb * sd,                 sy * cb * cd,                  sz * sb,       0,
        sx * (sc * cd + sb * cc * sd), sy * (sc * sd - sb * cc * cd), sz * cb * cc,  0,
        x,                             y,                             z,             1,
    };
    std::memcpy(out, m, sizeof(m));
}

void Frustum_Build(const float* view, const float* projection) {
    float f[16];
    Matrix_Multiply(f, view, projection);
    // Plane p = column 3 x w + column k x sign, where column k of the
    // combined matrix is (f[k], f[4 + k], f[8 + k], f[12 + k]): left, right,
    // top, bottom, near (column 2 alone) and far.
    static const struct { float w; int k; float sign; } kPlanes[6] = {
        {1, 0, 1}, {1, 0, -1}, {1, 1, -1}, {1, 1, 1}, {0, 2, 1}, {1, 2, -1},
    };
    for (int p = 0; p < 6; ++p) {
        float (&plane)[4] = g_Planes[p];
        for (int i = 0; i < 4; ++i) plane[i] = kPlanes[p].w * f[4 * i + 3] + kPlanes[p].sign * f[4 * i + kPlanes[p].k];
        // The length covers the normal alone, but the offset is divided too, so plane values
        // become distances that a radius can be added to. (0, 0, 2, -2) becomes (0, 0, 1, -1).
        const float length = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
        // A plane without a normal (a degenerate projection) is kept as it
        // is rather than turned into NaNs.
        if (length > 0.0f)
            for (float& v : plane) v /= length;
    }
}

bool Frustum_TestSphere(float x, float y, float z, float radius) {
    // A sphere near a corner can be outside the frustum and still pass, as no single plane rejects
    // it.
    for (const float* p : g_Planes)
        if (p[0] * x + p[1] * y + p[2] * z + p[3] + radius < 0.0f) return false;
    return true;
}
