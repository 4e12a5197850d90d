#include "Debug/DebugOverlay.h"

#include <cstring>

#include "Graphics/Graphics_Support.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/Graphics_Transforms.h"
#include "Graphics_API/RenderStateCache.h"
#include "Graphics_API/VertexBatch.h"

int32_t FrameCounter = 0;

namespace {

// The glyph texture's slot, and the texture list it was made in: dropping
// the list frees the slot with the others.
int g_glyphSlot = -1;
uint32_t g_glyphGeneration = 0;

// What BeginDraw replaced. Overlay drawing does not nest.
struct Saved {
    bool open = false;
    float matrix[3][16];
    int viewport[4];
    TransformState transforms;
} g_saved;

}  // namespace

void DebugOverlay_Draw() { ++FrameCounter; }

void DebugOverlay_BeginMarker(uint32_t, const char*) {}
void DebugOverlay_EndMarker() {}

void DebugOverlay_Init() {
    if (g_glyphSlot >= 0 && g_glyphGeneration == g_TextureListGeneration && Texture_IsValid(g_glyphSlot)) return;
    g_glyphSlot = -1;
    g_glyphGeneration = g_TextureListGeneration;
    if (!Graphics_Device()) return;
    DeviceTexture* device = DeviceTexture_FromBuiltinImage(DebugOverlay_GlyphImage);
    if (device) g_glyphSlot = Texture_WrapDevice(device, 256, 128);
}

int DebugOverlay_GlyphTexture() {
    DebugOverlay_Init();
    return g_glyphSlot;
}

void DebugOverlay_BeginDraw() {
    if (g_saved.open || !Graphics_Device()) return;
    Batch_Flush();
    TransformState& t = g_Transforms;
    g_saved.open = true;
    g_saved.transforms = t;
    for (int i = 0; i < 3; ++i) std::memcpy(g_saved.matrix[i], t.matrix[i], sizeof g_saved.matrix[i]);
    g_saved.viewport[0] = t.viewportX;
    g_saved.viewport[1] = t.viewportY;
    g_saved.viewport[2] = t.viewportW;
    g_saved.viewport[3] = t.viewportH;
    RenderStateCache::PushState();

    // Flat 2D: nothing the game set for its own drawing may hide the overlay.
    RenderStateCache::SetState(RS_ZENABLE, 0);
    RenderStateCache::SetState(RS_CULLMODE, 0);
    RenderStateCache::SetState(RS_LIGHTING, 0);
    RenderStateCache::SetState(RS_FOGENABLE, 0);
    RenderStateCache::SetState(RS_ALPHATEST, 0);
    RenderStateCache::SetState(RS_STENCILENABLE, 0);

    int w = g_Display.backBufferWidth, h = g_Display.backBufferHeight;
    Graphics_SetViewportRect(0, 0, w, h);
    float m[16];
    Matrix_Identity(m);
    Graphics_SetMatrix(MATRIX_WORLD, m);
    // Window pixel (x, y) lands on the centre-origin of the orthographic
    // projection; the projection adds the device's half-pixel offset itself.
    m[12] = -static_cast<float>(w) / 2;
    m[13] = -static_cast<float>(h) / 2;
    m[14] = 16000;
    Graphics_SetMatrix(MATRIX_VIEW, m);
    Matrix_BuildOrtho(m, static_cast<float>(w), -static_cast<float>(h), 1, 32000);
    Graphics_SetMatrix(MATRIX_PROJECTION, m);
}

void DebugOverlay_EndDraw() {
    if (!g_saved.open) return;
    g_saved.open = false;
    Batch_Flush();
    RenderStateCache::PopState();
    const int* v = g_saved.viewport;
    Graphics_SetViewportRect(v[0], v[1], v[2], v[3]);
    // The saved projection already holds its half-pixel offset: set it raw.
    g_Transforms.halfPixelOffset = false;
    for (int i = 0; i < 3; ++i) Graphics_SetMatrix(i, g_saved.matrix[i]);
    g_Transforms = g_saved.transforms;
}
