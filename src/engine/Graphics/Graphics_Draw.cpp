/*
 * Turns drawing calls into vertices of a shared batch. Shapes write straight into space reserved
 * from the batch, while the primitive list gathers vertices between a begin and an end and then
 * copies the whole primitives over. The alpha is kept here as a byte, the colour and depth in the
 * shared draw state. Some functions take engine colours and add the draw alpha, others take
 * finished vertex colours, so a colour must be converted exactly once on its way. Ellipses and
 * rounded corners share one cosine and sine table. Two further routines change the bytes of a
 * pixel block in place.
 */
#include "Graphics/Graphics_Draw.h"

#include <cmath>
#include <cstring>

#include "Graphics/Colour.h"
#include "Graphics/Graphics_DrawState.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics/TexturePageEntry_Draw.h"
#include "Graphics_API/GraphicsDevice.h"
#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/Graphics_Log.h"
#include "Graphics_API/Graphics_Support.h"
#include "Graphics_API/Graphics_Transforms.h"
#include "Graphics_API/VertexBatch.h"

namespace {

// Shapes move their vertices by the primitive offset; the projection's
// half-pixel correction keeps it at one pixel throughout.
constexpr float kOffset = 1.0f;
constexpr float kDrawPi = 3.1415927f;

struct V16 {
    float x, y, z;
    uint32_t colour;
};
static_assert(sizeof(V16) == 16, "untextured vertices are 16 bytes");

// The byte is the true alpha. The fraction in the draw state is derived from it, so both should
// change through Draw_SetAlpha.
uint32_t g_alphaByte = 255;
int g_precision = 0;
// One entry more than the highest precision of 64, because index n closes the circle.
float g_cos[65], g_sin[65];

struct PrimitiveList {
    int kind = 0;
    int textureIndex = -1;
    TexturePagePlace place;  // a page entry's, to map texture coordinates into its page
    float textureWidth = 0, textureHeight = 0;
    int count = 0;
    TexVertex vertices[PrimitiveList_Capacity];
} g_list;

float Depth() { return g_DrawState.depth; }

// An engine colour with the draw alpha, as a vertex colour.
uint32_t WithDrawAlpha(uint32_t c) { return Colour_ToVertexARGB(c, g_alphaByte); }
uint32_t Current() { return WithDrawAlpha(g_DrawState.colour); }

V16* Alloc16(int type, int count) {
    return static_cast<V16*>(Batch_AllocVertices(type, nullptr, 16, count));
}

// Textured layout bound to the renderer's white pixel, so the vertex colour
// shows whatever the coordinates are.
TexVertex* Alloc24(int type, int count) {
    return static_cast<TexVertex*>(Batch_AllocVertices(type, g_Display.whiteDevice, 24, count));
}

void Put16(V16& v, float x, float y, uint32_t c) { v = {x, y, Depth(), c}; }
void Put24(TexVertex& v, float x, float y, uint32_t c) { v = {x, y, Depth(), c, 0.0f, 0.0f}; }

void Order(float& a, float& b) {
    if (a > b) std::swap(a, b);
}

bool Whole(float v) { return std::floor(v) == v; }

void BuildCircleTables(int n) {
    g_precision = n;
    for (int i = 0; i <= n; ++i) {
        // Entry n repeats entry 0 up to rounding, so loops can use i + 1 without wrapping. At a
        // precision of 24 the entries are 15 degrees apart.
        float angle = static_cast<float>(2 * i) * kDrawPi / static_cast<float>(n);
        g_cos[i] = std::cos(angle);
        g_sin[i] = std::sin(angle);
    }
}

int Precision() {
    // Zero means the tables are not built yet, so a shape drawn before Draw_Init gets 24.
    if (g_precision == 0) BuildCircleTables(24);
    return g_precision;
}

}  // namespace

// ---- State -------------------------------------------------------------------------------------

static bool g_startColourPending = false;

void Draw_Init() {
    Draw_SetCirclePrecision(24);
    g_startColourPending = true;
}

bool Draw_TakeStartColourPending() {
    bool pending = g_startColourPending;
    g_startColourPending = false;
    return pending;
}

void Draw_SetColour(uint32_t colour) { g_DrawState.colour = colour & 0xFFFFFF; }

void Draw_SetAlpha(float alpha) {
    g_alphaByte = Colour_AlphaToByte(alpha);
    // Kept as the byte's exact fraction: texture drawing truncates it back
    // to the same byte.
    g_DrawState.alpha = static_cast<float>(g_alphaByte) / 255.0f;
}

uint32_t Draw_GetColour() { return g_DrawState.colour & 0xFFFFFF; }
double Draw_GetAlpha() { return static_cast<double>(g_alphaByte) / 255.0; }
uint32_t Draw_GetAlphaByte() { return g_alphaByte; }
uint32_t Draw_GetVertexColour() { return Current(); }

void Draw_SetVertexColourWord(uint32_t word) {
    // Bytes 0 and 2 change places and the top byte is dropped: 0xFF112233 becomes 0x332211. The
    // draw alpha stays as it was.
    g_DrawState.colour = ((word >> 16) & 0xFF) | (word & 0xFF00) | ((word & 0xFF) << 16);
}

void Draw_SetCirclePrecision(int precision) {
    if (precision < 4) precision = 4;
    if (precision > 64) precision = 64;
    // Rounded down to a multiple of four, so 30 becomes 28: rounded rectangles split the tables
    // into four equal arcs.
    BuildCircleTables(precision / 4 * 4);
}

int Draw_GetCirclePrecision() { return Precision(); }

void Draw_ResetColour() {
    g_DrawState.colour = 0;
    Draw_SetAlpha(1.0f);
}

// ---- Clears ------------------------------------------------------------------------------------

void Draw_Clear(uint32_t word) {
    // Vertices still waiting in the batch were drawn before the clear and have to reach the device
    // before it.
    Batch_Flush();
    Graphics_Clear(word, 1.0f, 0, 7);
}

void Draw_ClearAlpha(uint32_t colour, float alpha) { Draw_Clear((colour & 0xFFFFFF) | Colour_AlphaToByte(alpha) << 24); }

// ---- Points and lines --------------------------------------------------------------------------

void Draw_Point(float x, float y) { Put16(*Alloc16(GFXPT_POINTLIST, 1), x + kOffset, y + kOffset, Current()); }

void Draw_PointColour(float x, float y, uint32_t c) {
    Put16(*Alloc16(GFXPT_POINTLIST, 1), x + kOffset, y + kOffset, WithDrawAlpha(c));
}

void Draw_Line(float x1, float y1, float x2, float y2) {
    uint32_t c = Current();
    V16* v = Alloc16(GFXPT_LINELIST, 2);
    Put16(v[0], x1 + kOffset, y1 + kOffset, c);
    Put16(v[1], x2 + kOffset, y2 + kOffset, c);
}

void Draw_LineColour(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2) {
    V16* v = Alloc16(GFXPT_LINELIST, 2);
    Put16(v[0], x1 + kOffset, y1 + kOffset, WithDrawAlpha(c1));
    Put16(v[1], x2 + kOffset, y2 + kOffset, WithDrawAlpha(c2));
}

static void WideLine(float x1, float y1, float x2, float y2, float w, uint32_t c1, uint32_t c2) {
    float dx = x2 - x1, dy = y2 - y1;
    float len = std::sqrt(dy * dy + dx * dx);
    if (len == 0.0f) return;
    float X1 = x1 + kOffset, Y1 = y1 + kOffset, X2 = x2 + kOffset, Y2 = y2 + kOffset;
    // t and u are half the width along the line's normal. From (0, 0) to (10, 0) with width 4 they
    // are 0 and 2, so with the offset of 1 the quad spans x 1 to 11 and y -1 to 3.
    float t = (Y2 - Y1) * (w * 0.5f) / len;
    float u = (X2 - X1) * (w * 0.5f) / len;
    V16* v = Alloc16(GFXPT_TRIANGLEFAN, 4);
    Put16(v[0], X1 - t, Y1 + u, c1);
    Put16(v[1], X2 - t, Y2 + u, c2);
    Put16(v[2], X2 + t, Y2 - u, c2);
    Put16(v[3], X1 + t, Y1 - u, c1);
}

void Draw_LineWidth(float x1, float y1, float x2, float y2, float w) {
    WideLine(x1, y1, x2, y2, w, Current(), Current());
}

void Draw_LineWidthColour(float x1, float y1, float x2, float y2, float w, uint32_t c1, uint32_t c2) {
    WideLine(x1, y1, x2, y2, w, WithDrawAlpha(c1), WithDrawAlpha(c2));
}

// ---- Triangles and rectangles ------------------------------------------------------------------

static void Triangle(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t c1, uint32_t c2,
                     uint32_t c3, bool outline) {
    const float xs[3] = {x1 + kOffset, x2 + kOffset, x3 + kOffset};
    const float ys[3] = {y1 + kOffset, y2 + kOffset, y3 + kOffset};
    const uint32_t cs[3] = {c1, c2, c3};
    // An outline needs the first corner again as a fourth vertex to close the strip; the modulo
    // below supplies it.
    int n = outline ? 4 : 3;
    TexVertex* v = Alloc24(outline ? GFXPT_LINESTRIP : GFXPT_TRIANGLELIST, n);
    for (int i = 0; i < n; ++i) Put24(v[i], xs[i % 3], ys[i % 3], cs[i % 3]);
}

void Draw_Triangle(float x1, float y1, float x2, float y2, float x3, float y3, bool outline) {
    uint32_t c = Current();
    Triangle(x1, y1, x2, y2, x3, y3, c, c, c, outline);
}

void Draw_TriangleColour(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t c1, uint32_t c2,
                         uint32_t c3, bool outline) {
    Triangle(x1, y1, x2, y2, x3, y3, WithDrawAlpha(c1), WithDrawAlpha(c2), WithDrawAlpha(c3), outline);
}

void Draw_Rectangle(float x1, float y1, float x2, float y2, bool outline) {
    // Ordering comes first because the fill moves only the second corner, which must be the right
    // and lower one.
    Order(x1, x2);
    Order(y1, y2);
    uint32_t c = Current();
    float X1 = x1 + kOffset, Y1 = y1 + kOffset, X2 = x2 + kOffset, Y2 = y2 + kOffset;
    if (outline) {
        // The strip, then the corners as points so they are always lit.
        const float xs[5] = {X1, X2, X2, X1, X1}, ys[5] = {Y1, Y1, Y2, Y2, Y1};
        TexVertex* v = Alloc24(GFXPT_LINESTRIP, 5);
        for (int i = 0; i < 5; ++i) Put24(v[i], xs[i], ys[i], c);
        v = Alloc24(GFXPT_POINTLIST, 4);
        for (int i = 0; i < 4; ++i) Put24(v[i], xs[i], ys[i], c);
        return;
    }
    // The first corner stays, the second moves: the rectangle covers x1 .. x2 + 1.
    const float xs[6] = {x1, X2, X2, X2, x1, x1}, ys[6] = {y1, y1, Y2, Y2, Y2, y1};
    TexVertex* v = Alloc24(GFXPT_TRIANGLELIST, 6);
    for (int i = 0; i < 6; ++i) Put24(v[i], xs[i], ys[i], c);
}

static void RectangleVertexColours(float x1, float y1, float x2, float y2, const uint32_t* cs, bool outline) {
    float X2 = x2 + kOffset, Y2 = y2 + kOffset;
    // The colours belong to the ordered corners: top left, top right, bottom right, bottom left,
    // whichever corner was passed first.
    Order(x1, X2);
    Order(y1, Y2);
    // A far edge on a whole coordinate goes 0.01 further so that it does not lie exactly on a
    // pixel boundary: 19 becomes 20 and then 20.01, while 19.5 stays at 20.5.
    if (Whole(X2)) X2 += 0.01f;
    if (Whole(Y2)) Y2 += 0.01f;
    const float xs[5] = {x1, X2, X2, x1, x1}, ys[5] = {y1, y1, Y2, Y2, y1};
    TexVertex* v = Alloc24(outline ? GFXPT_LINESTRIP : GFXPT_TRIANGLEFAN, 5);
    // The fifth vertex repeats the first. It closes the strip; in the fan it adds a triangle
    // without area.
    for (int i = 0; i < 5; ++i) Put24(v[i], xs[i], ys[i], cs[i % 4]);
}

void Draw_RectangleColour(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                          bool outline) {
    const uint32_t cs[4] = {WithDrawAlpha(c1), WithDrawAlpha(c2), WithDrawAlpha(c3), WithDrawAlpha(c4)};
    RectangleVertexColours(x1, y1, x2, y2, cs, outline);
}

// ---- Ellipses and rounded rectangles -----------------------------------------------------------

void Draw_EllipseColour(float x1, float y1, float x2, float y2, uint32_t centre, uint32_t edge, bool outline) {
    // Both colours arrive as vertex colours with the alpha already in them. The radii use absolute
    // differences, so the corners may come in either order.
    float X1 = x1 + kOffset, Y1 = y1 + kOffset, X2 = x2 + kOffset, Y2 = y2 + kOffset;
    float cx = (X1 + X2) * 0.5f, cy = (Y1 + Y2) * 0.5f;
    float rx = std::fabs(X1 - X2) * 0.5f, ry = std::fabs(Y1 - Y2) * 0.5f;
    int n = Precision();
    if (outline) {
        V16* v = Alloc16(GFXPT_LINESTRIP, n + 1);
        for (int i = 0; i <= n; ++i) Put16(v[i], cx + g_cos[i] * rx, cy + g_sin[i] * ry, edge);
        return;
    }
    // Separate triangles repeat the centre, so a precision of 24 takes 72 vertices.
    V16* v = Alloc16(GFXPT_TRIANGLELIST, 3 * n);
    for (int i = 0; i < n; ++i) {
        Put16(v[3 * i], cx, cy, centre);
        Put16(v[3 * i + 1], cx + g_cos[i] * rx, cy + g_sin[i] * ry, edge);
        Put16(v[3 * i + 2], cx + g_cos[i + 1] * rx, cy + g_sin[i + 1] * ry, edge);
    }
}

void Draw_Ellipse(float x1, float y1, float x2, float y2, bool outline) {
    Draw_EllipseColour(x1, y1, x2, y2, Current(), Current(), outline);
}

void Draw_EllipseGradient(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2, bool outline) {
    Draw_EllipseColour(x1, y1, x2, y2, WithDrawAlpha(c1), WithDrawAlpha(c2), outline);
}

void Draw_Circle(float x, float y, float r, bool outline) { Draw_Ellipse(x - r, y - r, x + r, y + r, outline); }

void Draw_CircleColour(float x, float y, float r, uint32_t c1, uint32_t c2, bool outline) {
    Draw_EllipseGradient(x - r, y - r, x + r, y + r, c1, c2, outline);
}

void Draw_RoundRectCore(float x1, float y1, float x2, float y2, float rx, float ry, uint32_t centre, uint32_t edge,
                        bool outline) {
    float X1 = x1 + kOffset, Y1 = y1 + kOffset, X2 = x2 + kOffset, Y2 = y2 + kOffset;
    float w = std::fabs(X2 - X1), h = std::fabs(Y2 - Y1);
    // rx and ry are whole corner widths and heights, twice the arc radius, so the limit is the
    // full side. At the limit the straight edge on that axis shrinks to nothing.
    if (rx > w) rx = w;
    if (ry > h) ry = h;
    float cx = (X1 + X2) * 0.5f, cy = (Y1 + Y2) * 0.5f;
    // The distance from the middle to the arc centres: a width of 100 with rx 20 gives 40, and the
    // arc's radius of 10 reaches the edge at 50.
    float ax = w * 0.5f - rx * 0.5f, ay = h * 0.5f - ry * 0.5f;
    int n = Precision();
    // One centre, n + 4 arc points and one closing point; for 24 that is 1 + 4 * 7 + 1 = 30. The
    // count holds because n is a multiple of four.
    TexVertex* v = Alloc24(outline ? GFXPT_LINESTRIP : GFXPT_TRIANGLEFAN, n + 6);
    Put24(v[0], cx, cy, centre);
    // Four arcs, each with both end indices: the repeats draw the straight edges.
    const float arcX[4] = {cx + ax, cx - ax, cx - ax, cx + ax};
    const float arcY[4] = {cy + ay, cy + ay, cy - ay, cy - ay};
    int k = 1;
    for (int arc = 0; arc < 4; ++arc)
        for (int i = arc * n / 4; i <= (arc + 1) * n / 4; ++i)
            Put24(v[k++], arcX[arc] + g_cos[i] * rx / 2, arcY[arc] + g_sin[i] * ry / 2, edge);
    v[k] = v[1];
    // In a strip the centre would draw a spoke to the first arc point. Putting that point in its
    // place gives the first segment no length.
    if (outline) v[0] = v[1];
}

void Draw_RoundRect(float x1, float y1, float x2, float y2, float rx, float ry, bool outline) {
    // The raw engine colour is passed because the called function adds the draw alpha; Current()
    // here would convert it twice.
    Draw_RoundRectColour(x1, y1, x2, y2, rx, ry, g_DrawState.colour, g_DrawState.colour, outline);
}

void Draw_RoundRectColour(float x1, float y1, float x2, float y2, float rx, float ry, uint32_t c1, uint32_t c2,
                          bool outline) {
    Order(x1, x2);
    Order(y1, y2);
    if (Whole(x2)) x2 += 0.01f;
    if (Whole(y2)) y2 += 0.01f;
    Draw_RoundRectCore(x1, y1, x2, y2, rx, ry, WithDrawAlpha(c1), WithDrawAlpha(c2), outline);
}

// ---- Arrow, button, health bar -----------------------------------------------------------------

void Draw_Arrow(float x1, float y1, float x2, float y2, float size) {
    float dx = x2 - x1, dy = y2 - y1;
    float len = std::sqrt(dy * dy + dx * dx);
    if (len == 0.0f) return;
    if (size > len) size = len;
    uint32_t c = Current();
    V16* shaft = Alloc16(GFXPT_LINELIST, 2);
    Put16(shaft[0], x1 + kOffset, y1 + kOffset, c);
    Put16(shaft[1], x2 + kOffset, y2 + kOffset, c);
    // The head's vector along the shaft. From (0, 0) to (30, 0) with size 12 the base lies at x 18
    // and reaches 4 to either side, a third of the size, before the offset.
    float hx = size * dx / len, hy = size * dy / len;
    TexVertex* v = Alloc24(GFXPT_TRIANGLELIST, 3);
    Put24(v[0], x2 - hx - hy / 3 + kOffset, y2 - hy + hx / 3 + kOffset, c);
    Put24(v[1], x2 + kOffset, y2 + kOffset, c);
    Put24(v[2], x2 - hx + hy / 3 + kOffset, y2 - hy - hx / 3 + kOffset, c);
}

void Draw_Button(float x1, float y1, float x2, float y2, bool up) {
    // The lower right triangle takes a and the upper left one b, so a raised button is white above
    // and grey below, and a pressed one the reverse.
    uint32_t a = 0xFFFFFF, b = 0xFFFFFF;
    if (up) a = 0x808080;
    else b = 0x808080;
    Draw_TriangleColour(x1, y1, x2, y1, x1, y2, b, b, b, false);
    Draw_TriangleColour(x1, y2, x2, y1, x2, y2, a, a, a, false);
    Draw_Rectangle(x1 + 2, y1 + 2, x2 - 2, y2 - 2, false);
}

void Draw_Healthbar(float x1, float y1, float x2, float y2, float amount, uint32_t back, uint32_t minColour,
                    uint32_t midColour, uint32_t maxColour, int direction, bool showBack, bool showBorder) {
    if (showBack) {
        Draw_RectangleColour(x1, y1, x2, y2, back, back, back, back, false);
        if (showBorder) Draw_RectangleColour(x1, y1, x2, y2, 0, 0, 0, 0, true);
    }
    if (amount < 0) amount = 0;
    if (amount > 100) amount = 100;
    // An empty bar stops after the back; the bar and the final border are not drawn for it.
    if (amount == 0) return;
    float f = amount / 100.0f;
    // Each direction keeps one edge and moves the opposite one. With direction 1, x from 0 to 200
    // and an amount of 25, du is 50 and the bar covers 150 to 200.
    float du = (x2 - x1) * f, dv = (y2 - y1) * f;
    float bx1 = x1, by1 = y1, bx2 = x2, by2 = y2;
    switch (direction) {
    case 1: bx1 = x2 - du; break;
    case 2: by2 = y1 + dv; break;
    case 3: by1 = y2 - dv; break;
    default: bx2 = x1 + du; break;
    }
    // Each half of the range has its own blend: 25 lies midway between the low and middle colours,
    // 75 midway between the middle and high ones.
    uint32_t c = amount <= 50 ? Colour_Merge(minColour, midColour, amount / 50.0f)
                              : Colour_Merge(midColour, maxColour, (amount - 50.0f) / 50.0f);
    Draw_RectangleColour(bx1, by1, bx2, by2, c, c, c, c, false);
    // Drawn after the bar, which would otherwise cover the border.
    if (showBorder) Draw_RectangleColour(x1, y1, x2, y2, 0, 0, 0, 0, true);
}

// ---- Primitive list ----------------------------------------------------------------------------

void Draw_PrimitiveBegin(int kind, int64_t texture) {
    // Everything is reset before the texture is looked up, so a refused value does not inherit the
    // previous list's texture.
    g_list.count = 0;
    g_list.kind = kind;
    g_list.place = {};
    g_list.textureIndex = -1;
    // The same values are good as for the 3D list; only this list reports a
    // bad one, and both then draw untextured.
    DeviceTexture* device;
    TexturePageEntry* e;
    if (!Texture_ResolveScriptValue(texture, &device, &e)) {
        Graphics_RuntimeError("Illegal texture supplied.");
        return;
    }
    // Without a page entry the value is itself the texture index, and the place stays as reset.
    if (!e) {
        g_list.textureIndex = static_cast<int>(texture);
        return;
    }
    const TextureSlot* slot = Texture_GetSlot(e->page);
    g_list.place = TexturePagePlace_Of(e);
    g_list.textureIndex = e->page;
    g_list.textureWidth = static_cast<float>(slot->width);
    g_list.textureHeight = static_cast<float>(slot->height);
}

static void AddVertex(float x, float y, uint32_t colour, float u, float v) {
    // A vertex beyond the capacity is dropped without notice and not counted.
    if (g_list.count >= PrimitiveList_Capacity) return;
    g_list.vertices[g_list.count++] = {x, y, Depth(), colour, u, v};
}

static void MapUV(float& u, float& v) {
    const TexturePagePlace& p = g_list.place;
    if (!p.mapped || g_list.textureWidth == 0 || g_list.textureHeight == 0) return;
    // Goes from the image's own 0 to 1 range to its spot in the page: with a source x of 64, a
    // target width of 32 and a page 256 wide, u 0.5 becomes (16 + 64) / 256 = 0.3125.
    u = static_cast<float>((static_cast<double>(u) * p.targetWidth + p.sourceX) / g_list.textureWidth);
    v = static_cast<float>((static_cast<double>(v) * p.targetHeight + p.sourceY) / g_list.textureHeight);
}

void Draw_PrimitiveVertex(float x, float y) { AddVertex(x, y, Current(), 0, 0); }

void Draw_PrimitiveVertexColour(float x, float y, uint32_t c, float alpha) {
    AddVertex(x, y, Colour_ToVertexARGB(c, Colour_AlphaToByte(alpha)), 0, 0);
}

void Draw_PrimitiveVertexTexture(float x, float y, float u, float v) {
    MapUV(u, v);
    AddVertex(x, y, Current(), u, v);
}

void Draw_PrimitiveVertexTextureColour(float x, float y, float u, float v, uint32_t c, float alpha) {
    MapUV(u, v);
    AddVertex(x, y, Colour_ToVertexARGB(c, Colour_AlphaToByte(alpha)), u, v);
}

void Draw_PrimitiveEnd() {
    // The second value counts the vertices that make whole primitives: 5 line-list vertices give
    // 4, 7 triangle-list ones give 6, and a strip too short for one primitive gives 0.
    int n = g_list.count, used;
    switch (g_list.kind) {
    case GFXPT_POINTLIST: used = n; break;
    case GFXPT_LINELIST: used = n / 2 * 2; break;
    case GFXPT_LINESTRIP: used = n >= 2 ? n : 0; break;
    case GFXPT_TRIANGLELIST: used = n / 3 * 3; break;
    case GFXPT_TRIANGLESTRIP:
    case GFXPT_TRIANGLEFAN: used = n >= 3 ? n : 0; break;
    default: return;
    }
    // Only whole primitives go into the batch: a stray vertex would shift
    // every later primitive of the same run.
    if (used < 1) return;
    DeviceTexture* device = Texture_GetDevice(g_list.textureIndex);
    void* p = Batch_AllocVertices(g_list.kind, device, 24, used);
    // The list is not emptied, so Draw_PrimitiveCount still answers and a second end would draw
    // the same vertices again. The next begin resets it.
    std::memcpy(p, g_list.vertices, sizeof(TexVertex) * static_cast<size_t>(used));
}

int Draw_PrimitiveCount() { return g_list.count; }

// ---- Pixels ------------------------------------------------------------------------------------

void Pixels_SwapRedBlue(uint8_t* pixels, int width, int height) {
    if (!pixels || width <= 0 || height <= 0) return;
    // Widened before multiplying so that large sizes do not overflow an int.
    size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < n; ++i) std::swap(pixels[4 * i], pixels[4 * i + 2]);
}

void Pixels_SetOpaque(uint8_t* pixels, int width, int height) {
    if (!pixels || width <= 0 || height <= 0) return;
    size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Rows are taken as packed, four bytes a pixel with the alpha last.
    for (size_t i = 0; i < n; ++i) pixels[4 * i + 3] = 255;
}
