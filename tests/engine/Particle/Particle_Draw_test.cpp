// Drawing particle systems on the null device: shape quads and sprite
// frames with their colour, alpha, angle and size, additive blending
// switched per particle, the drawing order, the passes cut short, and the
// systems' places among the room's instances and on its layers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Code/BuiltinTable.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics/TexturePageEntry_Draw.h"
#include "Particle/Particle_Main.h"
#include "Particle/Particle_Shapes.h"
#include "Platform/Random.h"
#include "Room/Room_Layers.h"
#include "Runner/Runner_Form.h"
#include "engine/Graphics/RoomFixture.h"
#include "engine/Particle/ParticleFixture.h"
#include "support/BuiltinCall.h"

namespace {

const int kView[4] = {0, 0, 640, 480};

class ParticleDrawTest : public RoomDrawTest {
protected:
    void SetUp() override {
        RoomDrawTest::SetUp();
        Particles_Reset();
        Random_SetSeed(99);
        Particle_InstallDrawServices();
        g_DrawState.depth = 7;
    }
    void TearDown() override {
        UseLayerMode(false);
        Particles_Reset();
        Particle_FreeTextures();
        RoomDrawTest::TearDown();
    }

    // A particle of the type at (x, y), made now and never stepped.
    static void Put(int system, int type, float x, float y) { ParticleSystem_CreateParticles(system, x, y, type, 1); }

    // Every draw since the log was cleared, with the destination blend it
    // was drawn under.
    struct Drawn {
        std::vector<CapturedVertex> vertices;
        uint32_t destBlend;
    };
    std::vector<Drawn> DrawnWithBlend() {
        std::vector<CapturedDraw> draws = CaptureDraws(dev);
        std::vector<Drawn> out;
        uint32_t blend = GFXBLEND_INVSRCALPHA;
        size_t k = 0;
        for (const NullDeviceCall& c : dev->log) {
            if (c.op == NULLOP_RENDERSTATE && c.a == GFXRS_DESTBLEND) blend = c.b;
            if ((c.op == NULLOP_DRAW || c.op == NULLOP_DRAWUP) && k < draws.size())
                out.push_back({draws[k++].vertices, blend});
        }
        return out;
    }
    // The centre of each quad drawn (six vertices each), in order.
    std::vector<std::pair<float, float>> QuadCentres() {
        std::vector<std::pair<float, float>> centres;
        for (const CapturedDraw& d : CaptureDraws(dev)) {
            for (size_t i = 0; i + 5 < d.vertices.size(); i += 6) {
                float x = 0, y = 0;
                for (int v : {0, 1, 2, 4}) x += d.vertices[i + v].x / 4, y += d.vertices[i + v].y / 4;
                centres.emplace_back(x, y);
            }
        }
        return centres;
    }
};

TEST_F(ParticleDrawTest, AShapeIsOneQuadWithItsColourAlphaSizeAndAngle) {
    const int system = ParticleSystem_Create(-1, true), type = ParticleType_Create();
    ParticleType_SetShape(type, PT_SHAPE_DISK);
    ParticleType_SetSize(type, 0.5f, 0.5f, 0, 0);
    ParticleType_SetScale(type, 2, 1);
    ParticleType_SetColour1(type, 0x102030);
    ParticleType_SetAlpha1(type, 0.5f);
    Put(system, type, 10.7f, 20.2f);
    ParticleSystem_DrawIt(system);
    std::vector<CapturedDraw> draws = CaptureDraws(dev);
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_EQ(draws[0].vertices.size(), 6u);
    // Whole pixels at the centre, 32 pixels a side times the scales.
    const float corners[4][4] = {{-22, 4, 0, 0}, {42, 4, 1, 0}, {42, 36, 1, 1}, {-22, 36, 0, 1}};
    const int order[6] = {0, 1, 2, 2, 3, 0};
    for (int i = 0; i < 6; ++i) {
        const CapturedVertex& v = draws[0].vertices[i];
        const float* c = corners[order[i]];
        EXPECT_EQ(std::vector<float>({v.x, v.y, v.u, v.v}), std::vector<float>(c, c + 4)) << i;
        EXPECT_EQ(v.colour, 0x7F302010u) << "red and blue exchanged, alpha truncated on top";
        EXPECT_EQ(v.z, 7);
    }

    // Turned a quarter counterclockwise: the top-left corner goes to the
    // bottom-left.
    dev->ClearLog();
    ParticleType_SetOrientation(type, 90, 90, 0, 0, false);
    ParticleSystem_ClearParticles(system);
    Put(system, type, 10, 20);
    ParticleSystem_DrawIt(system);
    draws = CaptureDraws(dev);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_NEAR(draws[0].vertices[0].x, 10 - 16, 1e-4);
    EXPECT_NEAR(draws[0].vertices[0].y, 20 + 32, 1e-4);
}

TEST_F(ParticleDrawTest, ASpriteParticleDrawsItsFrameScaledTurnedAndTinted) {
    TestSprite_Put(0, 8, 8, 4, 4, false, 3);
    const int system = ParticleSystem_Create(-1, true), type = ParticleType_Create();
    ParticleType_SetSprite(type, 0, true, false, false);
    ParticleType_SetSize(type, 2, 2, 0, 0);
    ParticleType_SetColour1(type, 0x0000FF);
    ParticleType_SetAlpha1(type, 1);
    Put(system, type, 50, 60);
    ParticleSystem_DrawIt(system);
    std::vector<CapturedDraw> draws = CaptureDraws(dev);
    ASSERT_EQ(VertexCount(draws), 6u);
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    for (const CapturedVertex& v : draws[0].vertices) {
        left = std::min(left, v.x), right = std::max(right, v.x);
        top = std::min(top, v.y), bottom = std::max(bottom, v.y);
        EXPECT_EQ(v.colour, 0xFFFF0000u) << "red, opaque";
    }
    EXPECT_NEAR(left, 50 - 8, 0.51);
    EXPECT_NEAR(right, 50 + 8, 0.51) << "8 pixels at size 2 about the origin";
    EXPECT_NEAR(top, 60 - 8, 0.51);
    EXPECT_NEAR(bottom, 60 + 8, 0.51);

    // The shape comes back when the sprite is gone.
    dev->ClearLog();
    Sprite_Delete(0);
    ParticleSystem_DrawIt(system);
    draws = CaptureDraws(dev);
    ASSERT_EQ(VertexCount(draws), 6u);
    EXPECT_NEAR(draws[0].vertices[1].x - draws[0].vertices[0].x, 128, 1e-4) << "the pixel shape, 64 at size 2";
}

// Exactly the additive types are drawn additively; normal blending comes
// back after the pass.
TEST_F(ParticleDrawTest, AdditiveTypesAreBlendedAdditively) {
    const int system = ParticleSystem_Create(-1, true);
    const int normal = ParticleType_Create(), additive = ParticleType_Create();
    ParticleType_SetBlend(additive, true);
    Put(system, normal, 100, 0);
    Put(system, additive, 200, 0);
    Put(system, additive, 300, 0);
    Put(system, normal, 400, 0);
    ParticleSystem_DrawIt(system);
    std::vector<std::pair<float, uint32_t>> seen;  // quad x, destination blend
    for (const Drawn& d : DrawnWithBlend())
        for (size_t i = 0; i < d.vertices.size(); i += 6) seen.push_back({d.vertices[i].x + 32, d.destBlend});
    const std::vector<std::pair<float, uint32_t>> want = {
        {100, GFXBLEND_INVSRCALPHA}, {200, GFXBLEND_ONE}, {300, GFXBLEND_ONE}, {400, GFXBLEND_INVSRCALPHA}};
    EXPECT_EQ(seen, want);

    ParticleSystem_ClearParticles(system);
    Put(system, additive, 0, 0);
    ParticleSystem_DrawIt(system);
    Batch_Flush();
    EXPECT_EQ(RenderStateCache::GetState(RS_DESTBLEND), static_cast<uint32_t>(GFXBLEND_INVSRCALPHA));
}

TEST_F(ParticleDrawTest, OrderAndPassesCutShort) {
    const int system = ParticleSystem_Create(-1, true), type = ParticleType_Create();
    Put(system, type, 100, 0);
    Put(system, type, 200, 0);
    ParticleSystem_SetDrawOrder(system, false);
    ParticleSystem_DrawIt(system);
    EXPECT_EQ(QuadCentres(), (std::vector<std::pair<float, float>>{{200, 0}, {100, 0}})) << "newest first";

    // A shape outside the fourteen with no sprite ends the pass, with
    // normal blending back.
    dev->ClearLog();
    ParticleSystem_SetDrawOrder(system, true);
    const int broken = ParticleType_Create(), additive = ParticleType_Create();
    ParticleType_SetShape(broken, 20);
    ParticleType_SetBlend(additive, true);
    ParticleSystem_ClearParticles(system);
    Put(system, additive, 100, 0);
    Put(system, broken, 200, 0);
    Put(system, type, 300, 0);
    ParticleSystem_DrawIt(system);
    EXPECT_EQ(QuadCentres(), (std::vector<std::pair<float, float>>{{100, 0}}));
    Batch_Flush();
    EXPECT_EQ(RenderStateCache::GetState(RS_DESTBLEND), static_cast<uint32_t>(GFXBLEND_INVSRCALPHA));

    // A particle of lifetime 1 made before the end-of-step update is gone
    // before the frame is drawn.
    dev->ClearLog();
    ParticleSystem_ClearParticles(system);
    ParticleType_SetLife(type, 1, 1);
    Put(system, type, 100, 0);
    ParticleSystems_UpdateAll();
    ParticleSystem_DrawIt(system);
    EXPECT_TRUE(QuadCentres().empty());
}

// A script draws a system itself, whatever its automatic drawing.
TEST_F(ParticleDrawTest, PartSystemDrawitDrawsNow) {
    Builtin_FreeTable();
    Particle_RegisterFunctions();
    const int system = ParticleSystem_Create(-1, true), type = ParticleType_Create();
    ParticleSystem_SetAutoDraw(system, false);
    ParticleSystem_SetPosition(system, 5, 6);
    Put(system, type, 100, 200);
    CallAs(nullptr, "part_system_drawit", {system});
    EXPECT_EQ(QuadCentres(), (std::vector<std::pair<float, float>>{{105, 206}})) << "moved by the system's position";
}

// In depth mode a system's particles come after the instances of its depth
// and before those below it.
TEST_F(ParticleDrawTest, SystemsTakeTheirPlaceAmongTheInstancesByDepth) {
    enum { DRAW_A = 1 };
    std::vector<std::string> order;
    handlers[DRAW_A] = [&](CInstance* self) {
        order.push_back(std::to_string(self->id) + " after " + std::to_string(VertexCount(CaptureDraws(dev))));
    };
    Run({Object("a", {{EVENT_DRAW, 0, DRAW_A}})}, {{0, 0, 0, 100001}, {0, 0, 0, 100002}});
    Instance_FindById(100001)->depth = 100;
    Instance_FindById(100002)->depth = 50;
    for (int id : {100001, 100002}) DepthChangedList.Add(Instance_FindById(id));
    Step_ProcessPending();
    const int system = ParticleSystem_Create(-1, true), type = ParticleType_Create();
    ParticleSystem_SetDepth(system, 100);
    Put(system, type, 10, 10);
    const int manual = ParticleSystem_Create(-1, true);
    ParticleSystem_SetAutoDraw(manual, false);
    Put(manual, type, 10, 10);
    Room_DrawByDepth(kView);
    EXPECT_EQ(order, (std::vector<std::string>{"100001 after 0", "100002 after 6"}));
    EXPECT_EQ(VertexCount(CaptureDraws(dev)), 6u) << "the system off automatic drawing is left out";
}

// In layer mode every system is an element of a layer of the room and is
// drawn with it; the room's end takes the elements out and the systems
// made for that room with them.
TEST_F(ParticleDrawTest, InLayerModeEachSystemIsALayerElement) {
    Run({Object("a", {})}, {});
    UseLayerMode(true);
    CRoomLayer* front = Layer_Create(RunningRoom, -10, "front");
    const int a = ParticleSystem_Create(-1, true), b = ParticleSystem_Create(front->id, false);
    const int type = ParticleType_Create();
    for (int system : {a, b}) {
        const ParticleSystem* ps = ParticleSystem_Get(system);
        CRoomLayer* layer = nullptr;
        CLayerElement* e = Layer_FindElement(RunningRoom, ps->elementId, &layer);
        ASSERT_NE(e, nullptr) << system;
        ASSERT_EQ(e->type, LayerElementType::ParticleSystem);
        EXPECT_EQ(static_cast<CLayerParticleElement*>(e)->system, system);
        EXPECT_EQ(layer, system == b ? front : Layer_FindAtDepth(RunningRoom, 0, true));
        Put(system, type, 10, 10);
    }
    EXPECT_EQ(ParticleSystem_GetLayer(b), front->id);
    EXPECT_EQ(ParticleSystem_Get(b)->depth, -10);
    Room_DrawView(kView);
    EXPECT_EQ(VertexCount(CaptureDraws(dev)), 12u);

    Particles_RoomEnd();
    EXPECT_EQ(ParticleSystem_Get(a)->elementId, -1);
    EXPECT_FALSE(ParticleSystem_Exists(b)) << "made for the room alone";
    Particles_RoomStart();
    EXPECT_NE(Layer_FindElement(RunningRoom, ParticleSystem_Get(a)->elementId), nullptr);
}

// A shape image the game data embeds (by the shape's name) is drawn in
// place of the built-in texture, about its point (32, 32); freed, the
// built-in one comes back.
TEST_F(ParticleDrawTest, TheGameDatasEmbeddedShapeImageWins) {
    std::vector<uint32_t> pixels(16 * 16, 0xFFFFFFFFu);
    const int page = Texture_CreateFromPixels(16, 16, pixels.data(), static_cast<uint32_t>(pixels.size() * 4));
    // The block: the chunk (version 1, one image: name and entry offsets),
    // the name with its length before it, and the entry.
    std::vector<uint8_t> block(96, 0);
    const char name[] = "pt_shape_disk";
    const uint32_t words[] = {1, 1, 36, 64, sizeof name - 1};
    std::memcpy(&block[8], words, 16);
    std::memcpy(&block[32], &words[4], 4);
    std::memcpy(&block[36], name, sizeof name);
    const TexturePageEntry entry{0, 0, 16, 16, 0, 0, 16, 16, 16, 16, static_cast<int16_t>(page)};
    std::memcpy(&block[64], &entry, sizeof entry);
    GameDataChunk chunk{{block.data(), static_cast<uint32_t>(block.size())}, "EMBI", 8, 88};
    ASSERT_TRUE(EmbeddedImages_Load(chunk));

    const int system = ParticleSystem_Create(-1, true), type = ParticleType_Create();
    ParticleType_SetShape(type, PT_SHAPE_DISK);
    Put(system, type, 100, 100);
    ParticleSystem_DrawIt(system);
    std::vector<CapturedDraw> draws = CaptureDraws(dev);
    ASSERT_EQ(VertexCount(draws), 6u);
    float left = 1e9f, right = -1e9f;
    for (const CapturedVertex& v : draws[0].vertices) left = std::min(left, v.x), right = std::max(right, v.x);
    EXPECT_NEAR(left, 100 - 32, 0.51);
    EXPECT_NEAR(right, 100 - 16, 0.51) << "the 16-pixel image drawn from its point (32, 32)";

    dev->ClearLog();
    EmbeddedImages_Free();
    ParticleSystem_DrawIt(system);
    draws = CaptureDraws(dev);
    ASSERT_EQ(VertexCount(draws), 6u);
    EXPECT_EQ(draws[0].vertices[1].x - draws[0].vertices[0].x, 64) << "the built-in disk again";
}

// The fourteen images: white, the shape in the alpha channel, each its own.
TEST(ParticleShapes, FourteenWhiteImagesOfTheirOwn) {
    std::vector<std::vector<uint8_t>> alphas;
    for (int shape = 0; shape < PT_SHAPE_COUNT; ++shape) {
        std::vector<uint8_t> rgba(ParticleShape_Side * ParticleShape_Side * 4);
        ParticleShape_Draw(shape, rgba.data());
        std::vector<uint8_t> alpha;
        for (size_t i = 0; i < rgba.size(); i += 4) {
            ASSERT_EQ(rgba[i] & rgba[i + 1] & rgba[i + 2], 255) << shape;
            alpha.push_back(rgba[i + 3]);
        }
        EXPECT_GT(*std::max_element(alpha.begin(), alpha.end()), 0) << shape;
        EXPECT_EQ(std::count(alphas.begin(), alphas.end(), alpha), 0) << shape << " is like an earlier one";
        alphas.push_back(alpha);
    }
    const auto at = [&](int shape, int x, int y) { return alphas[shape][y * ParticleShape_Side + x]; };
    EXPECT_EQ(at(PT_SHAPE_PIXEL, 10, 10), 0);
    EXPECT_EQ(at(PT_SHAPE_DISK, 32, 32), 255);
    EXPECT_EQ(at(PT_SHAPE_DISK, 0, 0), 0);
    EXPECT_EQ(at(PT_SHAPE_LINE, 5, 32), 255);
    EXPECT_EQ(at(PT_SHAPE_LINE, 32, 10), 0);
    EXPECT_EQ(at(PT_SHAPE_CIRCLE, 32, 32), 0);
    EXPECT_GT(at(PT_SHAPE_SPHERE, 32, 32), at(PT_SHAPE_SPHERE, 32, 50));
    EXPECT_LE(*std::max_element(alphas[PT_SHAPE_CLOUD].begin(), alphas[PT_SHAPE_CLOUD].end()), 0.46 * 255);
}

}  // namespace
