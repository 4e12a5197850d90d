// The simulation runner: scenarios are read or refused naming the field,
// runs report every step, and the same scenario hashes alike every time.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "IO/IO_Main.h"
#include "IO/IO_Record.h"
#include "IO/Window_Main.h"
#include "Platform/Random.h"
#include "game/GameRun.h"
#include "presentation/SoundEffectScripts.h"
#include "kdat/Json.h"
#include "platform/Window.h"
#include "support/BuildPaths.h"
#include "support/TempSandbox.h"

namespace {

using gametest::RunGame;

TEST(SimScenario, BadTextIsRefusedNamingTheField) {
    struct Case {
        const char* text;
        const char* expect;
    } const cases[] = {
        {"{}", "needs \"frames\""},
        {"{\"frames\": 0}", "frames"},
        {"{\"frames\": 2, \"rooom\": \"r\"}", "unknown member \"rooom\""},
        {"{\"frames\": 2, \"input\": [{\"step\": 0, \"player1\": [0, 1]}]}", "input[0].player1 must hold six buttons"},
        {"{\"frames\": 2, \"input\": [{\"step\": 0, \"player1\": [0, 2, 0, 0, 0, 0]}]}", "input[0].player1[1]"},
        {"{\"frames\": 2, \"input\": [{\"step\": 3}, {\"step\": 3}]}", "input[1].step must come after"},
        {"{\"frames\": 2, \"instances\": [{\"x\": 1}]}", "instances[0] needs \"object\""},
        {"{\"frames\": 2, \"system\": {\"flow\": [1]}}", "system.flow is not a number"},
        {"{\"frames\": 2, \"input\": [{\"step\": 0, \"keys\": [300]}]}", "input[0].keys[0]"},
        {"{\"frames\": 2, \"input\": [{\"step\": 0, \"set\": {\"Man x\": 1}}]}", "input[0].set.Man x must read"},
        {"{\"frames\": 2, \"input\": [{\"step\": 0, \"set\": {\"global.flow\": 1}}]}",
         "input[0].set.global.flow must name an instance's variable"},
        {"{\"frames\": 2, \"input\": [{\"step\": 0, \"set\": {\"MatchStats.kills[1]\": 1}}]}",
         "input[0].set.MatchStats.kills[1] must name an instance's variable"},
        {"{\"frames\": 2, \"input\": [{\"step\": 0, \"set\": [1]}]}", "input[0].set is not an object"},
        {"{\"frames\": ", "scenario:1"},
        {"{\"frames\": 2, \"comment\": 3}", "comment is not a text"},
        {"{\"frames\": 2, \"game\": \"../x.kdat\"}", "game must name a file in the runner's folder"},
        {"{\"frames\": 2, \"startMatch\": true, \"room\": \"r\"}", "startMatch starts a match in its stage's room"},
        {"{\"frames\": 2, \"startMatch\": 2}", "startMatch"},
        {"{\"frames\": 2, \"system\": {\"flow\": {\"sprite\": 4}}}", "system.flow.sprite is not a text"},
        {"{\"frames\": 2, \"system\": {\"flow\": {\"sprite\": \"a\", \"room\": \"b\"}}}",
         "system.flow must name one asset"},
        {"{\"frames\": 2, \"system\": {\"flow\": {\"colour\": \"a\"}}}", "unknown member \"colour\""},
        // Expectations.
        {"{\"frames\": 2, \"expect\": [{\"step\": 2, \"room\": \"r\"}]}", "expect[0].step is past the last step, 1"},
        {"{\"frames\": 2, \"expect\": [{\"room\": \"r\"}]}", "expect[0] needs \"step\""},
        {"{\"frames\": 2, \"expect\": [{\"step\": 0}]}", "expect[0] must hold one of"},
        {"{\"frames\": 2, \"expect\": [{\"step\": 0, \"room\": \"r\", \"sound\": \"s\"}]}", "expect[0] must hold one of"},
        {"{\"frames\": 2, \"expect\": [{\"step\": 0, \"count\": \"Man\"}]}", "expect[0] needs \"is\""},
        {"{\"frames\": 2, \"expect\": [{\"step\": 0, \"room\": \"r\", \"is\": 1}]}", "expect[0].is belongs to"},
        {"{\"frames\": 2, \"expect\": [{\"step\": 0, \"count\": \"Man\", \"is\": \"2\"}]}", "expect[0].is is not a number"},
        {"{\"frames\": 2, \"expect\": [{\"step\": 0, \"count\": \"Man\", \"is\": 2, \"within\": 1}]}",
         "expect[0].within belongs to a \"var\""},
        {"{\"frames\": 2, \"expect\": [{\"step\": 0, \"var\": \"Man.x\", \"is\": \"a\", \"within\": 1}]}",
         "expect[0].within belongs to a \"var\" compared with a number"},
        {"{\"frames\": 2, \"expect\": [{\"step\": 0, \"var\": \"Man.x\", \"is\": 1, \"within\": -1}]}",
         "expect[0].within must not be negative"},
        {"{\"frames\": 2, \"expect\": [{\"step\": 0, \"var\": \"Man.x\", \"is\": 1, \"times\": 1}]}",
         "expect[0].times belongs to \"sound\" only"},
        {"{\"frames\": 2, \"expect\": [{\"step\": 0, \"sound\": \"s\", \"times\": -1}]}", "expect[0].times"},
        {"{\"frames\": 2, \"expect\": [{\"step\": 0, \"var\": 5, \"is\": 1}]}", "expect[0].var is not a text"},
        {"{\"frames\": 2, \"expect\": [{\"step\": 0, \"by\": 1, \"room\": \"r\"}]}",
         "expect[0] must hold \"step\" or \"by\", not both"},
        {"{\"frames\": 2, \"expect\": [{\"by\": 2, \"room\": \"r\"}]}", "expect[0].by is past the last step, 1"},
        {"{\"frames\": 2, \"expect\": [{\"by\": 1, \"sound\": \"s\", \"times\": 1}]}",
         "expect[0].times counts the starts of one step: it goes with \"step\", not \"by\""},
        {"{\"frames\": 2, \"long\": 1}", "long"},
        {"{\"frames\": 2, \"instances\": [{\"object\": \"YellowPlayer\", \"weaponType\": 3}]}", "instances[0].weaponType"},
        {"{\"frames\": 2, \"instances\": [{\"object\": \"YellowPlayer\", \"weaponType\": \"sword\"}]}",
         "instances[0].weaponType"},
        // Recordings.
        {"{\"frames\": 2, \"recordings\": [\"no-such-recording.txt\"]}",
         "recordings[0] names \"no-such-recording.txt\", which is no recording file that can be read"},
        {"{\"frames\": 2, \"recordings\": [\"/dev/zero\"]}", "recordings[0] names \"/dev/zero\""},
        {"{\"frames\": 2, \"recordings\": [1]}", "recordings[0] is not a text"},
    };
    for (const Case& c : cases) {
        std::string message;
        try {
            sim::Scenario_Parse("scenario", c.text);
        } catch (const kdat::Error& e) {
            message = e.what();
        }
        EXPECT_NE(message.find(c.expect), std::string::npos) << c.text << "\n  gave: " << message;
    }
}

// A variable is read as Object.name, Object[n].name, global.name, with an
// array element as name[i]; anything else is refused.
TEST(SimScenario, VariablesAreReadByObjectInstanceNameAndElement) {
    struct Case {
        const char* text;
        const char* object;
        int instance;
        const char* name;
        int index;
    } const good[] = {
        {"Man.x", "Man", 0, "x", -1},
        {"Man[1].y", "Man", 1, "y", -1},
        {"MatchStats.kills[1]", "MatchStats", 0, "kills", 1},
        {"o_moving_hor[2].view_xview[0]", "o_moving_hor", 2, "view_xview", 0},
        {"global.roomCode", "global", 0, "roomCode", -1},
    };
    for (const Case& c : good) {
        sim::SimVarRef ref = sim::Scenario_ParseVar(c.text, "here");
        EXPECT_EQ(ref.object, c.object) << c.text;
        EXPECT_EQ(ref.instance, c.instance) << c.text;
        EXPECT_EQ(ref.name, c.name) << c.text;
        EXPECT_EQ(ref.index, c.index) << c.text;
    }
    for (const char* bad : {"", "Man", "Man.", ".x", "Man.x.y", "Man[].x", "Man[-1].x", "Man[a].x", "Man[1.x",
                            "Man.x[1", "Man x", "global[1].x", "Man.x ", "Man[9999999].x"}) {
        std::string message;
        try {
            sim::Scenario_ParseVar(bad, "here");
        } catch (const kdat::Error& e) {
            message = e.what();
        }
        EXPECT_EQ(message.rfind("here must read Object.name", 0), 0u) << "\"" << bad << "\" gave: " << message;
    }
}

TEST(SimScenario, NamesTheGameLacksEndTheRunWithCodeTwo) {
    struct Case {
        const char* text;
        const char* expect;
    } const cases[] = {
        {"{\"frames\": 3, \"room\": \"rNowhere\"}", "room names \"rNowhere\", which is no room of the game"},
        {"{\"frames\": 3, \"system\": {\"flwo\": 4}}", "system.flwo names no variable of the game"},
        {"{\"frames\": 3, \"room\": \"rPlayground\", \"instances\": [{\"object\": \"Nobody\"}]}",
         "instances[0].object names \"Nobody\""},
        {"{\"frames\": 3, \"room\": \"rPlayground\", \"instances\": [{\"object\": \"Man\", \"variables\": {\"sttae\": 1}}]}",
         "instances[0].variables.sttae names no variable"},
        {"{\"frames\": 3, \"room\": \"rPlayground\", \"instances\": [{\"object\": \"Block\", "
         "\"variables\": {\"sprite_index\": {\"sprite\": \"sNothing\"}}}]}",
         "instances[0].variables.sprite_index names \"sNothing\", which is no sprite of the game"},
        {"{\"frames\": 3, \"expect\": [{\"step\": 1, \"room\": \"rNowhere\"}]}",
         "expect[0].room names \"rNowhere\", which is no room of the game"},
        {"{\"frames\": 3, \"expect\": [{\"step\": 1, \"count\": \"Nobody\", \"is\": 0}]}",
         "expect[0].count names \"Nobody\", which is no object of the game"},
        {"{\"frames\": 3, \"expect\": [{\"step\": 1, \"var\": \"Nobody.x\", \"is\": 0}]}",
         "expect[0].var names \"Nobody\", which is no object of the game"},
        {"{\"frames\": 3, \"expect\": [{\"step\": 1, \"var\": \"Man.sttae\", \"is\": 0}]}",
         "expect[0].var names \"sttae\", which is no variable of the game"},
        {"{\"frames\": 3, \"expect\": [{\"step\": 1, \"var\": \"global.nothingHere\", \"is\": 0}]}",
         "expect[0].var names \"nothingHere\", which is no variable of the game"},
        {"{\"frames\": 3, \"expect\": [{\"step\": 1, \"sound\": \"sndNothing\"}]}",
         "expect[0].sound names \"sndNothing\", which is no sound of the game"},
        {"{\"frames\": 3, \"expect\": [{\"step\": 1, \"var\": \"Man.x\", \"is\": {\"object\": \"Nobody\"}}]}",
         "expect[0].is names \"Nobody\", which is no object of the game"},
        {"{\"frames\": 3, \"room\": \"rPlayground\", \"instances\": [{\"object\": \"Block\", \"weaponType\": 2}]}",
         "instances[0].weaponType: Block holds no sword to arm"},
        {"{\"frames\": 3, \"room\": \"rPlayground\", \"input\": [{\"step\": 1, \"set\": {\"Block[1].x\": 5}}], "
         "\"instances\": [{\"object\": \"Block\"}]}",
         "input[0].set.Block[1].x names Block[1].x, of no instance in the room"},
        {"{\"frames\": 3, \"room\": \"rPlayground\", \"input\": [{\"step\": 1, \"set\": {\"Block.sttae\": 5}}], "
         "\"instances\": [{\"object\": \"Block\"}]}",
         "input[0].set.Block.sttae names no variable"},
    };
    for (const Case& c : cases) {
        gametest::Run run = RunGame(c.text);
        EXPECT_EQ(run.code, 2) << c.text;
        EXPECT_NE(run.error.find(c.expect), std::string::npos) << c.text << "\n  gave: " << run.error;
    }
}

// Each form of expectation, met and failed: a run with failures ends with
// code 3 and one message per failure naming the scenario, step and field
// with the value expected and the value seen; met ones say nothing.
TEST(SimExpect, EachFormIsCheckedAndEveryFailureIsNamed) {
    const std::string scenario = R"({"room": "rPlayground", "frames": 30,
     "instances": [{"object": "Block", "x": 0, "y": 184, "variables": {"image_xscale": 6.25, "image_yscale": 0.25}},
                   {"object": "PassThroughBlock", "x": 100, "y": 120, "variables": {"sprite_index": {"sprite": "sPassBlock"}}},
                   {"object": "YellowPlayer", "x": 150, "y": 184, "weaponType": 2, "variables": {"nextState": 29}}],
     "expect": [{"step": 0, "room": "rPlayground"},
                {"step": 29, "room": "rLogos"},
                {"step": 5, "count": "Man", "is": 1},
                {"step": 5, "count": "BlockParent", "is": 3},
                {"step": 29, "var": "YellowPlayer.y", "is": 184},
                {"step": 29, "var": "Man.x", "is": 151, "within": 1},
                {"step": 29, "var": "Man.x", "is": 152.5, "within": 1},
                {"step": 29, "var": "Man[1].x", "is": 0},
                {"step": 29, "var": "System.flow", "is": "4"},
                {"step": 29, "var": "PassThroughBlock.sprite_index", "is": {"sprite": "sPassBlock"}},
                {"step": 29, "var": "Man.object_index", "is": {"object": "YellowPlayer"}},
                {"step": 29, "var": "global.roomCode", "is": 1},
                {"step": 29, "var": "Match.view_wview[0]", "is": 320},
                {"step": 0, "sound": "sndSnap"},
                {"step": 0, "sound": "sndSnap", "times": 2},
                {"step": 1, "sound": "sndSnap"},
                {"step": 1, "sound": "sndSnap", "times": 0}]})";
    gametest::Run run = RunGame(scenario, [] {
        ksl::playSoundAtLoopEffect(gametest::System(), gametest::System(), snd::sndSnap, 0, 0, 0);
    });
    EXPECT_EQ(run.code, 3);
    const std::vector<std::string> failures = {
        "scenario:expect[14] at step 0: sound sndSnap started expected 2 times, seen 1 times",
        "scenario:expect[15] at step 1: sound sndSnap started expected at least once, seen 0 times",
        "scenario:expect[3] at step 5: count of BlockParent expected 3, seen 2",
        "scenario:expect[1] at step 29: room expected \"rLogos\", seen \"rPlayground\"",
        "scenario:expect[6] at step 29: var Man.x expected 152.5 within 1, seen 150",
        "scenario:expect[7] at step 29: var Man[1].x expected 0, seen no such instance",
        "scenario:expect[8] at step 29: var System.flow expected \"4\", seen 4",
    };
    std::string all;
    for (const std::string& f : failures) all += (all.empty() ? "" : "\n") + f;
    EXPECT_EQ(run.error, all);
}

// An expectation "by" step n holds at the first step up to n that meets it,
// which the step names; one still unmet after step n fails there, naming
// the value then seen; one met is not looked at again.
TEST(SimExpect, ByStepHoldsAtTheFirstStepThatMeetsIt) {
    std::vector<std::string> met;
    gametest::Run run = RunGame(
        R"({"room": "rPlayground", "frames": 12,
            "expect": [{"by": 11, "var": "System.frame", "is": 4},
                       {"by": 5, "var": "System.frame", "is": 9},
                       {"by": 11, "room": "rPlayground"},
                       {"by": 2, "sound": "sndSnap"}]})",
        [] { ksl::playSoundAtLoopEffect(gametest::System(), gametest::System(), snd::sndSnap, 0, 0, 0); },
        [&](const sim::SimStep& s) { met.insert(met.end(), s.met.begin(), s.met.end()); });
    EXPECT_EQ(run.code, 3);
    EXPECT_EQ(run.error, "scenario:expect[1] by step 5: var System.frame expected 9, seen 6");
    EXPECT_EQ(met, (std::vector<std::string>{"scenario:expect[2] met at step 0", "scenario:expect[3] met at step 0",
                                             "scenario:expect[0] met at step 3"}));
}

// A scenario's "randomSeed" starts the engine's generator (one scenario
// can play another of the game's random sequences) and is the clock that
// randomize reads; without it the engine's own start-up seed stands and
// randomize reads 1.
TEST(SimScenario, RandomSeedStartsTheGeneratorAndIsTheClockOfRandomize) {
    const struct Case {
        const char* seedField;
        int32_t startSeed;
        double randomizeSeed;  // (high + low) ^ ((t >> 16) & 0xFFFF) ^ (low << 16) of the clock t
    } kCases[] = {{"", 2101988, 65537}, {"\"randomSeed\": 7, ", 7, 458759}, {"\"randomSeed\": 0, ", 0, 0}};
    for (const Case& c : kCases) {
        int32_t startSeed = -1;
        double randomizeSeed = -1;
        gametest::Run run = RunGame(std::string("{") + c.seedField + "\"room\": \"rPlayground\", \"frames\": 1}", [&] {
            startSeed = Random_GetSeed();
            randomizeSeed = gametest::Builtin("randomize").Real();
        });
        ASSERT_EQ(run.code, 0) << run.error;
        EXPECT_EQ(startSeed, c.startSeed) << c.seedField;
        EXPECT_EQ(randomizeSeed, c.randomizeSeed) << c.seedField;
    }
}

// A fencer is armed or left with an empty hand.
TEST(SimScenario, WeaponTypeArmsAFencer) {
    double yellow = 0, orange = 0;
    gametest::Run run = RunGame(
        "{\"room\": \"rPlayground\", \"frames\": 1, \"instances\": [{\"object\": \"YellowPlayer\", \"weaponType\": 2}, "
        "{\"object\": \"OrangePlayer\", \"weaponType\": 1}]}",
        [&] {
            yellow = ksl::RealOf(ksl::RealOf(obj::YellowPlayer, kslVar_weapon), kslVar_type);
            orange = ksl::RealOf(ksl::RealOf(obj::OrangePlayer, kslVar_weapon), kslVar_type);
        });
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_EQ(yellow, 2);
    EXPECT_EQ(orange, 1);
}

// An input entry's "set" is given once, just before its step: the
// fencer's frame counter, set to 100 before step 2, counts on from there
// while the entry holds; the second fencer's is untouched.
TEST(SimScenario, SetGivesInstanceVariablesOnceBeforeItsStep) {
    std::vector<double> yellow, orange;
    gametest::Run run = RunGame(
        R"({"room": "rPlayground", "frames": 5,
            "instances": [{"object": "YellowPlayer", "variables": {"state": 6}},
                          {"object": "OrangePlayer", "variables": {"state": 6}}],
            "input": [{"step": 2, "set": {"Man.stateCounter": 100}}]})",
        {}, [&](const sim::SimStep&) {
            yellow.push_back(ksl::RealOf(obj::YellowPlayer, kslVar_stateCounter));
            orange.push_back(ksl::RealOf(obj::OrangePlayer, kslVar_stateCounter));
        });
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_EQ(yellow, (std::vector<double>{1, 2, 101, 102, 103}));
    EXPECT_EQ(orange, (std::vector<double>{1, 2, 3, 4, 5}));
}

// A window losing and regaining the focus drops every key; the scenario's
// player still holds his, so the key stays down without a second press.
TEST(SimRun, AHeldKeyOutlastsFocusChanges) {
    constexpr int kKey = 65;
    std::vector<std::pair<bool, bool>> seen;  // down, pressed
    gametest::Run run = RunGame(
        "{\"room\": \"rPlayground\", \"frames\": 6, \"input\": [{\"step\": 0, \"keys\": [65]}]}", {},
        [&](const sim::SimStep& s) {
            seen.emplace_back(IO_GetKeyDown(kKey), IO_GetKeyPressed(kKey));
            if (s.step == 1 || s.step == 3) Window_Proc(WindowEvent{.msg = WindowMsg::Activate, .active = s.step == 3});
        });
    ASSERT_EQ(run.code, 0) << run.error;
    const std::vector<std::pair<bool, bool>> expected = {{true, true},   {true, false}, {true, false},
                                                         {true, false}, {true, false}, {true, false}};
    EXPECT_EQ(seen, expected);
}

// Runs the program on a scenario file; its exit code, with what it printed.
int RunProgram(const TempSandbox& box, const std::string& scenario, std::string* out, std::string* err,
               const std::string& options = "") {
    const std::string program = BinaryDir() + "/bin/gorvath-sim";
    TempSandbox::WriteFile(box.root + "/scenario.json", scenario);
    std::string command = program + " " + options + " " + box.root + "/scenario.json 2>" + box.root + "/err.txt";
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) *out += buffer;
    int status = pclose(pipe);
    *err = TempSandbox::ReadFile(box.root + "/err.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) lines.push_back(text.substr(at, end - at));
    return lines;
}

// Every step is reported with System.frame (one match frame per step).
TEST(SimRun, EveryStepIsReportedWithTheFrame) {
    gametest::Run run = RunGame("{\"room\": \"rPlayground\", \"frames\": 40}");
    ASSERT_EQ(run.code, 0) << run.error;
    ASSERT_EQ(run.steps.size(), 40u);
    for (size_t i = 0; i < run.steps.size(); ++i) {
        EXPECT_EQ(run.steps[i].step, static_cast<int>(i));
        EXPECT_EQ(run.steps[i].frame, static_cast<double>(i + 1));
    }
}

// The program prints "step frame hash" per step; a second run prints the
// same, and input that changes the game changes the hash from its step on
// (Escape after frame 30 pauses the match).
// A scenario the game refuses ends it with code 2 and a message.
TEST(SimProgram, StepsHashAlikeRunToRunAndBadScenariosAreRefused) {
    TempSandbox box;
    const std::string plain = "{\"room\": \"rPlayground\", \"frames\": 40}";
    std::string a, b, c, err;
    ASSERT_EQ(RunProgram(box, plain, &a, &err), 0) << err;
    ASSERT_EQ(RunProgram(box, plain, &b, &err), 0) << err;
    EXPECT_EQ(a, b);
    std::vector<std::string> lines = Lines(a);
    ASSERT_EQ(lines.size(), 40u);
    EXPECT_EQ(lines[0].rfind("0 1 ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[0].size(), 4u + 16u);

    const std::string escape = "{\"room\": \"rPlayground\", \"frames\": 40, \"input\": [{\"step\": 35, \"keys\": [27]}]}";
    ASSERT_EQ(RunProgram(box, escape, &c, &err), 0) << err;
    std::vector<std::string> changed = Lines(c);
    EXPECT_EQ(changed[34], lines[34]);
    EXPECT_NE(changed[35], lines[35]);

    std::string out;
    EXPECT_EQ(RunProgram(box, "{\"frames\": 3, \"instances\": [{\"object\": 5}]}", &out, &err), 2);
    EXPECT_EQ(out, "");
    EXPECT_NE(err.find("instances[0].object is not a text"), std::string::npos) << err;
}

// --print adds the named variables to each step's line ("-" where there is
// no such instance); a failed expectation ends the program with code 3 and
// a line naming the scenario file, step and field, the steps all printed.
TEST(SimProgram, PrintsVariablesAndFailsOnABrokenExpectation) {
    TempSandbox box;
    const std::string scenario = "{\"room\": \"rPlayground\", \"frames\": 5, "
                                 "\"expect\": [{\"step\": 3, \"var\": \"System.frame\", \"is\": 9}]}";
    std::string out, err;
    EXPECT_EQ(RunProgram(box, scenario, &out, &err, "--print System.frame,Man[1].x --print global.roomCode"), 3);
    std::vector<std::string> lines = Lines(out);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[3].substr(4 + 16), " System.frame=4 Man[1].x=- global.roomCode=1") << lines[3];
    EXPECT_NE(err.find("gorvath-sim: " + box.root + "/scenario.json:expect[0] at step 3: var System.frame expected 9, "
                       "seen 4\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(RunProgram(box, scenario, &out, &err, "--print Man..x"), 2);
    EXPECT_NE(err.find("--print must read Object.name"), std::string::npos) << err;
}

// --first n runs the first n steps of a scenario marked long, whose later
// expectations go unchecked, and every step of one not marked; the first
// step that met a "by" expectation goes to the standard error.
TEST(SimProgram, FirstRunsTheFirstStepsOfALongScenario) {
    TempSandbox box;
    const std::string body = "\"room\": \"rPlayground\", \"frames\": 30, "
                             "\"expect\": [{\"by\": 20, \"var\": \"System.frame\", \"is\": 3}, "
                             "{\"step\": 25, \"var\": \"System.frame\", \"is\": 0}]}";
    std::string out, err;
    EXPECT_EQ(RunProgram(box, "{\"long\": true, " + body, &out, &err, "--first 10"), 0) << err;
    EXPECT_EQ(Lines(out).size(), 10u);
    EXPECT_NE(err.find("gorvath-sim: " + box.root + "/scenario.json:expect[0] met at step 2\n"), std::string::npos)
        << err;
    std::string whole;
    EXPECT_EQ(RunProgram(box, "{" + body, &whole, &err, "--first 10"), 3);
    EXPECT_EQ(Lines(whole).size(), 30u);
    EXPECT_EQ(whole.substr(0, out.size()), out);
}

// --write-playback writes one frame record per step: the keys held at a
// step are down in its record, pressed in the first and released in the
// record after; a file that cannot be written refuses the run.
TEST(SimProgram, WritesTheInputOfEveryStepAsAPlaybackFile) {
    TempSandbox box;
    const std::string scenario = "{\"room\": \"rPlayground\", \"frames\": 6, "
                                 "\"input\": [{\"step\": 2, \"keys\": [65]}, {\"step\": 4}]}";
    const std::string file = box.root + "/input.playback";
    std::string out, err;
    ASSERT_EQ(RunProgram(box, scenario, &out, &err, "--write-playback " + file), 0) << err;
    const std::string bytes = TempSandbox::ReadFile(file);
    ASSERT_EQ(bytes.size(), 6 * IO_FRAME_RECORD_SIZE);
    struct Case {
        int step;
        bool down, pressed, released;
    } const cases[] = {{1, false, false, false}, {2, true, true, false}, {3, true, false, false}, {4, false, false, true}};
    for (const Case& c : cases) {
        InputState state{};
        const auto* record = reinterpret_cast<const uint8_t*>(bytes.data()) + c.step * IO_FRAME_RECORD_SIZE;
        ASSERT_EQ(IO_DecodeFrameRecord(record, IO_FRAME_RECORD_SIZE, &state), 17);
        EXPECT_EQ(state.keyDown[65], c.down) << "step " << c.step;
        EXPECT_EQ(state.keyPressed[65], c.pressed) << "step " << c.step;
        EXPECT_EQ(state.keyReleased[65], c.released) << "step " << c.step;
    }
    EXPECT_EQ(RunProgram(box, scenario, &out, &err, "--write-playback " + box.root + "/none/input.playback"), 2);
    EXPECT_NE(err.find("cannot write \"" + box.root + "/none/input.playback\""), std::string::npos) << err;
}

// Every scenario of the game's fixtures asserts what a player sees, and
// sees it.
// The scenarios of the game's fixtures by name, each run as a test of its
// own: a long one takes minutes by itself.
std::vector<std::string> FixtureScenarios() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(FixturesDir() + "/sim")) {
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class SimFixture : public testing::TestWithParam<std::string> {};

TEST_P(SimFixture, MeetsItsExpectations) {
    const std::string path = FixturesDir() + "/sim/" + GetParam() + ".json";
    sim::Scenario scenario = sim::Scenario_Load(path);
    EXPECT_FALSE(scenario.expect.empty()) << path << " expects nothing";
    sim::SimOptions options;
    options.gameFolder = BinaryDir() + "/bin";
    // What is checked is the expectations; the hashes, some 40 % of a run,
    // are compared by `make determinism`.
    options.hash = false;
    std::string error;
    EXPECT_EQ(sim::Sim_Run(scenario, options, &error), 0) << path << ": " << error;
}

INSTANTIATE_TEST_SUITE_P(SimFixtures, SimFixture, testing::ValuesIn(FixtureScenarios()), [](const auto& info) {
    std::string name = info.param;
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
});

// A fixture that runs longer than the windowed check of `make determinism`
// compares is marked long, so that its author knows the window sees only
// its first steps.
TEST(SimFixtures, LongRunsAreMarkedLong) {
    for (const auto& entry : std::filesystem::directory_iterator(FixturesDir() + "/sim")) {
        if (entry.path().extension() != ".json") continue;
        sim::Scenario scenario = sim::Scenario_Load(entry.path().string());
        EXPECT_TRUE(scenario.frames <= sim::kSimWindowCheckSteps || scenario.isLong)
            << entry.path() << " runs " << scenario.frames << " steps: mark it \"long\": true";
    }
}

}  // namespace
