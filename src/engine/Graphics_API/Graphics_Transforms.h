#pragma once
// The view, projection and world transforms, the viewport, the legacy 2D
// view, the view area and culling bounds, and clears. Everything here flushes
// the batch first, so a change never affects vertices already queued.

#include <cstdint>

enum { MATRIX_VIEW = 0, MATRIX_PROJECTION = 1, MATRIX_WORLD = 2, MATRIX_WORLD_VIEW = 3, MATRIX_WVP = 4 };

struct TransformState {
    float matrix[5][16];
    bool halfPixelOffset;
    int viewportX, viewportY, viewportW, viewportH;
    float viewX, viewY, viewW, viewH, viewAngle;
    int areaLeft, areaTop, areaRight, areaBottom;
    int cullLeft, cullTop, cullRight, cullBottom;
    bool cullDirty;
    bool orthographic;
    float nearPlane, farPlane;
};
extern TransformState g_Transforms;

void Graphics_ResetTransforms();
void Graphics_SetMatrix(int index, const float* matrix);
void Graphics_GetMatrix(int index, float* out);
void Graphics_SetViewportRect(int x, int y, int width, int height);
void Graphics_SetView2D(float x, float y, float width, float height, float angle);
void Graphics_SetViewArea(float x, float y, float width, float height, float angle);
// Records the current view rectangle and angle and sets its culling area.
void Graphics_SetCurrentView(float x, float y, float width, float height, float angle);
void Graphics_InvalidateCullBounds();
void Graphics_UpdateCullBounds();
// colour is 0xAABBGGRR; flags 1 colour, 2 depth, 4 stencil.
void Graphics_Clear(uint32_t colour, float depth, uint32_t stencil, uint32_t flags);
// Called whenever a shader is current and the matrices change (shader module).
extern void (*g_ShaderMatrixUpload)(const float (*matrices)[16]);
