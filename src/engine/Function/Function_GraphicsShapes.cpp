// Clears, shapes, paths and the primitive list: each built-in converts its
// arguments and calls the draw operation beneath it.
#include "Function/Function_GraphicsBuiltins.h"
#include "Graphics/Colour.h"
#include "Graphics/Graphics_Draw.h"
#include "Graphics_API/Graphics_Log.h"
#include "Path/Path_Class.h"
#include "Path/Path_Main.h"

namespace gfx {

namespace {

// The two outline flags that count any value above 0.
bool Positive(ScriptValue* a, int i) { return Arg_GetReal(a, i) > 0; }

}  // namespace

GFX_BUILTIN(draw_clear) {
    GFX_NEED(1);
    // The top byte is forced to 255 whatever the argument holds there: 0x0000FF goes on as
    // 0xFF0000FF.
    Draw_Clear(C(args, 0) | 0xFF000000u);
}
GFX_BUILTIN(draw_clear_alpha) {
    GFX_NEED(2);
    // Here the alpha travels as an argument of its own and no alpha byte is merged into the
    // colour, unlike in draw_clear.
    Draw_ClearAlpha(C(args, 0), F(args, 1));
}
GFX_BUILTIN(draw_point) {
    GFX_NEED(2);
    Draw_Point(F(args, 0), F(args, 1));
}
GFX_BUILTIN(draw_point_colour) {
    GFX_NEED(3);
    Draw_PointColour(F(args, 0), F(args, 1), C(args, 2));
}
GFX_BUILTIN(draw_line) {
    GFX_NEED(4);
    Draw_Line(F(args, 0), F(args, 1), F(args, 2), F(args, 3));
}
GFX_BUILTIN(draw_line_colour) {
    GFX_NEED(6);
    Draw_LineColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), C(args, 4), C(args, 5));
}
GFX_BUILTIN(draw_line_width) {
    GFX_NEED(5);
    Draw_LineWidth(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4));
}
GFX_BUILTIN(draw_line_width_colour) {
    GFX_NEED(7);
    Draw_LineWidthColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), C(args, 5), C(args, 6));
}
GFX_BUILTIN(draw_rectangle) {
    GFX_NEED(5);
    Draw_Rectangle(F(args, 0), F(args, 1), F(args, 2), F(args, 3), B(args, 4));
}
GFX_BUILTIN(draw_rectangle_colour) {
    GFX_NEED(9);
    Draw_RectangleColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), C(args, 4), C(args, 5), C(args, 6), C(args, 7), B(args, 8));
}
GFX_BUILTIN(draw_roundrect) {
    GFX_NEED(5);
    // The forms without ext fix both corner sizes at 10. The ext forms read them from arguments 4
    // and 5, which moves the colours and the outline flag two places along.
    Draw_RoundRect(F(args, 0), F(args, 1), F(args, 2), F(args, 3), 10, 10, B(args, 4));
}
GFX_BUILTIN(draw_roundrect_ext) {
    GFX_NEED(7);
    // Any flag above 0 counts as set: 0.25 does, 0 and -1 do not.
    Draw_RoundRect(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), Positive(args, 6));
}
GFX_BUILTIN(draw_roundrect_colour) {
    GFX_NEED(7);
    Draw_RoundRectColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), 10, 10, C(args, 4), C(args, 5), B(args, 6));
}
GFX_BUILTIN(draw_roundrect_colour_ext) {
    GFX_NEED(9);
    Draw_RoundRectColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), C(args, 6), C(args, 7), B(args, 8));
}
GFX_BUILTIN(draw_triangle) {
    GFX_NEED(7);
    // The flag follows the same rule as in draw_roundrect_ext; draw_triangle_colour below does not
    // use Positive for its own.
    Draw_Triangle(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), Positive(args, 6));
}
GFX_BUILTIN(draw_triangle_colour) {
    GFX_NEED(10);
    Draw_TriangleColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), C(args, 6), C(args, 7), C(args, 8), B(args, 9));
}
GFX_BUILTIN(draw_circle) {
    GFX_NEED(4);
    Draw_Circle(F(args, 0), F(args, 1), F(args, 2), B(args, 3));
}
GFX_BUILTIN(draw_circle_colour) {
    GFX_NEED(6);
    Draw_CircleColour(F(args, 0), F(args, 1), F(args, 2), C(args, 3), C(args, 4), B(args, 5));
}
GFX_BUILTIN(draw_ellipse) {
    GFX_NEED(5);
    Draw_Ellipse(F(args, 0), F(args, 1), F(args, 2), F(args, 3), B(args, 4));
}
GFX_BUILTIN(draw_ellipse_colour) {
    GFX_NEED(7);
    Draw_EllipseGradient(F(args, 0), F(args, 1), F(args, 2), F(args, 3), C(args, 4), C(args, 5), B(args, 6));
}
GFX_BUILTIN(draw_arrow) {
    GFX_NEED(5);
    Draw_Arrow(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4));
}
GFX_BUILTIN(draw_button) {
    GFX_NEED(5);
    Draw_Button(F(args, 0), F(args, 1), F(args, 2), F(args, 3), B(args, 4));
}
GFX_BUILTIN(draw_healthbar) {
    GFX_NEED(11);
    // The script gives two bar colours but the draw takes three: the middle one is the half-way
    // merge of the two ends. Both are read once here because each is used twice, as an end and for
    // that merge.
    uint32_t minColour = C(args, 6), maxColour = C(args, 7);
    Draw_Healthbar(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), C(args, 5), minColour,
                   Colour_Merge(minColour, maxColour, 0.5f), maxColour, Arg_GetInt32(args, 8), B(args, 9), B(args, 10));
}
// Absolute: where the path lies; otherwise moved to start at (x, y).
GFX_BUILTIN(draw_path) {
    GFX_NEED(4);
    const CPathClass* path = Path_Get(Arg_GetInt32(args, 0));
    const float x = F(args, 1), y = F(args, 2);
    const bool absolute = B(args, 3);
    // An unknown path is reported and ends the call, so the member calls below have a valid
    // object.
    if (!path) {
        Graphics_ReportError("Trying to drawn non-existing path.");
        return;
    }
    // With the flag set, x and y have no effect: zeros are passed in their place.
    if (absolute)
        path->Draw(0, 0, true);
    else
        path->Draw(x, y, false);
}
GFX_BUILTIN(draw_set_circle_precision) {
    GFX_NEED(1);
    Draw_SetCirclePrecision(Arg_GetInt32(args, 0));
}
GFX_BUILTIN(draw_primitive_begin) {
    GFX_NEED(1);
    // The -1 is the texture value that names neither a texture-list slot nor a page entry. The
    // textured form below differs only in passing its second argument here.
    Draw_PrimitiveBegin(Arg_GetInt32(args, 0), -1);
}
GFX_BUILTIN(draw_primitive_begin_texture) {
    GFX_NEED(2);
    // The texture is read as a pointer or a number because the texture queries return it as a
    // pointer value, while a script can also pass a plain -1.
    Draw_PrimitiveBegin(Arg_GetInt32(args, 0), Arg_GetPointerOrInt(args, 1));
}
// Closes what a begin call opened: begin, then the vertices, then end. It needs no arguments
// because the kind and the texture were given at the beginning.
GFX_BUILTIN(draw_primitive_end) { Draw_PrimitiveEnd(); }
GFX_BUILTIN(draw_vertex) {
    GFX_NEED(2);
    // No colour or alpha is given in the forms without colour; the draw operation beneath settles
    // them.
    Draw_PrimitiveVertex(F(args, 0), F(args, 1));
}
GFX_BUILTIN(draw_vertex_colour) {
    GFX_NEED(4);
    Draw_PrimitiveVertexColour(F(args, 0), F(args, 1), C(args, 2), F(args, 3));
}
GFX_BUILTIN(draw_vertex_texture) {
    GFX_NEED(4);
    Draw_PrimitiveVertexTexture(F(args, 0), F(args, 1), F(args, 2), F(args, 3));
}
GFX_BUILTIN(draw_vertex_texture_colour) {
    GFX_NEED(6);
    // The texture coordinates sit between the position and the colour, so the colour is argument 4
    // here but argument 2 in draw_vertex_colour.
    Draw_PrimitiveVertexTextureColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), C(args, 4), F(args, 5));
}

}  // namespace gfx
