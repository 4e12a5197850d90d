// The trophy room as the game enters it: the chute's two hundred trophies,
// the candles a click adds, and the box of blocks that holds them all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "IO/IO_Events.h"
#include "IO/IO_Main.h"
#include "Object/Event.h"
#include "Object/Object_Main.h"
#include "Particle/Particle_Main.h"
#include "game/BuiltinSpy.h"
#include "game/GameRun.h"

namespace {

using namespace gametest;
using namespace ksl;

std::string InTheRoom(int frames) {
    return "{\"room\": \"rTrophyRoom\", \"frames\": " + std::to_string(frames) + "}";
}

// Every trophy and candle: the children of TrophyParent.
std::vector<CInstance*> Trophies() {
    std::vector<CInstance*> all;
    for (CInstance* inst = RunningRoom ? RunningRoom->instances.head : nullptr; inst; inst = inst->next) {
        if (!inst->destroyed && inst->object && inst->object->HasAncestor(obj::TrophyParent)) all.push_back(inst);
    }
    return all;
}

bool InsideTheRoom(const CInstance* inst) { return inst->x > 0 && inst->x < 320 && inst->y > 0 && inst->y < 200; }
// In the room or still in the chute above it (x 128 to 192, y -64 to 0).
bool InTheBox(const CInstance* inst) {
    return InsideTheRoom(inst) || (inst->x > 128 && inst->x < 192 && inst->y > -64 && inst->y <= 0);
}

double MouseX() { return Get(System(), kslVar_mouse_x).Real(); }
double MouseY() { return Get(System(), kslVar_mouse_y).Real(); }

// The mouse in room pixels: it learns in the first two steps how window
// pixels map to the room, then moves over a point of the room and, once
// the step has seen it there, presses the left button. Without a visible
// window the engine's mouse phase raises no mouse events, so the press
// raises the room's global left-press event as that phase would.
class Mouse {
public:
    // Call after each step; true once the mapping is known.
    bool Learn(int step) {
        if (step == 0) IO_OnMouseMove(0, 0);
        if (step == 1) {
            x0_ = MouseX(), y0_ = MouseY();
            IO_OnMouseMove(kFar, kFar);
        }
        if (step == 2) kx_ = (MouseX() - x0_) / kFar, ky_ = (MouseY() - y0_) / kFar;
        if (pressing_) {
            pressing_ = false;
            CInstance* room = First(obj::TrophyRoom);
            Event_Perform(room, room, EVENT_MOUSE, MOUSE_GLOBAL_LEFT_PRESSED);
        }
        return step >= 2;
    }
    bool Mapped() const { return kx_ > 0 && ky_ > 0; }
    void Press(double x, double y) {
        if (!Mapped()) return;
        IO_OnMouseMove(static_cast<int>(std::ceil((x - x0_) / kx_)), static_cast<int>(std::ceil((y - y0_) / ky_)));
        pressing_ = true;
    }

private:
    static constexpr int kFar = 600;
    double x0_ = 0, y0_ = 0, kx_ = 0, ky_ = 0;
    bool pressing_ = false;
};

struct Place {
    double x, y, angle;
};

// The candle's three flame points at a place, the wick first.
std::vector<std::pair<double, double>> FlamePoints(const Place& p) {
    std::vector<std::pair<double, double>> points;
    for (auto [length, turn] : {std::pair{24.0, 90.0}, {20.0, 104.0}, {20.0, 76.0}}) {
        const double d = (p.angle + turn) * M_PI / 180;
        points.push_back({p.x + length * std::cos(d), p.y - length * std::sin(d)});
    }
    return points;
}

// The spigot drops a trophy on each fifth frame of the System's clock, 200
// in all, each within 16 pixels of the chute's middle; ten clicks on the
// way add ten candles. They fall into the box and pile up on one another,
// and after 3,000 frames every one of them lies still inside the room.
TEST(TrophyRoom, TwoHundredTrophiesComeToRestInsideTheRoom) {
    Mouse mouse;
    int previous = 0, drops = 0, offBeat = 0, wide = 0, candles = 0, outside = -1, total = 0, escapes = 0;
    double moved = 0, top = 200;
    std::map<double, Place> before;
    gametest::Run run = RunGame(InTheRoom(3000), {}, [&](const sim::SimStep& s) {
        if (!mouse.Learn(s.step)) return;
        if (s.step % 90 == 30 && s.step < 930) mouse.Press(24 + 30 * (s.step / 90), 40);
        const std::vector<CInstance*> kills = All(obj::Trophy_Most_Kills);
        const int count = static_cast<int>(kills.size());
        if (count != previous) {
            drops += count - previous;
            offBeat += count - previous != 1 || std::fmod(SystemVar(kslVar_frame), 5) != 0;
            wide += std::fabs(kills.back()->xstart - 160) > 16 || kills.back()->ystart != -32;
            previous = count;
        }
        for (CInstance* t : Trophies()) escapes += !InTheBox(t);
        if (s.step == 2998) {
            for (CInstance* t : Trophies()) before[Id(t)] = {t->x, t->y, t->image_angle};
        }
        if (s.step == 2999) {
            const std::vector<CInstance*> all = Trophies();
            total = static_cast<int>(all.size());
            candles = InstanceCount(obj::Trophy_Torch);
            outside = 0;
            for (CInstance* t : all) {
                outside += !InsideTheRoom(t);
                top = std::min(top, static_cast<double>(t->y));
                const Place& p = before[Id(t)];
                moved = std::max(moved, std::hypot(t->x - p.x, t->y - p.y));
            }
        }
    });
    ASSERT_EQ(run.code, 0) << run.error;
    ASSERT_TRUE(mouse.Mapped());
    EXPECT_EQ(drops, 200);
    EXPECT_EQ(offBeat, 0);
    EXPECT_EQ(wide, 0);
    EXPECT_EQ(candles, 10);
    EXPECT_EQ(total, 210);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(escapes, 0);  // not in any frame on the way
    EXPECT_LT(moved, 0.05);
    // Lying on one another, not all on the floor (at y 192).
    EXPECT_LT(top, 160);
}

// A click makes a candle at the mouse. Dropped onto the pile under the
// chute it falls, topples, and its flames keep coming from its wick and
// either side of it, turned with it: each frame's new flames lie at the
// points of the candle's place as its step saw it, and the emitter's
// region is left at the last of them.
TEST(TrophyRoom, AClickedCandleFallsTumblesAndBurnsAtItsTurnedWick) {
    constexpr int kClick = 400;
    Mouse mouse;
    CInstance* candle = nullptr;
    Place seen{}, made{};
    double mx = 0, my = 0, lowest = -1000, tilt = 0;
    int flames = 0, astray = 0, turnedFlames = 0, frames = 0, regionOff = 0;
    gametest::Run run = RunGame(InTheRoom(kClick + 301), {}, [&](const sim::SimStep& s) {
        if (!mouse.Learn(s.step)) return;
        if (s.step == kClick) mouse.Press(150, 20);
        if (s.step == kClick + 1) {
            mx = MouseX(), my = MouseY();
            candle = First(obj::Trophy_Torch);
            if (!candle) return;
            made = {candle->xstart, candle->ystart, 0};
        }
        if (!candle) return;
        if (s.step > kClick + 1) {
            // This step's flames came from the place the last step left.
            frames++;
            const double system = RealOf(obj::Particles, kslVar_torchSystem);
            const std::vector<std::pair<double, double>> points = FlamePoints(seen);
            for (const Particle& p : LiveParticles(system)) {
                if (p.age != 0) continue;
                flames++;
                bool near = false;
                for (auto [px, py] : points) near |= std::hypot(p.x - px, p.y - py) <= 1.5;
                astray += !near;
                turnedFlames += std::fabs(std::sin(seen.angle * M_PI / 180)) > 0.7;
            }
            const ParticleEmitter& e =
                ParticleSystem_Get(static_cast<int>(system))->emitters[Int(RealOf(obj::Particles, kslVar_torchEmitter))];
            regionOff += std::fabs((e.xmin + e.xmax) / 2 - points[2].first) > 0.01 ||
                         std::fabs((e.ymin + e.ymax) / 2 - points[2].second) > 0.01 || std::fabs(e.xmax - e.xmin - 2) > 0.01;
        }
        seen = {candle->x, candle->y, candle->image_angle};
        lowest = std::max(lowest, static_cast<double>(candle->y));
        tilt = std::max(tilt, std::fabs(std::sin(candle->image_angle * M_PI / 180)));
    });
    ASSERT_EQ(run.code, 0) << run.error;
    ASSERT_TRUE(mouse.Mapped());
    ASSERT_NE(candle, nullptr);
    EXPECT_EQ(made.x, mx);
    EXPECT_EQ(made.y, my);
    EXPECT_GT(lowest - made.y, 60);  // it fell
    EXPECT_GT(tilt, 0.7);            // it toppled past 45 degrees
    EXPECT_EQ(astray, 0);
    EXPECT_EQ(regionOff, 0);
    EXPECT_GT(turnedFlames, 0);
    // Three chances of 15 percent a frame: 0.45 flames on average.
    EXPECT_NEAR(static_cast<double>(flames) / frames, 0.45, 0.15);
}

// Each of the trophy kinds falls from the middle of the room onto the
// floor and lies still there; a coin shows one of its faces and keeps it.
TEST(TrophyRoom, EveryKindOfTrophyLandsOnTheFloor) {
    const std::vector<int32_t> kinds = {obj::Trophy_Most_Kills, obj::Trophy_Coin, obj::Trophy_Pedestal,
                                        obj::Trophy_BallLight, obj::Trophy_Torch};
    std::vector<double> ids;
    std::map<double, Place> last;
    std::vector<std::string> wrong;
    double coinFace = -1, coinFrames = 0;
    gametest::Run run = RunGame(InTheRoom(240), {}, [&](const sim::SimStep& s) {
        if (s.step == 0) {
            // The chute stays shut: nothing falls on them.
            Builtin("ds_queue_clear", RealOf(obj::TrophyRoomSpigot, kslVar_trophies));
            for (size_t k = 0; k < kinds.size(); ++k) ids.push_back(Id(Create(kinds[k], 40 + 60 * k, 100)));
            coinFace = RealOf(ids[1], kslVar_image_single);
            coinFrames = RealOf(ids[1], kslVar_image_number);
        }
        if (s.step == 238) {
            for (double id : ids) last[id] = {RealOf(id, kslVar_x), RealOf(id, kslVar_y), 0};
        }
        if (s.step == 239) {
            for (size_t k = 0; k < ids.size(); ++k) {
                const double x = RealOf(ids[k], kslVar_x), y = RealOf(ids[k], kslVar_y);
                const std::string name = Object_GetName(kinds[k]);
                if (y < 165 || y > 195) wrong.push_back(name + " at y " + std::to_string(y));
                if (std::hypot(x - last[ids[k]].x, y - last[ids[k]].y) > 0.05) wrong.push_back(name + " still moves");
            }
            if (RealOf(ids[1], kslVar_image_single) != coinFace) wrong.push_back("the coin changed its face");
        }
    });
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
    EXPECT_GE(coinFace, 0);
    EXPECT_LT(coinFace, coinFrames);
    EXPECT_EQ(coinFace, std::floor(coinFace));
}

// The statistics are drawn at the top of the view, centred, the same on
// every visit: they are not the player's records.
TEST(TrophyRoom, ShowsTheSameStatisticsEveryVisit) {
    BuiltinSpy spy({"draw_text"});
    gametest::Run run = RunGame(InTheRoom(2), [&] { spy.Install(); });
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_EQ(spy.Count("draw_text 160 30 TOTAL TIME PLAYED  20:35:23\r\n#MATCHES PLAYED 1028\r\n#DEATHS 8963\r\n"
                        "#ACHIEVEMENTS 29/30"),
              2);
}

// The chute's queue of two hundred drops is freed when the room ends and
// when the chute is destroyed, once either way.
TEST(TrophyRoom, TheChuteFreesItsQueueOnce) {
    for (bool roomEnds : {true, false}) {
        SCOPED_TRACE(roomEnds ? "room end" : "destroyed");
        InGame("", [&](CInstance*) {
            CInstance* chute = Create(obj::TrophyRoomSpigot, 160, -8);
            const double queue = Real(chute, kslVar_trophies);
            ASSERT_TRUE(Builtin("ds_exists", queue, 4).True());
            if (roomEnds) Event_Perform(chute, chute, EVENT_OTHER, OTHER_ROOM_END);
            else Builtin("instance_destroy", Id(chute));
            EXPECT_FALSE(Builtin("ds_exists", queue, 4).True());
            const double reused = Builtin("ds_queue_create").Real();
            if (roomEnds) Builtin("instance_destroy", Id(chute));
            EXPECT_TRUE(Builtin("ds_exists", reused, 4).True()) << "a later queue is not freed by the chute";
        });
    }
}

}  // namespace
