/*
 * Holds the renderer's transforms, viewport, view area and cull bounds in g_Transforms and passes
 * changes on to the device. View setup builds its matrices and sends them through
 * Graphics_SetMatrix, which flushes queued vertices, refreshes the combined matrices and notifies
 * the shader hook. Cull bounds are computed lazily behind a dirty flag. Clearing either uses the
 * device or borrows this same state to draw a quad, then puts it back.
 */
#include "Graphics_API/Graphics_Transforms.h"

#include <cmath>
#include <cstring>

#include "Graphics_API/GraphicsDevice.h"
#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/Graphics_Support.h"
#include "Graphics_API/RenderStateCache.h"
#include "Graphics_API/ShaderM.h"
#include "Graphics_API/TexturesM.h"
#include "Graphics_API/VertexBatch.h"

TransformState g_Transforms;
// Optional hook called at the end of Graphics_SetMatrix with the whole matrix array, combined
// matrices included.
void (*g_ShaderMatrixUpload)(const float (*matrices)[16]) = nullptr;

namespace {
TransformState& T = g_Transforms;

// The order matters, because the second product reads the world-view matrix that the first has
// just written.
void Recompute() {
    Matrix_Multiply(T.matrix[MATRIX_WORLD_VIEW], T.matrix[MATRIX_WORLD], T.matrix[MATRIX_VIEW]);
    Matrix_Multiply(T.matrix[MATRIX_WVP], T.matrix[MATRIX_WORLD_VIEW], T.matrix[MATRIX_PROJECTION]);
}
}  // namespace

void Graphics_ResetTransforms() {
    for (auto& m : T.matrix) Matrix_Identity(m);
    T.halfPixelOffset = true;
    T.viewportX = T.viewportY = T.viewportW = T.viewportH = 0;
    T.viewX = T.viewY = T.viewW = T.viewH = T.viewAngle = 0.0f;
    T.areaLeft = T.areaTop = T.areaRight = T.areaBottom = 0;
    T.cullLeft = T.cullTop = T.cullRight = T.cullBottom = 0;
    T.cullDirty = true;
    T.orthographic = true;
    T.nearPlane = 1.0f;
    T.farPlane = 32000.0f;
}

// Without a device nothing is stored. Any index other than view or projection is treated as world.
void Graphics_SetMatrix(int index, const float* matrix) {
    GfxDevice* device = Graphics_Device();
    if (!device) return;
    // Vertices already queued belong to the old matrix, so they must be drawn before it changes.
    Batch_Flush();
    if (index != MATRIX_VIEW && index != MATRIX_PROJECTION) index = MATRIX_WORLD;
    float* m = T.matrix[index];
    std::memcpy(m, matrix, 16 * sizeof(float));
    // Clip space is 2 units wide, so 1 / width is half a pixel: 0.00125 for a viewport 800 wide.
    // The shift is stored in the matrix, so Graphics_GetMatrix returns it too, and the viewport
    // size must be set before the projection for the shift to match.
    if (index == MATRIX_PROJECTION && T.halfPixelOffset) {
        float w = T.viewportW ? static_cast<float>(T.viewportW) : 1.0f;
        float h = T.viewportH ? static_cast<float>(T.viewportH) : 1.0f;
        m[12] -= 1.0f / w;
        m[13] += 1.0f / h;
    }
    Recompute();
    static const GfxTransform kind[3] = {GFXTS_VIEW, GFXTS_PROJECTION, GFXTS_WORLD};
    device->SetTransform(kind[index], m);
    if (index == MATRIX_PROJECTION) D3D_UpdateFogRange();
    if (g_ShaderMatrixUpload) g_ShaderMatrixUpload(T.matrix);
}

void Graphics_GetMatrix(int index, float* out) {
    if (index < 0 || index > MATRIX_WVP) index = MATRIX_WORLD;
    std::memcpy(out, T.matrix[index], 16 * sizeof(float));
}

void Graphics_SetViewportRect(int x, int y, int width, int height) {
    GfxDevice* device = Graphics_Device();
    if (!device) return;
    Batch_Flush();
    T.viewportX = x;
    T.viewportY = y;
    T.viewportW = width;
    T.viewportH = height;
    device->SetViewport({x, y, width, height, 0.0f, 1.0f});
}

// Stores the whole-number box that encloses the view. Unrotated edges are widened by 0.999 before
// truncation, so x 10 and width 100 give 9 and 110. A rotated view uses its bounding box about the
// same centre: 200 by 100 at the origin, turned 90 degrees, spans about 50 to 150 across and -50
// to 150 down.
void Graphics_SetViewArea(float x, float y, float width, float height, float angle) {
    if (std::fabs(angle) < 0.001f) {
        T.areaLeft = static_cast<int>(x - 0.999f);
        T.areaTop = static_cast<int>(y - 0.999f);
        T.areaRight = static_cast<int>(x + width + 0.999f);
        T.areaBottom = static_cast<int>(y + height + 0.999f);
    } else {
        float r = angle * 0.017453292f;
        float s = std::fabs(std::sin(r)), c = std::fabs(std::cos(r));
        float bw = c * width + s * height, bh = s * width + c * height;
        T.areaLeft = static_cast<int>(x + (width - bw) / 2.0f);
        T.areaTop = static_cast<int>(y + (height - bh) / 2.0f);
        T.areaRight = static_cast<int>(x + (width + bw) / 2.0f);
        T.areaBottom = static_cast<int>(y + (height + bh) / 2.0f);
    }
    T.cullDirty = true;
}

void Graphics_SetCurrentView(float x, float y, float width, float height, float angle) {
    T.viewX = x;
    T.viewY = y;
    T.viewW = width;
    T.viewH = height;
    T.viewAngle = angle;
    Graphics_SetViewArea(x, y, width, height, angle);
}

void Graphics_SetView2D(float x, float y, float width, float height, float angle) {
    Graphics_SetCurrentView(x, y, width, height, angle);
    float cx = x + width / 2.0f, cy = y + height / 2.0f;
    float view[16], proj[16];
    const float s = 1.0f;  // vertical sign
    T.nearPlane = 1.0f;
    T.farPlane = 32000.0f;
    if (g_GPUSide.mode3D && g_GPUSide.perspective) {
        // The eye stands one view width in front of z 0 and the frustum is 1 unit wide at distance
        // 1, so the plane z 0 shows exactly the view's width. For 640 by 480 the near size is 1 by
        // 0.75, which grows to 640 by 480 at distance 640.
        Matrix_BuildLookAtCentre(view, cx, cy, -width, angle);
        T.orthographic = false;
        Matrix_BuildPerspective(proj, 1.0f, (height / width) * s, 1.0f, 32000.0f);
    } else {
        // From z -16000, the range 1 to 32000 covers z -15999 to 16000. Outside 3D mode the
        // negative height makes y grow downwards on screen.
        Matrix_BuildLookAtCentre(view, cx, cy, -16000.0f, angle);
        T.orthographic = true;
        Matrix_BuildOrtho(proj, width, g_GPUSide.mode3D ? s * height : s * -height, 1.0f, 32000.0f);
    }
    Graphics_SetMatrix(MATRIX_VIEW, view);
    Graphics_SetMatrix(MATRIX_PROJECTION, proj);
}

// Graphics_SetMatrix leaves the flag alone, so after a world matrix change the cached bounds
// persist until this is called.
void Graphics_InvalidateCullBounds() { T.cullDirty = true; }

// Carries the corners of the view area back through the inverse world matrix, at z 0, and keeps
// their enclosing box. Bounds can then be compared with untransformed coordinates.
void Graphics_UpdateCullBounds() {
    if (!T.cullDirty) return;
    float inv[16];
    std::memcpy(inv, T.matrix[MATRIX_WORLD], sizeof(inv));
    Matrix_Invert(inv);
    const float cx[4] = {static_cast<float>(T.areaLeft), static_cast<float>(T.areaRight),
                         static_cast<float>(T.areaRight), static_cast<float>(T.areaLeft)};
    const float cy[4] = {static_cast<float>(T.areaTop), static_cast<float>(T.areaTop),
                         static_cast<float>(T.areaBottom), static_cast<float>(T.areaBottom)};
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int i = 0; i < 4; ++i) {
        float x = cx[i] * inv[0] + cy[i] * inv[4] + inv[12];
        float y = cx[i] * inv[1] + cy[i] * inv[5] + inv[13];
        // The first corner seeds all four limits; otherwise the initial zeros would count as a
        // point in the box.
        if (i == 0 || x < minX) minX = x;
        if (i == 0 || x > maxX) maxX = x;
        if (i == 0 || y < minY) minY = y;
        if (i == 0 || y > maxY) maxY = y;
    }
    T.cullLeft = static_cast<int>(minX);
    T.cullTop = static_cast<int>(minY);
    T.cullRight = static_cast<int>(maxX);
    T.cullBottom = static_cast<int>(maxY);
    T.cullDirty = false;
}

void Graphics_Clear(uint32_t colour, float depth, uint32_t stencil, uint32_t flags) {
    GfxDevice* device = Graphics_Device();
    if (!device || flags == 0 || g_Display.sceneDepth < 1) return;
    Batch_Flush();
    // Swaps red and blue and keeps the top byte, so 0xFF0000FF becomes 0xFFFF0000.
    uint32_t argb = (colour & 0xFF00FF00u) | ((colour & 0xFF) << 16) | ((colour >> 16) & 0xFF);
    if (!g_Display.manualClears) {
        uint32_t deviceFlags = (flags & 1 ? GFXCLEAR_TARGET : 0u) | (flags & 2 ? GFXCLEAR_ZBUFFER : 0u) |
                               (flags & 4 ? GFXCLEAR_STENCIL : 0u);
        device->Clear(deviceFlags, argb, 1.0f, 0);
        return;
    }
    // Drivers that clear badly get a full-target quad in clip space instead.
    GfxSurface* targets[4] = {};
    int count = 0;
    // count advances only on success, so the targets found are packed without gaps and a failed
    // slot is reused.
    for (int i = 0; i < g_Display.simultaneousRTs && i < 4; ++i)
        if (device->GetRenderTarget(i, &targets[count]) == GFX_OK && targets[count]) ++count;
    GfxSurface* depthSurface = nullptr;
    device->GetDepthStencilSurface(&depthSurface);
    float saved[3][16];
    for (int i = 0; i < 3; ++i) std::memcpy(saved[i], T.matrix[i], sizeof(saved[i]));
    RenderStateCache::PushState();
    // The quad is drawn without a shader; the bound one and a pending
    // request come back afterwards.
    CShader* boundShader = Shader_Current();
    CShader* requestedShader = Shader_Requested();
    Shader_SetPending(nullptr);
    Shader_Apply();
    RenderStateCache::SetState(RS_ZENABLE, 1);
    RenderStateCache::SetState(RS_ZFUNC, 8);
    RenderStateCache::SetState(RS_ALPHABLEND, 0);
    RenderStateCache::SetState(RS_ALPHATEST, 0);
    RenderStateCache::SetState(RS_LIGHTING, 0);
    RenderStateCache::SetState(RS_CULLMODE, 0);
    // The requested flags become write masks, so a depth-only clear leaves colour untouched and a
    // colour-only clear leaves depth untouched.
    RenderStateCache::SetState(RS_COLORWRITE, flags & 1 ? 15 : 0);
    RenderStateCache::SetState(RS_ZWRITE, flags & 2 ? 1 : 0);
    // Must precede the identity matrices, or the projection would be shifted and the quad would
    // miss the target's exact edges.
    T.halfPixelOffset = false;
    float identity[16];
    Matrix_Identity(identity);
    for (int i = 0; i < 3; ++i) {
        Graphics_SetMatrix(i, identity);
        Graphics_InvalidateCullBounds();
    }
    if (count > 1) {
        RenderTarget_Push();
        // The other slots are emptied so that each target can be bound alone in slot 0. Depth is
        // attached for the first pass only, as one pass is enough to write it.
        for (int i = 1; i < count; ++i) device->SetRenderTarget(i, nullptr);
    }
    for (int i = 0; i < count; ++i) {
        if (count > 1) {
            device->SetRenderTarget(0, targets[i]);
            device->SetDepthStencilSurface(i == 0 ? depthSurface : nullptr);
        }
        struct V { float x, y, z; uint32_t c; };
        auto* v = static_cast<V*>(Batch_AllocVertices(GFXPT_TRIANGLESTRIP, nullptr, 16, 4));
        v[0] = {-1, -1, depth, argb};
        v[1] = {-1, 1, depth, argb};
        v[2] = {1, -1, depth, argb};
        v[3] = {1, 1, depth, argb};
        // Draws the quad now, while its own target is still bound.
        Batch_Flush();
    }
    if (count > 1) RenderTarget_Pop();
    for (int i = 0; i < count; ++i) targets[i]->Release();
    if (depthSurface) depthSurface->Release();
    RenderStateCache::PopState();
    // The saved projection already contains the half-pixel shift, so it is restored while the
    // offset is still off; turning it on earlier would add the shift twice.
    for (int i = 0; i < 3; ++i) Graphics_SetMatrix(i, saved[i]);
    // The bound shader is applied at once, while the earlier request is only put back as pending,
    // so the next apply still picks it up.
    Shader_SetPending(boundShader);
    Shader_Apply();
    Shader_SetPending(requestedShader);
    T.halfPixelOffset = true;
    (void)stencil;
}
