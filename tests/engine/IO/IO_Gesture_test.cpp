// Touch gestures driven by scripted pointer states and clock values: taps
// with the tap count on and off, drags and flicks, a pinch, a rotation
// across the wrap of its angle, and the older data that has none.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "Core/RunFlags.h"
#include "Function/Function_Data_Structures.h"
#include "IO/IO_Gesture.h"
#include "Support/Support_Data_Structures.h"
#include "support/ScriptCall.h"

namespace {

// A scripted touch. The input functions installed in SetUp read it live, so a test changes it and
// the next Gesture_Update works from the new state.
struct Pointer {
    bool held = false;
    int x = 0, y = 0;
};
// The input functions capture nothing, which is why the pointers and the clock live at file scope
// instead of in the fixture.
Pointer g_pointers[kGestureDevices];
// Counts microseconds, while the steps are given in milliseconds: Step(50, ...) adds 50000.
int64_t g_now = 0;

struct Seen {
    int kind;
    std::map<std::string, double> values;
    // A missing key reads -999, not 0, so that an expected 0 such as that of "isflick" fails when
    // the event lacks the key altogether.
    double operator[](const std::string& key) const { return values.count(key) ? values.at(key) : -999; }
};
std::vector<Seen> g_seen;

class GestureTest : public ::testing::Test {
protected:
    // Settings, pointers, clock and seen events are all global, so each is put back here;
    // otherwise a test would start from what the one before it left.
    void SetUp() override {
        savedLayerMode = LayerMode;
        LayerMode = true;
        Gesture_Settings() = GestureSettings{};
        for (Pointer& p : g_pointers) p = Pointer{};
        g_now = 1000000;
        g_seen.clear();
        GestureInput input;
        input.held = [](int d) { return g_pointers[d].held; };
        input.rawX = [](int d) { return g_pointers[d].x; };
        input.rawY = [](int d) { return g_pointers[d].y; };
        input.now = [] { return g_now; };
        input.dpiX = [] { return 96.0f; };
        input.dpiY = [] { return 96.0f; };
        Gesture_SetInput(input);
        Gesture_SetEventObserver([](int kind, int mapId) {
            Seen s{kind, {}};
            // The numbers are copied out while the observer runs, so no test needs the map
            // afterwards. With no map the event is still noted by its kind, with no values.
            CDS_Map* map = DsMap_Get(mapId);
            for (DsMapEntry* e = map ? map->FindFirst() : nullptr; e; e = map->Next(e))
                s.values[Val::Of(&e->key).Text()] = Val::Of(&e->value).Number();
            g_seen.push_back(s);
        });
        Gesture_Reset();
    }
    // LayerMode is shared by the whole process, so the value found in SetUp is put back for tests
    // outside this fixture.
    void TearDown() override {
        Gesture_Reset();
        Gesture_SetInput(GestureInput{});
        Gesture_SetEventObserver(nullptr);
        LayerMode = savedLayerMode;
    }

    // One step `ms` milliseconds after the last, with device 0 as given.
    static void Step(int ms, bool held, int x = 100, int y = 100) {
        // Replaces device 0 only. The other devices keep what a test gave them last.
        g_pointers[0] = Pointer{held, x, y};
        StepAll(ms);
    }
    static void StepAll(int ms) {
        g_now += int64_t(ms) * 1000;
        Gesture_Update();
    }
    // The start is an index into g_seen, so KindsSince(1) leaves out the first event; a start past
    // the end gives an empty list.
    static std::vector<int> KindsSince(size_t from) {
        std::vector<int> kinds;
        for (size_t i = from; i < g_seen.size(); ++i) kinds.push_back(g_seen[i].kind);
        return kinds;
    }

    bool savedLayerMode = false;
};

TEST_F(GestureTest, TapsWithTheTapCountOn) {
    Step(0, true);
    Step(50, false);   // released within the drag time
    ASSERT_EQ(KindsSince(0), (std::vector<int>{GESTURE_TAP}));
    EXPECT_EQ(g_seen[0]["tapcount"], 1);
    EXPECT_EQ(g_seen[0]["rawposX"], 100);
    EXPECT_EQ(g_seen[0].values.size(), 15u);   // the fourteen keys and the tap count

    Step(200, false);   // the double-tap time is over
    // Clearing makes the indices below count from 0 again.
    g_seen.clear();
    Step(16, true);
    Step(30, false);
    Step(30, true);
    // The second press, 30 ms after the first release, adds no event by itself.
    EXPECT_EQ(KindsSince(0), (std::vector<int>{GESTURE_TAP}));
    Step(30, false);   // the second release: the second tap and the double tap together
    ASSERT_EQ(KindsSince(1), (std::vector<int>{GESTURE_TAP, GESTURE_DOUBLE_TAP}));
    EXPECT_EQ(g_seen[1]["tapcount"], 2);
}

TEST_F(GestureTest, TapsWithTheTapCountOff) {
    // Without the count a release cannot be reported at once, because a second tap may still turn
    // it into a double tap. The two quick taps therefore give one event, not a tap before it.
    Gesture_Settings().tapCount = false;
    Step(0, true);
    Step(30, false);
    Step(30, true);
    Step(30, false);
    Step(200, false);
    EXPECT_EQ(KindsSince(0), (std::vector<int>{GESTURE_DOUBLE_TAP}));

    g_seen.clear();
    Step(16, true);
    Step(30, false);
    // This is 40 ms after the release and still too early; the step of 80 ms makes it 120 ms, and
    // the single tap comes out.
    Step(40, false);
    EXPECT_TRUE(g_seen.empty()) << "no tap before the double-tap time is over";
    Step(80, false);
    EXPECT_EQ(KindsSince(0), (std::vector<int>{GESTURE_TAP}));
}

TEST_F(GestureTest, AHeldPressBecomesADragAndAFastReleaseAFlick) {
    Step(0, true, 50, 60);
    Step(100, true, 50, 60);
    EXPECT_TRUE(g_seen.empty());
    Step(100, true, 50, 60);   // past the drag time without moving
    ASSERT_EQ(KindsSince(0), (std::vector<int>{GESTURE_DRAG_START}));
    EXPECT_EQ(g_seen[0]["rawposX"], 50);
    EXPECT_EQ(g_seen[0]["rawposY"], 60);
    Step(16, true, 50, 60);
    EXPECT_EQ(g_seen.size(), 1u) << "no dragging without a move";
    Step(16, true, 60, 60);
    Step(16, true, 110, 60);   // 50 pixels in 16 ms: far above 2 inches a second
    EXPECT_EQ(KindsSince(1), (std::vector<int>{GESTURE_DRAGGING, GESTURE_DRAGGING}));
    // The difference is taken from the previous step, 110 - 60 = 50, not from the start of the
    // drag, which would give 60.
    EXPECT_EQ(g_seen[2]["rawdiffX"], 50);
    // The pointer does not move in the release step itself, so the flick comes from the speed of
    // the moves before it. At 96 dpi, 50 pixels are 0.52 inch, and in 0.016 s that makes about 32
    // inches a second.
    Step(16, false, 110, 60);
    ASSERT_EQ(KindsSince(3), (std::vector<int>{GESTURE_DRAG_END, GESTURE_FLICK}));
    EXPECT_EQ(g_seen[3]["isflick"], 1);

    // A slow release ends the drag without a flick.
    g_seen.clear();
    Step(16, true, 50, 60);
    Step(300, true, 50, 60);
    Step(16, true, 51, 60);
    // One pixel and then half a second of rest: the drag ends with far too little speed for a
    // flick.
    Step(500, false, 51, 60);
    ASSERT_EQ(KindsSince(0), (std::vector<int>{GESTURE_DRAG_START, GESTURE_DRAGGING, GESTURE_DRAG_END}));
    EXPECT_EQ(g_seen[2]["isflick"], 0);
}

TEST_F(GestureTest, TwoTouchesMovingApartPinchOut) {
    // The midpoint stays at x = 150 for all the placings below, while the distance grows through
    // 100, 140, 180 and 220 pixels.
    auto place = [](int ax, int bx) {
        g_pointers[0] = Pointer{true, ax, 200};
        g_pointers[1] = Pointer{true, bx, 200};
    };
    place(100, 200);
    StepAll(16);
    place(80, 220);
    StepAll(16);   // both moved over 0.1 inch, away from each other
    place(60, 240);
    StepAll(16);
    place(40, 260);
    StepAll(16);
    std::vector<Seen> pinch;
    // The pinch is picked out by the range of its kinds, so events of other kinds do not disturb
    // the count below.
    for (const Seen& s : g_seen)
        if (s.kind >= GESTURE_PINCH_START && s.kind <= GESTURE_PINCH_END) pinch.push_back(s);
    ASSERT_EQ(pinch.size(), 2u);
    EXPECT_EQ(pinch[0].kind, GESTURE_PINCH_START);
    EXPECT_EQ(pinch[0]["relativescale"], 1);
    EXPECT_EQ(pinch[0]["rawmidpointX"], 150);
    EXPECT_EQ(pinch[0].values.size(), 23u);
    EXPECT_EQ(pinch[1].kind, GESTURE_PINCH_OUT);
    EXPECT_GT(pinch[1]["relativescale"], 1);
    // The last distance, 220, is measured against the 180 of the placing before it, not against
    // the 100 of the first touch.
    EXPECT_FLOAT_EQ(float(pinch[1]["absolutescale"]), 220.0f / 180.0f);

    // Lifting one of the two touches is enough to end the pinch; device 0 is still held.
    g_pointers[1].held = false;
    StepAll(16);
    EXPECT_EQ(g_seen.back().kind, GESTURE_PINCH_END);
}

TEST_F(GestureTest, ARotationAcrossTheWrapOfItsAngleTurnsSmoothly) {
    // Touch 1 stays; touch 2 circles it through straight below, where the
    // angle wraps from 2π to 0.
    constexpr double kPi = 3.14159265358979;
    for (int degrees = -40; degrees <= 40; degrees += 4) {
        const double a = degrees * kPi / 180;
        g_pointers[0] = Pointer{true, 300, 300};
        // Sine goes to x and cosine to y, so 0 degrees lies straight below, as y grows downwards.
        // At -40 degrees the touch is at (300 - 64, 300 + 77) = (236, 377).
        g_pointers[1] = Pointer{true, 300 + int(std::lround(100 * std::sin(a))), 300 + int(std::lround(100 * std::cos(a)))};
        StepAll(16);
    }
    std::vector<Seen> rotate;
    for (const Seen& s : g_seen)
        if (s.kind >= GESTURE_ROTATE_START) rotate.push_back(s);
    ASSERT_GE(rotate.size(), 3u);
    EXPECT_EQ(rotate[0].kind, GESTURE_ROTATE_START);
    for (size_t i = 1; i < rotate.size(); ++i) {
        EXPECT_EQ(rotate[i].kind, GESTURE_ROTATING);
        // Touch 2 turns about 4 degrees a step, a little more or less through rounding to pixels.
        // A wrap taken at face value would show as a jump of nearly 360 here.
        EXPECT_LT(std::fabs(rotate[i]["relativeangle"]), 10) << i;
        EXPECT_NEAR(rotate[i]["absoluteangle"] - rotate[i - 1]["absoluteangle"], rotate[i]["relativeangle"], 0.01) << i;
    }
    // The whole sweep is 80 degrees, and part of it passes before the rotation is recognised. The
    // sign is left open, so only the size is checked.
    EXPECT_GT(std::fabs(rotate.back()["absoluteangle"]), 20);
    EXPECT_LT(std::fabs(rotate.back()["absoluteangle"]), 90);
    EXPECT_EQ(rotate[0].values.size(), 23u);
}

TEST_F(GestureTest, TheOlderDataHasNoGestures) {
    // With LayerMode on, the same steps would give a tap and then the start of a drag.
    LayerMode = false;
    Step(0, true);
    Step(50, false);
    Step(300, true);
    Step(300, true);
    EXPECT_TRUE(g_seen.empty());
}

TEST_F(GestureTest, SettingsReadBackInTheirUnits) {
    // Builtins outlast a single test, so they are registered only if the name is not there yet.
    if (Builtin_FindIndex("gesture_get_double_tap_time") < 0) Gesture_RegisterBuiltins();
    Call("gesture_double_tap_time", {Val(0.3)});
    EXPECT_EQ(Call("gesture_get_double_tap_time").Real(), 0.3);
    // Scripts work in seconds and the setting is kept in microseconds: 0.3 becomes 300000.
    EXPECT_EQ(Gesture_Settings().doubleTapTime, 300000);
    // The setting is a flag, so 0.4 counts as off and reads back as 0, not as 0.4.
    Call("gesture_tap_count", {Val(0.4)});
    EXPECT_EQ(Call("gesture_get_tap_count").Real(), 0);
    Call("gesture_pinch_angle_away", {Val(30)});
    EXPECT_EQ(Call("gesture_get_pinch_angle_away").Real(), 30);
}

}  // namespace
