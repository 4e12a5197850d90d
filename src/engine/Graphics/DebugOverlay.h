#pragma once
// The debug overlay, drawn at the end of every frame over everything else:
// timing bars of the frame's markers, the FPS line, a touch panel and the
// audio listings, with the run's frame-rate statistics printed at exit.
// Its services for the rest of the engine: the frame counter, the timing
// markers, the glyph texture with its metrics (the built-in font draws with
// them), and drawing straight onto the window in pixels, over whatever the
// frame left: everything between BeginDraw and
// EndDraw uses window pixel coordinates (0, 0 top-left), and the frame's
// transforms, viewport and render states come back afterwards.

#include <cstdint>

// Frames drawn since the program started: advanced once at the end of every
// drawn frame (DebugOverlay_Draw). Glyph caches stamp their cells with it.
extern int32_t FrameCounter;

// The overlay's parts, switched by bits of DebugFlagWord (Core/RunFlags.h).
enum : int32_t {
    DEBUG_OVERLAY_PANEL = 1,         // the touch panel
    DEBUG_OVERLAY_TIMING = 2,        // timing bars and the FPS line
    DEBUG_OVERLAY_PANEL_ITEMS = 8,   // the panel's two toggle items
    DEBUG_OVERLAY_AUDIO = 16,        // the audio source listing
    DEBUG_OVERLAY_SYNC_GROUPS = 32,  // the sync-group listing
};

// Opens the frame: no markers, the counters at 0, "Total" open. The scene's
// start calls it; a frame that a marker already started (the frame wait
// comes before the scene opens) keeps its markers.
void DebugOverlay_ResetFrame();
void DebugOverlay_BeginSceneFrame();
// Runs once at the end of every drawn frame, after the batch was flushed:
// closes "Total", computes the frame rate and the run statistics, handles
// the panel's taps and draws the parts that are switched on; then advances
// FrameCounter.
void DebugOverlay_Draw();
// The frame-rate value of the last drawn frame: 1e6 / "Total"'s duration.
float DebugOverlay_FrameRate();
// The run statistics: minimum, maximum and running average FPS, and the
// frames drawn.
struct DebugOverlayStats {
    int32_t minimum, maximum, average, frames;
};
DebugOverlayStats DebugOverlay_GetStats();
// Back to the start of a run (tests).
void DebugOverlay_ResetStats();
// The run statistics on the debug console (at exit).
void DebugOverlay_PrintFpsStats();

// What the overlay asks of the areas that join it when the program starts.
// Unset: nothing drawn, no taps.
struct DebugOverlayServices {
    void (*drawAudioSources)() = nullptr;  // between BeginDraw and EndDraw
    void (*drawSyncGroups)() = nullptr;
    // True when the left mouse button of device 0 was released this step,
    // with the mouse point in room coordinates (the first view's port when
    // the room shows views).
    bool (*tap)(float* x, float* y) = nullptr;
};
extern DebugOverlayServices g_DebugOverlayServices;

// A recorded marker of the current frame (tests and benchmarks).
struct DebugOverlayMarker {
    uint64_t start, end;
    uint32_t colour;
    const char* name;
};
int32_t DebugOverlay_MarkerCount();
int32_t DebugOverlay_OpenDepth();
const DebugOverlayMarker* DebugOverlay_Marker(int32_t index);

// Timing spans of the frame, drawn as bars; the name must live for the
// frame. The colours of the engine's own markers:
constexpr uint32_t DEBUG_MARKER_TOTAL = 0xFF000080;
constexpr uint32_t DEBUG_MARKER_TIMING_WAIT = 0xFF804040;
constexpr uint32_t DEBUG_MARKER_GARBAGE = 0xFF808080;
constexpr uint32_t DEBUG_MARKER_IO = 0xFF00FF00;
constexpr uint32_t DEBUG_MARKER_UPDATE = 0xFF0000FF;
constexpr uint32_t DEBUG_MARKER_DRAW = 0xFF00FFFF;
constexpr uint32_t DEBUG_MARKER_SCROLL = 0xFF008080;
constexpr uint32_t DEBUG_MARKER_TEXT = 0x00FFFF00;
void DebugOverlay_BeginMarker(uint32_t colour, const char* name);
void DebugOverlay_EndMarker();

// The overlay's glyphs: characters 32 to 136, each {x, y, width, height} in
// pixels on a 256 x 128 image (built-in image 15).
constexpr int DebugOverlay_FirstGlyph = 32;
constexpr int DebugOverlay_LastGlyph = 136;
constexpr int DebugOverlay_GlyphCount = DebugOverlay_LastGlyph - DebugOverlay_FirstGlyph + 1;
constexpr int DebugOverlay_GlyphImage = 15;
extern const uint8_t g_DebugOverlayGlyphMetrics[DebugOverlay_GlyphCount][4];

// Makes the glyph texture, a texture-list slot holding built-in image 15,
// when there is none (or the list it was in was dropped since).
void DebugOverlay_Init();
// The glyph texture's slot; -1 without a device or without the image.
int DebugOverlay_GlyphTexture();

void DebugOverlay_BeginDraw();
void DebugOverlay_EndDraw();

// Text and boxes in window pixels, between BeginDraw and EndDraw. Text
// colours are engine colours (0xAABBGGRR); boxes take vertex colours
// (0xAARRGGBB) unchanged.
// Draws at most `maxChars` characters at (x, y) scaled; a tab moves the pen
// to the next multiple of 64. Returns the pen's advance.
float DebugOverlay_DrawText(float x, float y, float xScale, float yScale, uint32_t colour, const char* text,
                            int32_t maxChars);
void DebugOverlay_Print(float x, float y, uint32_t colour, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// Four outline copies, then the text; returns the advance + 2.
float DebugOverlay_PrintOutlined(float x, float y, uint32_t outline, uint32_t colour, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
// Centred over a width.
void DebugOverlay_PrintCentered(float y, float width, uint32_t colour, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// Width in pixels of at most `maxChars` characters.
float DebugOverlay_TextWidth(const char* text, int32_t maxChars = 0x7FFFFFFF);
// One line of the overlay: the glyph height and 2 pixels (15).
float DebugOverlay_LineHeight();
void DebugOverlay_DrawRect(float x, float y, float width, float height, uint32_t colour);
