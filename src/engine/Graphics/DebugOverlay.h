#pragma once
// The debug overlay's services that the rest of the engine uses: the frame
// counter, the timing markers, the glyph texture with its metrics (the
// built-in font draws with them), and drawing straight onto the window in
// pixels, over whatever the frame left: everything between BeginDraw and
// EndDraw uses window pixel coordinates (0, 0 top-left), and the frame's
// transforms, viewport and render states come back afterwards.

#include <cstdint>

// Frames drawn since the program started: advanced once at the end of every
// drawn frame (DebugOverlay_Draw). Glyph caches stamp their cells with it.
extern int32_t FrameCounter;

// Runs once at the end of every drawn frame, after the batch was flushed:
// the views of the areas above that are switched on, then the counter.
void DebugOverlay_Draw();

// The views the overlay draws, filled by their areas when the program
// starts: the audio views that the debug flag word (16, 32) switches on.
// Unset: no views.
struct DebugOverlayServices {
    bool (*viewsOn)() = nullptr;
    void (*drawViews)() = nullptr;  // between BeginDraw and EndDraw
};
extern DebugOverlayServices g_DebugOverlayServices;

// Timing spans of the frame. The overlay that shows them is not built yet,
// so they record nothing; callers bracket their work all the same.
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

// Text and boxes in window pixels, between BeginDraw and EndDraw. Colours
// are vertex colours (0xAARRGGBB).
// Width in pixels of the text in the overlay's glyphs.
float DebugOverlay_TextWidth(const char* text);
// One line of the overlay: the glyph height and 2 pixels.
float DebugOverlay_LineHeight();
// The text with its top-left at (x, y), over a one-pixel outline.
void DebugOverlay_PrintOutlined(float x, float y, const char* text, uint32_t outline, uint32_t colour);
// A filled box from (x1, y1) to (x2, y2).
void DebugOverlay_DrawRect(float x1, float y1, float x2, float y2, uint32_t colour);
