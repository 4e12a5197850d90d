#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <tuple>
#include <vector>

#include "Option/Option_Main.h"
#include "Room/InstanceTree.h"
#include "Run/Collision_Pass.h"
#include "engine/Run/TestGame.h"
#include "support/FakeInstanceServices.h"

namespace {

using namespace testgame;

// Every object draws with sprite 0, a 16 x 16 square whose origin is its
// top-left corner.
struct CollisionPass : ::testing::Test {
    FakeInstanceServices assets;
    std::vector<std::tuple<int, int, int>> events;  // (code, self id, other id)
    std::function<void(int, CInstance*, CInstance*)> extra;

    void SetUp() override {
        Reset();
        assets.AddSprite(0, 16, 16, 0, 0);
    }
    void TearDown() override {
        Reset();
        InstanceTree_Drop();
        g_Options.fastCollision = false;
        g_Options.fastCollisionCompat = false;
    }
    void Begin(const std::vector<ObjDef>& objs, const RoomDef& room) {
        ASSERT_TRUE(Start(Build(objs, {room})));
        for (int i = 0; i < Object_Count(); i++) Object_Get(i)->sprite_index = 0;
        for (CInstance* inst = RunningRoom->instances.head; inst; inst = inst->next) inst->SetSpriteIndex(0);
        CurrentHandler() = [this](int code, CInstance* self, CInstance* other) {
            events.emplace_back(code, self->id, other->id);
            if (extra) extra(code, self, other);
        };
    }
    CInstance* Find(int id) { return Instance_FindById(id); }
    int Count(int code, int self) {
        return (int)std::count_if(events.begin(), events.end(),
                                  [&](auto& e) { return std::get<0>(e) == code && std::get<1>(e) == self; });
    }
};

ObjDef Obj(const char* name, std::vector<EventDef> events, bool solid = false) {
    ObjDef o(name);
    o.events = std::move(events);
    o.solid = solid;
    return o;
}

TEST_F(CollisionPass, AnObjectCollidingWithItselfMeetsEachPairBothWays) {
    RoomDef room("r");
    room.instances = {{10, 10, 0, 100001}, {15, 15, 0, 100002}, {300, 300, 0, 100003}};
    Begin({Obj("oBall", {{4, 0, 1}})}, room);
    Frame();
    EXPECT_EQ(Count(1, 100001), 2);
    EXPECT_EQ(Count(1, 100002), 2);
    EXPECT_EQ(Count(1, 100003), 0);
}

TEST_F(CollisionPass, AnInstanceMadeByACollisionWaitsForTheLaterRecords) {
    // Records (oA, oB) then (oC, oB).
    RoomDef room("r");
    room.instances = {{0, 0, 0, 100001}, {4, 4, 1, 100002}, {8, 8, 2, 100003}};
    Begin({Obj("oA", {{4, 1, 1}}), Obj("oB", {}), Obj("oC", {{4, 1, 2}})}, room);
    bool made = false;
    extra = [&](int code, CInstance*, CInstance*) {
        if (code == 1 && !made) {
            made = true;
            RunningRoom->CreateInstance(6, 6, 1)->SetSpriteIndex(0);
        }
    };
    Frame();
    EXPECT_EQ(Count(1, 100001), 1);  // the new oB is skipped by the record that made it
    EXPECT_EQ(Count(2, 100003), 2);  // and met by the later one
}

TEST_F(CollisionPass, SolidPairsGoBack) {
    RoomDef room("r");
    room.instances = {{0, 0, 0, 100001}, {60, 0, 1, 100002}};
    Begin({Obj("oMover", {{4, 1, 1}}), Obj("oWall", {}, true)}, room);
    CInstance* mover = Find(100001);
    mover->SetHSpeed(30);  // 30 then 60: the second step overlaps the wall
    Frame();
    EXPECT_EQ(mover->x, 30);
    Frame();
    EXPECT_EQ(Count(1, 100001), 1);
    // Advanced again after the event, still overlapping: back where it was.
    EXPECT_EQ(mover->x, 30);
}

TEST_F(CollisionPass, ASolidPairMadeNonSolidIsNotAdvancedAgain) {
    RoomDef room("r");
    room.instances = {{0, 0, 0, 100001}, {60, 0, 1, 100002}};
    Begin({Obj("oMover", {{4, 1, 1}}), Obj("oWall", {}, true)}, room);
    CInstance* mover = Find(100001);
    mover->SetHSpeed(30);
    extra = [&](int, CInstance* self, CInstance* other) {
        self->solid = false;
        other->solid = false;
    };
    Frame();
    Frame();
    EXPECT_EQ(mover->x, 30);  // went back before the event and stays
    Frame();
    EXPECT_EQ(mover->x, 60);  // nothing solid any more
}

// The tree way and the object-pair way perform the same events on a busy
// scene of two kinds of moving instances (with the compatibility flag, so
// that both round the boxes alike).
TEST_F(CollisionPass, TheTreeWayMeetsTheSamePairs) {
    auto run = [&](bool tree) {
        Reset();
        events.clear();
        g_Options.fastCollision = tree;
        g_Options.fastCollisionCompat = tree;  // boxes rounded as in the other way
        std::mt19937 rng(3);
        RoomDef room("r");
        std::uniform_int_distribution<int> pos(0, 400);
        for (int i = 0; i < 300; i++) room.instances.push_back({pos(rng), pos(rng), i % 2, 100001 + i});
        Begin({Obj("oA", {{4, 1, 1}}), Obj("oB", {{4, 0, 2}})}, room);
        std::uniform_real_distribution<float> v(-4, 4);
        for (CInstance* inst = RunningRoom->instances.head; inst; inst = inst->next) {
            inst->SetHSpeed(v(rng));
            inst->SetVSpeed(v(rng));
        }
        std::vector<std::vector<std::tuple<int, int, int>>> perFrame;
        for (int f = 0; f < 8; f++) {
            events.clear();
            Frame();
            std::sort(events.begin(), events.end());
            perFrame.push_back(events);
        }
        InstanceTree_Drop();
        return perFrame;
    };
    auto pairWay = run(false);
    auto treeWay = run(true);
    size_t total = 0;
    for (auto& f : pairWay) total += f.size();
    EXPECT_GT(total, 50u);
    EXPECT_EQ(treeWay, pairWay);
}

TEST_F(CollisionPass, PairListGrowsFromThirtyTwo) {
    int before = CollisionPairs_Capacity();
    if (before == 0) {
        CollisionPairs_Add(nullptr, nullptr);
        EXPECT_EQ(CollisionPairs_Capacity(), 64);
    }
}

}  // namespace
