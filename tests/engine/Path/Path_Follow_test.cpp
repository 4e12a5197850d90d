// An instance following a real path through the game step.
#include <gtest/gtest.h>

#include <cmath>

#include "Path/Path_Class.h"
#include "Path/Path_Main.h"
#include "engine/Run/TestGame.h"

using namespace testgame;

namespace {

enum Code { END_OF_PATH = 1 };

struct PathFollow : ::testing::Test {
    int ends = 0;
    void SetUp() override {
        Reset();
        ObjDef walker{"walker"};
        walker.events = {{EVENT_OTHER, OTHER_END_OF_PATH, END_OF_PATH}};
        RoomDef r{"r0"};
        r.instances = {{0, 0, 0, 100001}};
        // The object's event list gives the code passed in here. The comparison adds 1 for the
        // end-of-path event and 0 for anything else, so `ends` counts how often the path finished.
        CurrentHandler() = [this](int code, CInstance*, CInstance*) { ends += code == END_OF_PATH; };
        std::string error;
        ASSERT_TRUE(Start(Build({walker}, {r}), &error)) << error;
    }
    void TearDown() override {
        Path_Free();
        g_FrameHooks = FrameHooks{};
        Reset();
    }
};

TEST_F(PathFollow, OnceAroundTheClosedSmoothSquareEndsOnce) {
    const int path = Path_Add();
    CPathClass* square = Path_Get(path);
    square->SetKind(1);
    for (auto [x, y] : {std::pair{0, 0}, {100, 0}, {100, 100}, {0, 100}}) square->AddPoint(x, y, 100);
    ASSERT_EQ(square->GetComputedCount(), 61);

    CInstance* inst = Instance_FindById(100001);
    ASSERT_TRUE(inst);
    inst->PathStart(path, 10, 1, 0, false, 0);  // absolute: onto the first curve point
    // The first curve point lies 1/16 along the bend from (50, 0) by the corner (100, 0) to (100,
    // 50): x = (225 * 50 + 30 * 100 + 100) / 256 = 56.0546875 and y = 50 / 256 = 0.1953125.
    EXPECT_EQ(inst->x, 56.0546875f);
    EXPECT_EQ(inst->y, 0.1953125f);

    // Rounded up to cover the whole loop at 10 pixels a frame; the five extra frames would show a
    // second end event.
    const int steps = (int)std::ceil(square->GetLength() / 10) + 5;
    float furthest = 0;
    for (int i = 0; i < steps; i++) {
        Frame();
        furthest = std::fmax(furthest, inst->y);
    }
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(inst->path_index, -1);
    EXPECT_GT(furthest, 90);  // went round, not straight back
    EXPECT_NEAR(inst->x, 56.0546875, 1e-3);
    EXPECT_NEAR(inst->y, 0.1953125, 1e-3);
}

}  // namespace
