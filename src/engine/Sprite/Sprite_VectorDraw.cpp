// Drawing vector sprites: a frame's placements with their colour transforms
// and nested clip masks counted on the stencil buffer, each shape's fills,
// outlines and anti-aliasing fringes sent to the vertex batch as triangles,
// and the shape workers of draw_shape and collision_shape.
//
// Shapes arrive triangulated: drawing only transforms points into four
// tables made once and copies vertices into the batch, in runs that never
// ask for more than the batch holds. Nothing is allocated per draw.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Code/Console.h"
#include "Graphics/Graphics_DrawState.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics/TexturePageEntry_Draw.h"
#include "Graphics_API/GraphicsDevice.h"
#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/Graphics_Support.h"
#include "Graphics_API/Graphics_Transforms.h"
#include "Graphics_API/RenderStateCache.h"
#include "Graphics_API/ShaderM.h"
#include "Graphics_API/TexturesM.h"
#include "Graphics_API/VertexBatch.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Vector.h"

bool SwfAA_Enabled = false;
// FringeWidth multiplies its result by this level, so at 0 the fringe triangles keep their place
// in the batch but have no width.
float SwfAA_Level = 1.0f;

// Writes the point as point 1 + w * e1 + u * e2 and solves for the two weights by dot products, so
// the winding of the triangle does not matter. For (0,0), (4,0), (0,4) and the point (1,1), k is
// 1/256 and both weights are 64/256 = 0.25, which is inside.
bool Geometry_PointInTriangle(float px, float py, float x1, float y1, float x2, float y2, float x3, float y3) {
    float e1x = x2 - x1, e1y = y2 - y1, e2x = x3 - x1, e2y = y3 - y1, qx = px - x1, qy = py - y1;
    float d11 = e1x * e1x + e1y * e1y, d12 = e1x * e2x + e1y * e2y, d1q = e1x * qx + e1y * qy;
    float d22 = e2x * e2x + e2y * e2y, d2q = e2x * qx + e2y * qy;
    // A triangle without area gives a divisor of 0, k becomes infinite, and the infinite or NaN
    // weights fail the test below, so the answer is false.
    float k = 1.0f / (d11 * d22 - d12 * d12);
    float u = (d11 * d2q - d1q * d12) * k, w = (d22 * d1q - d12 * d2q) * k;
    // Points on the two edges that meet at point 1 count as inside; those on the edge opposite it,
    // such as (2,2) in the triangle above, sum to 1 and count as outside.
    return u >= 0 && w >= 0 && u + w < 1;
}

namespace {

// Each table below holds this many x, y pairs, so a count above it has to be refused or cut before
// any points are transformed.
constexpr int kMaxPoints = Batch_MaxVertices;
// Six vertices per fringe edge and three per triangle, within one request.
constexpr int kEdgesPerRun = Batch_MaxVertices / 6;      // 10922
// Both run lengths round down to whole primitives, so a triangle or fringe edge is not split
// between two batch requests.
constexpr int kTrianglesPerRun = Batch_MaxVertices / 3;  // 21845

// The transformed fill points, fill fringe points, line points and line
// fringe points of the subshape being drawn.
struct PointTables {
    // Point k lies at 2k and 2k + 1 in all four tables, which lets one index from a shape address
    // a point and its fringe point alike.
    float fill[2 * kMaxPoints];
    float fillFringe[2 * kMaxPoints];
    float line[2 * kMaxPoints];
    float lineFringe[2 * kMaxPoints];
};
// The tables are made on the first call and shared by drawing and by CollisionShape. Their
// contents hold good only until the next subshape is transformed, so keep no pointer into them
// across such a call.
PointTables& Tables() {
    static PointTables* tables = new PointTables;
    return *tables;
}

// The layout has to agree with the 16-byte stride that Allocate asks for; a field added here must
// be matched there.
struct Vertex16 {
    float x, y, z;
    uint32_t colour;
};

// x' = _11 x + _21 y + _41, y' = _12 x + _22 y + _42.
inline void Apply(const VectorMatrix& m, float x, float y, float& ox, float& oy) {
    // The fourth column is not used, so this is right for scaling, turning and moving but not for
    // a projection.
    ox = m.m[0][0] * x + m.m[1][0] * y + m.m[3][0];
    oy = m.m[0][1] * x + m.m[1][1] * y + m.m[3][1];
}

// With row vectors the left matrix acts first: Scale(2, 2) times Translation(10, 0) takes x = 3 to
// 16, while the other order gives 26.
VectorMatrix Multiply(const VectorMatrix& a, const VectorMatrix& b) {
    VectorMatrix r;
    Matrix_Multiply(&r.m[0][0], &a.m[0][0], &b.m[0][0]);
    return r;
}

VectorMatrix Scale(float sx, float sy) {
    VectorMatrix r;
    // VectorMatrix starts as all zeros, so the diagonal has to be filled in full; without the 1 in
    // the last place a later translation would be lost.
    r.m[0][0] = sx, r.m[1][1] = sy, r.m[2][2] = r.m[3][3] = 1.0f;
    return r;
}

VectorMatrix Translation(float x, float y) {
    VectorMatrix r = Scale(1.0f, 1.0f);
    r.m[3][0] = x, r.m[3][1] = y;
    return r;
}

VectorMatrix RotationZ(float degrees) {
    VectorMatrix r;
    Matrix_BuildRotationZ(&r.m[0][0], degrees);
    return r;
}

// scale(0.05 x scale, 0.05 y scale), turned by the angle, moved to (x, y).
VectorMatrix Placing(float x, float y, float xscale, float yscale, float angle) {
    // Scaling comes first so that the angle turns the finished size and the position is not
    // scaled. With x = 100, xscale = 2 and no angle, stored x = 200 lands at 200 * 0.05 * 2 + 100
    // = 120.
    return Multiply(Multiply(Scale(kVectorUnit * xscale, kVectorUnit * yscale), RotationZ(angle)), Translation(x, y));
}

// Maps the gradient square, -16384 to 16384 stored units, onto 0..1.
VectorMatrix GradientBase() { return Multiply(Scale(1.0f / 32768.0f, 1.0f / 32768.0f), Translation(0.5f, 0.5f)); }

// Takes the packed order apart from the low byte up: 0x80FF4020 gives b = 32, g = 64, r = 255, a =
// 128.
VectorColour FromVertexColour(uint32_t c) {
    return {static_cast<int32_t>(c & 0xFF), static_cast<int32_t>((c >> 8) & 0xFF),
            static_cast<int32_t>((c >> 16) & 0xFF), static_cast<int32_t>(c >> 24)};
}

// An engine colour and an alpha: the colour as drawn, and the same colour
// with alpha 0 for fringes.
void Tints(uint32_t colour, float alpha, VectorColour& tint, VectorColour& fringe) {
    tint = FromVertexColour(Colour_WithAlpha(colour, alpha));
    // The fringe keeps the colour channels and loses just the alpha, so an edge fades out without
    // shifting toward black.
    fringe = tint;
    fringe.a = 0;
}

uint32_t Pack(const int64_t c[4]) {
    uint32_t out = 0;
    // Clamping before the shift keeps a channel out of its neighbours: 300 becomes 255 and -20
    // becomes 0. Channel 0 is blue and lands in the low byte.
    for (int i = 0; i < 4; ++i) out |= static_cast<uint32_t>(std::clamp<int64_t>(c[i], 0, 255)) << (8 * i);
    return out;
}

// Multiply terms come from outside: products in 64 bits, shifts keeping
// the sign.
uint32_t SolidColour(uint32_t style, const VectorColour& tint, const VectorColour& mul, const VectorColour& add) {
    const VectorColour s = FromVertexColour(style);
    int64_t c[4];
    // The style is scaled by the tint, then by the placement's multiply, and the add term comes
    // last. Style 200 with tint 128 gives 100, a multiply of 128 makes that 50, and an add of 20
    // makes 70. Since the shifts divide by 256, style 255 with tint 255 gives 254.
    for (int i = 0; i < 4; ++i)
        c[i] = add.At(i) + ((static_cast<int64_t>(mul.At(i)) * ((static_cast<int64_t>(s.At(i)) * tint.At(i)) >> 8)) >> 8);
    return Pack(c);
}

// The style colour is left out because the texture supplies it, so there is one product fewer than
// in SolidColour: tint 255 with a multiply of 256 stays 255.
uint32_t TexturedColour(const VectorColour& tint, const VectorColour& mul, const VectorColour& add) {
    int64_t c[4];
    for (int i = 0; i < 4; ++i) c[i] = add.At(i) + ((static_cast<int64_t>(mul.At(i)) * tint.At(i)) >> 8);
    return Pack(c);
}

// Turning writes off closes colour and depth but leaves the stencil counting, which is what a mask
// needs. The two write values are passed in so that reopening uses the caller's own settings.
void SetStencil(uint32_t function, uint32_t pass, bool writes, uint32_t colourWrite, uint32_t depthWrite) {
    RenderStateCache::SetState(RS_STENCILFUNC, function);
    RenderStateCache::SetState(RS_STENCILPASS, pass);
    RenderStateCache::SetState(RS_COLORWRITE, writes ? colourWrite : 0);
    RenderStateCache::SetState(RS_ZWRITE, writes ? depthWrite : 0);
}

// The states a clip mask changes, as they stood before.
struct SavedStencil {
    uint32_t ref = 0, enable = 0, function = 0, pass = 0, colourWrite = 0, depthWrite = 0;
    // Has to run before BeginMask or InsideMasks: besides serving Restore, the saved colour and
    // depth writes are what InsideMasks turns back on, so a channel the caller had switched off
    // stays off.
    void Save() {
        ref = RenderStateCache::GetState(RS_STENCILREF);
        enable = RenderStateCache::GetState(RS_STENCILENABLE);
        function = RenderStateCache::GetState(RS_STENCILFUNC);
        pass = RenderStateCache::GetState(RS_STENCILPASS);
        colourWrite = RenderStateCache::GetState(RS_COLORWRITE);
        depthWrite = RenderStateCache::GetState(RS_ZWRITE);
    }
    void Restore() const {
        RenderStateCache::SetState(RS_STENCILREF, ref);
        RenderStateCache::SetState(RS_STENCILENABLE, enable);
        RenderStateCache::SetState(RS_STENCILFUNC, function);
        RenderStateCache::SetState(RS_STENCILPASS, pass);
        RenderStateCache::SetState(RS_COLORWRITE, colourWrite);
        RenderStateCache::SetState(RS_ZWRITE, depthWrite);
    }
    // A mask about to be drawn: it counts up (or down) the stencil and shows nothing.
    void BeginMask(uint32_t pass) const { SetStencil(GFXCMP_ALWAYS, pass, false, colourWrite, depthWrite); }
    // What follows draws where `depth` masks cover.
    void InsideMasks(int depth) const {
        // The reference is the number of active masks, counted from a stencil of 0. With two
        // masks, a pixel under both holds 2 and passes, while a pixel under one holds 1 and fails
        // the equal test.
        RenderStateCache::SetState(RS_STENCILREF, static_cast<uint32_t>(depth));
        SetStencil(GFXCMP_EQUAL, GFXSTENCILOP_KEEP, true, colourWrite, depthWrite);
    }
};

// Reads sampler 0's addressing on construction and puts it back when the scope ends, whichever way
// it is left. The functions that call DrawVectorShape hold one, since textured fills change the
// addressing and do not restore it themselves.
struct SavedAddressing {
    uint32_t u, v;
    SavedAddressing()
        : u(RenderStateCache::GetSamplerState(0, SS_CLAMPU)), v(RenderStateCache::GetSamplerState(0, SS_CLAMPV)) {}
    ~SavedAddressing() {
        RenderStateCache::SetSamplerState(0, SS_CLAMPU, u);
        RenderStateCache::SetSamplerState(0, SS_CLAMPV, v);
    }
};

void SetAddressing(bool repeat) {
    RenderStateCache::SetSamplerState(0, SS_CLAMPU, repeat ? 0 : 1);
    RenderStateCache::SetSamplerState(0, SS_CLAMPV, repeat ? 0 : 1);
}

// The render target's size: the bound surface, else the window's buffer.
void TargetSize(float& width, float& height) {
    if (const DeviceTexture* target = g_CurrentTargetTexture[0]) {
        width = static_cast<float>(target->width);
        height = static_cast<float>(target->height);
    } else {
        width = static_cast<float>(g_Display.backBufferWidth);
        height = static_cast<float>(g_Display.backBufferHeight);
    }
}

// The fringe width in stored units that covers the anti-aliasing level in
// screen pixels under `m` and the current transforms.
float FringeWidth(const VectorMatrix& m) {
    float world[16], view[16], projection[16], a[16], b[16], f[16];
    Graphics_GetMatrix(MATRIX_WORLD, world);
    Graphics_GetMatrix(MATRIX_VIEW, view);
    Graphics_GetMatrix(MATRIX_PROJECTION, projection);
    // The row-vector order again: the shape's own matrix first, then world, view and projection.
    Matrix_Multiply(a, &m.m[0][0], world);
    Matrix_Multiply(b, a, view);
    Matrix_Multiply(f, b, projection);
    const float z = g_DrawState.depth;
    float px[3], py[3];
    // Projects the origin, one unit along x and one unit along y; the differences between them
    // show how large a stored unit is on screen.
    for (int i = 0; i < 3; ++i) {
        const float x = i == 1 ? 1.0f : 0.0f, y = i == 2 ? 1.0f : 0.0f;
        // The division by w makes the measure hold under a perspective projection too, taken at
        // the shape's origin and the current depth.
        const float w = x * f[3] + y * f[7] + z * f[11] + f[15];
        px[i] = (x * f[0] + y * f[4] + z * f[8] + f[12]) / w;
        py[i] = (x * f[1] + y * f[5] + z * f[9] + f[13]) / w;
    }
    float tw, th;
    TargetSize(tw, th);
    // Projected coordinates run from -1 to 1, a span of 2, so multiplying by the full target size
    // gives twice the length in pixels; the 0.5 below takes that back.
    const float ax = (px[1] - px[0]) * tw, ay = (py[1] - py[0]) * th;
    const float bx = (px[2] - px[0]) * tw, by = (py[2] - py[0]) * th;
    const float h = 0.5f * std::max(std::sqrt(ax * ax + ay * ay), std::sqrt(bx * bx + by * by));
    // h is pixels per stored unit along the more stretched axis. At 0.05 pixels per unit the width
    // is 20 units for level 1 and 10 for level 0.5. A shape scaled to nothing has h = 0 and falls
    // back to 1 instead of dividing by zero.
    return (h > 0.0f ? 1.0f / h : 1.0f) * SwfAA_Level;
}

// The entry a gradient or bitmap names, when its texture is valid.
const TexturePageEntry* ValidEntry(const CSprite& s, int32_t index) {
    // Null stands for an index out of range, an empty slot, or a page without a usable texture. A
    // caller that gets an entry back may therefore use its page's device texture without testing
    // it again.
    if (index < 0 || index >= s.vector_entry_count) return nullptr;
    const TexturePageEntry* e = s.vector_entries[index];
    return e && Texture_IsValid(e->page) && Texture_GetDevice(e->page) ? e : nullptr;
}

// Under a shader, solid colours sample entry 0's first texel.
void SolidTexel(const CSprite& s, VectorShapeDraw& d) {
    // The plain state is set first, so each early return below leaves a draw that uses untextured
    // vertices.
    d.textured = false;
    d.texture = nullptr;
    d.tu = d.tv = 0.0f;
    if (!Shader_Current()) return;
    const TexturePageEntry* e = ValidEntry(s, 0);
    if (!e) return;
    d.texture = Texture_GetDevice(e->page);
    // A texture without a size would divide by zero below. The pointer stays set in that case, but
    // SolidEmit looks at `textured` before using it.
    if (d.texture->width <= 0 || d.texture->height <= 0) return;
    d.textured = true;
    // The entry's top left corner as a fraction of the page: sourceX 64 on a page 256 wide gives
    // 0.25.
    d.tu = static_cast<float>(e->sourceX) / static_cast<float>(d.texture->width);
    d.tv = static_cast<float>(e->sourceY) / static_cast<float>(d.texture->height);
}

// ---- Emission --------------------------------------------------------------------------------

// How the vertices of one part of a subshape are made.
struct Emit {
    // Both tables are indexed by the same point number, so an edge needs no separate indices for
    // its outer side.
    const float* inner;   // transformed points
    const float* fringe;  // fringe points, by normal
    uint32_t innerColour, fringeColour;
    DeviceTexture* texture;  // null: 16-byte vertices
    // Textured: fixed texel coordinates, or coordinates from the untransformed points.
    bool mapped;
    float tu, tv;
    // This and the fields below are read for mapped vertices; the solid path leaves them zeroed.
    const float* points;   // untransformed points
    const float* normals;  // their normals
    // In stored units, since it is added to untransformed points.
    float width;           // the fringe width
    VectorMatrix uv;
};

// Writes point k into slot n of the run. Whether the texture is null picks the vertex layout, and
// Allocate makes the same choice, so the two have to change together.
inline void Put(const Emit& e, void* out, int n, bool atFringe, int k) {
    const float z = g_DrawState.depth;
    const float* p = atFringe ? e.fringe : e.inner;
    const uint32_t colour = atFringe ? e.fringeColour : e.innerColour;
    if (!e.texture) {
        static_cast<Vertex16*>(out)[n] = {p[2 * k], p[2 * k + 1], z, colour};
        return;
    }
    float u = e.tu, v = e.tv;
    if (e.mapped) {
        float x = e.points[2 * k], y = e.points[2 * k + 1];
        // The texture position moves outward by the same distance as the drawn point, so a
        // gradient or bitmap carries on into the fringe instead of smearing its edge colour.
        if (atFringe) x += e.normals[2 * k] * e.width, y += e.normals[2 * k + 1] * e.width;
        Apply(e.uv, x, y, u, v);
    }
    static_cast<TexVertex*>(out)[n] = {p[2 * k], p[2 * k + 1], z, colour, u, v};
}

void* Allocate(const Emit& e, int vertices) {
    // The stride must equal the size of the struct that Put writes: TexVertex with a texture,
    // Vertex16 without.
    return Batch_AllocVertices(GFXPT_TRIANGLELIST, e.texture, e.texture ? 24 : 16, vertices);
}

// Each edge (a, b): inner a, inner b, fringe a, fringe a, inner b, fringe b.
void EmitFringe(const Emit& e, const uint16_t* edges, int count) {
    // Splits the edges into runs: 25000 edges go out as 10922, 10922 and 3156.
    for (int first = 0; first < count; first += kEdgesPerRun) {
        const int n = std::min(kEdgesPerRun, count - first);
        void* out = Allocate(e, 6 * n);
        // A refused request ends this part of the subshape; the runs already filled stay in the
        // batch.
        if (!out) return;
        for (int i = 0; i < n; ++i) {
            const int a = edges[2 * (first + i)], b = edges[2 * (first + i) + 1];
            // The six vertices form two triangles that share the diagonal from inner b to fringe
            // a. The inner side has the full colour and the outer side the fringe colour, so the
            // blend between them gives the soft edge.
            Put(e, out, 6 * i, false, a);
            Put(e, out, 6 * i + 1, false, b);
            Put(e, out, 6 * i + 2, true, a);
            Put(e, out, 6 * i + 3, true, a);
            Put(e, out, 6 * i + 4, false, b);
            Put(e, out, 6 * i + 5, true, b);
        }
    }
}

// Works like EmitFringe but uses inner points alone. 30000 triangles go out as 21845 and then
// 8155.
void EmitTriangles(const Emit& e, const uint16_t* indices, int count) {
    for (int first = 0; first < count; first += kTrianglesPerRun) {
        const int n = std::min(kTrianglesPerRun, count - first);
        void* out = Allocate(e, 3 * n);
        if (!out) return;
        // Vertices are written out in full, not indexed: i counts from 0 within the run while the
        // index list continues at 3 * first.
        for (int i = 0; i < 3 * n; ++i) Put(e, out, i, false, indices[3 * first + i]);
    }
}

// `out` needs room for 2 * count floats; the callers check or cut the count against kMaxPoints
// first.
void TransformPoints(const VectorMatrix& m, const float* in, int count, float* out) {
    for (int k = 0; k < count; ++k) Apply(m, in[2 * k], in[2 * k + 1], out[2 * k], out[2 * k + 1]);
}

// Fringe point k: transformed point k moved along normal k by the fringe width.
void FringePoints(const VectorMatrix& m, const float* inner, const float* normals, int count, float width,
                  float* out) {
    for (int k = 0; k < count; ++k) {
        // The normal is a direction, so it is turned and scaled by the matrix but not translated;
        // the position is already in `inner`, which TransformPoints must have filled.
        const float nx = normals[2 * k] * width, ny = normals[2 * k + 1] * width;
        out[2 * k] = inner[2 * k] + m.m[0][0] * nx + m.m[1][0] * ny;
        out[2 * k + 1] = inner[2 * k + 1] + m.m[0][1] * nx + m.m[1][1] * ny;
    }
}

// The outline and the solid fill: one colour, untextured or at the solid texel.
Emit SolidEmit(const VectorShapeDraw& d, uint32_t style, const float* inner, const float* fringe) {
    // Zeroing everything leaves `mapped` false, so Put uses the fixed tu, tv and ignores the
    // point, normal and matrix fields.
    Emit e{};
    e.inner = inner;
    e.fringe = fringe;
    e.innerColour = SolidColour(style, d.tint, d.mul, d.add);
    e.fringeColour = SolidColour(style, d.fringe_tint, d.mul, d.fringe_add);
    e.texture = d.textured ? d.texture : nullptr;
    e.tu = d.tu;
    e.tv = d.tv;
    return e;
}

// A gradient's or bitmap's texture and texture-coordinate matrix. False:
// its page entry is not valid, and the rest of the style group is skipped.
bool TexturedFill(const CSprite& s, const VectorFill& fill, const VectorShapeDraw& d, DeviceTexture*& texture,
                  VectorMatrix& uv, bool& repeat) {
    // A null texture with a true result means that this fill has nothing to draw, but the outline
    // and the rest of the group still go ahead.
    texture = nullptr;
    if (fill.type == VECTOR_FILL_GRADIENT) {
        const auto& g = static_cast<const VectorGradient&>(fill);
        repeat = false;
        if (g.entry >= 0) {
            const TexturePageEntry* e = ValidEntry(s, g.entry);
            if (!e) return false;
            texture = Texture_GetDevice(e->page);
            const float tw = static_cast<float>(texture->width), th = static_cast<float>(texture->height);
            // Fits 0..1 between the first and last texel of the entry. For an entry 256 wide at x
            // = 512 on a 1024 page, 0 maps to 0.5 and 1 maps to 0.5 + 255 / 1024, about 0.749.
            uv = Multiply(Multiply(Multiply(g.matrix, d.tex_base),
                                   Scale((e->sourceWidth - 1) / tw, (e->sourceHeight - 1) / th)),
                          Translation(e->sourceX / tw, e->sourceY / th));
        } else {
            // The gradient has a texture of its own that fills 0..1, so no page offset is needed.
            // It is null if none was made, and the fill is then skipped.
            texture = g.device;
            uv = Multiply(g.matrix, d.tex_base);
        }
        return true;
    }
    const auto& b = static_cast<const VectorBitmapFill&>(fill);
    repeat = b.kind == 0 || b.kind == 2;
    const VectorData& data = *s.vector;
    // A fill that names no item, or one that is not a bitmap, leaves the texture null and is
    // passed over; the cast below depends on the type test.
    if (b.item < 0 || b.item >= static_cast<int32_t>(data.items.size()) ||
        data.items[b.item]->type != VECTOR_ITEM_BITMAP)
        return true;
    const auto& bitmap = static_cast<const VectorBitmap&>(*data.items[b.item]);
    if (bitmap.entry >= 0) {
        const TexturePageEntry* e = ValidEntry(s, bitmap.entry);
        if (!e) return false;
        texture = Texture_GetDevice(e->page);
        // The ratio of the size on the page to the bitmap's full size, for an entry stored smaller
        // than it is drawn.
        const float sx = static_cast<float>(e->sourceWidth) / e->boundingWidth;
        const float sy = static_cast<float>(e->sourceHeight) / e->boundingHeight;
        // The source offset is divided by the ratio because the scale after it multiplies it back.
        // With a ratio of 0.5 and sourceX 40, bitmap pixel 60 becomes (60 + 80) * 0.5 = texel 70,
        // which is then divided by the page width.
        uv = Multiply(Multiply(b.matrix, Translation(e->sourceX / sx, e->sourceY / sy)),
                      Scale(sx / texture->width, sy / texture->height));
    } else if (bitmap.device) {
        texture = bitmap.device;
        uv = Multiply(b.matrix, Scale(1.0f / texture->width, 1.0f / texture->height));
    }
    return true;
}

}  // namespace

// ---- Items ------------------------------------------------------------------------------------

VectorItem* CSprite::FindVectorItem(int id) const {
    if (!vector) return nullptr;
    // A linear search in stored order, so the first item wins if an id occurs twice. The sprite
    // keeps ownership of the result.
    for (const auto& item : vector->items)
        if (item->id == id) return item.get();
    return nullptr;
}

// Goes through groups and subshapes in stored order, fill before outline, so an outline lies over
// its own fill and later subshapes over earlier ones. A null item or another type draws nothing,
// so a failed lookup can be passed straight in.
void CSprite::DrawVectorShape(const VectorItem* item, const VectorShapeDraw& d) {
    if (!item || item->type != VECTOR_ITEM_SHAPE) return;
    PointTables& t = Tables();
    const auto& shape = static_cast<const VectorShape&>(*item);
    for (const VectorStyleGroup& group : shape.groups) {
        for (const VectorSubshape& s : group.subshapes) {
            if (s.fill >= 0 && s.triangle_count > 0) {
                if (s.point_count > kMaxPoints) {
                    g_DebugConsole.Output("SWF subshape has too many verts!!");
                    // Skips the outline of this subshape along with its fill, as does the normals
                    // check below.
                    continue;
                }
                TransformPoints(d.transform, s.points.data(), s.point_count, t.fill);
                const bool fringe = d.antialias && s.fill_normal_count > 0;
                if (fringe) {
                    if (s.fill_normal_count > kMaxPoints) {
                        g_DebugConsole.Output("SWF subshape has too many aa verts!!");
                        continue;
                    }
                    FringePoints(d.transform, t.fill, s.fill_normals.data(), s.fill_normal_count, d.fringe_width,
                                 t.fillFringe);
                }
                // An empty fill slot leaves the interior blank but still lets the outline be
                // drawn.
                if (const VectorFill* fill = group.fills[s.fill].get()) {
                    Emit e{};
                    bool draw = true;
                    if (fill->type == VECTOR_FILL_SOLID) {
                        e = SolidEmit(d, static_cast<const VectorSolidFill*>(fill)->colour, t.fill, t.fillFringe);
                    } else {
                        bool repeat = false;
                        // Leaves the subshape loop, not just this fill: this outline and the
                        // group's later subshapes are dropped, and drawing resumes with the next
                        // style group.
                        if (!TexturedFill(*this, *fill, d, e.texture, e.uv, repeat)) break;
                        SetAddressing(repeat);
                        // Without a texture the vertices would go out in the untextured layout as
                        // a block of flat colour, so the fill is not drawn at all.
                        draw = e.texture != nullptr;
                        e.inner = t.fill;
                        // The fringe table is current only when `fringe` is true; EmitTriangles
                        // does not read it, so stale contents do no harm otherwise.
                        e.fringe = t.fillFringe;
                        e.innerColour = TexturedColour(d.tint, d.mul, d.add);
                        e.fringeColour = TexturedColour(d.fringe_tint, d.mul, d.fringe_add);
                        e.mapped = true;
                        e.points = s.points.data();
                        e.normals = s.fill_normals.data();
                        e.width = d.fringe_width;
                    }
                    if (draw) {
                        if (fringe) EmitFringe(e, s.fill_edges.data(), s.fill_edge_count);
                        EmitTriangles(e, s.triangles.data(), s.triangle_count);
                    }
                }
            }
            if (s.line >= 0 && s.line_triangle_count > 0) {
                // Outlines past the tables are cut without a message.
                const int points = std::min(s.line_point_count, kMaxPoints);
                const int normals = std::min(s.line_normal_count, kMaxPoints);
                TransformPoints(d.transform, s.line_points.data(), points, t.line);
                const bool fringe = d.antialias && normals > 0;
                if (fringe)
                    FringePoints(d.transform, t.line, s.line_normals.data(), normals, d.fringe_width, t.lineFringe);
                // Outlines use the solid path even in a shape whose fills are textured.
                const Emit e = SolidEmit(d, group.lines[s.line], t.line, t.lineFringe);
                if (fringe) EmitFringe(e, s.line_edges.data(), s.line_edge_count);
                EmitTriangles(e, s.line_triangles.data(), s.line_triangle_count);
            }
        }
    }
}

// ---- Frames -----------------------------------------------------------------------------------

namespace {
// The masks active while a frame draws: reused, so a frame allocates only
// when it holds more masks than any frame before.
std::vector<const VectorPlacement*> s_activeMasks;
}  // namespace

void CSprite::DrawVectorPlacement(const VectorPlacement& p, const VectorMatrix& frame, const VectorMatrix& texBase,
                                  const VectorColour& tint, const VectorColour& fringeTint, bool antialias) {
    // Serves both to show a placement and to draw a mask a second time. Everything is rebuilt from
    // the placement and the frame, so the second pass covers the same pixels as the first.
    VectorShapeDraw d;
    d.transform = Multiply(p.matrix, frame);
    // The width depends on the placement's own scale, so it is worked out per placement, and the
    // matrix work is skipped when there is no fringe.
    d.fringe_width = antialias ? FringeWidth(d.transform) : 1.0f;
    d.antialias = antialias;
    d.tex_base = texBase;
    d.tint = tint;
    d.fringe_tint = fringeTint;
    // 256 means unchanged here, matching the shift by 8 in the colour functions.
    d.mul = {p.mul_b, p.mul_g, p.mul_r, p.mul_a};
    d.add = {p.add_b, p.add_g, p.add_r, p.add_a};
    d.fringe_add = {p.fringe_add_b, p.fringe_add_g, p.fringe_add_r, p.fringe_add_a};
    SolidTexel(*this, d);
    // An index outside the item table draws nothing.
    if (p.draw != 0 && p.item >= 0 && p.item < static_cast<int32_t>(vector->items.size()))
        DrawVectorShape(vector->items[p.item].get(), d);
}

void CSprite::DrawVectorFrame(int frame, float xo, float yo, float x, float y, float xscale, float yscale,
                              float angle, uint32_t colour, float alpha) {
    // These returns come before any state is read or changed, so there is nothing to restore.
    if (!vector || vector->items.empty() || vector->timeline.frames.empty()) return;
    const SavedAddressing addressing;
    SavedStencil saved;
    saved.Save();
    const int count = static_cast<int>(vector->timeline.frames.size());
    // Wraps the frame number both ways: with 10 frames, 23 becomes 3 and -1 becomes 9.
    int f = frame % count;
    if (f < 0) f += count;

    VectorColour tint, fringeTint;
    Tints(colour, alpha, tint, fringeTint);
    // The origin is in pixels, so it is divided into stored units (8 pixels become 160) and taken
    // off before scaling and turning, which makes both happen around the origin.
    const VectorMatrix s = Multiply(Translation(-xo / kVectorUnit, -yo / kVectorUnit), Placing(x, y, xscale, yscale, angle));
    const VectorMatrix g = GradientBase();

    std::vector<const VectorPlacement*>& active = s_activeMasks;
    // The list holds pointers into this frame's placements, so it is emptied at both ends of the
    // draw.
    active.clear();
    bool fringeAllowed = true;
    // Drawn again with decrement: the stencil counts it no more.
    auto undo = [&](const VectorPlacement& mask) { DrawVectorPlacement(mask, s, g, tint, fringeTint, false); };
    for (const VectorPlacement& p : vector->timeline.frames[f].placements) {
        // Retires masks whose range has ended before this placement draws: a mask with clip_depth
        // 5 still covers depth 5 and is removed at depth 6.
        for (size_t i = 0; i < active.size();) {
            if (active[i]->clip_depth >= p.depth) {
                ++i;
                continue;
            }
            saved.BeginMask(GFXSTENCILOP_DECR);
            undo(*active[i]);
            // Erasing moves the next mask into slot i, so i stays where it is. The reference is
            // then lowered to the new count to match the reduced stencil.
            active.erase(active.begin() + static_cast<std::ptrdiff_t>(i));
            saved.InsideMasks(static_cast<int>(active.size()));
            fringeAllowed = true;
        }
        const bool mask = p.clip_depth > 0;
        if (mask) {
            // Pushed before it is drawn, so that the list's size already includes this mask when
            // InsideMasks sets the reference below.
            active.push_back(&p);
            RenderStateCache::SetState(RS_STENCILENABLE, 1);
            // The mask counts wherever it covers, even outside the masks around it. Such pixels
            // end up with a lower count than the reference, so just the overlap of all active
            // masks passes.
            saved.BeginMask(GFXSTENCILOP_INCR);
            // Fringe triangles would count on the stencil too and widen the mask; undo also draws
            // without them, so the counts up and down agree.
            fringeAllowed = false;
        }
        if (active.empty()) {
            // With no mask active, nothing needs testing; the caller's own setting comes back with
            // Restore at the end.
            RenderStateCache::SetState(RS_STENCILENABLE, 0);
            fringeAllowed = true;
        }
        DrawVectorPlacement(p, s, g, tint, fringeTint, fringeAllowed && SwfAA_Enabled);
        if (mask) {
            saved.InsideMasks(static_cast<int>(active.size()));
            fringeAllowed = true;
        }
    }
    if (!active.empty()) {
        // Masks still active after the last placement are counted down as well, or their counts
        // would remain in the stencil buffer and upset the next draw's comparison.
        saved.BeginMask(GFXSTENCILOP_DECR);
        for (const VectorPlacement* mask : active) undo(*mask);
    }
    active.clear();
    saved.Restore();
}

// Works out the first position and the number of copies per axis, then draws whole frames in rows.
// Tiles are not turned: the angle passed on is 0.
void CSprite::DrawVectorTiled(int frame, float x, float y, float xscale, float yscale, bool tileH, bool tileV,
                              float left, float top, float w, float h, uint32_t colour, float alpha) {
    // A zero scale would give tiles without size, so nothing is drawn, tiled or not.
    if (xscale == 0.0f || yscale == 0.0f) return;
    const float xo = static_cast<float>(xorigin), yo = static_cast<float>(yorigin);
    struct Axis {
        float first;
        int copies;
    };
    // Where the first copy goes and how many cover the area on one axis.
    auto axis = [](bool tiled, float at, float origin, float scale, float size, float areaStart,
                   float areaSize) -> Axis {
        if (!tiled) return {at, 1};
        const float tile = std::fabs(scale) * size;
        float offset = origin * scale;
        // With a negative scale the origin falls before the tile's start; adding one tile brings
        // it back into range.
        if (offset < 0) offset += tile;
        float f = at - areaStart - offset;
        // Keeps the remainder within 0 up to one tile, for negative distances too, since floor
        // rounds down. The next line then moves a positive start back by one tile, so the first
        // copy begins at or before the area's edge.
        if (tile > 0) f = (f / tile - std::floor(f / tile)) * tile;
        if (f > 0) f -= tile;
        // One copy more than the area needs, because the first may start almost a tile early. With
        // a tile of 32, an area of 0 to 100, x = 40 and no origin, the first copy goes to -24 and
        // the 5 copies reach past 100.
        const float copies = tile > 0 ? std::ceil(areaSize / tile) + 1.0f : 1.0f;
        // The origin is added back because DrawVectorFrame expects the position of the origin, not
        // of the corner. The clamp bounds the loops and keeps the conversion to int in range.
        return {offset + areaStart + f, static_cast<int>(std::clamp(copies, 1.0f, 1e6f))};
    };
    const Axis across = axis(tileH, x, xo, xscale, static_cast<float>(width), left, w);
    const Axis down = axis(tileV, y, yo, yscale, static_cast<float>(height), top, h);
    const float tw = std::fabs(xscale) * width, th = std::fabs(yscale) * height;
    for (int i = 0; i < down.copies; ++i)
        for (int j = 0; j < across.copies; ++j)
            DrawVectorFrame(frame, xo, yo, across.first + j * tw, down.first + i * th, xscale, yscale, 0, colour, alpha);
}

// ---- draw_shape and collision_shape ------------------------------------------------------------

namespace {

constexpr int kShapeMasks = 256;

// Everything needed to draw a draw_shape mask again.
struct ShapeMaskEntry {
    // The item is kept by id, not by pointer, and is looked up again in the sprite whose call
    // retires the mask.
    int32_t id, depth, clip_depth;
    VectorShapeDraw draw;
};

// Unlike the frame's mask list, this one lives across calls: DrawShape with item -1 opens a
// sequence, ordinary calls add and retire masks, and item -2 closes it.
struct ShapeMasks {
    ShapeMaskEntry entries[kShapeMasks];
    int count = 0;
    SavedStencil saved;  // by the begin call
};
ShapeMasks s_shapeMasks;

}  // namespace

// Item -1 saves the render states, -2 removes the remaining masks and restores the states, and
// other values draw an item by id. The begin call has to come first, because masks rely on the
// colour and depth writes it saved.
void CSprite::DrawShape(int item, int depth, int clipDepth, float x, float y, float xscale, float yscale, float angle,
                        uint32_t colour, uint32_t addColour, float alpha) {
    ShapeMasks& masks = s_shapeMasks;
    if (item == -1) {
        masks.saved.Save();
        return;
    }
    auto undo = [&](const ShapeMaskEntry& mask) {
        // Works on a copy with the fringe turned off, so the repeat covers just what the mask
        // counted when it was first drawn.
        VectorShapeDraw d = mask.draw;
        d.antialias = false;
        DrawVectorShape(FindVectorItem(mask.id), d);
    };
    if (item == -2) {
        if (masks.count > 0) {
            masks.saved.BeginMask(GFXSTENCILOP_DECR);
            for (int i = 0; i < masks.count; ++i) undo(masks.entries[i]);
        }
        masks.count = 0;
        masks.saved.Restore();
        return;
    }

    const SavedAddressing addressing;
    VectorShapeDraw d;
    Tints(colour, alpha, d.tint, d.fringe_tint);
    // Here the multiply is 255, not the placements' neutral 256, so full white comes out as 254
    // after the tint and 253 after this.
    d.mul = {255, 255, 255, 255};
    Tints(addColour, alpha, d.add, d.fringe_add);
    d.transform = Placing(x, y, xscale, yscale, angle);
    d.tex_base = GradientBase();
    SolidTexel(*this, d);

    for (int i = 0; i < masks.count;) {
        if (masks.entries[i].clip_depth >= depth) {
            ++i;
            continue;
        }
        masks.saved.BeginMask(GFXSTENCILOP_DECR);
        undo(masks.entries[i]);
        // Closes the gap and keeps the masks in order; for the last entry the size is 0. Moving
        // raw bytes requires ShapeMaskEntry to stay trivially copyable.
        std::memmove(&masks.entries[i], &masks.entries[i + 1], sizeof(ShapeMaskEntry) * (masks.count - i - 1));
        --masks.count;
        masks.saved.InsideMasks(masks.count);
    }

    const VectorItem* found = FindVectorItem(item);
    // A mask past a full stack is drawn as a plain shape.
    const bool mask = clipDepth >= 1 && masks.count < kShapeMasks;
    bool fringeAllowed = true;
    if (mask) {
        // The whole draw setup is stored, colours and texture included, because the later call
        // that retires this mask has arguments of its own.
        masks.entries[masks.count++] = {item, depth, clipDepth, d};
        RenderStateCache::SetState(RS_STENCILENABLE, 1);
        masks.saved.BeginMask(GFXSTENCILOP_INCR);
        fringeAllowed = false;
    }
    if (masks.count == 0) {
        RenderStateCache::SetState(RS_STENCILENABLE, 0);
        fringeAllowed = true;
    }
    d.antialias = fringeAllowed && SwfAA_Enabled;
    d.fringe_width = d.antialias ? FringeWidth(d.transform) : 1.0f;
    DrawVectorShape(found, d);
    // From here on, later calls draw inside this mask until one arrives with a depth above its
    // clipDepth, or the sequence is closed.
    if (mask) masks.saved.InsideMasks(masks.count);
}

// Places the shape just as DrawShape does and tests the point, given in the same space as x and y,
// against the triangles of its fills. The first hit ends the search; an unknown id or a bitmap
// gives false.
bool CSprite::CollisionShape(int item, float x, float y, float angle, float xscale, float yscale, float px,
                             float py) {
    const VectorItem* found = FindVectorItem(item);
    if (!found || found->type != VECTOR_ITEM_SHAPE) return false;
    const VectorMatrix m = Placing(x, y, xscale, yscale, angle);
    // Borrows the drawing table as scratch space, which is fine because each draw fills it again
    // before reading it.
    float* points = Tables().fill;
    for (const VectorStyleGroup& group : static_cast<const VectorShape*>(found)->groups)
        for (const VectorSubshape& s : group.subshapes) {
            // Outlines and fringes take no part, so a point on the stroke outside the fill is a
            // miss.
            if (s.fill < 0 || s.triangle_count <= 0) continue;
            TransformPoints(m, s.points.data(), std::min(s.point_count, kMaxPoints), points);
            for (int t = 0; t < s.triangle_count; ++t) {
                const uint16_t* i = &s.triangles[3 * t];
                if (Geometry_PointInTriangle(px, py, points[2 * i[0]], points[2 * i[0] + 1], points[2 * i[1]],
                                             points[2 * i[1] + 1], points[2 * i[2]], points[2 * i[2] + 1]))
                    return true;
            }
        }
    return false;
}

// A shape string draws nothing, whatever the sprite holds.
void CSprite::DrawShapeString(int, const char*, float, float, float, float, float, uint32_t, uint32_t, float) {}
