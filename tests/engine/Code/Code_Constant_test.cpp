/*
 * Exercises the constant table through its public calls: adding entries, finding them without
 * regard to case, resolving them as script names, and loading the game's own constants from
 * g_Options. The table is global, so the fixture refills it before a test and empties it
 * afterwards. Tests that add strings or arrays then force the table to grow, because moving its
 * entries is where shared values and owner pointers could go stale.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Code/Code_Constant.h"
#include "Core/RunFlags.h"
#include "Object/Object_Class.h"
#include "Object/Object_Main.h"
#include "Option/Option_Main.h"
#include "support/DialogCapture.h"

namespace {

struct ConstantTable : ::testing::Test {
    void SetUp() override {
        // Emptying first keeps entries left by other tests in the process from shadowing a
        // builtin, since the latest entry of a name wins.
        Constant_FreeAll();
        Constant_InitBuiltins();
    }
    void TearDown() override { Constant_FreeAll(); }
};

// The tables double as they fill: as many again as they hold moves them.
void AddFillerPastTheCapacity() {
    // The count is read once, before the first add; read afresh on each pass it would stay ahead
    // of i and the loop would not end. With 400 entries it adds 401 and stops at 801, one past
    // double.
    for (int i = 0, n = Constant_Count(); i <= n; i++) Constant_AddReal("filler", i);
}

double Real(const char* name) {
    ScriptValue* v = Constant_Find(name);
    // NAN equals nothing, itself included, so a missing name fails an EXPECT_EQ instead of passing
    // as some number.
    return v ? v->real : NAN;
}

TEST_F(ConstantTable, BuiltinFamiliesHaveTheirValues) {
    struct Case {
        const char* name;
        double value;
    } cases[] = {{"self", -1},          {"noone", -4},           {"local", -7},          {"pr_trianglefan", 6},
                 {"c_orange", 4235519}, {"bm_src_alpha_sat", 11}, {"vk_f12", 123},       {"vk_numpad9", 105},
                 {"gp_axisrv", 32788},  {"ev_joystick2_button8", 43}, {"ev_global_middle_release", 58},
                 {"ev_user15", 25},     {"ev_close_button", 30}, {"ev_system_event", 75}, {"cr_size_all", -22},
                 {"pt_shape_snow", 13}, {"ef_snow", 11},         {"os_linux", 6},        {"os_uwp", 18},
                 {"phy_joint_frequency", 18}, {"lb_disp_time_ms", 3}, {"ugc_match_ControllerBindings", 11},
                 {"timezone_utc", 1},   {"buffer_text", 13},     {"buffer_seek_end", 2}, {"os_psp", 2},
                 {"ds_type_map", 1},    {"ds_type_priority", 6}};
    for (const Case& c : cases) EXPECT_EQ(Real(c.name), c.value) << c.name;
    // Only the layer mode has these.
    EXPECT_EQ(Constant_Find("ev_pre_create"), nullptr);
    EXPECT_EQ(Constant_Find("tf_linear"), nullptr);
}

TEST_F(ConstantTable, PiIsTheSinglePrecisionValue) {
    // This is pi rounded to a float and widened again, about 8.7e-8 above M_PI. It also proves
    // that the name exists, which the next check cannot, as a NAN would pass it.
    EXPECT_EQ(Real("pi"), 3.1415927410125732);
    EXPECT_NE(Real("pi"), M_PI);
}

TEST_F(ConstantTable, FindIgnoresCaseButResolveDoesNot) {
    EXPECT_EQ(Real("C_RED"), 255);
    ScriptValue v;
    EXPECT_FALSE(Constant_ResolveName("C_RED", &v));
    EXPECT_EQ(v.real, -1);
    EXPECT_TRUE(Constant_ResolveName("c_red", &v));
    EXPECT_EQ(v.real, 255);
}

TEST_F(ConstantTable, TheLatestEntryOfANameWins) {
    // audio_mono is added twice; both are 0, so add a third to see it win.
    EXPECT_EQ(Real("audio_mono"), 0);
    Constant_AddReal("audio_mono", 42);
    EXPECT_EQ(Real("audio_mono"), 42);
}

TEST_F(ConstantTable, StringValuesAreSharedAndSurviveTableGrowth) {
    ScriptValue s;
    ScriptValue_InitString(&s, "hello");
    s.flags = 0;
    Constant_Add("greeting", &s);
    // One string has two holders, s and the table entry. A copied text would leave this count at
    // 1.
    EXPECT_EQ(s.str->refCount, 2);
    AddFillerPastTheCapacity();
    ScriptValue out;
    ASSERT_TRUE(Constant_ResolveName("greeting", &out));
    EXPECT_STREQ(ScriptValue_GetText(&out), "hello");
    ScriptValue_Free(&out);
    ScriptValue_Free(&s);
}

TEST_F(ConstantTable, ArraysOwnedByTheTableKeepTheirOwnerThroughGrowth) {
    ScriptValue a;
    a.kind = ValueKind::Array;
    a.flags = 0;
    a.arr = ScriptArray_Create(nullptr);
    a.arr->owner = nullptr;
    Constant_Add("table", &a);
    AddFillerPastTheCapacity();
    // Looked up only after the growth, as a pointer taken earlier could aim at the table's former
    // storage. The owner must equal this address, not the one the entry had when added.
    ScriptValue* held = Constant_Find("table");
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->arr->owner, held);
    ScriptValue_Free(&a);
}

TEST_F(ConstantTable, GameConstantsAreTrimmedAndValidated) {
    EXPECT_TRUE(Constant_AddFromText("  \tMY_CONST \n", "12"));
    ScriptValue* v = Constant_Find("MY_CONST");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->real, 0);  // the value text is not read
    ShownDialogs().clear();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Constant_AddFromText("9lives", "1"));
    EXPECT_FALSE(Constant_AddFromText("", "1"));
    EXPECT_FALSE(Constant_AddFromText("na\xc3\xafve", "1"));  // letters are A to Z only
    testing::internal::GetCapturedStderr();
    // Each refusal is an error box that the dialog sink, not a person, received.
    ASSERT_EQ(ShownDialogs().size(), 3u);
    EXPECT_EQ(ShownDialogs()[0].kind, DialogKind::Message);
    EXPECT_EQ(ShownDialogs()[0].icon, MessageBoxKind::Error);
    EXPECT_EQ(ShownDialogs()[0].text, "Constant name 9lives  is not valid.");
}

TEST_F(ConstantTable, InHeadlessModeTheRefusalGoesToStandardErrorWithoutABox) {
    ShownDialogs().clear();
    g_HeadlessMode = true;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Constant_AddFromText("9lives", "1"));
    const std::string err = testing::internal::GetCapturedStderr();
    g_HeadlessMode = false;
    EXPECT_TRUE(ShownDialogs().empty());
    EXPECT_NE(err.find("Constant name 9lives  is not valid."), std::string::npos) << err;
}

TEST_F(ConstantTable, PreparationStopsAtTheFirstInvalidName) {
    char n1[] = "good_one", n2[] = "1bad", n3[] = "never";
    char v[] = "0";
    char* names[] = {n1, n2, n3};
    char* values[] = {v, v, v};
    // The options are copied back before the local arrays go out of scope, or g_Options would keep
    // pointers into a dead stack frame.
    GameOptions saved = g_Options;
    g_Options.constantCount = 3;
    g_Options.constantNames = names;
    g_Options.constantValues = values;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Code_Constant_Prepare());
    testing::internal::GetCapturedStderr();
    g_Options = saved;
    // Names are added in order with no rollback: good_one stays, 1bad fails, and never is not
    // reached.
    EXPECT_NE(Constant_Find("good_one"), nullptr);
    EXPECT_EQ(Constant_Find("never"), nullptr);
}

TEST_F(ConstantTable, AnAssetNameWinsOverAConstant) {
    CObjectClass* obj = new CObjectClass(0);
    obj->SetName("c_red");
    Object_Insert(obj);
    ScriptValue v;
    EXPECT_TRUE(Constant_ResolveName("c_red", &v));
    EXPECT_EQ(v.real, 0);
    // TearDown frees constants only. A leftover object would go on resolving c_red to 0 instead of
    // 255 in later tests.
    Object_FreeAll();
}

}  // namespace
