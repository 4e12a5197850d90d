// The text built-ins: the draw font and alignment, measuring, and drawing
// any value as text, plainly, wrapped, transformed or with a gradient.
#include <cstring>

#include "Function/Function_Graphics.h"
#include "Function/Function_GraphicsBuiltins.h"
#include "Graphics/Graphics_Text.h"
#include "Platform/MemoryManager.h"

namespace {

// The text of a drawing built-in's value argument, freed with the holder.
struct ValueText {
    char* text;
    explicit ValueText(ScriptValue* value) : text(Graphics_ValueToText(value)) {}
    ~ValueText() { MemFree(text); }
    // Two holders of one pointer would both free it in their destructors, so the holder can't be
    // copied.
    ValueText(const ValueText&) = delete;
    ValueText& operator=(const ValueText&) = delete;
};

// The measuring built-ins take a string argument and measure a copy.
int Measure(ScriptValue* args, int sep, int width, int (*measure)(const char*, int, int)) {
    // A null string is measured as the empty string, so the measuring function gets a real pointer
    // in either case. The copy lives only for the one call and is freed here, after the size is
    // taken.
    const char* text = Arg_GetString(args, 0);
    char* copy = String_Duplicate(text ? text : "");
    int size = measure(copy, sep, width);
    MemFree(copy);
    return size;
}

}  // namespace

// The caller owns the returned block and releases it with MemFree, as ValueText does in its
// destructor.
char* Graphics_ValueToText(ScriptValue* value) {
    ValueTextBuffer buffer;
    ValueTextBuffer_Init(&buffer, 1024);
    ScriptValue_ToText(&buffer, value);
    // The block is cut down to the text and its closing zero: "Hello" measures 5, so 6 bytes stay.
    // Without the + 1 the zero would be lost and later reads would run past the end.
    size_t length = std::strlen(buffer.start);
    return static_cast<char*>(MemRealloc(buffer.start, length + 1));
}

void Draw_SetFont(int font) { Text_SetFont(font); }
void Draw_SetHAlign(int align) { Text_SetHAlign(align); }
void Draw_SetVAlign(int align) { Text_SetVAlign(align); }

namespace gfx {

GFX_BUILTIN(draw_set_font) {
    GFX_NEED(1);
    Draw_SetFont(I(args, 0));
}
GFX_BUILTIN(draw_set_halign) {
    GFX_NEED(1);
    Draw_SetHAlign(I(args, 0));
}
GFX_BUILTIN(draw_set_valign) {
    GFX_NEED(1);
    Draw_SetVAlign(I(args, 0));
}

GFX_BUILTIN(string_width) {
    GFX_NEED(1);
    // The two -1 values stand where string_width_ext passes its separation and width. draw_text
    // passes the same pair, so a plain measurement and a plain draw are given the same layout.
    ScriptValue_SetReal(result, Measure(args, -1, -1, Text_Width));
}
GFX_BUILTIN(string_height) {
    GFX_NEED(1);
    ScriptValue_SetReal(result, Measure(args, -1, -1, Text_Height));
}
GFX_BUILTIN(string_width_ext) {
    GFX_NEED(3);
    ScriptValue_SetReal(result, Measure(args, I(args, 1), I(args, 2), Text_Width));
}
GFX_BUILTIN(string_height_ext) {
    GFX_NEED(3);
    ScriptValue_SetReal(result, Measure(args, I(args, 1), I(args, 2), Text_Height));
}

GFX_BUILTIN(draw_text) {
    GFX_NEED(3);
    // The value to draw is argument 2, after the position, and may be of a type other than string.
    // The holder stays in scope until the built-in returns, so the text outlives the draw call.
    ValueText t(&args[2]);
    Text_Draw(F(args, 0), F(args, 1), t.text, -1, -1);
}
GFX_BUILTIN(draw_text_ext) {
    GFX_NEED(5);
    ValueText t(&args[2]);
    Text_Draw(F(args, 0), F(args, 1), t.text, I(args, 3), I(args, 4));
}
GFX_BUILTIN(draw_text_transformed) {
    GFX_NEED(6);
    ValueText t(&args[2]);
    Text_DrawTransformed(F(args, 0), F(args, 1), t.text, -1, -1, F(args, 3), F(args, 4), F(args, 5));
}
GFX_BUILTIN(draw_text_ext_transformed) {
    GFX_NEED(8);
    ValueText t(&args[2]);
    // Separation and width take arguments 3 and 4 here, which moves the two scales and the angle
    // from 3 to 5 up to 5 to 7.
    Text_DrawTransformed(F(args, 0), F(args, 1), t.text, I(args, 3), I(args, 4), F(args, 5), F(args, 6), F(args, 7));
}
GFX_BUILTIN(draw_text_colour) {
    GFX_NEED(8);
    ValueText t(&args[2]);
    // Four corner colours come first, then the alpha as the last argument.
    Text_DrawColour(F(args, 0), F(args, 1), t.text, -1, -1, C(args, 3), C(args, 4), C(args, 5), C(args, 6),
                    F(args, 7));
}
GFX_BUILTIN(draw_text_ext_colour) {
    GFX_NEED(10);
    ValueText t(&args[2]);
    Text_DrawColour(F(args, 0), F(args, 1), t.text, I(args, 3), I(args, 4), C(args, 5), C(args, 6), C(args, 7),
                    C(args, 8), F(args, 9));
}
GFX_BUILTIN(draw_text_transformed_colour) {
    GFX_NEED(11);
    ValueText t(&args[2]);
    Text_DrawTransformedColour(F(args, 0), F(args, 1), t.text, -1, -1, F(args, 3), F(args, 4), F(args, 5),
                               C(args, 6), C(args, 7), C(args, 8), C(args, 9), F(args, 10));
}
GFX_BUILTIN(draw_text_ext_transformed_colour) {
    GFX_NEED(13);
    ValueText t(&args[2]);
    // The longest form: position, value, separation and width, scales and angle, four colours,
    // alpha. The indexes must stay in step with the 13 arguments asked for above.
    Text_DrawTransformedColour(F(args, 0), F(args, 1), t.text, I(args, 3), I(args, 4), F(args, 5), F(args, 6),
                               F(args, 7), C(args, 8), C(args, 9), C(args, 10), C(args, 11), F(args, 12));
}

}  // namespace gfx
