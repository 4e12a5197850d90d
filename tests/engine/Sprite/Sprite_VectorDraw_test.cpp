// Drawing vector sprites on the null device: the vertices, colours and runs
// a shape sends to the batch, the point limits, frames and tiling, the
// stencil states of clip masks in a frame and in a draw_shape run, and the
// triangle test of collision_shape.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "Function/Function_Graphics.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics/TexturePageEntry_Draw.h"
#include "Graphics_API/ShaderM.h"
#include "Platform/MemoryManager.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Vector.h"
#include "engine/Graphics_API/NullGraphicsFixture.h"
#include "engine/Sprite/SpriteFixture.h"
#include "support/ConsoleCapture.h"
#include "support/GameDataLoad.h"

namespace {

struct V16 {
    float x, y, z;
    uint32_t colour;
};

// The right triangle (0, 0) (200, 0) (0, 200) in stored units, 10 pixels a
// side, filled with `fill`; a fringe on its top edge when `fringe`.
VectorSubshape Triangle(int fill, bool fringe) {
    VectorSubshape s;
    s.fill = fill;
    s.points = {0, 0, 200, 0, 0, 200};
    s.point_count = 3;
    s.triangles = {0, 1, 2};
    s.triangle_count = 1;
    if (fringe) {
        s.fill_edges = {0, 1};
        s.fill_edge_count = 1;
        s.fill_normals = {0, -1, 0, -1};
        s.fill_normal_count = 2;
    }
    return s;
}

// A shape of one style group with solid fills of the given stored colours.
std::unique_ptr<VectorShape> Shape(int id, std::vector<uint32_t> fills, std::vector<VectorSubshape> subshapes) {
    auto shape = std::make_unique<VectorShape>();
    shape->type = VECTOR_ITEM_SHAPE;
    shape->id = id;
    VectorStyleGroup g;
    for (uint32_t colour : fills) {
        auto fill = std::make_unique<VectorSolidFill>();
        fill->type = VECTOR_FILL_SOLID;
        fill->colour = colour;
        g.fills.push_back(std::move(fill));
    }
    g.fill_count = static_cast<int32_t>(g.fills.size());
    g.subshapes = std::move(subshapes);
    g.subshape_count = static_cast<int32_t>(g.subshapes.size());
    shape->groups.push_back(std::move(g));
    shape->group_count = 1;
    return shape;
}

VectorPlacement Place(int item, int depth, int clip = 0, float tx = 0) {
    VectorPlacement p;
    p.draw = 1;
    p.item = item;
    p.depth = depth;
    p.clip_depth = clip;
    p.matrix.m[0][0] = p.matrix.m[1][1] = p.matrix.m[2][2] = p.matrix.m[3][3] = 1;
    p.matrix.m[3][0] = tx;
    return p;
}

// A stored identity matrix.
VectorMatrix Identity() {
    VectorMatrix m;
    m.m[0][0] = m.m[1][1] = m.m[2][2] = m.m[3][3] = 1;
    return m;
}

std::unique_ptr<VectorFill> Gradient(int32_t entry) {
    auto g = std::make_unique<VectorGradient>();
    g->type = VECTOR_FILL_GRADIENT;
    g->kind = VECTOR_GRADIENT_LINEAR;
    g->entry = entry;
    g->matrix = Identity();
    g->stops = {{0, 0xFFFF0000u}, {255, 0xFF0000FFu}};
    g->stop_count = 2;
    g->BuildTexture();
    return g;
}

std::unique_ptr<VectorFill> BitmapFill(int kind, int item) {
    auto b = std::make_unique<VectorBitmapFill>();
    b->type = VECTOR_FILL_BITMAP;
    b->kind = kind;
    b->item = item;
    b->matrix = Identity();
    return b;
}

// One draw the device made: its vertex size and its vertices' bytes, and the
// addressing of stage 0 (1 wrap, 3 clamp) at the time.
struct DeviceDraw {
    uint32_t stride;
    std::vector<uint8_t> bytes;
    uint32_t addressU;
    TexVertex Textured(size_t i) const {
        TexVertex v;
        std::memcpy(&v, &bytes[i * 24], 24);
        return v;
    }
};

// What the device held when it drew.
struct DrawnState {
    uint32_t enable, function, pass, ref, colourWrite, depthWrite;
    size_t vertices;
};

class VectorDrawTest : public NullGraphicsTest {
protected:
    CSprite sprite;

    void SetUp() override {
        NullGraphicsTest::SetUp();
        SwfAA_Enabled = false;
        SwfAA_Level = 1.0f;
    }
    void TearDown() override {
        SwfAA_Enabled = false;
        SwfAA_Level = 1.0f;
        sprite.FreeData();
        NullGraphicsTest::TearDown();
    }

    // The sprite holds these items and frames.
    void Use(std::vector<std::unique_ptr<VectorItem>> items, std::vector<std::vector<VectorPlacement>> frames) {
        sprite.FreeData();
        sprite.vector = new VectorData;
        sprite.vector->items = std::move(items);
        sprite.vector->item_count = static_cast<int32_t>(sprite.vector->items.size());
        for (auto& placements : frames) {
            VectorFrame f;
            f.placements = std::move(placements);
            f.placement_count = static_cast<int32_t>(f.placements.size());
            sprite.vector->timeline.frames.push_back(std::move(f));
        }
        sprite.vector->timeline.frame_count = static_cast<int32_t>(sprite.vector->timeline.frames.size());
        sprite.kind = SPRITE_VECTOR;
        sprite.frame_count = sprite.vector->timeline.frame_count;
        sprite.width = sprite.height = 10;
    }
    void UseOne(std::unique_ptr<VectorItem> item, std::vector<std::vector<VectorPlacement>> frames) {
        std::vector<std::unique_ptr<VectorItem>> items;
        items.push_back(std::move(item));
        Use(std::move(items), std::move(frames));
    }

    std::vector<DeviceDraw> DeviceDraws() {
        Batch_Flush();
        std::vector<DeviceDraw> out;
        size_t at = 0;
        uint32_t addressU = startAddressU;
        for (const NullDeviceCall& c : dev->log) {
            if (c.op == NULLOP_SAMPLERSTATE && c.a == 0 && c.b == GFXSAMP_ADDRESSU) addressU = c.c;
            if (c.op != NULLOP_DRAW && c.op != NULLOP_DRAWUP) continue;
            const uint32_t stride = dev->drawnStrides[out.size()];
            const size_t bytes = static_cast<size_t>(c.op == NULLOP_DRAW ? c.c : c.b) * 3 * stride;
            out.push_back({stride, {dev->drawnVertices.begin() + at, dev->drawnVertices.begin() + at + bytes}, addressU});
            at += bytes;
        }
        return out;
    }

    std::vector<V16> Drawn() {
        Batch_Flush();
        std::vector<V16> out(dev->drawnVertices.size() / sizeof(V16));
        std::memcpy(out.data(), dev->drawnVertices.data(), out.size() * sizeof(V16));
        return out;
    }

    // The stencil states at each draw, replayed from the device's log.
    std::vector<DrawnState> States() {
        Batch_Flush();
        std::vector<DrawnState> out;
        uint32_t rs[256] = {};
        for (int id : {GFXRS_STENCILENABLE, GFXRS_STENCILFUNC, GFXRS_STENCILPASS, GFXRS_STENCILREF,
                       GFXRS_COLORWRITEENABLE, GFXRS_ZWRITEENABLE})
            rs[id] = startStates[id];
        for (const NullDeviceCall& c : dev->log) {
            if (c.op == NULLOP_RENDERSTATE && c.a < 256) rs[c.a] = c.b;
            if (c.op == NULLOP_DRAW || c.op == NULLOP_DRAWUP)
                out.push_back({rs[GFXRS_STENCILENABLE], rs[GFXRS_STENCILFUNC], rs[GFXRS_STENCILPASS],
                               rs[GFXRS_STENCILREF], rs[GFXRS_COLORWRITEENABLE], rs[GFXRS_ZWRITEENABLE],
                               static_cast<size_t>(c.op == NULLOP_DRAW ? c.c : c.b) * 3});
        }
        return out;
    }
    // The device's states and the cache's wanted ones before a draw.
    uint32_t startStates[256] = {};
    uint32_t wanted[RS_COUNT] = {};
    uint32_t startAddressU = 0;
    void MarkStates() {
        RenderStateCache::ApplyPending();
        Batch_Flush();
        std::memcpy(startStates, dev->renderState, sizeof startStates);
        startAddressU = dev->samplerState[0][GFXSAMP_ADDRESSU];
        for (int id = 0; id < RS_COUNT; ++id) wanted[id] = RenderStateCache::GetState(id);
        dev->ClearLog();
    }
    void ExpectStencilStatesPutBack() {
        for (int id : {RS_STENCILENABLE, RS_STENCILFUNC, RS_STENCILPASS, RS_STENCILREF, RS_COLORWRITE, RS_ZWRITE})
            EXPECT_EQ(RenderStateCache::GetState(id), wanted[id]) << id;
    }
};

TEST_F(VectorDrawTest, FillFringeAndOutlineVertices) {
    VectorSubshape s = Triangle(0, true);
    s.line = 0;
    s.line_points = {0, 0, 20, 0, 0, 20};
    s.line_point_count = 3;
    s.line_triangles = {2, 1, 0};
    s.line_triangle_count = 1;
    auto shape = Shape(1, {0x80FF0000u}, {s});  // red, alpha 128
    shape->groups[0].lines = {0xFF0000FFu};     // blue
    shape->groups[0].line_count = 1;
    VectorPlacement p = Place(0, 1);
    p.add_g = p.fringe_add_g = 10;
    UseOne(std::move(shape), {{p}});

    // Without anti-aliasing: the triangle, then the outline, at (10, 20).
    sprite.DrawVectorFrame(0, 0, 0, 10, 20, 1, 1, 0, 0xFFFFFF, 1);
    std::vector<V16> v = Drawn();
    ASSERT_EQ(v.size(), 6u);
    // add + ((multiply * ((style * tint) >> 8)) >> 8): 255 under a white tint is 254.
    const uint32_t red = 0x7FFE0A00u, blue = 0xFE000AFEu;
    const float fill[3][2] = {{10, 20}, {20, 20}, {10, 30}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(v[i].x, fill[i][0]);
        EXPECT_FLOAT_EQ(v[i].y, fill[i][1]);
        EXPECT_EQ(v[i].colour, red);
    }
    EXPECT_FLOAT_EQ(v[3].y, 21);  // line point 2, 1 pixel down
    EXPECT_FLOAT_EQ(v[5].x, 10);
    for (int i = 3; i < 6; ++i) EXPECT_EQ(v[i].colour, blue);

    // With it: the fringe edge first, six vertices: inner a, inner b, fringe
    // a, fringe a, inner b, fringe b; one screen pixel out along the normal;
    // the fringe's alpha from the add alone.
    SwfAA_Enabled = true;
    dev->ClearLog();
    sprite.DrawVectorFrame(0, 0, 0, 10, 20, 1, 1, 0, 0xFFFFFF, 1);
    v = Drawn();
    ASSERT_EQ(v.size(), 12u);
    const float edge[6][2] = {{10, 20}, {20, 20}, {10, 19}, {10, 19}, {20, 20}, {20, 19}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(v[i].x, edge[i][0], 1e-3) << i;
        EXPECT_NEAR(v[i].y, edge[i][1], 1e-3) << i;
        EXPECT_EQ(v[i].colour, i == 2 || i == 3 || i == 5 ? 0x00FE0A00u : red) << i;
    }

    // Level 0: the fringe is still sent, with no width.
    SwfAA_Level = 0;
    dev->ClearLog();
    sprite.DrawVectorFrame(0, 0, 0, 10, 20, 1, 1, 0, 0xFFFFFF, 1);
    v = Drawn();
    ASSERT_EQ(v.size(), 12u);
    EXPECT_FLOAT_EQ(v[2].y, 20);
    EXPECT_FLOAT_EQ(v[5].x, 20);
}

TEST_F(VectorDrawTest, GradientAndBitmapFillsMapTheirPoints) {
    // A 2 x 1 bitmap item of its own texture.
    auto bitmap = std::make_unique<VectorBitmap>();
    bitmap->type = VECTOR_ITEM_BITMAP;
    const uint32_t pixels[2] = {0xFF00FF00u, 0xFF00FF00u};
    bitmap->texture = Texture_CreateFromPixels(2, 1, pixels, sizeof pixels);
    bitmap->device = Texture_GetDevice(bitmap->texture);
    ASSERT_NE(bitmap->device, nullptr);
    const float bw = static_cast<float>(bitmap->device->width);

    // Group 0: a gradient of its own texture, a bitmap fill whose bitmap was
    // not found (its outline still drawn), a repeated bitmap fill. Group 1: a
    // gradient naming a page entry the sprite lacks ends the group. Group 2
    // is drawn as usual.
    auto shape = Shape(1, {}, {});
    VectorStyleGroup& g0 = shape->groups[0];
    g0.fills.push_back(Gradient(-1));
    g0.fills.push_back(BitmapFill(1, -1));
    g0.fills.push_back(BitmapFill(0, 1));
    g0.fill_count = 3;
    g0.lines = {0xFF0000FFu};
    g0.line_count = 1;
    VectorSubshape missing = Triangle(1, false);
    missing.line = 0;
    missing.line_points = missing.points;
    missing.line_point_count = 3;
    missing.line_triangles = {0, 1, 2};
    missing.line_triangle_count = 1;
    g0.subshapes = {Triangle(0, false), missing, Triangle(2, false)};
    g0.subshape_count = 3;
    VectorStyleGroup g1;
    g1.fills.push_back(Gradient(5));
    g1.fill_count = 1;
    g1.subshapes = {Triangle(0, false), Triangle(0, false)};
    g1.subshape_count = 2;
    shape->groups.push_back(std::move(g1));
    shape->groups.push_back(std::move(Shape(1, {0xFFFFFFFFu}, {Triangle(0, false)})->groups[0]));
    shape->group_count = 3;
    std::vector<std::unique_ptr<VectorItem>> items;
    items.push_back(std::move(shape));
    items.push_back(std::move(bitmap));
    Use(std::move(items), {{Place(0, 1)}});
    MarkStates();
    const uint32_t addressing = RenderStateCache::GetSamplerState(0, SS_CLAMPU);
    sprite.DrawVectorFrame(0, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    const std::vector<DeviceDraw> d = DeviceDraws();
    EXPECT_EQ(RenderStateCache::GetSamplerState(0, SS_CLAMPU), addressing);
    ASSERT_EQ(d.size(), 4u);
    // The gradient square: stored (0, 0) at the middle, 200 units 200/32768 on.
    ASSERT_EQ(d[0].stride, 24u);
    EXPECT_EQ(d[0].bytes.size(), 3u * 24);
    EXPECT_EQ(d[0].addressU, static_cast<uint32_t>(GFXTADDRESS_CLAMP));
    EXPECT_FLOAT_EQ(d[0].Textured(0).u, 0.5f);
    EXPECT_FLOAT_EQ(d[0].Textured(1).u, 0.5f + 200.0f / 32768);
    EXPECT_FLOAT_EQ(d[0].Textured(2).v, 0.5f + 200.0f / 32768);
    // The outline of the subshape whose bitmap is missing.
    EXPECT_EQ(d[1].stride, 16u);
    EXPECT_EQ(d[1].bytes.size(), 3u * 16);
    // The bitmap in its texture's texels, repeated.
    ASSERT_EQ(d[2].stride, 24u);
    EXPECT_EQ(d[2].addressU, static_cast<uint32_t>(GFXTADDRESS_WRAP));
    EXPECT_FLOAT_EQ(d[2].Textured(1).u, 200 / bw);
    // Only group 2 after the group that lost its page.
    EXPECT_EQ(d[3].stride, 16u);
    EXPECT_EQ(d[3].bytes.size(), 3u * 16);
}

TEST_F(VectorDrawTest, FillsTakeTheirImagesFromPageEntries) {
    std::vector<uint8_t> bytes = LoadHexFixture("sprt-vector.hex");
    ASSERT_TRUE(LoadSpriteGameData(bytes, true)) << GameData_LastError();
    CSprite* s = Sprite_Get(0);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->vector_entry_count, 2);
    const DeviceTexture* page = Texture_GetDevice(s->vector_entries[0]->page);
    ASSERT_NE(page, nullptr);
    const float w = static_cast<float>(page->width), h = static_cast<float>(page->height);
    s->DrawExt(0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    std::vector<TexVertex> v;
    for (const DeviceDraw& d : DeviceDraws()) {
        ASSERT_EQ(d.stride, 24u);
        for (size_t i = 0; i < d.bytes.size() / 24; ++i) v.push_back(d.Textured(i));
    }
    Sprite_Init();
    GameData_ResetChunkReaders();
    GameData_Release();
    ASSERT_EQ(v.size(), 6u);
    // The gradient square's middle lands in entry 0's (source - 1) span.
    EXPECT_FLOAT_EQ(v[0].u, 0.5f * 3 / w);
    EXPECT_FLOAT_EQ(v[0].v, 0.5f * 3 / h);
    // The bitmap's stored pixels land on entry 1, four texels right.
    EXPECT_FLOAT_EQ(v[3].u, 4 / w);
    EXPECT_FLOAT_EQ(v[4].u, 8 / w);
    EXPECT_FLOAT_EQ(v[5].v, 4 / h);
}

TEST_F(VectorDrawTest, UnderAShaderSolidFillsSampleTheFirstEntry) {
    // An 8 x 4 page; entry 0 starts at (2, 1).
    std::vector<uint32_t> page(32, 0xFFFFFFFFu);
    const int texture = Texture_CreateFromPixels(8, 4, page.data(), 32 * 4);
    TexturePageEntry entry{2, 1, 4, 2, 0, 0, 4, 2, 4, 2, static_cast<int16_t>(texture)};
    UseOne(Shape(1, {0xFFFFFFFFu}, {Triangle(0, false)}), {{Place(0, 1)}});
    sprite.vector_entries = static_cast<TexturePageEntry**>(MemAlloc(sizeof(TexturePageEntry*)));
    sprite.vector_entries[0] = &entry;
    sprite.vector_entry_count = 1;
    const DeviceTexture* device = Texture_GetDevice(texture);
    ASSERT_NE(device, nullptr);

    // Without a shader: plain 16-byte vertices.
    sprite.DrawVectorFrame(0, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    std::vector<DeviceDraw> d = DeviceDraws();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].stride, 16u);

    TestGameData shaders;
    GameData_ResetChunkReaders();
    Shader_RegisterChunkReader();
    ::testing::internal::CaptureStdout();  // the fixture's second shader is refused
    const bool loaded = shaders.LoadChunks(LoadHexFixture("shdr.hex"));
    ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded) << GameData_LastError();
    Shader_SetPending(Shader_Get(0));
    Shader_Apply();
    ASSERT_NE(Shader_Current(), nullptr);
    dev->ClearLog();
    sprite.DrawVectorFrame(0, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    d = DeviceDraws();
    Shader_SetPending(nullptr);
    Shader_Apply();
    Shader_FreeAll();
    GameData_ResetChunkReaders();
    GameData_Release();
    ASSERT_EQ(d.size(), 1u);
    ASSERT_EQ(d[0].stride, 24u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(d[0].Textured(i).u, 2.0f / device->width);
        EXPECT_FLOAT_EQ(d[0].Textured(i).v, 1.0f / device->height);
    }
}

TEST_F(VectorDrawTest, LongListsGoOutInRunsTheBatchHolds) {
    // 10,923 fringe edges and 21,846 triangles: one more of each than a run holds.
    VectorSubshape s = Triangle(0, true);
    s.fill_edges.clear();
    for (int i = 0; i < 10923; ++i) s.fill_edges.insert(s.fill_edges.end(), {0, 1});
    s.fill_edge_count = 10923;
    s.triangles.clear();
    for (int i = 0; i < 21846; ++i) s.triangles.insert(s.triangles.end(), {0, 1, 2});
    s.triangle_count = 21846;
    s.triangles[3 * 21845] = 2;  // the last triangle turned round: (0, 10) (10, 0) (0, 0)
    s.triangles[3 * 21845 + 2] = 0;
    UseOne(Shape(1, {0xFFFFFFFFu}, {s}), {{Place(0, 1)}});
    SwfAA_Enabled = true;
    sprite.DrawVectorFrame(0, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    const std::vector<V16> v = Drawn();
    ASSERT_EQ(v.size(), 6u * 10923 + 3u * 21846);
    // The edge and the triangle that open second runs, and the last ones.
    EXPECT_FLOAT_EQ(v[6 * 10922 + 1].x, 10);
    EXPECT_NEAR(v[6 * 10922 + 5].y, -1, 1e-3);
    EXPECT_FLOAT_EQ(v[6 * 10923 + 3 * 21845].y, 10);
    EXPECT_FLOAT_EQ(v[6 * 10923 + 3 * 21845 + 1].x, 10);
    EXPECT_FLOAT_EQ(v.back().y, 0);

    // The size of each request: per-format buffers are made to the size of a
    // request above 16,384 vertices, so nothing joins its run and every
    // request reaches the device as a draw of its own.
    dev->ClearLog();
    Batch_SetVertexBufferMethod(VBMETHOD_PER_FORMAT);
    sprite.DrawVectorFrame(0, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    std::vector<size_t> requests;
    for (const DeviceDraw& d : DeviceDraws()) requests.push_back(d.bytes.size() / d.stride);
    EXPECT_EQ(requests, (std::vector<size_t>{6 * 10922, 6, 3 * 21845, 3}));
}

TEST_F(VectorDrawTest, PointLimits) {
    auto many = [](int count) {
        VectorSubshape s = Triangle(0, false);
        s.points.resize(2 * static_cast<size_t>(count), 0.0f);
        s.point_count = count;
        return s;
    };
    VectorSubshape lines;
    lines.line = 0;
    lines.line_point_count = 70000;
    lines.line_points.assign(2 * 70000, 0.0f);
    lines.line_points[2 * 65535] = 400;  // the last point kept, 20 pixels right
    lines.line_triangles = {0, 65535, 0};
    lines.line_triangle_count = 1;
    auto shape = Shape(1, {0xFF00FF00u}, {many(65536), many(65537), Triangle(0, false), lines});
    shape->groups[0].lines = {0xFF0000FFu};
    shape->groups[0].line_count = 1;
    UseOne(std::move(shape), {{Place(0, 1)}});
    ConsoleCapture console;
    sprite.DrawVectorFrame(0, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    const std::vector<V16> v = Drawn();
    // 65,536 points drawn, 65,537 skipped, the next subshape and the cut outline drawn.
    ASSERT_EQ(v.size(), 9u);
    EXPECT_TRUE(console.Contains("SWF subshape has too many verts!!"));
    EXPECT_FLOAT_EQ(v[7].x, 20);
}

TEST_F(VectorDrawTest, FramesWrapAndATiledRowRepeatsAcross) {
    std::vector<std::vector<VectorPlacement>> frames;
    for (int f = 0; f < 3; ++f) frames.push_back({Place(0, 1, 0, 20.0f * f)});  // frame f one pixel per step right
    UseOne(Shape(1, {0xFFFFFFFFu}, {Triangle(0, false)}), std::move(frames));
    for (auto [frame, x] : {std::pair{-1, 2.0f}, {4, 1.0f}, {0, 0.0f}}) {
        dev->ClearLog();
        sprite.DrawExt(frame, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
        const std::vector<V16> v = Drawn();
        ASSERT_EQ(v.size(), 3u);
        EXPECT_FLOAT_EQ(v[0].x, x) << frame;
    }

    // Tiled across only: 10-pixel tiles over a 25-pixel area from 0 give
    // ceil(25 / 10) + 1 copies, from -10 (x 5 wraps back a tile), all on row y.
    dev->ClearLog();
    sprite.DrawTiled(0, 5, 7, 1, 1, true, false, 0, 0, 25, 25, 0xFFFFFF, 1);
    const std::vector<V16> v = Drawn();
    ASSERT_EQ(v.size(), 12u);
    for (int c = 0; c < 4; ++c) {
        EXPECT_FLOAT_EQ(v[3 * c].x, -5.0f + 10 * c);
        EXPECT_FLOAT_EQ(v[3 * c].y, 7);
    }
}

TEST_F(VectorDrawTest, AFrameCountsItsMaskOnTheStencil) {
    // A mask of clip depth 5, then placements of depth 3, 5 and 6.
    UseOne(Shape(1, {0xFFFFFFFFu}, {Triangle(0, true)}),
           {{Place(0, 1, 5), Place(0, 3), Place(0, 5), Place(0, 6)}});
    SwfAA_Enabled = true;
    MarkStates();
    sprite.DrawVectorFrame(0, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    const std::vector<DrawnState> s = States();
    const uint32_t cw = startStates[GFXRS_COLORWRITEENABLE];
    ASSERT_NE(cw, 0u);
    const std::vector<DrawnState> want = {
        // The mask counts up, shows nothing and has no fringe.
        {1, GFXCMP_ALWAYS, GFXSTENCILOP_INCR, startStates[GFXRS_STENCILREF], 0, 0, 3},
        // Depths 3 and 5 draw where it covered, with their fringes.
        {1, GFXCMP_EQUAL, GFXSTENCILOP_KEEP, 1, cw, startStates[GFXRS_ZWRITEENABLE], 18},
        // Before depth 6 it is drawn again, counting down.
        {1, GFXCMP_ALWAYS, GFXSTENCILOP_DECR, 1, 0, 0, 3},
        // Depth 6 draws without the stencil test.
        {0, GFXCMP_EQUAL, GFXSTENCILOP_KEEP, 0, cw, startStates[GFXRS_ZWRITEENABLE], 9},
    };
    ASSERT_EQ(s.size(), want.size());
    for (size_t i = 0; i < s.size(); ++i) {
        EXPECT_EQ(s[i].enable, want[i].enable) << i;
        EXPECT_EQ(s[i].function, want[i].function) << i;
        EXPECT_EQ(s[i].pass, want[i].pass) << i;
        EXPECT_EQ(s[i].ref, want[i].ref) << i;
        EXPECT_EQ(s[i].colourWrite, want[i].colourWrite) << i;
        EXPECT_EQ(s[i].depthWrite, want[i].depthWrite) << i;
        EXPECT_EQ(s[i].vertices, want[i].vertices) << i;
    }
    ExpectStencilStatesPutBack();
}

TEST_F(VectorDrawTest, DrawShapeKeepsAMaskStackUntilTheEnd) {
    UseOne(Shape(4, {0xFFFFFFFFu}, {Triangle(0, false)}), {{Place(0, 1)}});
    RenderStateCache::SetState(RS_STENCILENABLE, 1);  // left on by someone
    MarkStates();
    // Clip depth 0 with nothing stacked turns the stencil test off.
    sprite.DrawShape(4, 1, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 0, 1);
    std::vector<DrawnState> s = States();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].enable, 0u);

    MarkStates();
    const uint32_t cw = startStates[GFXRS_COLORWRITEENABLE];
    sprite.DrawShape(-1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 1);
    sprite.DrawShape(4, 1, 2, 0, 0, 1, 1, 0, 0xFFFFFF, 0, 1);   // mask up to depth 2
    sprite.DrawShape(4, 2, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 0, 1);   // inside it
    sprite.DrawShape(99, 3, 5, 0, 0, 1, 1, 0, 0xFFFFFF, 0, 1);  // pops it; a mask of no item
    sprite.DrawShape(-2, 0, 0, 0, 0, 1, 1, 0, 0, 0, 1);
    s = States();
    const std::vector<std::pair<uint32_t, uint32_t>> want = {
        {GFXSTENCILOP_INCR, 0},   // the mask
        {GFXSTENCILOP_KEEP, cw},  // inside it, reference 1
        {GFXSTENCILOP_DECR, 0},   // popped by the depth-3 call
    };
    ASSERT_EQ(s.size(), want.size());
    for (size_t i = 0; i < s.size(); ++i) {
        EXPECT_EQ(s[i].pass, want[i].first) << i;
        EXPECT_EQ(s[i].colourWrite, want[i].second) << i;
        EXPECT_EQ(s[i].enable, 1u) << i;
    }
    EXPECT_EQ(s[1].ref, 1u);
    EXPECT_EQ(s[1].function, static_cast<uint32_t>(GFXCMP_EQUAL));
    // The end put back what the begin saved.
    ExpectStencilStatesPutBack();
    EXPECT_EQ(RenderStateCache::GetState(RS_STENCILENABLE), 0u);
}

TEST_F(VectorDrawTest, CollisionShapeTestsFillTriangles) {
    std::vector<std::unique_ptr<VectorItem>> items;
    items.push_back(Shape(3, {0xFFFFFFFFu}, {Triangle(0, false)}));
    auto other = std::make_unique<VectorItem>();
    other->id = 5;
    items.push_back(std::move(other));
    Use(std::move(items), {{Place(0, 1)}});
    // Placed at (100, 50): corners (100, 50), (110, 50), (100, 60).
    const struct {
        int id;
        float px, py;
        bool hit;
    } cases[] = {
        {3, 105, 55, false},   // on the far edge, u + v = 1
        {3, 105, 50, true},    // on the edge from the first corner along u
        {3, 100, 55, true},    // and along v
        {3, 102, 52, true},    // inside
        {3, 99, 52, false},    // outside
        {7, 102, 52, false},   // no such item
        {5, 102, 52, false},   // not a shape
    };
    for (const auto& c : cases)
        EXPECT_EQ(sprite.CollisionShape(c.id, 100, 50, 0, 1, 1, c.px, c.py), c.hit) << c.px << "," << c.py;
    // Scaled by 2: (115, 51) lies inside the 20-pixel triangle.
    EXPECT_TRUE(sprite.CollisionShape(3, 100, 50, 0, 2, 2, 115, 51));
}

}  // namespace
