// Outside View and Boundary View over a small room: plain and turned
// views, instances with a 20 x 20 box and instances that are only a point.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/RunFlags.h"
#include "engine/Run/TestGame.h"
#include "support/FakeInstanceServices.h"

using namespace testgame;

namespace {

enum StepCode { OUTSIDE0 = 1, BOUNDARY0, OUTSIDE1, BOUNDARY1 };

using Log = std::vector<std::string>;

struct Case {
    float x, y;
    bool boxed;
    Log want;
};

class ViewEvents : public ::testing::Test {
protected:
    std::vector<std::string> log;
    FakeInstanceServices assets;
    CInstance* inst = nullptr;

    void SetUp() override {
        Reset();
        assets.AddSprite(0, 20, 20, 0, 0);
        ObjDef watcher{"watcher"};
        watcher.events = {{EVENT_OTHER, OTHER_OUTSIDE_VIEW0, OUTSIDE0},
                          {EVENT_OTHER, OTHER_BOUNDARY_VIEW0, BOUNDARY0},
                          {EVENT_OTHER, OTHER_OUTSIDE_VIEW0 + 1, OUTSIDE1},
                          {EVENT_OTHER, OTHER_BOUNDARY_VIEW0 + 1, BOUNDARY1}};
        RoomDef r{"r0"};
        r.instances = {{0, 0, 0, 100001}};
        CurrentHandler() = [this](int code, CInstance*, CInstance*) {
            static const char* names[] = {"", "outside0", "boundary0", "outside1", "boundary1"};
            log.push_back(names[code]);
        };
        std::string error;
        ASSERT_TRUE(Start(Build({watcher}, {r}), &error)) << error;
        inst = Instance_FindById(100001);
        ASSERT_TRUE(inst);
        RunningRoom->views_enabled = true;
        SetView(0, 100, 100, 100, 100, 0);
    }
    void TearDown() override {
        LayerMode = false;
        g_FrameHooks = FrameHooks{};
        Reset();
    }

    void SetView(int j, float x, float y, float w, float h, float angle) {
        RoomView& v = RunningRoom->views[j];
        v.visible = true;
        v.xview = x;
        v.yview = y;
        v.wview = w;
        v.hview = h;
        v.angle = angle;
    }
    // One step with the instance at (x, y); a box when boxed, else a point.
    std::vector<std::string> StepAt(float x, float y, bool boxed) {
        inst->SetSpriteIndex(boxed ? 0 : -1);
        inst->SetPosition(x, y);
        log.clear();
        Frame();
        return log;
    }
    void Check(const std::vector<Case>& cases) {
        for (const Case& c : cases)
            EXPECT_EQ(StepAt(c.x, c.y, c.boxed), c.want) << c.x << "," << c.y << (c.boxed ? " box" : " point");
    }
};


TEST_F(ViewEvents, BoxAndPointAgainstAPlainView) {
    // View 0 shows (100, 100)-(200, 200); the box is (x, y)-(x + 19, y + 19).
    const std::vector<Case> cases = {
        {140, 140, true, {}},                // strictly inside
        {90, 140, true, {"boundary0"}},      // across the left edge
        {181, 140, true, {"boundary0"}},     // right side on the right edge: not strictly inside
        {200, 140, true, {"boundary0"}},     // touching from outside still overlaps
        {201, 140, true, {"outside0"}},
        {140, 80, true, {"outside0"}},       // bottom at 99, above the top
        {200, 200, false, {}},               // a point on the corner is inside
        {200.5f, 150, false, {"outside0"}},  // and a point never meets the boundary
    };
    Check(cases);
}

TEST_F(ViewEvents, OnlyVisibleViewsOfARoomWithViewsCount) {
    SetView(1, 0, 0, 50, 50, 0);
    EXPECT_EQ(StepAt(140, 140, true), (Log{"outside1"}));
    RunningRoom->views[1].visible = false;
    EXPECT_EQ(StepAt(140, 140, true), Log{});
    RunningRoom->views_enabled = false;
    EXPECT_EQ(StepAt(0, 0, true), Log{});
    // Every step while outside, not only on leaving.
    RunningRoom->views_enabled = true;
    EXPECT_EQ(StepAt(0, 0, true), (Log{"outside0"}));
    Frame();
    EXPECT_EQ(log, (Log{"outside0", "outside0"}));
}

TEST_F(ViewEvents, AnInstanceMadeByAnOutsideViewEventWaitsForTheNextStep) {
    int made = 0;
    CurrentHandler() = [&](int code, CInstance*, CInstance*) {
        log.push_back(std::to_string(code));
        if (code == OUTSIDE0 && made++ == 0) RunningRoom->CreateInstance(0, 0, 0);
    };
    EXPECT_EQ(StepAt(0, 0, true), (Log{"1"}));
    log.clear();
    Frame();
    EXPECT_EQ(log, (Log{"1", "1"}));
}

TEST_F(ViewEvents, AViewTurnedByFortyFiveDegreesShowsADiamond) {
    // A square view turned by 45 degrees shows the diamond |dx| + |dy| <= 70.7
    // about (150, 150), inside the bounds (79.3, 79.3)-(220.7, 220.7).
    SetView(0, 100, 100, 100, 100, 45);
    const std::vector<Case> cases = {
        {150, 150, false, {}},
        {100, 150, false, {}},
        {85, 85, false, {"outside0"}},    // inside the bounds, beyond an edge
        {230, 150, false, {"outside0"}},  // beyond the bounds
        {140, 140, true, {}},             // wholly inside
        {80, 80, true, {"outside0"}},     // in the bounds, every corner beyond the top-left edge
        {140, 70, true, {"boundary0"}},   // across the top corner
        {205, 140, true, {"boundary0"}},  // across the right corner
        {0, 0, true, {"outside0"}},
    };
    Check(cases);
}

TEST_F(ViewEvents, ANegativeAngleTurnsTheViewToo) {
    // The unturned rectangle would be (100, 100)-(200, 200).
    SetView(0, 100, 100, 100, 100, -45);
    const std::vector<Case> cases = {
        {210, 150, false, {}},            // outside the rectangle, inside the diamond
        {110, 110, false, {"outside0"}},  // inside the rectangle, beyond the diamond's edge
        {140, 140, true, {}},
    };
    Check(cases);
}

TEST_F(ViewEvents, AViewTurnedByNinetyDegreesSwapsItsSides) {
    // 200 x 100 about (200, 150) turned upright: (150, 50)-(250, 250).
    SetView(0, 100, 100, 200, 100, 90);
    const std::vector<Case> cases = {
        {200, 60, false, {}},
        {120, 150, false, {"outside0"}},
        {160, 100, true, {}},
        {240, 100, true, {"boundary0"}},
        {260, 100, true, {"outside0"}},
    };
    Check(cases);
}

TEST_F(ViewEvents, TheLayerModeTakesTheCameraCorners) {
    // The camera shows the diamond; the view's own fields say otherwise.
    LayerMode = true;
    RunningRoom->views[0].camera = 3;
    g_FrameHooks.camera_corners = [](int camera, double xs[4], double ys[4]) {
        if (camera != 3) return false;
        const double x[4] = {150, 220.7, 150, 79.3}, y[4] = {79.3, 150, 220.7, 150};
        for (int i = 0; i < 4; i++) {
            xs[i] = x[i];
            ys[i] = y[i];
        }
        return true;
    };
    const std::vector<Case> cases = {
        {110, 110, false, {"outside0"}},
        {210, 150, false, {}},
        {140, 140, true, {}},
    };
    Check(cases);
}

}  // namespace
