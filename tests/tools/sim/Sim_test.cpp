// The simulation runner: scenarios are read or refused naming the field,
// runs report every step, and the same scenario hashes alike every time.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "game/GameRun.h"
#include "kdat/Json.h"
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
        {"{\"frames\": ", "scenario:1"},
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
    };
    for (const Case& c : cases) {
        gametest::Run run = RunGame(c.text);
        EXPECT_EQ(run.code, 2) << c.text;
        EXPECT_NE(run.error.find(c.expect), std::string::npos) << c.text << "\n  gave: " << run.error;
    }
}

// Runs the program on a scenario file; its exit code, with what it printed.
int RunProgram(const TempSandbox& box, const std::string& scenario, std::string* out, std::string* err) {
    const std::string program = BinaryDir() + "/bin/gorvath-sim";
    TempSandbox::WriteFile(box.root + "/scenario.json", scenario);
    std::string command = program + " " + box.root + "/scenario.json 2>" + box.root + "/err.txt";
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

}  // namespace
