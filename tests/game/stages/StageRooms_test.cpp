// The stage rooms as the built game data holds them: their places in the
// room order, sizes and views, the placements the stages give exactly (or
// by count), the worm and its zone in the end rooms, and the position code
// and swords that entering each room leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Background/Background_Main.h"
#include "Object/Object_Main.h"
#include "game/GameRun.h"

namespace {

using gametest::InGame;
using gametest::RunGame;
using ksl::GlobalReal;
using ksl::SetGlobal;

// One stage room as the tests expect it. Four of the tests below lean on this table: the size test
// reads index, width, height and roomCode, the worm test reads roomCode through IsEnd, and the
// entering test reads index, roomCode and swords.
struct StageRoom {
    const char* name;
    // The index is the room's place in the room order, which room_goto and Room_Get take, so
    // inserting a room before a stage room shifts every index after it. Width and height are in
    // room pixels.
    int index, width, height;
    // The code follows the room's place within its stage, not the stage: 1 the centre, 2 and 3
    // left A and B, 5 and 6 right A and B, 4 and 7 the ends, 8 sudden death. The mines alone add
    // 11 and 9 for their C rooms. Rooms of different stages share codes, so a code alone does not
    // name a room.
    int roomCode;
    bool swords;  // the room gives swords (others leave them as they were)
};

// The rows follow the room order but leave gaps: 8 to 23 and 42 belong to no room listed here, so
// a row's position in this array is not its room index.
const StageRoom kRooms[] = {
    {"rCastleBCenter", 6, 1920, 240, 1, true},      {"rCaslteBRightA", 7, 1920, 240, 5, true},
    {"rCastleLeftEnd", 24, 960, 400, 4, false},     {"rCastleLeftB", 25, 960, 200, 3, false},
    {"rCastleLeftA", 26, 960, 272, 2, false},       {"rCastleCenter", 27, 1920, 240, 1, true},
    {"rCastleRightA", 28, 960, 280, 5, false},      {"rCastleRightB", 29, 960, 200, 6, false},
    {"rCastleRightEnd", 30, 960, 400, 7, false},    {"rCastleSuddenDeath", 31, 320, 200, 8, true},
    {"rMinesLeftEnd", 32, 720, 200, 4, false},      {"rMinesLeftC", 33, 480, 200, 11, true},
    {"rMinesLeftB", 34, 480, 200, 3, true},         {"rMinesLeftA", 35, 480, 200, 2, true},
    {"rMinesCenter", 36, 480, 600, 1, true},        {"rMinesRightA", 37, 480, 200, 5, true},
    {"rMinesRightB", 38, 480, 200, 6, true},        {"rMinesRightC", 39, 480, 200, 9, true},
    {"rMinesRightEnd", 40, 720, 200, 7, false},     {"rMinesSuddenDeath", 41, 320, 200, 8, true},
    {"rSkyLeftEnd", 43, 960, 200, 4, false},        {"rSkyLeftB", 44, 960, 200, 3, true},
    {"rSkyLeftA", 45, 960, 200, 2, true},           {"rSkyCenter", 46, 1920, 200, 1, true},
    {"rSkyRightA", 47, 960, 200, 5, true},          {"rSkyRightB", 48, 960, 200, 6, true},
    {"rSkyRightEnd", 49, 960, 200, 7, false},       {"rSkySuddenDeath", 50, 320, 200, 8, true},
    {"rWildsLeftEnd", 51, 960, 200, 4, false},      {"rWildsLeftB", 52, 960, 200, 3, false},
    {"rWildsLeftA", 53, 960, 200, 2, false},        {"rWildsCenter", 54, 1920, 200, 1, true},
    {"rWildsRightA", 55, 960, 200, 5, false},       {"rWildsRightB", 56, 960, 200, 6, false},
    {"rWildsRightEnd", 57, 960, 200, 7, false},     {"rWildsSuddenDeath", 58, 320, 200, 8, true},
};

// True for the eight rows with code 4 or 7, the left and right end of each of the four stages. It
// goes by the code and not the name, so a wrong roomCode in the table would also move the worm
// that EveryEndRoomHoldsOneWormAndOneZone expects.
bool IsEnd(const StageRoom& r) { return r.roomCode == 4 || r.roomCode == 7; }

// The placements the stages give, room by room: "Object x y [xscale yscale
// [angle]]" exactly, or "Object *n" for a count at places of the layout's
// choosing. The mines' right end room's worm zone reaches down to the
// ledge, as every other end room's does, so that a crawling fencer wakes
// the worm.
const std::pair<const char*, const char*> kPlacements[] = {
    {"rCastleLeftEnd", "Gorvath -112 -64; GorvathZone 448 288; ScreenEdge 81 112; CrowdFill 432 240 6.75 1.5; "
                       "WaterArea 0 368 60 1; oFireClouds *1"},
    {"rCastleLeftB", "Doorway 960 96; oFireClouds *1; BGFireRoomNoise *1; FallingRock *21"},
    {"rCastleLeftA", "Doorway 88 160; Doorway 408 160; Doorway 520 160; Doorway 960 128; Torch 824 160; "
                     "WallTorch 48 128; WallTorch 440 128; WallTorch 472 128; BallLight 290 93; BallLight 207 232; "
                     "BallLight 346 212; Bird 152 112; Bird 272 112; Bird 312 64; Bird 176 48; Bird 648 112; "
                     "FallingRock *28"},
    {"rCastleCenter", "Doorway 0 128; Doorway 210 128; Doorway 318 128; Doorway 1602 128; Doorway 1710 128; "
                      "Doorway 1920 128; o_chandelier 960 -256; GothicWindow 368 64; GothicWindow 432 64; "
                      "GothicWindow 496 64; GothicWindow 560 64; GothicWindow 624 64; GothicWindow 1296 64; "
                      "GothicWindow 1360 64; GothicWindow 1424 64; GothicWindow 1488 64; GothicWindow 1552 64; "
                      "Torch 784 160; Torch 1136 160; Torch 1808 128; Torch 1888 128; WallTorch 1628 96; "
                      "WallTorch 1672 96; Bird 621 51; Bird 1257 57; CenterRoomNoises *1"},
    {"rCastleRightA", "Doorway 0 128; Doorway 440 160; Doorway 552 160; Doorway 872 160; Doorway 960 160; "
                      "Torch 48 128; Torch 304 160; WallTorch 472 128; WallTorch 512 128; WallTorch 912 128; "
                      "BallLight 790 80; BallLight 638 211; Bird 192 48"},
    {"rCastleRightB", "Doorway 0 96; oFireClouds *1; BGFireRoomNoise *1; FallingRock *18"},
    {"rCastleRightEnd", "Gorvath 1056 -64; GorvathZone 512 288; ScreenEdge 880 112; CrowdFill 114 240 7.40625 1.5; "
                        "WaterArea 0 368 60 1; oFireClouds *1"},
    {"rCastleSuddenDeath", "ChandelierStill 160 -152"},
    {"rCastleBCenter", "Doorway *13; Doorway 0 176; Doorway 960 176; Doorway 1920 176; CenterRoomNoises *1"},
    {"rCaslteBRightA", "Doorway 0 176; Doorway 160 176; Doorway 320 176; Doorway 480 176; Doorway 1920 176; "
                       "oFireClouds *1; BGFireRoomNoise *1; CenterRoomNoises *1"},
    {"rMinesLeftEnd", "Doorway 688 112; WallTorch 704 92; Gorvath -24 228; GorvathZone 396 48; ScreenEdge 160 224; "
                      "CrowdFill 392 32 4.06349 1.01587; WormSurface 272 48; MiniWorm *3"},
    {"rMinesLeftC", "ConveyorRight 48 160 21 2.5; ConveyorLeft 264 160 21 3; Doorway 48 160; Doorway 432 160; "
                    "WallTorch 19 139; WallTorch 446 139; WormSurface 164 84; MiniWorm *5; LastScreenText *1"},
    {"rMinesLeftB", "ConveyorRight 32 128 26 5; Doorway 32 128; Doorway 436 160; WallTorch 13 106; WallTorch 454 140; "
                    "WormSurface 160 64; MiniWorm *7"},
    {"rMinesLeftA", "Doorway 4 96; Doorway 476 96; WallTorch 96 76; WallTorch 224 76; WallTorch 352 76; "
                    "WormSurface 176 36; MiniWorm *9"},
    {"rMinesCenter", "ConveyorRight 0 448 14 5; ConveyorLeft 368 448 13.7143 5; Smoosher 32 400; Smoosher 448 400; "
                     "Doorway 96 560; Doorway 384 560; Pump 240 560; Screw -64 64 -1.625 36 -333; "
                     "Screw 480 160 0.5 28 -22; Smoker 160 560; Smoker 192 560; Smoker 240 560; Smoker 288 560; "
                     "Smoker 320 560; WallTorch 51 539; WallTorch 413 540; MinesCenterCamera 240 328; "
                     "DroneSounds 240 496; WormSurface 196 416; MiniWorm *13"},
    {"rMinesRightA", "Doorway 4 96; Doorway 476 96; WallTorch 96 76; WallTorch 224 76; WallTorch 352 76; "
                     "WormSurface 176 36; MiniWorm *9"},
    {"rMinesRightB", "ConveyorLeft 240 128 26 4.75; Doorway 48 160; Doorway 448 128; WallTorch 20 140; "
                     "WallTorch 464 108; WormSurface 160 128; MiniWorm *7"},
    {"rMinesRightC", "ConveyorLeft 264 160 21 3.46667; ConveyorRight 48 160 21 2.75; Doorway 48 160; Doorway 432 160; "
                     "WallTorch 19 139; WallTorch 446 139; WormSurface 156 48; MiniWorm *6; LastScreenText *1"},
    {"rMinesRightEnd", "Doorway 32 112; WallTorch 15 92; Gorvath 752 240; GorvathZone 256 32 1 1.25; ScreenEdge 608 288; "
                       "CrowdFill 64 32 4.0634923 1.0158731; WormSurface 400 32; MiniWorm *3"},
    {"rMinesSuddenDeath", "ConveyorLeft 192 160 14 3; ConveyorRight 16 160 14 3.2"},
    {"rSkyLeftEnd", "Gorvath 1280 -80; GorvathZone 496 64; ScreenEdge 1088 -64; CrowdFill 240 48 10.25 1.25; "
                    "BgColorPulsate 704 32; Sun 624 32"},
    {"rSkyLeftB", "CloudBlockArea 192 80 7 4; CloudBlockArea 560 80 6.5 4; CloudPoof *42; DarkenClouds 256 16; "
                  "LastScreenText *1"},
    {"rSkyLeftA", "DefensiveBlock 128 96; DefensiveBlock 336 96; DefensiveBlock 544 96; CloudPoof *43; "
                  "FakeCloudPoof *4; DarkenClouds 480 32; WindSurface 416 16; LeavesBunch *2"},
    {"rSkyCenter", "CloudBlockArea 896 96 4.12903 1; DefensiveBlock 544 96; DefensiveBlock 1280 96; CloudPoof *49; "
                   "FakeCloudPoof *11; BgColorPulsate 960 32; DarkenClouds 928 48; Sun 944 80; WindSurface 992 32"},
    {"rSkyRightA", "DefensiveBlock 336 96; DefensiveBlock 544 96; DefensiveBlock 752 96; CloudPoof *36; "
                   "FakeCloudPoof *4; DarkenClouds 272 80; WindSurface 592 48; BackgroundParallaxReference 224 32; "
                   "BackgroundParallaxReference 256 16; LeavesBunch *1"},
    {"rSkyRightB", "CloudBlockArea 192 80 7 4; CloudBlockArea 560 80 6.5 4; CloudPoof *25; FakeCloudPoof *13; "
                   "DarkenClouds 80 16; LastScreenText *1"},
    {"rSkyRightEnd", "Gorvath -272 -80; GorvathZone 400 64; ScreenEdge -64 -48; CrowdFill 80 48 10.25 1.25; "
                     "BgColorPulsate 704 32; Sun 624 32; CloudPoof *33"},
    {"rSkySuddenDeath", "CloudBlockArea 32 96 1 0.5; CloudBlockArea 256 96 1 0.5; CloudPoof *47; "
                        "BgColorPulsate 320 48; DarkenClouds 176 16; Sun 112 32"},
    {"rWildsLeftEnd", "Gorvath -128 -64; GorvathZone 448 88; ScreenEdge 81 -88; CrowdFill 480 72 5.3333335 1.125; "
                      "WaterArea 0 168 60 1; LeavesBunch *8"},
    {"rWildsLeftB", "Doorway 160 160; Doorway 320 160; Window 198 72; Window 282 72; Window 320 112; Rain 496 56; "
                    "BackgroundParallaxReference 576 16; BackgroundParallaxReference 608 16; BGFolliageWarper *1; "
                    "GrassArea *1; LeavesBunch *19; WaterArea 0 168 60 1"},
    {"rWildsLeftA", "Rain 544 0; BackgroundParallaxReference 368 16; BackgroundParallaxReference 402 16; "
                    "Squirrel 440 84; BGFolliageWarper *1; LeavesBunch *13; WaterArea 0 168 60 1"},
    {"rWildsCenter", "Squirrel 960 88; ParticleWaterfall *3; WaterfallRoomEdges *1; WaterfallSounds *1; "
                     "Mistletoe *17; LeavesBunch *45; GrassArea *2; WaterArea 0 168 120 1"},
    {"rWildsRightA", "Rain 558 58; BackgroundParallaxReference 368 16; BackgroundParallaxReference 402 16; "
                     "Squirrel 440 84; BGFolliageWarper *1; WaterArea 0 168 60 1"},
    {"rWildsRightB", "Doorway 608 160; Doorway 784 160; Window 608 112; Window 656 72; Window 736 72; Rain 496 56; "
                     "Pedestal 704 72; BackgroundParallaxReference 192 40; BackgroundParallaxReference 224 56; "
                     "BGFolliageWarper *1; GrassArea *1; LeavesBunch *16; WaterArea 0 168 60.8 1"},
    {"rWildsRightEnd", "Gorvath 1056 -48; GorvathZone 512 88; ScreenEdge 880 -88; CrowdFill 96 64 6.75 1.2698413; "
                       "BackgroundParallaxReference 208 16; BackgroundParallaxReference 256 16; BGFolliageWarper *1; "
                       "LeavesBunch *16; WaterArea 0 168 60 1"},
    {"rWildsSuddenDeath", "ParticleWaterfall *5; Mistletoe *4; BGFolliageWarper *1; WaterArea 0 168 20 1"},
};

// Instances that a room's creation codes address by their place in its
// instance list: they stand in this order.
const std::pair<const char*, const char*> kCodeOrder[] = {
    {"rMinesCenter", "Smoosher 32 400; Smoosher 448 400"},
    {"rSkyRightA", "BackgroundParallaxReference 224 32; BackgroundParallaxReference 256 16; WindSurface 592 48"},
    {"rWildsLeftB", "Rain 496 56; BackgroundParallaxReference 576 16; BackgroundParallaxReference 608 16"},
    {"rWildsLeftA", "Rain 544 0; BackgroundParallaxReference 368 16; BackgroundParallaxReference 402 16"},
    {"rWildsRightA", "Rain 558 58; BackgroundParallaxReference 368 16; BackgroundParallaxReference 402 16"},
    {"rWildsRightB", "Rain 496 56; Pedestal 704 72; BackgroundParallaxReference 192 40; "
                     "BackgroundParallaxReference 224 56"},
    {"rWildsRightEnd", "BackgroundParallaxReference 208 16; BackgroundParallaxReference 256 16"},
};

// One item of a placement text after Parse. Either count is 0 or more and the other numbers mean
// nothing, or count is -1 and they describe one instance. The defaults are an unscaled, unturned
// instance, which is what an item giving only x and y stands for.
struct Expected {
    std::string object;
    int count = -1;  // a count, or -1 for one exact placement
    double x = 0, y = 0, xscale = 1, yscale = 1, angle = 0;
};

// Splits the text at semicolons and each item at blanks, so the space after a semicolon does no
// harm. Order is kept, which the kCodeOrder check relies on. An item of blanks alone, as a text
// ending in "; " would give, makes std::stod throw.
std::vector<Expected> Parse(const char* text) {
    std::vector<Expected> list;
    std::istringstream items(text);
    std::string item;
    while (std::getline(items, item, ';')) {
        std::istringstream words(item);
        Expected e;
        std::string first;
        // The second word is read as text because it may be a count or an x: "FallingRock *21" and
        // "Torch 824 160" part ways only here.
        words >> e.object >> first;
        if (first[0] == '*') {
            // The star is cut off before the conversion: "*21" gives 21.
            e.count = std::stoi(first.substr(1));
        } else {
            e.x = std::stod(first);
            words >> e.y;
            // Reading past the end of an item fails and leaves the variable as it was, so omitted
            // numbers keep their defaults. "Screw -64 64 -1.625 36 -333" fills all five,
            // "GorvathZone 256 32 1 1.25" keeps angle 0, and "Doorway 960 96" keeps scales 1 and 1
            // as well.
            if (words >> e.xscale) words >> e.yscale >> e.angle;
        }
        list.push_back(e);
    }
    return list;
}

// The place must agree exactly, while scales and angle may differ by less than 0.0001, since the
// texts give them as rounded decimals such as 4.12903 or 1.01587. Angles are compared as plain
// numbers: -333 does not match 27, though both point the same way.
bool Matches(const RoomInstanceRecord& r, const Expected& e, int32_t object) {
    return r.object_index == object && r.x == e.x && r.y == e.y && std::fabs(r.xscale - e.xscale) < 1e-4 &&
           std::fabs(r.yscale - e.yscale) < 1e-4 && std::fabs(r.angle - e.angle) < 1e-4;
}

// Turns a negative index, the answer for an unknown name, into a null pointer, so that a caller
// can report the missing room by its name.
CRoomClass* RoomNamed(const std::string& name) {
    int index = Room_FindByName(name.c_str());
    return index >= 0 ? Room_Get(index) : nullptr;
}

TEST(StageRooms, StandInTheRoomOrderWithTheirSizesAndViews) {
    InGame("", [](CInstance*) {
        for (const StageRoom& s : kRooms) {
            // The name must lead to the index, and the checks below read the room at that index,
            // so a swapped pair of rooms fails here even when both have the same size.
            EXPECT_EQ(Room_FindByName(s.name), s.index) << s.name;
            CRoomClass* room = Room_Get(s.index);
            // The lines below dereference the room. A failed ASSERT returns from the lambda, so
            // the rooms after this one go unchecked, whereas a failed EXPECT lets the loop go on.
            ASSERT_NE(room, nullptr) << s.name;
            EXPECT_EQ(room->width, s.width) << s.name;
            EXPECT_EQ(room->height, s.height) << s.name;
            EXPECT_EQ(room->speed, 60) << s.name;
            EXPECT_TRUE(room->views_enabled) << s.name;
            const RoomView& v = room->views[0];
            EXPECT_TRUE(v.visible) << s.name;
            EXPECT_EQ(v.wview, 320) << s.name;
            EXPECT_EQ(v.hview, 200) << s.name;
            // The port is 3.2 times the view both ways, 1024 / 320 and 640 / 200, so the picture
            // is not stretched.
            EXPECT_EQ(v.wport, 1024) << s.name;
            EXPECT_EQ(v.hport, 640) << s.name;
            // Every stage room but the sudden-death ones scrolls with a border.
            const bool suddenDeath = s.roomCode == 8;
            // The sudden-death rooms are 320 x 200, just the size of the view, so there is nowhere
            // to scroll. Every other room in the table is wider than the view.
            EXPECT_EQ(v.hborder, suddenDeath ? 32 : 280) << s.name;
            EXPECT_EQ(v.vborder, 32) << s.name;
            EXPECT_EQ(v.hspeed, suddenDeath ? -1 : 8) << s.name;
        }
    });
}

// Works in two passes over the rooms' stored instance records, without entering the rooms: first
// that each placement is there, then that the instances named in kCodeOrder stand in their order.
TEST(StageRooms, HoldEveryPlacementTheStagesGive) {
    InGame("", [](CInstance*) {
        for (const auto& [name, text] : kPlacements) {
            CRoomClass* room = RoomNamed(name);
            ASSERT_NE(room, nullptr) << name;
            const RecordList<RoomInstanceRecord>& list = room->template_instances;
            for (const Expected& e : Parse(text)) {
                // An unknown object name has to stop the check here: with no valid index, a
                // misspelt name would look like a missing instance.
                int32_t object = Object_FindByName(e.object.c_str());
                ASSERT_GE(object, 0) << e.object;
                int count = 0, matches = 0;
                for (int i = 0; i < list.count; ++i) {
                    // Both tallies are taken for every item, and the kind of item decides below
                    // which one counts.
                    count += list.records[i].object_index == object;
                    matches += Matches(list.records[i], e, object);
                }
                if (e.count >= 0) {
                    // A count takes in every instance of the object, also those listed exactly
                    // beside it: "Doorway *13" in rCastleBCenter includes the three doorways given
                    // by place, which leaves ten free ones.
                    EXPECT_EQ(count, e.count) << name << ": " << e.object;
                } else {
                    // Exactly one: 0 means the instance is missing or was moved, 2 that it was
                    // laid twice. An exact item does not limit how many others of the object stand
                    // elsewhere in the room; only a count does that.
                    EXPECT_EQ(matches, 1) << name << ": " << e.object << " at " << e.x << ", " << e.y;
                }
            }
        }
        for (const auto& [name, text] : kCodeOrder) {
            // The room is not tested for null here because each room in kCodeOrder is also in
            // kPlacements, where the first pass has asserted it. A room added to kCodeOrder needs
            // an entry there too.
            const RecordList<RoomInstanceRecord>& list = RoomNamed(name)->template_instances;
            int last = -1;
            for (const Expected& e : Parse(text)) {
                int32_t object = Object_FindByName(e.object.c_str());
                int at = -1;
                // Takes the first matching record and stays -1 if there is none. As last starts at
                // -1 and the comparison is strict, a missing instance fails as well as one out of
                // order.
                for (int i = 0; i < list.count && at < 0; ++i) at = Matches(list.records[i], e, object) ? i : -1;
                // Only the order counts, not the distance: other instances may stand between the
                // Rain and the Pedestal of rWildsRightB, as long as the Pedestal's position in the
                // list is the higher one.
                EXPECT_GT(at, last) << name << ": " << e.object << " at " << e.x << ", " << e.y << " out of order";
                last = at;
            }
        }
    });
}

// Each end room holds one worm and one zone; no other room holds either.
TEST(StageRooms, EveryEndRoomHoldsOneWormAndOneZone) {
    // Counts by object alone, so a worm or zone that was moved still passes here; its exact place
    // is checked through kPlacements.
    InGame("", [](CInstance*) {
        for (const StageRoom& s : kRooms) {
            const RecordList<RoomInstanceRecord>& list = Room_Get(s.index)->template_instances;
            int worms = 0, zones = 0;
            for (int i = 0; i < list.count; ++i) {
                worms += list.records[i].object_index == obj::Gorvath;
                zones += list.records[i].object_index == obj::GorvathZone;
            }
            // The 0 matters as much as the 1: it catches a worm or zone put into a side, centre or
            // sudden-death room, which kPlacements would not notice.
            EXPECT_EQ(worms, IsEnd(s) ? 1 : 0) << s.name;
            EXPECT_EQ(zones, IsEnd(s) ? 1 : 0) << s.name;
        }
    });
}

// Entering a stage room sets its position code, and swords where the stage
// gives them; the ends and the castle's and wilds' side rooms leave swords
// as the room before left them (0 here).
TEST(StageRooms, EnteringEachSetsItsCodeAndSwords) {
    for (const StageRoom& s : kRooms) {
        // -2 stands for "not read yet". It is no room's code and no value of swords, so a room
        // that is never reached within the run fails both checks below.
        double code = -2, swords = -2;
        // Each room gets a run of its own that starts in rPlayground, so every stage room is
        // entered by the same kind of room change and not from its neighbour.
        gametest::Run run = RunGame(
            "{\"room\": \"rPlayground\", \"frames\": 3}",
            [&] {
                // Cleared before the change of room, so that a 1 read afterwards was set on the
                // way into the room, and a room that leaves swords alone shows 0.
                SetGlobal(kslVar_swords, 0);
                gametest::Builtin("room_goto", s.index);
            },
            [&](const sim::SimStep&) {
                // Steps seen before the change has happened are passed over, and once code is set
                // later steps are too, so both values come from the first step seen in the room.
                if (CurrentRoomIndex != s.index || code != -2) return;
                code = GlobalReal(kslVar_roomCode);
                swords = GlobalReal(kslVar_swords);
            });
        ASSERT_EQ(run.code, 0) << s.name << ": " << run.error;
        EXPECT_EQ(code, s.roomCode) << s.name;
        EXPECT_EQ(swords, s.swords ? 1 : 0) << s.name;
    }
}

// data/art/backgrounds.txt lists every background in index order with its
// size; the built game holds them so.
TEST(StageBackgrounds, TheBuildHoldsTheListedBackgroundsAtTheirSizes) {
    // The list is read from the source tree at run time, by a path relative to the fixtures, so
    // the test needs that tree beside it.
    std::ifstream list(FixturesDir() + "/../../data/art/backgrounds.txt");
    ASSERT_TRUE(list.good());
    struct Listed {
        std::string name;
        int width, height;
    };
    std::vector<Listed> listed;
    std::string line;
    while (std::getline(list, line)) {
        std::istringstream words(line);
        Listed l;
        // Blank lines fail on the name and lines starting with # are skipped. A line whose two
        // sizes cannot be read is dropped too, which moves every later entry down by one and shows
        // as wrong indices below.
        if (words >> l.name && l.name[0] != '#' && words >> l.width >> l.height) listed.push_back(l);
    }
    // With an empty list the loop below would check nothing and the test would pass.
    ASSERT_FALSE(listed.empty());
    InGame("", [&](CInstance*) {
        for (size_t i = 0; i < listed.size(); ++i) {
            // An entry's position among the kept lines is its index: the third background must be
            // found at 2. Backgrounds beyond the end of the list are not looked at.
            EXPECT_EQ(Background_Find(listed[i].name.c_str()), static_cast<int>(i)) << listed[i].name;
            EXPECT_EQ(gametest::Builtin("background_get_width", static_cast<double>(i)).Real(), listed[i].width)
                << listed[i].name;
            EXPECT_EQ(gametest::Builtin("background_get_height", static_cast<double>(i)).Real(), listed[i].height)
                << listed[i].name;
        }
    });
}

}  // namespace
