// The 3D primitive list and shapes on the null device: where long
// primitives are cut and what each piece carries over, the vertex colour and
// texture-coordinate rules, and the vertices of the shapes.
#include "Graphics/Graphics_3D_Primitive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/Graphics/D3DPrimitiveCapture.h"
#include "engine/Graphics_API/NullGraphicsFixture.h"

namespace {

// Feeds vertices to the 3D primitive list and checks the pieces that come out. Vertices go between
// D3DPrimitive_Begin and D3DPrimitive_End, and the shapes make such calls themselves. Finished
// pieces collect in a shared list, seen here as `ended`, with their kind, vertices and texture
// repeat. Tests that look at several rounds clear that list in between. Where g_D3DPrimitiveSink
// is set to null, the pieces go to the vertex batch instead, and the tests look at the batch, the
// null device or the draw count.
class D3DPrimitiveTest : public NullGraphicsTest {
protected:
    PrimitiveCapture capture;
    // A reference to the shared list, so clearing it here clears what later pieces are added to.
    std::vector<EndedPrimitive>& ended = EndedPrimitives();

    void SetUp() override {
        NullGraphicsTest::SetUp();
        // White at full alpha, so a vertex without a colour of its own is stored as 0xFFFFFFFE.
        Draw_SetColour(0xFFFFFF);
        Draw_SetAlpha(1);
    }
    // Vertex i of a long primitive has x = i.
    static void AddNumbered(int n) {
        // Begin and End are left to the caller, so a test can restart in the middle or use a kind
        // that takes no vertices.
        for (int i = 0; i < n; ++i) D3DPrimitive_Vertex(static_cast<float>(i), 0, 0);
    }
    std::vector<size_t> Sizes() const {
        std::vector<size_t> out;
        for (auto& h : ended) out.push_back(h.vertices.size());
        return out;
    }
};

TEST_F(D3DPrimitiveTest, LongPrimitivesAreCutAndCarryWhatTheNextPieceContinuesFrom) {
    struct Case {
        int kind, count;
        std::vector<size_t> sizes;
        std::vector<std::vector<float>> starts;  // x of the first vertices of each later piece
    };
    // A piece holds up to 1000 vertices, carried ones included. The line strip of 2500 gives 1000,
    // then 1 carried and 999 new, then 1 carried and 501 new. Triangle lists stop at 999, the
    // largest multiple of 3 that fits. The strip and the fan carry two vertices, so their last 500
    // make a piece of 502.
    const Case cases[] = {
        {3, 2500, {1000, 1000, 502}, {{999}, {1998}}},  // line strip: the last vertex
        {4, 1500, {999, 501}, {{999}}},                 // triangle list: whole triangles, nothing carried
        {5, 1500, {1000, 502}, {{998, 999, 1000}}},     // triangle strip: the last two
        {6, 1500, {1000, 502}, {{0, 999, 1000}}},       // fan: the first and the last
        {1, 1001, {1000, 1}, {{1000}}},
        {2, 1001, {1000}, {}},  // the odd vertex out makes no line
    };
    for (const Case& c : cases) {
        ended.clear();
        D3DPrimitive_Begin(c.kind, -1);
        AddNumbered(c.count);
        D3DPrimitive_End();
        ASSERT_EQ(Sizes(), c.sizes) << "kind " << c.kind;
        // The first piece carries nothing, so the starts are compared from the second piece on.
        for (size_t p = 0; p < c.starts.size(); ++p)
            for (size_t i = 0; i < c.starts[p].size(); ++i)
                EXPECT_EQ(ended[p + 1].vertices[i].x, c.starts[p][i]) << "kind " << c.kind << " piece " << p + 1;
        for (auto& h : ended) EXPECT_EQ(h.kind, c.kind);
    }
}

TEST_F(D3DPrimitiveTest, AStripCutAtAnOddCountRepeatsItsSecondToLastVertex) {
    D3DPrimitive_Begin(5, -1);
    AddNumbered(7);
    // Forces a cut after 7 vertices. Strip triangles alternate in winding, and the next one, 5, 6,
    // 7, is the sixth and so a reversed one. Starting the new piece with 5, 5, 6 puts an empty
    // triangle first, which makes 5, 6, 7 the second and keeps it reversed. After an even count
    // the two last vertices are enough.
    D3DPrimitive_Restart();
    D3DPrimitive_Vertex(7, 0, 0);
    D3DPrimitive_End();
    ASSERT_EQ(Sizes(), (std::vector<size_t>{7, 4}));
    const auto& next = ended[1].vertices;
    EXPECT_EQ(next[0].x, 5);
    EXPECT_EQ(next[1].x, 5);
    EXPECT_EQ(next[2].x, 6);
    EXPECT_EQ(next[3].x, 7);
}

TEST_F(D3DPrimitiveTest, OtherKindsTakeNoVerticesAndDrawNothing) {
    for (int kind : {0, 7, -1}) {
        D3DPrimitive_Begin(kind, -1);
        // 1200 is past the size at which a valid kind is cut, so neither a cut nor the end may
        // produce a piece.
        AddNumbered(1200);
        D3DPrimitive_End();
    }
    EXPECT_TRUE(ended.empty());
}

TEST_F(D3DPrimitiveTest, GivenColoursSetTheRedBitAndTheDrawColourClearsTheBlueBit) {
    struct Case {
        uint32_t colour;
        float alpha;
        uint32_t stored;
    };
    // Colours are given with red in the low byte and stored with alpha on top, then red, green and
    // blue. Alpha is cut rather than rounded: 0.5 x 255 = 127.5 becomes 0x7F. Values outside 0 to
    // 1 are clamped, so 7 gives 0xFF and -1 gives 0.
    const Case cases[] = {
        {0x0000FF, 0.5f, 0x7FFF0000},  // red
        {0xFF0000, 1.0f, 0xFF0100FF},  // blue: bit 16 set even so
        {0x00FF00, 7.0f, 0xFF01FF00},  // alpha clamped
        {0x000000, -1.0f, 0x00010000},
    };
    D3DPrimitive_Begin(1, -1);
    for (const Case& c : cases) D3DPrimitive_VertexColour(0, 0, 0, c.colour, c.alpha);
    // Set after the begin and still used by the next two vertices: the draw colour is read when a
    // vertex is added. Blue 1 loses its lowest bit, so the stored colour is 0x7F030200.
    Draw_SetColour(0x010203);  // red 3, green 2, blue 1
    Draw_SetAlpha(0.5f);
    D3DPrimitive_Vertex(0, 0, 0);
    D3DPrimitive_VertexNormalTexture(0, 0, 0, 0, 0, 1, 0, 0);
    D3DPrimitive_End();
    ASSERT_EQ(ended.size(), 1u);
    const auto& v = ended[0].vertices;
    // The first four vertices belong to the cases; 4 and 5 are the two in the draw colour.
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(v[i].colour, cases[i].stored) << i;
    EXPECT_EQ(v[4].colour, 0x7F030200u);
    EXPECT_EQ(v[5].colour, 0x7F030200u);
}

TEST_F(D3DPrimitiveTest, EveryVariantStoresItsArgumentsAndZeroesTheRest) {
    D3DPrimitive_Begin(1, -1);
    D3DPrimitive_Vertex(1, 2, 3);
    D3DPrimitive_VertexTexture(1, 2, 3, 0.25f, 0.75f);
    D3DPrimitive_VertexTextureColour(1, 2, 3, 0.25f, 0.75f, 0x0000FF, 1);
    D3DPrimitive_VertexNormal(1, 2, 3, 4, 5, 6);
    D3DPrimitive_VertexNormalColour(1, 2, 3, 4, 5, 6, 0x0000FF, 1);
    D3DPrimitive_VertexNormalTextureColour(1, 2, 3, 4, 5, 6, 0.25f, 0.75f, 0x0000FF, 1);
    D3DPrimitive_End();
    ASSERT_EQ(ended.size(), 1u);
    const auto& v = ended[0].vertices;
    // Both tables follow the order of the six calls above. A false entry means that the variant
    // has no such argument and must store zeros.
    const bool normal[] = {false, false, false, true, true, true};
    const bool textured[] = {false, true, true, false, false, true};
    for (size_t i = 0; i < v.size(); ++i) {
        EXPECT_EQ(v[i].x + v[i].y + v[i].z, 6) << i;
        EXPECT_EQ(v[i].nx, normal[i] ? 4 : 0) << i;
        EXPECT_EQ(v[i].nz, normal[i] ? 6 : 0) << i;
        EXPECT_EQ(v[i].u, textured[i] ? 0.25f : 0) << i;
        EXPECT_EQ(v[i].v, textured[i] ? 0.75f : 0) << i;
    }
}

TEST_F(D3DPrimitiveTest, PageEntryCoordinatesMapIntoThePageOthersStayAsGiven) {
    int page = Texture_CreateBlank(2048, 2048, false, false, 0);
    ASSERT_GE(page, 0);
    // An 18 x 29 image at (422, 1678).
    static TexturePageEntry entry;
    entry = {422, 1678, 18, 29, 0, 0, 18, 29, 18, 29, static_cast<int16_t>(page)};
    // The first handle alone names an entry. After it come a plain page, no texture, and two
    // numbers for which nothing was made here; with these the coordinates must pass through
    // unchanged.
    const int64_t textures[] = {TexturePageEntry_ToHandle(&entry), page, -1, TexturePageEntry_HandleBase + 99999, 77};
    for (int64_t t : textures) {
        D3DPrimitive_Begin(1, t);
        // Coordinates (1, 1) are the image's far corner: (422 + 18) / 2048 and (1678 + 29) / 2048.
        D3DPrimitive_VertexTexture(0, 0, 0, 1, 1);
        D3DPrimitive_End();
    }
    ASSERT_EQ(ended.size(), std::size(textures));
    EXPECT_FLOAT_EQ(ended[0].vertices[0].u, 440.0f / 2048);
    EXPECT_FLOAT_EQ(ended[0].vertices[0].v, 1707.0f / 2048);
    for (size_t i = 1; i < ended.size(); ++i) {
        EXPECT_EQ(ended[i].vertices[0].u, 1) << i;
        EXPECT_EQ(ended[i].vertices[0].v, 1) << i;
    }
}

// The entry's place is taken at the begin: vertices that follow after its
// memory went (a game's end frees its pages' entries) map as it said then.
TEST_F(D3DPrimitiveTest, VerticesAfterTheEntryWentMapAsAtTheBegin) {
    int page = Texture_CreateBlank(2048, 2048, false, false, 0);
    ASSERT_GE(page, 0);
    static TexturePageEntry entry;
    entry = {422, 1678, 18, 29, 0, 0, 18, 29, 18, 29, static_cast<int16_t>(page)};
    D3DPrimitive_Begin(1, TexturePageEntry_ToHandle(&entry));
    // Had the entry been read at the vertex, its page number would be 0x7F7F = 32639 and its place
    // would be wrong too, so the expected coordinates can come only from what the begin kept.
    std::memset(&entry, 0x7F, sizeof entry);  // the memory reused for something else
    D3DPrimitive_VertexTexture(0, 0, 0, 1, 1);
    D3DPrimitive_End();
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_FLOAT_EQ(ended[0].vertices[0].u, 440.0f / 2048);
    EXPECT_FLOAT_EQ(ended[0].vertices[0].v, 1707.0f / 2048);
    entry.page = -1;  // names nothing for the tests after
}

TEST_F(D3DPrimitiveTest, WithoutASinkWholePrimitivesGoToTheBatchWithTheirTexture) {
    g_D3DPrimitiveSink = nullptr;
    int page = Texture_CreateBlank(64, 64, false, false, 0);
    static TexturePageEntry entry;
    entry = {0, 0, 8, 8, 0, 0, 8, 8, 8, 8, static_cast<int16_t>(page)};
    const int64_t textures[] = {page, TexturePageEntry_ToHandle(&entry), -1, 12345};
    // An entry resolves to the device texture of the page it lies on. A number that names no
    // texture gives null, and the primitive is still drawn.
    DeviceTexture* const expected[] = {Texture_GetDevice(page), Texture_GetDevice(page), nullptr, nullptr};
    for (size_t t = 0; t < std::size(textures); ++t) {
        D3DPrimitive_Begin(4, textures[t]);
        for (int i = 0; i < 5; ++i) D3DPrimitive_VertexNormal(static_cast<float>(i), 1, 2, 0, 0, -1);
        D3DPrimitive_End();
        // Read before the flush, while the primitive is still waiting in the batch.
        EXPECT_EQ(g_VertexBatch.texture, expected[t]) << t;
        Batch_Flush();
    }
    // One triangle each: the two stray vertices are left out.
    ASSERT_EQ(dev->drawnStrides.size(), std::size(textures));
    ASSERT_EQ(dev->drawnVertices.size(), std::size(textures) * 3 * sizeof(D3DVertex));
    D3DVertex v;
    // Copies the third vertex out of the first draw's raw bytes; its x of 2 and normal z of -1
    // show that position and normal arrive in the right places.
    std::memcpy(&v, dev->drawnVertices.data() + 2 * sizeof(D3DVertex), sizeof v);
    EXPECT_EQ(dev->drawnStrides[0], 36u);
    EXPECT_EQ(v.x, 2);
    EXPECT_EQ(v.nz, -1);
}

// ---- Shapes ----

TEST_F(D3DPrimitiveTest, ABlockIsSixFacesOfTwoTrianglesFacingOut) {
    // Repeat is switched off first to show both halves of the rule: the shape draws with repeat
    // on, then puts the earlier setting back.
    Texture_SetRepeat(false);
    D3DShape_Block(0, 0, 0, 10, 20, 30, -1, 2, 3);
    EXPECT_FALSE(Texture_GetRepeat());
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].kind, 4);
    EXPECT_TRUE(ended[0].repeat);
    const auto& v = ended[0].vertices;
    ASSERT_EQ(v.size(), 36u);
    const float normals[6][3] = {{0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {0, -1, 0}, {-1, 0, 0}};
    // The distances are half the block's size along each normal: 30 / 2 for the two z faces, 20 /
    // 2 for the y faces and 10 / 2 for the x faces.
    const float centre[3] = {5, 10, 15};
    const float distance[6] = {15, 15, 10, 5, 10, 5};
    for (int f = 0; f < 6; ++f) {
        for (int k = 0; k < 6; ++k) {
            const D3DVertex& p = v[f * 6 + k];
            EXPECT_EQ(p.nx, normals[f][0]);
            EXPECT_EQ(p.ny, normals[f][1]);
            EXPECT_EQ(p.nz, normals[f][2]);
            // On the face's plane, on the side its normal points to.
            const float d = (p.x - centre[0]) * p.nx + (p.y - centre[1]) * p.ny + (p.z - centre[2]) * p.nz;
            EXPECT_EQ(d, distance[f]) << "face " << f;
            EXPECT_EQ(p.colour, 0xFFFFFFFEu);
        }
        // Corners a, b, c, c, d, a.
        EXPECT_EQ(std::memcmp(&v[f * 6 + 2], &v[f * 6 + 3], sizeof(D3DVertex)), 0);
        EXPECT_EQ(std::memcmp(&v[f * 6], &v[f * 6 + 5], sizeof(D3DVertex)), 0);
    }
    // The z1 face: (x1, y1) 0,0; (x1, y2) 0,v; (x2, y2) h,v; (x2, y1) h,0.
    const float first[4][4] = {{0, 0, 0, 0}, {0, 20, 0, 3}, {10, 20, 2, 3}, {10, 0, 2, 0}};
    // Places 3 and 5 repeat corners c and a, so the four different corners are at 0, 1, 2 and 4.
    const int at[4] = {0, 1, 2, 4};
    for (int k = 0; k < 4; ++k) {
        const D3DVertex& p = v[at[k]];
        EXPECT_EQ(p.x, first[k][0]);
        EXPECT_EQ(p.y, first[k][1]);
        EXPECT_EQ(p.u, first[k][2]);
        EXPECT_EQ(p.v, first[k][3]);
    }
}

TEST_F(D3DPrimitiveTest, CylindersAndConesClampTheirStepsAndCloseWithFans) {
    struct Case {
        bool cone, closed;
        int steps;
        std::vector<int> kinds;
        std::vector<size_t> sizes;
    };
    // Steps are held between 3 and 128. A side strip has two vertices per step and two more to
    // close it: 8 for 3 steps, 258 for 128. An end fan has the centre, the rim points and the
    // first rim point again, so steps + 2: 5 and 130. A closed cone has one such fan, and an open
    // shape has the side alone.
    const Case cases[] = {
        {false, true, 1, {6, 5, 6}, {5, 8, 5}},
        {false, true, 500, {6, 5, 6}, {130, 258, 130}},
        {false, false, 16, {5}, {34}},
        {true, true, 16, {5, 6}, {34, 18}},
        {true, false, 2, {5}, {8}},
    };
    for (const Case& c : cases) {
        ended.clear();
        if (c.cone) D3DShape_Cone(-10, -20, 0, 10, 20, 50, -1, 1, 1, c.closed, c.steps);
        else D3DShape_Cylinder(-10, -20, 0, 10, 20, 50, -1, 1, 1, c.closed, c.steps);
        std::vector<int> kinds;
        for (auto& h : ended) kinds.push_back(h.kind);
        EXPECT_EQ(kinds, c.kinds) << c.steps;
        EXPECT_EQ(Sizes(), c.sizes) << c.steps;
    }
    // The side of the last cylinder of 4 steps: rim points at z2 then z1,
    // normals outward, u going round once.
    ended.clear();
    // Four steps put the rim points a quarter turn apart. With a horizontal repeat of 2, the point
    // after one step has u = 2 x 1 / 4 = 0.5.
    D3DShape_Cylinder(-10, -20, 0, 10, 20, 50, -1, 2, 3, true, 4);
    ASSERT_EQ(ended.size(), 3u);
    const auto& top = ended[0].vertices;
    EXPECT_EQ(top[0].x, 0);
    EXPECT_EQ(top[0].z, 50);
    EXPECT_EQ(top[0].v, 3);
    const auto& side = ended[1].vertices;
    // The comparison has a tolerance because the cosine of a quarter turn isn't exactly zero in
    // floating point.
    EXPECT_NEAR(side[2].x, 0, 1e-5);
    EXPECT_NEAR(side[2].y, 20, 1e-5);  // i = 1: a quarter round
    EXPECT_EQ(side[2].z, 50);
    EXPECT_EQ(side[3].z, 0);
    EXPECT_NEAR(side[2].ny, 1, 1e-6);
    EXPECT_EQ(side[2].u, 0.5f);
    EXPECT_EQ(side[2].v, 3);
    EXPECT_EQ(side[3].v, 0);
    const auto& bottom = ended[2].vertices;
    EXPECT_EQ(bottom[0].nz, -1);
    // The bottom fan starts with its centre and the rim point i = 4, then goes back to i = 3 at
    // three quarters, where y is -20. The reversed order suits a face whose normal points down.
    EXPECT_NEAR(bottom[2].y, -20, 1e-5);  // going the other way round: i = 3 second
}

TEST_F(D3DPrimitiveTest, AnEllipsoidIsRingsOfStripsOverItsSurface) {
    D3DShape_Ellipsoid(-10, -20, -30, 10, 20, 30, -1, 1, 1, 24);
    // 24 steps make half as many rings, 12, each a strip of 2 x (24 + 1) = 50 vertices.
    ASSERT_EQ(ended.size(), 12u);
    for (auto& h : ended) {
        EXPECT_EQ(h.kind, 5);
        ASSERT_EQ(h.vertices.size(), 50u);
        for (auto& p : h.vertices) {
            // The half axes are 10, 20 and 30, so a point on the surface gives x²/100 + y²/400 +
            // z²/900 = 1. The normals must have length 1 despite the unequal axes.
            const float e = p.x * p.x / 100 + p.y * p.y / 400 + p.z * p.z / 900;
            EXPECT_NEAR(e, 1, 1e-5);
            EXPECT_NEAR(p.nx * p.nx + p.ny * p.ny + p.nz * p.nz, 1, 1e-5);
        }
    }
    EXPECT_EQ(ended[0].vertices[0].z, 30);   // the top
    // The bottom comes out of trigonometric functions and is checked with a tolerance, while the
    // top is exactly 30.
    EXPECT_NEAR(ended[11].vertices[1].z, -30, 1e-5);  // the bottom
    EXPECT_NEAR(ended[11].vertices[1].v, 1, 1e-6);
}

TEST_F(D3DPrimitiveTest, WallsAndFloorsAreOneFanAndNothingWithoutLength) {
    // The wall's base from (0, 0) to (3, 4) is 5 long, so its normal is (4 / 5, -3 / 5). The floor
    // has the same run in x and z, with the signs turned round: (-0.8, 0.6).
    D3DShape_Wall(0, 0, 0, 3, 4, 10, -1, 1, 1);
    D3DShape_Floor(0, 0, 0, 3, 10, 4, -1, 1, 1);
    ASSERT_EQ(ended.size(), 2u);
    const auto& wall = ended[0].vertices;
    ASSERT_EQ(wall.size(), 4u);
    EXPECT_FLOAT_EQ(wall[0].nx, 0.8f);
    EXPECT_FLOAT_EQ(wall[0].ny, -0.6f);
    EXPECT_EQ(wall[2].x, 3);
    EXPECT_EQ(wall[2].z, 10);
    const auto& floor = ended[1].vertices;
    EXPECT_FLOAT_EQ(floor[0].nx, -0.8f);
    EXPECT_FLOAT_EQ(floor[0].nz, 0.6f);
    // The floor slopes: its second vertex is already at the far height y2.
    EXPECT_EQ(floor[1].y, 10);

    ended.clear();
    Texture_SetRepeat(false);
    // This wall has a height but no length in x and y, and the floor no extent in x and z, so
    // there is no direction to make a normal from. Both draw nothing and leave the repeat setting
    // as it was.
    D3DShape_Wall(5, 5, 0, 5, 5, 10, -1, 1, 1);
    D3DShape_Floor(5, 0, 5, 5, 10, 5, -1, 1, 1);
    EXPECT_TRUE(ended.empty());
    EXPECT_FALSE(Texture_GetRepeat());
}

TEST_F(D3DPrimitiveTest, AShapeNeverSharesADrawCall) {
    // Primitives now go to the batch, where draws are merged or kept apart.
    g_D3DPrimitiveSink = nullptr;
    auto add = [] {
        D3DPrimitive_Begin(4, -1);
        for (int i = 0; i < 3; ++i) D3DPrimitive_Vertex(static_cast<float>(i), 0, 0);
        D3DPrimitive_End();
    };
    // The triangles before and after the block have its kind and also no texture, so nothing but
    // the shape itself keeps them apart. Three draws mean the block was joined with neither
    // neighbour.
    add();
    D3DShape_Block(0, 0, 0, 1, 1, 1, -1, 1, 1);
    add();
    Batch_Flush();
    EXPECT_EQ(g_BatchDrawCalls, 3u);
}

}  // namespace
