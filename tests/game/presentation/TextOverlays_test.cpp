// The text overlays through the runner's core: the last-screen text's life
// and pause, the spelled sentence's letters, the score pop-ups' texts,
// stacking and blinking, the challenge score's colours and the demo
// notice's room change.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fencer/Camera.h"
#include "game/BuiltinSpy.h"
#include "game/GameRun.h"
#include "game/Level.h"
#include "match/GeneralUtilities.h"
#include "presentation/ConsoleFrameRateAverageAndTextStyles.h"

namespace {

using namespace gametest;
using namespace ksl;


// Without a match it draws nothing, yet counts down; a pause (its menu in
// a room that keeps one) holds the count: 10 paused steps put its end 10
// steps later, at its 121st unpaused step.
TEST(LastScreenText, CountsUnpausedStepsAndDrawsOnlyInAMatch) {
    BuiltinSpy spy({"draw_text"});
    std::vector<int> alive;
    RunGame("{\"room\": \"rLevelSelect\", \"frames\": 132}",
            [&] {
                spy.Install();
                make(System(), System(), obj::LastScreenText);
                make(System(), System(), obj::PauseController);
            },
            [&](const sim::SimStep& s) {
                if (s.step == 9) {
                    kill(System(), System(), obj::PauseController);
                    spy.calls.clear();  // the pause menu's own rows
                }
                alive.push_back(InstanceCount(obj::LastScreenText));
            });
    EXPECT_EQ(alive[129], 1);
    EXPECT_EQ(alive[130], 0) << "10 paused steps, then 121 unpaused";
    EXPECT_EQ(spy.Count("draw_text"), 0) << "no match, no text";
}

// "ab#c" with 8 pixels between letters and 12 between lines: A and B side
// by side, C at the start of the next line, one letter every 5 steps; the
// line break costs no wait. A text ending in "#" makes a last, empty
// letter at the start of the new line.
TEST(Sentence, SpellsLetterByLetterAndBreaksLines) {
    struct Letter {
        std::string character;
        double destX, destY;
        int step;
    };
    for (const char* text : {"ab#c", "a#"}) {
        std::vector<Letter> letters;
        double startX = 0, startY = 0;
        RunGame("{\"room\": \"rPlayground\", \"frames\": 22}",
                [&] {
                    double sentence = Call(kslFunc_instance_create, System(), System(), 100, 60, obj::Sentence).Real();
                    SetOf(sentence, kslVar_text, Value(text));
                    SetOf(sentence, kslVar_xDist, 8);
                    SetOf(sentence, kslVar_yDist, 12);
                    startX = RealOf(sentence, kslVar_lastX);
                    startY = RealOf(sentence, kslVar_lastY);
                },
                [&](const sim::SimStep& s) {
                    CInstance* self = System();
                    while (static_cast<int>(letters.size()) < InstanceCount(obj::Letter)) {
                        CInstance* newest = nullptr;
                        for (With w(self, self, obj::Letter); w.Next();) {
                            if (!newest || self->id > newest->id) newest = self;
                        }
                        letters.push_back({Get(newest, kslVar_char).Text(), Real(newest, kslVar_camDestX),
                                           Real(newest, kslVar_camDestY), s.step});
                    }
                });
        if (std::string(text) == "ab#c") {
            ASSERT_EQ(letters.size(), 3u);
            EXPECT_EQ(letters[0].character, "A");
            EXPECT_EQ(letters[1].character, "B");
            EXPECT_EQ(letters[2].character, "C");
            EXPECT_EQ(letters[1].destX - letters[0].destX, 8);
            EXPECT_EQ(letters[1].destY, letters[0].destY);
            EXPECT_EQ(letters[2].destX, startX);
            EXPECT_EQ(letters[2].destY, startY + 12);
            EXPECT_EQ(letters[1].step - letters[0].step, 5);
            EXPECT_EQ(letters[2].step - letters[1].step, 5) << "the break costs no wait";
        } else {
            ASSERT_EQ(letters.size(), 2u);
            EXPECT_EQ(letters[1].character, "");
            EXPECT_EQ(letters[1].destX, startX);
            EXPECT_EQ(letters[1].destY, startY + 12);
        }
    }
}

// A letter made for a sentence keeps what it was given after its Create,
// and eases a tenth of the way to its place each step.
TEST(Letter, KeepsItsGivenPlaceAndEasesThere) {
    InGame("rPlayground", [](CInstance* self) {
        double letter = makeLetterFontAtOffset(self, self, "Q", fnt::fButton, 40, 30);
        EXPECT_STREQ(Of(letter, kslVar_char).Text(), "Q");
        EXPECT_EQ(RealOf(letter, kslVar_camDestX), 40);
        EXPECT_EQ(RealOf(letter, kslVar_camDestY), 30);
        EXPECT_EQ(RealOf(letter, kslVar_font), fnt::fButton);
        double camX = RealOf(letter, kslVar_camX), camY = RealOf(letter, kslVar_camY);
        EXPECT_DOUBLE_EQ(camX, screenWidth(self, self) * 0.2);
        EXPECT_DOUBLE_EQ(camY, screenHeight(self, self) + 32);
        for (With w(self, self, letter); w.Next();) Call(kslFunc_event_perform, self, self, 3, 0);
        EXPECT_DOUBLE_EQ(RealOf(letter, kslVar_camX), camX + (40 - camX) * 0.1);
        EXPECT_DOUBLE_EQ(RealOf(letter, kslVar_camY), camY + (30 - camY) * 0.1);
        EXPECT_DOUBLE_EQ(RealOf(letter, kslVar_camXPrevious), camX);
    });
}

// Two sentences each draw every letter: the letters are drawn twice, all
// shadows of a sentence's pass before its letters.
TEST(Sentence, EverySentenceDrawsEveryLetter) {
    BuiltinSpy spy({"draw_text_ext_transformed"});
    RunGame("{\"room\": \"rPlayground\", \"frames\": 1}", [&] {
        CInstance* self = System();
        for (int i = 0; i < 2; ++i) Call(kslFunc_instance_create, self, self, 100, 60, obj::Sentence);
        makeLetterFontAtOffset(self, self, "X", fnt::fMenu, 10, 10);
        spy.Install();
    });
    // Per sentence: three shadow copies, then the letter.
    EXPECT_EQ(spy.Count("draw_text_ext_transformed"), 2 * (3 + 1));
}

// Three pop-ups made in one step stand 48 pixels apart, tilted 0, 20 and
// 40 degrees to either side; each shows its first text for 30 steps, its
// second from the 31st, and is gone at its 60th; it blinks two frames on,
// two off by the game's frame counter.
TEST(ScorePopup, TextsStackingAndBlinking) {
    BuiltinSpy spy({"draw_text_ext_transformed"});
    std::vector<std::string> texts;
    std::vector<int> alive, drawn;
    std::vector<double> ys, angles, frames;
    RunGame("{\"room\": \"rPlayground\", \"frames\": 61}",
            [&] {
                CInstance* self = System();
                for (int i = 0; i < 3; ++i) {
                    double popup = Call(kslFunc_instance_create, self, self, 100, 150, obj::ScorePopup).Real();
                    SetOf(popup, kslVar_text, Value("+10"));
                    SetOf(popup, kslVar_text2, Value(i == 0 ? "STAB" : ""));
                    ys.push_back(RealOf(popup, kslVar_y));
                    angles.push_back(RealOf(popup, kslVar_image_angle));
                }
                spy.Install();
            },
            [&](const sim::SimStep&) {
                CInstance* first = First(obj::ScorePopup);
                texts.push_back(first ? Get(first, kslVar_text).Text() : "-");
                alive.push_back(InstanceCount(obj::ScorePopup));
                drawn.push_back(spy.Count("draw_text_ext_transformed"));
                frames.push_back(SystemVar(kslVar_frame));
                spy.calls.clear();
            });
    EXPECT_EQ(ys, (std::vector<double>{150, 102, 54}));
    EXPECT_EQ(angles[0], 0);
    EXPECT_EQ(std::fabs(angles[1]), 20);
    EXPECT_EQ(std::fabs(angles[2]), 40);
    EXPECT_EQ(texts[29], "+10");
    EXPECT_EQ(texts[30], "STAB") << "its second text from its 31st step";
    EXPECT_EQ(alive[58], 3);
    EXPECT_EQ(alive[59], 0);
    for (size_t i = 0; i < 59; ++i) {
        bool shown = std::fmod(frames[i], 4) < 2;
        EXPECT_EQ(drawn[i], shown ? 3 * 5 : 0) << "frame " << frames[i];
    }
}

// Dark red while the shown score falls to the real one, white while it
// rises, the player's colour once they agree.
TEST(ShowChallengeScore, ColourFollowsTheShownScore) {
    BuiltinSpy spy({"draw_set_colour"});
    struct Case {
        double shown, points, colour;
    } const cases[] = {{50, 40, 128}, {30, 40, 16777215}, {40, 40, 4235519}};
    InGame("rPlayground", [&](CInstance* self) {
        double challenge = Call(kslFunc_instance_create, self, self, 0, 0, obj::ChallengeMode).Real();
        double score = Call(kslFunc_instance_create, self, self, 0, 0, obj::ShowChallengeScore).Real();
        SetOf(challenge, kslVar_playerIndex, 2);
        spy.Install();
        for (const Case& c : cases) {
            SetOf(challenge, kslVar_tweenedPoints, c.shown);
            SetOf(challenge, kslVar_points, c.points);
            spy.calls.clear();
            for (With w(self, self, score); w.Next();) Call(kslFunc_event_perform, self, self, 8, 0);
            ASSERT_EQ(spy.calls.size(), 5u);
            EXPECT_EQ(spy.calls.back(), "draw_set_colour " + Number(c.colour)) << c.shown << " of " << c.points;
        }
        spy.Remove();
    });
}

// The notice ends its room 360 steps after it is made.
TEST(DemoText, LeavesForTheNextRoomAfter360Steps) {
    std::vector<int32_t> rooms;
    RunGame("{\"room\": \"rMainMenu\", \"frames\": 362}",
            [] { make(System(), System(), obj::DemoText); },
            [&](const sim::SimStep&) { rooms.push_back(CurrentRoomIndex); });
    // Asked for in its 360th step, the change is made as that frame ends.
    EXPECT_EQ(rooms[359], rm::rMainMenu);
    EXPECT_EQ(rooms[360], rm::rMultiMenu);
}

}  // namespace
