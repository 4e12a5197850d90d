// `make determinism` (scripts/determinism) fails when one run of a scenario
// hashes otherwise than the first: a run of another build (as the -O0 one),
// or one with a window within the steps it compares. A long scenario is
// compared with a window over its first steps only, and whole with FULL=1.
// The runs are made to differ by the runner's test switch,
// GORVATH_SIM_PERTURB; the script compares the builds and scenarios it is
// given, with the window's first steps made few.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "support/BuildPaths.h"
#include "support/TempSandbox.h"

namespace {

struct Checked {
    int code = -1;
    std::string output;
};

Checked RunDeterminism(const std::string& env) {
    const std::string command = env + " DETERMINISM_JOBS=2 DETERMINISM_WINDOW_STEPS=10 " + SourceDir() +
                                "/scripts/determinism 2>&1";
    Checked checked;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) checked.output += buffer;
    const int status = pclose(pipe);
    checked.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return checked;
}

class Determinism : public ::testing::Test {
protected:
    void SetUp() override {
        TempSandbox::WriteFile(box.root + "/short.json", R"({"room": "rPlayground", "frames": 14})");
        TempSandbox::WriteFile(box.root + "/long.json", R"({"room": "rPlayground", "frames": 14, "long": true})");
    }
    // A line of the script's report.
    void ExpectLine(const Checked& c, const std::string& line, bool present = true) {
        const bool found = c.output.find("determinism: " + line + "\n") != std::string::npos;
        EXPECT_EQ(found, present) << line << "\nin:\n" << c.output;
    }
    TempSandbox box;
    const std::string build = BinaryDir();
};

// Every run of a second build (standing in for the -O0 one) differs from
// step 7, and every run with a window of this one from step 12: each is
// named with its first differing step, except the window runs of the long
// scenario, which are compared over their first 10 steps.
TEST_F(Determinism, ARunThatDiffersWhereItIsComparedFailsTheCheck) {
    const std::string other = box.root + "/other";
    ASSERT_EQ(mkdir(other.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((other + "/bin").c_str(), 0755), 0);
    TempSandbox::WriteFile(other + "/bin/gorvath-sim",
                           "#!/bin/sh\nGORVATH_SIM_PERTURB=all:7 exec " + build + "/bin/gorvath-sim \"$@\"\n");
    ASSERT_EQ(chmod((other + "/bin/gorvath-sim").c_str(), 0755), 0);

    const Checked c = RunDeterminism("DETERMINISM_BUILDS='" + build + " " + other +
                                     "' GORVATH_SIM_PERTURB=window:12 DETERMINISM_SCENARIOS='" + box.root +
                                     "/short.json " + box.root + "/long.json'");
    EXPECT_EQ(c.code, 1) << c.output;
    const std::string reference = " differs from " + build + " run 1 first at step ";
    ExpectLine(c, "short: " + build + " --window run 1" + reference + "12");
    ExpectLine(c, "short: " + build + " --window --audio run 2" + reference + "12");
    ExpectLine(c, "short: " + build + " --audio run 2" + reference + "12", false);
    for (const std::string scenario : {"short", "long"}) {
        ExpectLine(c, scenario + ": " + other + " run 1" + reference + "7");
        ExpectLine(c, scenario + ": " + other + " --window --audio run 2" + reference + "7");
    }
    ExpectLine(c, "long: " + build + " --window run 1" + reference + "12", false);
}

// With FULL=1 a long scenario is compared whole with a window too.
TEST_F(Determinism, FullComparesALongScenarioWholeWithAWindow) {
    const std::string env = "DETERMINISM_BUILDS=" + build + " GORVATH_SIM_PERTURB=window:12 DETERMINISM_SCENARIOS=" +
                            box.root + "/long.json";
    const Checked c = RunDeterminism(env + " FULL=1");
    EXPECT_EQ(c.code, 1) << c.output;
    ExpectLine(c, "long: " + build + " --window run 1 differs from " + build + " run 1 first at step 12");
}

}  // namespace
