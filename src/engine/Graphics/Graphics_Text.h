#pragma once
// Text drawing: a text laid out in lines (the legacy "#" line breaks, CR
// and LF, word wrap), measured, aligned, and drawn with the current font,
// plain, scaled and rotated, or with a four-corner gradient. A separation
// below 0 means the font's line height; a wrap width below 0 means no
// wrapping. Colours are engine colours, alpha 0 to 1, angles in degrees.

#include <cstdint>

class CFontKS;

// A text split into lines: the whole text decoded into 16-bit units, each
// line ending at a 0 written into the buffer.
struct TextLineList {
    TextLineList() = default;
    ~TextLineList();
    TextLineList(const TextLineList&) = delete;
    TextLineList& operator=(const TextLineList&) = delete;

    void Clear();
    void Add(const uint16_t* line);

    const uint16_t** lines = nullptr;
    int count = 0;
    int capacity = 0;
    uint16_t* text = nullptr;
    int textCapacity = 0;
    char* source = nullptr;  // the UTF-8 text, its "#" breaks rewritten
    int sourceCapacity = 0;
};

// A live font becomes current; anything else means the built-in font.
void Text_SetFont(int font);
int Text_GetFont();
void Text_SetHAlign(int align);  // 0 left, 1 centre, 2 right
void Text_SetVAlign(int align);  // 0 top, 1 middle, 2 bottom
int Text_GetHAlign();
int Text_GetVAlign();
// At a game's end: built-in font, top left, draw colour black, alpha 1.
void Text_ResetDrawState();
// The built-in font over the debug overlay's glyph texture, made once.
void Text_MakeDefaultFont();
void Text_Shutdown();
// The current font if it is live, else the built-in font.
CFontKS* Text_FontInUse();

void Text_SplitLines(const char* text, int wrapWidth, TextLineList* list);
int Text_Width(const char* text, int separation, int wrapWidth);
int Text_Height(const char* text, int separation, int wrapWidth);

void Text_Draw(float x, float y, const char* text, int separation, int wrapWidth);
void Text_DrawTransformed(float x, float y, const char* text, int separation, int wrapWidth, float xscale,
                          float yscale, float angle);
void Text_DrawColour(float x, float y, const char* text, int separation, int wrapWidth, uint32_t c1, uint32_t c2,
                     uint32_t c3, uint32_t c4, float alpha);
void Text_DrawTransformedColour(float x, float y, const char* text, int separation, int wrapWidth, float xscale,
                                float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                                float alpha);
