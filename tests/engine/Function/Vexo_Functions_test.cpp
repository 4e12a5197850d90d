// The platform family: registration, constants and variables, the pause
// event, the callback queue, the fixed-answer families, achievements,
// cloud saving, advertising and analytics.
#include <cstring>
#include <string>

#include "Code/Code_Constant.h"
#include "Core/RunFlags.h"
#include "Function/Vexo_Functions.h"
#include "IO/IO_Main.h"
#include "IO/Window_Main.h"
#include "Support/Async_Request.h"
#include "Variable/BuiltinVar.h"
#include "platform/Window.h"
#include "support/FileFixture.h"

namespace {

// The platform built-ins are called by name here and checked by their return value and the exact
// console text they leave. Most of them have a fixed answer; the others work on state shared by
// the whole process, such as the pause flag, the callback queue, the constants, the runner
// services and the achievement cache. Tests that change such state put it back or clear it at
// their end. The pause tests depend on order: an event is only noted when it happens, and
// Platform_StepUpdate turns it into the answer scripts see.
class Vexo : public FileTest {
protected:
    void SetUp() override {
        FileTest::SetUp();
        // The functions are registered once for all tests of the process; finding url_open means
        // that an earlier test has done it.
        if (Builtin_FindIndex("url_open") < 0) {
            InitPushFunctions();
            Vexo_RegisterFunctions();
            Win8_RegisterFunctions();
        }
        // Whatever registration printed is dropped, so the checks of a test start from an empty
        // console.
        errors.Reset();
    }
};

// Every name of the other platforms' families, with its answer and line.
TEST_F(Vexo, OtherPlatformFamiliesAnswerWithTheirFixedValues) {
    struct Case {
        const char* name;
        std::initializer_list<Val> args;
        double result;     // NaN: undefined
        const char* line;  // "" none
    };
    // NaN serves as the mark for a result that is no number. It equals nothing, itself included,
    // so it is recognised with isnan and never compared.
    const double undefined = std::nan("");
    const char* phone = "Windows Phone functionality not supported on this platform\n";
    const Case cases[] = {
        {"xboxone_get_user_count", {}, -1, ""},
        {"psn_unlock_trophy", {1, "x"}, -1, ""},
        {"video_open", {"movie.ogv"}, -1, ""},
        {"xboxlive_fire_event", {1, 2, 3, 4}, -1, ""},
        {"win8_livetile_tile_clear", {}, 0, "Windows8 functionality not supported\n"},
        {"win8_secondarytile_pin", {1, 2, 3, 4, 5, 6, 7, 8}, 0, "Windows8 functionality not supported\n"},
        {"push_local_notification", {1, 2, 3, 4}, 0,
         "Push notification functionality not supported on this platform\n"},
        {"push_get_first_local_notification", {1}, -1, ""},
        {"winphone_tile_title", {"t"}, 0, phone},
        {"winphone_tile_title", {5}, 0, "incorrect arguments to winphone_tile_title( title )\n"},
        {"winphone_tile_back_image", {}, 0, "incorrect arguments to winphone_tile_back_image( filename )\n"},
        {"winphone_tile_count", {3}, undefined, phone},
        {"winphone_tile_wide_content", {"a", "b"}, 0, phone},
        {"winphone_tile_cycle_images", {"a", "b"}, 0, phone},
        {"facebook_status", {}, undefined, ""},
        {"achievement_event", {"e"}, 0, "Calling F_Vexo_AchievementEvent\n"},
        {"achievement_login", {}, undefined, ""},
        {"ads_interstitial_available", {}, 0, ""},
        {"extension_stubfunc_real", {}, 0, ""},
        {"Vexo_GetDevice", {}, -1, ""},
        {"code_is_compiled", {}, 1, ""},
        {"os_check_permission", {"camera"}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The console is emptied for each case because its whole text is compared below.
        errors.console.Clear();
        Val r = Call(c.name, c.args);
        if (std::isnan(c.result)) {
            // The answer of facebook_status is a text, which the table's number field cannot hold,
            // so it is listed as undefined and checked by name here.
            if (std::string(c.name) == "facebook_status") EXPECT_EQ(r.Text(), "IDLE");
            else EXPECT_TRUE(r.IsUndefined());
        } else {
            EXPECT_EQ(r.Real(), c.result);
        }
        // The full text is compared, so an extra line fails the case and "" demands silence.
        EXPECT_EQ(errors.console.text, c.line);
    }
    // The lines about incorrect arguments are plain console output; none of the calls above raises
    // a script error.
    EXPECT_FALSE(errors.Any());

    // Ten images are one too many.
    Val r = Call("winphone_tile_cycle_images", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"});
    EXPECT_EQ(r.Real(), 0);
    EXPECT_TRUE(errors.Reported("Illegal argument count"));
}

TEST_F(Vexo, RegistrationFlagsAndAliases) {
    struct Case {
        const char* name;
        int argc;
        uint8_t flag;
    };
    const Case cases[] = {
        {"ps4_share_screenshot_enable", 1, 1}, {"xboxone_fire_event", -1, 1}, {"cloud_file_save", 2, 1},
        {"ksl_release_mode", 1, 1},          {"application_surface_enable", 1, 1}, {"url_open", 1, 0},
        {"Vexo_DisableAds", 0, 0},           {"ads_disable", 1, 0},                {"os_is_paused", 0, 0},
        {"$ERROR", 1, 1}, {"@@ForInIteratorDelete@@", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t index = Builtin_FindIndex(c.name);
        // A missing name gives a negative index, so the test must stop here before the index is
        // used on the table.
        ASSERT_GE(index, 0);
        EXPECT_EQ(BuiltinTable[index].argumentCount, c.argc);
        EXPECT_EQ(BuiltinTable[index].flag, c.flag);
    }
    // An alias runs the script name's implementation.
    for (auto [alias, name] : {std::pair{"Vexo_OSPauseEvent", "os_is_paused"}, {"Vexo_OpenURL", "url_open"},
                               {"Vexo_MouseXRaw", "device_mouse_raw_x"}, {"Vexo_GetTimer", "get_timer"}})
        EXPECT_EQ(BuiltinTable[Builtin_FindIndex(alias)].function, BuiltinTable[Builtin_FindIndex(name)].function)
            << alias;
}

TEST_F(Vexo, OsConstantsAndVariables) {
    for (bool layerMode : {false, true}) {
        // Both rounds start without constants; otherwise os_psp from the first round would still
        // be found in layer mode, where it must be absent.
        Constant_FreeAll();
        LayerMode = layerMode;
        Constant_AddOsConstants();
        EXPECT_EQ(Constant_Find("os_psp") != nullptr, !layerMode);
        // The check stops the test on null because the next line reads through the pointer.
        ASSERT_NE(Constant_Find("os_linux"), nullptr);
        EXPECT_EQ(Constant_Find("os_linux")->real, 6);
        EXPECT_EQ(Constant_Find("fb_login_forcing_safari")->real, 5);
        EXPECT_EQ(Constant_Find("os_llvm_winphone")->real, 65543);
    }
    // The mode and the constants are global, so they are put back for the tests that follow.
    LayerMode = false;
    Constant_FreeAll();

    // As with the functions, the variables are registered only if no earlier test did so.
    if (BuiltinVar_Find("os_type") < 0) Platform_RegisterOsVariables();
    struct Case {
        const char* name;
        double value;
    };
    for (const Case& c : {Case{"os_type", 6}, {"os_device", -1}, {"os_browser", -1},
                          {"os_version", Platform_GetOsVersion()}}) {
        int id = BuiltinVar_Find(c.name);
        ASSERT_GE(id, 0) << c.name;
        // All four variables are read-only to scripts.
        EXPECT_FALSE(BuiltinVarTable[id].canSet) << c.name;
        Val out;
        ASSERT_TRUE(Variable_GetValue(nullptr, id, 0, &out.v));
        EXPECT_EQ(out.Real(), c.value) << c.name;
    }
    EXPECT_GT(Platform_GetOsVersion(), 65536.0);   // a Linux kernel 1.x or later
}

TEST_F(Vexo, FocusLossRaisesThePauseEventForOneStep) {
    IO_Init();
    WindowHooks hooks;
    // This hook is the link under test: the window reports the loss of focus, and the pause event
    // is noted for the next step.
    hooks.onPause = OS_RegisterPauseEvent;
    Window_SetHooks(hooks);
    WindowEvent lost;
    lost.msg = WindowMsg::Activate;
    lost.active = false;
    // The second event is a copy that differs only in its active flag, so the flag alone decides
    // the outcome.
    WindowEvent gained = lost;
    gained.active = true;

    errors.console.Clear();
    Window_Proc(gained);
    Platform_StepUpdate();
    // Gaining the focus raises nothing, even after a step.
    EXPECT_EQ(Call("os_is_paused").Real(), 0);
    // Two deactivations between steps count as one.
    Window_Proc(lost);
    Window_Proc(lost);
    Platform_StepUpdate();
    // The step has turned the noted event into the answer 1. The next step takes it back, so
    // scripts see the pause for one step.
    EXPECT_EQ(Call("os_is_paused").Real(), 1);
    Platform_StepUpdate();
    EXPECT_EQ(Call("os_is_paused").Real(), 0);
    Platform_StepUpdate();
    // Although the focus was lost twice and four steps were run, each message appears once: the
    // second loss added nothing, and neither did the last step.
    EXPECT_EQ(errors.console.text,
              "Pause event has been registered for this frame\nPause event has been unregistered\n");
    // The hook is removed again so that window events in later tests do not raise a pause.
    Window_SetHooks(WindowHooks{});
    IO_Shutdown();
}

// A wake from suspend is a pause whatever the focus; the clocks' small
// drift between steps is not.
TEST_F(Vexo, AMachineThatSleptRaisesThePauseEventForOneStep) {
    // A first step brings the pause state up to date, and the console is emptied after it so that
    // only what follows is compared.
    Platform_StepUpdate();
    errors.console.Clear();
    // Noting a suspended time 0.9 seconds below the present one makes the next step see a sleep of
    // that length, which is too short to count as a pause. The five seconds used below are enough,
    // so the limit lies between the two.
    OS_NoteSuspendedTime(OS_SuspendedNanos() - 900000000);
    Platform_StepUpdate();
    EXPECT_EQ(Call("os_is_paused").Real(), 0);
    OS_NoteSuspendedTime(OS_SuspendedNanos() - 5000000000);  // as if asleep five seconds since
    Platform_StepUpdate();
    EXPECT_EQ(Call("os_is_paused").Real(), 1);
    Platform_StepUpdate();
    // A sleep is counted once: the step that raised the pause has also taken note of the new time.
    EXPECT_EQ(Call("os_is_paused").Real(), 0);
    EXPECT_EQ(errors.console.text,
              "Pause event has been registered for this frame\nPause event has been unregistered\n");
}

TEST_F(Vexo, CallbackQueueDrainsUnderItsLock) {
    // No queue: nothing to do.
    Callback_RunQueuedScripts();
    // Entries for scripts that do not exist run nothing and are consumed,
    // and a value that is no script index is passed over.
    Val args[2] = {Val(1), Val("two")};
    Callback_QueueScript(12345, 2, &args[0].v);
    Callback_QueueScript(54321, 0, nullptr);
    Callback_RunQueuedScripts();
    // The first run has consumed both entries, so this one meets an empty queue and must cope with
    // that as well.
    Callback_RunQueuedScripts();
    EXPECT_FALSE(errors.Any());
}

TEST_F(Vexo, AchievementAndAdvertisingChecks) {
    EXPECT_EQ(Call("achievement_available").Real(), 0);
    struct Case {
        const char* name;
        std::initializer_list<Val> args;
        const char* error;   // "" none
    };
    // Slot 4 is accepted while 5 and -1 are refused. Analytics parameters come in pairs after the
    // event name: a number in the place of the key or a text in the place of the number is
    // reported, but a last key without a value passes silently.
    const Case cases[] = {
        {"achievement_post", {"a"}, "Illegal argument count"},
        {"achievement_post", {1, 2}, "Illegal argument type"},
        {"achievement_post_score", {"a", "b"}, "Illegal argument type"},
        {"achievement_post", {"a", 2}, ""},
        {"ads_move", {0, 0, 5}, "Illegal advertising slot number"},
        {"ads_move", {0, 0, 4}, ""},
        {"ads_get_display_width", {-1}, "Illegal advertising slot number"},
        {"Vexo_DisableAds", {}, ""},
        {"analytics_event_ext", {"e", 1, 2}, "malformed analytics parameter must be string, number pair"},
        {"analytics_event_ext", {"e", "k", "v"}, "malformed analytics parameter must be string, number pair"},
        {"analytics_event_ext", {"e", "a", 1}, ""},
        {"analytics_event_ext", {"e", "a", 1, "dangling"}, ""},
        {"cloud_string_save", {1, 2}, "Illegal argument type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.error);
        errors.Reset();
        Val r = Call(c.name, c.args);
        // An expected error only has to occur somewhere in the console text, while a case without
        // one requires the console to stay empty.
        if (*c.error) EXPECT_TRUE(errors.console.Contains(c.error)) << errors.console.text;
        else EXPECT_EQ(errors.console.text, "");
    }
}

TEST_F(Vexo, CloudSavingHandsOutTheNextRequestId) {
    double first = Call("cloud_string_save", {"data", "desc"}).Real();
    // The call returns the counter's present value and does not advance it, so the saves and the
    // synchronise call below all return the same number.
    EXPECT_EQ(first, g_AsyncRequestCounter);
    EXPECT_EQ(Call("cloud_string_save", {"data", "desc"}).Real(), first);
    EXPECT_EQ(Call("cloud_synchronise").Real(), first);

    // The file has to exist in the save area, because cloud_file_save opens it before handing out
    // a number.
    TempSandbox::WriteFile(box.save + "slot.sav", "saved");
    EXPECT_EQ(Call("cloud_file_save", {"slot.sav", "desc"}).Real(), first);
    errors.Reset();
    // A file that cannot be opened gives 0 instead of a request number, and the message names it
    // as the script wrote it.
    EXPECT_EQ(Call("cloud_file_save", {"missing.sav", "desc"}).Real(), 0);
    EXPECT_TRUE(errors.console.Contains("ERROR!!! :: Failed to open file: missing.sav\n"));
}

TEST_F(Vexo, LauncherAsksTheRunner) {
    // The lambda below captures nothing and can still reach these two because they are static.
    static std::string s_game, s_save;
    // The services are a global table, so a copy is kept and put back before the last checks.
    PlatformRunnerServices saved = g_PlatformRunnerServices;
    g_PlatformRunnerServices.requestGameChange = [](const char* game, const char* save) {
        // The text is copied into a string, so it can still be compared after the call, whatever
        // becomes of the pointer.
        s_game = game;
        s_save = save;
        return true;
    };
    g_PlatformRunnerServices.isFirstRun = [] { return false; };
    Call("vxk_player_run", {"other.kdat", "slot1", 0, 0});
    EXPECT_EQ(s_game, "other.kdat");
    EXPECT_EQ(s_save, "slot1");
    EXPECT_EQ(Call("vxk_player_restarted").Real(), 1);
    g_PlatformRunnerServices = saved;
    EXPECT_EQ(Call("vxk_player_restarted").Real(), 0);
    EXPECT_EQ(Call("vxk_player_launch_args").Text(), "");
}

// ---- Achievement cache --------------------------------------------------------------------

std::string CacheEntry(int32_t kind, const std::string& name, uint32_t value) {
    // Builds the bytes of one entry: the kind in four bytes, the name with a closing zero, then
    // the value in four bytes. An entry therefore takes 9 bytes plus the name, 14 for "first".
    std::string out;
    // Shifting puts the lowest byte first on every machine, so kind 1 becomes 1, 0, 0, 0.
    for (int i = 0; i < 4; ++i) out += char(uint32_t(kind) >> (8 * i));
    out += name;
    out += '\0';
    for (int i = 0; i < 4; ++i) out += char(value >> (8 * i));
    return out;
}

TEST_F(Vexo, AchievementCacheRoundTripsByteForByte) {
    const std::string file = box.save + "playerachievementcache.dat";
    // No file, no entries: nothing is written.
    AchievementCache_Clear();
    AchievementCache_Load();
    AchievementCache_Save();
    // Saving an empty cache must not create a file.
    EXPECT_FALSE(File_Exists(file));

    // The third entry has an empty name, which is still a whole entry: only its closing zero
    // stands between kind and value.
    const std::string image = CacheEntry(1, "first", 7) + CacheEntry(2, "second", 0x3F800000) + CacheEntry(3, "", 9);
    TempSandbox::WriteFile(file, image);
    AchievementCache_Load();
    EXPECT_EQ(AchievementCache_Count(), 3);
    // The file is emptied behind the cache's back, so the image can only return if
    // Platform_Shutdown writes the loaded entries.
    TempSandbox::WriteFile(file, "");
    Platform_Shutdown();
    EXPECT_EQ(TempSandbox::ReadFile(file), image);

    AchievementCache_Append(1, "fourth", 4);
    // The new entry is in the file without a call to AchievementCache_Save, and the earlier
    // entries stand unchanged before it.
    EXPECT_EQ(TempSandbox::ReadFile(file), image + CacheEntry(1, "fourth", 4));
    // The cache outlives the test, so it is emptied for the next one.
    AchievementCache_Clear();
}

TEST_F(Vexo, AchievementCacheTakesOnlyWholeEntries) {
    const std::string image = CacheEntry(1, "alpha", 1) + CacheEntry(2, "be", 2) + CacheEntry(3, "c", 3);
    // The entries take 9 bytes plus their names of 5, 2 and 1 letters, that is 14, 11 and 10, and
    // so end at 14, 25 and 35.
    const size_t ends[] = {14, 14 + 11, 14 + 11 + 10};
    for (size_t cut = 0; cut <= image.size(); ++cut) {
        int whole = 0;
        // An entry counts only if its last byte lies within the cut: 24 bytes hold one whole
        // entry, 25 hold two.
        for (size_t end : ends) whole += end <= cut ? 1 : 0;
        int seen = 0;
        // The bytes behind the cut are still in memory, so a parser that read past the length it
        // was given would find more entries than expected. The counter travels through the untyped
        // pointer because the callback captures nothing.
        AchievementCache_Parse(reinterpret_cast<const uint8_t*>(image.data()), cut,
                               [](void* n, int32_t, const char*, uint32_t) { ++*static_cast<int*>(n); }, &seen);
        EXPECT_EQ(seen, whole) << "cut at " << cut;
    }
}

} // namespace
