// Room layouts: the character grid becomes few scaled blocks, platforms,
// slopes and ledges with the sheet's tiles, placements keep their order,
// and every bad layout stops the build naming the file, line and column.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kdat/Build.h"
#include "kdat/Kdat.h"
#include "support/BuildPaths.h"

namespace {

std::string DumpOf(const std::vector<uint8_t>& bytes) {
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    kdat::Dump(bytes.data(), bytes.size(), out);
    std::fclose(out);
    std::string result(text, size);
    std::free(text);
    return result;
}

// The dump's lines that start with `prefix` (after their indent), cut
// before " colour" (the constant tail of instance and tile lines).
std::string Lines(const std::string& dump, const std::string& prefix) {
    std::istringstream in(dump);
    std::string line, out;
    while (std::getline(in, line)) {
        size_t start = line.find_first_not_of(' ');
        if (start == std::string::npos || line.compare(start, prefix.size(), prefix) != 0) continue;
        line = line.substr(start);
        out += line.substr(0, line.find(" colour")) + "\n";
    }
    return out;
}

// tests/fixtures/games/layout/rooms/rA.layout:
//   ............
//   .....rr.....
//   ..../###....
//   [==]######\.
//   ####]#####ll
//   ############
// then two placements of Gorvath (object 7), one outside the room.
TEST(KdatLayout, TheGridBecomesFewInstancesAndTheSheetsTiles) {
    std::vector<uint8_t> bytes = kdat::BuildGameData(FixturesDir() + "/games/layout");
    std::string dump = DumpOf(bytes);
    EXPECT_EQ(Lines(dump, "instance "),
              // Blocks: the largest rectangles of solid cells, row by row.
              "instance 100001 object 0 at 40,16 code -1 scale 0.375,0.5\n"
              "instance 100002 object 0 at 0,24 code -1 scale 0.125,0.375\n"
              "instance 100003 object 0 at 24,24 code -1 scale 0.25,0.375\n"
              "instance 100004 object 0 at 64,24 code -1 scale 0.25,0.375\n"
              "instance 100005 object 0 at 8,32 code -1 scale 0.25,0.25\n"
              "instance 100006 object 0 at 80,40 code -1 scale 0.25,0.125\n"
              // The platform, then a slope of each kind.
              "instance 100007 object 1 at 8,24 code -1 scale 0.25,0.125\n"
              "instance 100008 object 2 at 32,16 code -1 scale 0.25,0.25\n"
              "instance 100009 object 3 at 80,24 code -1 scale 0.25,0.25\n"
              "instance 100010 object 4 at 40,8 code -1 scale 0.5,0.5\n"
              "instance 100011 object 5 at 80,32 code -1 scale 0.5,0.5\n"
              // Ledges at the top left of "[" and the top right of "]".
              "instance 100012 object 6 at 0,24 code -1 scale 1,1\n"
              "instance 100013 object 6 at 32,24 code -1 scale 1,1\n"
              "instance 100014 object 6 at 40,32 code -1 scale 1,1\n"
              "instance 100015 object 7 at -20,5 code -1 scale 1,1\n"
              "instance 100016 object 7 at 10,5 code -1 scale 2,1\n");
    std::string tiles = Lines(dump, "tile ");
    // One tile for each cell that is not empty: 41 of them.
    EXPECT_EQ(std::count(tiles.begin(), tiles.end(), '\n'), 41);
    for (const char* tile : {
             "background 0 at 40,8 source 48,8 8x8 depth 100",   // gentle slope rising right, low cell
             "background 0 at 48,8 source 56,8 8x8 depth 100",   // and its high cell
             "background 0 at 32,16 source 32,8 8x8 depth 100",  // steep slope rising right
             "background 0 at 56,16 source 24,0 8x8 depth 100",  // solid, open above and to the right
             "background 0 at 40,16 source 0,0 8x8 depth 100",   // solid under the slope: no rim
             "background 0 at 8,24 source 0,8 8x8 depth 100",    // the platform's left end
             "background 0 at 16,24 source 16,8 8x8 depth 100",  // and its right end
             "background 0 at 80,24 source 40,8 8x8 depth 100",  // steep slope rising left
             "background 0 at 88,32 source 72,8 8x8 depth 100",  // gentle slope rising left, low cell
             "background 0 at 0,40 source 0,0 8x8 depth 100",    // the room's edge shows no rim
         }) {
        EXPECT_NE(tiles.find(tile), std::string::npos) << tile;
    }
}

class KdatLayoutErrors : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/kdat-layout-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        mkdir((dir + "/rooms").c_str(), 0755);
        std::ofstream(dir + "/game.json") << "{\"objects\": [{\"name\": \"Block\"}, {\"name\": \"Ledge\"}, "
                                            "{\"name\": \"obj_slopeR2_mask\"}], \"rooms\": [\"r\"]}";
    }
    void TearDown() override { ASSERT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0); }
    std::string BuildError(const std::string& room, const std::string& layout) {
        std::ofstream(dir + "/rooms/r.json") << room;
        std::ofstream(dir + "/rooms/r.layout") << layout;
        std::string error;
        kdat::BuildOptions options;
        options.sourceDir = dir;
        options.output = dir + "/out.kdat";
        EXPECT_FALSE(kdat::Build(options, &error)) << layout;
        return error;
    }
    std::string dir;
};

TEST_F(KdatLayoutErrors, EachNamesTheFileLineAndColumn) {
    const std::string room = "{\"width\": 16, \"height\": 16}";
    struct Case {
        const char* room;
        const char* layout;
        const char* expect;
    } const cases[] = {
        {nullptr, "grid\n..\n#x\nend\n", "rooms/r.layout:3:2: unknown cell 'x'"},
        {nullptr, "grid\n..\n#\nend\n", "rooms/r.layout:3:2: the row is 1 cells wide, the room 2"},
        {nullptr, "grid\n..\nend\n", "rooms/r.layout:3:1: the grid has 1 rows, the room 2"},
        {nullptr, "grid\n..\n..\n", "rooms/r.layout:4:1: the grid has no \"end\""},
        {nullptr, "grid\n..\n..\nend\ngrid\n", "rooms/r.layout:5:1: a layout holds one grid"},
        {nullptr, "grid\nr.\n##\nend\n", "rooms/r.layout:2:2: a gentle slope takes two cells per step"},
        {nullptr, "Nobody 1 2\n", "rooms/r.layout:1:1: \"Nobody\" is no object of the game"},
        {nullptr, "\n  Block 17 2\n", "rooms/r.layout:2:9: (17, 2) lies outside the room (16 x 16)"},
        {nullptr, "Block 1.5 2\n", "rooms/r.layout:1:7: \"1.5\" is no whole number"},
        {nullptr, "Block 1\n", "rooms/r.layout:1:1: a placement reads: object x y"},
        {nullptr, "Block 1 2 sclae 2\n", "rooms/r.layout:1:11: unknown word \"sclae\""},
        {nullptr, "Block 1 2 xscale\n", "rooms/r.layout:1:11: xscale needs a number"},
        {nullptr, "Block 1 2 every 0 to 9\n", "rooms/r.layout:1:11: a row reads: every dx to x"},
        {nullptr, "Block 1 2 every 4 to\n", "rooms/r.layout:1:11: a row reads"},
        {nullptr, "Block 1 2 every 8 to 24\n", "rooms/r.layout:1:7: (24, 2) lies outside the room"},
        {nullptr, "Block 1 2 yscale 99999999999999999999\n", "rooms/r.layout:1:18: yscale 99999999999999999999 lies beyond 1000"},
        {nullptr, "Block 1 2 scale -1001\n", "rooms/r.layout:1:17: scale -1001 lies beyond 1000"},
        {nullptr, "Block 2000000 2 outside\n", "rooms/r.layout:1:7: \"2000000\" lies beyond 1048576 pixels"},
        {nullptr, "Block 1 -2000000 outside\n", "rooms/r.layout:1:9: \"-2000000\" lies beyond 1048576 pixels"},
        {nullptr, "Block 0 2 every 8 to 9000000000 outside\n", "rooms/r.layout:1:22: \"9000000000\" lies beyond"},
        {nullptr, "Block 0 2 every 1 to 5000 outside\n", "rooms/r.layout:1:11: the row makes 5001 instances, more than 1000"},
        {nullptr, "depth 99999999999\n", "rooms/r.layout:1:7: the depth lies beyond 1073741824"},
        {nullptr, "tiles bgNone\n", "rooms/r.layout:1:7: \"bgNone\" is no background of the game"},
        {nullptr, "grid\n..\n..\nend\ntiles bgNone\n", "rooms/r.layout:5:1: tiles comes before the grid"},
        {"{\"width\": 12, \"height\": 16}", "grid\n", "rooms/r.layout:1:1: the room's size 12 x 16 is not a multiple of 8"},
        {"{\"width\": 16, \"height\": 16, \"instances\": []}", "", "rooms/r.json:instances cannot stand beside "},
    };
    for (const Case& c : cases) {
        std::string error = BuildError(c.room ? c.room : room, c.layout);
        EXPECT_NE(error.find(c.expect), std::string::npos) << c.layout << "\n  gave: " << error;
    }
}

// A placement outside the room is kept when marked so; a row repeats one
// every dx pixels up to its last x.
TEST_F(KdatLayoutErrors, OutsideWhenMarkedAndRowsOfPlacements) {
    std::ofstream(dir + "/rooms/r.json") << "{\"width\": 16, \"height\": 16}";
    std::ofstream(dir + "/rooms/r.layout") << "Block -112 -64 outside\nLedge 0 8 every 5 to 15\n";
    std::string dump = Lines(DumpOf(kdat::BuildGameData(dir)), "instance ");
    EXPECT_EQ(dump,
              "instance 100001 object 0 at -112,-64 code -1 scale 1,1\n"
              "instance 100002 object 1 at 0,8 code -1 scale 1,1\n"
              "instance 100003 object 1 at 5,8 code -1 scale 1,1\n"
              "instance 100004 object 1 at 10,8 code -1 scale 1,1\n"
              "instance 100005 object 1 at 15,8 code -1 scale 1,1\n");
}

// A run of slope longer than its sprite is laid as several slopes, none
// scaled up: a body climbs one pixel at a time, and a mask scaled by two
// rises two at a time. Gentle steps are 16 by 8 pixels, the sprite 32 by 16.
TEST_F(KdatLayoutErrors, ALongSlopeIsLaidInPiecesNoLargerThanItsSprite) {
    std::ofstream(dir + "/rooms/r.json") << "{\"width\": 48, \"height\": 32}";
    std::ofstream(dir + "/rooms/r.layout") << "grid\n"
                                              "......\n"
                                              "....rr\n"
                                              "..rr##\n"
                                              "rr####\n"
                                              "end\n";
    std::string dump = Lines(DumpOf(kdat::BuildGameData(dir)), "instance ");
    EXPECT_EQ(dump,
              "instance 100001 object 0 at 32,16 code -1 scale 0.25,0.25\n"
              "instance 100002 object 0 at 16,24 code -1 scale 0.25,0.125\n"
              "instance 100003 object 2 at 0,16 code -1 scale 1,1\n"
              "instance 100004 object 2 at 32,8 code -1 scale 0.5,0.5\n");
}

}  // namespace
