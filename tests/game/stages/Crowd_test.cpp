// The crowd at a stage's end: the stands filled from their rectangle, the
// members standing up and cheering on time, who stands up in which room,
// and the cheer that follows the camera as loud as the crowd that stands.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>

#include "Room/Room_Class.h"
#include "fencer/Camera.h"
#include "game/GameRun.h"
#include "game/stages/Placed.h"

namespace {

using gametest::Builtin;
using gametest::First;
using gametest::InstanceCount;
using gametest::Placed;
using gametest::RunGame;
using namespace ksl;

constexpr double kSeated = 57, kStandingUp = 34, kCheering = 6;

void DestroyAll(CInstance* self, int32_t object) {
    for (With w(self, self, object); w.Next();) Call(kslFunc_instance_destroy, self, self);
}

// Each rectangle as a stage room places it: its width snapped to 16, a seat
// every 14 pixels from the bottom row up (30 x 7 = 210 in the castle's
// left end), the cheer's controller in the middle, and the rectangle gone.
// Around the castle's crowd (depth 105) lie the stands' tiles: the stands
// behind it, the rail before it and the awning above it, each 16 wide from
// half a tile left of the area to half a tile past it, and the posts down
// both sides.
struct TileSpan {
    int count = 0;
    double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9, depth = 0, width = 0, height = 0;
};
std::map<int32_t, TileSpan> Tiles() {
    std::map<int32_t, TileSpan> spans;
    for (int i = 0; i < RunningRoom->tile_count; ++i) {
        const RoomTile& tile = RunningRoom->tiles[i];
        TileSpan& s = spans[tile.background];
        ++s.count;
        s.left = std::min<double>(s.left, tile.x);
        s.top = std::min<double>(s.top, tile.y);
        s.right = std::max<double>(s.right, tile.x);
        s.bottom = std::max<double>(s.bottom, tile.y);
        s.depth = tile.depth;
        s.width = tile.width;
        s.height = tile.height;
    }
    return spans;
}
void ExpectTiles(const TileSpan& s, int count, double left, double top, double right, double bottom, double depth,
                 double size, const char* name) {
    EXPECT_EQ(s.count, count) << name;
    EXPECT_EQ(std::vector<double>({s.left, s.top, s.right, s.bottom}), std::vector<double>({left, top, right, bottom}))
        << name;
    EXPECT_EQ(s.depth, depth) << name;
    EXPECT_EQ(s.width, size) << name;
}

TEST(CrowdFill, SeatsTheCrowdAndItsController) {
    struct Case {
        const char* room;
        double x, y, xscale, yscale;
        double width;  // snapped
        int columns, rows;
    } const cases[] = {
        {"rCastleLeftEnd", 432, 240, 6.75, 1.5, 432, 30, 7},
        {"rMinesLeftEnd", 392, 32, 4.06349, 1.01587, 256, 18, 5},
        {"rTutorial", 544, 48, 6.25, 1.1428572, 400, 28, 6},
        {"rSkyLeftEnd", 240, 48, 10.25, 1.25, 656, 46, 6},
    };
    gametest::Run run = RunGame("{\"frames\": 1, \"room\": \"rPlayground\"}", [&] {
        CInstance* self = gametest::System();
        for (const Case& c : cases) {
            CInstance* fill = Placed(obj::CrowdFill, c.x, c.y, c.xscale, c.yscale);
            EXPECT_EQ(Real(fill, kslVar_image_xscale) * 64, c.width) << c.room;
            EXPECT_TRUE(fill->destroyed) << c.room;
            ASSERT_EQ(InstanceCount(obj::o_crowd), c.columns * c.rows) << c.room;
            const double h = 64 * c.yscale;
            std::set<double> rows;
            // Made bottom row first, left to right, each up to 4 pixels off
            // its column (with goes from the newest).
            int i = c.columns * c.rows;
            for (With w(self, self, obj::o_crowd); w.Next();) {
                --i;
                const int row = i / c.columns, column = i % c.columns;
                const double y = Real(self, kslVar_y), x = Real(self, kslVar_x);
                EXPECT_NEAR(y, c.y + h - 6 - 14 * row, 1e-3) << c.room << " " << i;
                EXPECT_NEAR(x, c.x + 5 + 14 * (column + 0.25), 4 + 1e-3) << c.room << " " << i;
                rows.insert(y);
            }
            EXPECT_EQ(rows.size(), static_cast<size_t>(c.rows)) << c.room;
            ASSERT_EQ(InstanceCount(obj::CheerControl), 1) << c.room;
            EXPECT_NEAR(RealOf(obj::CheerControl, kslVar_x), c.x + c.width / 2, 1e-3) << c.room;
            EXPECT_NEAR(RealOf(obj::CheerControl, kslVar_y), c.y + h / 2, 1e-3) << c.room;
            if (c.x == 432) {
                std::map<int32_t, TileSpan> tiles = Tiles();
                ExpectTiles(tiles[bg::bgStands], 27 * 6, 432, 240, 848, 320, 106, 16, "stands");
                ExpectTiles(tiles[bg::fgStands], 28, 424, 328, 856, 328, 104, 16, "rail");
                EXPECT_EQ(tiles[bg::fgStands].height, 32);
                ExpectTiles(tiles[bg::bgBackStands], 28, 424, 224, 856, 224, 107, 16, "awning");
                ExpectTiles(tiles[bg::bgSideStands], 2 * 13, 424, 232, 864, 328, 106, 8, "posts");
            }
            DestroyAll(self, obj::o_crowd);
            DestroyAll(self, obj::CheerControl);
            RunningRoom->ClearTiles();
        }
    });
    EXPECT_EQ(run.code, 0) << run.error;
}

// In the left end (roomCode 4) a fencer standing at 900 stands up the members right
// of 780: each stands up in 41 steps with sManSitToStand and 31 with
// sManSitToCheer, then changes its cheering every 17 steps (sManCheering)
// or 24 (the others); the members left of 780 stay seated.
TEST(Crowd, StandsUpAndCheersOnTime) {
    struct Member {
        double stoodUp = -1, cheered = -1, sprite = -1, lastSwitch = -1;
    };
    std::map<double, Member> members;
    std::map<double, std::set<int>> switchEvery;  // sprite: steps between changes
    std::set<int> standing[2];
    gametest::Run run = RunGame(
        R"({"game": "gorvath-test.kdat", "room": "rTestWormEnd", "frames": 200,
            "instances": [{"object": "OrangePlayer", "x": 900, "y": 352, "variables": {"nextState": 78}}]})",
        {},
        [&](const sim::SimStep& s) {
            CInstance* self = gametest::System();
            for (With w(self, self, obj::o_crowd); w.Next();) {
                Member& m = members[Id(self)];
                const double state = Real(self, kslVar_state), sprite = Real(self, kslVar_sprite_index);
                if (Real(self, kslVar_x) < 780) {
                    EXPECT_EQ(state, kSeated) << Real(self, kslVar_x);
                    continue;
                }
                if (Eq(state, kStandingUp) && m.stoodUp < 0) {
                    m.stoodUp = s.step;
                    m.sprite = sprite;
                } else if (Eq(state, kCheering) && m.cheered < 0) {
                    m.cheered = s.step;
                    standing[Eq(m.sprite, spr::sManSitToCheer)].insert(s.step - static_cast<int>(m.stoodUp));
                } else if (Eq(state, kCheering) && Real(self, kslVar_frame) == 0) {
                    if (m.lastSwitch >= 0) switchEvery[m.sprite].insert(s.step - static_cast<int>(m.lastSwitch));
                    m.lastSwitch = s.step;
                    m.sprite = sprite;
                }
            }
        });
    EXPECT_EQ(run.code, 0) << run.error;
    EXPECT_EQ(standing[0], std::set<int>{41}) << "sManSitToStand";
    EXPECT_EQ(standing[1], std::set<int>{31}) << "sManSitToCheer";
    EXPECT_EQ(switchEvery[spr::sManCheering], std::set<int>{17});
    for (int32_t sprite : {spr::sManShouting, spr::sManHopping, spr::sManJammin}) {
        EXPECT_EQ(switchEvery[sprite], std::set<int>{24}) << sprite;
    }
}

// Which members stand up for the first fencer, by the room's code: none in
// a room that is no end (and hue 20), those right of the fencer less 120 in
// the left end (hue 20), those left of him plus 120 in the right end (hue
// 40). A second fencer nearer to a member makes no difference. A member
// asked for the state it is in keeps its animation going.
TEST(Crowd, TheRoomsEndDecidesWhoStandsAndTheHue) {
    struct Case {
        double roomCode, firstFencer, secondFencer, member;
        bool stands;
        double hue;  // on the engine's scale of 255
    } const cases[] = {
        {1, 100, -1, 100, false, 20},  {4, 300, -1, 181, true, 20},  {4, 300, -1, 180, false, 20},
        {4, 300, -1, 900, true, 20},   {7, 300, -1, 419, true, 40},  {7, 300, -1, 420, false, 40},
        {7, 300, -1, 10, true, 40},    {4, 600, 100, 200, false, 20},
    };
    gametest::Run run = RunGame(
        "{\"frames\": 1, \"room\": \"rPlayground\"}", {},
        [&](const sim::SimStep&) {
            CInstance* self = gametest::System();
            {
                for (const Case& c : cases) {
                    SetGlobal(kslVar_roomCode, c.roomCode);
                    DestroyAll(self, obj::Man);
                    Builtin("instance_create", c.firstFencer, 100, obj::YellowPlayer);
                    if (c.secondFencer >= 0) Builtin("instance_create", c.secondFencer, 100, obj::OrangePlayer);
                    CInstance* member = Placed(obj::o_crowd, c.member, 100);
                    const double hue = Builtin("colour_get_hue", Get(member, kslVar_image_blend)).Real();
                    EXPECT_NEAR(hue, c.hue, 3) << c.roomCode << " " << c.member;
                    // Its first end steps: seated, then whatever the fencer asks.
                    for (int i = 0; i < 2; ++i) Event_Perform(member, member, EVENT_STEP, STEP_END);
                    EXPECT_EQ(Real(member, kslVar_state), c.stands ? kStandingUp : kSeated)
                        << c.roomCode << " " << c.member;
                    if (c.stands) {
                        // Asked for the state it is in, it keeps its place in the animation.
                        Set(member, kslVar_nextState, kStandingUp);
                        Event_Perform(member, member, EVENT_STEP, STEP_END);
                        EXPECT_NEAR(Real(member, kslVar_frame), 0.6, 1e-9);
                        EXPECT_EQ(Real(member, kslVar_nextState), -1);
                    }
                    Call(kslFunc_instance_destroy, member, member);
                }
            }
        });
    EXPECT_EQ(run.code, 0) << run.error;
}

// With sound on, in a match: the cheer loops on its controller at the
// effects volume times the share of the crowd standing (0 with nobody
// there, not 0 / 0). Paused, the crowd holds its frames, while the
// controller follows the camera (staying 80 pixels inside the view's edge
// nearer its own column) and keeps setting the gain. Without a match there
// is no cheer.
TEST(CheerControl, FollowsTheCameraAsLoudAsTheCrowdStands) {
    double sound = -1, frames = 0;
    std::vector<double> seats;
    gametest::Run run = RunGame(
        R"({"game": "gorvath-test.kdat", "frames": 8, "room": "rPlayground", "system": {"sfxVol": 0.5}})",
        [&] {
            // Two rows of four members, none standing in this room.
            Placed(obj::CrowdFill, 100, 100, 1, 28.0 / 64);
            sound = RealOf(obj::CheerControl, kslVar_sound);
            CInstance* self = gametest::System();
            int i = 0;
            for (With w(self, self, obj::o_crowd); w.Next(); ++i) {
                if (i < 2) Set(self, kslVar_nextState, kStandingUp);
            }
        },
        [&](const sim::SimStep& s) {
            CInstance* self = gametest::System();
            const double gain = Builtin("audio_sound_get_gain", sound).Real();
            if (s.step == 1) {
                EXPECT_EQ(InstanceCount(obj::o_crowd), 8);
                EXPECT_NEAR(gain, 0.5 * 2 / 8, 1e-6);
                EXPECT_EQ(RealOf(obj::CheerControl, kslVar_x), 132) << "its column lies in view";
                Builtin("instance_create", 0, 0, obj::PauseController);
                setCameraCenterX(self, self, 1000);
                frames = 0;
                for (With w(self, self, obj::o_crowd); w.Next();) frames += Real(self, kslVar_frame);
            } else if (s.step == 2) {
                double now = 0;
                for (With w(self, self, obj::o_crowd); w.Next();) now += Real(self, kslVar_frame);
                EXPECT_EQ(now, frames) << "paused, the crowd holds still";
                EXPECT_EQ(RealOf(obj::CheerControl, kslVar_x), cameraLeft(self, self) + 80);
                SetOf(obj::System, kslVar_sfxVol, 1);  // the pause muted the game
            } else if (s.step == 3) {
                EXPECT_NEAR(gain, 2.0 / 8, 1e-6) << "paused, the gain follows the volume";
                DestroyAll(self, obj::o_crowd);
            } else if (s.step == 4) {
                EXPECT_EQ(gain, 0) << "no crowd, no cheer";
            }
        },
        {.audio = true});
    EXPECT_EQ(run.code, 0) << run.error;
    EXPECT_GE(sound, 0) << "no cheer in a match";

    double alone = 0;
    RunGame(R"({"game": "gorvath-test.kdat", "room": "rPlayground", "frames": 1})",
            [&] {
                DestroyAll(gametest::System(), obj::Match);
                Placed(obj::CrowdFill, 100, 100);
                alone = RealOf(obj::CheerControl, kslVar_sound);
            },
            {}, {.audio = true});
    EXPECT_EQ(alone, -1) << "a cheer without a match";
}

}  // namespace
