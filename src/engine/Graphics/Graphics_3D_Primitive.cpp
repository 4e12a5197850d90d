/*
 * Collects the vertices of one primitive at a time in a single static list and passes the whole
 * primitives on, to the sink if one is set and otherwise to the vertex batch. Begin resets the
 * list and resolves the texture, the vertex functions append through Add, and End emits what has
 * gathered. Add calls Restart when the list is full, which emits the piece and keeps the vertices
 * the next piece continues from. The shapes run on these same calls inside a ShapeScope. Since
 * they share the one list, primitives cannot nest, and starting a shape discards vertices not yet
 * ended.
 */
#include "Graphics/Graphics_3D_Primitive.h"

#include <cmath>
#include <cstring>

#include "Graphics/Graphics_Draw.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics_API/GraphicsDevice.h"
#include "Graphics_API/Graphics_Support.h"
#include "Graphics_API/RenderStateCache.h"
#include "Graphics_API/VertexBatch.h"

void (*g_D3DPrimitiveSink)(int kind, int count, const D3DVertex* vertices) = nullptr;

namespace {

// These numbers go unchanged to the batch and are cast to GfxPrimitive, so they have to agree with
// it.
enum { POINTLIST = 1, LINELIST = 2, LINESTRIP = 3, TRIANGLELIST = 4, TRIANGLESTRIP = 5, TRIANGLEFAN = 6 };

struct Primitive3DList {
    int kind = 0;
    int limit = 0;  // vertices before the list is drawn and started again
    int count = 0;
    int texture = -1;
    // A page entry's texture coordinates are mapped into its page.
    TexturePagePlace place;
    // Read only while `place` is mapped; Begin leaves old values here for other textures.
    float texelWidth = 1, texelHeight = 1;
    D3DVertex vertices[D3DPrimitive_Capacity];
} g_3DList;

bool Drawable(int kind) { return kind >= POINTLIST && kind <= TRIANGLEFAN; }

// A triangle list stops at 999: a whole number of triangles. A kind that
// draws nothing keeps no vertices.
int LimitOf(int kind) {
    if (!Drawable(kind)) return 0;
    // At 1000 a triangle list would lose its last vertex: End hands on 999, and Restart carries
    // nothing over for lists, so the following triangles would be shifted by one. A line list can
    // use all 1000, an even number.
    return kind == TRIANGLELIST ? 999 : D3DPrimitive_Capacity;
}

// The vertices of the whole primitives among n: a stray vertex of a list
// would shift every later primitive of the batch's run.
int WholeVertices(int kind, int n) {
    // Eight vertices of a triangle list hold two triangles, so the result is 6. The test covers
    // counts too small for one primitive.
    int primitives = Batch_PrimitiveCount(kind, n);
    return primitives > 0 ? static_cast<int>(Gfx_VertexCount(static_cast<GfxPrimitive>(kind), primitives)) : 0;
}

// The vertex word has blue in its low byte, an engine colour has red there. So clearing bit 0 here
// changes blue, while setting bit 0 before the conversion in GivenColour changes red: a given
// black is stored with red 1.
uint32_t DrawColour() { return Draw_GetVertexColour() & ~1u; }
uint32_t GivenColour(uint32_t colour, float alpha) { return Colour_ToVertexARGB(colour | 1, Colour_AlphaToByte(alpha)); }

// Turns coordinates across the entry into coordinates across its page. With target width 64,
// source x 128 and texel width 1/256, u = 0.5 becomes (32 + 128) / 256 = 0.625.
void MapToPage(float& u, float& v) {
    const TexturePagePlace& p = g_3DList.place;
    if (!p.mapped) return;
    u = (p.targetWidth * u + p.sourceX) * g_3DList.texelWidth;
    v = (p.targetHeight * v + p.sourceY) * g_3DList.texelHeight;
}

void Add(const D3DVertex& vertex) {
    // The restart waits for a vertex that no longer fits, so a strip of exactly 1000 vertices is
    // still drawn in one piece by End.
    if (g_3DList.count >= g_3DList.limit) D3DPrimitive_Restart();
    // A kind without a limit drops every vertex.
    if (g_3DList.count >= g_3DList.limit) return;
    g_3DList.vertices[g_3DList.count++] = vertex;
}

void AddMapped(D3DVertex vertex) {
    MapToPage(vertex.u, vertex.v);
    Add(vertex);
}

}  // namespace

// The fields are reset before the texture is looked up, so a value that does not resolve leaves
// texture -1 and unmapped coordinates.
void D3DPrimitive_Begin(int kind, int64_t texture) {
    g_3DList.kind = kind;
    g_3DList.limit = LimitOf(kind);
    g_3DList.count = 0;
    g_3DList.texture = -1;
    g_3DList.place = {};
    DeviceTexture* device;
    TexturePageEntry* entry;
    if (!Texture_ResolveScriptValue(texture, &device, &entry)) return;
    if (!entry) {
        g_3DList.texture = static_cast<int>(texture);
        return;
    }
    // For a page entry the list draws with the whole page's texture, which is why its coordinates
    // need the mapping data saved here.
    const TextureSlot* page = Texture_GetSlot(entry->page);
    g_3DList.texture = entry->page;
    g_3DList.place = TexturePagePlace_Of(entry);
    g_3DList.texelWidth = page->texelWidth;
    g_3DList.texelHeight = page->texelHeight;
}

// The count is left as it is: a second End without a Begin would emit the same vertices again.
void D3DPrimitive_End() {
    if (!Drawable(g_3DList.kind)) return;
    int n = WholeVertices(g_3DList.kind, g_3DList.count);
    if (n < 1) return;
    // The sink receives the list's own storage, which later vertices overwrite, so it has to copy
    // what it wants to keep. It is told nothing of the texture.
    if (g_D3DPrimitiveSink) {
        g_D3DPrimitiveSink(g_3DList.kind, n, g_3DList.vertices);
        return;
    }
    void* out = Batch_AllocVertices(g_3DList.kind, Texture_GetDevice(g_3DList.texture), sizeof(D3DVertex), n);
    std::memcpy(out, g_3DList.vertices, sizeof(D3DVertex) * static_cast<size_t>(n));
}

// The carried vertices wait in a local array until End has emitted the list; writing them to the
// front earlier would overwrite vertices not yet drawn. At most three are kept, and none for
// points and lists.
void D3DPrimitive_Restart() {
    D3DVertex* v = g_3DList.vertices;
    const int n = g_3DList.count;
    D3DVertex carry[3];
    int kept = 0;
    if (g_3DList.kind == LINESTRIP && n >= 1) {
        carry[kept++] = v[n - 1];
    } else if (g_3DList.kind == TRIANGLESTRIP && n >= 2) {
        // An odd count repeats the second-to-last vertex: the triangles that
        // follow keep the winding they would have had.
        carry[kept++] = v[n - 2];
        // With five vertices v0 to v4 the carry is v3, v3, v4. The first new triangle has no area,
        // and v3, v4, v5 becomes the second, an odd position as before. Add restarts strips at
        // 1000, an even count, so this case comes from direct calls.
        if (n % 2) carry[kept++] = v[n - 2];
        carry[kept++] = v[n - 1];
    } else if (g_3DList.kind == TRIANGLEFAN && n >= 2) {
        // Triangles of a fan share the first vertex, so the centre has to lead the next piece too.
        carry[kept++] = v[0];
        carry[kept++] = v[n - 1];
    }
    D3DPrimitive_End();
    std::memcpy(v, carry, sizeof(D3DVertex) * static_cast<size_t>(kept));
    g_3DList.count = kept;
}

// Vertices given without texture coordinates keep 0, 0 and skip the page mapping, even when Begin
// chose a page entry.
void D3DPrimitive_Vertex(float x, float y, float z) { Add({x, y, z, 0, 0, 0, DrawColour(), 0, 0}); }

void D3DPrimitive_VertexColour(float x, float y, float z, uint32_t colour, float alpha) {
    Add({x, y, z, 0, 0, 0, GivenColour(colour, alpha), 0, 0});
}

void D3DPrimitive_VertexTexture(float x, float y, float z, float u, float v) {
    AddMapped({x, y, z, 0, 0, 0, DrawColour(), u, v});
}

void D3DPrimitive_VertexTextureColour(float x, float y, float z, float u, float v, uint32_t colour, float alpha) {
    AddMapped({x, y, z, 0, 0, 0, GivenColour(colour, alpha), u, v});
}

void D3DPrimitive_VertexNormal(float x, float y, float z, float nx, float ny, float nz) {
    Add({x, y, z, nx, ny, nz, DrawColour(), 0, 0});
}

void D3DPrimitive_VertexNormalColour(float x, float y, float z, float nx, float ny, float nz, uint32_t colour,
                                     float alpha) {
    Add({x, y, z, nx, ny, nz, GivenColour(colour, alpha), 0, 0});
}

void D3DPrimitive_VertexNormalTexture(float x, float y, float z, float nx, float ny, float nz, float u, float v) {
    AddMapped({x, y, z, nx, ny, nz, DrawColour(), u, v});
}

void D3DPrimitive_VertexNormalTextureColour(float x, float y, float z, float nx, float ny, float nz, float u, float v,
                                            uint32_t colour, float alpha) {
    AddMapped({x, y, z, nx, ny, nz, GivenColour(colour, alpha), u, v});
}

// ---- Shapes ------------------------------------------------------------------------------------

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;

// A shape's draw: alone in its draw calls, with texture repeat on for all
// stages while it builds, the caller's repeat flag restored afterwards.
class ShapeScope {
public:
    // Flushing before the change draws what the caller had batched under the caller's own repeat
    // flag.
    ShapeScope() : m_repeat(Texture_GetRepeat()) {
        Batch_Flush();
        Texture_SetRepeat(true);
    }
    // The shape's vertices have to be drawn before the flag goes back, or they would lose the
    // repeat they were built for.
    ~ShapeScope() {
        Batch_Flush();
        Texture_SetRepeat(m_repeat);
    }
    ShapeScope(const ShapeScope&) = delete;
    ShapeScope& operator=(const ShapeScope&) = delete;

private:
    bool m_repeat;
};

// Every shape vertex: a normal, texture coordinates, the draw colour.
void Put(float x, float y, float z, float nx, float ny, float nz, float u, float v) {
    D3DPrimitive_VertexNormalTexture(x, y, z, nx, ny, nz, u, v);
}

// The rim of an ellipse in the x-y plane: steps + 1 points, the last
// repeating the first.
struct Rim {
    int steps;
    float cx, cy, rx, ry;
    // Room for 128 steps plus the closing point; the clamp in the constructor keeps the index
    // within it.
    float c[129], s[129];

    Rim(float x1, float y1, float x2, float y2, int wanted) {
        steps = wanted < 3 ? 3 : wanted > 128 ? 128 : wanted;
        cx = (x1 + x2) / 2;
        cy = (y1 + y2) / 2;
        // The half sizes keep their sign: swapping x1 and x2 alone makes the rim run the other way
        // round, which reverses the winding of the faces built on it.
        rx = (x2 - x1) / 2;
        ry = (y2 - y1) / 2;
        for (int i = 0; i <= steps; ++i) {
            double a = i * kTwoPi / steps;
            c[i] = static_cast<float>(std::cos(a));
            s[i] = static_cast<float>(std::sin(a));
        }
    }
    float X(int i) const { return c[i] * rx + cx; }
    float Y(int i) const { return s[i] * ry + cy; }
    // i x hrepeat / steps: how far round the texture has gone at point i.
    float U(int i, float h) const { return i * h / steps; }
};

// The fan closing the bottom (z1) of a cylinder or cone, facing down.
void BottomFan(const Rim& rim, float z1, int64_t texture) {
    // The rim is walked backwards, opposite to the cylinder's top fan, so that the winding suits a
    // face seen from below. All its vertices use texture coordinates 0, 0.
    D3DPrimitive_Begin(TRIANGLEFAN, texture);
    Put(rim.cx, rim.cy, z1, 0, 0, -1, 0, 0);
    for (int i = rim.steps; i >= 0; --i) Put(rim.X(i), rim.Y(i), z1, 0, 0, -1, 0, 0);
    D3DPrimitive_End();
}

// One face of a block: the triangles a, b, c and c, d, a.
struct Corner3D {
    float x, y, z, u, v;
};
void Face3D(const Corner3D (&k)[4], float nx, float ny, float nz) {
    // Expects an open triangle list. The corners have to go round the face in order, since the two
    // triangles share the diagonal from corner 0 to corner 2.
    static constexpr int order[6] = {0, 1, 2, 2, 3, 0};
    for (int i : order) Put(k[i].x, k[i].y, k[i].z, nx, ny, nz, k[i].u, k[i].v);
}

// A flat quad as one triangle fan.
void Quad3D(const Corner3D (&k)[4], float nx, float ny, float nz, int64_t texture) {
    D3DPrimitive_Begin(TRIANGLEFAN, texture);
    for (const Corner3D& c : k) Put(c.x, c.y, c.z, nx, ny, nz, c.u, c.v);
    D3DPrimitive_End();
}

}  // namespace

void D3DShape_Block(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float h, float v) {
    // Declared first in each shape, so its closing flush runs after the last End.
    ShapeScope scope;
    D3DPrimitive_Begin(TRIANGLELIST, texture);
    Face3D({{x1, y1, z1, 0, 0}, {x1, y2, z1, 0, v}, {x2, y2, z1, h, v}, {x2, y1, z1, h, 0}}, 0, 0, -1);
    Face3D({{x1, y1, z2, 0, 0}, {x2, y1, z2, h, 0}, {x2, y2, z2, h, v}, {x1, y2, z2, 0, v}}, 0, 0, 1);
    Face3D({{x1, y2, z1, 0, 0}, {x1, y2, z2, 0, v}, {x2, y2, z2, h, v}, {x2, y2, z1, h, 0}}, 0, 1, 0);
    Face3D({{x2, y2, z1, 0, 0}, {x2, y2, z2, 0, v}, {x2, y1, z2, h, v}, {x2, y1, z1, h, 0}}, 1, 0, 0);
    Face3D({{x2, y1, z1, 0, 0}, {x2, y1, z2, 0, v}, {x1, y1, z2, h, v}, {x1, y1, z1, h, 0}}, 0, -1, 0);
    Face3D({{x1, y1, z1, 0, 0}, {x1, y1, z2, 0, v}, {x1, y2, z2, h, v}, {x1, y2, z1, h, 0}}, -1, 0, 0);
    D3DPrimitive_End();
}

void D3DShape_Cylinder(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float h, float v,
                       bool closed, int steps) {
    ShapeScope scope;
    const Rim rim(x1, y1, x2, y2, steps);
    if (closed) {
        D3DPrimitive_Begin(TRIANGLEFAN, texture);
        Put(rim.cx, rim.cy, z2, 0, 0, 1, 0, v);
        for (int i = 0; i <= rim.steps; ++i) Put(rim.X(i), rim.Y(i), z2, 0, 0, 1, 0, v);
        D3DPrimitive_End();
    }
    D3DPrimitive_Begin(TRIANGLESTRIP, texture);
    // Top and bottom points alternate, at most 258 vertices, so the strip never needs a restart.
    // The repeated last point gives the seam its own u: with h = 2 and 8 steps, point 4 has u = 1
    // and point 8 has u = 2, not 0.
    for (int i = 0; i <= rim.steps; ++i) {
        Put(rim.X(i), rim.Y(i), z2, rim.c[i], rim.s[i], 0, rim.U(i, h), v);
        Put(rim.X(i), rim.Y(i), z1, rim.c[i], rim.s[i], 0, rim.U(i, h), 0);
    }
    D3DPrimitive_End();
    if (closed) BottomFan(rim, z1, texture);
}

void D3DShape_Cone(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float h, float v,
                   bool closed, int steps) {
    ShapeScope scope;
    const Rim rim(x1, y1, x2, y2, steps);
    D3DPrimitive_Begin(TRIANGLESTRIP, texture);
    for (int i = 0; i <= rim.steps; ++i) {
        // The tip is repeated for each rim point so that it can carry that point's u. Every second
        // triangle of the strip thus holds the tip twice and covers no area.
        Put(rim.cx, rim.cy, z2, 0, 0, 1, rim.U(i, h), v);
        Put(rim.X(i), rim.Y(i), z1, rim.c[i], rim.s[i], 0, rim.U(i, h), 0);
    }
    D3DPrimitive_End();
    if (closed) BottomFan(rim, z1, texture);
}

void D3DShape_Ellipsoid(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float h, float v,
                        int steps) {
    ShapeScope scope;
    const Rim rim(x1, y1, x2, y2, steps);
    const float rz = (z2 - z1) / 2, cz = (z1 + z2) / 2;
    // Half as many rings as steps, rounded up: 8 steps give 4 rings of 45 degrees, 3 steps give 2.
    const int rings = (rim.steps + 1) / 2;
    // The vertex at latitude phi (0 at the top, pi at the bottom) and
    // longitude i.
    auto put = [&](int i, double phi, float tv) {
        // The sine of phi narrows the rim towards the poles, and the cosine sets the height: phi 0
        // gives z2, pi gives z1.
        const float sp = static_cast<float>(std::sin(phi)), cp = static_cast<float>(std::cos(phi));
        const float nx = rim.c[i] * sp, ny = rim.s[i] * sp;
        Put(nx * rim.rx + rim.cx, ny * rim.ry + rim.cy, cp * rz + cz, nx, ny, cp, rim.U(i, h), tv);
    };
    for (int k = 0; k < rings; ++k) {
        // Neighbouring rings get their common latitude from the same formula, so their edges meet
        // without gaps. The texture runs from 0 at z2 to v at z1, the other way up from the
        // cylinder.
        const double phi0 = k * kPi / rings, phi1 = (k + 1) * kPi / rings;
        const float v0 = k * v / rings, v1 = (k + 1) * v / rings;
        D3DPrimitive_Begin(TRIANGLESTRIP, texture);
        for (int i = 0; i <= rim.steps; ++i) {
            put(i, phi0, v0);
            put(i, phi1, v1);
        }
        D3DPrimitive_End();
    }
}

void D3DShape_Wall(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float h, float v) {
    ShapeScope scope;
    const float length = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
    // Keeps the normal's division from dividing by zero. The scope's flushes still happen.
    if (length == 0) return;
    // The normal is the wall's direction turned a quarter: from (0, 0) to (3, 4) the length is 5
    // and the normal (0.8, -0.6, 0).
    Quad3D({{x1, y1, z1, 0, 0}, {x2, y2, z1, h, 0}, {x2, y2, z2, h, v}, {x1, y1, z2, 0, v}}, (y2 - y1) / length,
         -(x2 - x1) / length, 0, texture);
}

void D3DShape_Floor(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float h, float v) {
    ShapeScope scope;
    const float length = std::sqrt((x2 - x1) * (x2 - x1) + (z2 - z1) * (z2 - z1));
    if (length == 0) return;
    // The slope runs along x and z while y only sets the width, so the normal has no y part. A
    // level floor with x2 above x1 gets (0, 0, 1).
    Quad3D({{x1, y1, z1, 0, 0}, {x1, y2, z1, 0, v}, {x2, y2, z2, h, v}, {x2, y1, z2, h, 0}}, -(z2 - z1) / length, 0,
         (x2 - x1) / length, texture);
}
