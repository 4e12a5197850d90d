/*
 * Sets the device's view, projection and world matrices for the d3d_* operations, together with
 * the mode, depth and culling flags that go with them. The projection set-ups end in the small
 * setters for view and projection, which also invalidate the cull bounds. World transforms are
 * built in a local matrix, then either replace the device's world matrix or are multiplied onto
 * it. The stack saves and restores that same world matrix, so the device holds the current
 * transform and the stack only holds copies.
 */
#include "Graphics/Graphics_3D.h"

#include <cmath>

#include "Graphics/Graphics_DrawState.h"
#include "Graphics/Graphics_Surface.h"
#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/Graphics_Support.h"
#include "Graphics_API/Graphics_Transforms.h"
#include "Graphics_API/RenderStateCache.h"
#include "Graphics_API/VertexBatch.h"

bool g_ViewIs2D = true;

namespace {

constexpr float kDegToRad = 3.1415927f / 180.0f;

float g_stack[D3D_TransformStackSlots][16];
// Index of the newest saved matrix; -1 means empty, so the slots in use are 0 to g_top.
int g_top = -1;

void SetWorld(const float* m) {
    Graphics_SetMatrix(MATRIX_WORLD, m);
    Graphics_InvalidateCullBounds();
}

// The new transform applies after the existing one.
void AddWorld(const float* t) {
    float world[16], out[16];
    Graphics_GetMatrix(MATRIX_WORLD, world);
    // Points are row vectors, so in world x t a point passes through the old transform first.
    // After a translation by 10, adding a scaling by 2 takes x = 1 to 11 and then 22; the other
    // order would give 12.
    Matrix_Multiply(out, world, t);
    SetWorld(out);
}

void SetView(const float* m) {
    Graphics_SetMatrix(MATRIX_VIEW, m);
    Graphics_InvalidateCullBounds();
}

void SetProjection(const float* m) {
    Graphics_SetMatrix(MATRIX_PROJECTION, m);
    Graphics_InvalidateCullBounds();
}

void LookAtCentre(float x, float y, float w, float h, float angle, float eyeZ) {
    float view[16];
    // The eye stands over the middle of the rectangle: a view at (100, 50) of 640 x 480 centres on
    // (420, 290).
    Matrix_BuildLookAtCentre(view, x + w / 2, y + h / 2, eyeZ, angle);
    SetView(view);
}

void Translation(float* m, float x, float y, float z) {
    Matrix_Identity(m);
    // With row vectors the translation sits in the last row, elements 12 to 14.
    m[12] = x;
    m[13] = y;
    m[14] = z;
}

void Scaling(float* m, float x, float y, float z) {
    Matrix_Identity(m);
    m[0] = x;
    m[5] = y;
    m[10] = z;
}

void RotationAxis(float* m, float x, float y, float z, float degrees) {
    float axis[3] = {x, y, z};
    Matrix_BuildRotationAxis(m, axis, -degrees);
}

}  // namespace

bool D3D_SetMode(bool on) {
    if (g_GPUSide.mode3D != on) {
        // Vertices still in the batch belong to the old mode, so they are flushed before the flag
        // changes. Setting the mode already in force does nothing.
        Batch_Flush();
        g_GPUSide.mode3D = on;
        D3D_SetPerspective(on);
        D3D_SetHidden(on);
    }
    return true;
}

bool D3D_GetMode() { return g_GPUSide.mode3D; }

void D3D_SetDepth(float z) {
    if (!g_GPUSide.mode3D && !g_GameDataVersion2) {
        g_DrawState.depth = 0;
        return;
    }
    // Depths are held within 16000 either way, in step with the orthographic set-up, whose eye is
    // at z -16000 with a far plane 32000 away.
    if (z < -16000) z = -16000;
    if (z > 16000) z = 16000;
    g_DrawState.depth = z;
}

float D3D_GetDepth() { return g_DrawState.depth; }

// Changes the view only: the projection matrix, the clip planes and the culling flags stay as the
// last full set-up left them.
void D3D_SetProjection(const float* from, const float* to, const float* up) {
    float view[16];
    Matrix_BuildLookAt(view, from, to, up);
    SetView(view);
}

void D3D_SetProjectionExt(const float* from, const float* to, const float* up, float angle, float aspect, float znear,
                          float zfar) {
    D3D_SetProjection(from, to, up);
    g_Transforms.nearPlane = znear;
    g_Transforms.farPlane = zfar;
    g_Transforms.orthographic = false;
    float projection[16];
    // The angle comes in degrees and the builder takes radians: 90 becomes about 1.5708.
    Matrix_BuildPerspectiveFov(projection, angle * kDegToRad, aspect, znear, zfar);
    SetProjection(projection);
    g_ViewIs2D = false;
    g_SpriteNoCull = false;
}

void D3D_SetProjectionOrtho(float x, float y, float w, float h, float angle) {
    LookAtCentre(x, y, w, h, angle, -16000);
    g_Transforms.nearPlane = 1;
    g_Transforms.farPlane = 32000;
    g_Transforms.orthographic = true;
    float projection[16];
    Matrix_BuildOrtho(projection, w, -h, 1, 32000);  // room y grows downward
    SetProjection(projection);
    g_ViewIs2D = true;
    // The view's rectangle no longer says what is visible.
    g_SpriteNoCull = true;
}

void D3D_SetProjectionPerspective(float x, float y, float w, float h, float angle) {
    LookAtCentre(x, y, w, h, angle, -w);
    g_Transforms.nearPlane = 1;
    g_Transforms.farPlane = 32000;
    g_Transforms.orthographic = false;
    float projection[16];
    // The near plane, at distance 1, is 1 wide and h / w high, and the eye is w away from z = 0.
    // For 640 x 480 that is 1 x 0.75 at distance 1, which grows to 640 x 480 at distance 640, so
    // things at z = 0 keep their 2D size.
    Matrix_BuildPerspective(projection, 1, h / w, 1, 32000);
    SetProjection(projection);
    g_ViewIs2D = false;
    g_SpriteNoCull = false;
}

void D3D_TransformSetIdentity() {
    float m[16];
    Matrix_Identity(m);
    SetWorld(m);
}

void D3D_TransformSetTranslation(float x, float y, float z) {
    float m[16];
    Translation(m, x, y, z);
    SetWorld(m);
}

void D3D_TransformSetScaling(float x, float y, float z) {
    float m[16];
    Scaling(m, x, y, z);
    SetWorld(m);
}

void D3D_TransformSetRotationX(float degrees) {
    float m[16];
    Matrix_BuildRotationX(m, degrees);
    SetWorld(m);
}

void D3D_TransformSetRotationY(float degrees) {
    float m[16];
    Matrix_BuildRotationY(m, degrees);
    SetWorld(m);
}

void D3D_TransformSetRotationZ(float degrees) {
    float m[16];
    Matrix_BuildRotationZ(m, degrees);
    SetWorld(m);
}

void D3D_TransformSetRotationAxis(float x, float y, float z, float degrees) {
    float m[16];
    RotationAxis(m, x, y, z, degrees);
    SetWorld(m);
}

void D3D_TransformAddTranslation(float x, float y, float z) {
    float m[16];
    Translation(m, x, y, z);
    AddWorld(m);
}

void D3D_TransformAddScaling(float x, float y, float z) {
    float m[16];
    Scaling(m, x, y, z);
    AddWorld(m);
}

void D3D_TransformAddRotationX(float degrees) {
    float m[16];
    Matrix_BuildRotationX(m, degrees);
    AddWorld(m);
}

void D3D_TransformAddRotationY(float degrees) {
    float m[16];
    Matrix_BuildRotationY(m, degrees);
    AddWorld(m);
}

void D3D_TransformAddRotationZ(float degrees) {
    float m[16];
    Matrix_BuildRotationZ(m, degrees);
    AddWorld(m);
}

void D3D_TransformAddRotationAxis(float x, float y, float z, float degrees) {
    float m[16];
    RotationAxis(m, x, y, z, degrees);
    AddWorld(m);
}

void D3D_TransformStackClear() { g_top = -1; }

bool D3D_TransformStackEmpty() { return g_top < 0; }

bool D3D_TransformStackPush() {
    // The last index is 50, so 51 pushes fit; the next returns false and leaves the stack as it
    // was.
    if (g_top >= D3D_TransformStackSlots - 1) return false;
    ++g_top;
    Graphics_GetMatrix(MATRIX_WORLD, g_stack[g_top]);
    return true;
}

// Pop restores the newest saved matrix and removes it, Top restores it and keeps it, Discard
// removes it without touching the world matrix. On an empty stack all three return false and
// change nothing.
bool D3D_TransformStackPop() {
    if (g_top < 0) return false;
    SetWorld(g_stack[g_top]);
    --g_top;
    return true;
}

bool D3D_TransformStackTop() {
    if (g_top < 0) return false;
    SetWorld(g_stack[g_top]);
    return true;
}

bool D3D_TransformStackDiscard() {
    if (g_top < 0) return false;
    --g_top;
    return true;
}

void D3D_TransformVertex(float* x, float* y, float* z) {
    float m[16];
    Graphics_GetMatrix(MATRIX_WORLD, m);
    // The inputs are copied first because *x is overwritten before *y and *z are computed from it.
    float px = *x, py = *y, pz = *z;
    *x = px * m[0] + py * m[4] + pz * m[8] + m[12];
    *y = px * m[1] + py * m[5] + pz * m[9] + m[13];
    *z = px * m[2] + py * m[6] + pz * m[10] + m[14];
}
