// The action built-ins on instances of a small game: each family with the
// relative flag off and on, the direct entries, and their registration.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Code/BuiltinTable.h"
#include "Code/ErrorReport.h"
#include "Core/RunFlags.h"
#include "Function/Function_Action.h"
#include "Option/Option_Main.h"
#include "Particle/Particle_Main.h"
#include "Platform/Random.h"
#include "Variable/BuiltinVar_Global.h"
#include "engine/Function/ActionCall.h"
#include "engine/Run/TestGame.h"
#include "support/FakeInstanceServices.h"
#include "support/TempSandbox.h"

namespace {

using namespace testgame;

// Sets up a fresh game for each test, calls the actions by name through the built-in table and
// checks the fields, globals, reports and events they leave behind. A test calls Begin first,
// because that starts the room and sets self, on which Act runs. Most checks go through tables of
// cases that put the state back before each row, so a row can be read alone. The relative flag,
// the random seed and the built-in table are globals: SetUp gives them known values, and TearDown
// turns the flag off and empties the table. Where an action also has a direct C++ entry, some
// tests call it too, setting the flag by hand.
class Actions : public ::testing::Test {
protected:
    CInstance* self = nullptr;
    ErrorReports reports;

    void SetUp() override {
        Reset();
        // The table is emptied before registering, so that only the actions registered here are in
        // it.
        Builtin_FreeTable();
        Action_RegisterFunctions();
        ActionRelative = false;
        Random_SetSeed(1);  // an unseeded generator only ever draws 0
    }
    void TearDown() override {
        ActionRelative = false;
        Reset();
        Builtin_FreeTable();
    }
    // A room of the instances (object 0 unless given), self the first.
    void Begin(std::vector<InstDef> instances, std::vector<ObjDef> objects = {ObjDef("oA"), ObjDef("oB")}) {
        // The second room, r2, is there for the room actions: it gives the running room a next one
        // but no previous one. The ASSERT returns from Begin alone, not from the test that called
        // it, so self stays null when the start fails.
        RoomDef room("r");
        room.instances = std::move(instances);
        ASSERT_TRUE(Start(Build(objects, {room, RoomDef("r2")})));
        self = RunningRoom->instances.head;
    }
    // Runs an action as self with the relative flag set just for this call; the flag is put back
    // afterwards. Tests of the flag itself must therefore use CallAs or write ActionRelative
    // directly.
    Val Act(const char* name, std::vector<Val> args = {}, bool relative = false) {
        return ActAs(self, name, std::move(args), relative);
    }
    // Walks the running room's list and skips instances marked destroyed, since a destroyed
    // instance can still be linked there.
    int Count(int object) {
        int n = 0;
        for (CInstance* i = RunningRoom->instances.head; i; i = i->next) n += !i->destroyed && i->object_index == object;
        return n;
    }
};

// A plain TEST without the fixture, so it fills and empties the table itself. Order matters as
// well as content: entry i of the table must be row i of the list, and a name added, dropped or
// moved shows up as a mismatch from that index on.
TEST(ActionRegistration, TheTableHoldsTheActionsInTheirOrderWithTheirArgumentCounts) {
    struct Expected {
        const char* name;
        int count;
    };
    // Both spellings, color and colour, are entries of their own, each with its own row. A new
    // action needs a row here at the place where it is registered.
    static const Expected expected[] = {
        {"action_path_old", 3}, {"action_set_sprite", 2}, {"action_draw_font", 1}, {"action_draw_font_old", 6},
        {"action_fill_color", 1}, {"action_fill_colour", 1}, {"action_line_color", 1}, {"action_line_colour", 1},
        {"action_highscore", 0}, {"action_set_relative", 1}, {"action_move", 2}, {"action_set_motion", 2},
        {"action_set_hspeed", 1}, {"action_set_vspeed", 1}, {"action_set_gravity", 2}, {"action_set_friction", 1},
        {"action_move_point", 3}, {"action_move_to", 2}, {"action_move_start", 0}, {"action_move_random", 2},
        {"action_snap", 2}, {"action_wrap", 1}, {"action_reverse_xdir", 0}, {"action_reverse_ydir", 0},
        {"action_move_contact", 3}, {"action_bounce", 2}, {"action_path", 4}, {"action_path_end", 0},
        {"action_path_position", 1}, {"action_path_speed", 1}, {"action_linear_step", 4},
        {"action_potential_step", 4}, {"action_kill_object", 0}, {"action_create_object", 3},
        {"action_create_object_motion", 5}, {"action_create_object_random", 6}, {"action_change_object", 2},
        {"action_kill_position", 2}, {"action_sprite_set", 3}, {"action_sprite_transform", 4},
        {"action_sprite_color", 2}, {"action_sprite_colour", 2}, {"action_sound", 2}, {"action_end_sound", 1},
        {"action_if_sound", 1}, {"action_another_room", 1}, {"action_current_room", 0}, {"action_previous_room", 0},
        {"action_next_room", 0}, {"action_if_previous_room", 0}, {"action_if_next_room", 0}, {"action_set_alarm", 2},
        {"action_sleep", 2}, {"action_set_timeline", 2}, {"action_set_timeline_position", 1},
        {"action_set_timeline_speed", 1}, {"action_timeline_set", 4}, {"action_timeline_start", 0},
        {"action_timeline_pause", 0}, {"action_timeline_stop", 0}, {"action_message", 1}, {"action_show_info", 0},
        {"action_show_video", 3}, {"action_end_game", 0}, {"action_restart_game", 0}, {"action_save_game", 1},
        {"action_load_game", 1}, {"action_replace_sprite", 3}, {"action_replace_sound", 2},
        {"action_replace_background", 2}, {"action_if_empty", 3}, {"action_if_collision", 3}, {"action_if", 1},
        {"action_if_number", 3}, {"action_if_object", 3}, {"action_if_question", 1}, {"action_if_dice", 1},
        {"action_if_mouse", 1}, {"action_if_aligned", 2}, {"action_execute_script", 6}, {"action_inherited", 0},
        {"action_if_variable", 3}, {"action_draw_variable", 3}, {"action_set_score", 1}, {"action_if_score", 2},
        {"action_draw_score", 3}, {"action_highscore_show", 11}, {"action_highscore_clear", 0},
        {"action_set_life", 1}, {"action_if_life", 2}, {"action_draw_life", 3}, {"action_draw_life_images", 3},
        {"action_set_health", 1}, {"action_if_health", 2}, {"action_draw_health", 6}, {"action_set_caption", 6},
        {"action_partsyst_create", 1}, {"action_partsyst_destroy", 0}, {"action_partsyst_clear", 0},
        {"action_parttype_create_old", 6}, {"action_parttype_create", 6}, {"action_parttype_color", 6},
        {"action_parttype_colour", 6}, {"action_parttype_life", 3}, {"action_parttype_speed", 6},
        {"action_parttype_gravity", 3}, {"action_parttype_secondary", 5}, {"action_partemit_create", 6},
        {"action_partemit_destroy", 1}, {"action_partemit_burst", 3}, {"action_partemit_stream", 3},
        {"action_cd_play", 2}, {"action_cd_stop", 0}, {"action_cd_pause", 0}, {"action_cd_resume", 0},
        {"action_cd_present", 0}, {"action_cd_playing", 0}, {"action_set_cursor", 2}, {"action_webpage", 1},
        {"action_draw_sprite", 4}, {"action_draw_background", 4}, {"action_draw_text", 3},
        {"action_draw_text_transformed", 6}, {"action_draw_rectangle", 5}, {"action_draw_gradient_hor", 6},
        {"action_draw_gradient_vert", 6}, {"action_draw_ellipse", 5}, {"action_draw_ellipse_gradient", 6},
        {"action_draw_line", 4}, {"action_draw_arrow", 5}, {"action_color", 1}, {"action_colour", 1},
        {"action_font", 2}, {"action_fullscreen", 1}, {"action_snapshot", 1}, {"action_effect", 6}
    };
    Builtin_FreeTable();
    Action_RegisterFunctions();
    // This has to be an ASSERT: the loop below is bounded by BuiltinCount but also indexes
    // expected, so a longer table would read past the end of the list.
    ASSERT_EQ(BuiltinCount, static_cast<int>(std::size(expected)));
    for (int i = 0; i < BuiltinCount; i++) {
        EXPECT_STREQ(BuiltinTable[i].name, expected[i].name) << i;
        EXPECT_EQ(BuiltinTable[i].argumentCount, expected[i].count) << expected[i].name;
    }
    // One shared function behind the names that do nothing.
    for (const char* name : {"action_path_old", "action_draw_font", "action_draw_font_old", "action_fill_color",
                             "action_fill_colour", "action_line_color", "action_line_colour"})
        EXPECT_EQ(BuiltinTable[Builtin_FindIndex(name)].function,
                  BuiltinTable[Builtin_FindIndex("action_highscore")].function)
            << name;
    Builtin_FreeTable();
}

// Each motion action from the same start, the flag off and on.
TEST_F(Actions, MotionActionsApplyTheRelativeFlagToWhatTheyTake) {
    Begin({{100, 200, 0, 100001}});
    // Each row gives the whole state after the action, so a field the action should leave alone is
    // checked too. The start is position 100,200, speeds 2 and 1, gravity 0.5 towards 270 and
    // friction 0.25. Relative set_gravity {90, 1} adds both arguments: 270 + 90 = 360, which is
    // not folded back to 0, and 0.5 + 1 = 1.5. Relative set_motion {0, 3} adds a vector of length
    // 3 pointing right, so 2,1 becomes 5,1; without the flag the old motion is replaced by 3,0.
    struct Case {
        const char* name;
        std::vector<Val> args;
        bool relative;
        float x, y, hspeed, vspeed, gravity, gravityDirection, friction;
    } cases[] = {
        {"action_set_hspeed", {3}, false, 100, 200, 3, 1, 0.5f, 270, 0.25f},
        {"action_set_hspeed", {3}, true, 100, 200, 5, 1, 0.5f, 270, 0.25f},
        {"action_set_vspeed", {-4}, true, 100, 200, 2, -3, 0.5f, 270, 0.25f},
        {"action_set_gravity", {90, 1}, false, 100, 200, 2, 1, 1, 90, 0.25f},
        {"action_set_gravity", {90, 1}, true, 100, 200, 2, 1, 1.5f, 360, 0.25f},
        {"action_set_friction", {0.5}, true, 100, 200, 2, 1, 0.5f, 270, 0.75f},
        {"action_move_to", {0, 0}, true, 100, 200, 2, 1, 0.5f, 270, 0.25f},
        {"action_move_to", {10, -20}, true, 110, 180, 2, 1, 0.5f, 270, 0.25f},
        {"action_move_to", {10, -20}, false, 10, -20, 2, 1, 0.5f, 270, 0.25f},
        {"action_move_start", {}, false, 100, 200, 2, 1, 0.5f, 270, 0.25f},
        {"action_reverse_xdir", {}, false, 100, 200, -2, 1, 0.5f, 270, 0.25f},
        {"action_reverse_ydir", {}, true, 100, 200, 2, -1, 0.5f, 270, 0.25f},
        {"action_set_motion", {0, 3}, false, 100, 200, 3, 0, 0.5f, 270, 0.25f},
        {"action_set_motion", {0, 3}, true, 100, 200, 5, 1, 0.5f, 270, 0.25f},
    };
    for (const Case& c : cases) {
        // Put back before every row, because the row before has changed some of these values on
        // the same instance.
        self->SetPosition(100, 200);
        self->SetHSpeed(2);
        self->SetVSpeed(1);
        self->gravity = 0.5f;
        self->gravity_direction = 270;
        self->friction = 0.25f;
        Act(c.name, c.args, c.relative);
        std::string what = std::string(c.name) + (c.relative ? " relative" : "");
        EXPECT_FLOAT_EQ(self->x, c.x) << what;
        EXPECT_FLOAT_EQ(self->y, c.y) << what;
        EXPECT_NEAR(self->hspeed, c.hspeed, 1e-5) << what;
        EXPECT_NEAR(self->vspeed, c.vspeed, 1e-5) << what;
        EXPECT_FLOAT_EQ(self->gravity, c.gravity) << what;
        EXPECT_FLOAT_EQ(self->gravity_direction, c.gravityDirection) << what;
        EXPECT_FLOAT_EQ(self->friction, c.friction) << what;
    }
}

// The nine characters are the cells of a 3 by 3 grid, read from the bottom row up and left to
// right. Character 0 is 225 degrees, 2 is 315, 3 is 180 and 7 is 90, while 4 in the middle means
// stop. A string that is not nine long is reported and leaves the motion as it was.
TEST_F(Actions, MoveReadsItsGridAndRejectsAnyOtherLength) {
    Begin({{100, 200, 0, 100001}});
    struct Case {
        const char* cells;
        bool relative;
        float speed, direction;
        const char* report;
    } cases[] = {
        {"000000000", false, 2, 90, ""},                              // nothing allowed: nothing happens
        {"000010000", false, 0, 0, ""},                               // the middle stops
        {"00000000", false, 2, 90, "Wrong argument to action_move()."},  // eight characters
        {"0000000001", false, 2, 90, "Wrong argument to action_move()."},
        {"100000000", false, 5, 225, ""},                             // bottom left
        {"000000010", true, 7, 90, ""},                               // top middle, speed added
        {"001000000", false, 5, 315, ""},
        {"000100000", false, 5, 180, ""},
    };
    for (const Case& c : cases) {
        // Every row starts heading 90 at speed 2, so an expected 2, 90 means the action changed
        // nothing. The relative row heads the same way, which makes the added speed plain: 2 + 5 =
        // 7.
        self->SetDirection(90);
        self->SetSpeed(2);
        Act("action_move", {c.cells, 5}, c.relative);
        EXPECT_NEAR(self->speed, c.speed, 1e-5) << c.cells;
        EXPECT_NEAR(self->direction, c.direction, 1e-4) << c.cells;
        // Take also empties the reports, so each row sees its own message only.
        EXPECT_EQ(reports.Take(), c.report) << c.cells;
    }
    // Only allowed cells come up.
    Random_SetSeed(11);
    // Cells 0 and 2 are allowed, which are 225 and 315. The loop checks that no other direction
    // turns up in 50 draws; it does not ask that both do.
    for (int i = 0; i < 50; i++) {
        Act("action_move", {"101000000", 1});
        EXPECT_TRUE(std::fabs(self->direction - 225) < 1e-4 || std::fabs(self->direction - 315) < 1e-4);
    }
}

// 0 horizontal, 1 vertical, 2 both, 3 neither.
TEST_F(Actions, WrapTakesItsDirectionNumber) {
    Begin({{0, 0, 0, 100001}});
    // Wrapping moves the instance by 640 across and 480 down, so -10 becomes 630 in x and 470 in
    // y. An axis the direction number leaves out keeps its -10.
    const float expected[4][2] = {{630, -10}, {-10, 470}, {630, 470}, {-10, -10}};
    for (int way = 0; way < 4; way++) {
        self->SetPosition(-10, -10);
        // Both speeds are negative, so the instance is on its way out past the left and top edges
        // when the wrap is asked for.
        self->SetHSpeed(-1);
        self->SetVSpeed(-1);
        Act("action_wrap", {way});
        EXPECT_FLOAT_EQ(self->x, expected[way][0]) << way;
        EXPECT_FLOAT_EQ(self->y, expected[way][1]) << way;
    }
}

// The flag set in one event holds for that event's following actions only:
// a nested event starts with it off, and it is back when that one ends.
TEST_F(Actions, TheRelativeFlagBelongsToTheEventThatSetIt) {
    ObjDef a("oA");
    // The third number of each event is the code handed to the handler: 1 marks the outer event, 2
    // the nested one.
    a.events = {{EVENT_OTHER, 10, 1}, {EVENT_OTHER, 11, 2}};
    Begin({{100, 200, 0, 100001}}, {a});
    std::vector<bool> seen;
    // The outer event performs the nested one before noting its own flag, so the nested value is
    // pushed first. The expected false, true reads: off inside the nested event, still on in the
    // outer one after it.
    CurrentHandler() = [&](int code, CInstance* me, CInstance*) {
        if (code == 2) {
            seen.push_back(ActionRelative);
            return;
        }
        Act("action_set_relative", {1});
        ActionRelative = true;  // Act puts the flag back; the event keeps it set
        Event_Perform(me, me, EVENT_OTHER, 11);
        seen.push_back(ActionRelative);
        // Left on as the event ends, so that the last check of the test shows the flag going back
        // to off when the outer event returns.
        ActionRelative = true;
    };
    Event_Perform(self, self, EVENT_OTHER, 10);
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    EXPECT_FALSE(ActionRelative);
}

TEST_F(Actions, SetRelativeSetsTheFlagTheVariableReads) {
    Begin({{0, 0, 0, 100001}});
    // Called through CallAs, since Act would put the flag back after the call and hide what the
    // action did.
    CallAs(self, "action_set_relative", {1});
    EXPECT_TRUE(ActionRelative);
    CallAs(self, "action_set_relative", {0});
    EXPECT_FALSE(ActionRelative);
}

// Relative adds to a running alarm only: a stopped one gets the steps.
TEST_F(Actions, SetAlarmAddsOnlyToARunningAlarm) {
    Begin({{0, 0, 0, 100001}});
    // With relative on, 3 + 5 gives 8, but -1, a stopped alarm, gives 5 and not 4. An alarm at 0
    // ends at 2 whether the steps are added or set.
    struct Case {
        int before, steps;
        bool relative;
        int after;
    } cases[] = {{-1, 5, true, 5}, {3, 5, true, 8}, {3, 5, false, 5}, {0, 2, true, 2}};
    for (const Case& c : cases) {
        self->SetAlarm(4, c.before);
        Act("action_set_alarm", {c.steps, 4}, c.relative);
        EXPECT_EQ(self->GetAlarm(4), c.after) << c.before << (c.relative ? " relative" : "");
        self->SetAlarm(4, c.before);
        // The direct entry takes no flag argument and reads the global, so the flag is set by hand
        // around the call. The alarm is written again first, or the relative rows would add to the
        // result of the call by name.
        ActionRelative = c.relative;
        Action_SetAlarm(self, c.steps, 4);
        ActionRelative = false;
        EXPECT_EQ(self->GetAlarm(4), c.after) << "direct entry";
    }
}

// Lives (health) reaching 0 from above raise Other 6 (9) once on every
// live instance; a step that stays at or below 0 raises nothing.
TEST_F(Actions, LivesAndHealthRaiseTheirEventOnTheStepDownToZero) {
    ObjDef a("oA");
    a.events = {{EVENT_OTHER, 6, 1}, {EVENT_OTHER, 9, 2}};
    // Two instances of oA handle the events and the one of oB has no handler, so one raise is
    // counted as 2. A count of 4 would mean that the event was raised twice.
    Begin({{0, 0, 0, 100001}, {10, 0, 0, 100002}, {20, 0, 1, 100003}}, {a, ObjDef("oB")});
    int noLives = 0, noHealth = 0;
    CurrentHandler() = [&](int code, CInstance*, CInstance*) { (code == 1 ? noLives : noHealth)++; };
    // The step must start above 0 and end at or below it: 3 - 3 = 0 and 50 - 60 = -10 both raise
    // the event, while 0 to -1 does not. The value is not held at 0, so health is expected to stay
    // at -10.
    struct Case {
        const char* name;
        double before, value;
        bool relative;
        int events;
        double after;
    } cases[] = {
        {"action_set_life", 3, 0, false, 2, 0},     {"action_set_life", 0, 0, false, 0, 0},
        {"action_set_life", 3, -3, true, 2, 0},     {"action_set_life", 3, 2, true, 0, 5},
        {"action_set_life", -1, -2, false, 0, -2},  {"action_set_health", 50, 0, false, 2, 0},
        {"action_set_health", 50, -60, true, 2, -10}, {"action_set_health", 0, -1, false, 0, -1},
    };
    for (const Case& c : cases) {
        bool lives = std::string(c.name) == "action_set_life";
        // Both globals get the starting value, so that an action touching the wrong one would
        // raise the other event and show in the other counter.
        Lives = static_cast<int32_t>(c.before);
        Health = c.before;
        noLives = noHealth = 0;
        Act(c.name, {c.value}, c.relative);
        EXPECT_EQ(lives ? noLives : noHealth, c.events) << c.name << " from " << c.before;
        EXPECT_EQ(lives ? noHealth : noLives, 0) << c.name;
        EXPECT_EQ(lives ? Lives : Health, c.after) << c.name << " from " << c.before;
    }
    Score = 10;
    Act("action_set_score", {5}, true);
    EXPECT_EQ(Score, 15);
    // The second argument picks the comparison: 0 equal, 1 less, 2 greater. Score is 15 by now.
    // The last row above left Lives at 0 and Health at -1, so 0 > -10 and -1 < 0 both hold; a row
    // added at the end of that table can change these answers.
    EXPECT_EQ(Act("action_if_score", {15, 0}).Real(), 1);
    EXPECT_EQ(Act("action_if_score", {20, 1}).Real(), 1);
    EXPECT_EQ(Act("action_if_life", {-10, 2}).Real(), 1);
    EXPECT_EQ(Act("action_if_health", {0, 1}).Real(), 1);
}

// The new instance's speed and direction are set before its events, which
// see it as self and other; the position is relative to the creator.
TEST_F(Actions, CreateObjectRunsTheNewInstancesEventsAtItsPlace) {
    ObjDef b("oB");
    // Code 1 is the pre-create event and code 2 the create event, which is how the handler tells
    // them apart.
    b.events = {{EVENT_PRECREATE, 0, 1}, {EVENT_CREATE, 0, 2}};
    Begin({{100, 200, 0, 100001}}, {ObjDef("oA"), b});
    std::vector<std::string> seen;
    // Each event is written down as a line of text, so one comparison covers order, place, speed
    // and direction. The line ends in "other?" if other is not the new instance itself.
    CurrentHandler() = [&](int code, CInstance* me, CInstance* other) {
        char line[96];
        std::snprintf(line, sizeof line, "%s %g,%g speed %g dir %g%s", code == 1 ? "pre" : "create", me->x, me->y,
                      me->speed, me->direction, other == me ? "" : " other?");
        seen.push_back(line);
    };
    // From the creator at 100,200 the relative offset 5,6 gives 105,206. The motion call below has
    // the flag off, so its 5,6 is the place itself.
    Act("action_create_object", {1, 5, 6}, true);
    Act("action_create_object_motion", {1, 5, 6, 3, 90});
    // The direct entry reads the global flag: 100 - 5 and 200 - 6 give 95,194.
    ActionRelative = true;
    Action_CreateObject(self, 1, -5, -6);
    ActionRelative = false;
    EXPECT_EQ(seen, (std::vector<std::string>{"pre 105,206 speed 0 dir 0", "create 105,206 speed 0 dir 0",
                                              "pre 5,6 speed 3 dir 90", "create 5,6 speed 3 dir 90",
                                              "pre 95,194 speed 0 dir 0", "create 95,194 speed 0 dir 0"}));
    for (CInstance* i = RunningRoom->instances.head; i; i = i->next)
        if (i->object_index == 1) EXPECT_TRUE(i->create_done);

    // Just objects 0 and 1 exist in this game, so 7 is reported and no instance is made.
    Act("action_create_object", {7, 0, 0});
    EXPECT_EQ(reports.Take(), "Creating instance for non-existing object: 7");
    // Four missing objects: nothing made, nothing reported.
    Act("action_create_object_random", {-1, 7, 8, 9, 0, 0});
    EXPECT_EQ(reports.Take(), "");
    // Three instances of oB stand so far: two made by name and one through the direct entry.
    EXPECT_EQ(Count(1), 3);
    // Only existing objects come up.
    for (int i = 0; i < 10; i++) Act("action_create_object_random", {-1, 1, 9, -1, 0, 0});
    // Of -1, 1, 9 and -1 just object 1 exists, so each of the ten calls must make one: 3 + 10 =
    // 13. A call that picked a missing object would leave the count short.
    EXPECT_EQ(Count(1), 13);
    EXPECT_EQ(reports.Take(), "");
}

TEST_F(Actions, KillObjectDestroysOnceAndTheGameActionsAskForTheirRoomCodes) {
    ObjDef a("oA");
    a.events = {{EVENT_DESTROY, 0, 1}};
    Begin({{0, 0, 0, 100001}, {0, 0, 0, 100002}}, {a});
    int destroyed = 0;
    CurrentHandler() = [&](int, CInstance*, CInstance*) { destroyed++; };
    Act("action_kill_object");
    // The second call on the same instance must not run its destroy event again. With the one for
    // self->next the count is 2, not 3. The destroyed instance is only marked here, which is why
    // self and self->next can still be read.
    Act("action_kill_object");
    EXPECT_TRUE(self->destroyed);
    Action_KillObject(self->next);
    EXPECT_EQ(destroyed, 2);

    Act("action_end_game");
    EXPECT_EQ(PendingRoomCode, ROOM_CODE_END_GAME);
    // The code is cleared after each check, so that the next one cannot pass on a value left by
    // the action before.
    PendingRoomCode = ROOM_CODE_NONE;
    Action_EndGame();
    EXPECT_EQ(PendingRoomCode, ROOM_CODE_END_GAME);
    PendingRoomCode = ROOM_CODE_NONE;
    Act("action_restart_game");
    EXPECT_EQ(PendingRoomCode, ROOM_CODE_RESTART);
    PendingRoomCode = ROOM_CODE_NONE;
    // The game runs its first room of two, so there is a next room and no previous one.
    EXPECT_EQ(Act("action_if_next_room").Real(), 1);
    EXPECT_EQ(Act("action_if_previous_room").Real(), 0);
    Act("action_next_room");
    // An ordinary room change is asked for by the room's own number, here 1 for the second room,
    // in the same variable that holds the special codes.
    EXPECT_EQ(PendingRoomCode, 1);
    PendingRoomCode = ROOM_CODE_NONE;
    Action_NextRoom();
    EXPECT_EQ(PendingRoomCode, 1);
    PendingRoomCode = ROOM_CODE_NONE;
}

// The operations are 0 equal, 1 less, 2 greater, 3 less or equal and 4 greater or equal. Strings
// are compared by order, so "ab" is less than "b". Numbers are equal within a small tolerance: 1
// and 1 + 1e-12 count as the same.
TEST_F(Actions, IfVariableComparesWithTheOperationGiven) {
    Begin({{0, 0, 0, 100001}});
    struct Case {
        Val a, b;
        int operation;
        double expected;
    } cases[] = {
        {2, 2, 3, 1}, {2, 2, 4, 1}, {2, 2, 0, 1},  {2, 2, 1, 0},     {2, 2, 2, 0},     {1, 2, 1, 1},
        {3, 2, 2, 1}, {3, 2, 3, 0}, {1, 2, 4, 0},  {"ab", "ab", 4, 1}, {"ab", "b", 1, 1}, {1, 1 + 1e-12, 0, 1},
    };
    for (Case& c : cases)
        EXPECT_EQ(Act("action_if_variable", {c.a, c.b, c.operation}).Real(), c.expected)
            << c.a.Text() << c.a.Real() << " op " << c.operation;
    // The number compared is how many instances of the object there are: one of object 0, so 1 = 1
    // and 1 < 2 hold, and none of object 1, so 0 > 0 does not.
    EXPECT_EQ(Act("action_if_number", {0, 1, 0}).Real(), 1);
    EXPECT_EQ(Act("action_if_number", {0, 2, 1}).Real(), 1);
    EXPECT_EQ(Act("action_if_number", {1, 0, 2}).Real(), 0);
    // action_if gives its argument back as it came, here a string, rather than turning it into 0
    // or 1.
    EXPECT_EQ(Act("action_if", {"x"}).Text(), "x");
}

TEST_F(Actions, DiceWithOneSideAlwaysSaysYes) {
    Begin({{0, 0, 0, 100001}});
    // Fewer than one side, even a negative number, is treated like one side.
    for (double sides : {1.0, 0.5, -3.0})
        for (int i = 0; i < 20; i++) ASSERT_EQ(Act("action_if_dice", {sides}).Real(), 1) << sides;
    // Two sides: 1001 chances in 2000, one number drawn each time.
    Random_SetSeed(3);
    int yes = 0;
    for (int i = 0; i < 2000; i++) yes += Act("action_if_dice", {2}).Real() == 1;
    // The same seed is set again and the draws are repeated by hand. The two totals agree because
    // the action takes one number from the generator per call; an extra draw would shift all later
    // ones.
    Random_SetSeed(3);
    int expected = 0;
    for (int i = 0; i < 2000; i++) expected += Random_Int(2000) < 1001;
    EXPECT_EQ(yes, expected);
}

TEST_F(Actions, QuestionsWithoutADisplayAnswerNoAndGoToStandardError) {
    Begin({{0, 0, 0, 100001}});
    // The mode is a global shared with other tests, so it is kept and put back. What follows uses
    // EXPECT and not ASSERT, and so cannot leave early and skip that.
    bool headless = g_HeadlessMode;
    g_HeadlessMode = true;
    ::testing::internal::CaptureStderr();
    double answer = Act("action_if_question", {"Quit?#Really"}).Real();
    // Fetching the text also ends the capture. It is done before the checks, so that nothing
    // written later is swallowed.
    std::string text = ::testing::internal::GetCapturedStderr();
    g_HeadlessMode = headless;
    EXPECT_EQ(answer, 0);
    // Searched for rather than compared whole, so other text around the question does no harm.
    EXPECT_NE(text.find("Quit?\rReally"), std::string::npos) << text;  // "#" is a line break
}

// The ids kept for types and emitters are forgotten by a second create;
// a burst or stream needs its emitter.
TEST_F(Actions, TheParticleActionsKeepTheirIdsUntilTheSystemIsMadeAgain) {
    Begin({{0, 0, 0, 100001}});
    // Particle systems and types are global, and the ids checked below start from 0, so earlier
    // ones are cleared first.
    Particles_Reset();
    Act("action_partsyst_create", {0});
    // Setting the life of type number 0 also makes the type, since none was created before; it
    // gets id 0.
    Act("action_parttype_life", {0, 10, 20});
    Act("action_partemit_create", {0, 0, 0, 10, 0, 10});
    Act("action_partemit_burst", {0, 0, 5});
    Act("action_partemit_stream", {0, 0, 1});
    EXPECT_EQ(reports.Take(), "");
    // Just the burst of 5 is counted: the stream adds nothing at the moment it is set.
    EXPECT_EQ(ParticleSystem_ParticleCount(0), 5);
    EXPECT_TRUE(ParticleType_Exists(0));
    EXPECT_FALSE(ParticleType_Exists(1));

    Act("action_partsyst_create", {0});
    Act("action_partemit_burst", {0, 0, 5});
    EXPECT_EQ(reports.Take(), "The particle emitter must first be created.");
    // Number 0 no longer leads to a type after the second create, so this makes one with the next
    // id, 1. Type 0 is still there, but the actions no longer reach it by that number.
    Act("action_parttype_life", {0, 10, 20});
    EXPECT_TRUE(ParticleType_Exists(1)) << "a new type for number 0";
    EXPECT_TRUE(ParticleType_Exists(0)) << "forgotten, not destroyed";

    Act("action_partemit_stream", {5, 0, 1});
    EXPECT_EQ(reports.Take(), "The particle emitter must first be created.");
    // Number 5 is created and destroyed again, after which a burst is refused just as if it had
    // never been made.
    Act("action_partemit_create", {5, 0, 0, 10, 0, 10});
    Act("action_partemit_destroy", {5});
    Act("action_partemit_burst", {5, 0, 1});
    EXPECT_EQ(reports.Take(), "The particle emitter must first be created.");
    // Number 16 was never created either, and is answered with the same report.
    Act("action_partemit_burst", {16, 0, 1});
    EXPECT_EQ(reports.Take(), "The particle emitter must first be created.");

    // A destroyed system is made again (in the freed slot) by the next
    // action that needs it.
    Act("action_partsyst_destroy");
    EXPECT_FALSE(ParticleSystem_Exists(0));
    // Creating an emitter is enough to bring the system back; it takes slot 0 again, and its first
    // emitter is number 0.
    Act("action_partemit_create", {0, 0, 0, 10, 0, 10});
    EXPECT_TRUE(ParticleSystem_Exists(0));
    EXPECT_TRUE(ParticleEmitter_Exists(0, 0));
    Particles_Reset();
}

TEST_F(Actions, TimeLineActionsWriteTheInstancesTimeLine) {
    Begin({{0, 0, 0, 100001}});
    Act("action_set_timeline", {3, 10});
    EXPECT_EQ(self->timeline_index, 3);
    EXPECT_EQ(self->timeline_position, 10);
    EXPECT_TRUE(self->timeline_running);
    // Relative adds to what is there: position 10 + 5 = 15, and speed 1 + 2 = 3 from the starting
    // speed of 1.
    Act("action_set_timeline_position", {5}, true);
    Act("action_set_timeline_speed", {2}, true);
    EXPECT_EQ(self->timeline_position, 15);
    EXPECT_EQ(self->timeline_speed, 3);
    // Stop also sends the position back to 0, which sets it apart from pause below.
    Act("action_timeline_stop");
    EXPECT_EQ(self->timeline_position, 0);
    EXPECT_FALSE(self->timeline_running);
    // The arguments are the time line, the position, whether to hold back the start, and whether
    // to loop. The third is the odd one: 0 starts the time line and 1 leaves it stopped.
    Act("action_timeline_set", {2, 4, 0, 1});
    EXPECT_TRUE(self->timeline_running);
    EXPECT_TRUE(self->timeline_loop);
    Act("action_timeline_set", {2, 4, 1, 0});
    EXPECT_FALSE(self->timeline_running);
    EXPECT_FALSE(self->timeline_loop);
    Act("action_timeline_start");
    EXPECT_TRUE(self->timeline_running);
    Act("action_timeline_pause");
    EXPECT_FALSE(self->timeline_running);
}

TEST_F(Actions, SpriteActionsSetScaleMirrorAndBlend) {
    Begin({{0, 0, 0, 100001}});
    // Mirror 1 negates the x scale, 2 the y scale and 3 both. Every row sets the scale afresh from
    // 2 and 3, so a sign left by the row before must not carry over.
    struct Case {
        int mirror;
        float xscale, yscale;
    } cases[] = {{0, 2, 3}, {1, -2, 3}, {2, 2, -3}, {3, -2, -3}};
    for (const Case& c : cases) {
        Act("action_sprite_transform", {2, 3, 45, c.mirror});
        EXPECT_EQ(self->image_xscale, c.xscale) << c.mirror;
        EXPECT_EQ(self->image_yscale, c.yscale) << c.mirror;
        EXPECT_EQ(self->image_angle, 45);
    }
    Act("action_sprite_colour", {255, 0.5});
    EXPECT_EQ(self->image_blend, 255u);
    EXPECT_EQ(self->image_alpha, 0.5f);
    Act("action_sprite_set", {-1, 2, 0.25});
    EXPECT_EQ(self->image_index, 2);
    EXPECT_EQ(self->image_speed, 0.25f);
    Act("action_sprite_set", {-1, -1, 1});
    EXPECT_EQ(self->image_index, 2) << "a negative subimage leaves it";
}

TEST_F(Actions, SetCaptionSetsTheSixSettings) {
    Begin({{0, 0, 0, 100001}});
    // Cleared first, so that finding it true at the end shows that the action set it.
    CaptionSet = false;
    // The arguments come in pairs of show and caption, for score, lives and health. The last
    // caption is the number 7 on purpose: it is stored as the text "7".
    Act("action_set_caption", {0, "Points: ", 1, "Lives: ", 1, 7});
    EXPECT_FALSE(ShowScore);
    EXPECT_TRUE(ShowLives);
    EXPECT_TRUE(ShowHealth);
    EXPECT_STREQ(CaptionScore->text, "Points: ");
    EXPECT_STREQ(CaptionLives->text, "Lives: ");
    EXPECT_STREQ(CaptionHealth->text, "7");
    EXPECT_TRUE(CaptionSet);
}

// Missing resources and files are reported; a name the sandbox refuses is
// a missing file.
TEST_F(Actions, ReplacingAndPlayingReportWhatIsMissing) {
    TempSandbox box;
    FakeInstanceServices assets;
    // Sprite 0 is the one resource that exists, so calls on it get past the resource check and on
    // to the file.
    assets.AddSprite(0, 16, 16, 0, 0);
    Begin({{0, 0, 0, 100001}});
    bool newAudio = g_Options.newAudio;
    g_Options.newAudio = false;  // the older sound table, empty here
    struct Case {
        const char* name;
        std::vector<Val> args;
        const char* report;
    } cases[] = {
        {"action_replace_sprite", {5, "a.png", 1}, "Trying to replace non-existing resource."},
        {"action_replace_sprite", {0, "a.png", 1}, "File does not exist."},
        {"action_replace_sprite", {0, "../../../etc/passwd", 1}, "File does not exist."},
        {"action_replace_sprite", {0, Val(), 1}, "File does not exist."},
        {"action_replace_background", {0, "a.png"}, "Trying to replace non-existing resource."},
        {"action_replace_sound", {0, "a.wav"}, "Trying to replace non-existing resource."},
        {"action_sound", {0, 0}, "Trying to play non-existing sound."},
        {"action_end_sound", {0}, "Trying to stop non-existing sound."},
        {"action_if_sound", {0}, ""},
    };
    for (Case& c : cases) {
        Act(c.name, c.args);
        EXPECT_EQ(reports.Take(), c.report) << c.name;
    }
    // Asking after a missing sound is no error: the row above expects no report, and the answer is
    // 0.
    EXPECT_EQ(Act("action_if_sound", {0}).Real(), 0);
    g_Options.newAudio = newAudio;
}

// What the script of the execute-script test saw.
struct ScriptSaw {
    // Stays at -1 until the script has run, which no real argument count can be.
    int argc = -1;
    std::string first;
    int firstShares = 0;  // holders of the first argument's text while the script ran
    CInstance* self = nullptr;
};
// The script is called through a plain function pointer and cannot capture anything, so what it
// sees goes into this one static record.
ScriptSaw& Saw() {
    static ScriptSaw saw;
    return saw;
}
// Stands in for a compiled script. It reads the reference count of the first argument directly, so
// that argument must be a string. The count is taken during the call because the shares are gone
// once the action returns.
ScriptValue* RecordingScript(CInstance* self, CInstance*, ScriptValue* result, int argc, ScriptValue** args) {
    Saw() = ScriptSaw{argc, ScriptValue_GetText(args[0]), args[0]->str->refCount, self};
    ScriptValue_SetReal(result, 42);
    return result;
}

// The script gets five arguments, strings shared with the caller's, and
// its result is the action's; the copies are let go afterwards.
TEST_F(Actions, ExecuteScriptHandsOnCopiesOfFiveArguments) {
    Begin({{0, 0, 0, 100001}});
    // Static, as is the link below: the link is made current by its address and is not taken back
    // at the end, so both must outlive the test body.
    static CompiledScriptEntry entries[] = {{"s0", reinterpret_cast<CompiledFunction>(&RecordingScript)}};
    static CompiledGameLink link{};
    link.scripts = entries;
    link.compiledFunctionCount = 1;
    CompiledGameLink_SetCurrent(&link);
    int script = Script_Add("recorder", 0);
    ASSERT_TRUE(Script_Prepare());
    Val text("shared");
    // Taken while just the test holds the text, as the mark to which the count must return.
    int before = text.v.str->refCount;
    // Three arguments are given, the script's number among them, yet the script is expected to get
    // five: those left out are filled in.
    Val result = Act("action_execute_script", {script, text, 2});
    EXPECT_EQ(result.Real(), 42);
    EXPECT_EQ(Saw().argc, 5);
    EXPECT_EQ(Saw().first, "shared");
    // A duplicate of the text would have a count of its own and leave this one alone, so a higher
    // count shows that the same string was handed on.
    EXPECT_GT(Saw().firstShares, before) << "shared, not copied";
    EXPECT_EQ(Saw().self, self);
    EXPECT_EQ(text.v.str->refCount, before);
    // A missing script runs nothing and leaks nothing.
    Act("action_execute_script", {script + 1, text});
    EXPECT_EQ(text.v.str->refCount, before);
}

}  // namespace
