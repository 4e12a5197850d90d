// Statistics, achievements and leaderboards through the stand-in client.
#include <cstring>

#include "Buffer/Buffer_Manager.h"
#include "Buffer/IBuffer.h"
#include "Steam/Steam_Records.h"
#include "engine/Steam/SteamFixture.h"
#include "support/BuiltinCall.h"

namespace {

// A buffer whose first `size` bytes count 1, 2, 3, ... and are written.
int32_t WrittenBuffer(int32_t size) {
    // size may be at most 512, the size asked for here, because the loop below writes through the
    // raw data pointer and checks no bound.
    const int32_t id = Buffer_Create(512, 1, 1);
    IBuffer* b = Buffer_Get(id);
    // The cast wraps: the byte at index 254 is 0xff, the one at 255 is 0 and the one at 256 is 1
    // again. The check on the last packed integer of a truncated upload counts on this.
    for (int32_t i = 0; i < size; i++) b->GetData()[i] = uint8_t(i + 1);
    // Writing through GetData goes around the buffer's own position, so it is moved by hand to the
    // end of the bytes. The uploads below expect 5 bytes sent, not 512, so the position decides
    // how much counts as written.
    b->Seek(0, size);
    return id;
}

TEST_F(SteamTest, StatisticsWaitForTheirArrivalAndAreStoredOncePerStep) {
    // Switched off before Start, so that this test alone decides when the statistics arrive, by
    // posting the records itself.
    Install()->sendStatsOnRequest = false;
    ASSERT_TRUE(Start());
    stub->intStats = {{"wins", 3}};
    stub->floatStats = {{"time", 0}, {"rate", 0}};
    stub->achievements = {{"FIRST_BLOOD", false}};

    // Before the statistics arrive every statistics call answers 0.
    EXPECT_EQ(Call("steam_stats_ready").Real(), 0);
    EXPECT_EQ(Call("steam_get_stat_int", {"wins"}).Real(), 0);
    // The refused 9 must neither reach the client nor leave a store pending. The step after it
    // shows both: wins is still 3 and no store was made.
    EXPECT_EQ(Call("steam_set_stat_int", {"wins", 9}).Real(), 0);
    EXPECT_EQ(Call("steam_set_achievement", {"FIRST_BLOOD"}).Real(), 0);
    Step();
    EXPECT_EQ(stub->intStats["wins"], 3);
    EXPECT_EQ(stub->storeCalls, 0);

    // Another game's statistics are not ours.
    const steamrec::UserStatsReceived theirs{481, 1, 7};
    // A posted record takes effect in the next Step, so each post here is followed by one before
    // anything is checked.
    stub->post(steamrec::kUserStatsReceived, &theirs, sizeof theirs);
    Step();
    EXPECT_EQ(Call("steam_stats_ready").Real(), 0);
    // The same record with 480, the game this fixture runs as, in the first field. Only that field
    // differs from the one ignored above.
    const steamrec::UserStatsReceived ours{480, 1, 7};
    stub->post(steamrec::kUserStatsReceived, &ours, sizeof ours);
    Step();
    EXPECT_TRUE(log.Contains("Received stats and achievements from Steam\n"));
    EXPECT_EQ(Call("steam_stats_ready").Real(), 1);

    // Three changes in one step, one store in the next.
    EXPECT_EQ(Call("steam_set_stat_int", {"wins", 5}).Real(), 1);
    EXPECT_EQ(Call("steam_set_stat_float", {"time", 2.7}).Real(), 1);
    EXPECT_EQ(Call("steam_set_stat_avg_rate", {"rate", 10, 4}).Real(), 1);
    // A name the client does not hold is refused with 0, even though the statistics have arrived.
    EXPECT_EQ(Call("steam_set_stat_int", {"unknown", 1}).Real(), 0);
    // The new value can be read back at once, before any store has gone out.
    EXPECT_EQ(Call("steam_get_stat_int", {"wins"}).Real(), 5);
    EXPECT_EQ(Call("steam_get_stat_float", {"time"}).Real(), 2) << "the fraction is dropped";
    // 10 over 4 gives 2.5, and this read keeps the fraction, while the float read above turns 2.7
    // into 2.
    EXPECT_EQ(Call("steam_get_stat_avg_rate", {"rate"}).Real(), 2.5);
    EXPECT_EQ(Call("steam_get_stat_float", {"unknown"}).Real(), 0);
    EXPECT_EQ(stub->storeCalls, 0);
    Step();
    EXPECT_EQ(stub->storeCalls, 1);
    EXPECT_TRUE(log.Contains("StoreStats called\n"));
    // The second step brings the store's answer. Nothing changed in between, so the count must
    // stay at 1.
    Step();
    EXPECT_EQ(stub->storeCalls, 1);
    EXPECT_TRUE(log.Contains("StoreStats - success\n"));

    // Achievements: set, read, cleared; the store's answer is logged.
    log.Clear();
    EXPECT_EQ(Call("steam_get_achievement", {"FIRST_BLOOD"}).Real(), 0);
    EXPECT_EQ(Call("steam_set_achievement", {"FIRST_BLOOD"}).Real(), 1);
    EXPECT_EQ(Call("steam_get_achievement", {"FIRST_BLOOD"}).Real(), 1);
    // One step sends the store and the next delivers its answer, which is what gets logged.
    Step();
    Step();
    EXPECT_TRUE(log.Contains("achievement store SUCCESS\n"));
    // Clearing is a change too, and no step follows it here. It is the pending store that the
    // refused attempts below keep retrying.
    EXPECT_EQ(Call("steam_clear_achievement", {"FIRST_BLOOD"}).Real(), 1);
    EXPECT_EQ(Call("steam_get_achievement", {"FIRST_BLOOD"}).Real(), 0);
    EXPECT_EQ(Call("steam_set_achievement", {"NO_SUCH"}).Real(), 0);

    // A refused store is tried every step until it is taken.
    stub->storeRefused = true;
    const int before = stub->storeCalls;
    Step();
    Step();
    EXPECT_EQ(stub->storeCalls, before + 2);
    stub->storeRefused = false;
    // The first of these steps has its store taken and the second has nothing left to send, so the
    // total rises by 3 and not by 4.
    Step();
    Step();
    EXPECT_EQ(stub->storeCalls, before + 3);

    Call("steam_reset_all_stats_achievements");
    EXPECT_EQ(stub->resetCalls, 1);
    // The reset must cover the achievements as well as the statistics.
    EXPECT_TRUE(stub->lastResetAchievements);
}

TEST_F(SteamTest, UploadsWaitForTheirBoardAndGoOutWhenItIsFound) {
    StartWithStats();
    stub->boards.push_back({"speed", 77, {}});

    // The id comes back at once although nothing can be sent yet. It is the post_id by which the
    // later event is matched.
    const double first = Call("steam_upload_score", {"speed", 500}).Real();
    const double forced = Call("steam_upload_score_ext", {"speed", 400, Val::Bool(true)}).Real();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(forced, 2);
    EXPECT_EQ(stub->findCalls, 1) << "one find for the board";
    EXPECT_TRUE(stub->uploads.empty());

    Step();  // the board's handle arrives: the queue goes out, newest first
    EXPECT_TRUE(log.Contains("found leaderboard: speed\n"));
    EXPECT_TRUE(log.Contains("Sending queued LB post: speed, 400 \n"));
    ASSERT_EQ(stub->uploads.size(), 2u);
    // Newest first puts the forced 400 at index 0 and the plain 500 at index 1, the reverse of the
    // order of the calls.
    EXPECT_EQ(stub->uploads[0].score, 400);
    EXPECT_EQ(stub->uploads[0].method, 2) << "a forced upload keeps its choice in the queue";
    EXPECT_EQ(stub->uploads[1].method, 1);
    EXPECT_EQ(stub->uploads[0].board, 77u);

    Step();  // the uploads' answers
    ASSERT_TRUE(events.WaitFor(2));
    // The loop tells the two events apart by post_id, so it does not depend on the order in which
    // they arrive.
    for (const AsyncEvent& e : events.events) {
        EXPECT_EQ(e.kind, 69);
        EXPECT_EQ(e.Text("event_type"), "leaderboard_upload");
        EXPECT_EQ(e.Text("lb_name"), "speed");
        EXPECT_EQ(e.Real("success"), 1);
        // Both uploads succeed, but only the forced one reports a changed score: post_id 2 expects
        // updated 1 with score 400, post_id 1 expects updated 0 with score 500.
        EXPECT_EQ(e.Real("updated"), e.Real("post_id") == forced ? 1 : 0);
        EXPECT_EQ(e.Real("score"), e.Real("post_id") == forced ? 400 : 500);
        // Upload events carry their number as post_id and must have no id key, which is the key
        // download events use.
        EXPECT_EQ(e.values.count("id"), 0u);
    }

    // The board is known now: an upload goes out at once, with its data.
    const int32_t five = WrittenBuffer(5);
    Call("steam_upload_score_buffer", {"speed", 1, five});
    ASSERT_EQ(stub->uploads.size(), 3u);
    // Bytes are packed four to an integer, lowest first: 1, 2, 3, 4 give 0x04030201, and the lone
    // 5 is filled up with zeros to 0x00000005.
    EXPECT_EQ(stub->uploads[2].details, (std::vector<int32_t>{0x04030201, 0x05}));

    const int32_t big = WrittenBuffer(300);
    Call("steam_upload_score_buffer_ext", {"speed", 2, big, Val::Bool(false)});
    EXPECT_TRUE(log.Contains(
        "steam_upload_score_buffer: requested upload of 300 bytes was truncated to max of 256 bytes\n"));
    ASSERT_EQ(stub->uploads.size(), 4u);
    // The 256 bytes that are kept fill 256 / 4 = 64 integers.
    EXPECT_EQ(stub->uploads[3].details.size(), 64u);
    // These bytes are 0xfd, 0xfe, 0xff and 0x00, the last one having wrapped, so lowest first they
    // read 0x00fffefd.
    EXPECT_EQ(stub->uploads[3].details[63], int32_t(0x00fffefd)) << "bytes 253..256";

    Call("steam_upload_score_buffer", {"speed", 3, 999});
    EXPECT_TRUE(log.Contains("buffer index 999 does not exist - no data will be uploaded\n"));
    // A missing buffer does not stop the upload. Had nothing gone out, the last entry would still
    // be the one above with its 64 integers.
    EXPECT_TRUE(stub->uploads.back().details.empty());
    Buffer_Delete(five);
    Buffer_Delete(big);
}

TEST_F(SteamTest, ARangeDownloadGivesTheEntriesWhole) {
    StartWithStats();
    // The name is 150 + 8 + 150 = 308 characters long, with a quote and a backslash in the middle,
    // so cutting it short or leaving either unescaped would show in the entries text.
    const std::string longName = std::string(150, 'x') + "\"quoted\\" + std::string(150, 'y');
    stub->friendNames = {{1, longName}, {2, "plain"}, {3, "third"}};
    stub->boards.push_back({"speed", 77,
                            {{1, 1, 900, {}}, {2, 2, 800, {0x04030201, 0x05}}, {3, 3, 700, {}}}});

    // The range 1 to 2 leaves out the third entry of the board.
    const double id = Call("steam_download_scores", {"speed", 1, 2}).Real();
    Step();  // find
    EXPECT_TRUE(log.Contains("Sending queued LB get: speed, " + std::to_string(int(id)) + ", 0, 1, 2 \n"));
    Step();  // the entries
    EXPECT_TRUE(log.Contains("got scores for lb:speed 2 entries\n"));
    ASSERT_TRUE(events.WaitFor(1));
    const AsyncEvent& e = events.events[0];
    EXPECT_EQ(e.kind, 69);
    EXPECT_EQ(e.Real("id"), id);
    EXPECT_EQ(e.Text("event_type"), "leaderboard_download");
    EXPECT_EQ(e.Real("status"), 0);
    EXPECT_EQ(e.Text("lb_name"), "speed");
    EXPECT_EQ(e.Real("num_entries"), 2);
    const std::string escaped = std::string(150, 'x') + "\\\"quoted\\\\" + std::string(150, 'y');
    // Only an entry with details gets a data field. Its two integers are the 8 bytes 01 02 03 04
    // 05 00 00 00, which in Base64 are AQIDBAUAAAA=.
    EXPECT_EQ(e.Text("entries"), "{\n\"entries\": [\n"
                                 "{ \"name\":\"" + escaped + "\" , \"score\":900 , \"rank\":1 },\n"
                                 "{ \"name\":\"plain\" , \"score\":800 , \"rank\":2, \"data\":\"AQIDBAUAAAA=\" }\n"
                                 "]}");

    // The board is known: around the user and friends go out at once.
    events.events.clear();
    Call("steam_download_scores_around_user", {"speed", -1, 1});
    Call("steam_download_friends_scores", {"speed"});
    // One step is enough here, since no find has to be answered first.
    Step();
    ASSERT_TRUE(events.WaitFor(2));
    EXPECT_EQ(events.events[0].Real("num_entries"), 3);
    EXPECT_EQ(events.events[1].Real("num_entries"), 3);
}

TEST_F(SteamTest, BoardsThatDoNotExistAndRequestsThatFail) {
    StartWithStats();
    // A board Steam does not know: the download ends with a failure, the
    // upload silently.
    const double id = Call("steam_download_scores", {"nope", 1, 10}).Real();
    Call("steam_upload_score", {"nope", 1});
    Step();
    EXPECT_TRUE(log.Contains("Failed to find leaderboard \"nope\"\n"));
    ASSERT_TRUE(events.WaitFor(1));
    const AsyncEvent& e = events.events[0];
    EXPECT_EQ(e.Real("id"), id);
    EXPECT_EQ(e.Real("status"), -1);
    EXPECT_EQ(e.Real("num_entries"), 0);
    // A failed download has no name or entries to give, and both read as the number 0.
    EXPECT_EQ(e.Real("lb_name"), 0);
    EXPECT_EQ(e.Real("entries"), 0);
    EXPECT_TRUE(stub->uploads.empty());

    // A board made by create, then answers with I/O failure.
    EXPECT_EQ(Call("steam_create_leaderboard", {"made", 1, 1}).Real(), 1);
    // A second create while the first is unanswered also gives 1 but asks the client nothing.
    // findCalls counts finds and creates together, so it stands at 1 + 1 = 2.
    EXPECT_EQ(Call("steam_create_leaderboard", {"made", 1, 1}).Real(), 1);
    EXPECT_EQ(stub->findCalls, 2) << "one find for nope, one create for made";
    Step();
    events.events.clear();
    // Set only after the step that answered the create, so that the failure strikes the upload and
    // the download and not the board itself.
    stub->ioFailure = true;
    const double post = Call("steam_upload_score", {"made", 5}).Real();
    const double download = Call("steam_download_scores", {"made", 1, 1}).Real();
    Step();
    ASSERT_TRUE(events.WaitFor(2));
    for (const AsyncEvent& ev : events.events) {
        if (ev.Text("event_type") == "leaderboard_upload") {
            EXPECT_EQ(ev.Real("post_id"), post);
            EXPECT_EQ(ev.Real("success"), 0);
        } else {
            EXPECT_EQ(ev.Real("id"), download);
            EXPECT_EQ(ev.Real("status"), -1);
        }
    }
    stub->ioFailure = false;

    // Refused requests: the ids come back, no event ever does.
    events.events.clear();
    // Unlike an I/O failure, which arrives as an answer, a refused call has no answer to wait for.
    // Hence no event, and no result may stay registered.
    stub->refuseCalls = true;
    EXPECT_GE(Call("steam_upload_score", {"made", 6}).Real(), 1);
    EXPECT_GE(Call("steam_download_scores", {"made", 1, 1}).Real(), 0);
    for (int i = 0; i < 3; i++) Step();
    EXPECT_TRUE(events.events.empty());
    EXPECT_EQ(stub->registeredResults, 0);

    // Not logged on.
    stub->loggedOn = false;
    // Calls that return an id use -1 for failure, since 0 may be a valid download id, while the
    // create call returns a flag and uses 0.
    EXPECT_EQ(Call("steam_upload_score", {"made", 6}).Real(), -1);
    EXPECT_EQ(Call("steam_download_scores", {"made", 1, 1}).Real(), -1);
    EXPECT_EQ(Call("steam_create_leaderboard", {"other", 1, 1}).Real(), 0);
    EXPECT_TRUE(log.Contains("Upload score failed: must be logged on\n"));
    EXPECT_TRUE(log.Contains("Download scores failed: must be logged on\n"));
    EXPECT_TRUE(log.Contains("Create leaderboard failed: must be logged on\n"));
}

}  // namespace
