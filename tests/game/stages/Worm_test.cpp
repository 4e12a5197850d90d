// The worm at a stage's end, in the test game's worm room (the castle's
// left end: the worm at (-112, -64) outside the room, its zone at
// (448, 288), its resting point at (81, 112), a floor at 352, a match under
// way): how it is
// built, sleeps, wakes, hunts, bites and leaves, how its body follows the
// front segment, and how a pause holds it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Object/Event.h"
#include "fencer/MotionUtilities.h"
#include "game/GameRun.h"
#include "game/Level.h"

namespace {

using gametest::Builtin;
using gametest::First;
using gametest::Put;
using gametest::RunGame;
using namespace ksl;

constexpr int kSegments = 60;
constexpr double kFloor = 352;

std::string WormRoom(int frames, const std::vector<std::string>& instances, const std::string& more = "") {
    std::string list = "{\"object\": \"MatchStats\"}";
    for (const std::string& i : instances) list += ", " + i;
    return "{\"game\": \"gorvath-test.kdat\", \"room\": \"rTestWormEnd\", \"frames\": " + std::to_string(frames) +
           ", \"instances\": [" + list + "]" + more + "}";
}

// An armed fencer: after his entrance he runs on from his stance by the
// direction held (an unarmed stance never runs).
std::string Armed(const char* object, double x, double y, const std::string& variables) {
    return "{\"weaponType\": 2, " + Put(object, x, y, variables).substr(1);
}
// A fencer coming in leftward: at his entrance's speed, then running on by
// his held left button.
std::string Walker(const char* object, double x) { return Armed(object, x, kFloor, "\"hspd\": -1"); }
// Placed standing, unarmed: his entrance ends in the stance, where he
// stays.
const std::string kStanding = "\"nextState\": 78";
const std::string kWalkLeft = ", \"input\": [{\"step\": 0, \"player1\": [1, 0, 0, 0, 0, 0]}]";

double Segment(int i) { return Builtin("ds_list_find_value", RealOf(obj::Gorvath, kslVar_parts), i).Real(); }
double Front() { return Segment(0); }
int Said(const std::vector<std::string>& log, double sound) {
    char text[64];
    std::snprintf(text, sizeof text, "playSoundAtLoopEffect %g", sound);
    int n = 0;
    for (const std::string& line : log) n += line == text;
    return n;
}

// The winners the victory has recorded, in order, and the one the match's
// statistics hold.
struct Won {
    std::vector<double> history;
    double winner = -1;
};
Won Winners() {
    Won won;
    const double history = RealOf(obj::System, kslVar_winningPlayerHistory);
    const double n = Builtin("ds_list_size", history).Real();
    for (double i = 0; i < n; ++i) won.history.push_back(Builtin("ds_list_find_value", history, i).Real());
    if (First(obj::MatchStats)) won.winner = RealOf(obj::MatchStats, kslVar_winningPlayerIndex);
    return won;
}

struct Point {
    double x, y, angle;
};
std::vector<Point> Body() {
    std::vector<Point> body;
    for (int i = 0; i < kSegments; ++i) {
        double s = Segment(i);
        body.push_back({RealOf(s, kslVar_x), RealOf(s, kslVar_y), RealOf(s, kslVar_image_angle)});
    }
    return body;
}
bool Same(const std::vector<Point>& a, const std::vector<Point>& b) {
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].angle != b[i].angle) return false;
    }
    return a.size() == b.size();
}

// Sixty segments lie 15 pixels apart leftward from the worm's place, the
// front one hidden, the others' frames changing every five; the head and
// its eight face parts are made. Asleep, with a fencer outside the zone,
// nothing of the body moves and the head rides 18 pixels behind the front.
TEST(Worm, BuiltStraightAndDormantItNeverMoves) {
    std::vector<Point> built;
    gametest::Run run = RunGame(
        WormRoom(120, {Put("OrangePlayer", 800, kFloor)}),
        [&] {
            ASSERT_EQ(Builtin("ds_list_size", RealOf(obj::Gorvath, kslVar_parts)).Real(), kSegments);
            EXPECT_EQ(RealOf(obj::Gorvath, kslVar_head), Front());
            built = Body();
            for (int i = 0; i < kSegments; ++i) {
                double s = Segment(i);
                EXPECT_EQ(built[i].x, -112 - 15 * i) << i;
                EXPECT_EQ(built[i].y, -64) << i;
                EXPECT_EQ(built[i].angle, 0) << i;
                EXPECT_EQ(RealOf(s, kslVar_visible), i > 0) << i;
                if (i > 0) {
                    EXPECT_EQ(RealOf(s, kslVar_image_single), i / 5) << i;
                }
                EXPECT_EQ(RealOf(s, kslVar_targetObj), i > 0 ? Segment(i - 1) : kNoone) << i;
            }
            for (int32_t part : {obj::GorvathEyeball, obj::GorvathEyebrow, obj::GorvathLowerJaw, obj::GorvathTongue,
                                 obj::GorvathUpperSkull, obj::GorvathUpperLip, obj::GorvathLowerLip,
                                 obj::GorvathInnerMouth}) {
                EXPECT_EQ(Builtin("instance_number", part).Real(), 1) << part;
            }
        },
        [&](const sim::SimStep&) {
            ASSERT_TRUE(Same(Body(), built));
            EXPECT_EQ(RealOf(obj::GorvathHead, kslVar_x), -130);
            EXPECT_EQ(RealOf(obj::GorvathHead, kslVar_y), -64);
            EXPECT_EQ(RealOf(Front(), kslVar_speed), 0);
        });
    EXPECT_EQ(run.code, 0) << run.error;
    EXPECT_EQ(Said(run.log, snd::sfxGorvathNyah), 0);
}

// A fencer standing in the zone for many steps wakes the worm with one call.
TEST(Worm, AFencerStandingInTheZoneCallsOnce) {
    gametest::Run run = RunGame(WormRoom(60, {Put("OrangePlayer", 480, kFloor)}), {}, [](const sim::SimStep&) {
        EXPECT_EQ(RealOf(obj::GorvathZone, kslVar_active), 1);
    });
    EXPECT_EQ(run.code, 0) << run.error;
    EXPECT_EQ(Said(run.log, snd::sfxGorvathNyah), 1);
}

// Yellow walks into the zone: the worm sets off along its heading without
// turning, then turns at most 9 degrees a step toward him, bites him once
// (player 1 wins, the match is finished, yellow is gone) and, with nobody
// left, leaves in a straight line at 8.
TEST(Worm, HuntsEatsAndLeaves) {
    int woke = -1, bitten = -1;
    double angle = 0, heading = 0;
    Won won;
    gametest::Run run = RunGame(
        WormRoom(300, {Walker("YellowPlayer", 640)}, kWalkLeft), {},
        [&](const sim::SimStep& s) {
            won = Winners();
            double front = Front(), turn = RealOf(front, kslVar_image_angle) - angle;
            angle = RealOf(front, kslVar_image_angle);
            if (woke < 0 && Eq(RealOf(obj::GorvathZone, kslVar_active), 1)) {
                woke = s.step;
                EXPECT_EQ(RealOf(front, kslVar_speed), 0) << "still, until its first awake step";
                return;
            }
            if (woke < 0) return;
            if (s.step == woke + 1) {
                EXPECT_EQ(turn, 0) << "the first awake step sets off along its heading";
                EXPECT_EQ(RealOf(front, kslVar_speed), 8);
            }
            EXPECT_LE(std::fabs(turn), 9 + 1e-9) << s.step;
            if (bitten < 0 && !First(obj::YellowPlayer)) {
                bitten = s.step;
                EXPECT_EQ(gametest::MatchVar(kslVar_finished), 1);
                EXPECT_EQ(RealOf(obj::GorvathHead, kslVar_eaten), 1);
                heading = angle;
            } else if (bitten >= 0) {
                EXPECT_EQ(angle, heading) << "leaving, it never turns again";
                EXPECT_EQ(RealOf(front, kslVar_speed), 8);
                EXPECT_NEAR(std::fmod(RealOf(front, kslVar_direction) - angle + 720, 360), 0, 1e-4);
            }
        });
    EXPECT_EQ(run.code, 0) << run.error;
    ASSERT_GE(woke, 0) << "the worm never woke";
    ASSERT_GT(bitten, woke) << "yellow was never eaten";
    EXPECT_EQ(won.history, std::vector<double>{1});
    EXPECT_EQ(won.winner, 1);
    EXPECT_EQ(Said(run.log, snd::sfxBite), 1);
    EXPECT_EQ(Said(run.log, snd::sfxGorvathNyah), 1);
}

// Orange, waiting behind yellow in the view (right of way keeps both in
// it), is hunted and eaten after yellow: the fencer
// in the jaw takes his colour; the match was already won by player 1 (the
// victory script, told of both bites, keeps its first winner).
TEST(Worm, ASecondFencerEatenRecoloursTheJawNotTheWinner) {
    double yellow = 0, orange = 0;
    int firstBite = -1, secondBite = -1;
    Won won;
    gametest::Run run = RunGame(
        WormRoom(400, {Walker("YellowPlayer", 600), Put("OrangePlayer", 636, kFloor, kStanding)}, kWalkLeft),
        [&] {
            yellow = RealOf(RealOf(obj::YellowPlayer, kslVar_flesh), kslVar_image_blend);
            orange = RealOf(RealOf(obj::OrangePlayer, kslVar_flesh), kslVar_image_blend);
        },
        [&](const sim::SimStep& s) {
            won = Winners();
            if (firstBite < 0 && !First(obj::YellowPlayer)) {
                firstBite = s.step;
                EXPECT_EQ(RealOf(obj::GorvathHead, kslVar_bodyColor), yellow);
            }
            if (secondBite < 0 && firstBite >= 0 && !First(obj::OrangePlayer)) {
                secondBite = s.step;
                EXPECT_EQ(RealOf(obj::GorvathHead, kslVar_bodyColor), orange);
                EXPECT_EQ(gametest::MatchVar(kslVar_finished), 1);
            }
        });
    EXPECT_EQ(run.code, 0) << run.error;
    ASSERT_GE(firstBite, 0);
    ASSERT_GT(secondBite, firstBite) << "orange was never eaten";
    ASSERT_NE(yellow, orange);
    EXPECT_EQ(won.history, std::vector<double>{1}) << "the second bite changed the result";
    EXPECT_EQ(won.winner, 1);
    EXPECT_EQ(Said(run.log, snd::sfxBite), 2);
}

// In each of the eight end rooms, as the stages place it: an armed fencer comes
// from the stage's side toward the zone (placed on the floor 100 pixels before it,
// his run button held toward it); until he reaches it no segment moves; the
// worm wakes with one call, hunts him and eats him, once: his player wins.
TEST(Worm, InEachEndRoomItEatsTheFencerWhoComes) {
    struct Case {
        const char* room;
        double zoneX, zoneY, floor;
        bool leftEnd;  // the stage lies to the right
    } const cases[] = {
        {"rCastleLeftEnd", 448, 288, 352, true}, {"rCastleRightEnd", 512, 288, 352, false},
        {"rMinesLeftEnd", 396, 48, 112, true},   {"rMinesRightEnd", 256, 32, 112, false},
        {"rSkyLeftEnd", 496, 64, 128, true},     {"rSkyRightEnd", 400, 64, 128, false},
        {"rWildsLeftEnd", 448, 88, 160, true},   {"rWildsRightEnd", 512, 88, 160, false},
    };
    for (const Case& c : cases) {
        const double x = c.zoneX + 32 + (c.leftEnd ? 100 : -100);
        const std::string buttons = c.leftEnd ? "[1, 0, 0, 0, 0, 0]" : "[0, 1, 0, 0, 0, 0]";
        const std::string scenario = std::string("{\"room\": \"") + c.room +
                                     "\", \"frames\": 700, \"instances\": [{\"object\": \"Match\"}, " +
                                     Armed("YellowPlayer", x, c.floor, c.leftEnd ? "\"hspd\": -1" : "\"hspd\": 1") +
                                     "], \"input\": [{\"step\": 0, \"player1\": " + buttons + "}]}";
        std::vector<Point> built;
        int woke = -1, eaten = -1;
        Won won;
        gametest::Run run = RunGame(
            scenario, [&] { built = Body(); },
            [&](const sim::SimStep& s) {
                won = Winners();
                if (woke < 0) {
                    if (Eq(RealOf(obj::GorvathZone, kslVar_active), 1)) {
                        woke = s.step;
                    } else {
                        ASSERT_TRUE(Same(Body(), built)) << c.room << " " << s.step;
                    }
                }
                if (eaten < 0 && !First(obj::YellowPlayer)) eaten = s.step;
            });
        EXPECT_EQ(run.code, 0) << c.room << ": " << run.error;
        EXPECT_GE(woke, 0) << c.room << ": never woke";
        EXPECT_GT(eaten, woke) << c.room << ": never ate";
        EXPECT_EQ(Said(run.log, snd::sfxGorvathNyah), 1) << c.room;
        EXPECT_EQ(won.history, std::vector<double>{1}) << c.room;
    }
}

// A pause holds the whole worm: the front parks its 8 in holdSpeed, no
// segment, no head and no face part moves; the first step after the pause
// goes on at 8.
TEST(Worm, APauseParksItsSpeed) {
    constexpr int kPause = 40, kResume = 70;
    std::vector<Point> held;
    double headX = 0, eye = 0, jaw = 0;
    gametest::Run run = RunGame(
        WormRoom(kResume + 3, {Put("OrangePlayer", 480, kFloor)}), {},
        [&](const sim::SimStep& s) {
            CInstance* self = gametest::System();
            double front = Front();
            if (s.step == kPause) {
                ASSERT_EQ(RealOf(front, kslVar_speed), 8) << "hunting at full speed before the pause";
                Builtin("instance_create", 0, 0, obj::PauseController);
            } else if (s.step == kPause + 1) {
                EXPECT_EQ(RealOf(front, kslVar_speed), 0);
                EXPECT_EQ(RealOf(front, kslVar_holdSpeed), 8);
                held = Body();
                headX = RealOf(obj::GorvathHead, kslVar_x);
                eye = RealOf(obj::GorvathEyeball, kslVar_currentDist);
                jaw = RealOf(obj::GorvathLowerJaw, kslVar_currentAngle);
            } else if (s.step > kPause + 1 && s.step < kResume) {
                EXPECT_TRUE(Same(Body(), held)) << s.step;
                EXPECT_EQ(RealOf(obj::GorvathHead, kslVar_x), headX);
                EXPECT_EQ(RealOf(obj::GorvathEyeball, kslVar_currentDist), eye);
                EXPECT_EQ(RealOf(obj::GorvathLowerJaw, kslVar_currentAngle), jaw);
                if (s.step == kResume - 1) {
                    for (With w(self, self, obj::PauseController); w.Next();) Call(kslFunc_instance_destroy, self, self);
                }
            } else if (s.step == kResume) {
                EXPECT_EQ(RealOf(front, kslVar_speed), 8);
                EXPECT_EQ(RealOf(front, kslVar_holdSpeed), 0);
                EXPECT_FALSE(Same(Body(), held));
            }
        });
    EXPECT_EQ(run.code, 0) << run.error;
}

// ---- One step of a segment, set up by hand ---------------------------------------------------

// Runs the segment's step event.
void StepSegment(double segment) {
    CInstance* self = gametest::System();
    for (With w(self, self, segment); w.Next();) Event_Perform(self, self, EVENT_STEP, STEP_NORMAL);
}
void Place(double instance, double x, double y, double angle = 0) {
    SetOf(instance, kslVar_x, x);
    SetOf(instance, kslVar_y, y);
    SetOf(instance, kslVar_image_angle, angle);
}

// A follower at full speed (k 0.5) closes half the gap to its point 15
// pixels behind the front, at most 30 pixels per axis and 30 degrees a
// step, and mirrors while it moves left; at its point it does nothing; a
// purely vertical move keeps its mirroring.
TEST(Worm, FollowersCloseHalfTheGapAtMostThirtyAStep) {
    struct Case {
        const char* name;
        double x, y, angle, yscale;  // the follower, its point being (85, 100)
        double wantX, wantY, wantAngle, wantYScale;
    } const cases[] = {
        {"at its point", 85, 100, 12, -0.8, 85, 100, 12, -0.8},
        {"close, behind", 95, 104, 150, 1, 90, 102, 151.63971810272966, -0.8},
        {"far right", 185, 100, 0, 1, 155, 100, 30, -0.8},
        {"far left, below", -15, 300, 0, -0.8, 15, 270, 12.686989764584405, 0.8},
        {"straight below", 85, 120, 3, -0.8, 85, 110, 20.4, -0.8},
    };
    gametest::Run run = RunGame(WormRoom(1, {}), [&] {
        double front = Front(), follower = Segment(1);
        Place(front, 100, 100);
        SetOf(front, kslVar_speed, 8);
        for (const Case& c : cases) {
            Place(follower, c.x, c.y, c.angle);
            SetOf(follower, kslVar_image_yscale, c.yscale);
            StepSegment(follower);
            EXPECT_NEAR(RealOf(follower, kslVar_x), c.wantX, 1e-4) << c.name;
            EXPECT_NEAR(RealOf(follower, kslVar_y), c.wantY, 1e-4) << c.name;
            EXPECT_NEAR(RealOf(follower, kslVar_image_angle), c.wantAngle, 1e-4) << c.name;
            EXPECT_NEAR(RealOf(follower, kslVar_image_yscale), c.wantYScale, 1e-6) << c.name;
        }
    });
    EXPECT_EQ(run.code, 0) << run.error;
}

// The front segment at (100, 100), one step: asleep it stands; awake it
// hunts a fencer (here 112 pixels below it) turning at most 9 degrees, and
// not at all in its first step (the body's speed factor is still 0); with
// nobody left it leaves straight on once it has eaten, else makes for the
// nearest ScreenEdge turning at most 7 degrees and rests within 30 of it,
// and without one keeps going. The face mirrors while it goes left and
// keeps its mirroring going straight up or down.
TEST(Worm, TheFrontSteersByWhatIsLeft) {
    constexpr double kNone = 1e9;
    struct Case {
        const char* name;
        bool fencer;
        double active, eaten, edgeX, edgeY, speed, angle, yscale;
        double wantSpeed, wantAngle, wantYScale;
    } const cases[] = {
        {"asleep", true, 0, -1, kNone, 0, 8, 30, -1, 0, 30, -1},
        {"woken at rest", true, 1, -1, kNone, 0, 0, 10, -1, 8, 10, 1},
        {"hunting", true, 1, -1, kNone, 0, 8, 0, -1, 8, -9, 1},
        {"leaving", false, 1, 1, 81, 112, 8, 150, 1, 8, 150, -1},
        {"leaving straight up", false, 1, 1, kNone, 0, 8, 90, -1, 8, 90, -1},
        {"resting at the edge", false, 1, -1, 81, 112, 8, 0, 1, 0, 0, 1},
        {"making for the edge", false, 1, -1, 100, -100, 8, 0, -1, 8, 7, 1},
        {"no edge", false, 1, -1, kNone, 0, 8, 200, 1, 8, 200, -1},
    };
    gametest::Run run = RunGame(WormRoom(1, {}), [&] {
        CInstance* self = gametest::System();
        const double front = Front(), head = Id(First(obj::GorvathHead));
        for (const Case& c : cases) {
            for (With w(self, self, obj::Man); w.Next();) Call(kslFunc_instance_destroy, self, self);
            for (With w(self, self, obj::ScreenEdge); w.Next();) Call(kslFunc_instance_destroy, self, self);
            if (c.fencer) Builtin("instance_create", 100, 212, obj::YellowPlayer);
            if (c.edgeX != kNone) Builtin("instance_create", c.edgeX, c.edgeY, obj::ScreenEdge);
            SetOf(obj::GorvathZone, kslVar_active, c.active);
            SetOf(head, kslVar_eaten, c.eaten);
            SetOf(head, kslVar_headYScale, c.yscale);
            Place(front, 100, 100, c.angle);
            SetOf(front, kslVar_direction, c.angle);
            SetOf(front, kslVar_speed, c.speed);
            StepSegment(front);
            EXPECT_EQ(RealOf(front, kslVar_speed), c.wantSpeed) << c.name;
            EXPECT_NEAR(RealOf(front, kslVar_image_angle), c.wantAngle, 1e-9) << c.name;
            if (c.wantSpeed > 0) {
                EXPECT_NEAR(std::fmod(RealOf(front, kslVar_direction) - c.wantAngle + 720, 360), 0, 1e-4) << c.name;
            }
            EXPECT_EQ(RealOf(head, kslVar_headYScale), c.wantYScale) << c.name;
        }
    });
    EXPECT_EQ(run.code, 0) << run.error;
}

}  // namespace
