// The instance and room commands on a kdat-built game with a precise
// ring-shaped sprite, on the null device: precise masks decide hits, moves
// stop and bounce at the ring's pixels, the instance tree agrees with the
// list walk, and the screen is saved as a PNG in the save area.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Base/FileSystem.h"
#include "Base/LoadSave.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics_API/Image_Decode.h"
#include "Object/Instance_Services.h"
#include "Option/Option_Main.h"
#include "Platform/MemoryManager.h"
#include "Room/InstanceTree.h"
#include "Run/Run_Command.h"
#include "Runner/Runner_Form.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"
#include "engine/Graphics_API/NullGraphicsFixture.h"
#include "engine/Run/TestGame.h"
#include "engine/Sprite/SpriteFixture.h"
#include "kdat/Kdat.h"
#include "support/BuildPaths.h"
#include "support/RuntimeErrorCapture.h"
#include "support/TempSandbox.h"

namespace {

// The sprites game: object 0 "Ring" (sRing: 16 x 16, origin (8, 8), solid
// between 3.5 and 6 pixels from the centre, precise, solid object) placed at
// (40, 40); object 1 "Ball" (sDot: 2 x 2, precise).
class RingGameTest : public NullGraphicsTest {
protected:
    void SetUp() override {
        NullGraphicsTest::SetUp();
        bytes = kdat::BuildGameData(FixturesDir() + "/games/sprites");
        ASSERT_TRUE(LoadSpriteGameData(bytes, true)) << GameData_LastError();
        int32_t order[] = {0};
        RoomOrder_Set(order, 1);
        Object_Prepare();
        NextInstanceId = 200000;
        GameRunning = true;
        Game_Restart();
        ASSERT_NE(RunningRoom, nullptr);
        ring = RunningRoom->instances.head;
        ASSERT_NE(ring, nullptr);
        ASSERT_EQ(ring->object_index, 0);
    }
    void TearDown() override {
        testgame::Reset();
        InstanceTree_Drop();
        g_Options.fastCollision = false;
        Sprite_Init();
        GameData_ResetChunkReaders();
        GameData_Release();
        NullGraphicsTest::TearDown();
    }
    CInstance* Ball(float x, float y) { return Command_CreateInstance(1, x, y); }

    std::vector<uint8_t> bytes;
    CInstance* ring = nullptr;
};

TEST_F(RingGameTest, PointsMissInTheHoleAndHitTheRing) {
    IntRect box = ring->GetBoundingBox();
    EXPECT_EQ(box.left, 34);
    EXPECT_EQ(box.right, 45);
    // (40, 40) is the ring's centre pixel: inside the box, in the hole.
    EXPECT_EQ(Command_CollisionPoint(nullptr, 40, 40, -3, true, false), nullptr);
    EXPECT_EQ(Command_CollisionPoint(nullptr, 40, 40, -3, false, false), ring);
    EXPECT_EQ(Command_CollisionPoint(nullptr, 34, 40, -3, true, false), ring);
    EXPECT_FALSE(Command_PositionMeeting(40, 40, 0));
    EXPECT_TRUE(Command_PositionMeeting(45, 40, 0));
    EXPECT_EQ(Command_InstancePosition(34, 34, -3), nullptr);  // the ring's box corner is empty
}

TEST_F(RingGameTest, PlacesAndMovesStopAtTheRingsPixelsNotItsBox) {
    CInstance* ball = Ball(39, 39);  // covers the hole's centre 2 x 2
    EXPECT_FALSE(Command_PlaceMeeting(ball, 0, 39, 39));
    EXPECT_TRUE(Command_PlaceFree(ball, 39, 39));
    EXPECT_TRUE(Command_PlaceMeeting(ball, 0, 34, 39));
    EXPECT_EQ(ball->x, 39);  // the trial place is undone

    // Right from the hole: columns from 43 (frame column 11) are solid on the
    // ball's rows, so the ball stops with its right edge at 42.
    Command_MoveContact(ball, 0, 20, false);
    EXPECT_EQ(ball->x, 41);
    EXPECT_EQ(ball->y, 39);

    // Bounces off the inside of the ring: the move right is blocked, down is free.
    ball->SetHSpeed(2);
    ball->SetVSpeed(1);
    ball->xprevious = ball->x;
    ball->yprevious = ball->y;
    Command_MoveBounce(ball, false, false);
    EXPECT_EQ(ball->hspeed, -2);
    EXPECT_EQ(ball->vspeed, 1);
}

TEST_F(RingGameTest, TheInstanceTreeAndTheListWalkAgree) {
    g_Options.fastCollision = true;
    InstanceTree_Rebuild();
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> pos(-20.5f, 120.5f), scale(0.5f, 2.5f), angle(-180, 180);
    std::vector<CInstance*> all{ring};
    for (int i = 0; i < 60; ++i) {
        CInstance* inst = Command_CreateInstance(i % 2, pos(rng), pos(rng));
        if (rng() % 2) inst->SetImageXScale(rng() % 2 ? scale(rng) : -scale(rng));
        if (rng() % 2) inst->SetImageAngle(angle(rng));
        all.push_back(inst);
    }
    CInstance* probe = Ball(0, 0);
    all.push_back(probe);
    // Whether any instance passes the test, walking them all.
    auto any = [&](auto test) {
        for (CInstance* inst : all)
            if (test(inst)) return true;
        return false;
    };
    for (int q = 0; q < 300; ++q) {
        float x1 = pos(rng), y1 = pos(rng), x2 = x1 + pos(rng) / 4, y2 = y1 + pos(rng) / 4;
        bool precise = q % 2;
        EXPECT_EQ(Command_CollisionPoint(nullptr, x1, y1, -3, precise, false) != nullptr,
                  any([&](CInstance* i) { return i->CollisionPoint(x1, y1, precise); }))
            << "point " << q;
        EXPECT_EQ(Command_CollisionRectangle(nullptr, x1, y1, x2, y2, -3, precise, false) != nullptr,
                  any([&](CInstance* i) { return i->CollisionRectangle(x1, y1, x2, y2, precise); }))
            << "rectangle " << q;
        EXPECT_EQ(Command_CollisionEllipse(nullptr, x1, y1, x2, y2, -3, precise, false) != nullptr,
                  any([&](CInstance* i) { return i->CollisionEllipse(x1, y1, x2, y2, precise); }))
            << "ellipse " << q;
        float lx = pos(rng), ly = pos(rng);
        EXPECT_EQ(Command_CollisionLine(nullptr, x1, y1, lx, ly, -3, precise, false) != nullptr,
                  any([&](CInstance* i) { return i->CollisionLine(x1, y1, lx, ly, precise); }))
            << "line " << q;
        EXPECT_EQ(Command_CollisionLine(nullptr, x1, y1, x1, ly, -3, precise, false) != nullptr,
                  any([&](CInstance* i) { return i->CollisionLine(x1, y1, x1, ly, precise); }))
            << "vertical line " << q;
        probe->SetPosition(x1, y1);
        EXPECT_EQ(Command_PlaceMeeting(probe, -3, x2, y2),
                  any([&](CInstance* i) {
                      probe->SetPosition(x2, y2);
                      bool hit = probe->CollisionInstance(i, true);
                      probe->SetPosition(x1, y1);
                      return hit;
                  }))
            << "place " << q;
    }
}

// Placement tests walk an object's list on a copy of its boxes; whatever
// happens to the instances, and whoever asks, they answer as the plain walk
// in list order.
TEST_F(RingGameTest, PlacementTestsAnswerAsTheListWalkWhateverChanges) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-20.5f, 120.5f), scale(0.5f, 2.5f), angle(-180, 180);
    std::vector<CInstance*> all{ring};
    for (int i = 0; i < 40; ++i) all.push_back(Command_CreateInstance(i % 2, pos(rng), pos(rng)));
    // The first live instance of the object, in list order, that the asker
    // meets at (x, y).
    auto walk = [](CInstance* asker, int object, float x, float y) -> CInstance* {
        float ax = asker->x, ay = asker->y;
        asker->SetPosition(x, y);
        CInstance* found = nullptr;
        for (ObjectInstanceNode* n = Object_Get(object)->all_instances.head; n && !found; n = n->next) {
            CInstance* i = n->instance;
            if (i != asker && !i->destroyed && !i->deactivated && asker->CollisionInstance(i, true)) found = i;
        }
        asker->SetPosition(ax, ay);
        return found;
    };
    // A live instance of the object to ask with.
    auto someone = [&](int object) {
        for (CInstance* i : all) {
            if (i->object_index == object && !i->destroyed && !i->deactivated && rng() % 4 == 0) return i;
        }
        all.push_back(Command_CreateInstance(object, pos(rng), pos(rng)));
        return all.back();
    };
    for (int step = 0; step < 600; ++step) {
        CInstance* inst = all[rng() % all.size()];
        // Asked by the other object, with the copy current just before the
        // change, and right after it: nothing else refreshes the boxes.
        const int object = inst->object_index, other = 1 - object;
        Command_PlaceMeeting(someone(other), object, pos(rng), pos(rng));
        float x = pos(rng), y = pos(rng);
        switch (rng() % 8) {
        case 0: inst->SetPosition(pos(rng), pos(rng)); break;
        case 1: inst->SetImageXScale(rng() % 2 ? scale(rng) : -scale(rng)); break;
        case 2: inst->SetImageAngle(angle(rng)); break;
        case 3: inst->SetSpriteIndex(inst->sprite_index == 0 ? 1 : 0); break;
        case 4: Command_ChangeInstance(inst, other, false); break;
        case 5: Command_DestroyInstance(inst); break;
        case 6: all.push_back(Command_CreateInstance(object, pos(rng), pos(rng))); break;
        default:  // its box goes elsewhere for a test and comes back: asked where it is
            Command_PlaceMeeting(inst, object, pos(rng), pos(rng));
            x = inst->x, y = inst->y;
            break;
        }
        CInstance* asker = someone(other);
        CInstance* placed = Command_InstancePlace(asker, x, y, object);
        bool meets = Command_PlaceMeeting(asker, object, x, y);
        CInstance* expected = walk(asker, object, x, y);
        EXPECT_EQ(placed, expected) << "step " << step;
        EXPECT_EQ(meets, expected != nullptr) << "step " << step;
    }
}

TEST_F(RingGameTest, SaveScreenWritesTheBackBufferAsAPng) {
    TempSandbox box;
    // A pattern in the back buffer, bytes blue, green, red, alpha.
    GfxSurface* back = nullptr;
    ASSERT_EQ(dev->GetBackBuffer(&back), GFX_OK);
    GfxLockedRect locked;
    ASSERT_EQ(back->LockRect(&locked, nullptr, 0), GFX_OK);
    const int w = back->width, h = back->height;
    auto expect = [](int x, int y) { return 0xFF000000u | uint32_t(x & 255) << 16 | uint32_t(y & 255) << 8 | 0x40u; };
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + static_cast<size_t>(y) * locked.pitch);
        for (int x = 0; x < w; ++x) row[x] = expect(x, y);
    }
    back->UnlockRect();
    back->Release();

    ASSERT_TRUE(Command_SaveScreen("shots/screen.png"));
    std::string file = TempSandbox::ReadFile(box.save + "shots/screen.png");
    int fw = 0, fh = 0;
    uint32_t* px = Image_Decode(reinterpret_cast<const uint8_t*>(file.data()), file.size(), &fw, &fh);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(fw, w);
    EXPECT_EQ(fh, h);
    int wrong = 0;
    for (int y = 0; y < fh; ++y)
        for (int x = 0; x < fw; ++x) wrong += px[static_cast<size_t>(y) * fw + x] != expect(x, y);
    EXPECT_EQ(wrong, 0);
    MemFree(px);

    // A name that climbs out of the save area writes nothing there.
    const std::string outside = LoadSave_MakeAbsolute("../../kestrune-sprites-outside.png");
    EXPECT_FALSE(Command_SaveScreen("../../kestrune-sprites-outside.png"));
    EXPECT_FALSE(File_Exists(outside)) << outside;
    EXPECT_FALSE(File_Exists(box.root + "/kestrune-sprites-outside.png"));

    RuntimeErrorCapture errors;
    EXPECT_FALSE(Command_SaveScreen(""));
    EXPECT_EQ(errors.Take(), "Trying to save screen to empty image file name.");
    EXPECT_FALSE(Command_SaveScreen(nullptr));
    EXPECT_EQ(errors.Take(), "Trying to save screen to empty image file name.");
}

}  // namespace
