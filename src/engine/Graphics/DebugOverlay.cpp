#include "Graphics/DebugOverlay.h"

#include <cstring>

#include "Graphics/Graphics_Texture.h"
#include "Graphics/TexturePageEntry_Draw.h"
#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/Graphics_Support.h"
#include "Graphics_API/Graphics_Transforms.h"
#include "Graphics_API/RenderStateCache.h"
#include "Graphics_API/VertexBatch.h"
#include "Platform/ServiceTable.h"

int32_t FrameCounter = 0;
constinit DebugOverlayServices g_DebugOverlayServices;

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

void DebugOverlay_Draw() {
    if (Service_Ask(g_DebugOverlayServices.viewsOn, false) && Graphics_Device()) {
        DebugOverlay_BeginDraw();
        Service_Do(g_DebugOverlayServices.drawViews);
        DebugOverlay_EndDraw();
    }
    ++FrameCounter;
}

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

// A stand-in until the developer tools' overlay lands: its text and boxes,
// drawn with the glyph texture the built-in font uses. That work replaces
// these four.

namespace {

const uint8_t* GlyphOf(char c) {
    const int code = static_cast<unsigned char>(c);
    if (code < DebugOverlay_FirstGlyph || code > DebugOverlay_LastGlyph) return nullptr;
    return g_DebugOverlayGlyphMetrics[code - DebugOverlay_FirstGlyph];
}

// Two triangles over (x1, y1)-(x2, y2) with texture corners (u1, v1)-(u2, v2).
void Quad(DeviceTexture* texture, float x1, float y1, float x2, float y2, float u1, float v1, float u2, float v2,
          uint32_t colour) {
    auto* v = static_cast<TexVertex*>(Batch_AllocVertices(GFXPT_TRIANGLELIST, texture, 24, 6));
    if (v == nullptr) return;
    const float xs[6] = {x1, x2, x2, x2, x1, x1}, ys[6] = {y1, y1, y2, y2, y2, y1};
    const float us[6] = {u1, u2, u2, u2, u1, u1}, vs[6] = {v1, v1, v2, v2, v2, v1};
    for (int j = 0; j < 6; ++j) v[j] = {xs[j], ys[j], 0.5f, colour, us[j], vs[j]};
}

void PrintAt(DeviceTexture* texture, float x, float y, const char* text, uint32_t colour) {
    for (const char* c = text; *c != 0; ++c) {
        const uint8_t* g = GlyphOf(*c);
        if (g == nullptr) continue;
        Quad(texture, x, y, x + g[2], y + g[3], g[0] / 256.0f, g[1] / 128.0f, (g[0] + g[2]) / 256.0f,
             (g[1] + g[3]) / 128.0f, colour);
        x += g[2];
    }
}

}  // namespace

float DebugOverlay_TextWidth(const char* text) {
    float width = 0;
    for (const char* c = text; c != nullptr && *c != 0; ++c) {
        if (const uint8_t* g = GlyphOf(*c)) width += g[2];
    }
    return width;
}

float DebugOverlay_LineHeight() { return static_cast<float>(g_DebugOverlayGlyphMetrics[0][3] + 2); }

void DebugOverlay_PrintOutlined(float x, float y, const char* text, uint32_t outline, uint32_t colour) {
    const int slot = DebugOverlay_GlyphTexture();
    DeviceTexture* texture = slot >= 0 ? Texture_GetDevice(slot) : nullptr;
    if (texture == nullptr || text == nullptr) return;
    static const float kAround[4][2] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};
    for (const auto& d : kAround) PrintAt(texture, x + d[0], y + d[1], text, outline);
    PrintAt(texture, x, y, text, colour);
}

void DebugOverlay_DrawRect(float x1, float y1, float x2, float y2, uint32_t colour) {
    Quad(nullptr, x1, y1, x2, y2, 0, 0, 0, 0, colour);
}

namespace {
// The device manager draws the overlay over every frame from the start of the
// program.
const ServiceInstaller s_services([] {
    g_DisplayServices.drawOverlay = DebugOverlay_Draw;
});
}  // namespace
