// The "-id" option and the next copy's command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Function/Function_File.h"
#include "game/GameRun.h"
#include "zq/sessions/SecondInstanceCommandLine.h"

namespace {

using namespace ksl;

TEST(ZqCommandLine, TheIdOptionAndTheNextCopysLine) {
    struct Case {
        const char* what;
        std::vector<std::string> items;
        // 0 when no item begins with the option or no number follows it: "x-id7" and a bare "-id"
        // both give 0.
        double id;
        // The line for one more copy, with the id one higher: no id gives "-id1", and "-id1" is
        // replaced by "-id2". An item with a space comes back in quotes. Empty when the items get
        // no next line, as for a game started on its own, even with "-id3".
        std::string next;
    } const cases[] = {
        {"the game on its own", {"/usr/bin/gorvath"}, 0, ""},
        {"the game with an id", {"/usr/bin/gorvath", "-id3"}, 3, ""},
        {"the runner", {"C:\\KestruneRunner.exe", "-game", "C:\\My Games\\g.kdat"}, 0,
         "C:\\KestruneRunner.exe -game \"C:\\My Games\\g.kdat\" -id1"},
        {"the runner with an id", {"C:\\KestruneRunner.exe", "-id1"}, 1, "C:\\KestruneRunner.exe -id2"},
        {"from the runner's folder", {"/tmp/ks_ttt_42/game", "x"}, 0, "/tmp/ks_ttt_42/game x -id1"},
        {"a repeated line counts once", {"C:\\KestruneRunner.exe", "-id2", "C:\\KestruneRunner.exe", "-id2"}, 2,
         "C:\\KestruneRunner.exe -id3"},
        {"the option inside an item", {"C:\\KestruneRunner.exe", "x-id7"}, 0, "C:\\KestruneRunner.exe -id1"},
        {"no number", {"/usr/bin/gorvath", "-id"}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ZqCommandLine line = zq_command_line(c.items);
        EXPECT_EQ(line.id, c.id);
        EXPECT_EQ(line.next, c.next);
    }
    // The script reads the engine's command line.
    gametest::InGame("", [](CInstance* self) {
        // File_SetParameters replaces the command line that the whole test process reads, so the
        // present one is saved first and put back at the end.
        std::vector<std::string> kept;
        for (double i = 0; i < gametest::Builtin("parameter_count").Real(); ++i)
            kept.push_back(gametest::Builtin("parameter_string", i).Text());
        const char* const items[] = {"/usr/bin/gorvath", "-id4"};
        File_SetParameters(2, items);
        // EXPECT, not ASSERT: a mismatch must still reach the restoring lines below.
        EXPECT_EQ(zq_copy_path(self, self), 4);
        std::vector<const char*> back;
        // These pointers reach into the strings of kept, which must stay unchanged while back is
        // in use.
        for (const std::string& k : kept) back.push_back(k.c_str());
        File_SetParameters(int(back.size()), back.data());
    });
}

}  // namespace
