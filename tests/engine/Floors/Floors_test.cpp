#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/Floors/FloorPlan.h"
#include "support/BuildPaths.h"

namespace {

constexpr size_t kMaxExceptions = 10;

// What the report holds beyond the lists, and what of the lists it no longer
// holds, one line each.
std::string Floors_BeyondTheLists(const FloorPlan& plan, FloorsReport report, const std::set<std::string>& climbs,
                                  const std::set<std::string>& circles) {
    std::set<std::string> climbsSeen, circlesSeen;
    std::vector<UpwardInclude> upward;
    for (const UpwardInclude& u : report.upward) {
        const std::string key = u.file + " -> " + u.include;
        if (climbs.count(key) != 0) {
            climbsSeen.insert(key);
        } else {
            upward.push_back(u);
        }
    }
    report.upward = upward;
    std::vector<std::vector<std::string>> unlisted;
    for (const std::vector<std::string>& circle : report.circles) {
        std::string key;
        for (const std::string& n : circle) key += (key.empty() ? "" : " ") + n;
        if (circles.count(key) != 0) {
            circlesSeen.insert(key);
        } else {
            unlisted.push_back(circle);
        }
    }
    report.circles = unlisted;
    std::string text = Floors_Describe(plan, report);
    for (const std::string& c : climbs)
        if (climbsSeen.count(c) == 0) text += c + ": climbs no more, strike it from the list\n";
    for (const std::string& c : circles)
        if (circlesSeen.count(c) == 0) text += "circle " + c + ": gone, strike it from the list\n";
    return text;
}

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
    EXPECT_EQ(report.circles[0], (std::vector<std::string>{"Mid/@2", "Side/@2"}));
    EXPECT_FALSE(report.Clean());

    // The engine's list of climbs still to go: a listed climb or circle is
    // passed over, an unlisted one is named, and a listed one that is gone
    // asks to be struck from the list.
    const std::string listed = Floors_BeyondTheLists(
        plan, report, {"Low/Climbs.cpp -> Mid/Mid.h", "Low/Gone.cpp -> Top/Top.h"}, {"Mid/@2 Side/@2"});
    EXPECT_EQ(listed.find("Low/Climbs.cpp:3"), std::string::npos) << listed;
    EXPECT_EQ(listed.find("circle of folders"), std::string::npos) << listed;
    EXPECT_NE(listed.find("Low/Gone.cpp -> Top/Top.h: climbs no more, strike it from the list"), std::string::npos)
        << listed;
    EXPECT_NE(Floors_BeyondTheLists(plan, report, {}, {}).find("Low/Climbs.cpp:3: includes Mid/Mid.h"),
              std::string::npos);
}

TEST(Floors, FaultyPlansAreRefusedWithTheirLine) {
    const std::string path = ::testing::TempDir() + "/floors_plan.txt";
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
        FILE* f = std::fopen(path.c_str(), "w");
        std::fputs(c.text, f);
        std::fclose(f);
        FloorPlan plan;
        std::string error;
        EXPECT_FALSE(FloorPlan_Read(path, &plan, &error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// The climbing includes and circles of the engine still to go, as
// "file -> include" and as the circle's folders: a stand-in, until each
// moves to its floor or reaches up through a service table. A climb or
// circle not listed fails the test, and so does a listed one that is gone,
// so that the list only shrinks.
const char* const kClimbsToGo[] = {
    "Buffer/IBuffer.cpp -> Code/BuiltinArgs.h",
    "Support/DS_Grid.cpp -> Code/BuiltinArgs.h",
};
const std::vector<std::string> kCirclesToGo = {};

TEST(Floors, TheEngineStandsOnItsFloors) {
    const std::string src = SourceDir() + "/src";
    FloorPlan plan;
    std::string error;
    ASSERT_TRUE(FloorPlan_Read(src + "/engine/Floors.txt", &plan, &error)) << error;
    const FloorsReport report = Floors_Check(plan, {{src + "/engine", ""}, {src + "/platform", "platform/"}});
    EXPECT_LE(report.exceptionCount, kMaxExceptions) << "an exception is a last resort: reach up through a service table";
    const std::string beyond = Floors_BeyondTheLists(plan, report, {std::begin(kClimbsToGo), std::end(kClimbsToGo)},
                                                     {std::begin(kCirclesToGo), std::end(kCirclesToGo)});
    EXPECT_EQ(beyond, "") << "an area includes only its own floor and those below; a lower area reaches up through "
                             "a service table the upper area installs at start-up";
}

}  // namespace
