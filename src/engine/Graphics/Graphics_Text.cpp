/*
 * Lays text out into lines and draws or measures them with the current font and alignment.
 * Text_SplitLines converts the text to 16-bit units and cuts it in place, so a TextLineList holds
 * pointers into its own buffer. The draw functions share two layout templates, one upright and one
 * rotated, and pass in the glyph call to make for a line. Font and alignment are shared state set
 * beforehand, and a font that cannot be found is replaced by the built-in one.
 */
#include "Graphics/Graphics_Text.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Core/RunFlags.h"
#include "Font/Font_Class.h"
#include "Font/Font_Main.h"
#include "Graphics/DebugOverlay.h"
#include "Graphics/Graphics_Draw.h"
#include "Graphics/Graphics_Texture.h"
#include "Platform/MemoryManager.h"
#include "Platform/Text.h"
#include "Support/UTF8.h"

namespace {

// -1 selects the built-in font.
int g_Font = -1;
// 0 starts the text at the given point, 1 centres it there and 2 ends it there.
int g_HAlign = 0, g_VAlign = 0;
// Made on first need and owned here until Text_Shutdown.
CFontKS* g_Builtin = nullptr;

constexpr uint16_t CR = 13, LF = 10, SPACE = 32;
// A negative wrap width becomes this value, and widths from here up take the plain splitter
// instead of the wrapping one.
constexpr int kNoWrap = 10000000;
constexpr uint32_t kTextMarkerColour = 0xFFFF00;

template <typename T>
void Grow(T*& block, int& capacity, int needed) {
    if (needed <= capacity) return;
    // Doubles from 64, so a first request for 100 gives 128. The block may move, and pointers into
    // it must be fetched again.
    int n = capacity > 0 ? capacity : 64;
    while (n < needed) n *= 2;
    block = static_cast<T*>(MemRealloc(block, sizeof(T) * n));
    capacity = n;
}

// Lines end at every CR and every LF. The second unit of a CR LF or LF CR
// pair is no break of its own: it starts the next line (and draws nothing).
void SplitPlain(uint16_t* u, int n, TextLineList* list) {
    int pos = 0;
    int scanFrom = 0;
    while (pos < n) {
        int j = scanFrom;
        while (j < n && u[j] != CR && u[j] != LF) ++j;
        if (j == n) {
            list->Add(u + pos);
            return;
        }
        uint16_t ended = u[j];
        // The break itself becomes the terminator, so a line is a pointer into the buffer and
        // needs no copy.
        u[j] = 0;
        list->Add(u + pos);
        pos = scanFrom = j + 1;
        // For a CR LF b, the second line starts at the LF but the search resumes at b. Two equal
        // breaks are not a pair, so LF LF leaves an empty line between.
        if (pos < n && (u[pos] == CR || u[pos] == LF) && u[pos] != ended) scanFrom = pos + 1;
    }
}

// Only CR ends a line; lines break at spaces before the wrap width, and a
// word wider than the width stays whole on its own line.
void SplitWrapped(uint16_t* u, int n, int wrap, CFontKS* font, TextLineList* list) {
    int s = 0;
    while (s < n) {
        int p = s;
        while (u[p] == SPACE) ++p;  // leading spaces: kept, not measured
        int width = 0;
        while (width < wrap && p < n && u[p] != CR) width += font->GlyphAdvance(u[p++]);
        // The glyph that crossed the limit goes back. With advances of 10 and a wrap of 25, the
        // loop stops after three glyphs at 30 and two remain.
        if (width > wrap) --p;
        if (p < n && u[p] == CR) {
            u[p] = 0;
            list->Add(u + s);
            s = p + 1;
            continue;
        }
        // The lines found so far stand and the rest is not laid out; a wrap width of 0 ends here.
        if (p == s) return;  // not one character fits
        if (p < n && u[p] != SPACE) {
            // The line was cut inside a word or just before one, so go back to the nearest space.
            int q = p;
            while (q > s && u[q] != SPACE) --q;
            if (u[q] != SPACE) {
                // No space to break at: the overlong word runs on.
                for (p = s; p < n && u[p] != SPACE && u[p] != CR; ++p) {
                }
            } else {
                p = q;
            }
        }
        // An overlong word may have run up to a CR. It is consumed here, or the next turn would
        // add an empty line for it.
        if (p < n && u[p] == CR) {
            u[p] = 0;
            list->Add(u + s);
            s = p + 1;
            continue;
        }
        int e = p;
        while (e > s && u[e - 1] == SPACE) --e;
        // Only spaces lie before the break, as when an overlong word follows a leading space.
        // Dropping one and trying again keeps the loop moving without adding an empty line.
        if (e == s) {
            ++s;
            continue;
        }
        u[e] = 0;
        list->Add(u + s);
        // Passes one space; further ones lead the next line. Breaking "ab  cd" between the words
        // gives "ab" and " cd".
        s = e + 1;
    }
}

int LineWidth(CFontKS* font, const uint16_t* line) { return font->TextWidth(line); }

// The separation of the lines: the font's line height when below 0.
int Separation(CFontKS* font, int separation) { return separation < 0 ? font->GetHeight() : separation; }

int HorizontalOffset(CFontKS* font, const uint16_t* line) {
    if (g_HAlign == 0) return 0;
    int w = LineWidth(font, line);
    return g_HAlign == 1 ? -(w / 2) : -w;
}

// Lays the text out and calls draw(line, x, y) for each line that is not
// empty, y growing by the separation.
template <typename DrawLine>
void DrawLines(float x, float y, const char* text, int separation, int wrapWidth, DrawLine draw) {
    CFontKS* font = Text_FontInUse();
    TextLineList list;
    Text_SplitLines(text, wrapWidth, &list);
    int sep = Separation(font, separation);
    if (g_VAlign == 1) y -= static_cast<float>((sep * list.count) / 2);
    else if (g_VAlign == 2) y -= static_cast<float>(sep * list.count);
    for (int i = 0; i < list.count; ++i) {
        if (list.lines[i][0] != 0) draw(font, list.lines[i], x + static_cast<float>(HorizontalOffset(font, list.lines[i])), y);
        // Outside the test, so an empty line still takes up its height.
        y += static_cast<float>(sep);
    }
}

// The same along a rotated baseline: each line starts where its alignment
// puts it along the line's direction, and lines step at right angles.
template <typename DrawLine>
void DrawLinesTransformed(float x, float y, const char* text, int separation, int wrapWidth, float xscale,
                          float yscale, float angle, DrawLine draw) {
    CFontKS* font = Text_FontInUse();
    TextLineList list;
    Text_SplitLines(text, wrapWidth, &list);
    float sep = static_cast<float>(Separation(font, separation));
    float theta = angle * 3.1415927f / 180.0f;
    float s = std::sin(theta), c = std::cos(theta);
    // With y growing downwards, the baseline runs along (c, -s) and the lines step along (s, c).
    // At 90 degrees the text runs upwards and the next line lies to the right.
    float stepX = s * yscale * sep, stepY = c * yscale * sep;
    float lines = static_cast<float>(list.count);
    if (g_VAlign == 1) x -= lines * stepX / 2, y -= lines * stepY / 2;
    else if (g_VAlign == 2) x -= lines * stepX, y -= lines * stepY;
    for (int i = 0; i < list.count; ++i) {
        const uint16_t* line = list.lines[i];
        if (line[0] != 0) {
            float w = static_cast<float>(g_HAlign == 0 ? 0 : LineWidth(font, line));
            float b = g_HAlign == 0 ? 0 : g_HAlign == 1 ? -(w * xscale * 0.5f) : -(w * xscale);
            draw(font, line, x + b * c, y - b * s);
        }
        x += stepX;
        y += stepY;
    }
}

// Brackets a text draw with the debug overlay's "Text" span.
struct TextMarker {
    TextMarker() { DebugOverlay_BeginMarker(kTextMarkerColour, "Text"); }
    ~TextMarker() { DebugOverlay_EndMarker(); }
};

}  // namespace

// ---- The line list -----------------------------------------------------------------------------

TextLineList::~TextLineList() {
    Clear();
    MemFree(lines);
    MemFree(source);
}

// Frees the text the lines point into, so earlier line pointers are dead. The lines and source
// blocks are kept for the next layout.
void TextLineList::Clear() {
    count = 0;
    MemFree(text);
    text = nullptr;
    textCapacity = 0;
}

// Stores the pointer without copying, so the line must outlive its use in the list.
void TextLineList::Add(const uint16_t* line) {
    Grow(lines, capacity, count + 1);
    lines[count++] = line;
}

// ---- State -------------------------------------------------------------------------------------

void Text_SetFont(int font) {
    // An unknown font falls back to the built-in one, which is made ready at once.
    if (Font_Exists(font)) {
        g_Font = font;
        return;
    }
    g_Font = -1;
    Text_MakeDefaultFont();
}

int Text_GetFont() { return g_Font; }
// Values outside 0 to 2 become 0, so the layout code can rely on the range.
void Text_SetHAlign(int align) { g_HAlign = align >= 0 && align <= 2 ? align : 0; }
void Text_SetVAlign(int align) { g_VAlign = align >= 0 && align <= 2 ? align : 0; }
int Text_GetHAlign() { return g_HAlign; }
int Text_GetVAlign() { return g_VAlign; }

void Text_ResetDrawState() {
    g_Font = -1;
    g_HAlign = g_VAlign = 0;
    Draw_ResetColour();
}

void Text_MakeDefaultFont() {
    // Asked for on each call although the font is built once, because the texture's slot can
    // change.
    int slot = DebugOverlay_GlyphTexture();
    if (!g_Builtin) {
        g_Builtin = new CFontKS;
        g_Builtin->ConstructDebug(g_DebugOverlayGlyphMetrics, DebugOverlay_FirstGlyph, DebugOverlay_LastGlyph, slot);
    }
    // The glyph texture is made again when the texture list was dropped.
    g_Builtin->page_entry->page = static_cast<int16_t>(slot);
}

void Text_Shutdown() {
    delete g_Builtin;
    g_Builtin = nullptr;
    Text_ResetDrawState();
}

CFontKS* Text_FontInUse() {
    // Looked up at each use, so a selected font that has since gone gives the built-in one while
    // g_Font keeps its number.
    if (CFontKS* font = Font_Get(g_Font)) return font;
    Text_MakeDefaultFont();
    return g_Builtin;
}

// ---- Layout and measuring ----------------------------------------------------------------------

void Text_SplitLines(const char* text, int wrapWidth, TextLineList* list) {
    list->Clear();
    if (!text) return;
    if (wrapWidth < 0) wrapWidth = kNoWrap;
    int bytes = static_cast<int>(std::strlen(text));
    Grow(list->source, list->sourceCapacity, bytes + 1);
    std::memcpy(list->source, text, static_cast<size_t>(bytes) + 1);
    int n = Text_ConvertHashNewlines(list->source, LayerMode);
    list->textCapacity = n + 1;
    // Need not be zeroed: the loop writes n units and the terminator follows. The splitters rely
    // on that terminator to end the last line.
    list->text = static_cast<uint16_t*>(MemAllocNoZero(sizeof(uint16_t) * list->textCapacity));
    const char* p = list->source;
    for (int i = 0; i < n; ++i) list->text[i] = UTF8_NextChar(p);
    list->text[n] = 0;
    if (wrapWidth >= kNoWrap) SplitPlain(list->text, n, list);
    else SplitWrapped(list->text, n, wrapWidth, Text_FontInUse(), list);
}

// The second parameter, the separation, has no effect on width. A text without lines gives 0.
int Text_Width(const char* text, int, int wrapWidth) {
    CFontKS* font = Text_FontInUse();
    TextLineList list;
    Text_SplitLines(text, wrapWidth, &list);
    int widest = 0;
    for (int i = 0; i < list.count; ++i) widest = std::max(widest, LineWidth(font, list.lines[i]));
    return widest;
}

int Text_Height(const char* text, int separation, int wrapWidth) {
    CFontKS* font = Text_FontInUse();
    TextLineList list;
    Text_SplitLines(text, wrapWidth, &list);
    if (list.count == 0) return 0;
    // The last line counts with the font's height and the others with the separation: height 20,
    // separation 30 and three lines give 20 + 60 = 80.
    return font->GetHeight() + Separation(font, separation) * (list.count - 1);
}

// ---- Drawing -----------------------------------------------------------------------------------

void Text_Draw(float x, float y, const char* text, int separation, int wrapWidth) {
    TextMarker marker;
    // Read once before the layout, so the whole text uses one colour and alpha.
    uint32_t colour = Draw_GetColour();
    float alpha = static_cast<float>(Draw_GetAlpha());
    DrawLines(x, y, text, separation, wrapWidth, [&](CFontKS* font, const uint16_t* line, float lx, float ly) {
        font->DrawGlyphs(lx, ly, line, colour, alpha);
    });
}

// Colours and alpha come from the caller, so the current draw colour plays no part.
void Text_DrawColour(float x, float y, const char* text, int separation, int wrapWidth, uint32_t c1, uint32_t c2,
                     uint32_t c3, uint32_t c4, float alpha) {
    DrawLines(x, y, text, separation, wrapWidth, [&](CFontKS* font, const uint16_t* line, float lx, float ly) {
        font->DrawGlyphsColour(lx, ly, line, c1, c2, c3, c4, alpha);
    });
}

void Text_DrawTransformed(float x, float y, const char* text, int separation, int wrapWidth, float xscale,
                          float yscale, float angle) {
    TextMarker marker;
    uint32_t colour = Draw_GetColour();
    float alpha = static_cast<float>(Draw_GetAlpha());
    DrawLinesTransformed(x, y, text, separation, wrapWidth, xscale, yscale, angle,
                         [&](CFontKS* font, const uint16_t* line, float lx, float ly) {
                             // Scale and angle go to both the layout and the glyphs; they must
                             // agree, or lines would start away from where their alignment puts
                             // them.
                             font->DrawGlyphsTransformed(lx, ly, line, xscale, yscale, angle, colour, alpha);
                         });
}

void Text_DrawTransformedColour(float x, float y, const char* text, int separation, int wrapWidth, float xscale,
                                float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                                float alpha) {
    DrawLinesTransformed(x, y, text, separation, wrapWidth, xscale, yscale, angle,
                         [&](CFontKS* font, const uint16_t* line, float lx, float ly) {
                             font->DrawGlyphsTransformedColour(lx, ly, line, xscale, yscale, angle, c1, c2, c3, c4,
                                                               alpha);
                         });
}
