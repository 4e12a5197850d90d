/*
 * Tries the floor check on a small fixture tree with planted faults and on the project's own
 * sources, and feeds the plan reader a set of malformed plans. The two tree tests read their plan
 * first and stop if that fails, then pass an engine root without a prefix and a platform root with
 * one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Floors/FloorPlan.h"
#include "support/BuildPaths.h"

namespace {

// Limits the exceptions a plan lists, used or not: ten pass, an eleventh fails the last test.
constexpr size_t kMaxExceptions = 10;

TEST(Floors, TheCheckNamesEveryFaultOfItsFixture) {
    const std::string dir = FixturesDir() + "/floors";
    FloorPlan plan;
    std::string error;
    ASSERT_TRUE(FloorPlan_Read(dir + "/Floors.txt", &plan, &error)) << error;
    const FloorsReport report = Floors_Check(plan, {{dir + "/engine", ""}, {dir + "/platform", "platform/"}});

    // The deliberate climb, with its file, line and both floors; the listed
    // climb of Low/Listed.h is not reported.
    ASSERT_EQ(report.upward.size(), 1u) << Floors_Describe(plan, report);
    const std::string text = Floors_Describe(plan, report);
    EXPECT_NE(text.find("Low/Climbs.cpp:3: includes Mid/Mid.h, climbing from floor 1 (low) to floor 2 (middle)"),
              std::string::npos)
        << text;
    EXPECT_EQ(report.unplaced, std::vector<std::string>{"Loose/Loose.h"});
    EXPECT_EQ(report.unusedExceptions, std::vector<std::string>{"Low/Listed.h -> High/Gone.h"});
    // Mid and Side include each other on one floor; High and Top may, theirs
    // being one machine. Mid/PartsLow.h stands on the floor below its folder.
    ASSERT_EQ(report.circles.size(), 1u) << text;
    // Names carry the folder's slash and the floor's number, not its index, and come sorted within
    // a group.
    EXPECT_EQ(report.circles[0], (std::vector<std::string>{"Mid/@2", "Side/@2"}));
    EXPECT_FALSE(report.Clean());
}

TEST(Floors, FaultyPlansAreRefusedWithTheirLine) {
    const std::string path = ::testing::TempDir() + "/floors_plan.txt";
    // The expected error is matched as a part of the message, because the full one begins with the
    // path of the temporary file.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"Low/\n", ":1: an entry before the first floor"},
        {"floor 2 a\nfloor 1 b\n", ":2: floors are listed bottom up"},
        {"floor 1 a\n  Low/ Low/\n", ":2: 'Low/' stands on two floors"},
        {"floor 1 a\n  Low\n", ":2: 'Low' names no folder"},
        {"floor 1 a\nexcept A/a.h -> B/b.h\n", ":2: an exception reads"},
    };
    for (const auto& c : cases) {
        // Mode "w" empties the file, so each case starts without the lines of the one before.
        FILE* f = std::fopen(path.c_str(), "w");
        std::fputs(c.text, f);
        std::fclose(f);
        FloorPlan plan;
        std::string error;
        EXPECT_FALSE(FloorPlan_Read(path, &plan, &error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(Floors, TheEngineStandsOnItsFloors) {
    const std::string src = SourceDir() + "/src";
    FloorPlan plan;
    std::string error;
    ASSERT_TRUE(FloorPlan_Read(src + "/engine/Floors.txt", &plan, &error)) << error;
    const FloorsReport report = Floors_Check(plan, {{src + "/engine", ""}, {src + "/platform", "platform/"}});
    EXPECT_LE(report.exceptionCount, kMaxExceptions) << "an exception is a last resort: reach up through a service table";
    // Comparing the text rather than Clean() makes a failure print the findings themselves.
    EXPECT_EQ(Floors_Describe(plan, report), "")
        << "an area includes only its own floor and those below; a lower area reaches up through "
           "a service table the upper area installs at start-up";
}

}  // namespace
