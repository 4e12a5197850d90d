// The credits screen: the text of "Credits.txt" (the save area's copy
// first, then the one beside the program), drawn in upper case and wrapped
// to the view; only a fresh confirm or start leaves it.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "Base/LoadSave.h"
#include "game/BuiltinSpy.h"
#include "game/GameRun.h"
#include "game/SaveArea.h"
#include "game/menus/MenuPresses.h"

namespace {

using namespace gametest;
using namespace ksl;

// A program folder of the test's own, with or without a credits file.
class ProgramFolder {
public:
    explicit ProgramFolder(const char* credits) {
        char pattern[] = "/tmp/gorvath-program-XXXXXX";
        dir_ = mkdtemp(pattern);
        if (credits) std::ofstream(dir_ + "/Credits.txt", std::ios::binary) << credits;
    }
    ~ProgramFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    std::string Dir() const { return dir_ + "/"; }

private:
    std::string dir_;
};

// The credits screen entered in step 1 (from an empty room) with the program folder given; the
// text it read, and what the drawing calls and the room were at `frames`.
struct Screen {
    std::string text;
    std::vector<std::string> drawn;
    int32_t room = -1;
};
Screen Credits(const ProgramFolder& program, int frames = 4, const std::vector<Press>& presses = {}) {
    BuiltinSpy spy({"draw_text_ext"});
    Screen screen;
    std::string scenario =
        "{\"room\": \"rBeatGameStats\", \"frames\": " + std::to_string(frames + 1) + ", \"input\": " + PressList(presses) + "}";
    RunGame(scenario, {}, [&](const sim::SimStep& s) {
        if (s.step == 0) {
            LoadSave_SetProgramDirectory(program.Dir().c_str());
            Builtin("room_goto", rm::rCredits);
        }
        if (s.step == 2 && First(obj::Credits)) screen.text = Of(obj::Credits, kslVar_text).Text();
        if (s.step == frames - 1) {
            spy.Install();
            spy.calls.clear();
        }
        if (s.step == frames) {
            screen.drawn = spy.calls;
            screen.room = CurrentRoomIndex;
        }
    });
    return screen;
}

TEST(Credits, EachLineOfTheFileIsFollowedByALineBreak) {
    SaveArea save;
    struct Case {
        const char* what;
        const char* beside;
        const char* saved;
        std::string text;
    } const cases[] = {{"three lines", "one\ntwo\nthree\n", nullptr, "one #two #three #"},
                       {"an empty line kept", "one\n\nthree", nullptr, "one # #three #"},
                       {"the save area's copy first", "beside\n", "saved\n", "saved #"},
                       {"no file", nullptr, nullptr, "test"},
                       {"an empty file", "", nullptr, ""}};
    for (const Case& c : cases) {
        ProgramFolder program(c.beside);
        if (c.saved) save.Write("Credits.txt", c.saved);
        EXPECT_EQ(Credits(program).text, c.text) << c.what;
        save.Remove("Credits.txt");
    }
}

TEST(Credits, TheTextIsDrawnInUpperCaseWrappedToTheView) {
    ProgramFolder program("with music by\n");
    Screen screen = Credits(program);
    ASSERT_EQ(screen.drawn.size(), 1u);
    // At the view's centre, from 64 above its bottom risen 0.3 a step, 20
    // apart, wrapped at the view's width less 2 on each side.
    EXPECT_EQ(screen.drawn[0].substr(0, 18), "draw_text_ext 160 ");
    EXPECT_NE(screen.drawn[0].find(" WITH MUSIC BY # 20 316"), std::string::npos) << screen.drawn[0];
}

TEST(Credits, OnlyAFreshConfirmOrStartLeaves) {
    ProgramFolder program("x\n");
    std::vector<Press> held;
    for (int step = 0; step < 10; ++step) held.push_back({step, 1, kConfirm});
    EXPECT_EQ(Credits(program, 8, held).room, rm::rCredits) << "held from before the screen";
    EXPECT_EQ(Credits(program, 8, {{6, 2, kStart}}).room, rm::rMainMenu);
}

}  // namespace
