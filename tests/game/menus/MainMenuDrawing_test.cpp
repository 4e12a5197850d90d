// The main menu's drawing, from the drawing built-ins it calls: the reel
// with the selected row in the band, the title screen, the BEGIN screen and
// its leaderboard rows received through the Steam event.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Support/Async_Request.h"
#include "game/BuiltinDoubles.h"
#include "game/BuiltinSpy.h"
#include "game/DrawRecord.h"
#include "game/GameRun.h"
#include "game/menus/MenuPresses.h"
#include "modes/PlayerColoursAndTimeText.h"

namespace {

using namespace gametest;
using namespace ksl;

// The spy records calls to these built-ins alone, as text made of the name and its arguments
// joined by single blanks. A test that looks for another drawing call must add its name here
// first, or the search comes back empty however the menu draws.
const std::vector<std::string> kDrawing = {"draw_text",     "draw_set_colour", "draw_rectangle",
                                           "draw_surface_part", "draw_text_ext_transformed", "draw_sprite",
                                           "draw_text_ext"};
// 65793 is 0x010101, so a factor of 80 or 30 puts that same value in each of the three colour
// bytes and gives a pure grey. They are doubles because Rows reads the colours back with
// std::stod, and values of this size compare exactly.
constexpr double kWhite = 16777215, kGrey = 80 * 65793, kDarkGrey = 30 * 65793;

// The drawing calls of the step after `setUp` ran on the menu; `each`
// runs after every step before.
std::vector<std::string> DrawnAfter(std::function<void(CInstance* menu)> setUp, int at = 5,
                                    std::function<void(int step)> each = {}) {
    // The spy exists from here but listens only from its Install call after step `at - 1`, so the
    // steps before leave nothing in it.
    BuiltinSpy spy(kDrawing);
    std::vector<std::string> drawn;
    // Steps count from 0, so `at + 1` frames are needed for step `at` to run: with 5 there are six
    // frames, setUp acts after step 4 and the calls of step 5 are returned.
    RunGame("{\"room\": \"rMainMenu\", \"frames\": " + std::to_string(at + 1) + "}", {}, [&](const sim::SimStep& s) {
        // An empty std::function throws when called, hence the test of `each`. In step `at - 1` it
        // runs before setUp, so setUp sees what it changed.
        if (each && s.step < at) each(s.step);
        if (s.step == at - 1) {
            setUp(First(obj::MainMenu));
            spy.Install();
            spy.calls.clear();
        }
        // The calls were cleared one step earlier, so this copy holds the drawing of a single
        // step.
        if (s.step == at) drawn = spy.calls;
    });
    return drawn;
}

// The cursor is two variables that belong together: the handle of the open list and the code of an
// entry in it. The code is not a row number; 23 in the main list stands for row 0, MULTIPLAYER.
void PlaceOn(CInstance* menu, const CompiledNameCell& list, double code) {
    Set(menu, kslVar_currentMenu, Get(menu, list));
    Set(menu, kslVar_selection, code);
}

// The whole text must match, so a changed coordinate or one more argument makes the call count as
// absent.
bool Has(const std::vector<std::string>& calls, const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// Each row's text with the colour it was drawn in, in drawing order.
std::vector<std::pair<std::string, double>> Rows(const std::vector<std::string>& calls) {
    std::vector<std::pair<std::string, double>> rows;
    // Remains -1 until a colour is set, so a row drawn before that shows up as a wrong colour in
    // the comparison.
    double colour = -1;
    for (const std::string& call : calls) {
        // The prefix "draw_set_colour " is 16 characters long, so the number starts there. The
        // colour holds for the rows that follow until the next such call, as it does in the
        // drawing state itself.
        if (call.rfind("draw_set_colour ", 0) == 0) colour = std::stod(call.substr(16));
        // "draw_text 160 " takes 14 characters, so the search from 14 finds the blank behind y,
        // and the rest is the text with its own blanks: "draw_text 160 2 multiplayer" gives
        // "multiplayer". The blank after draw_text keeps the _ext calls out, and x 160 leaves out
        // the leaderboard's columns.
        if (call.rfind("draw_text 160 ", 0) == 0) rows.emplace_back(call.substr(call.find(' ', 14) + 1), colour);
    }
    return rows;
}

// The y of each repeat of the strip, with its height and offset.
std::vector<std::string> Repeats(const std::vector<std::string>& calls) {
    std::vector<std::string> parts;
    for (const std::string& call : calls) {
        if (call.rfind("draw_surface_part ", 0) != 0) continue;
        // The prefix is 18 characters long, so the next blank ends the surface id, a number the
        // tests can't foretell. What remains is left, top, width, height, x and y, as in "0 0 320
        // 70 0 130".
        std::string rest = call.substr(call.find(' ', 18) + 1);  // after the surface id
        parts.push_back(rest);
    }
    return parts;
}

TEST(MainMenuDrawing, TheSelectedRowStandsInTheBandWithGreyNeighboursAcrossTheWrap) {
    // Entry 23 is row 0 of seven, so its neighbours are row 1 and, across the wrap, row 6. These
    // two are grey and the four rows further away dark grey.
    std::vector<std::string> drawn = DrawnAfter([](CInstance* menu) { PlaceOn(menu, kslVar_main, 23); });
    const std::vector<std::pair<std::string, double>> expected = {
        {"multiplayer", kWhite},       {"tournament", kGrey}, {"options", kDarkGrey}, {"credits", kDarkGrey},
        {"quit to desktop", kDarkGrey}, {"how to play", kDarkGrey}, {"single player", kGrey}};
    auto rows = Rows(drawn);
    // Must stop the test on a mismatch, because the loop below indexes both vectors by the same i.
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].first, expected[i].first);
        EXPECT_EQ(rows[i].second, expected[i].second) << rows[i].first;
    }
    EXPECT_TRUE(Has(drawn, "draw_rectangle 90 2 230 10 0")) << "the bar behind the first row";
    // A strip of 70 repeated so that row 0's top stands at 130; no title, no offset.
    EXPECT_EQ(Repeats(drawn), (std::vector<std::string>{"0 0 320 70 0 60", "0 0 320 70 0 130"}));
    // Together with the next rectangle this leaves y 110 to 160 open: the selected row at 130 to
    // 140, with room for two rows of 10 above and two below.
    EXPECT_TRUE(Has(drawn, "draw_rectangle 0 0 320 110 0"));
    EXPECT_TRUE(Has(drawn, "draw_rectangle 0 160 320 200 0"));
}

// Three rows of 10 make a strip of 30, so more repeats are needed than for the main list. With
// VARIANTS as row 2 its top must stand at 130, which puts one repeat at 130 - 2 * 10 = 110 and the
// others 30 apart from it. The title moves x from 0 to 32.
TEST(MainMenuDrawing, AThreeEntryListRepeatsEvery30AndItsTitleShiftsTheReel) {
    std::vector<std::string> drawn = DrawnAfter([](CInstance* menu) { PlaceOn(menu, kslVar_multiPlayer, 52); });
    EXPECT_TRUE(Has(drawn, "draw_text_ext_transformed 70 116 MULTIPLAYER 0 200 1.5 1.5 0"));
    // VARIANTS is row 2: the strip starts 20 above 130.
    EXPECT_EQ(Repeats(drawn), (std::vector<std::string>{"0 0 320 30 32 80", "0 0 320 30 32 110", "0 0 320 30 32 140",
                                                       "0 0 320 30 32 170"}));
    auto rows = Rows(drawn);
    ASSERT_EQ(rows.size(), 3u);
    // In a list of three both other rows are neighbours of the selected one, so no row is dark
    // grey.
    EXPECT_EQ(rows[0], (std::pair<std::string, double>{"offline versus", kGrey})) << "the next row across the wrap";
    EXPECT_EQ(rows[1], (std::pair<std::string, double>{"online versus", kGrey})) << "online play without Steam";
    EXPECT_EQ(rows[2], (std::pair<std::string, double>{"variants", kWhite}));
}

TEST(MainMenuDrawing, RowsShowTheirValues) {
    std::vector<std::string> drawn = DrawnAfter([](CInstance* menu) {
        PlaceOn(menu, kslVar_variants, 45);
        // The settings are written after the step before the recorded one, so the rows must read
        // them while drawing. 10800 steps at 3600 to the minute are the 03:00 expected below.
        SetOf(obj::System, kslVar_time_limit, 10800);
        SetOf(obj::System, kslVar_throws, 1);
        SetOf(obj::System, kslVar_divekicks, 0);
    });
    auto rows = Rows(drawn);
    // The list is longer than three rows; only those whose values were set here are compared.
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0].first, "time limit 03:00");
    EXPECT_EQ(rows[1].first, "divekicks off");
    EXPECT_EQ(rows[2].first, "throws on");
    drawn = DrawnAfter([](CInstance* menu) { PlaceOn(menu, kslVar_tournament, 1006); });
    rows = Rows(drawn);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].first, "players 3");
    // Only the start is fixed, since the rest of the row names the stage chosen in the System's
    // level.
    EXPECT_EQ(rows[1].first.rfind("map ", 0), 0u);
}

// The volume rows end at x 160 of the strip; their sliders start at 164.
TEST(MainMenuDrawing, VolumeSlidersStandRightOfTheirLabels) {
    std::vector<CapturedVertex> vertices;
    RunGame("{\"room\": \"rMainMenu\", \"frames\": 3}", {}, [&](const sim::SimStep& s) {
        // One step is enough: the room has started by then, and the drawing is asked for by hand
        // below.
        if (s.step != 1) return;
        CInstance* menu = First(obj::MainMenu);
        PlaceOn(menu, kslVar_options, 24);
        // Performing the event directly, between two steps, captures the vertices of this one
        // drawing without those of the rest of the frame.
        vertices = VerticesDrawnBy([&] { Call(kslFunc_event_perform, menu, menu, 8, 64); });
    });
    // MUSIC is row 4: its slider's outline from (164, 44) to (196, 48).
    bool left = false, right = false;
    // The two corners come from different vertices, so each flag is gathered over the whole list.
    // One pixel of tolerance allows for the way an outline is placed on the pixel grid.
    for (const CapturedVertex& v : vertices) {
        left = left || (std::abs(v.x - 164) <= 1 && std::abs(v.y - 44) <= 1);
        right = right || (std::abs(v.x - 196) <= 1 && std::abs(v.y - 48) <= 1);
    }
    EXPECT_TRUE(left && right);
}

TEST(MainMenuDrawing, TheTitleScreenShowsTheTitleAndABlinkingPrompt) {
    BuiltinSpy spy(kDrawing);
    int prompts = 0, titles = 0, reels = 0;
    RunGame("{\"room\": \"rMainMenu\", \"frames\": 121}", [&] { spy.Install(); }, [&](const sim::SimStep& s) {
        // What step 0 drew is dropped, so the calls counted at step 120 are those of steps 1 to
        // 120, exactly 120 steps. A window as long as the blinking period holds 60 prompts
        // wherever in the period it begins.
        if (s.step == 0) spy.calls.clear();
        if (s.step != 120) return;
        for (const std::string& call : spy.calls) {
            // A comparison adds 1 when it is true and 0 otherwise.
            prompts += call == "draw_text 160 130 press start";
            titles += call == "draw_sprite " + std::to_string(spr::sNewTitle) + " 0 160 68";
            reels += call.rfind("draw_surface_part", 0) == 0;
        }
    });
    EXPECT_EQ(prompts, 60) << "shown 60 of every 120 steps";
    EXPECT_EQ(titles, 120);
    EXPECT_EQ(reels, 0);
}

// ---- The BEGIN screen and its leaderboard ----

std::vector<std::string>& Downloads() {
    // A function-local static, because the built-in's double below is a plain function and can't
    // capture a test's variable. It outlives a single game, so a test that compares the requests
    // empties it first.
    static std::vector<std::string> asked;
    return asked;
}
void Initialised(ScriptValue* result, CInstance*, CInstance*, int, ScriptValue*) { ScriptValue_SetReal(result, 1); }
// Notes the request as one line, with texts as they are and numbers cut to whole ones, then
// answers with request id 42. PostScores must carry the same id for the menu to take the result as
// its own.
void Download(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    std::string call;
    for (int i = 0; i < argc; ++i) {
        const char* text = ScriptValue_GetText(&args[i]);
        call += text ? std::string(text) : std::to_string(int(ScriptValue_ToReal(&args[i])));
        call += i + 1 < argc ? " " : "";
    }
    Downloads().push_back(call);
    ScriptValue_SetReal(result, 42);
}

// The Steam result of a request: its id and, when given, its "entries" text.
void PostScores(double id, const char* entries) {
    // The result travels as a map, the form an async event is read from. A null `entries` leaves
    // the key out altogether, which is a different case from a text that can't be decoded.
    double map = Builtin("ds_map_create").Real();
    Builtin("ds_map_add", map, "id", id);
    if (entries) Builtin("ds_map_add", map, "entries", entries);
    AsyncEvent_Post(static_cast<int32_t>(map), 69);
}

// Board(2) holds fencer0 with 60000 and rank 1, then fencer1 with 61000 and rank 2. The comma goes
// before each row but the first, which keeps the text valid JSON for one row and for none.
std::string Board(int rows) {
    std::string text = "{\"entries\": [";
    for (int i = 0; i < rows; ++i) {
        text += std::string(i ? ", " : "") + "{\"name\": \"fencer" + std::to_string(i) + "\", \"score\": " +
                std::to_string(60000 + 1000 * i) + ", \"rank\": " + std::to_string(i + 1) + "}";
    }
    return text + "]}";
}

TEST(MainMenuDrawing, TheBeginScreenShowsTheBestTimesAlone) {
    BuiltinDoubles steam{{{"steam_initialised", Initialised}, {"steam_download_scores", Download}}};
    Downloads().clear();
    std::vector<std::string> times;
    std::vector<std::string> drawn = DrawnAfter(
        [&](CInstance* menu) {
            // The expected times come from the game's own getTime, with the same scores that Board
            // writes, so the test fixes where a time is drawn and not how it is spelt. The call
            // needs a live instance and is therefore made inside setUp.
            for (int i = 0; i < 7; ++i) times.push_back(getTime(menu, menu, 60000 + 1000 * i, true).Text());
            PlaceOn(menu, kslVar_singlePlayer, 1007);
            EXPECT_EQ(Real(menu, kslVar_entries), 7);
        },
        8, [](int step) {
            // Posted after step 2, well before the drawing of step 8, so the rows are already
            // received when the BEGIN screen is opened.
            if (step == 2) PostScores(42, Board(7).c_str());
        });
    EXPECT_EQ(Downloads(), std::vector<std::string>{"singlePlayerCompletionTime 1 7"}) << "asked once";
    EXPECT_TRUE(Has(drawn, "draw_text_ext 160 48 defeat all opponents! 12 200"));
    EXPECT_TRUE(Has(drawn, "draw_text 160 168 BEGIN"));
    for (int i = 0; i < 7; ++i) {
        // Rows are 10 apart from y 80, so the seventh stands at 140. Names are drawn at x 150 and
        // times at 170, on either side of the middle at 160.
        const std::string y = std::to_string(80 + 10 * i);
        EXPECT_TRUE(Has(drawn, "draw_text 150 " + y + " fencer" + std::to_string(i))) << i;
        EXPECT_TRUE(Has(drawn, "draw_text 170 " + y + " " + times[i])) << i;
    }
    for (const std::string& call : drawn) {
        EXPECT_NE(call.rfind("draw_surface_part", 0), 0u) << "no reel";
        EXPECT_NE(call, "draw_sprite " + std::to_string(spr::sNewTitle) + " 0 160 68") << "no title";
    }
}

// Each failure leaves the rows of the earlier result as they were.
TEST(MainMenuDrawing, AnotherResultOrUnreadableRowsLeaveTheRows) {
    BuiltinDoubles steam{{{"steam_initialised", Initialised}, {"steam_download_scores", Download}}};
    // 42 is the id that Download answered with. The first case fails by its id alone, although its
    // text is valid and would empty the rows; the other three have the right id and fail by their
    // content.
    struct Case {
        const char* what;
        double id;
        const char* entries;
    } const cases[] = {{"another request", 43, "{\"entries\": []}"}, {"no entries", 42, nullptr},
                       {"undecodable text", 42, "not json at all"}, {"no entries in the text", 42, "{\"rows\": 1}"}};
    for (const Case& c : cases) {
        // Neither start value can pass the checks, so a run in which setUp is not reached fails as
        // well.
        double entries = -1;
        std::string second;
        // Only the timing of DrawnAfter is used and its drawing is ignored. Two rows arrive after
        // step 2, the faulty result after step 4, and the variables are read after step 6.
        DrawnAfter(
            [&](CInstance* menu) {
                entries = Real(menu, kslVar_entries);
                second = Get(menu, kslVar_steam_name, At(1)).Text();
            },
            7, [&](int step) {
                if (step == 2) PostScores(42, Board(2).c_str());
                if (step == 4) PostScores(c.id, c.entries);
            });
        EXPECT_EQ(entries, 2) << c.what;
        EXPECT_EQ(second, "fencer1") << c.what;
    }
}

}  // namespace
