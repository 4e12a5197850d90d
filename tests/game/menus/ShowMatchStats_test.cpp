// The statistics screen through the runner's core: what one frame draws
// (as the built-in calls it makes), on the screen and in the match room,
// and where each mode's buttons lead.
#include <gtest/gtest.h>

#include "Object/Instance_Main.h"
#include "game/BuiltinSpy.h"
#include "game/GameRun.h"
#include "game/Level.h"
#include "game/menus/MenuPresses.h"
#include "match/GeneralUtilities.h"
#include "modes/PlayerColoursAndTimeText.h"

namespace {

using namespace gametest;
using namespace ksl;

// A record of 3900 frames, kills 5 and 3, suicides 1 and 0, won by `winner`.
void MakeRecord(double winner) {
    // Any earlier record is removed before the new one is made, so the values set below belong to
    // a fresh instance.
    kill(System(), System(), obj::MatchStats);
    CInstance* stats = Instance_FindById(Int(make(System(), System(), obj::MatchStats)));
    // At 60 frames a second 3900 frames are 65 seconds, which the screen must print as 01:05.
    Set(stats, kslVar_frames, 3900);
    Set(stats, kslVar_kills, 5, At(1));
    Set(stats, kslVar_kills, 3, At(2));
    Set(stats, kslVar_suicides, 1, At(1));
    Set(stats, kslVar_suicides, 0, At(2));
    Set(stats, kslVar_winningPlayerIndex, winner);
}

// Cut to an integer so that the text matches the colour argument in a recorded call. The tests
// call it from a run's setup, while the game is there to answer.
std::string Colour(double player) { return std::to_string(Int(getPlayerColor(System(), System(), player))); }

// The calls of the run's last step, without the white of the drawing
// style's resets.
std::vector<std::string> LastFrame(const char* room, double winner, std::function<void()> more = {}) {
    // Built before the run but installed only at the end of the setup, so that nothing the setup
    // itself draws is recorded.
    BuiltinSpy spy({"draw_sprite_ext", "draw_text_ext", "draw_text", "draw_set_colour"});
    std::vector<std::string> calls;
    RunGame(std::string("{\"room\": \"") + room + "\", \"frames\": 3, \"system\": {\"flow\": 4}}",
            [&] {
                MakeRecord(winner);
                // Runs after the record is made and before the screen is created by hand, so what
                // it changes is already in place for that screen.
                if (more) more();
                // Made by hand only outside rMatchStats; a second screen there would double the
                // expected draws.
                if (CurrentRoomIndex != rm::rMatchStats) make(System(), System(), obj::ShowMatchStats);
                spy.Install();
            },
            [&](const sim::SimStep& s) {
                // Emptied at the end of step 1, so that at step 2, the last of the three frames,
                // the list holds that one frame's calls.
                if (s.step == 1) spy.calls.clear();
                if (s.step != 2) return;
                for (const std::string& call : spy.calls) {
                    // A white that the screen sets on purpose is dropped here too, so no
                    // expectation can rely on one.
                    if (call != "draw_set_colour 16777215") calls.push_back(call);
                }
            });
    return calls;
}

TEST(StatisticsScreen, TheRecordUnderTheWinnersBanner) {
    std::vector<std::string> calls;
    std::string yellow, orange;
    // The lambda fills both colours during the run, so the expected list can only be put together
    // after this call.
    calls = LastFrame("rMatchStats", 1, [&] { yellow = Colour(1), orange = Colour(2); });
    const std::string banner = "draw_sprite_ext " + std::to_string(spr::sWinner) + " 0 160 72 1 1 0 ";
    // Compares the whole list, so an extra, missing or reordered call fails. Order matters because
    // a colour holds for the texts after it: yellow for the columns at 64 and 128, orange for
    // those at 192 and 256.
    EXPECT_EQ(calls, (std::vector<std::string>{
                         banner + yellow + " 1",
                         "draw_set_colour -1",
                         "draw_text_ext 160 15 time#01:05 7 320",
                         "draw_set_colour " + yellow,
                         "draw_text_ext 64 130 kills#5 7 320",
                         "draw_text_ext 128 130 suicides#1 7 320",
                         "draw_set_colour " + orange,
                         "draw_text_ext 192 130 kills#3 7 320",
                         "draw_text_ext 256 130 suicides#0 7 320",
                         "draw_set_colour -1",
                         "draw_text 160 168 continue",
                     }));
}

// In the match room only the banner, in the winner's colour; in a
// tournament, in the colour of the entrant who won.
TEST(StatisticsScreen, OnlyTheBannerInTheMatchRoomAndTheEntrantsColour) {
    std::string orange, entrant;
    auto sprites = [](const std::vector<std::string>& calls) {
        std::vector<std::string> drawn;
        for (const std::string& c : calls) {
            // rfind at position 0 is a starts-with test, and "draw_text" also catches
            // draw_text_ext. Only the colour settings fall away.
            if (c.rfind("draw_sprite_ext", 0) == 0 || c.rfind("draw_text", 0) == 0) drawn.push_back(c);
        }
        return drawn;
    };
    const std::string banner = "draw_sprite_ext " + std::to_string(spr::sWinner) + " 0 ";
    std::vector<std::string> inMatch = sprites(LastFrame("rPlayground", 2, [&] { orange = Colour(2); }));
    // Exactly one call means no text and no second sprite; it also guards the index below.
    ASSERT_EQ(inMatch.size(), 1u);
    EXPECT_EQ(inMatch[0].rfind(banner, 0), 0u) << inMatch[0];
    // The last two arguments are colour and alpha. The banner's position is left open in this
    // room.
    EXPECT_NE(inMatch[0].find(" " + orange + " 1"), std::string::npos) << inMatch[0];

    std::vector<std::string> tournament = sprites(LastFrame("rMatchStats", 2, [&] {
        SetGlobal(kslVar_players, 4);
        CInstance* t = Instance_FindById(Int(make(System(), System(), obj::Tournament)));
        // Entrants count from 0 and colours from 1: side 2 wins, its entrant is 3, so the banner
        // takes Colour(4) and not Colour(2).
        Set(t, kslVar_currentPlayer, 0, At(1));
        Set(t, kslVar_currentPlayer, 3, At(2));
        entrant = Colour(4);
    }));
    ASSERT_FALSE(tournament.empty());
    EXPECT_EQ(tournament[0], banner + "160 72 1 1 0 " + entrant + " 1");
}

// The last two rows expect the room they began in: there the press must not leave the screen
// within the run.
TEST(StatisticsScreen, WhereTheButtonsLead) {
    struct Case {
        const char* what;
        double flow, cabinet;
        MenuButton button;
        int32_t room;
    } const cases[] = {
        {"versus, start", 4, 0, kStart, rm::rLevelSelect},
        {"versus, confirm", 4, 0, kConfirm, rm::rLevelSelect},
        {"versus, back", 4, 0, kBack, rm::rLevelSelect},
        {"a cabinet", 4, 1, kStart, rm::rMainMenu},
        {"the arcade ladder", 2, 0, kStart, rm::rMatchStats},
        {"a tournament", 3, 0, kStart, rm::rMatchStats},
    };
    for (const Case& c : cases) {
        // Matches no expected room, so a run that never reaches step 4 fails.
        int32_t room = -1;
        // to_string writes a double as 4.000000, still a valid JSON number. The press comes from
        // player 2 in step 1, so player 2's buttons must work here as well.
        RunGame("{\"room\": \"rMatchStats\", \"frames\": 5, \"system\": {\"flow\": " + std::to_string(c.flow) +
                    ", \"arcadeCabinet\": " + std::to_string(c.cabinet) + "}, \"input\": " +
                    PressList({{1, 2, c.button}}) + "}",
                [] { MakeRecord(1); }, [&](const sim::SimStep& s) {
                    // The last of the five steps, three after the press, which leaves time for the
                    // room change.
                    if (s.step == 4) room = CurrentRoomIndex;
                });
        EXPECT_EQ(room, c.room) << c.what;
    }
}

}  // namespace
