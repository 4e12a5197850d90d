// The test family: five rooms that only the test game holds, after the
// game's own, with the codes of a stage and a flat floor to run on.
#include <gtest/gtest.h>

#include <string>

#include "game/GameRun.h"

namespace {

using gametest::RunGame;

// The game's own data holds none of the test rooms; the test game holds
// them after its own, in the family's order.
TEST(TestFamily, OnlyTheTestGameHoldsItsRooms) {
    int shipped = -2, first = -2, last = -2, playground = -2;
    EXPECT_EQ(RunGame("{\"frames\": 1}", [&] { shipped = Room_FindByName("rTestCenter"); }).code, 0);
    EXPECT_EQ(shipped, -1);
    gametest::Run run = RunGame("{\"game\": \"gorvath-test.kdat\", \"frames\": 1}", [&] {
        first = Room_FindByName("rTestLeftEnd");
        last = Room_FindByName("rTestRightEnd");
        playground = Room_FindByName("rPlayground");
    });
    EXPECT_EQ(run.code, 0) << run.error;
    EXPECT_EQ(first, 62);
    EXPECT_EQ(last, 66);
    EXPECT_EQ(playground, rm::rPlayground) << "the game's own rooms keep their places";
}

// Entering each room sets its position code (and swords in the middle
// rooms); a fencer dropped in (falling, dropDown) comes to rest on the
// floor; the middle rooms hold a respawn point every 16 pixels along the
// floor, the ends one.
TEST(TestFamily, EachRoomSetsItsCodeAndHoldsAFencerOnItsFloor) {
    struct Case {
        const char* room;
        int roomCode;
        bool swords;
        int floor, respawnPoints;
    } const cases[] = {
        {"rTestLeftEnd", 4, false, 368, 1}, {"rTestLeftA", 2, true, 168, 60},    {"rTestCenter", 1, true, 168, 120},
        {"rTestRightA", 5, true, 168, 60},  {"rTestRightEnd", 7, false, 368, 1},
    };
    for (const Case& c : cases) {
        const std::string room = c.room, code = std::to_string(c.roomCode), floor = std::to_string(c.floor);
        std::string expect = "{\"step\": 0, \"room\": \"" + room + "\"}, {\"step\": 0, \"var\": \"global.roomCode\", "
                             "\"is\": " + code + "}, {\"step\": 0, \"count\": \"RespawnPoint\", \"is\": " +
                             std::to_string(c.respawnPoints) + "}, {\"step\": 89, \"var\": \"YellowPlayer.y\", \"is\": " +
                             floor + "}, {\"step\": 89, \"var\": \"YellowPlayer.onGround\", \"is\": 1}";
        if (c.swords) expect += ", {\"step\": 0, \"var\": \"global.swords\", \"is\": 1}";
        gametest::Run run = RunGame("{\"game\": \"gorvath-test.kdat\", \"room\": \"" + room + "\", \"frames\": 90, "
                                    "\"system\": {\"flow\": 4}, \"instances\": [{\"object\": \"Match\"}, "
                                    "{\"object\": \"YellowPlayer\", \"x\": 400, \"y\": " +
                                    std::to_string(c.floor - 80) + ", \"variables\": {\"state\": 18}}], "
                                    "\"expect\": [" + expect + "]}");
        EXPECT_EQ(run.code, 0) << room << ": " << run.error;
    }
}

// The end rooms are closed by a wall at their outer edge: a fencer running
// toward it stops against it.
TEST(TestFamily, TheEndsAreClosedAtTheirOuterEdge) {
    for (const char* room : {"rTestLeftEnd", "rTestRightEnd"}) {
        const bool left = std::string(room) == "rTestLeftEnd";
        const std::string x = left ? "40" : "920", speed = left ? "-6" : "6";
        gametest::Run run = RunGame(std::string("{\"game\": \"gorvath-test.kdat\", \"room\": \"") + room +
                                    "\", \"frames\": 60, \"instances\": [{\"object\": \"Match\"}, {\"object\": "
                                    "\"YellowPlayer\", \"x\": " + x + ", \"y\": 368, \"variables\": {\"state\": 52, \"hspd\": " +
                                    speed + "}}], \"input\": [{\"step\": 0, \"player1\": [" + (left ? "1, 0" : "0, 1") +
                                    ", 0, 0, 0, 0]}], \"expect\": [{\"step\": 59, \"var\": \"YellowPlayer.x\", \"is\": " +
                                    (left ? "18" : "942") + ", \"within\": 2}]}");
        EXPECT_EQ(run.code, 0) << room << ": " << run.error;
    }
}

}  // namespace
