// The text styles read back from the draw state, the flying letter's
// start, the empty console scripts and the frame-rate watch.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Graphics/Graphics_Draw.h"
#include "Graphics/Graphics_Text.h"
#include "Run/Run_Main.h"
#include "fencer/Camera.h"
#include "game/GameRun.h"
#include "match/GeneralUtilities.h"
#include "presentation/ConsoleFrameRateAverageAndTextStyles.h"
#include "support/ConsoleCapture.h"

namespace {

using gametest::Builtin;
using gametest::InGame;
using gametest::RunGame;
using namespace ksl;

// All three colour bytes are 255, so the value is the same in either byte order.
constexpr uint32_t kWhite = 16777215;

struct DrawState {
    int font, halign, valign;
    uint32_t colour;
    double alpha;
    // The margin absorbs the byte rounding: 0.25 * 255 is 63.75, and 63 or 64 reads back as about
    // 0.247 or 0.251, both less than 1/255 away.
    bool operator==(const DrawState& o) const {
        // Alpha is kept as a byte.
        return font == o.font && halign == o.halign && valign == o.valign && colour == o.colour &&
               std::fabs(alpha - o.alpha) < 1.0 / 255;
    }
};
std::ostream& operator<<(std::ostream& out, const DrawState& s) {
    return out << "font " << s.font << ", align " << s.halign << "/" << s.valign << ", colour " << s.colour
               << ", alpha " << s.alpha;
}

// The braces fill DrawState by position, so the calls must keep the order of its fields.
DrawState Now() { return {Text_GetFont(), Text_GetHAlign(), Text_GetVAlign(), Draw_GetColour(), Draw_GetAlpha()}; }

// Something of every kind that no style leaves.
void Scramble() {
    // The drawSetHV rows below expect this font, colour and alpha back, as that script changes the
    // alignment alone.
    Text_SetFont(fnt::fButton);
    Text_SetHAlign(2);
    Text_SetVAlign(2);
    Draw_SetColour(123);
    Draw_SetAlpha(0.25f);
}

TEST(TextStyles, EachLeavesItsTable) {
    InGame("", [](CInstance* self) {
        // Only the letterStyleFont row expects 255 as its colour; the white rows show that those
        // styles ignore image_blend.
        Set(self, kslVar_image_blend, 255);
        // The odd arguments test the conversions: a font index loses its fraction, as do 1.9 and
        // 0.5, which become 1 and 0, while alignments outside the range, 3 and -1, become 0.
        struct Case {
            const char* name;
            std::function<void()> style;
            DrawState state;
        } cases[] = {
            {"drawSetNormal", [&] { drawSetNormal(self, self); }, {fnt::fButton, 0, 0, kWhite, 1}},
            {"consoleStyle", [&] { consoleStyle(self, self); }, {fnt::fReadableConsole, 0, 0, kWhite, 1}},
            {"countDownStyleNormal", [&] { countDownStyleNormal(self, self); }, {fnt::fMenu, 1, 2, kWhite, 1}},
            {"lastScreenStyle", [&] { lastScreenStyle(self, self); }, {fnt::fMenu, 1, 1, kWhite, 1}},
            {"letterStyleFont", [&] { letterStyleFont(self, self, fnt::fReadableConsole + 0.9); },
             {fnt::fReadableConsole, 1, 1, 255, 1}},
            {"drawSetHV 1.9 0.5", [&] { drawSetHV(self, self, 1.9, 0.5); }, {fnt::fButton, 1, 0, 123, 0.25}},
            {"drawSetHV 3 -1", [&] { drawSetHV(self, self, 3, -1); }, {fnt::fButton, 0, 0, 123, 0.25}},
        };
        for (const Case& c : cases) {
            // Scrambling again for each row keeps a setting that one style left from passing as
            // the work of the next.
            Scramble();
            c.style();
            EXPECT_EQ(Now(), c.state) << c.name;
        }
    });
}

// The console scripts take anything and change nothing.
TEST(TextStyles, ConsoleScriptsDoNothing) {
    InGame("", [](CInstance* self) {
        Scramble();
        DrawState before = Now();
        Value args[] = {"text", 3, 16777215};
        // The scripts are called through their raw entry points, which take an array of pointers,
        // so args must outlive the calls.
        ScriptValue* pointers[] = {args[0].Raw(), args[1].Raw(), args[2].Raw()};
        for (auto script : {ksl_Script_println, ksl_Script_truncate_console, ksl_Script_text_align_font_color}) {
            ConsoleCapture console;
            // Starts as text, so the 0 expected below is not simply a preset number.
            Value result("unset");
            script(self, self, result.Raw(), 3, pointers);
            EXPECT_EQ(result.Real(), 0);
            EXPECT_EQ(console.text, "");
        }
        EXPECT_EQ(Now(), before);
    });
}

// 32 below the view and three tenths of its width left of its centre.
TEST(FlyingLetter, StartsBelowTheViewLeftOfItsCentre) {
    // The letter is made and checked before the first step, so it has not moved yet.
    gametest::Run run = RunGame(R"({"room": "rPlayground", "frames": 1})", [] {
        CInstance* self = gametest::System();
        double id = makeLetterFontAtOffset(self, self, "G", fnt::fMenu, 140, 90);
        CInstance* letter = gametest::First(obj::Letter);
        ASSERT_NE(letter, nullptr);
        EXPECT_EQ(Id(letter), id);
        // The instance keeps x as a float, so the double result is narrowed the same way before
        // the exact comparison. A view 320 wide would put the letter 96 left of the centre.
        EXPECT_EQ(letter->x, static_cast<float>(cameraCenterX(self, self) - screenWidth(self, self) * 0.3));
        EXPECT_EQ(letter->y, static_cast<float>(cameraBottom(self, self) + 32));
        EXPECT_STREQ(Get(letter, kslVar_char).Text(), "G");
        EXPECT_EQ(Real(letter, kslVar_font), fnt::fMenu);
        EXPECT_EQ(Real(letter, kslVar_camDestX), 140);
        EXPECT_EQ(Real(letter, kslVar_camDestY), 90);
    });
    EXPECT_EQ(run.code, 0) << run.error;
}

// At room speed 60 the threshold is 57: a mean of exactly 57 writes
// nothing, 56.95 writes its line; the mean takes the room speed in force
// when the window ends.
TEST(FrameRateWatch, WritesOnlyASlowWindow) {
    InGame("", [](CInstance* self) {
        ConsoleCapture console;
        // Feeds one sample per update, the slow ones first. With 3 slow steps of 60 the sum is 3 *
        // 56 + 57 * 57 = 3417, and 3417 / 60 = 56.95.
        auto window = [&](int steps, int slowSteps) {
            for (int i = 0; i < steps; ++i) {
                Fps = i < slowSteps ? 56 : 57;
                update_fpsAvg(self, self);
            }
        };
        reset_fpsAvgTimer(self, self);
        window(60, 0);
        EXPECT_EQ(console.text.find("fps Avg"), std::string::npos) << console.text;
        // The update that ends a window also starts the next, so the second run of 60 needs no
        // reset.
        EXPECT_EQ(Real(self, kslVar_fpsAvgTimer), 60) << "a new window";
        EXPECT_EQ(Real(self, kslVar_fpsAvg), 0);
        window(60, 3);
        EXPECT_NE(console.text.find("fps Avg (low): 56.95/60\n"), std::string::npos) << console.text;

        console.Clear();
        // The reset takes its length from the room speed, here 30 steps. The speed is back at 60
        // when they end, so the sum 30 * 57 = 1710 is divided by 60, giving 28.50.
        Set(self, kslVar_room_speed, 30);
        reset_fpsAvgTimer(self, self);
        Set(self, kslVar_room_speed, 60);
        window(30, 0);
        EXPECT_NE(console.text.find("fps Avg (low): 28.50/60\n"), std::string::npos) << console.text;
        // Fps is shared state that outlasts this lambda, so the last sample is cleared.
        Fps = 0;
    });
}

// The System restarts the window in every room and counts no paused step.
TEST(FrameRateWatch, RoomsRestartItAndPausesHoldIt) {
    std::vector<double> timer;
    RunGame(R"({"room": "rPlayground", "frames": 24})", {}, [&](const sim::SimStep& s) {
        CInstance* self = gametest::System();
        // Read before the changes below, so each of them shows from the following step on.
        timer.push_back(Real(self, kslVar_fpsAvgTimer));
        if (s.step == 4) make(self, self, obj::PauseController);
        if (s.step == 7) kill(self, self, obj::PauseController);
        if (s.step == 12) Builtin("room_goto", rm::rPlayground);
    });
    // A room start sets 60 and its first step leaves 59. The pause made after step 4 holds 55
    // through step 7, and step 8 goes on with 54. Going to the same room after step 12 still
    // restarts the count, so step 13 reads 59.
    std::vector<double> expected = {59, 58, 57, 56, 55, 55, 55, 55, 54, 53, 52, 51, 50,
                                    59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49};
    EXPECT_EQ(timer, expected);
}

}  // namespace
