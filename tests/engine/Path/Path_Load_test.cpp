// The PATH chunk: the hand-written fixture and its kdat twin load alike;
// records that do not fit fail the load naming PATH.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Code/ErrorReport.h"
#include "Core/GameDataView.h"
#include "Path/Path_Class.h"
#include "Path/Path_Main.h"
#include "Runner/Runner_Form.h"
#include "support/BuildPaths.h"
#include "support/GameDataLoad.h"

namespace {

struct PathLoad : ::testing::Test, TestGameData {
    // The reader table is shared by all tests, so it is emptied before the PATH reader goes in and
    // again at teardown.
    void SetUp() override {
        GameData_ResetChunkReaders();
        Path_RegisterChunkReader();
    }
    void TearDown() override {
        Path_Free();
        GameData_ResetChunkReaders();
        GameData_Release();
        GameData_ClearError();
    }
    // The fixture has no header to pre-scan.
    bool Load(std::vector<uint8_t> data) { return LoadChunks(std::move(data)); }
};

// What a loaded path holds, to compare two loads.
struct Snapshot {
    std::string name;
    uint32_t kind;
    bool closed;
    int precision;
    std::vector<PathComputedPoint> computed;
    std::vector<PathPoint> control;
    float length, time;
    // Points are compared byte for byte, floats included, so two loads must agree exactly and not
    // just closely. Sizes are checked first, which keeps memcmp inside both vectors, and empty
    // vectors skip it because their data() may be null.
    bool operator==(const Snapshot& o) const {
        auto same = [](const auto& a, const auto& b) {
            return a.size() == b.size() &&
                   (a.empty() || std::memcmp(a.data(), b.data(), sizeof(a[0]) * a.size()) == 0);
        };
        return name == o.name && kind == o.kind && closed == o.closed && precision == o.precision &&
               same(computed, o.computed) && same(control, o.control) && length == o.length && time == o.time;
    }
};

// Walks every slot, empty ones too: a placeholder entry keeps later paths at their own index, so
// two loads match only if their gaps fall in the same places.
std::vector<Snapshot> Snapshots() {
    std::vector<Snapshot> out;
    for (int i = 0; i < Path_Count(); i++) {
        const CPathClass* p = Path_Get(i);
        if (!p) {
            out.push_back({"(empty)", 0, false, 0, {}, {}, 0, 0});
            continue;
        }
        Snapshot s{Path_GetName(i), p->GetKind(), p->GetClosed(), p->GetPrecision(), {}, {}, p->GetLength(),
                   p->GetTime()};
        // Copies the points out, because the paths are freed before the comparison is made.
        s.computed.assign(p->GetComputed(), p->GetComputed() + p->GetComputedCount());
        for (int k = 0; k < p->GetCount(); k++) s.control.push_back(p->GetPoint(k));
        out.push_back(s);
    }
    return out;
}

TEST_F(PathLoad, TheFixtureLoadsItsRecords) {
    ASSERT_TRUE(Load(LoadHexFixture("path.hex"))) << GameData_LastError();
    ASSERT_EQ(Path_Count(), 3);

    const CPathClass* curve = Path_Get(0);
    ASSERT_NE(curve, nullptr);
    EXPECT_STREQ(Path_GetName(0), "pCurve");
    EXPECT_EQ(curve->GetKind(), 1u);
    EXPECT_FALSE(curve->GetClosed());
    EXPECT_EQ(curve->GetPrecision(), 1);
    EXPECT_EQ(curve->GetCount(), 7);
    // Precision 1: one point per corner, between the two end points.
    ASSERT_EQ(curve->GetComputedCount(), 7);
    EXPECT_EQ(curve->GetComputed()[1].x, 32);
    EXPECT_EQ(curve->GetComputed()[1].y, 4);

    // An unused slot still counts towards Path_Count, so pLine keeps index 2.
    EXPECT_FALSE(Path_Exists(1));
    EXPECT_EQ(Path_Get(1), nullptr);
    EXPECT_STREQ(Path_GetName(1), "<undefined>");

    const CPathClass* line = Path_Get(2);
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->GetClosed());  // the closed word 2
    EXPECT_EQ(line->GetComputedCount(), 4);
    EXPECT_EQ(line->GetPoint(2).speed, 25);
    // The sides of 100 and 50 and the closing diagonal, sqrt(12500) or about 111.8, add up to
    // roughly 261.8.
    EXPECT_EQ(line->GetLength(), 100 + 50 + std::sqrt(100.0f * 100 + 50 * 50));
    EXPECT_EQ(Path_Find("pLine"), 2);
    EXPECT_EQ(Path_Find("pline"), -1);
}

TEST_F(PathLoad, KdatWritesWhatTheFixtureHolds) {
    ASSERT_TRUE(Load(LoadHexFixture("path.hex"))) << GameData_LastError();
    std::vector<Snapshot> fixture = Snapshots();
    // Only the snapshot outlives this, so a match cannot come from paths left over from the first
    // load.
    Path_Free();
    GameData_Release();
    ASSERT_TRUE(Load(kdat::BuildGameData(FixturesDir() + "/games/path-twin")))
        << GameData_LastError();
    EXPECT_TRUE(Snapshots() == fixture);
}

TEST_F(PathLoad, RecordsThatDoNotFitFailNamingPATH) {
    struct Case {
        const char* what;
        uint32_t at, value;
    };
    // Offset 48 (52 - 4) holds a point count: 0xFFFFFFFF reads as -1 when signed, and 0x40000000
    // times any multiple of four bytes wraps to 0 in 32 bits, so a size check on such a product
    // would pass.
    const Case cases[] = {
        {"points past the chunk", 152, 4},  // the last record, one point too many
        {"a negative point count", 52 - 4, 0xFFFFFFFFu},
        {"a huge point count", 52 - 4, 0x40000000u},
        {"a record past the chunk", 28, 180},
        {"a count past the chunk", 16, 100},
        {"a name past the data", 32, 5000},
    };
    for (const Case& c : cases) {
        // The message of the case before would also name PATH, so it is cleared first.
        GameData_ClearError();
        std::vector<uint8_t> data = LoadHexFixture("path.hex");
        // Overwrites one 32-bit word of a fresh copy, so the cases do not build on each other;
        // memcpy needs no alignment.
        std::memcpy(data.data() + c.at, &c.value, 4);
        EXPECT_FALSE(Load(data)) << c.what;
        EXPECT_NE(std::string(GameData_LastError()).find("PATH"), std::string::npos)
            << c.what << ": " << GameData_LastError();
        // A failed load leaves no paths, not even those of records that come before the bad one.
        EXPECT_EQ(Path_Count(), 0) << c.what;
        GameData_Release();
    }
}

}  // namespace
