// Workshop items through the stand-in client: the item cycle, queries,
// downloads into the save area, and installed items' folders.
#include <sys/stat.h>
#include <unistd.h>

#include "Base/FileSystem.h"
#include "Base/LoadSave.h"
#include "Steam/Steam_Records.h"
#include "Support/DS_Registry.h"
#include "Support/Support_Data_Structures.h"
#include "engine/Steam/SteamFixture.h"
#include "support/BuiltinCall.h"

namespace {

// Item ids have 64 bits and go to the calls as Int64, because a double holds whole numbers exactly
// only up to 2 to the power 53.
Val Id(uint64_t v) { return Val::Int64(int64_t(v)); }

// The map's entries as texts (numbers as %g).
std::map<std::string, std::string> MapTexts(int32_t id) {
    std::map<std::string, std::string> out;
    // With no map the loop does not run and the result is empty, the same as for an empty map.
    CDS_Map* map = DsMap_Get(id);
    for (DsMapEntry* e = map ? map->FindFirst() : nullptr; e; e = map->Next(e)) {
        Val v = Val::Of(&e->value);
        char number[64];
        // %g keeps six significant digits, so 100 gives "100" but 1000000 would give "1e+06".
        // Expected values in these tests should stay short.
        std::snprintf(number, sizeof number, "%g", v.Number());
        out[Val::Of(&e->key).Text()] = v.IsString() ? v.Text() : number;
    }
    return out;
}

TEST_F(SteamTest, AnItemIsCreatedUpdatedSubmittedAndSubscribedTo) {
    StartWithStats();
    // The folder and the preview must exist before the update names them, since paths that are not
    // found are refused further down.
    File_CreateDirectoryTree(box.save + "mylevel");
    TempSandbox::WriteFile(box.save + "preview.png", "png");

    const double create = Call("steam_ugc_create_item", {480, 0}).Real();
    Step();
    ASSERT_TRUE(events.WaitFor(1));
    EXPECT_EQ(events.events[0].Text("event_type"), "ugc_create_item");
    EXPECT_EQ(events.events[0].Real("id"), create);
    EXPECT_EQ(events.events[0].Real("result"), 1);
    EXPECT_EQ(events.events[0].Real("legal_agreement_required"), 0);
    const uint64_t item = stub->items.back().id;
    // Compared through the 64-bit field, so that no bits of the id are lost on the way.
    EXPECT_EQ(events.events[0].values.at("published_file_id").v.i64, int64_t(item));

    Val update = Call("steam_ugc_start_item_update", {480, Id(item)});
    // Every later call passes this handle on, so the test stops here if it is not a whole 64-bit
    // value.
    ASSERT_EQ(update.Kind(), ValueKind::Int64);
    EXPECT_EQ(Call("steam_ugc_set_item_title", {update, "A level"}).Real(), 1);
    EXPECT_EQ(Call("steam_ugc_set_item_description", {update, "Two dais"}).Real(), 1);
    EXPECT_EQ(Call("steam_ugc_set_item_visibility", {update, 2}).Real(), 1);
    EXPECT_EQ(Call("steam_ugc_set_item_content", {update, "mylevel"}).Real(), 1);
    EXPECT_EQ(Call("steam_ugc_set_item_preview", {update, "preview.png"}).Real(), 1);
    // The two refused paths must also leave the earlier ones in place, as the checks on content
    // and preview below confirm.
    EXPECT_EQ(Call("steam_ugc_set_item_content", {update, "nowhere"}).Real(), 0);
    EXPECT_EQ(Call("steam_ugc_set_item_preview", {update, "none.png"}).Real(), 0);
    EXPECT_TRUE(log.Contains("ERROR:failed to find content directory nowhere\n"));
    EXPECT_TRUE(log.Contains("ERROR:failed to find preview file none.png\n"));
    EXPECT_EQ(stub->itemTexts["title"], "A level");
    // The script names the folder relative to the save area, while the client is given the full
    // path.
    EXPECT_EQ(stub->itemTexts["content"], box.save + "mylevel");
    EXPECT_EQ(stub->itemTexts["preview"], box.save + "preview.png");
    EXPECT_EQ(stub->itemVisibility, 2);

    const double submit = Call("steam_ugc_submit_item_update", {update, "first"}).Real();
    const int32_t progress = DsMap_CreateEmpty();
    EXPECT_EQ(Call("steam_ugc_get_item_update_progress", {update, progress}).Real(), 1);
    EXPECT_EQ(MapTexts(progress), (std::map<std::string, std::string>{{"status_code", "3"},
                                                                      {"status_string", "UploadingContent"},
                                                                      {"bytes_processed", "40"},
                                                                      {"bytes_total", "100"}}));
    // Without a valid map the progress call still answers 1, unlike the subscribed-items call
    // below, which gives 0 for a list of -1.
    EXPECT_EQ(Call("steam_ugc_get_item_update_progress", {update, -1}).Real(), 1);
    Step();
    ASSERT_TRUE(events.WaitFor(2));
    EXPECT_EQ(events.events[1].Text("event_type"), "ugc_update_item");
    EXPECT_EQ(events.events[1].Real("id"), submit);
    // The note is the second argument of the submit call and reaches the client only with it, not
    // through a setter.
    EXPECT_EQ(stub->itemTexts["note"], "first");

    const double subscribe = Call("steam_ugc_subscribe_item", {Id(item)}).Real();
    Step();
    ASSERT_TRUE(events.WaitFor(3));
    EXPECT_EQ(events.events[2].Text("event_type"), "ugc_subscribe_item");
    EXPECT_EQ(events.events[2].Real("id"), subscribe);
    EXPECT_EQ(Call("steam_ugc_num_subscribed_items").Real(), 1);
    const int32_t list = DsList_CreateEmpty();
    EXPECT_EQ(Call("steam_ugc_get_subscribed_items", {list}).Real(), 1);
    // The call's answer only tells that it worked. The number of items has to be read from the
    // list.
    EXPECT_EQ(g_DsLists.Get(list)->GetCount(), 1);
    EXPECT_EQ(Call("steam_ugc_get_subscribed_items", {-1}).Real(), 0);
    Call("steam_ugc_unsubscribe_item", {Id(item)});
    Step();
    ASSERT_TRUE(events.WaitFor(4));
    EXPECT_EQ(events.events[3].Text("event_type"), "ugc_unsubscribe_item");
    EXPECT_EQ(Call("steam_ugc_num_subscribed_items").Real(), 0);
    DsMap_DestroyById(progress);
}

// An array of the values given, in its first row.
Val ArrayOf(std::initializer_list<Val> values) {
    Val array;
    const int32_t length = int32_t(values.size());
    // The array is given its one dimension and full length first, and the elements are then stored
    // by index from 0.
    ScriptValue_InitArray(&array.v, 1, &length);
    int32_t i = 0;
    for (const Val& v : values) ScriptArray_SetElement(&array.v, &v.v, i++);
    return array;
}

TEST_F(SteamTest, TagsTakeOnlyTheStringsOfTheArray) {
    StartWithStats();
    const Val update = Id(5);
    // An array without a single string is refused just like a value that is no array, and the
    // client must not be called with an empty tag list.
    EXPECT_EQ(Call("steam_ugc_set_item_tags", {update, ArrayOf({1, 2})}).Real(), 0);
    EXPECT_EQ(Call("steam_ugc_set_item_tags", {update, "not an array"}).Real(), 0);
    EXPECT_EQ(stub->itemTexts.count("tags"), 0u) << "nothing sent";
    // The 3 is left out without failing the call, and the strings keep their order.
    EXPECT_EQ(Call("steam_ugc_set_item_tags", {update, ArrayOf({"maps", 3, "castle"})}).Real(), 1);
    EXPECT_EQ(stub->itemTexts["tags"], "maps,castle");
}

TEST_F(SteamTest, QueriesAndDetailsFillTheirMaps) {
    StartWithStats();
    stub->items = {{701, 0, "", 0, 0, 0, true, "First", "one"}, {702, 0, "", 0, 0, 0, true, "Second", "two"}};

    Val query = Call("steam_ugc_create_query_user", {0, 1, 2, 3});
    // The script passes only 0, 1, 2 and the page 3. The account 1111, the 0 and the game 480 are
    // put in for it, and the page goes last.
    EXPECT_EQ(stub->queryTexts.back(), "0:1111,0,1,2,0,480,3") << "account id, consumer app id and page";
    Call("steam_ugc_create_query_all_ex", {4, 5, 6, 7, 8});
    // The page is the third argument here but the last value sent: 4, 5, 6, 7, 8 go out as 4, 5,
    // 7, 8, 6.
    EXPECT_EQ(stub->queryTexts.back(), "1:4,5,7,8,6");
    EXPECT_EQ(Call("steam_ugc_query_set_search_text", {query, "castle"}).Real(), 1);
    EXPECT_EQ(Call("steam_ugc_query_set_match_any_tag", {query, 1}).Real(), 1);
    EXPECT_EQ(Call("steam_ugc_query_set_allow_cached_response", {query, 60}).Real(), 1);

    const double sent = Call("steam_ugc_send_query", {query}).Real();
    Step();
    ASSERT_TRUE(events.WaitFor(1));
    const AsyncEvent& e = events.events[0];
    EXPECT_EQ(e.Text("event_type"), "ugc_query");
    EXPECT_EQ(e.Real("id"), sent);
    EXPECT_EQ(e.Real("result"), 1);
    EXPECT_EQ(e.Real("num_results"), 2);
    // The total is the client's own figure and is not worked out from the results, which number 2
    // here.
    EXPECT_EQ(e.Real("total_matching"), 7);
    ASSERT_TRUE(e.values.count("results_list"));
    // The query must be released once its results have been turned into the list, without the
    // script asking for it.
    EXPECT_EQ(stub->queriesReleased, 1);

    // No results, or a failed query: no list.
    stub->queryResults = 0;
    Call("steam_ugc_send_query", {query});
    stub->ioFailure = true;
    // Back to 2, so that the list missing from the last event can be put down to the I/O failure
    // and not to an empty result.
    stub->queryResults = 2;
    Call("steam_ugc_send_query", {query});
    Step();
    ASSERT_TRUE(events.WaitFor(3));
    for (int i : {1, 2}) EXPECT_EQ(events.events[i].values.count("results_list"), 0u);
    EXPECT_EQ(events.events[2].Real("result"), 0) << "I/O failure";
    stub->ioFailure = false;

    const double details = Call("steam_ugc_request_item_details", {Id(702), 0}).Real();
    Step();
    ASSERT_TRUE(events.WaitFor(4));
    const AsyncEvent& d = events.events[3];
    EXPECT_EQ(d.Real("id"), details);
    EXPECT_EQ(d.Text("event_type"), "ugc_item_details");
    EXPECT_EQ(d.Text("title"), "Second");
    EXPECT_EQ(d.Text("description"), "two");
    EXPECT_EQ(d.Real("votes_up"), 12);
    EXPECT_EQ(d.Real("account_id_owner"), 1111);
    // The owner is given twice: above as the short account number and here as the full 64-bit id,
    // compared without going through a double.
    EXPECT_EQ(d.values.at("steam_id_owner").v.i64, int64_t(stub->steamId));
}

TEST_F(SteamTest, DownloadsStayInTheSaveArea) {
    StartWithStats();
    const double id = Call("steam_ugc_download", {Id(333), "levels/new.bin"}).Real();
    ASSERT_GE(id, 0);
    ASSERT_EQ(stub->downloads.size(), 1u);
    // The client gets the full path, while the event below hands the script back the relative name
    // it used.
    EXPECT_EQ(stub->downloads[0], box.save + "levels/new.bin");
    Step();
    ASSERT_TRUE(events.WaitFor(1));
    const AsyncEvent& e = events.events[0];
    EXPECT_EQ(e.Real("id"), id);
    EXPECT_EQ(e.Text("event_type"), "ugc_download");
    EXPECT_EQ(e.Real("result"), 1);
    EXPECT_EQ(e.Text("original_filename"), "level.bin");
    EXPECT_EQ(e.Text("dest_filename"), "levels/new.bin");
    EXPECT_EQ(e.values.at("ugc_handle").v.i64, 333);

    // Names that lead out of the save area are refused: nothing is sent.
    for (const char* name : {"../escape.bin", "/tmp/escape.bin", "a/../../escape.bin", ""}) {
        // "a/../../escape.bin" starts inside the save area, but its first .. only undoes the a and
        // the second one leaves the area. Looking at the start of a name is therefore not enough.
        EXPECT_EQ(Call("steam_ugc_download", {Id(333), name}).Real(), -1) << name;
    }
    // Still the one download from the start of the test.
    EXPECT_EQ(stub->downloads.size(), 1u);
    EXPECT_NE(access((box.root + "/save/escape.bin").c_str(), F_OK), 0);
}

TEST_F(SteamTest, InstalledItemsFoldersBecomeReadable) {
    Install();
    const std::string items = box.root + "/workshop/";
    File_CreateDirectoryTree(items + "801");
    File_CreateDirectoryTree(items + "802");
    TempSandbox::WriteFile(items + "801/level.json", "{}");
    TempSandbox::WriteFile(items + "802/old.bin", "x");
    // One subscribed item installed at start, one legacy item installed later.
    stub->items = {{801, 4, items + "801", 10, 0, 0, true, "", ""}, {802, 4 | 2, items + "802/old.bin", 5, 0, 0, false, "", ""}};
    ASSERT_TRUE(Start());
    EXPECT_TRUE(log.Contains("Found 1 subscribed items\n"));
    EXPECT_TRUE(log.Contains("Adding Workshop Item to whitelist: " + items + "801\n"));
    // A path inside an allowed folder resolves to itself. The legacy file below does not resolve
    // until its notice arrives.
    EXPECT_EQ(LoadSave_ResolveBundlePath((items + "801/level.json").c_str()), items + "801/level.json");
    EXPECT_EQ(LoadSave_ResolveBundlePath((items + "802/old.bin").c_str()), "");
    EXPECT_EQ(LoadSave_ResolveBundlePath((box.root + "/workshop/other").c_str()), "") << "never a parent folder";

    const steamrec::ItemInstalled installed{480, 802};
    const steamrec::ItemInstalled otherGame{481, 801};
    // Both notices are posted before one Step, so the single event that follows can come only from
    // the one for 480.
    stub->post(steamrec::kItemInstalled, &otherGame, sizeof otherGame);
    stub->post(steamrec::kItemInstalled, &installed, sizeof installed);
    Step();
    ASSERT_TRUE(events.WaitFor(1));
    EXPECT_EQ(events.events.size(), 1u) << "another game's notice is ignored";
    EXPECT_EQ(events.events[0].Text("event_type"), "ugc_item_installed");
    EXPECT_EQ(LoadSave_ResolveBundlePath((items + "802/old.bin").c_str()), items + "802/old.bin");
    // The check below looks for a line that must be absent, so the one logged for the first notice
    // has to go.
    log.Clear();
    stub->post(steamrec::kItemInstalled, &installed, sizeof installed);
    Step();
    EXPECT_FALSE(log.Contains("Adding Workshop Item")) << "a folder already allowed is not added again";

    const int32_t map = DsMap_CreateEmpty();
    EXPECT_EQ(Call("steam_ugc_get_item_install_info", {Id(801), map}).Real(), 1);
    EXPECT_EQ(MapTexts(map), (std::map<std::string, std::string>{
                                 {"size_on_disk", "10"}, {"legacy_item", "0"}, {"folder", items + "801"}}));
    // An unknown item also empties the map, so a script does not read the previous item's entries
    // by mistake.
    EXPECT_EQ(Call("steam_ugc_get_item_install_info", {Id(999), map}).Real(), 0);
    EXPECT_TRUE(MapTexts(map).empty());
    // Three bits are set and exactly three flags are expected as 1. The legacy and pending flags
    // must come out as 0, not be missing.
    stub->items[0].state = 4 | 8 | 16;
    stub->items[0].bytesDownloaded = 3;
    stub->items[0].bytesTotal = 9;
    EXPECT_EQ(Call("steam_ugc_get_item_update_info", {Id(801), map}).Real(), 1);
    EXPECT_EQ(MapTexts(map), (std::map<std::string, std::string>{{"needs_update", "1"},
                                                                 {"is_downloading", "1"},
                                                                 {"bytes_downloaded", "3"},
                                                                 {"bytes_total", "9"},
                                                                 {"is_legacy", "0"},
                                                                 {"is_download_pending", "0"},
                                                                 {"is_installed", "1"}}));
    DsMap_DestroyById(map);

    // This record has the item first and the game second, the other way round from ItemInstalled
    // above.
    const steamrec::ItemNotice subscribed{801, 480};
    stub->post(steamrec::kItemSubscribed, &subscribed, sizeof subscribed);
    Step();
    // The repeated install notice added no folder but still raised its event, so this is the
    // third: two installs and one subscription.
    ASSERT_TRUE(events.WaitFor(3));
    EXPECT_EQ(events.events.back().Text("event_type"), "ugc_item_subscribed");
    EXPECT_TRUE(log.Contains("Steam UGC - an item was subscribed (801)\n"));
}

}  // namespace
