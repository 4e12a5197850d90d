// `make determinism` (scripts/determinism) fails when one run of a scenario
// hashes otherwise than the first: a run of another build (as the -O0 one),
// or one with a window within the steps it compares. The window is tried
// once a scenario (first build, with sound), a long scenario over its first
// steps only; FULL=1 tries it with every build and sound off and on, each
// scenario whole.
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
#include "support/WindowChoice.h"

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

// A second build (standing in for the -O0 one) differs from step 7, every
// run with a window from step 12.
class DeterminismPerturbed : public Determinism {
protected:
    void SetUp() override {
        ChecksTheWindow();  // the script's runs with a window, which it compares
        Determinism::SetUp();
        ASSERT_EQ(mkdir(other.c_str(), 0755), 0);
        ASSERT_EQ(mkdir((other + "/bin").c_str(), 0755), 0);
        TempSandbox::WriteFile(other + "/bin/gorvath-sim",
                               "#!/bin/sh\nGORVATH_SIM_PERTURB=all:7 exec " + build + "/bin/gorvath-sim \"$@\"\n");
        ASSERT_EQ(chmod((other + "/bin/gorvath-sim").c_str(), 0755), 0);
    }
    Checked Run(const std::string& extra) {
        return RunDeterminism(extra + " DETERMINISM_BUILDS='" + build + " " + other +
                              "' GORVATH_SIM_PERTURB=window:12 DETERMINISM_SCENARIOS='" + box.root + "/short.json " +
                              box.root + "/long.json'");
    }
    const std::string other = box.root + "/other";
    const std::string reference = " differs from " + build + " run 1 first at step ";
};

// Each differing run is named with its first differing step: the second
// build's runs without a window, and the one window run of the short
// scenario; the long one's window run is compared over its first 10 steps.
TEST_F(DeterminismPerturbed, ARunThatDiffersWhereItIsComparedFailsTheCheck) {
    const Checked c = Run("");
    EXPECT_EQ(c.code, 1) << c.output;
    ExpectLine(c, "short: " + build + " --window --audio run 2" + reference + "12");
    ExpectLine(c, "short: " + build + " --audio run 2" + reference + "12", false);
    ExpectLine(c, "long: " + build + " --window --audio run 2" + reference + "12", false);
    for (const std::string scenario : {"short", "long"}) {
        ExpectLine(c, scenario + ": " + other + " run 1" + reference + "7");
        ExpectLine(c, scenario + ": " + other + " --audio run 2" + reference + "7");
        // The other window runs wait for FULL=1.
        ExpectLine(c, scenario + ": " + build + " --window run 1" + reference + "12", false);
        ExpectLine(c, scenario + ": " + other + " --window --audio run 2" + reference + "7", false);
    }
}

// With FULL=1 every build runs with a window, sound off and on, and a long
// scenario is compared whole there.
TEST_F(DeterminismPerturbed, FullComparesEveryBuildWithAWindowAndLongScenariosWhole) {
    const Checked c = Run("FULL=1");
    EXPECT_EQ(c.code, 1) << c.output;
    for (const std::string scenario : {"short", "long"}) {
        ExpectLine(c, scenario + ": " + build + " --window run 1" + reference + "12");
        ExpectLine(c, scenario + ": " + build + " --window --audio run 2" + reference + "12");
        ExpectLine(c, scenario + ": " + other + " --window run 1" + reference + "7");
        ExpectLine(c, scenario + ": " + other + " --window --audio run 2" + reference + "7");
    }
}

}  // namespace
