// The brain's questions: who stands ahead, logs between the fencers, a run
// toward the goal, a thrown sword coming, a safe sword to fetch, and the
// room's place along its stage.
#include <gtest/gtest.h>

#include <algorithm>

#include "ai/BrainQueries.h"
#include "game/ai/BrainFixture.h"

namespace {

using namespace aitest;

// a is yellow and b orange unless `bYellow`; the leader holds the right of
// way.
TEST(BrainQueries, ManInFrontOfMan) {
    struct Case {
        double ax, bx, leader;
        bool bYellow, ahead;
    } const cases[] = {
        {100, 90, 1, true, true},   {90, 100, 1, true, false}, {100, 90, 2, false, false},
        {90, 100, 2, false, true},  {100, 90, 0, true, false}, {90, 100, 0, false, false},
        {100, 100, 1, true, false},  // equal positions
    };
    InPlayground([&] {
        CInstance* self = System();
        for (const Case& c : cases) {
            Clear();
            CInstance* b = MakeFencer(c.bYellow ? 1 : 2, c.bx, 150);
            CInstance* a = MakeFencer(c.bYellow ? 2 : 1, c.ax, 150);
            SetOf(obj::Match, kslVar_leadingPlayerIndex, c.leader);
            EXPECT_EQ(manInFrontOfMan(self, self, Id(a), Id(b)), c.ahead) << (&c - cases);
        }
        EXPECT_FALSE(manInFrontOfMan(self, self, kNoone, Id(First(obj::Man))));
    });
}

// Inside (1), on top (2) or beside (0) a log, or missing (-1).
TEST(BrainQueries, MenSeparatedByLog) {
    struct Case {
        int a, b;
        bool separated;
    } const cases[] = {{1, 2, true}, {2, 1, true}, {2, 2, false}, {1, 1, false}, {2, 0, true},
                       {0, 2, true}, {1, 0, false}, {0, 0, false}, {2, -1, true}, {0, -1, true},
                       {-1, -1, false}};
    InPlayground([&] {
        CInstance* self = System();
        for (const Case& c : cases) {
            Clear();
            double ids[2] = {kNoone, kNoone};
            const int where[2] = {c.a, c.b};
            for (int i = 0; i < 2; ++i) {
                if (where[i] < 0) continue;
                CInstance* man = MakeFencer(i + 1, 100 + 50 * i, 150);
                Set(man, kslVar_inLog, where[i] == 1);
                Set(man, kslVar_onLog, where[i] == 2);
                ids[i] = Id(man);
            }
            EXPECT_EQ(menSeparatedByLog(self, self, ids[0], ids[1]), c.separated) << c.a << " " << c.b;
        }
    });
}

TEST(BrainQueries, ManRunningTowardsGoalSide) {
    const struct {
        double player, hspd;
        bool running;
    } cases[] = {{2, -3, true}, {2, 0, false}, {2, 3, false}, {1, 3, true}, {1, -0.5, false}};
    InPlayground([&] {
        CInstance* self = System();
        for (const auto& c : cases) {
            Clear();
            CInstance* man = MakeFencer(c.player, 100, 150);
            Set(man, kslVar_hspd, c.hspd);
            EXPECT_EQ(manRunningTowardsGoalSide(self, self, Id(man)), c.running) << c.player << " " << c.hspd;
        }
        EXPECT_FALSE(manRunningTowardsGoalSide(self, self, kNoone));
    });
}

// Yellow at (100, 150): the point watched is (100, 137). Only orange's
// thrown swords count.
TEST(BrainQueries, DangerousFlyingSwordNearby) {
    const struct {
        int32_t object;
        double x, y;
        bool dangerous;
    } cases[] = {
        {obj::OrangeFlyingWeapon, 140, 137, true},   // 40 to the side, at the point's height
        {obj::OrangeFlyingWeapon, 100, 97, false},   // 40 straight above
        {obj::OrangeFlyingWeapon, 163, 137, true},   {obj::OrangeFlyingWeapon, 164, 137, false},
        {obj::OrangeFlyingWeapon, 110, 168, true},   {obj::YellowFlyingWeapon, 110, 137, false},
    };
    InPlayground([&] {
        CInstance* self = System();
        for (const auto& c : cases) {
            Clear();
            CInstance* man = MakeFencer(1, 100, 150);
            CInstance* sword = Create(c.object, c.x, c.y);
            const double found = dangerousFlyingSwordNearby(self, self, Id(man));
            EXPECT_EQ(found, c.dangerous ? Id(sword) : kNoone) << c.x << " " << c.y;
        }
    });
}

// Yellow (m) at mx; orange (e) at ex holding its weapon (type 2 a sword)
// at (wx, 138), facing right; the view spans 40 to 360 of the room's 400.
// Swords lie at the xs given, in that instance order, at y 150.
TEST(BrainQueries, ClosestWeaponSafeFrom) {
    struct Case {
        const char* what;
        double mx, ex;  // ex -1: no enemy
        double enemyWeapon, wx;
        std::vector<double> swords;
        int found;  // the index of the sword found, -1 none
    } const cases[] = {
        {"the enemy beyond the nearest", 100, 150, 1, 180, {120, 60}, 0},
        {"the enemy between: the next", 100, 110, 1, 140, {120, 60}, 1},
        {"no enemy: the nearest, off the view too", 100, -1, 1, 0, {380, 390}, 0},
        {"the enemy at the sword's x", 100, 120, 1, 150, {120, 60}, 1},
        {"off the view ends the search", 350, 150, 1, 180, {390, 300}, -1},
        {"none left once all are skipped", 100, 90, 1, 120, {60, 50}, -1},
        {"the enemy's sword point ends it", 100, 150, 2, 113, {120, 60}, -1},
        {"an enemy's empty hand there does not", 100, 150, 1, 113, {120, 60}, 0},
        {"no swords", 100, 150, 1, 180, {}, -1},
    };
    InPlayground([&] {
        CInstance* self = System();
        for (const Case& c : cases) {
            Clear();
            CInstance* man = MakeFencer(1, c.mx, 150);
            double enemy = kNoone;
            if (c.ex >= 0) {
                CInstance* e = MakeFencer(2, c.ex, 150, c.enemyWeapon);
                Set(e, kslVar_facingXScale, 1);
                const double weapon = Real(e, kslVar_weapon);
                SetOf(weapon, kslVar_x, c.wx);
                SetOf(weapon, kslVar_y, 138);
                enemy = Id(e);
            }
            std::vector<double> ids;
            for (double x : c.swords) {
                CInstance* sword = Create(obj::PickupContainer, x, 150);
                Set(sword, kslVar_x, x);
                Set(sword, kslVar_y, 150);
                ids.push_back(Id(sword));
            }
            const double found = playerFindClosestWeaponSafeFrom(self, self, Id(man), enemy);
            EXPECT_EQ(found, c.found < 0 ? kNoone : ids[c.found]) << c.what;
        }
    });
}

// With an enemy, the 13th sword in instance order is never considered
// however near; the queue is freed on every path (the next queue takes the
// same id).
TEST(BrainQueries, ClosestWeaponConsidersTwelveAndFreesItsQueue) {
    InPlayground([] {
        CInstance* self = System();
        CInstance* man = MakeFencer(1, 100, 150);
        CInstance* enemy = MakeFencer(2, 200, 150, 1);
        auto nextQueue = [] {
            double id = Builtin("ds_priority_create").Real();
            Builtin("ds_priority_destroy", id);
            return id;
        };
        const double queue = nextQueue();
        for (int i = 0; i < 13; ++i) Set(Create(obj::PickupContainer, 250 + i, 150), kslVar_x, 250 + i);
        std::vector<CInstance*> order;
        CInstance* other = self;
        for (With w(self, other, obj::PickupContainer); w.Next();) order.push_back(self);
        ASSERT_EQ(order.size(), 13u);
        Set(order[12], kslVar_x, 90);
        EXPECT_EQ(playerFindClosestWeaponSafeFrom(self, self, Id(man), Id(enemy)), kNoone)
            << "the twelve lie beyond the enemy";
        EXPECT_EQ(nextQueue(), queue);
        Set(enemy, kslVar_x, 300);
        CInstance* nearest = *std::min_element(order.begin(), order.end() - 1, [](CInstance* a, CInstance* b) {
            return Real(a, kslVar_x) < Real(b, kslVar_x);
        });
        EXPECT_EQ(playerFindClosestWeaponSafeFrom(self, self, Id(man), Id(enemy)), Id(nearest));
        EXPECT_EQ(nextQueue(), queue);
    });
}

TEST(BrainQueries, RoomPercentAndFirstMove) {
    InRoom("rMinesLeftB", [] {
        EXPECT_EQ(getLevelRoomPercent(System(), System()), 0.125);
        EXPECT_TRUE(firstMoveMade(System(), System())) << "outside the arcade ladder";
    });
    InRoom("rCastleLeftEnd", [] { EXPECT_EQ(getLevelRoomPercent(System(), System()), 1); });
    InPlayground([] {
        EXPECT_EQ(getLevelRoomPercent(System(), System()), 1);
        CInstance* arcade = Create(obj::ArcadeMode, 0, 0);
        EXPECT_FALSE(firstMoveMade(System(), System()));
        Set(arcade, kslVar_playerAttacked, 1);
        EXPECT_TRUE(firstMoveMade(System(), System()));
    });
}

}  // namespace
