// The resource family: its registration order and the object, room, time
// line, script, sound and asset built-ins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Background/Background_Main.h"
#include "Code/BuiltinArgs.h"
#include "Code/Code_Constant.h"
#include "Core/RunFlags.h"
#include "Function/Function_Resource.h"
#include "Option/Option_Main.h"
#include "Sound/Sound_Main.h"
#include "Timeline/Timeline_Class.h"
#include "Timeline/Timeline_Main.h"
#include "engine/Run/TestGame.h"
#include "support/OneUnitLink.h"
#include "support/RuntimeErrorCapture.h"
#include "support/ScriptCall.h"

namespace {

using namespace testgame;

// Calls a built-in by name with a list of arguments made at run time.
Val CallWith(const char* name, const std::vector<Val>& args) {
    // The vector holds bare pointers into args, so args must stay alive and unchanged until the
    // call returns. The const_cast is there because the built-in takes an array of non-const
    // pointers.
    std::vector<ScriptValue*> pointers;
    for (const Val& a : args) pointers.push_back(const_cast<ScriptValue*>(&a.v));
    Val result;
    // The name is looked up afresh on each call, so the table registered last decides which
    // function runs. The index goes in unchecked: a caller with a list of names should first
    // assert that each one is found, as the test of missing ids does.
    Builtin_CallById(nullptr, nullptr, &result.v, int(pointers.size()), Builtin_FindIndex(name), pointers.data(), name);
    return result;
}

// ---- The registration ----------------------------------------------------------------------

enum Only { Any, V1, V2 };  // major version below 2, 2 or more
// One row of the expected table. Most rows leave out the last field and so count for both
// versions; a V1 or V2 there drops the row when the other version is tested.
struct Expected {
    const char* name;
    // A count of -1 belongs to script_execute, which the tests below call with no arguments at all
    // and with 21.
    int argc;
    int flag;
    Only only = Any;
};

// The family's fixed order, written out from its description (not from the
// engine's table): second names first, version rows where they belong.
const std::vector<Expected>& FamilyOrder() {
    // Built once, on the first call, and shared by reference after that. Position matters, since
    // the test compares row i with table entry i: a row put in the wrong place makes every entry
    // up to its right place fail too. The list has 205 rows: 195 for both versions, three marked
    // V1 and seven marked V2.
    static const std::vector<Expected> rows = {
        {"sprite_name", 1, 0}, {"sprite_exists", 1, 0}, {"sprite_get_name", 1, 0}, {"sprite_get_number", 1, 0},
        {"sprite_get_width", 1, 0}, {"sprite_get_height", 1, 0}, {"sprite_get_transparent", 1, 0},
        {"sprite_get_smooth", 1, 0}, {"sprite_get_preload", 1, 0}, {"sprite_get_xoffset", 1, 0},
        {"sprite_get_yoffset", 1, 0}, {"sprite_get_bbox_mode", 1, 0}, {"sprite_get_bbox_left", 1, 0},
        {"sprite_get_bbox_right", 1, 0}, {"sprite_get_bbox_top", 1, 0}, {"sprite_get_bbox_bottom", 1, 0},
        {"sprite_get_precise", 1, 0},
        {"sprite_collision_mask", 9, 0}, {"sprite_set_cache_size", 2, 0}, {"sprite_set_cache_size_ext", 3, 0},
        {"font_set_cache_size", 2, 0}, {"sprite_get_tpe", 2, 0}, {"sprite_set_offset", 3, 1},
        {"sprite_set_bbox_mode", 2, 1}, {"sprite_set_bbox", 5, 1}, {"sprite_set_precise", 2, 1},
        {"sprite_set_alpha_from_sprite", 2, 1},
        {"sprite_add", 6, 1}, {"sprite_create_from_screen", 8, 1}, {"sprite_add_from_screen", 7, 1},
        {"sprite_create_from_surface", 9, 1}, {"sprite_add_from_surface", 8, 1}, {"sprite_replace", 7, 1},
        {"sprite_add_sprite", 1, 1}, {"sprite_replace_sprite", 2, 1}, {"sprite_save_strip", 2, 1},
        {"sprite_delete", 1, 1}, {"sprite_duplicate", 1, 1}, {"sprite_assign", 2, 1}, {"sprite_merge", 2, 1},
        {"sprite_save", 3, 1}, {"sprite_prefetch", 1, 1}, {"sprite_prefetch_multi", 1, 1}, {"sprite_flush", 1, 1},
        {"sprite_flush_multi", 1, 1}, {"sprite_set_speed", 3, 1, V2}, {"sprite_get_speed_type", 1, 1, V2},
        {"sprite_get_speed", 1, 1, V2},
        {"background_name", 1, 0}, {"background_exists", 1, 0}, {"background_get_name", 1, 0},
        {"background_get_width", 1, 0}, {"background_get_height", 1, 0}, {"background_get_transparent", 1, 0},
        {"background_get_smooth", 1, 0}, {"background_get_preload", 1, 0},
        {"background_set_alpha_from_background", 2, 1}, {"background_create_color", 3, 1},
        {"background_create_colour", 3, 1}, {"background_replace", 4, 1}, {"background_create_from_screen", 6, 1},
        {"background_create_from_surface", 7, 1}, {"background_create_gradient", 5, 1}, {"background_add", 3, 1},
        {"background_add_background", 1, 1}, {"background_replace_background", 2, 1},
        {"background_delete", 1, 1}, {"background_duplicate", 1, 1}, {"background_assign", 2, 1},
        {"background_save", 2, 1}, {"background_prefetch", 1, 1}, {"background_prefetch_multi", 1, 1},
        {"background_flush", 1, 1}, {"background_flush_multi", 1, 1},
        {"sound_name", 1, 0}, {"sound_exists", 1, 0}, {"sound_get_name", 1, 0}, {"sound_get_kind", 1, 0},
        {"sound_get_preload", 1, 0}, {"sound_discard", 1, 0}, {"sound_restore", 1, 0}, {"sound_add", 3, 1},
        {"sound_replace", 4, 1}, {"sound_delete", 1, 1}, {"audio_delete", 1, 1},
        {"font_name", 1, 0}, {"font_exists", 1, 0}, {"font_get_name", 1, 0}, {"font_get_fontname", 1, 0},
        {"font_get_size", 1, 0}, {"font_get_bold", 1, 0}, {"font_get_italic", 1, 0}, {"font_get_first", 1, 0},
        {"font_get_last", 1, 0}, {"font_add_enable_aa", 1, 1}, {"font_add_get_enable_aa", 0, 1},
        {"font_add", 6, 1}, {"font_add_sprite", 4, 1}, {"font_add_sprite_ext", 4, 1},
        {"font_replace_sprite", 5, 1}, {"font_replace_sprite_ext", 5, 1}, {"font_delete", 1, 1},
        {"font_set_dynamic_texture_size", 1, 1}, {"font_get_dynamic_texture_size", 0, 1},
        {"script_name", 1, 0}, {"script_exists", 1, 0}, {"script_get_name", 1, 0}, {"script_get_text", 1, 0},
        {"script_execute", -1, 0},
        {"path_name", 1, 0}, {"path_exists", 1, 0}, {"path_get_name", 1, 0}, {"path_get_length", 1, 0},
        {"path_get_time", 2, 0}, {"path_get_kind", 1, 0}, {"path_get_closed", 1, 0},
        {"path_get_precision", 1, 0}, {"path_get_number", 1, 0}, {"path_get_point_x", 2, 0},
        {"path_get_point_y", 2, 0}, {"path_get_point_speed", 2, 0}, {"path_get_x", 2, 0}, {"path_get_y", 2, 0},
        {"path_get_speed", 2, 0}, {"path_set_kind", 2, 1}, {"path_set_closed", 2, 1},
        {"path_set_precision", 2, 1}, {"path_add", 0, 1}, {"path_duplicate", 1, 1}, {"path_assign", 2, 1},
        {"path_append", 2, 1}, {"path_delete", 1, 1}, {"path_add_point", 4, 1}, {"path_insert_point", 5, 1},
        {"path_change_point", 5, 1}, {"path_delete_point", 2, 1}, {"path_clear_points", 1, 1},
        {"path_reverse", 1, 1}, {"path_mirror", 1, 1}, {"path_flip", 1, 1}, {"path_rotate", 2, 1},
        {"path_rescale", 3, 1}, {"path_shift", 3, 1},
        {"timeline_name", 1, 0}, {"timeline_exists", 1, 0}, {"timeline_get_name", 1, 0}, {"timeline_add", 0, 1},
        {"timeline_delete", 1, 1}, {"timeline_moment_clear", 2, 1}, {"timeline_clear", 1, 1},
        {"timeline_moment_add", 3, 1}, {"timeline_moment_add_script", 3, 1}, {"timeline_size", 1, 1},
        {"timeline_max_moment", 1, 1},
        {"object_name", 1, 0}, {"object_exists", 1, 0}, {"object_get_name", 1, 0}, {"object_get_sprite", 1, 0},
        {"object_get_solid", 1, 0}, {"object_get_visible", 1, 0}, {"object_get_depth", 1, 0, V1},
        {"object_set_depth", 2, 1, V1}, {"object_get_persistent", 1, 0}, {"object_get_mask", 1, 0},
        {"object_get_parent", 1, 0}, {"object_get_physics", 1, 0}, {"object_is_ancestor", 2, 0},
        {"object_set_sprite", 2, 1}, {"object_set_solid", 2, 1}, {"object_set_visible", 2, 1},
        {"object_set_persistent", 2, 1}, {"object_set_mask", 2, 1}, {"object_set_parent", 2, 1},
        {"object_set_collisions", 2, 1}, {"object_add", 0, 1}, {"object_delete", 1, 1},
        {"object_event_clear", 3, 1}, {"object_event_add", 4, 1},
        {"room_name", 1, 0}, {"room_exists", 1, 0}, {"room_get_name", 1, 0}, {"room_set_width", 2, 1},
        {"room_set_height", 2, 1}, {"room_set_caption", 2, 1}, {"room_set_persistent", 2, 1},
        {"room_set_code", 2, 1}, {"room_set_background_color", 3, 1}, {"room_set_background_colour", 3, 1},
        {"room_set_background", 12, 1}, {"room_set_view", 16, 1, V1}, {"room_set_viewport", 7, 1, V2},
        {"room_get_viewport", 2, 1, V2}, {"room_set_view_enabled", 2, 1}, {"room_add", 0, 1},
        {"room_duplicate", 1, 1}, {"room_assign", 2, 1}, {"room_instance_add", 4, 1},
        {"room_instance_clear", 1, 1}, {"room_tile_add", 9, 1}, {"room_tile_add_ext", 12, 1},
        {"room_tile_clear", 1, 1}, {"room_get_camera", 2, 1, V2}, {"room_set_camera", 3, 1, V2},
        {"asset_get_index", 1, 1}, {"asset_get_type", 1, 1},
    };
    return rows;
}

// The parameter is the value of LayerMode, so each test of this fixture runs once with the table
// of the older version and once with that of version 2.
struct ResourceRegistration : ::testing::TestWithParam<bool> {
    void SetUp() override {
        // The mode has to be set before the registration, because it decides there which of the
        // version rows enter the table.
        LayerMode = GetParam();
        // Entries left by an earlier test would shift the positions and raise the count, so the
        // table is emptied before it is filled.
        Builtin_FreeTable();
        Resource_RegisterBuiltins();
    }
    // The table and the mode are globals; both go back to their plain state so that the next test
    // doesn't inherit version 2.
    void TearDown() override {
        Builtin_FreeTable();
        LayerMode = false;
    }
};

// Filters the written list down to the version under test and then walks it beside the engine's
// table, so a missing, added, moved or changed entry shows up by name.
TEST_P(ResourceRegistration, NamesCountsAndFlagsFollowTheFixedOrder) {
    // This is the version to leave out, not the one to keep: with LayerMode on, the V1 rows are
    // skipped and the Any and V2 rows stay.
    const Only skipped = GetParam() ? V1 : V2;
    std::vector<Expected> expected;
    for (const Expected& e : FamilyOrder())
        if (e.only != skipped) expected.push_back(e);
    // 195 common rows plus seven of V2 make 202, and plus three of V1 make 198. A built-in added
    // to the family changes these numbers as well as the list.
    ASSERT_EQ(BuiltinCount, GetParam() ? 202 : 198);
    // This has to be an ASSERT: the loop below indexes both tables up to BuiltinCount, and a
    // shorter expected list would be read past its end.
    ASSERT_EQ(expected.size(), size_t(BuiltinCount));
    for (int i = 0; i < BuiltinCount; i++) {
        // Compares the characters, not the pointers, since the two names come from different
        // tables.
        EXPECT_STREQ(BuiltinTable[i].name, expected[i].name) << "at " << i;
        EXPECT_EQ(BuiltinTable[i].argumentCount, expected[i].argc) << expected[i].name;
        EXPECT_EQ(BuiltinTable[i].flag, expected[i].flag) << expected[i].name;
    }
}

// The order test looks at the name, the count and the flag alone, so an entry with a null function
// would pass it; this one covers that field.
TEST_P(ResourceRegistration, EveryNameHasAnImplementation) {
    for (int i = 0; i < BuiltinCount; i++) EXPECT_NE(BuiltinTable[i].function, nullptr) << BuiltinTable[i].name;
}

// The second argument turns the parameter into a readable suffix: false runs as "One" and true as
// "Two", in place of the default 0 and 1.
INSTANTIATE_TEST_SUITE_P(MajorVersions, ResourceRegistration, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Two" : "One"; });

// ---- The built-ins -----------------------------------------------------------------------------

struct ResourceBuiltins : ::testing::Test {
    // Read while the fixture object is built, which is before SetUp and before the test body, so
    // it holds the value from before the test changed it. GoogleTest makes a new fixture for each
    // test.
    bool savedNewAudio = g_Options.newAudio;

    // Starts each test from an empty game with the table of the older version. The mode is cleared
    // before the registration, which is why object_set_depth and room_set_view can be called
    // below.
    void SetUp() override {
        Reset();
        TimeLine_FreeAll();
        Background_FreeAll();
        Builtin_FreeTable();
        LayerMode = false;
        Resource_RegisterBuiltins();
    }
    // Runs even when an ASSERT ends the test body early, so tests may change newAudio and leave it
    // to be put back here.
    void TearDown() override {
        Reset();
        TimeLine_FreeAll();
        Background_FreeAll();
        Builtin_FreeTable();
        g_Options.newAudio = savedNewAudio;
    }
};

// What every query answers for an id that names nothing.
TEST_F(ResourceBuiltins, QueriesOfMissingIdsGiveNeutralResults) {
    // A row is checked by its text if it has one and by its number if not. The empty text of
    // script_get_text is still a non-null pointer, so that row is compared as text and its 0 is
    // ignored.
    struct Case {
        const char* name;
        std::vector<Val> args;
        double real;          // when text is null
        const char* text = nullptr;
    } cases[] = {
        {"script_exists", {Val(7)}, 0},          {"script_get_name", {Val(7)}, 0, "<undefined>"},
        {"script_name", {Val(-1)}, 0, "<undefined>"}, {"script_get_text", {Val(7)}, 0, ""},
        {"timeline_exists", {Val(3)}, 0},        {"timeline_get_name", {Val(3)}, 0, "<undefined>"},
        {"timeline_size", {Val(3)}, -1},         {"timeline_max_moment", {Val(3)}, -1},
        {"object_exists", {Val(9)}, 0},          {"object_get_name", {Val(9)}, 0, "<undefined>"},
        {"object_get_sprite", {Val(9)}, -1},     {"object_get_solid", {Val(9)}, 0},
        {"object_get_visible", {Val(9)}, 0},     {"object_get_depth", {Val(9)}, -1},
        {"object_get_persistent", {Val(9)}, 0},  {"object_get_mask", {Val(9)}, -1},
        {"object_get_parent", {Val(9)}, -1},     {"object_get_physics", {Val(9)}, 0},
        {"object_is_ancestor", {Val(9), Val(-1)}, 0},
        {"room_exists", {Val(4)}, 0},            {"room_get_name", {Val(4)}, 0, "<undefined>"},
        {"room_duplicate", {Val(4)}, -1},        {"room_instance_add", {Val(4), Val(0), Val(0), Val(0)}, -1},
        {"room_tile_add", {Val(4), Val(0), Val(0), Val(0), Val(1), Val(1), Val(0), Val(0), Val(0)}, -1},
        {"sound_get_kind", {Val(2)}, -1},
        {"sound_get_preload", {Val(2)}, 0},      {"asset_get_index", {Val("nothing_of_that_name")}, -1},
        {"asset_get_type", {Val("nothing_of_that_name")}, -1},
    };
    // No game is started in this test, so the ids in the table refer to nothing. Counts and
    // indices answer -1, yes-or-no queries answer 0 and names answer "<undefined>".
    for (const Case& c : cases) {
        // A misspelt name in the table stops the test here, before its index reaches the call.
        ASSERT_GE(Builtin_FindIndex(c.name), 0) << c.name;
        Val result = CallWith(c.name, c.args);
        if (c.text) {
            EXPECT_EQ(result.Text(), c.text) << c.name;
        } else {
            EXPECT_EQ(result.Real(), c.real) << c.name;
        }
    }
}

// Each message of the family, with the result it leaves.
TEST_F(ResourceBuiltins, ErrorRowsReportTheirMessages) {
    // Object 0 and room 0 exist, so a row that passes 0 first gets past that id and fails on a
    // later argument: room_tile_add finds its room and then reports background 5.
    ASSERT_TRUE(Start(Build({ObjDef("oA")}, {RoomDef("r")})));
    RuntimeErrorCapture errors;
    struct Case {
        const char* name;
        std::vector<Val> args;
        const char* message;
        bool undefinedResult;
        double result = 0;
        // Fatal errors are told apart by the words "FATAL ERROR" in the last error text; the
        // captured message doesn't show the difference. Here it is the two rows with a bad event
        // number or sub-number that raise one.
        bool fatal = false;
    } cases[] = {
        {"script_execute", {Val(5)}, "Trying to execute non-existing script.", true},
        {"script_execute", {}, "Trying to execute non-existing script.", true},
        {"timeline_delete", {Val(3)}, "Trying to delete non-existing timeline.", false, 0},
        {"object_delete", {Val(9)}, "Trying to delete non-existing object.", false, 0},
        {"object_set_parent", {Val(0), Val(9)}, "Setting a non-existing parent.", true},
        {"room_assign", {Val(0), Val(7)}, "Error assigning a room.", true},
        {"room_tile_add", {Val(0), Val(5), Val(0), Val(0), Val(1), Val(1), Val(0), Val(0), Val(0)},
         "Background does not exist.", false, -1},
        {"room_tile_add_ext",
         {Val(0), Val(5), Val(0), Val(0), Val(1), Val(1), Val(0), Val(0), Val(0), Val(1), Val(1), Val(1)},
         "Background does not exist.", false, -1},
        {"sound_delete", {Val(3)}, "Trying to delete non-existing sound.", false, 0},
        {"audio_delete", {Val(3)}, "Trying to delete non-existing sound.", false, 0},
        {"object_event_clear", {Val(0), Val(15), Val(0)}, "Invalid event argument", true, 0, true},
        {"object_event_clear", {Val(0), Val(0), Val(-1)}, "Invalid event argument", true, 0, true},
    };
    // With the new audio system on, sound_delete and audio_delete report nothing, and their rows
    // would fail at the check that an error was raised.
    g_Options.newAudio = false;
    for (const Case& c : cases) {
        // Without this, an error left from the row before could satisfy the check for this one.
        errors.Clear();
        Val result = CallWith(c.name, c.args);
        ASSERT_TRUE(errors.Raised()) << c.name;
        EXPECT_EQ(std::string(Error_LastText()).find("FATAL ERROR") != std::string::npos, c.fatal) << c.name;
        EXPECT_EQ(errors.Take(), c.message) << c.name;
        // Whether a result was set at all is part of the behaviour: script_execute leaves it
        // undefined, while timeline_delete answers 0. The number is compared just for the rows
        // that set one.
        EXPECT_EQ(result.IsUndefined(), c.undefinedResult) << c.name;
        if (!c.undefinedResult) {
            EXPECT_EQ(result.Real(), c.result) << c.name;
        }
    }
}

// Both calls name things that don't exist in this empty game, yet they get no further than the
// console line and leave the result undefined.
TEST_F(ResourceBuiltins, DeprecatedBuiltinsOnlySayWhatTheyAre) {
    ConsoleCapture console;
    EXPECT_TRUE(Call("timeline_moment_add", {Val(0), Val(0), Val(0)}).IsUndefined());
    EXPECT_TRUE(Call("object_event_add", {Val(0), Val(0), Val(0), Val(0)}).IsUndefined());
    EXPECT_TRUE(console.Contains("timeline_moment_add :: deprecated function\n"));
    EXPECT_TRUE(console.Contains("object_event_add :: deprecated function\n"));
}

// ---- Scripts -------------------------------------------------------------------------------------

std::vector<double> g_SeenArguments;
// Starts at -1 so that a script that never ran can't be mistaken for one that ran with no
// arguments.
int g_SeenCount = -1;

// Stands in for a compiled script. It notes the global argument count as well as the arguments
// passed to it, so the test can check both. It reads the real field without looking at the kind of
// value, so it must be given numbers.
ScriptValue* RecordingResourceScript(CInstance*, CInstance*, ScriptValue* result, int argc, ScriptValue** args) {
    g_SeenCount = ScriptArgumentCount;
    g_SeenArguments.clear();
    for (int i = 0; i < argc; i++) g_SeenArguments.push_back(args[i]->real);
    ScriptValue_SetString(result, "done");
    return result;
}

TEST_F(ResourceBuiltins, ScriptExecutePassesAtMostFifteenArgumentsAndRestoresTheRecord) {
    // The link comes first, then the script, then Script_Prepare; its success is asserted because
    // the call further down depends on the script being ready to run.
    CompiledGameLink_SetCurrent(OneUnitLink<RecordingResourceScript>("s0"));
    Script_Add("recorder", 0);
    ASSERT_TRUE(Script_Prepare());

    // Plays the part of a script that is already running and has its own argument record. The call
    // must put this record back when it ends, or the outer script would go on with the wrong
    // arguments.
    ScriptValue callerArguments[1];
    ScriptValue_InitReal(&callerArguments[0], 99);
    ScriptArgumentValues = callerArguments;
    ScriptArgumentCount = 1;
    // The first value is the script's id and isn't passed on. Twenty arguments follow, numbered 1
    // to 20; the script gets 1 to 15, and 16 to 20 are dropped without an error.
    std::vector<Val> args{Val(0)};
    for (int i = 1; i <= 20; i++) args.push_back(Val(i));
    Val result = CallWith("script_execute", args);
    EXPECT_EQ(result.Text(), "done");
    EXPECT_EQ(g_SeenCount, 15);
    std::vector<double> firstFifteen;
    for (int i = 1; i <= 15; i++) firstFifteen.push_back(i);
    EXPECT_EQ(g_SeenArguments, firstFifteen);
    // Compares addresses: the caller must get its own array back, not another one with equal
    // values.
    EXPECT_EQ(ScriptArgumentValues, callerArguments);
    EXPECT_EQ(ScriptArgumentCount, 1);
    // callerArguments lives on the stack of this test, so the global must not keep pointing to it
    // after the test returns.
    ScriptArgumentValues = nullptr;
    ScriptArgumentCount = 0;

    EXPECT_EQ(Call("script_exists", {Val(0)}).Real(), 1);
    EXPECT_EQ(Call("script_name", {Val(0)}).Text(), "recorder");
}

// ---- Time lines ----------------------------------------------------------------------------------

TEST_F(ResourceBuiltins, TimeLineMomentsByBuiltins) {
    // The new time line's id is also the number at the end of its default name, so the name is
    // built from it and not written out.
    const int t = int(Call("timeline_add").Real());
    EXPECT_EQ(Call("timeline_get_name", {Val(t)}).Text(), "__newtimeline" + std::to_string(t));
    // An empty time line answers 0 here, while a missing one answers -1.
    EXPECT_EQ(Call("timeline_max_moment", {Val(t)}).Real(), 0);
    // The moments are added out of order, 30 before 10, to show that they are kept sorted by time.
    Call("timeline_moment_add_script", {Val(t), Val(30), Val(2)});
    Call("timeline_moment_add_script", {Val(t), Val(10), Val(1)});
    Call("timeline_moment_add_script", {Val(t), Val(30), Val(4)});  // replaces the moment's script
    EXPECT_EQ(Call("timeline_size", {Val(t)}).Real(), 2);
    EXPECT_EQ(Call("timeline_max_moment", {Val(t)}).Real(), 30);
    // Index 1 is the second moment in time order, which is 30 and not the one added second. A
    // script is stored as twice its id plus one, so script 4 reads as 9; had the first script
    // stayed, it would read 5.
    EXPECT_EQ(TimeLine_Get(t)->GetMomentAction(1), uintptr_t(4 * 2 + 1));
    Call("timeline_moment_clear", {Val(t), Val(30)});
    // With 30 gone, the largest moment falls back to 10, so the maximum follows the moments still
    // there.
    EXPECT_EQ(Call("timeline_max_moment", {Val(t)}).Real(), 10);
    Call("timeline_clear", {Val(t)});
    EXPECT_EQ(Call("timeline_size", {Val(t)}).Real(), 0);
    EXPECT_EQ(Call("timeline_delete", {Val(t)}).Real(), 1);
    EXPECT_EQ(Call("timeline_exists", {Val(t)}).Real(), 0);
}

// ---- Objects -------------------------------------------------------------------------------------

TEST_F(ResourceBuiltins, ObjectSettersAndGetters) {
    ASSERT_TRUE(Start(Build({ObjDef("oA")}, {RoomDef("r")})));
    struct Case {
        const char* set;
        const char* get;
        double value;
    } cases[] = {
        {"object_set_sprite", "object_get_sprite", 3}, {"object_set_depth", "object_get_depth", -20},
        {"object_set_mask", "object_get_mask", 5},     {"object_set_solid", "object_get_solid", 1},
        {"object_set_visible", "object_get_visible", 0}, {"object_set_persistent", "object_get_persistent", 1},
    };
    // Each value goes in through the setter and comes back through the getter, so a pair that used
    // different fields would fail.
    for (const Case& c : cases) {
        Call(c.set, {Val(0), Val(c.value)});
        EXPECT_EQ(Call(c.get, {Val(0)}).Real(), c.value) << c.get;
    }
    Call("object_set_collisions", {Val(0), Val(1)});
    // The family has no getter for this setting, so the flag is read from the object itself.
    EXPECT_TRUE(Object_Get(0)->flags & OBJECT_FLAG_COLLISIONS_ENABLED);
    Call("object_set_collisions", {Val(0), Val(0.4)});  // a flag read as a bool: 0.4 is false
    EXPECT_FALSE(Object_Get(0)->flags & OBJECT_FLAG_COLLISIONS_ENABLED);
    const int added = int(Call("object_add").Real());
    EXPECT_EQ(Call("object_get_name", {Val(added)}).Text(), "__newobject" + std::to_string(added));
    EXPECT_EQ(Call("object_delete", {Val(added)}).Real(), 1);
    EXPECT_EQ(Call("object_exists", {Val(added)}).Real(), 0);
}

// Follows one parent chain through several changes. The steps build on each other: each expects
// the parents left by the one before, so they can't be reordered.
TEST_F(ResourceBuiltins, AncestorsAndParentChanges) {
    ObjDef a("oA"), b("oB"), c("oC");
    b.parent = 0;  // oB -> oA
    // Only oA has a step event of its own, so any other object in the step lists got there by
    // inheriting it.
    a.events.push_back({EVENT_STEP, 0, 1});
    ASSERT_TRUE(Start(Build({a, b, c}, {RoomDef("r")})));
    RuntimeErrorCapture errors;

    EXPECT_EQ(Call("object_is_ancestor", {Val(1), Val(0)}).Real(), 1);
    // An object isn't its own ancestor: the search starts at its parent.
    EXPECT_EQ(Call("object_is_ancestor", {Val(0), Val(0)}).Real(), 0);
    EXPECT_EQ(Call("object_is_ancestor", {Val(0), Val(1)}).Real(), 0);
    // The data marks "no parent" with -100: a chain ending there ends at
    // -100, not -1.
    EXPECT_EQ(Call("object_is_ancestor", {Val(1), Val(-100)}).Real(), 1);
    // The chain from oB is 0 and then -100, so -1 doesn't occur in it.
    EXPECT_EQ(Call("object_is_ancestor", {Val(1), Val(-1)}).Real(), 0);
    const int added = int(Call("object_add").Real());
    // The new object has parent -1, and putting oA under it makes the chain from oB 0, then the
    // new object, then -1. That is why -1 counts as an ancestor in the next check, though it names
    // no object.
    Call("object_set_parent", {Val(0), Val(added)});
    EXPECT_EQ(Call("object_is_ancestor", {Val(1), Val(-1)}).Real(), 1);
    EXPECT_EQ(Call("object_is_ancestor", {Val(added), Val(-1)}).Real(), 1);

    // The new object under oB would close a loop.
    Call("object_set_parent", {Val(added), Val(1)});
    // The loop would run from the new object to oB, to oA and back. Taking the message also clears
    // the capture, which the later check for no error relies on.
    EXPECT_EQ(errors.Take(), "Creating a cycle in the parent relation.");
    // The refused change leaves the parent as it was, at -1.
    EXPECT_EQ(Object_Get(added)->parent_index, -1);

    // oC under oB inherits oA's step event.
    Call("object_set_parent", {Val(2), Val(1)});
    EXPECT_FALSE(errors.Raised());
    EXPECT_EQ(Call("object_get_parent", {Val(2)}).Real(), 1);
    EXPECT_EQ(Call("object_is_ancestor", {Val(2), Val(0)}).Real(), 1);
    // The three are oA, oB and oC. The object added above oA isn't among them, since events pass
    // from parent to child and not upwards.
    EXPECT_EQ(EventObjectLists_Get(EVENT_STEP, 0).count, 3);

    // Clearing an event keeps its code: the lists are rebuilt alike.
    Call("object_event_clear", {Val(0), Val(EVENT_STEP), Val(0)});
    EXPECT_NE(Object_Get(0)->GetEvent(EVENT_STEP, 0), nullptr);
    EXPECT_EQ(EventObjectLists_Get(EVENT_STEP, 0).count, 3);

    // Back to no parent: the index goes, the event lists stay as they were.
    Call("object_set_parent", {Val(2), Val(-1)});
    EXPECT_EQ(Call("object_get_parent", {Val(2)}).Real(), -1);
    // The count stays at 3 although oC no longer has a parent to inherit from, so these lists
    // alone don't tell what the present parents are.
    EXPECT_EQ(EventObjectLists_Get(EVENT_STEP, 0).count, 3);
}

// Returns how often the instance occurs, not just whether it does, so an instance linked into a
// list twice is noticed too. An empty list gives 0.
int CountIn(const ObjectInstanceList& list, const CInstance* inst) {
    int n = 0;
    for (const ObjectInstanceNode* node = list.head; node; node = node->next) n += node->instance == inst;
    return n;
}

// A new parent takes over the instances of the object and its children from
// the old one, whose list would otherwise keep them after they are gone.
TEST_F(ResourceBuiltins, ParentChangesMoveTheInstanceLists) {
    ObjDef a("oA"), b("oB"), c("oC"), d("oD");
    d.parent = 2;  // oD -> oC
    RoomDef room("r");
    // The third number is the object and the fourth the instance id: one instance of oC with id
    // 100001 and one of oD with id 100002.
    room.instances = {{0, 0, 2, 100001}, {0, 0, 3, 100002}};
    ASSERT_TRUE(Start(Build({a, b, c, d}, {room})));
    CInstance* ofC = Instance_FindById(100001);
    CInstance* ofD = Instance_FindById(100002);
    // The pointers are compared with list nodes below; a null one would make those counts
    // meaningless, so the test stops here if either instance is missing.
    ASSERT_TRUE(ofC && ofD);

    Call("object_set_parent", {Val(2), Val(0)});
    // An object's list also holds the instances of its descendants. oC brings its own instance and
    // that of its child oD, which makes 2, though oA has none itself.
    EXPECT_EQ(Object_Get(0)->all_instances.count, 2);
    Call("object_set_parent", {Val(2), Val(1)});
    EXPECT_EQ(Object_Get(0)->all_instances.count, 0);
    // Exactly once each: 0 would mean the instance wasn't moved over, and 2 that it was linked
    // twice.
    EXPECT_EQ(CountIn(Object_Get(1)->all_instances, ofC), 1);
    EXPECT_EQ(CountIn(Object_Get(1)->all_instances, ofD), 1);
    Call("object_set_parent", {Val(2), Val(-1)});
    EXPECT_EQ(Object_Get(1)->all_instances.count, 0);
    // Losing its parent doesn't touch what is below oC: its own instance and the one of oD are
    // still there.
    EXPECT_EQ(Object_Get(2)->all_instances.count, 2);
}

// ---- Rooms ---------------------------------------------------------------------------------------

TEST_F(ResourceBuiltins, RoomSettingsAndSlots) {
    ASSERT_TRUE(Start(Build({ObjDef("oA")}, {RoomDef("r")})));
    // The room's fields are read directly because the family has setters for them but few getters.
    CRoomClass* room = Room_Get(0);
    Call("room_set_width", {Val(0), Val(800)});
    Call("room_set_caption", {Val(0), Val("Hall")});
    Call("room_set_code", {Val(0), Val("rHall_code")});
    Call("room_set_background_colour", {Val(0), Val(0x123456), Val(0)});
    EXPECT_EQ(room->width, 800);
    EXPECT_STREQ(room->caption, "Hall");
    EXPECT_STREQ(room->code_name, "rHall_code");
    EXPECT_EQ(room->colour, 0x123456u);
    // The last argument of the colour call is the show flag. It is 0 here, so the colour is stored
    // even though it isn't to be drawn.
    EXPECT_FALSE(room->show_colour);

    // Twelve arguments, starting with the room and the slot. Visible and foreground are 1, the
    // background is 7 and x is 2.5; the two tiling flags are 0 and 1, so a swap of the two would
    // show. The list ends with a vertical speed of -2 and an alpha of 0.25.
    std::vector<Val> slot{Val(0), Val(3), Val(1), Val(1), Val(7), Val(2.5), Val(4), Val(0),
                          Val(1), Val(1.5), Val(-2), Val(0.25)};
    // The built-in takes no scale, so a different one is set first to show that the call puts it
    // back to 1.
    room->backgrounds[3].xscale = 4;
    CallWith("room_set_background", slot);
    const RoomBackground& b = room->backgrounds[3];
    EXPECT_TRUE(b.visible && b.foreground && !b.htiled && b.vtiled);
    EXPECT_EQ(b.index, 7);
    // The fractions used here are exact in binary, so comparing floats for equality is sound.
    EXPECT_EQ(b.x, 2.5f);
    EXPECT_EQ(b.vspeed, -2.f);
    EXPECT_EQ(b.alpha, 0.25f);
    EXPECT_EQ(b.xscale, 1.f);
    // Slots outside 0..7 change nothing.
    for (int bad : {8, -1}) {
        slot[1] = Val(bad);
        // 99 is a mark that no slot holds yet; finding it in any slot would mean that a bad slot
        // number was written somewhere.
        slot[4] = Val(99);
        CallWith("room_set_background", slot);
        for (const RoomBackground& each : room->backgrounds) EXPECT_NE(each.index, 99);
    }

    // Sixteen arguments: the room, the view and its visible flag, then the view rectangle 10, 20,
    // 320, 240, the port rectangle 5, 6, 640, 480, the borders, the speeds and the object to
    // follow.
    std::vector<Val> view{Val(0), Val(1), Val(1), Val(10), Val(20), Val(320), Val(240), Val(5), Val(6),
                          Val(640), Val(480), Val(16), Val(8), Val(-1), Val(3), Val(0)};
    CallWith("room_set_view", view);
    const RoomView& v = room->views[1];
    EXPECT_TRUE(v.visible);
    EXPECT_EQ(v.wview, 320.f);
    EXPECT_EQ(v.xport, 5);
    EXPECT_EQ(v.hport, 480);
    EXPECT_EQ(v.hborder, 16);
    EXPECT_EQ(v.vspeed, 3);
    EXPECT_EQ(v.object, 0);
}

TEST_F(ResourceBuiltins, ViewportsAndCamerasOfTheLayerMode) {
    // The fixture has already registered the older table, which lacks the viewport and camera
    // built-ins, so it is freed and filled again with the mode on.
    Builtin_FreeTable();
    LayerMode = true;
    Resource_RegisterBuiltins();
    // The mode matters to the registration above; it is off again before the game is started.
    LayerMode = false;
    ASSERT_TRUE(Start(Build({ObjDef("oA")}, {RoomDef("r")})));
    Call("room_set_viewport", {Val(0), Val(2), Val(1), Val(4), Val(5), Val(6), Val(7)});
    Call("room_set_camera", {Val(0), Val(2), Val(12)});
    Val port = Call("room_get_viewport", {Val(0), Val(2)});
    std::vector<double> values;
    for (int i = 0; i < 5; i++) values.push_back(Arg_GetArrayElement(&port.v, i)->real);
    // The result is an array in the order of the setter's arguments after the view: the visible
    // flag, then x, y, width and height.
    EXPECT_EQ(values, (std::vector<double>{1, 4, 5, 6, 7}));
    EXPECT_EQ(Call("room_get_camera", {Val(0), Val(2)}).Real(), 12);
    // Views run from 0 to 7, so 8 is the first one out of range.
    EXPECT_EQ(Call("room_get_camera", {Val(0), Val(8)}).Real(), -1);
    // A missing room still gives an array of five zeros, not an undefined value, so a script may
    // index the result without a check.
    Val missing = Call("room_get_viewport", {Val(5), Val(0)});
    for (int i = 0; i < 5; i++) EXPECT_EQ(Arg_GetArrayElement(&missing.v, i)->real, 0) << i;
}

TEST_F(ResourceBuiltins, TilesAndInstancesGoIntoTheRoomsRecords) {
    ASSERT_TRUE(Start(Build({ObjDef("oA")}, {RoomDef("r")})));
    // The tile built-ins refuse a background that doesn't exist, so an empty one is added just for
    // its id.
    const int background = Background_AddEmpty();
    CRoomClass* room = Room_Get(0);
    const int before = room->TemplateTiles().count;
    // Alpha is clamped to 0..1, scaled to 255 and cut to a whole number in the top byte, over a
    // white colour. So 1.5 gives FF, 0.5 gives 127.5 and thus 7F, and -1 gives 00.
    struct Case {
        double alpha;
        uint32_t colour;
    } cases[] = {{1.5, 0xFFFFFFFFu}, {0.5, 0x7FFFFFFFu}, {-1, 0x00FFFFFFu}};
    for (const Case& c : cases) {
        std::vector<Val> args{Val(0), Val(background), Val(0), Val(0), Val(16), Val(16), Val(32), Val(48),
                              Val(100), Val(2), Val(3), Val(c.alpha)};
        const double id = CallWith("room_tile_add_ext", args).Real();
        // New tiles go at the end, so the last record is the one just added. It is fetched anew in
        // each round because the add changes the list.
        const RoomTileRecord& tile = room->TemplateTiles().records[room->TemplateTiles().count - 1];
        EXPECT_EQ(tile.id, id);
        EXPECT_EQ(tile.colour, c.colour) << c.alpha;
        EXPECT_EQ(tile.xscale, 2.f);
        EXPECT_EQ(tile.x, 32);
    }
    Call("room_tile_add", {Val(0), Val(background), Val(0), Val(0), Val(8), Val(8), Val(0), Val(0), Val(0)});
    // The short form takes neither scale nor alpha, and its tile comes out fully opaque and white.
    EXPECT_EQ(room->TemplateTiles().records[room->TemplateTiles().count - 1].colour, 0xFFFFFFFFu);
    // Three tiles from the loop and one from the short form.
    EXPECT_EQ(room->TemplateTiles().count, before + 4);
    Call("room_tile_clear", {Val(0)});
    EXPECT_EQ(room->TemplateTiles().count, 0);

    const double id = Call("room_instance_add", {Val(0), Val(12.7), Val(4), Val(0)}).Real();
    const int records = room->template_instances.count;
    // The id handed to the script is the one stored in the record, so later calls can refer to the
    // same instance.
    EXPECT_EQ(room->template_instances.records[records - 1].id, id);
    Call("room_instance_clear", {Val(0)});  // leaves the records alone
    EXPECT_EQ(room->template_instances.count, records);

    const int added = int(Call("room_add").Real());
    EXPECT_EQ(Call("room_get_name", {Val(added)}).Text(), "__newroom" + std::to_string(added));
    // Changed just before the copy, so the width found in the new room must have come from room 0.
    Call("room_set_width", {Val(0), Val(1000)});
    Call("room_assign", {Val(added), Val(0)});
    EXPECT_EQ(Room_Get(added)->width, 1000);
}

// ---- Sounds --------------------------------------------------------------------------------------

// Under the new audio system the legacy built-ins do nothing at all, not
// even report or set their result.
TEST_F(ResourceBuiltins, LegacySoundBuiltinsAreSilentUnderTheNewAudioSystem) {
    g_Options.newAudio = true;
    RuntimeErrorCapture errors;
    // Low, unused and negative ids are all tried, because sound_delete would report an unknown id
    // under the older system.
    for (const char* name : {"sound_delete", "audio_delete", "sound_discard", "sound_restore"})
        for (int id : {0, 5, -1}) EXPECT_TRUE(Call(name, {Val(id)}).IsUndefined()) << name << " " << id;
    EXPECT_TRUE(Call("sound_add", {Val("a.wav"), Val(0), Val(1)}).IsUndefined());
    EXPECT_TRUE(Call("sound_replace", {Val(0), Val("a.wav"), Val(0), Val(1)}).IsUndefined());
    EXPECT_FALSE(errors.Raised());
    // The queries do still answer under the new system, with the results for a missing sound.
    EXPECT_EQ(Call("sound_exists", {Val(0)}).Real(), 0);
    EXPECT_EQ(Call("sound_get_name", {Val(0)}).Text(), "<undefined>");

    // The older table answers: a missing file leaves a named, empty slot.
    g_Options.newAudio = false;
    // Empties the table first, so that the sound added next gets slot 0, the one used in the two
    // lines after it.
    Sound_Clear();
    EXPECT_EQ(Call("sound_add", {Val("a.wav"), Val(0), Val(1)}).Real(), -1);
    // Replacing succeeds with 0 although the file can't be loaded, while adding it gave -1; both
    // depend on there being no a.wav where the test runs.
    EXPECT_EQ(Call("sound_replace", {Val(0), Val("a.wav"), Val(0), Val(1)}).Real(), 0);
    EXPECT_EQ(Call("sound_get_name", {Val(0)}).Text(), "a.wav");
    Sound_Clear();
}

// ---- Asset look-ups ------------------------------------------------------------------------------

TEST_F(ResourceBuiltins, AssetTypeTriesTheKindsInItsOrder) {
    // The names overlap on purpose: "shared" is object 0 and, through the finder below, sprite 4,
    // while "rBoth" is room 0 and a script. Each clash shows which kind is tried first.
    ASSERT_TRUE(Start(Build({ObjDef("shared"), ObjDef("oOnly")}, {RoomDef("rBoth"), RoomDef("r2")})));
    Script_Add("rBoth", 0);
    // The finders are a global table, so a copy is kept and put back at the end. The checks in
    // between are EXPECTs, which don't end the test early and so can't skip that step.
    ConstantAssetFinders saved = g_ConstantAssetFinders;
    // A sprite of the object's name.
    g_ConstantAssetFinders.sprite = [](const char* name) { return std::string(name) == "shared" ? 4 : -1; };
    EXPECT_EQ(Call("asset_get_type", {Val("shared")}).Real(), 0);   // the object wins
    EXPECT_EQ(Call("asset_get_type", {Val("rBoth")}).Real(), 6);    // the script before the room
    EXPECT_EQ(Call("asset_get_type", {Val("r2")}).Real(), 3);
    EXPECT_EQ(Call("asset_get_index", {Val("shared")}).Real(), 4);  // sprites come first here
    // The sprite finder answers -1 for this name, so the search goes on to the objects, where it
    // is the second one.
    EXPECT_EQ(Call("asset_get_index", {Val("oOnly")}).Real(), 1);
    g_ConstantAssetFinders = saved;
}

TEST_F(ResourceBuiltins, AssetIndexFallsBackToNamedConstants) {
    // The name belongs to no asset, so the look-up gets as far as the constants. Two different
    // values are added under it to show which one is found.
    Constant_AddReal("resource_test_constant", 17);
    Constant_AddReal("resource_test_constant", 23);  // the last of equal names wins
    EXPECT_EQ(Call("asset_get_index", {Val("resource_test_constant")}).Real(), 23);
}

}  // namespace
