// Cloud files, sharing and publishing, screenshots, the overlay, and user
// and application facts through the stand-in client.
#include "Steam/Steam_Records.h"
#include "engine/Steam/SteamFixture.h"
#include "support/BuiltinCall.h"

namespace {

TEST_F(SteamTest, CloudFilesAreWrittenReadSharedAndDeleted) {
    StartWithStats();
    EXPECT_EQ(Call("steam_is_cloud_enabled_for_app").Real(), 1);
    EXPECT_EQ(Call("steam_is_cloud_enabled_for_account").Real(), 1);
    // The third argument is a byte count: 5 of the 11 bytes are stored.
    EXPECT_EQ(Call("steam_file_write", {"save.txt", "hello world", 5}).Real(), 1);
    EXPECT_EQ(stub->files["save.txt"], "hello");
    // A size past the text writes the text's bytes and no more.
    EXPECT_EQ(Call("steam_file_write", {"all.txt", "abc", 1000}).Real(), 1);
    EXPECT_EQ(stub->files["all.txt"], "abc");
    EXPECT_EQ(Call("steam_file_read", {"save.txt"}).Text(), "hello");
    EXPECT_EQ(Call("steam_file_exists", {"save.txt"}).Real(), 1);
    EXPECT_EQ(Call("steam_file_persisted", {"save.txt"}).Real(), 1);
    EXPECT_EQ(Call("steam_file_size", {"save.txt"}).Real(), 5);
    // The explicit length keeps the zero byte in the file; built from the literal alone, the
    // string would already end at "ab".
    stub->files["zero.bin"] = std::string("ab\0cd", 5);
    EXPECT_EQ(Call("steam_file_read", {"zero.bin"}).Text(), "ab") << "the text ends at the first zero byte";
    EXPECT_EQ(Call("steam_file_read", {"missing"}).Text(), "");
    EXPECT_TRUE(log.Contains("File read failed: file does not exist\n"));

    // The cloud name comes first and the local name second, the latter looked up in the save area.
    // A missing local file gives 0, not the -1 of Steam being off.
    TempSandbox::WriteFile(box.save + "local.dat", "from the save area");
    EXPECT_EQ(Call("steam_file_write_file", {"copy.dat", "local.dat"}).Real(), 1);
    EXPECT_EQ(stub->files["copy.dat"], "from the save area");
    EXPECT_EQ(Call("steam_file_write_file", {"copy.dat", "nothere.dat"}).Real(), 0);
    EXPECT_TRUE(log.Contains("Failed to find local file nothere.dat\n"));

    // Quota: total and available, each from its own call; -1 when it fails.
    EXPECT_EQ(Call("steam_get_quota_total").Real(), 1000000);
    // The files so far are save.txt with 5 bytes, all.txt with 3, zero.bin with 5 and copy.dat
    // with 18, together 31, which leaves 999969. The failed copy changed nothing.
    EXPECT_EQ(Call("steam_get_quota_free").Real(), 1000000 - 5 - 3 - 5 - 18);
    stub->quotaFails = true;
    EXPECT_EQ(Call("steam_get_quota_total").Real(), -1);
    EXPECT_EQ(Call("steam_get_quota_free").Real(), -1);

    EXPECT_EQ(Call("steam_file_share", {"save.txt"}).Real(), 1);
    EXPECT_EQ(Call("steam_file_share", {"nope.txt"}).Real(), 0);
    EXPECT_TRUE(log.Contains("File share failed: \"nope.txt\" does not exist, must write first\n"));
    // The share was only asked for above; its success is logged once the pump has delivered the
    // client's answer.
    Step();
    EXPECT_TRUE(log.Contains("Uploading save.txt to cloud...\n"));
    EXPECT_TRUE(log.Contains("File share success\n"));
    EXPECT_EQ(stub->shared, std::vector<std::string>{"save.txt"});

    // Deleting comes last because the checks above need the file. A second delete finds nothing
    // and gives 0.
    EXPECT_EQ(Call("steam_file_delete", {"save.txt"}).Real(), 1);
    EXPECT_EQ(Call("steam_file_exists", {"save.txt"}).Real(), 0);
    EXPECT_EQ(Call("steam_file_delete", {"save.txt"}).Real(), 0);
    EXPECT_TRUE(events.events.empty()) << "sharing reports to the console alone";
}

// A publish goes through stages: share the file and any preview, send the publish when the shares
// have answered, then log its result. Only one can be under way, so each part here must bring its
// publish to an end before the next can begin.
TEST_F(SteamTest, AWorkshopFileIsPublishedAfterItsShares) {
    StartWithStats();
    stub->files = {{"level.bin", "x"}, {"shot.png", "y"}};
    // Turned down before anything starts, so it does not block the publish that follows.
    EXPECT_EQ(Call("steam_publish_workshop_file", {"missing.bin", "", "T", "D"}).Real(), 0);
    EXPECT_TRUE(log.Contains("Write file \"missing.bin\" to remote storage first\n"));

    EXPECT_EQ(Call("steam_publish_workshop_file", {"level.bin", "", "Title", "Words"}).Real(), 1);
    EXPECT_EQ(Call("steam_publish_workshop_file", {"level.bin", "", "Title", "Words"}).Real(), 0);
    EXPECT_TRUE(log.Contains("Workshop publish already in progress...\n"));
    EXPECT_EQ(stub->shared.size(), 1u) << "no preview, one share";
    Step();  // the share answers, the publish is sent
    // A record reads file, preview, title and description between bars; the empty preview leaves
    // two bars together.
    EXPECT_EQ(stub->published, std::vector<std::string>{"level.bin||Title|Words"});
    Step();
    EXPECT_TRUE(log.Contains("workshop publish success\n"));

    // With a preview two shares; a failed one ends the publish.
    stub->shareResult = 2;
    EXPECT_EQ(Call("steam_publish_workshop_file", {"level.bin", "shot.png", "T", "D"}).Real(), 1);
    // Counted over the whole test: one share from the first publish and two from this one.
    EXPECT_EQ(stub->shared.size(), 3u);
    Step();
    EXPECT_TRUE(log.Contains("File share failed with error: 2\n"));
    // Still the one from the first publish, as a failed share keeps this one from being sent.
    EXPECT_EQ(stub->published.size(), 1u);
    stub->shareResult = 1;

    // A share the client refuses ends the publish instead of holding it
    // for good.
    stub->refuseCalls = true;
    // The call gives 1 although the share is refused at once; the failure is in the log without a
    // Step. That the next publish is accepted shows that the refused one no longer holds the
    // place.
    EXPECT_EQ(Call("steam_publish_workshop_file", {"level.bin", "", "T", "D"}).Real(), 1);
    EXPECT_TRUE(log.Contains("File share failed with error: 0\n"));
    stub->refuseCalls = false;
    EXPECT_EQ(Call("steam_publish_workshop_file", {"level.bin", "shot.png", "T", "D"}).Real(), 1);
    // The first Step brings the share answers and sends the publish, the second brings its result.
    Step();
    Step();
    EXPECT_EQ(stub->published.size(), 2u);
}

TEST_F(SteamTest, ScreenshotsOverlayAndUserFacts) {
    StartWithStats();
    // A screenshot request is seen once.
    EXPECT_EQ(Call("steam_is_screenshot_requested").Real(), 0);
    // Posting only queues the notice; the flag is set by the pump in Step. Reading the flag clears
    // it, hence 1 and then 0.
    const steamrec::ScreenshotRequested request{};
    stub->post(steamrec::kScreenshotRequested, &request, sizeof request);
    Step();
    EXPECT_EQ(Call("steam_is_screenshot_requested").Real(), 1);
    EXPECT_EQ(Call("steam_is_screenshot_requested").Real(), 0);
    // The picture must exist in the save area: "none.png" gives -1 and adds no record.
    TempSandbox::WriteFile(box.save + "steamshot.png", "png");
    EXPECT_EQ(Call("steam_send_screenshot", {"steamshot.png", 960, 600}).Real(), 1);
    EXPECT_EQ(stub->screenshots, std::vector<std::string>{box.save + "steamshot.png 960x600"});
    EXPECT_EQ(Call("steam_send_screenshot", {"none.png", 1, 1}).Real(), -1);

    // The overlay: six pages by number, nothing outside them.
    for (int page = 0; page < 6; page++) EXPECT_EQ(Call("steam_activate_overlay", {page}).Real(), 1);
    // Pages run from 0 to 5, so 6 and -1 lie just outside. The full comparison of `overlays` below
    // also shows that neither reached the client.
    EXPECT_EQ(Call("steam_activate_overlay", {6}).Real(), 0);
    EXPECT_EQ(Call("steam_activate_overlay", {-1}).Real(), 0);
    EXPECT_EQ(Call("steam_activate_overlay_browser", {"https://example.org/"}).Real(), 1);
    // The id must travel as a 64-bit integer. A double has steps of 16 at this size and would turn
    // the final 729 into 728.
    EXPECT_EQ(Call("steam_activate_overlay_user", {"steamid", Val::Int64(76561197960265729)}).Real(), 1);
    EXPECT_EQ(Call("steam_activate_overlay_store", {480}).Real(), 1);
    EXPECT_EQ(stub->overlays, (std::vector<std::string>{"page:Friends", "page:Community", "page:Players",
                                                        "page:Settings", "page:OfficialGameGroup",
                                                        "page:Achievements", "web:https://example.org/",
                                                        "user:steamid:76561197960265729", "store:480:0"}));
    EXPECT_EQ(Call("steam_is_overlay_enabled").Real(), 1);
    EXPECT_EQ(Call("steam_is_overlay_activated").Real(), 0);
    // Enabled and activated are separate facts: the overlay is enabled from the start, but counts
    // as active only after this notice has been pumped.
    const steamrec::OverlayActivated shown{1};
    stub->post(steamrec::kOverlayActivated, &shown, sizeof shown);
    Step();
    EXPECT_EQ(Call("steam_is_overlay_activated").Real(), 1);
    EXPECT_TRUE(log.Contains("Steam overlay now active\n"));

    // The user and the application.
    EXPECT_EQ(Call("steam_get_persona_name").Text(), "Stub Player");
    EXPECT_EQ(Call("steam_is_user_logged_on").Real(), 1);
    Val id = Call("steam_get_user_steam_id");
    ASSERT_EQ(id.Kind(), ValueKind::Int64);
    EXPECT_EQ(uint64_t(id.v.i64), stub->steamId);
    EXPECT_EQ(Call("steam_get_user_account_id").Real(), 1111);
    EXPECT_EQ(Call("steam_get_app_id").Real(), 480);
    EXPECT_EQ(Call("steam_current_game_language", {0}).Text(), "english");
    EXPECT_EQ(Call("steam_available_languages", {0}).Text(), "english,german");

    // Another user's name: known now, or fetched first (no event then).
    stub->friendNames = {{42, "Known"}};
    // 42 has a name at hand, while 43 must first be fetched from the client.
    stub->unknownUsers = {43};
    const double known = Call("steam_get_user_persona_name", {Val::Int64(42)}).Real();
    const double fetched = Call("steam_get_user_persona_name", {Val::Int64(43)}).Real();
    EXPECT_NE(known, fetched);
    // Only the asynchronous pass runs, without the pump. The event for 42 is already waiting,
    // while 43 has no answer yet, so exactly one event arrives. Its "id" is the number the call
    // returned, which is how a game matches the two.
    Async_ProcessRequests();
    ASSERT_EQ(events.events.size(), 1u);
    EXPECT_EQ(events.events[0].Real("id"), known);
    EXPECT_EQ(events.events[0].Text("event_type"), "user_persona_name");
    EXPECT_EQ(events.events[0].Text("persona_name"), "Known");
    EXPECT_EQ(events.events[0].values.at("steamid").v.i64, 42);
}

}  // namespace
