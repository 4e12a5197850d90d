// The position commands change or destroy the instances at a point as they
// were when the command began, whatever the events they run create there.
#include <gtest/gtest.h>

#include "Run/Run_Command.h"
#include "engine/Graphics_API/NullGraphicsFixture.h"
#include "engine/Run/TestGame.h"
#include "support/TestSprites.h"

namespace {

using namespace testgame;

// Object 0 "Plain"; object 1 "Breeder", whose Create event makes a Plain
// where it stands; object 2 "Phoenix", whose Destroy event makes a Phoenix
// there. All wear a 16 x 16 sprite centred on their position.
class PositionCommands : public NullGraphicsTest {
protected:
    void SetUp() override {
        NullGraphicsTest::SetUp();
        Reset();
        Sprite_Init();
        TestSprite_Put(0, 16, 16, 8, 8, true);
        ObjDef plain("Plain"), breeder("Breeder"), phoenix("Phoenix");
        plain.events = {{0, 0, 1}};
        breeder.events = {{0, 0, 2}};
        phoenix.events = {{0, 0, 1}, {1, 0, 3}};
        RoomDef room("r");
        room.instances = {{0, 0, 0, 100001}, {2, 1, 0, 100002}, {100, 100, 2, 100003}, {101, 102, 2, 100004}};
        CurrentHandler() = [](int code, CInstance* self, CInstance*) {
            self->SetSpriteIndex(0);
            if (code == 2) Command_CreateInstance(0, self->x, self->y);
            if (code == 3) Command_CreateInstance(2, self->x, self->y);
        };
        ASSERT_TRUE(Start(Build({plain, breeder, phoenix}, {room})));
    }
    void TearDown() override {
        Reset();
        Sprite_Init();
        NullGraphicsTest::TearDown();
    }
    static int Live(int object) {
        int n = 0;
        for (CInstance* i = RunningRoom->instances.head; i; i = i->next)
            if (!i->destroyed && i->object_index == object) n++;
        return n;
    }
};

TEST_F(PositionCommands, EventsThatCreateAtThePointDoNotKeepTheWalkGoing) {
    // Each Plain at the point becomes a Breeder, which makes a new Plain
    // there: the new ones stay Plain.
    Command_PositionChange(1, 1, 1, true);
    EXPECT_EQ(Live(1), 2);
    EXPECT_EQ(Live(0), 2);
    // Each Phoenix at the point dies and leaves a new one there.
    Command_PositionDestroy(101, 101);
    EXPECT_EQ(Live(2), 2);
    for (CInstance* i = RunningRoom->instances.head; i; i = i->next)
        if (i->object_index == 2 && !i->destroyed) EXPECT_GT(i->id, 100004);
}

}  // namespace
