// Loading the client library, starting and stopping Steam, and the answers
// of every steam_* built-in while Steam is off.
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "engine/Steam/SteamFixture.h"
#include "support/BuiltinCall.h"

namespace {

bool Has(const ConsoleCapture& log, const std::string& line) { return log.Contains(line); }

// Walks one full cycle: start, pump, a second start while running, stop, start again. `stub` can
// still be read after Steam_Shutdown because the fixture holds its own handle on the library until
// TearDown or the next Install.
TEST_F(SteamTest, TheStandInStartsPumpsAndStops) {
    Install();
    ASSERT_TRUE(Start(480));
    EXPECT_TRUE(Has(log, "steamfile:" + box.program + "steam_appid.txt\n"));
    EXPECT_EQ(TempSandbox::ReadFile(box.program + "steam_appid.txt"), "480");
    // Each line is looked for by itself, so the order in which they are logged is not checked.
    for (const char* line :
         {"Steam_Init\n", "Steam - SteamAPI_InitSafe\n", "Steam - SteamClient()->SetWarningMessageHook()\n",
          "Steam - Steam_UserStats_Init()\n", "Steam - Steam_UGC_Init()\n", "LoadSteamLib and _steamInit both ok\n",
          "g_bSteamInitialised being set to true"})
        EXPECT_TRUE(Has(log, line)) << line;
    EXPECT_TRUE(stub->warningHookSet);
    EXPECT_TRUE(stub->screenshotsHooked);
    // Statistics (3), screenshots, overlay and workshop notices (3).
    EXPECT_EQ(stub->registeredCallbacks, 8);
    EXPECT_EQ(Call("steam_initialised").Real(), 1);

    // The library's warnings reach the console as plain text.
    stub->warningOnPump = "100% careful\n";
    // The warning is scripted before the pump, which raises it. Its "% c" would be read as a
    // conversion if the text were used as a printf format, so finding it unchanged shows that it
    // was passed on as data.
    Steam_StepUpdate();
    EXPECT_TRUE(Has(log, "100% careful\n"));

    // Cleared so that the comparison of the whole log shows that the second Steam_Init printed
    // this one line and nothing of a new start.
    log.Clear();
    Steam_Init();
    EXPECT_EQ(log.text, "Steam already initialised\n");

    Steam_Shutdown();
    EXPECT_TRUE(Has(log, "Steam_Shutdown\n"));
    EXPECT_EQ(stub->shutdownCalls, 1);
    EXPECT_EQ(stub->registeredCallbacks, 0);
    EXPECT_EQ(Call("steam_initialised").Real(), 0);
    // A game started again in the same process starts Steam again.
    EXPECT_TRUE(Start(480));
}

// Runs each way a start can fail through the same steps: forget the last failure, empty the
// folder, let the case set it up, start, compare. A further Steam_Init then checks that the
// failure is remembered.
TEST_F(SteamTest, EveryFailedStartIsLoggedAndLeavesSteamOff) {
    // `setUp` receives the fixture, so that a case can choose the library and script the client
    // before the start. A `shutdownCalls` of -1 marks a case that installs nothing and so has no
    // counters to compare.
    struct Case {
        const char* name;
        std::function<void(SteamTest&)> setUp;
        std::vector<std::string> lines;
        int shutdownCalls;
    };
    // The shutdown count shows how far a start came. A refused start expects 0, as there is
    // nothing to stop; a missing interface is found after the client has started, so that one
    // expects 1. The link points at the same working library that Install copies, so its failure
    // comes from being a link and not from the content.
    const Case cases[] = {
        {"no library", [](SteamTest&) {},
         {"ERROR: Failed to load steam_api.dll error 2\n", "Failed LoadSteamLib() call: Error loading steam_api.dll\n",
          "SteamInit failed: Error loading steam_api.dll\n"},
         -1},
        {"an export missing", [](SteamTest& t) { t.Install(StubLackingAnExport()); },
         {"ERROR: Failed to find function SteamAPI_UnregisterCallResult error 0\n",
          "Failed LoadSteamLib() call: Failed to find steam api functions\n",
          "SteamInit failed: Failed to find steam api functions\n"},
         0},
        {"start refused", [](SteamTest& t) { t.Install()->initFails = true; },
         {"SteamAPI_InitSafe() failed\n",
          "SteamInit failed: Steam must be running to play this game (SteamAPI_InitSafe() failed)\n"},
         0},
        {"an interface missing", [](SteamTest& t) { t.Install()->missingInterface = 26; },
         {"ERROR: Steam client does not supply STEAMUGC_INTERFACE_VERSION007\n",
          "SteamInit failed: Steam client does not supply every interface\n"},
         1},
        // The library must be a file of the program folder itself.
        {"a link to a library elsewhere",
         [](SteamTest& t) { ASSERT_EQ(symlink(StubLibrary().c_str(), (t.box.program + kSteamLibraryName).c_str()), 0); },
         {"ERROR: Failed to load steam_api.dll error 13\n", "SteamInit failed: Error loading steam_api.dll\n"},
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the second case would get only "Steam already initialised" from Steam_Init,
        // as the end of this loop shows.
        Steam_ForgetFailedStart();
        // Takes away the library of the case before. The link case needs the name free, since
        // symlink does not replace an existing file.
        unlink((box.program + kSteamLibraryName).c_str());
        // A case without Install would otherwise be judged by the counters of an earlier one.
        stub = nullptr;
        log.Clear();
        c.setUp(*this);
        EXPECT_FALSE(Start(480));
        for (const std::string& line : c.lines) EXPECT_TRUE(Has(log, line)) << line << "in\n" << log.text;
        // The null check covers an Install that failed: it has already been reported there, and
        // the loop can go on to the next case.
        if (c.shutdownCalls >= 0 && stub) {
            EXPECT_EQ(stub->shutdownCalls, c.shutdownCalls);
            EXPECT_EQ(stub->registeredCallbacks, 0);
        }
        EXPECT_EQ(Call("steam_initialised").Real(), 0);
        // The answer is the same line that a running Steam gives, so the log alone does not tell
        // the two apart; steam_initialised above does.
        log.Clear();
        Steam_Init();
        EXPECT_EQ(log.text, "Steam already initialised\n") << "a failed start is not tried again";
    }
}

// Goes through 0, -480 and 480 on one installed library. The positive id comes last because it is
// the one that tries to write the id file, whose absence is checked before. No
// Steam_ForgetFailedStart is needed after id 0: it does not count as a failed start, or the start
// with -480 would be refused.
TEST_F(SteamTest, TheApplicationIdDecidesWhetherSteamStarts) {
    Install();
    // No id: not a word, nothing loaded, no file.
    EXPECT_FALSE(Start(0));
    EXPECT_EQ(log.text, "");
    EXPECT_EQ(stub->registeredCallbacks, 0);
    EXPECT_NE(access((box.program + "steam_appid.txt").c_str(), F_OK), 0);

    // A negative id writes no file and names its absolute value.
    EXPECT_TRUE(Start(-480));
    EXPECT_TRUE(Has(log, "Steam being initialised with appId 480\n"));
    EXPECT_NE(access((box.program + "steam_appid.txt").c_str(), F_OK), 0);
    // Steam must be off here. If it were still running, Start(480) would return true without
    // trying to write the id file.
    Steam_Shutdown();

    // An id file that cannot be written is logged; the start goes on.
    ASSERT_EQ(mkdir((box.program + "steam_appid.txt").c_str(), 0755), 0);
    // A directory now holds the file's name, so opening it for writing fails even for root, which
    // permission bits would not ensure.
    log.Clear();
    EXPECT_TRUE(Start(480));
    EXPECT_TRUE(Has(log, "Failed to open " + box.program + "steam_appid.txt\n"));
}

// Without Steam every built-in gives its failure value and calls nothing.
TEST_F(SteamTest, WithSteamOffEveryBuiltinGivesItsFailureValue) {
    // The library is present and scripted although Steam stays off, so a built-in that did reach
    // the client would leave a trace in `stub`.
    Install();
    ASSERT_FALSE(Start(0));
    // Says how a result is checked: Real against the row's `value`, Text as an empty string, Id as
    // the 64-bit integer -1, NoValue as a result left untouched. `value` is read for Real alone.
    enum Kind { Real, Text, Id, NoValue };
    struct Case {
        const char* name;
        int argc;
        Kind kind;
        double value;
    };
    // The failure value is not the same throughout: among the Real rows five expect 0, namely
    // steam_initialised, the browser, user and store overlays and steam_get_user_persona_name; the
    // others expect -1.
    const Case cases[] = {
        {"steam_activate_overlay", 1, Real, -1}, {"steam_is_overlay_enabled", 0, Real, -1},
        {"steam_is_overlay_activated", 0, Real, -1}, {"steam_get_persona_name", 0, Text, 0},
        {"steam_initialised", 0, Real, 0}, {"steam_is_cloud_enabled_for_app", 0, Real, -1},
        {"steam_is_cloud_enabled_for_account", 0, Real, -1}, {"steam_file_persisted", 1, Real, -1},
        {"steam_get_quota_total", 0, Real, -1}, {"steam_get_quota_free", 0, Real, -1},
        {"steam_file_write", 3, Real, -1}, {"steam_file_write_file", 2, Real, -1}, {"steam_file_read", 1, Text, 0},
        {"steam_file_delete", 1, Real, -1}, {"steam_file_exists", 1, Real, -1}, {"steam_file_size", 1, Real, -1},
        {"steam_file_share", 1, Real, -1}, {"steam_publish_workshop_file", 4, Real, -1},
        {"steam_is_screenshot_requested", 0, Real, -1}, {"steam_send_screenshot", 3, Real, -1},
        {"steam_is_user_logged_on", 0, Real, -1}, {"steam_get_user_steam_id", 0, Id, -1},
        {"steam_current_game_language", 1, Text, 0}, {"steam_available_languages", 1, Text, 0},
        {"steam_activate_overlay_browser", 1, Real, 0}, {"steam_activate_overlay_user", 2, Real, 0},
        {"steam_activate_overlay_store", 1, Real, 0}, {"steam_get_user_persona_name", 1, Real, 0},
        {"steam_set_achievement", 1, Real, -1}, {"steam_get_achievement", 1, Real, -1},
        {"steam_clear_achievement", 1, Real, -1}, {"steam_set_stat_int", 2, Real, -1},
        {"steam_set_stat_float", 2, Real, -1}, {"steam_set_stat_avg_rate", 3, Real, -1},
        {"steam_get_stat_int", 1, Real, -1}, {"steam_get_stat_float", 1, Real, -1},
        {"steam_get_stat_avg_rate", 1, Real, -1}, {"steam_reset_all_stats", 0, NoValue, 0},
        {"steam_reset_all_stats_achievements", 0, NoValue, 0}, {"steam_stats_ready", 0, Real, -1},
        {"steam_create_leaderboard", 3, Real, -1}, {"steam_upload_score", 2, Real, -1},
        {"steam_download_scores_around_user", 3, Real, -1}, {"steam_download_scores", 3, Real, -1},
        {"steam_download_friends_scores", 1, Real, -1}, {"steam_upload_score_buffer", 3, Real, -1},
        {"steam_upload_score_ext", 3, Real, -1}, {"steam_upload_score_buffer_ext", 4, Real, -1},
        {"steam_get_app_id", 0, Real, -1}, {"steam_get_user_account_id", 0, Real, -1},
        {"steam_ugc_download", 2, Real, -1}, {"steam_ugc_create_item", 2, Real, -1},
        {"steam_ugc_start_item_update", 2, NoValue, 0}, {"steam_ugc_set_item_title", 2, Real, -1},
        {"steam_ugc_set_item_description", 2, Real, -1}, {"steam_ugc_set_item_visibility", 2, Real, -1},
        {"steam_ugc_set_item_tags", 2, Real, -1}, {"steam_ugc_set_item_content", 2, Real, -1},
        {"steam_ugc_set_item_preview", 2, Real, -1}, {"steam_ugc_submit_item_update", 2, Real, -1},
        {"steam_ugc_get_item_update_progress", 2, Real, -1}, {"steam_ugc_subscribe_item", 1, Real, -1},
        {"steam_ugc_unsubscribe_item", 1, Real, -1}, {"steam_ugc_num_subscribed_items", 0, Real, -1},
        {"steam_ugc_get_subscribed_items", 1, Real, -1}, {"steam_ugc_get_item_install_info", 2, Real, -1},
        {"steam_ugc_get_item_update_info", 2, Real, -1}, {"steam_ugc_request_item_details", 2, Real, -1},
        {"steam_ugc_create_query_user", 4, Id, -1}, {"steam_ugc_create_query_user_ex", 7, Id, -1},
        {"steam_ugc_create_query_all", 3, Id, -1}, {"steam_ugc_create_query_all_ex", 5, Id, -1},
        {"steam_ugc_query_set_cloud_filename_filter", 2, Real, -1}, {"steam_ugc_query_set_match_any_tag", 2, Real, -1},
        {"steam_ugc_query_set_search_text", 2, Real, -1}, {"steam_ugc_query_set_ranked_by_trend_days", 2, Real, -1},
        {"steam_ugc_query_add_required_tag", 2, Real, -1}, {"steam_ugc_query_add_excluded_tag", 2, Real, -1},
        {"steam_ugc_query_set_return_long_description", 2, Real, -1},
        {"steam_ugc_query_set_return_total_only", 2, Real, -1},
        {"steam_ugc_query_set_allow_cached_response", 2, Real, -1}, {"steam_ugc_send_query", 1, Real, -1},
    };
    // Guards against a row lost or added unnoticed; a new built-in needs its row and this number
    // changed together.
    ASSERT_EQ(std::size(cases), 82u);
    // The file bears the name passed below as first argument, so a delete that got through would
    // change the count checked at the end.
    stub->files["a"] = "x";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Val> args;
        // The first argument is the text "a" and the rest are 1, so three arguments are "a", 1, 1,
        // whatever types the built-in expects.
        for (int i = 0; i < c.argc; i++) args.push_back(i == 0 ? Val("a") : Val(1));
        int32_t id = Builtin_FindIndex(c.name);
        ASSERT_GE(id, 0);
        BuiltinEntry* entry = nullptr;
        BuiltinFunction function = nullptr;
        // -2 matches no row, so an entry that was not filled in fails the comparison of argument
        // counts.
        int32_t argc = -2, flag = -1;
        Builtin_GetEntry(id, &entry, &function, &argc, &flag);
        EXPECT_EQ(argc, c.argc);
        // 1234 is put in beforehand for NoValue, so that a built-in which writes any other result
        // is noticed.
        Val result = c.kind == NoValue ? Val(1234) : Val();
        // The arguments are handed over as a plain array of ScriptValue starting at args[0].v. The
        // second is found at the right place only if a Val is no larger than the ScriptValue in
        // it.
        static_assert(sizeof(Val) == sizeof(ScriptValue));
        function(&result.v, nullptr, nullptr, c.argc, args.empty() ? nullptr : &args[0].v);
        switch (c.kind) {
        case Real: EXPECT_EQ(result.Kind(), ValueKind::Real); EXPECT_EQ(result.Real(), c.value); break;
        case Text: EXPECT_TRUE(result.IsString()); EXPECT_EQ(result.Text(), ""); break;
        case Id: ASSERT_EQ(result.Kind(), ValueKind::Int64); EXPECT_EQ(result.v.i64, -1); break;
        case NoValue: EXPECT_EQ(result.Real(), 1234); break;
        }
    }
    // Nothing reached the client library.
    EXPECT_EQ(stub->files.size(), 1u);
    EXPECT_TRUE(stub->uploads.empty());
    EXPECT_TRUE(stub->overlays.empty());
    EXPECT_EQ(stub->findCalls + stub->storeCalls + stub->resetCalls, 0);
}

}  // namespace
