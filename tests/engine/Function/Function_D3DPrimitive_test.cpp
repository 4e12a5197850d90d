// The 3D primitive, vertex and shape built-ins called by name on the null
// device: how they read their arguments into the primitive list.
#include <vector>

#include "engine/Function/GraphicsBuiltinsFixture.h"
#include "engine/Graphics/D3DPrimitiveCapture.h"

namespace {

// The capture collects each finished 3D primitive into the list that ended refers to, so a test
// can read the vertices a built-in produced instead of a drawn result. Drawing colour and alpha
// are fixed in SetUp because vertices given without a colour take them.
class D3DPrimitiveBuiltins : public NullGraphicsTest {
protected:
    PrimitiveCapture capture;
    std::vector<EndedPrimitive>& ended = EndedPrimitives();

    void SetUp() override {
        NullGraphicsTest::SetUp();
        D3DBuiltins_EnsureRegistered();
        Graphics_KeepLogKinds();
        Draw_SetColour(0xFFFFFF);
        Draw_SetAlpha(1);
    }
    static void Call(const char* name, std::initializer_list<Val> args = {}) { CallAs(nullptr, name, args); }
};

TEST_F(D3DPrimitiveBuiltins, VerticesReadTheirArgumentsInOrder) {
    int page = Texture_CreateBlank(64, 64, false, false, 0);
    Call("d3d_primitive_begin_texture", {3, page});
    Call("d3d_vertex", {1, 2, 3});
    Call("d3d_vertex_color", {1, 2, 3, 0x0000FF, 0.5});
    Call("d3d_vertex_texture", {1, 2, 3, 0.25, 0.75});
    Call("d3d_vertex_texture_colour", {1, 2, 3, 0.25, 0.75, 0xFF0000, 1});
    Call("d3d_vertex_normal", {1, 2, 3, 4, 5, 6});
    Call("d3d_vertex_normal_color", {1, 2, 3, 4, 5, 6, 0x0000FF, 0.5});
    Call("d3d_vertex_normal_texture", {1, 2, 3, 4, 5, 6, 0.25, 0.75});
    Call("d3d_vertex_normal_texture_colour", {1, 2, 3, 4, 5, 6, 0.25, 0.75, 0xFF0000, 1});
    Call("d3d_primitive_end");
    ASSERT_EQ(ended.size(), 1u);
    const auto& v = ended[0].vertices;
    ASSERT_EQ(v.size(), 8u);
    // Red moves from the low byte to the third, and alpha 0.5 becomes 0x7F, so 0x0000FF turns into
    // 0x7FFF0000. White and 0xFF0000 are stored one step off the plain swap in a single byte, as
    // 0xFFFFFFFE and 0xFF0100FF.
    const uint32_t colours[] = {0xFFFFFFFE, 0x7FFF0000, 0xFFFFFFFE, 0xFF0100FF,
                                0xFFFFFFFE, 0x7FFF0000, 0xFFFFFFFE, 0xFF0100FF};
    for (size_t i = 0; i < v.size(); ++i) {
        EXPECT_EQ(v[i].z, 3) << i;
        EXPECT_EQ(v[i].colour, colours[i]) << i;
        // The second four calls are the ones with a normal, whose z is 6; the others must hold 0.
        EXPECT_EQ(v[i].nz, i >= 4 ? 6 : 0) << i;
        // In each group of four, the third and fourth calls carry texture coordinates: indices 2,
        // 3, 6 and 7.
        EXPECT_EQ(v[i].v, i % 4 >= 2 ? 0.75f : 0) << i;
    }
}

TEST_F(D3DPrimitiveBuiltins, ShapesReadClosedAndSteps) {
    Call("d3d_draw_cylinder", {0, 0, 0, 10, 10, 10, -1, 1, 1, 0, 500});
    Call("d3d_draw_cone", {0, 0, 0, 10, 10, 10, -1, 1, 1, 1, 4});
    Call("d3d_draw_ellipsoid", {0, 0, 0, 10, 10, 10, -1, 1, 1, 24});
    Call("d3d_draw_block", {0, 0, 0, 10, 10, 10, -1, 1, 1});
    Call("d3d_draw_wall", {0, 0, 0, 10, 10, 10, -1, 1, 1});
    Call("d3d_draw_floor", {0, 0, 0, 10, 10, 10, -1, 1, 1});
    std::vector<size_t> sizes;
    for (auto& p : ended) sizes.push_back(p.vertices.size());
    // A side has two vertices per step plus a closing pair: 2 x (128 + 1) = 258, with the 500
    // steps cut to 128, and 2 x (4 + 1) = 10 for the cone. Its cap is a centre plus 5 rim points.
    std::vector<size_t> expected = {258, 10, 6};           // open cylinder of 128 steps; closed cone of 4
    // With 24 steps there are 24 / 2 = 12 rings of 2 x (24 + 1) = 50 vertices.
    expected.insert(expected.end(), 12, 50);                // 12 rings
    // The block is six faces of two triangles, 36 vertices in one primitive; the wall and the
    // floor have four each.
    expected.insert(expected.end(), {36, 4, 4});
    EXPECT_EQ(sizes, expected);
}

// A texture value that names nothing: the 2D list says so as a fatal error,
// the 3D list says nothing; both draw untextured.
TEST_F(D3DPrimitiveBuiltins, BadTexturesDrawUntexturedAndOnlyThe2DListSaysSo) {
    GraphicsBuiltins_EnsureRegistered();
    g_D3DPrimitiveSink = nullptr;  // both lists into the batch
    // A textured triangle through one list; the texture it went to the batch with.
    auto draw = [](bool flat, int64_t texture) {
        // Emptied on each call, so the message checks after a draw concern that draw alone.
        GraphicsMessages().clear();
        Call(flat ? "draw_primitive_begin_texture" : "d3d_primitive_begin_texture", {4, static_cast<double>(texture)});
        for (int i = 0; i < 3; ++i) {
            if (flat) Call("draw_vertex_texture", {i, 0, 1, 1});
            else Call("d3d_vertex_texture", {i, 0, 0, 1, 1});
        }
        Call(flat ? "draw_primitive_end" : "d3d_primitive_end");
        // Read before the flush, while the triangle is still waiting in the batch with its
        // texture.
        DeviceTexture* const bound = g_VertexBatch.texture;
        Batch_Flush();
        return bound;
    };
    // All three pages are made before any is freed, so no freed slot is reused and each number
    // keeps its meaning in the cases below.
    const int good = Texture_CreateBlank(64, 64, false, false, 0);
    const int freed = Texture_CreateBlank(64, 64, false, false, 0);
    const int gone = Texture_CreateBlank(64, 64, false, false, 0);
    // Static, so the entry that the handle was made for still exists after the test returns.
    static TexturePageEntry onGone;
    onGone = {0, 0, 8, 8, 0, 0, 8, 8, 8, 8, static_cast<int16_t>(gone)};
    const int64_t onGoneHandle = TexturePageEntry_ToHandle(&onGone);
    Texture_Free(freed);
    Texture_Free(gone);
    const struct {
        const char* what;
        int64_t value;
    } cases[] = {
        {"below -1", -2},
        {"a slot never made", 77},
        {"a freed slot", freed},
        {"above the slots, below the handles", 16000},
        {"a handle naming no entry", TexturePageEntry_HandleBase + 99999},
        {"an entry whose page was freed", onGoneHandle},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(draw(true, c.value), nullptr) << c.what;
        EXPECT_TRUE(GraphicsSaid("Illegal texture supplied.")) << c.what;
        EXPECT_EQ(LastGraphicsLogKind(), GFXLOG_FATAL) << c.what;
        EXPECT_EQ(draw(false, c.value), nullptr) << c.what;
        EXPECT_TRUE(GraphicsMessages().empty()) << c.what;
    }
    // The counterpart to the cases above: a live page must reach the batch through both lists
    // without a message, so a null texture there is not simply what every draw gives.
    for (const bool flat : {true, false}) {
        EXPECT_EQ(draw(flat, good), Texture_GetDevice(good)) << flat;
        EXPECT_TRUE(GraphicsMessages().empty()) << flat;
    }
}

TEST_F(D3DPrimitiveBuiltins, TooFewArgumentsAddNothing) {
    Call("d3d_primitive_begin", {1});
    Call("d3d_vertex", {1, 2});
    Call("d3d_draw_block", {0, 0, 0, 1, 1, 1});
    Call("d3d_primitive_end");
    // The begin and end are complete calls, but the vertex and the block between them are short. A
    // primitive left without vertices is not handed on, so nothing is captured.
    EXPECT_TRUE(ended.empty());
    EXPECT_TRUE(GraphicsSaid("wrong number of arguments"));
}

}  // namespace
