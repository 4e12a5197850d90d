/*
 * Measures each frame with coloured, nested time markers and draws the debug overlay over the
 * finished picture: timing bars, frame rate, a panel opened by taps, and text. A frame starts at
 * the first scene or marker after the last draw, and DebugOverlay_Draw ends it, updates the
 * statistics, handles a tap and then draws what DebugFlagWord asks for. Markers, statistics and
 * tap progress share one static record. Drawing happens between DebugOverlay_BeginDraw and
 * DebugOverlay_EndDraw, which save and restore the game's render state, viewport and matrices.
 */
#include "Graphics/DebugOverlay.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Code/Console.h"
#include "Code/VM_Debugger.h"
#include "Core/GameData.h"
#include "Core/RunFlags.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics/Graphics_Window.h"
#include "Graphics/TexturePageEntry_Draw.h"
#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/Graphics_Support.h"
#include "Graphics_API/Graphics_Transforms.h"
#include "Graphics_API/RenderStateCache.h"
#include "Graphics_API/TexturesM.h"
#include "Graphics_API/VertexBatch.h"
#include "Platform/ServiceTable.h"
#include "Platform/Timing.h"

int32_t FrameCounter = 0;
// Constant initialisation makes the table ready before any start-up code that runs to fill it in.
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

void DebugOverlay_Init() {
    // The slot number alone proves nothing, since a rebuilt texture list may give it to another
    // texture; the generation must match as well.
    if (g_glyphSlot >= 0 && g_glyphGeneration == g_TextureListGeneration && Texture_IsValid(g_glyphSlot)) return;
    g_glyphSlot = -1;
    g_glyphGeneration = g_TextureListGeneration;
    // Without a device the slot stays -1, so a later call tries again.
    if (!Graphics_Device()) return;
    DeviceTexture* device = DeviceTexture_FromBuiltinImage(DebugOverlay_GlyphImage);
    if (device) g_glyphSlot = Texture_WrapDevice(device, 256, 128);
}

int DebugOverlay_GlyphTexture() {
    // Asking on each use lets the glyphs be remade after the texture list was dropped.
    DebugOverlay_Init();
    return g_glyphSlot;
}

void DebugOverlay_BeginDraw() {
    if (g_saved.open || !Graphics_Device()) return;
    // Vertices the game has already queued must be drawn under its own states and matrices, before
    // any of them change.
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
    // Overlay depths lie between 0 and 1, so this offset sets them well inside the near and far
    // planes of 1 and 32000.
    m[14] = 16000;
    Graphics_SetMatrix(MATRIX_VIEW, m);
    Matrix_BuildOrtho(m, static_cast<float>(w), -static_cast<float>(h), 1, 32000);
    Graphics_SetMatrix(MATRIX_PROJECTION, m);
}

// Does nothing unless a matching DebugOverlay_BeginDraw took effect, so the pair can be called
// without a device.
void DebugOverlay_EndDraw() {
    if (!g_saved.open) return;
    g_saved.open = false;
    // The overlay's own vertices have to go out while its flat 2D states are still in force.
    Batch_Flush();
    RenderStateCache::PopState();
    const int* v = g_saved.viewport;
    Graphics_SetViewportRect(v[0], v[1], v[2], v[3]);
    // The saved projection already holds its half-pixel offset: set it raw.
    g_Transforms.halfPixelOffset = false;
    for (int i = 0; i < 3; ++i) Graphics_SetMatrix(i, g_saved.matrix[i]);
    // The whole record is copied back last because the calls above have altered it, the half-pixel
    // flag among others.
    g_Transforms = g_saved.transforms;
}

// ---- Markers, frame rate and statistics ------------------------------------------------

namespace {

constexpr int32_t kMaxMarkers = 1024;
constexpr int32_t kMaxOpen = 20;
// One budget (1/15 s) spans the window's base width in the timing bars.
constexpr float kBudgetMicros = 1e6f / 15.0f;

// The open stack holds pointers into the markers array, so depth and markerCount must be cleared
// together. Minimum and maximum start at the opposite extremes so that the first counted frame
// replaces both.
struct Overlay {
    DebugOverlayMarker markers[kMaxMarkers];
    int32_t markerCount = 0;
    DebugOverlayMarker* open[kMaxOpen];
    int32_t depth = 0;
    bool frameStarted = false;
    uint64_t frameStart = 0;
    float frameRate = 0;
    int32_t minimum = INT_MAX, maximum = INT_MIN, average = 30, frames = 0;
    int32_t tapProgress = 0;
} O;

uint64_t Now() { return static_cast<uint64_t>(Timing_NowMicros()); }

// Text colours are engine colours: red and blue change places for the vertex.
uint32_t SwapRedBlue(uint32_t c) { return (c & 0xFF00FF00u) | ((c & 0xFFu) << 16) | ((c >> 16) & 0xFFu); }

// Gives a glyph's four bytes: left, top, width and height in the glyph texture. Codes outside the
// table give null, which callers treat as a character of no width.
const uint8_t* GlyphOf(unsigned char code) {
    if (code < DebugOverlay_FirstGlyph || code > DebugOverlay_LastGlyph) return nullptr;
    return g_DebugOverlayGlyphMetrics[code - DebugOverlay_FirstGlyph];
}

// The parameter w is the second texture coordinate, not a width.
void SetVertex(TexVertex* v, float x, float y, float z, uint32_t colour, float u = 0, float w = 0) {
    *v = {x, y, z, colour, u, w};
}

// Two triangles over (x1, y1)-(x2, y2) with texture corners (u1, v1)-(u2, v2).
void OverlayQuad(TexVertex* v, float x1, float y1, float x2, float y2, float z, uint32_t colour, float u1 = 0, float v1 = 0,
          float u2 = 0, float v2 = 0) {
    SetVertex(v++, x1, y1, z, colour, u1, v1);
    SetVertex(v++, x2, y1, z, colour, u2, v1);
    SetVertex(v++, x2, y2, z, colour, u2, v2);
    SetVertex(v++, x2, y2, z, colour, u2, v2);
    SetVertex(v++, x1, y2, z, colour, u1, v2);
    SetVertex(v, x1, y1, z, colour, u1, v1);
}

void DrawTimingBars() {
    if (g_Debugger.paused) return;
    const float width = static_cast<float>(Window_GetBaseWidth());
    auto xOf = [&](uint64_t t) {
        // The signed cast keeps a time before the frame's start slightly negative instead of
        // enormous. On a base width of 1280, a time 16667 microseconds into the frame lands at
        // about x = 320.
        return (static_cast<float>(static_cast<int64_t>(t - O.frameStart))) / kBudgetMicros * width;
    };
    if (O.markerCount > 0) {
        auto* v = static_cast<TexVertex*>(Batch_AllocVertices(GFXPT_TRIANGLELIST, nullptr, 24, 6 * O.markerCount));
        if (v != nullptr) {
            for (int32_t i = 0; i < O.markerCount; ++i) {
                const DebugOverlayMarker& m = O.markers[i];
                // Bars follow the order in which the markers were opened, so an inner marker's bar
                // lies over that of the marker around it.
                OverlayQuad(v + 6 * i, xOf(m.start), 10, xOf(m.end), 20, 0.5f, SwapRedBlue(m.colour));
            }
        }
    }
    // Quarters of the budget.
    auto* lines = static_cast<TexVertex*>(Batch_AllocVertices(GFXPT_LINELIST, nullptr, 24, 10));
    if (lines == nullptr) return;
    // Five lines bound the four quarters, each 1/60 s long. A width of 1280 puts them at 0, 320,
    // 640, 960 and 1280.
    const int quarter = static_cast<int>(width) / 4;
    for (int i = 0; i < 5; ++i) {
        const float x = static_cast<float>(i * quarter);
        SetVertex(lines + 2 * i, x, 8, 0.4f, 0xFFFFFFFF);
        SetVertex(lines + 2 * i + 1, x, 20, 0.4f, 0xFFFFFFFF);
    }
}

// The panel's tap sequences: a column, a row and a tolerance per step on a
// 10 x 10 grid over the window's base area.
struct TapStep {
    int8_t column, row, tolerance;
};
// With a tolerance of 1, a step at column 0 accepts columns 0 and 1, and one at column 9 accepts 8
// and 9.
constexpr TapStep kOpenPanel[7] = {{0, 0, 1}, {9, 0, 1}, {9, 9, 1}, {0, 9, 1}, {0, 0, 1}, {9, 9, 1}, {0, 0, 1}};
constexpr TapStep kShowItems[8] = {{5, 5, 1}, {0, 5, 1}, {9, 5, 1}, {5, 5, 1},
                                   {5, 0, 1}, {5, 9, 1}, {5, 5, 1}, {5, 5, 1}};

// One tap against a sequence; true when it completes it. One progress
// counter serves both sequences.
template <size_t N>
bool MatchTapSequence(const TapStep (&steps)[N], float x, float y) {
    const float w = static_cast<float>(Window_GetBaseWidth()), h = static_cast<float>(Window_GetBaseHeight());
    if (w <= 0 || h <= 0) return false;
    const int column = static_cast<int>(x / w * 10), row = static_cast<int>(y / h * 10);
    // The sign is tested on x and y themselves, because the cast cuts -0.5 to cell 0.
    if (x < 0 || y < 0 || column > 9 || row > 9) return false;
    // A count of 7 fits the eight-step sequence but would index past the end of the seven-step
    // one, so a count out of range falls back to step 0.
    const TapStep& s = steps[O.tapProgress < int32_t(N) ? O.tapProgress : 0];
    if (std::abs(column - s.column) > s.tolerance || std::abs(row - s.row) > s.tolerance) {
        // A wrong tap restarts the sequence and is not itself tried as a first step.
        O.tapProgress = 0;
        return false;
    }
    if (++O.tapProgress < int32_t(N)) return false;
    O.tapProgress = 0;
    return true;
}

// While the panel is hidden only its opening sequence is watched. Once it is open, a tap can close
// it, reveal the items or, when they are shown, toggle one of them.
void HandleTaps() {
    float x = 0, y = 0;
    if (!Service_Ask(g_DebugOverlayServices.tap, false, &x, &y)) return;
    int32_t& flags = DebugFlagWord;
    if (!(flags & DEBUG_OVERLAY_PANEL)) {
        if (MatchTapSequence(kOpenPanel, x, y)) flags |= DEBUG_OVERLAY_PANEL;
        return;
    }
    const float w = static_cast<float>(Window_GetBaseWidth());
    // This box lies over the CLOSE text that DrawPanel prints at (w - 80, 80); the two must move
    // together.
    if (x > w - 80 && x < w - 16 && y >= 81 && y <= 95) flags &= ~(DEBUG_OVERLAY_PANEL | DEBUG_OVERLAY_PANEL_ITEMS);
    if (flags & DEBUG_OVERLAY_PANEL_ITEMS) {
        // The two item boxes likewise match the FPS and AUDIO lines printed at (10, 10) and (10,
        // 30).
        if (x >= 11 && x <= 73 && y >= 11 && y <= 25)
            flags ^= DEBUG_OVERLAY_TIMING;
        else if (x > 10 && x < 74 && y > 30 && y < 46)
            flags ^= DEBUG_OVERLAY_AUDIO;
        return;
    }
    if (MatchTapSequence(kShowItems, x, y)) flags |= DEBUG_OVERLAY_PANEL_ITEMS;
}

void DrawPanel() {
    const float w = static_cast<float>(Window_GetBaseWidth());
    DebugOverlay_DrawRect(0, 0, w, 100, 0xC0000000);
    DebugOverlay_PrintCentered(40, w, 0xFFFFFFFF, "Vexo Games Runner v%d.%d(%d)[%s]%c", 1, 0, 999, "r32908", ' ');
    const GameDataHeader& header = GameData_Header();
    // The game's line is left out while headerOffset is 0.
    if (GameData_State().headerOffset != 0)
        DebugOverlay_PrintCentered(54, w, 0xFFFFFFFF, "Game : %s v%d.%d", header.gameName ? header.gameName : "",
                                   int(header.major), int(header.minor));
    DebugOverlay_Print(w - 80, 80, 0xFFFFFFFF, "CLOSE");
    if (DebugFlagWord & DEBUG_OVERLAY_PANEL_ITEMS) {
        DebugOverlay_Print(10, 10, 0xFFFFFFFF, "FPS : %s", DebugFlagWord & DEBUG_OVERLAY_TIMING ? "ON" : "OFF");
        DebugOverlay_Print(10, 30, 0xFFFFFFFF, "AUDIO : %s", DebugFlagWord & DEBUG_OVERLAY_AUDIO ? "ON" : "OFF");
    }
}

DeviceTexture* GlyphDevice() {
    const int slot = DebugOverlay_GlyphTexture();
    return slot >= 0 ? Texture_GetDevice(slot) : nullptr;
}

float FormatAndDraw(float x, float y, uint32_t colour, const char* format, va_list args) {
    char text[2048];
    // Text longer than 2047 characters is cut to fit the buffer.
    std::vsnprintf(text, sizeof text, format, args);
    return DebugOverlay_DrawText(x, y, 1, 1, colour, text, INT_MAX);
}

}  // namespace

void DebugOverlay_ResetFrame() {
    O.depth = 0;
    O.markerCount = 0;
    // Must be set before the marker below is opened: DebugOverlay_BeginMarker calls back here
    // while the flag is false, and the two would recurse without end.
    O.frameStarted = true;
    O.frameStart = Now();
    g_FrameTextureBinds = 0;
    g_FrameBatches = 0;
    // The total is therefore always marker 0, which DebugOverlay_Draw relies on for the frame's
    // length.
    DebugOverlay_BeginMarker(DEBUG_MARKER_TOTAL, "Total");
}

void DebugOverlay_BeginSceneFrame() {
    // Further scenes in the same frame keep the first start time and the markers gathered so far.
    if (!O.frameStarted) DebugOverlay_ResetFrame();
}

void DebugOverlay_BeginMarker(uint32_t colour, const char* name) {
    if (!O.frameStarted) DebugOverlay_ResetFrame();
    // Past either limit the marker is ignored; its end closes the one below.
    if (O.markerCount >= kMaxMarkers || O.depth >= kMaxOpen) return;
    DebugOverlayMarker& m = O.markers[O.markerCount++];
    // End starts equal to start, so a marker that is never closed has length 0.
    m.start = m.end = Now();
    m.colour = colour;
    m.name = name;
    O.open[O.depth++] = &m;
}

void DebugOverlay_EndMarker() {
    // An end without an open marker is ignored.
    if (O.depth <= 0) return;
    O.open[--O.depth]->end = Now();
}

void DebugOverlay_Draw() {
    if (!O.frameStarted) DebugOverlay_ResetFrame();
    // Closes one marker only. It is the total when all the others have been closed, so begin and
    // end calls must balance before the draw.
    if (O.depth > 0) DebugOverlay_EndMarker();
    const uint64_t total = O.markers[0].end - O.markers[0].start;
    const uint64_t outside = static_cast<uint64_t>(std::max<int64_t>(0, g_Display.paceMicros + g_Display.presentMicros));
    // Time spent pacing and presenting is added to the measured work: 12000 + 8000 microseconds
    // give 50 fps. The floor of 1 avoids dividing by zero.
    const int32_t fps = static_cast<int32_t>(1e6 / static_cast<double>(std::max<uint64_t>(1, total + outside)));
    // The counter rises after this test, so the first 101 frames are left out of the statistics.
    if (O.frames > 100) {
        O.minimum = std::min(O.minimum, fps);
        O.maximum = std::max(O.maximum, fps);
        // A running average in whole numbers that favours recent frames: from 30, two frames at 60
        // give 45 and then 52.
        O.average = (O.average + fps) / 2;
    }
    ++O.frames;
    // Runs before the drawing, so a flag changed by a tap shows in this same frame, and also runs
    // when there is no device.
    HandleTaps();
    // This rate counts only the time inside the total marker, so it is never below the one printed
    // on screen.
    O.frameRate = static_cast<float>(1e6 / static_cast<double>(std::max<uint64_t>(1, total)));
    if (Graphics_Device()) {
        DebugOverlay_BeginDraw();
        if (DebugFlagWord & DEBUG_OVERLAY_TIMING) {
            DrawTimingBars();
            DebugOverlay_PrintOutlined(0, 0, 0xFF000000, 0xFFFFFFFF, "%dfps\t\t(%d)(%d)", fps, g_FrameTextureBinds,
                                       g_FrameBatches);
        }
        if (DebugFlagWord & DEBUG_OVERLAY_PANEL) DrawPanel();
        if (DebugFlagWord & DEBUG_OVERLAY_AUDIO) Service_Do(g_DebugOverlayServices.drawAudioSources);
        if (DebugFlagWord & DEBUG_OVERLAY_SYNC_GROUPS) Service_Do(g_DebugOverlayServices.drawSyncGroups);
        DebugOverlay_EndDraw();
    }
    // The markers themselves stay readable until the next scene or marker starts a new frame.
    O.frameStarted = false;
    ++FrameCounter;
}

float DebugOverlay_FrameRate() { return O.frameRate; }

DebugOverlayStats DebugOverlay_GetStats() { return {O.minimum, O.maximum, O.average, O.frames}; }

// Also drops a half-finished tap sequence and the current frame, so the next scene or marker
// starts afresh.
void DebugOverlay_ResetStats() {
    O.minimum = INT_MAX;
    O.maximum = INT_MIN;
    O.average = 30;
    O.frames = 0;
    O.tapProgress = 0;
    O.frameStarted = false;
}

void DebugOverlay_PrintFpsStats() {
    static const char kRule[] = "---------------------------------------------------------------\n";
    g_DebugConsole.Output("%s", kRule);
    g_DebugConsole.Output("minFPS, maxFPS, avgFPS\n");
    // Until enough frames have been counted, the minimum and maximum print as INT_MAX and INT_MIN.
    g_DebugConsole.Output("%d, %d, %d\n", O.minimum, O.maximum, O.average);
    g_DebugConsole.Output("%s", kRule);
}

int32_t DebugOverlay_MarkerCount() { return O.markerCount; }
int32_t DebugOverlay_OpenDepth() { return O.depth; }
const DebugOverlayMarker* DebugOverlay_Marker(int32_t index) {
    // The pointer leads into the shared array, whose elements are reused by the next frame.
    return index >= 0 && index < O.markerCount ? &O.markers[index] : nullptr;
}

// ---- Text and boxes ---------------------------------------------------------------------

float DebugOverlay_DrawText(float x, float y, float xScale, float yScale, uint32_t colour, const char* text,
                            int32_t maxChars) {
    if (text == nullptr) return 0;
    const int32_t length = static_cast<int32_t>(std::min<size_t>(std::strlen(text), INT_MAX));
    const int32_t n = std::min(maxChars, length);
    DeviceTexture* glyphs = GlyphDevice();
    TexVertex* v = nullptr;
    // Reserves six vertices for each character before it is known which will be drawn. When v
    // stays null the loop still runs, so the width is returned even though nothing is drawn.
    if (glyphs != nullptr && n > 0 && Graphics_Device())
        v = static_cast<TexVertex*>(Batch_AllocVertices(GFXPT_TRIANGLELIST, glyphs, 24, 6 * n));
    const uint32_t vertexColour = SwapRedBlue(colour);
    float pen = static_cast<float>(static_cast<int>(x));
    const float top = static_cast<float>(static_cast<int>(y));
    int32_t drawn = 0;
    for (int32_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\t') {
            // Tab stops lie every 64 pixels from the window's left edge, not from the start of the
            // text. A pen at 10 moves to 64; one already at 64 stays there.
            pen = static_cast<float>(static_cast<int>((pen + 63) / 64) * 64);
            continue;
        }
        const uint8_t* g = GlyphOf(c);
        if (g == nullptr) continue;
        const float w = g[2] * xScale, h = g[3] * yScale;
        if (c != ' ' && v != nullptr) {
            // Quads are packed by the number drawn, not by character index, so the unused vertices
            // all lie at the end. The divisors are the glyph texture's size, 256 x 128, and
            // scaling changes only the size on screen.
            OverlayQuad(v + 6 * drawn, pen, top, pen + w, top + h, 0.7f, vertexColour, g[0] / 256.0f, g[1] / 128.0f,
                 (g[0] + g[2]) / 256.0f, (g[1] + g[3]) / 128.0f);
            ++drawn;
        }
        pen += w;
    }
    // For "a b", three characters were reserved and two drawn, so six vertices go back.
    if (v != nullptr && drawn < n) Batch_ReturnVertices(6 * (n - drawn));
    return pen - x;
}

void DebugOverlay_Print(float x, float y, uint32_t colour, const char* format, ...) {
    if (format == nullptr) return;
    va_list args;
    va_start(args, format);
    FormatAndDraw(x, y, colour, format, args);
    va_end(args);
}

float DebugOverlay_PrintOutlined(float x, float y, uint32_t outline, uint32_t colour, const char* format, ...) {
    if (format == nullptr) return 0;
    char text[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    static const float kAround[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    // Four copies shifted one pixel diagonally form the outline. They go first so that the text
    // proper covers them, and the 2 added below allows for the outline on both sides.
    for (const auto& d : kAround) DebugOverlay_DrawText(x + d[0], y + d[1], 1, 1, outline, text, INT_MAX);
    return DebugOverlay_DrawText(x, y, 1, 1, colour, text, INT_MAX) + 2;
}

void DebugOverlay_PrintCentered(float y, float width, uint32_t colour, const char* format, ...) {
    if (format == nullptr) return;
    char text[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // A text 81 wide in a width of 1280 starts at (1281 - 81) / 2 = 600.
    DebugOverlay_DrawText((width + 1 - DebugOverlay_TextWidth(text)) * 0.5f, y, 1, 1, colour, text, INT_MAX);
}

// Measures at scale 1 and has no tab stops, so a text with tabs can measure differently from what
// DebugOverlay_DrawText returns.
float DebugOverlay_TextWidth(const char* text, int32_t maxChars) {
    float width = 0;
    for (int32_t i = 0; text != nullptr && text[i] != 0 && i < maxChars; ++i)
        if (const uint8_t* g = GlyphOf(static_cast<unsigned char>(text[i]))) width += g[2];
    return width;
}

float DebugOverlay_LineHeight() { return static_cast<float>(g_DebugOverlayGlyphMetrics['@' - DebugOverlay_FirstGlyph][3] + 2); }

void DebugOverlay_DrawRect(float x, float y, float width, float height, uint32_t colour) {
    auto* v = static_cast<TexVertex*>(Batch_AllocVertices(GFXPT_TRIANGLELIST, nullptr, 24, 6));
    // The colour reaches the vertex as given, without the red and blue exchange that
    // DebugOverlay_DrawText makes.
    if (v != nullptr) OverlayQuad(v, x, y, x + width, y + height, 0.5f, colour);
}

namespace {
// The device manager opens the overlay's frame with the scene and draws the
// overlay over every frame from the start of the program.
const ServiceInstaller s_debugOverlayServices([] {
    // The two hooks depend on each other: the draw clears the frame flag, and only then does the
    // next scene start a new frame.
    g_DisplayServices.drawOverlay = DebugOverlay_Draw;
    g_DisplayServices.beginOverlayFrame = DebugOverlay_BeginSceneFrame;
});
}  // namespace
