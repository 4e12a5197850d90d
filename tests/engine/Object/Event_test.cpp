// Event dispatch: inheritance, the nesting limit, the room-change gate and
// the per-event object lists, over objects read from OBJT bytes.
#include <gtest/gtest.h>

#include "engine/Run/TestGame.h"
#include "support/RuntimeErrorCapture.h"

using namespace testgame;

namespace {

class EventTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }

    // grand (0) <- parent (1) <- child (2); loner (3); target family:
    // tparent (4) <- tchild (5).
    void Load(std::vector<ObjDef> objs) {
        std::string error;
        RoomDef r("r");
        ASSERT_TRUE(Start(Build(objs, {r}), &error)) << error;
    }
};

TEST_F(EventTest, InheritedHandlerRunsWithTheAncestorAsEventObject) {
    ObjDef grand("grand"), parent("parent"), child("child");
    grand.events = {{EVENT_STEP, 0, 1}};
    parent.parent = 0;
    child.parent = 1;
    Load({grand, parent, child});
    std::vector<int> seen;
    CurrentHandler() = [&](int, CInstance*, CInstance*) { seen.push_back(CurrentEventObject); };
    CInstance* c = RunningRoom->CreateInstance(0, 0, 2);
    Event_Perform(c, c, EVENT_STEP, 0);
    EXPECT_EQ(seen, std::vector<int>{0});
    // Listed for Step through the grandparent; an object with no handler in
    // its chain is not.
    const EventObjectList& list = EventObjectLists_Get(EVENT_STEP, 0);
    EXPECT_EQ(std::vector<int>(list.objects, list.objects + list.count), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(EventObjectLists_Get(EVENT_STEP, 1).count, 0);
}

TEST_F(EventTest, EventInheritedRunsEachAncestorOnce) {
    ObjDef grand("grand"), parent("parent"), child("child");
    grand.events = {{EVENT_CREATE, 0, 1}};
    parent.parent = 0;
    parent.events = {{EVENT_CREATE, 0, 2}};
    child.parent = 1;
    child.events = {{EVENT_CREATE, 0, 3}};
    Load({grand, parent, child});
    std::vector<std::pair<int, int>> seen;
    CurrentHandler() = [&](int code, CInstance* self, CInstance* other) {
        seen.push_back({code, CurrentEventObject});
        Event_PerformInherited(self, other);
        EXPECT_EQ(CurrentEventObject, code - 1);  // restored after the inner event
    };
    CInstance* c = RunningRoom->CreateInstance(0, 0, 2);
    Event_Perform(c, c, EVENT_CREATE, 0);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{3, 2}, {2, 1}, {1, 0}}));
}

TEST_F(EventTest, CollisionHandlersMatchTheOtherObjectsAncestors) {
    ObjDef a("a"), tgrand("tgrand"), tparent("tparent"), tchild("tchild"), aparent("aparent");
    tparent.parent = 1;
    tchild.parent = 2;
    // a handles collisions with the grandparent and the parent: the parent's wins.
    a.events = {{EVENT_COLLISION, 1, 10}, {EVENT_COLLISION, 2, 11}};
    Load({a, tgrand, tparent, tchild, aparent});
    int found;
    CEvent* ev = Event_FindInherited(0, EVENT_COLLISION, 3, &found);
    ASSERT_NE(ev, nullptr);
    EXPECT_EQ(ev->code->code_id, 11);
    EXPECT_EQ(found, 0);
}

TEST_F(EventTest, CollisionWithTheObjectItselfInSelfsParentWins) {
    ObjDef selfParent("selfParent"), self("self"), other("other"), otherParent("otherParent");
    self.parent = 0;
    other.parent = 3;
    selfParent.events = {{EVENT_COLLISION, 2, 20}};
    self.events = {{EVENT_COLLISION, 3, 21}};
    Load({selfParent, self, other, otherParent});
    int found;
    CEvent* ev = Event_FindInherited(1, EVENT_COLLISION, 2, &found);
    ASSERT_NE(ev, nullptr);
    EXPECT_EQ(ev->code->code_id, 20);
    EXPECT_EQ(found, 0);
}

TEST_F(EventTest, CollisionPairsAreListedOnceInFirstMetOrder) {
    std::vector<ObjDef> objs;
    for (int i = 0; i < 8; i++) objs.emplace_back("o" + std::to_string(i));
    objs[3].events = {{EVENT_COLLISION, 7, 1}};
    objs[7].events = {{EVENT_COLLISION, 3, 2}, {EVENT_COLLISION, 5, 3}};
    Load(objs);
    ASSERT_EQ(CollisionObjectPairs_Count(), 2);
    EXPECT_EQ(CollisionObjectPairs_Get(0)->a, 3);
    EXPECT_EQ(CollisionObjectPairs_Get(0)->b, 7);
    EXPECT_EQ(CollisionObjectPairs_Get(1)->a, 7);
    EXPECT_EQ(CollisionObjectPairs_Get(1)->b, 5);
    EXPECT_TRUE(Object_Get(5)->flags & OBJECT_FLAG_COLLISIONS_LISTED);
    EXPECT_FALSE(Object_Get(4)->flags & OBJECT_FLAG_COLLISIONS_LISTED);
}

TEST_F(EventTest, ThirtyTwoNestedEventsRunAndTheThirtyThirdIsRefused) {
    ObjDef o("o");
    o.events = {{EVENT_OTHER, OTHER_USER0, 1}};
    Load({o});
    RuntimeErrorCapture errors;
    int depth = 0, deepest = 0;
    CurrentHandler() = [&](int, CInstance* self, CInstance* other) {
        deepest = std::max(deepest, ++depth);
        Event_PerformUser(self, other, 0);
        EXPECT_EQ(CurrentEventType, EVENT_OTHER);
        depth--;
    };
    CInstance* i = RunningRoom->CreateInstance(0, 0, 0);
    Event_PerformUser(i, i, 0);
    EXPECT_EQ(deepest, 32);
    EXPECT_EQ(EventDepth, 0);
    EXPECT_TRUE(errors.Raised());
}

TEST_F(EventTest, PendingRoomChangeLetsOnlyTheGatesEventsThrough) {
    ObjDef plain("plain"), keeper("keeper");
    keeper.persistent = true;
    for (ObjDef* o : {&plain, &keeper})
        o->events = {{EVENT_STEP, 0, 1}, {EVENT_DRAW, 0, 2}, {EVENT_DESTROY, 0, 3},
                     {EVENT_OTHER, OTHER_USER0, 4}, {EVENT_CLEANUP, 0, 5}};
    Load({plain, keeper});
    std::vector<int> ran;
    CurrentHandler() = [&](int code, CInstance* self, CInstance*) { ran.push_back(code * 10 + self->object_index); };
    CInstance* p = RunningRoom->CreateInstance(0, 0, 0);
    CInstance* k = RunningRoom->CreateInstance(0, 0, 1);
    PendingRoomCode = 0;
    for (CInstance* i : {p, k})
        for (auto [type, sub] : std::vector<std::pair<int, int>>{{EVENT_STEP, 0}, {EVENT_DRAW, 0}, {EVENT_DESTROY, 0},
                                                                 {EVENT_OTHER, OTHER_USER0}, {EVENT_CLEANUP, 0}})
            Event_Perform(i, i, type, sub);
    PendingRoomCode = ROOM_CODE_NONE;
    // The plain instance in a plain room keeps Destroy, user events and
    // Clean Up; the persistent one keeps everything.
    EXPECT_EQ(ran, (std::vector<int>{30, 40, 50, 11, 21, 31, 41, 51}));
}

TEST_F(EventTest, ObjectRecordFieldsAndSpriteFlagBit) {
    ObjDef a("alpha"), b("beta");
    a.depth = -7;
    a.solid = true;
    b.parent = 0;
    Load({a, b});
    EXPECT_STREQ(Object_GetName(0), "alpha");
    EXPECT_STREQ(Object_GetName(9), "<undefined>");
    EXPECT_EQ(Object_FindByName("beta"), 1);
    EXPECT_EQ(Object_Get(0)->depth, -7);
    EXPECT_EQ(Object_Get(0)->flags & 7u, OBJECT_FLAG_SOLID | OBJECT_FLAG_VISIBLE);
    EXPECT_EQ(Object_Get(1)->parent, Object_Get(0));
    EXPECT_TRUE(Object_Get(1)->HasAncestor(0));
    EXPECT_FALSE(Object_Get(0)->HasAncestor(0));
    EXPECT_EQ(Object_Add(), 2);
    EXPECT_STREQ(Object_GetName(2), "__newobject2");
}

// Edits a built game's bytes at the word holding `from` in the OBJT chunk.
bool Patch(GameBytes& g, size_t at, uint32_t value) {
    for (int i = 0; i < 4; i++) g.data[at + i] = (uint8_t)(value >> (8 * i));
    return true;
}

TEST_F(EventTest, BadCountsAndOffsetsFailTheLoadNamingTheChunk) {
    ObjDef a("alpha");
    a.events = {{EVENT_STEP, 0, 1}};
    GameBytes base = Build({a}, {RoomDef("r")});
    uint32_t record = base.data[base.objt.start + 4] | base.data[base.objt.start + 5] << 8 |
                      base.data[base.objt.start + 6] << 16 | base.data[base.objt.start + 7] << 24;
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
    } cases[] = {
        {"object count", base.objt.start, 0x40000000},
        {"record offset", base.objt.start + 4, (uint32_t)base.data.size() + 100},
        {"name offset", record, 0xFFFFFFF0},
        {"point count", record + 64, 0x10000000},
        {"event type count", record + 80, 99},
        {"parent cycle", record + 24, 0},
    };
    for (const Case& c : cases) {
        Reset();
        GameBytes g = base;
        Patch(g, c.at, c.value);
        std::string error;
        InstallCode();
        EXPECT_FALSE(Object_Load(g.data.data(), g.data.size(), g.objt.start, g.objt.length, 16, &error)) << c.what;
        EXPECT_EQ(error.rfind("OBJT: ", 0), 0u) << c.what << ": " << error;
        EXPECT_EQ(Object_Count(), 0) << c.what;
    }
}

}  // namespace
