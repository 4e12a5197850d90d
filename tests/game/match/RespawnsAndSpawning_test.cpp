// Respawns in the test family's centre (respawn points every 16 pixels
// along its floor, top 168) and the spawning scripts: the spawn check
// without fencers and with a survivor too close, rooms where nobody comes
// back, the spawn timer, and the fencers and swords the scripts make.
#include <gtest/gtest.h>

#include "fencer/Camera.h"
#include "fencer/FencerStatesAndStances.h"
#include "fencer/WeaponTypeAndStancePositions.h"
#include "game/Level.h"
#include "match/RespawnsAndSpawning.h"
#include "modes/MatchStartAndComputerPlayers.h"

namespace {

using namespace gametest;
using namespace ksl;

constexpr double kFloor = 168;

void Within(const std::string& scenario, const std::function<void(CInstance* self)>& body) {
    gametest::Run run = RunGame(scenario, [&] { body(System()); });
    EXPECT_EQ(run.code, 0) << run.error;
}

// Runs the Match's spawn check now.
void SpawnCheck() {
    CInstance* match = First(obj::Match);
    Set(match, kslVar_spawnTimer, 1);
    manageRespawns(match, match);
}

bool OnARespawnPoint(CInstance* man) {
    return Real(man, kslVar_y) == kFloor && static_cast<int>(Real(man, kslVar_x)) % 16 == 0;
}

// Both players come back together, yellow from the left and orange from
// the right, with their swords drawn again; nobody leads.
TEST(Respawns, WithoutAnyFencerBothComeBack) {
    gametest::Run run = RunGame(TestFamily("rTestCenter", 1, {}), [] {
        CInstance* self = System();
        setCameraLeftX(self, self, 800);
        CInstance* match = First(obj::Match);
        Set(match, kslVar_leadingPlayerIndex, 2);
        Set(match, kslVar_yellowSword, 0);
        Set(match, kslVar_orangeSword, 0);
        SpawnCheck();
        EXPECT_EQ(Real(match, kslVar_leadingPlayerIndex), 0);
        EXPECT_EQ(Real(match, kslVar_yellowSword), getSpawnWeapon(self, self));
        EXPECT_EQ(Real(match, kslVar_orangeSword), getSpawnWeapon(self, self));
        EXPECT_EQ(Real(match, kslVar_spawnTimer), 100);
        CInstance* yellow = First(obj::YellowPlayer);
        CInstance* orange = First(obj::OrangePlayer);
        ASSERT_TRUE(yellow && orange);
        EXPECT_EQ(Real(yellow, kslVar_x), 736) << "the point nearest 800 - 64";
        EXPECT_EQ(Real(orange, kslVar_x), 1184) << "the point nearest 1120 + 64";
        for (CInstance* man : {yellow, orange}) {
            EXPECT_TRUE(OnARespawnPoint(man));
            EXPECT_EQ(Real(man, kslVar_state), st::enteringScreen);
            EXPECT_EQ(get_weapon_type(man, man), getSpawnWeapon(self, self));
        }
    });
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_EQ(Count(run.log, "playSoundAtLoopEffect " + Number(snd::sndSpawn)), 2);
}

// The new orange fencer's spot (the view's right + 64) is within 160
// pixels of the survivor: it starts on the other side of the view.
TEST(Respawns, ANewFencerTooCloseToTheSurvivorStartsOnTheOtherSide) {
    struct Case {
        double survivorX, orangeX;
    } const cases[] = {{1100, 736}, {1000, 1184}};  // 84 and 184 pixels from 1184
    for (const Case& c : cases) {
        Within(TestFamily("rTestCenter", 1, {Put("YellowPlayer", c.survivorX, kFloor, "\"state\": 29")}),
               [&](CInstance* self) {
                   setCameraLeftX(self, self, 800);
                   SpawnCheck();
                   EXPECT_EQ(MatchVar(kslVar_leadingPlayerIndex), 1);
                   CInstance* orange = First(obj::OrangePlayer);
                   ASSERT_NE(orange, nullptr);
                   EXPECT_EQ(Real(orange, kslVar_x), c.orangeX) << c.survivorX;
                   EXPECT_EQ(Real(First(obj::YellowPlayer), kslVar_x), c.survivorX) << "the survivor stays";
               });
    }
}

// Nobody comes back in an end room, without a respawn point, in sudden
// death or in the tutorial; the timer cycles on except in the last two.
TEST(Respawns, RoomsWhereNobodyComesBack) {
    struct Case {
        const char* room;
        const char* setUp;
        double timerAfter;
    } const cases[] = {{"rTestLeftEnd", "", 100},      {"rTestRightEnd", "", 100},
                       {"rPlayground", "", 100},        {"rTestCenter", "sudden_death", 1},
                       {"rTestCenter", "Tutorial", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.room) + " " + c.setUp);
        std::string scenario = std::string(c.room) == "rPlayground" ? Playground(1, {}) : TestFamily(c.room, 1, {});
        Within(scenario, [&](CInstance* self) {
            CInstance* match = First(obj::Match);
            if (std::string(c.setUp) == "sudden_death") Set(match, kslVar_sudden_death, 1);
            if (std::string(c.setUp) == "Tutorial") Call(kslFunc_instance_create, self, self, 0, 0, obj::Tutorial);
            SpawnCheck();
            EXPECT_EQ(Call(kslFunc_instance_number, self, self, obj::Man).Real(), 0);
            EXPECT_EQ(Real(match, kslVar_spawnTimer), c.timerAfter);
        });
    }
}

// A survivor that is the only one left leads at once, before the timer
// runs out.
TEST(Respawns, TheOnlyFencerStandingLeads) {
    Within(TestFamily("rTestCenter", 1,
                  {Put("OrangePlayer", 900, kFloor, "\"state\": 29"),
                   Put("YellowPlayer", 1000, kFloor, "\"state\": " + Number(st::standingCollapse))}),
           [](CInstance*) {
               CInstance* match = First(obj::Match);
               Set(match, kslVar_spawnTimer, 50);
               manageRespawns(match, match);
               EXPECT_EQ(Real(match, kslVar_leadingPlayerIndex), 2);
               EXPECT_EQ(Real(match, kslVar_spawnTimer), 49);
           });
}

TEST(Respawns, TheSpawnTimer) {
    Within(TestFamily("rTestCenter", 1, {}), [](CInstance* self) {
        for (auto [delay, timer] : {std::pair{25.0, 25.0}, {0.0, 120.0}, {-3.0, 120.0}}) {
            EXPECT_EQ(reset_spawn_timer(self, self, delay), 1);
            EXPECT_EQ(MatchVar(kslVar_spawnTimer), timer) << delay;
        }
    });
    ConsoleLines console;
    Within(TestFamily("rTestCenter", 1, {}, false), [](CInstance* self) {
        EXPECT_EQ(reset_spawn_timer(self, self, 25), 0);
        EXPECT_EQ(ConsoleLines::Lines().back(), "error no Match..");
    });
}

TEST(Spawning, PlayersAndDroppedSwords) {
    ConsoleLines console;
    Within(TestFamily("rTestCenter", 1, {}), [](CInstance* self) {
        EXPECT_EQ(RealOf(spawn_player(self, self, 900, 100, 1), kslVar_object_index), obj::YellowPlayer);
        EXPECT_EQ(RealOf(spawn_player(self, self, 900, 100, 2), kslVar_object_index), obj::OrangePlayer);
        EXPECT_EQ(spawn_player(self, self, 900, 100, 3), kNoone);
        EXPECT_EQ(ConsoleLines::Lines().back(), "bad player type");
        EXPECT_EQ(Call(kslFunc_instance_number, self, self, obj::Man).Real(), 2);

        for (auto [facing, scale] : {std::pair{3.0, 1.0}, {-0.5, -0.5}, {-7.0, -1.0}}) {
            const double sword = spawn_DroppedWeapon(self, self, 950, 80, 2.5, -4, facing);
            EXPECT_EQ(RealOf(sword, kslVar_object_index), obj::DroppedWeapon);
            EXPECT_EQ(RealOf(sword, kslVar_image_xscale), scale) << facing;
            EXPECT_EQ(RealOf(sword, kslVar_hspd), 2.5);
            EXPECT_EQ(RealOf(sword, kslVar_vspd), -4);
        }
    });
}

// A sword thrown from inside a wall is moved back one step of its speed,
// once, even when that leaves it in the wall; one in the open stays.
TEST(Spawning, AThrownSwordMadeInsideAWall) {
    for (bool wall : {true, false}) {
        Within(TestFamily("rTestCenter", 1, {Put("YellowPlayer", 900, kFloor, "\"state\": 29")}), [&](CInstance* self) {
            CInstance* yellow = First(obj::YellowPlayer);
            const double x = lookup_weapon_x_pos(yellow, yellow);
            if (wall) {
                const double block = Call(kslFunc_instance_create, self, self, x - 20, 100, obj::Block).Real();
                SetOf(block, kslVar_image_xscale, 1);
            }
            const double sword = spawn_FlyingWeapon(yellow, yellow, 6, 2);
            EXPECT_EQ(RealOf(sword, kslVar_object_index), obj::YellowFlyingWeapon);
            EXPECT_EQ(RealOf(sword, kslVar_x), wall ? x - 6 : x);
            EXPECT_EQ(RealOf(sword, kslVar_y), kFloor - 25);
            EXPECT_EQ(RealOf(sword, kslVar_hspd), 6);
            EXPECT_EQ(RealOf(sword, kslVar_type), 2);
        });
    }
}

// Only a fencer throws: anything else is named on the console and makes
// no sword.
TEST(Spawning, ASwordThrownByAnythingElse) {
    ConsoleLines console;
    Within(TestFamily("rTestCenter", 1, {}), [](CInstance*) {
        CInstance* match = First(obj::Match);
        EXPECT_EQ(spawn_FlyingWeapon(match, match, 6, 2), kNoone);
        EXPECT_EQ(ConsoleLines::Lines().back(), "------------------WRONG WAY TO THROW WEAPON Match");
        EXPECT_EQ(First(obj::FlyingWeapon), nullptr);
    });
}

TEST(Spawning, APickUpIsListed) {
    Within(TestFamily("rTestCenter", 1, {}), [](CInstance* self) {
        const double container = spawn_PickupContainer(self, self, 950, 150, -1);
        EXPECT_EQ(RealOf(container, kslVar_image_xscale), -1);
        const Value list = Of(obj::Match, kslVar_pickupContainers);
        EXPECT_EQ(Builtin("ds_list_find_index", list, container).Real(), 0);
    });
}

}  // namespace
