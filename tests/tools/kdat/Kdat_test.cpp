/*
 * Checks kdat's dump, build, image packing and link table against hand-written fixtures and small
 * games written on the spot. Built bytes mostly go back through DumpText, and Section cuts out one
 * chunk where two files differ elsewhere, so the build tests lean on the dump that the fixtures
 * pin. Faulty sources go through KdatSourceErrors, which gives each test its own temporary folder:
 * Write fills it, then BuildError runs the build and hands back its message. Errors are matched by
 * a part of their text, so a reworded message in kdat needs its case changed here.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Runner/HexFixture.h"
#include "kdat/Build.h"
#include "kdat/Images.h"
#include "kdat/Json.h"
#include "kdat/Kdat.h"
#include "support/FontDirs.h"

namespace {

const std::string kFixtures = FixturesDir();

// A file that cannot be opened fails the test by its path, but the function goes on and returns an
// empty text.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stream must be closed before the text is read, and its buffer freed afterwards. The status
// reaches the caller only through the pointer; a call without it leaves a failed dump unnoticed
// except by its text.
std::string DumpText(const std::vector<uint8_t>& bytes, int* status = nullptr) {
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    int rc = kdat::Dump(bytes.data(), bytes.size(), out);
    std::fclose(out);
    std::string result(text, size);
    std::free(text);
    if (status) *status = rc;
    return result;
}

// The lines of one chunk's section of a dump, without its header line.
std::string Section(const std::string& dump, const std::string& tag) {
    // A line that starts in column 0 is a chunk header and turns copying on or off; indented and
    // blank lines belong to the chunk above. Leaving out the header keeps the chunk's offset from
    // spoiling a comparison between two files. A tag that is not in the dump gives an empty text.
    std::istringstream in(dump);
    std::string line, out;
    bool inside = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] != ' ') inside = line.rfind(tag + " at ", 0) == 0;
        else if (inside) out += line + "\n";
    }
    return out;
}

TEST(KdatDump, HandWrittenFixturesShowTheirValues) {
    for (const char* name : {"objt-room", "gen8-optn", "sprt-tpag", "sprt-ext", "sprt-vector", "sprt-skel", "extn", "font",
                             "bgnd", "bgnd-v2", "path", "shdr"}) {
        std::vector<uint8_t> bytes = LoadHexFixture(std::string(name) + ".hex");
        // Starts at a value that is neither success nor the failure status 1, so a status that was
        // never set shows up.
        int status = -1;
        EXPECT_EQ(DumpText(bytes, &status), ReadText(kFixtures + "/gamedata/" + name + ".dump")) << name;
        EXPECT_EQ(status, 0) << name;
    }
}

// A vector sprite file: the hand-written one dumps its values, its twin
// description writes the same bytes, and a description a version cannot
// hold is refused.
TEST(KdatVector, TheFileDumpsAndItsTwinWritesTheSameBytes) {
    const std::vector<uint8_t> bytes = LoadHexFixture("vector-v4.hex");
    char* text = nullptr;
    size_t size = 0;
    // DumpText cannot serve here, since it calls kdat::Dump, and a vector file has a dump function
    // of its own.
    FILE* out = open_memstream(&text, &size);
    EXPECT_EQ(kdat::DumpVectorFile(bytes.data(), bytes.size(), out), 0);
    std::fclose(out);
    EXPECT_EQ(std::string(text, size), ReadText(kFixtures + "/gamedata/vector-v4.dump"));
    std::free(text);
    EXPECT_EQ(kdat::VectorFile(kFixtures + "/games/vector-twin", "sShape"), bytes);
    // A page entry list has no place in a file.
    EXPECT_THROW(kdat::VectorFile(kFixtures + "/games/vector-twin", "sPaged"), kdat::Error);

    // A cut file ends its dump with an error.
    out = open_memstream(&text, &size);
    // Opening a new stream sets text and size afresh, so the freed buffer is not touched. Cutting
    // 100 bytes off the end still lets the dump start; the status turns to 1 and the error names
    // the part where the data ran out.
    EXPECT_EQ(kdat::DumpVectorFile(bytes.data(), bytes.size() - 100, out), 1);
    std::fclose(out);
    EXPECT_NE(std::string(text, size).find("error: placements"), std::string::npos) << text;
    std::free(text);
}

TEST(KdatBuild, WritesObjectAndRoomRecordsAsTheHandWrittenFixture) {
    std::string fixture = DumpText(LoadHexFixture("objt-room.hex"));
    std::string built = DumpText(kdat::BuildGameData(kFixtures + "/games/objt-room-twin"));
    // Two missing sections would both be empty and compare equal, so the fixture's must hold
    // something first.
    EXPECT_FALSE(Section(fixture, "OBJT").empty());
    EXPECT_EQ(Section(built, "OBJT"), Section(fixture, "OBJT"));
    EXPECT_EQ(Section(built, "ROOM"), Section(fixture, "ROOM"));
}

TEST(KdatBuild, WritesExtensionPackagesAsTheHandWrittenFixture) {
    std::string fixture = Section(DumpText(LoadHexFixture("extn.hex")), "EXTN");
    EXPECT_FALSE(fixture.empty());
    EXPECT_EQ(Section(DumpText(kdat::BuildGameData(kFixtures + "/games/extn-twin")), "EXTN"), fixture);
}

TEST(KdatBuild, TestGameRoundTripsThroughDump) {
    std::vector<uint8_t> first = kdat::BuildGameData(kFixtures + "/games/tiny");
    std::vector<uint8_t> second = kdat::BuildGameData(kFixtures + "/games/tiny");
    EXPECT_EQ(first, second);  // the build is deterministic
    int status = -1;
    EXPECT_EQ(DumpText(first, &status), ReadText(kFixtures + "/games/tiny/expected.dump"));
    EXPECT_EQ(status, 0);
}

TEST(KdatBuild, TheGamesOwnDataBuilds) {
    // The game's sprites come from the art the build draws, its fonts' faces from packages.
    std::vector<uint8_t> bytes = kdat::BuildGameData(kFixtures + "/../../data", GameDataSearchDirs());
    int status = -1;
    std::string dump = DumpText(bytes, &status);
    EXPECT_EQ(status, 0) << dump;
    EXPECT_NE(dump.find("game name \"Gorvath\""), std::string::npos);
    // The count and the last index go together: 62 rooms are numbered 0 to 61. Adding a room to
    // the game's data changes both lines.
    EXPECT_NE(dump.find("rooms (62)"), std::string::npos);
    EXPECT_NE(dump.find("[61] \"rExampleInputRemapping\""), std::string::npos);
    // Instance and tile ids, layouts and packing come out alike every time.
    EXPECT_TRUE(kdat::BuildGameData(kFixtures + "/../../data", GameDataSearchDirs()) == bytes);
}

// Bad sources: each fails with a message that names the place.
class KdatSourceErrors : public ::testing::Test {
protected:
    // mkdtemp writes the unique name over the X's, so the template must be an array and not a
    // string literal. Each test gets a folder of its own and parallel runs do not meet.
    void SetUp() override {
        char tmpl[] = "/tmp/kdat-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        // An ofstream makes no folders, so this one must exist before a test writes a room file;
        // tests make the other subfolders themselves.
        mkdir((dir + "/rooms").c_str(), 0755);
    }
    void TearDown() override {
        std::string cmd = "rm -rf '" + dir + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    // Replaces a file of the same name, so a test can build several times from changed sources.
    // The unnamed stream closes with the statement, before a build reads the file.
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir + "/" + name) << text; }
    // Only for sources that must be refused: a build that works fails the test right here. EXPECT
    // is used because ASSERT cannot stand in a function that returns a value.
    std::string BuildError() {
        std::string error;
        kdat::BuildOptions options;
        options.sourceDir = dir;
        options.output = dir + "/out.kdat";
        EXPECT_FALSE(kdat::Build(options, &error));
        return error;
    }
    std::string dir;
};

TEST_F(KdatSourceErrors, NameTheFileAndThePlace) {
    struct Case {
        const char* game;
        const char* manifest;
        const char* expect;
    };
    const Case cases[] = {
        {"{\"rooms\": [\n{\"name\": \"r\", \"width\": }]}", "", "game.json:2"},
        {"{\"roomz\": []}", "", "unknown member \"roomz\""},
        {"{}", "{\"variables\": [\"a-b\"]}", "variables[0] is not an identifier"},
        {"{\"scripts\": []}", "{\"units\": [{\"id\": 3, \"name\": \"ksl_Script_b\"}]}", "ksl_Script_b (code id 3) is not used"},
        {"{}", "{\"units\": [{\"id\": 3, \"name\": \"ksl_Script_a\"}, {\"id\": 3, \"name\": \"ksl_Script_b\"}]}",
         "gives code id 3 twice"},
        {"{\"rooms\": [{\"name\": \"r\", \"width\": 1.5}]}", "", "rooms[0].width is not a whole number"},
        {"{\"rooms\": [\"rMissing\"]}", "", "rooms/rMissing.json"},
        {"{\"rooms\": [{\"name\": \"r\", \"instances\": [{\"x\": 0, \"y\": 0, \"object\": \"oNone\"}]}]}", "",
         "names the object \"oNone\""},
        {"{\"rooms\": [{\"name\": \"r\", \"instances\": [{\"x\": 0, \"y\": 0, \"object\": 0, \"creationCode\": 5}]}]}",
         "{\"units\": [{\"id\": 6, \"name\": \"ksl_RoomCC_r_5_Create\"}]}", "must equal the code id"},
        {"{\"rooms\": [{\"name\": \"a b\"}]}", "", "not made of letters"},
        {"{\"rooms\": [{\"name\": \"r\", \"creationCode\": \"rNone\"}]}", "", "creationCode names the room \"rNone\""},
        {"{\"header\": {\"formatVersion\": 8}}", "", "14..255"},
        {"{\"header\": {\"formatVersion\": 14}, \"bytecode\": {\"codes\": []}}", "",
         "bytecode needs a formatVersion of 15"},
        {"{\"header\": {\"formatVersion\": 16}, \"scripts\": [\"a\", \"b\"], \"bytecode\": {\"codes\": ["
         "{\"unit\": \"ksl_Script_b\", \"in\": \"ksl_Script_a\", \"start\": 4}]}}",
         "", "codes[0].in must name a unit that has a body of its own"},
        {"{\"header\": {\"formatVersion\": 16}, \"scripts\": [\"a\", \"b\"], \"bytecode\": {\"codes\": ["
         "{\"unit\": \"ksl_Script_a\", \"code\": \"0000009d0000009d\"},"
         "{\"unit\": \"ksl_Script_b\", \"in\": \"ksl_Script_a\", \"start\": 8}]}}",
         "", "codes[1].start must be a word offset after the first inside the body of \"ksl_Script_a\""},
        {"{\"header\": {\"formatVersion\": 16}, \"scripts\": [\"a\", \"b\"], \"bytecode\": {\"codes\": ["
         "{\"unit\": \"ksl_Script_a\", \"code\": \"0000009d0000009d\"},"
         "{\"unit\": \"ksl_Script_b\", \"in\": \"ksl_Script_a\", \"start\": 4, \"code\": \"\"}]}}",
         "", "unknown member \"code\""},
        {"{\"objects\": [{\"name\": \"o\", \"events\": [{\"event\": \"Stepp\", \"number\": 0}]}]}", "",
         "is not an event type"},
        {"{\"images\": [\"none.png\"]}", "", "\"none.png\", which does not exist"},
        {"{\"sprites\": [{\"name\": \"s\"}]}", "", "needs either \"frames\" or \"strip\""},
        {"{\"sprites\": [{\"name\": \"s\", \"frames\": []}]}", "", "sprites[0].frames lists no frames"},
        {"{\"sprites\": [{\"name\": \"s\", \"strip\": \"none.png\"}]}", "", "\"none.png\", which does not exist"},
        {"{\"sprites\": [{\"name\": \"s\", \"frames\": [\"a.png\"], \"bboxMode\": \"tight\"}]}", "",
         "must be automatic, full or manual"},
        {"{\"objects\": [{\"name\": \"o\", \"sprite\": \"sNone\"}]}", "", "names the sprite \"sNone\""},
        {"{\"shaders\": [{\"name\": \"sh\", \"type\": 2, \"vertex\": \"game.json\"}]}", "",
         "shaders[0] needs \"fragment\""},
        {"{\"shaders\": [{\"name\": \"sh\", \"type\": 2, \"vertex\": \"a.vert\", \"fragment\": \"game.json\"}]}",
         "", "\"a.vert\", which does not exist"},
        {"{\"shaders\": [{\"name\": \"sh\"}]}", "", "shaders[0] needs \"type\""},
    };
    for (const Case& c : cases) {
        Write("game.json", c.game);
        if (c.manifest[0]) {
            Write("manifest.json", c.manifest);
        } else {
            // The cases share one folder, so the manifest of an earlier case must go or it would
            // be read again. That there may be none to remove does not matter.
            unlink((dir + "/manifest.json").c_str());
        }
        std::string error = BuildError();
        EXPECT_NE(error.find(c.expect), std::string::npos) << c.game << "\n  gave: " << error;
    }
}

// Physics records holding what the physics library would stop the game on
// at the room's start (its assertions) or turn into NaN: each is refused,
// naming the file and the field.
TEST_F(KdatSourceErrors, PhysicsRecordsTheLibraryCannotTakeAreRefused) {
    struct Case {
        const char* physics;  // members of an object's physics record, or of a room's
        bool room;
        const char* expect;
    };
    // A 32-bit float ends near 3.4e38, so 1e39 is finite as a double but not as a float, and
    // counts as not finite here. For shape 0 the second point holds the radius in its first
    // number, so [0, 0] is a circle of radius 0.
    const Case cases[] = {
        {R"("linearDamping": -1)", false, "objects/o.json:physics.linearDamping must be 0 or more (it is -1)"},
        {R"("angularDamping": -0.5)", false, "physics.angularDamping must be 0 or more (it is -0.5)"},
        {R"("density": -1)", false, "physics.density must be 0 or more"},
        {R"("friction": -2)", false, "physics.friction must be 0 or more"},
        {R"("restitution": 1e39)", false, "physics.restitution must be a finite number (it is 1e+39)"},
        {R"("shape": 2, "points": [[0, 0], [1e39, 0], [0, 4]])", false, "physics.points[1][0] must be a finite number"},
        {R"("shape": 0, "points": [[0, 0], [0, 0]])", false, "physics.points[1][0] (the circle's radius) must be above 0"},
        {R"("enabled": true, "pixelsToMetres": 0)", true, "rooms/r.json:physics.pixelsToMetres must be above 0"},
        {R"("enabled": true, "gravityY": -1e39)", true, "physics.gravityY must be a finite number"},
    };
    mkdir((dir + "/objects").c_str(), 0755);
    Write("game.json", R"({"objects": ["o"], "rooms": ["r"]})");
    for (const Case& c : cases) {
        // Both files are written anew for each case and the one not under test gets an empty
        // physics record, so no fault is left over from the case before.
        Write("objects/o.json", std::string(R"({"physics": {)") + (c.room ? "" : c.physics) + "}}");
        Write("rooms/r.json", std::string(R"({"physics": {)") + (c.room ? c.physics : "") + "}}");
        std::string error = BuildError();
        EXPECT_NE(error.find(c.expect), std::string::npos) << c.physics << "\n  gave: " << error;
    }
}

// Areas of the game keep their own manifest fragments; units that no
// manifest lists are numbered on after the listed ones, in the order the
// game data names them.
TEST_F(KdatSourceErrors, FragmentsJoinTheManifestAndUnlistedUnitsAreNumberedOn) {
    // Places in these lists become ids: script b is 0 and a is 1, and the null keeps object 0 free
    // so that Sys is 1.
    Write("game.json", "{\"scripts\": [\"b\", \"a\"], \"objects\": [null, {\"name\": \"Sys\"}], \"rooms\": [{\"name\": \"r0\"}]}");
    Write("manifest.json", "{\"units\": [{\"id\": 4, \"name\": \"ksl_Script_a\"}], \"variables\": [\"frame\"]}");
    mkdir((dir + "/manifest").c_str(), 0755);
    // The fragment b is written before a on purpose of order: the result below has a's metaFrame
    // before b's flow, so fragments join by file name and not by when they were made. The second
    // "frame" adds nothing, as the name keeps its first place.
    Write("manifest/b.json", "{\"variables\": [\"flow\", \"frame\"], \"functions\": [\"clamp\"]}");
    Write("manifest/a.json", "{\"variables\": [\"metaFrame\"]}");
    kdat::GameSources game = kdat::LoadSources(dir);
    std::vector<uint8_t> bytes;
    ASSERT_NO_THROW(bytes = kdat::BuildGameData(dir));
    EXPECT_EQ(game.variables, (std::vector<std::string>{"frame", "metaFrame", "flow"}));
    EXPECT_EQ(game.functions, (std::vector<std::string>{"clamp"}));

    // The ids are given as the chunks are written.
    kdat::GameSources built = kdat::LoadSources(dir);
    // LoadSources alone does not number the unlisted units; running the writers over the same
    // sources does. Their output is thrown away, as only the change to built.units matters, and
    // both that map and the header below are read after the loop.
    for (size_t i = 0; i < kdat::kChunkWriterCount; ++i) {
        kdat::Writer out;
        kdat::kChunkWriters[i].write(built, out);
    }
    // The manifest fixes a at 4. Script b comes first in the game data but is unlisted, so it
    // takes the next number, 5.
    EXPECT_EQ(built.units.at("ksl_Script_a"), 4);
    EXPECT_EQ(built.units.at("ksl_Script_b"), 5);

    std::string header = kdat::ResourceHeader(built);
    EXPECT_NE(header.find("namespace obj {\nconstexpr int32_t Sys = 1;\n}"), std::string::npos) << header;
    EXPECT_NE(header.find("constexpr int32_t a = 1;"), std::string::npos);
    EXPECT_NE(header.find("namespace rm {\nconstexpr int32_t r0 = 0;"), std::string::npos);

    // Fragments may repeat a variable, but a unit listed twice is refused, here because
    // manifest.json already holds it.
    Write("manifest/c.json", "{\"units\": [{\"id\": 9, \"name\": \"ksl_Script_a\"}]}");
    EXPECT_NE(BuildError().find("manifest/c.json:units[0] repeats the unit ksl_Script_a"), std::string::npos);
}

// With a block of ids per room, an instance added to one room moves no
// other room's ids, nor the first id made at run time; a room that places
// more than its block, or an id given beside the blocks, is refused.
TEST_F(KdatSourceErrors, RoomsTakeTheirOwnBlocksOfInstanceIds) {
    // Room a gets the given number of instances, b none and c one. The text in "given" goes into
    // each of a's instances, so a test can add an id to them.
    auto game = [](int firstRoomInstances, const char* given) {
        std::string a;
        for (int i = 0; i < firstRoomInstances; ++i)
            a += std::string(i ? ", " : "") + "{\"x\": " + std::to_string(i) + ", \"y\": 0, \"object\": \"o\"" + given + "}";
        return "{\"header\": {\"roomInstanceIds\": 10}, \"objects\": [{\"name\": \"o\"}], \"rooms\": ["
               "{\"name\": \"a\", \"instances\": [" + a + "]}, {\"name\": \"b\"}, "
               "{\"name\": \"c\", \"instances\": [{\"x\": 0, \"y\": 0, \"object\": \"o\"}]}]}";
    };
    // Ids start at 100001 and each room takes 10, even the empty b: a has 100001 to 100010, b
    // 100011 to 100020 and c 100021 to 100030. So c's instance and the last id stay put whether a
    // places 1 or 3, and a's own last instance is 100001 or 100003.
    for (int placed : {1, 3}) {
        Write("game.json", game(placed, ""));
        std::string dump = DumpText(kdat::BuildGameData(dir));
        EXPECT_NE(dump.find("last instance id 100030,"), std::string::npos) << dump;
        EXPECT_NE(dump.find("instance 10000" + std::to_string(placed) + " object 0"), std::string::npos) << dump;
        EXPECT_NE(dump.find("instance 100021 object 0"), std::string::npos) << dump;
    }
    // One more than the block of 10 can hold.
    Write("game.json", game(11, ""));
    EXPECT_NE(BuildError().find("places more instances than the room's block of 10 ids"), std::string::npos);
    Write("game.json", game(1, ", \"id\": 5"));
    EXPECT_NE(BuildError().find("cannot be used with ids given to placed instances"), std::string::npos);
}

TEST_F(KdatSourceErrors, BrokenImagesAreRefused) {
    Write("game.json", "{\"images\": [\"bad.png\"]}");
    Write("bad.png", "not a png at all");
    EXPECT_NE(BuildError().find("bad.png: not a readable PNG"), std::string::npos);
}

// Files the source folder lacks come from the search folders, in order; the
// source folder's own copy always wins.
TEST_F(KdatSourceErrors, SearchFoldersSupplyMissingFiles) {
    std::string first = dir + "/first", second = dir + "/second", src = dir + "/src";
    // Parents come before their subfolders, because mkdir makes one level at a time.
    for (const std::string& d : {first, second, src, first + "/rooms", second + "/rooms", second + "/images"}) {
        mkdir(d.c_str(), 0755);
    }
    std::string tiny = kFixtures + "/games/tiny/images/";
    std::ofstream(src + "/game.json") << "{\"rooms\": [\"rA\"], \"images\": [\"images/a.png\"]}";
    // The widths differ so that the dump tells which copy was read: 111 from the first search
    // folder, 222 from the second, 333 from the source folder. The image lies only in the second,
    // so the search must go on past the first.
    std::ofstream(first + "/rooms/rA.json") << "{\"width\": 111}";
    std::ofstream(second + "/rooms/rA.json") << "{\"width\": 222}";
    std::ofstream(second + "/images/a.png", std::ios::binary) << ReadText(tiny + "dot.png");

    std::string dump = DumpText(kdat::BuildGameData(src, {first, second}));
    EXPECT_NE(dump.find(" 111x"), std::string::npos) << dump;
    EXPECT_NE(Section(dump, "TPAG").find("[0]"), std::string::npos) << dump;

    mkdir((src + "/rooms").c_str(), 0755);
    std::ofstream(src + "/rooms/rA.json") << "{\"width\": 333}";
    EXPECT_NE(DumpText(kdat::BuildGameData(src, {first, second})).find(" 333x"), std::string::npos);

    // Missing everywhere: the message names every place looked in.
    std::ofstream(src + "/game.json") << "{\"images\": [\"images/none.png\"]}";
    // BuildGameData throws where Build returns a message. The folders must be named in the order
    // of the search, the source folder first.
    try {
        kdat::BuildGameData(src, {first, second});
        ADD_FAILURE() << "built without its image";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("\"images/none.png\", which does not exist in " + src + ", " + first + ", " +
                                              second),
                  std::string::npos)
            << e.what();
    }
}

TEST(KdatDump, NeverCrashesOnBadFiles) {
    std::vector<uint8_t> good = kdat::BuildGameData(kFixtures + "/games/tiny");
    // Cuts at every seventh length, from the empty file up to just short of the whole, and each
    // must be reported with status 1.
    for (size_t n = 0; n < good.size(); n += 7) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + n);
        int status = 0;
        DumpText(cut, &status);
        EXPECT_EQ(status, 1) << n;
    }
    // Flip bits all over the records (the texture page image aside).
    for (size_t i = 8; i < good.size() && i < 4300; i += 3) {
        // The bit depends on the offset: byte 8 has 0x80 flipped, byte 11 has 0x10. Steps of 3
        // reach all eight bits in turn. No status is checked, since a flipped value can still be a
        // valid one; the test is that the dump returns.
        std::vector<uint8_t> b = good;
        b[i] ^= static_cast<uint8_t>(0x80 >> (i % 8));
        DumpText(b);
    }
}

TEST(KdatImages, PackTrimsAndKeepsImagesApart) {
    // Image 0: 6x4 with one opaque pixel at (2,1); image 1: 3x3 fully opaque;
    // image 2: fully transparent.
    kdat::Image a{6, 4, std::vector<uint8_t>(6 * 4 * 4, 0)};
    // Four bytes a pixel with alpha last: row 1, column 2 of a picture 6 wide is pixel 8, so its
    // alpha is byte 35.
    a.rgba[(1 * 6 + 2) * 4 + 3] = 255;
    kdat::Image b{3, 3, std::vector<uint8_t>(3 * 3 * 4, 255)};
    kdat::Image c{2, 2, std::vector<uint8_t>(2 * 2 * 4, 0)};
    std::vector<kdat::Placement> placed;
    std::vector<kdat::Image> pages = kdat::PackImages({a, b, c}, &placed, 8);
    ASSERT_EQ(placed.size(), 3u);
    // Width and height are what is left after trimming, target is where that part sat in the
    // image, and bound is the image's full size. With all three, a 1x1 cut at (2, 1) can be put
    // back into its 6x4 picture.
    EXPECT_EQ(placed[0].width, 1);
    EXPECT_EQ(placed[0].height, 1);
    EXPECT_EQ(placed[0].targetX, 2);
    EXPECT_EQ(placed[0].targetY, 1);
    EXPECT_EQ(placed[0].boundWidth, 6);
    EXPECT_EQ(placed[0].boundHeight, 4);
    EXPECT_EQ(placed[1].width, 3);
    EXPECT_EQ(placed[2].width, 1);  // a blank image keeps one pixel
    // No two placements on one page overlap.
    for (size_t i = 0; i < placed.size(); ++i) {
        for (size_t j = i + 1; j < placed.size(); ++j) {
            const kdat::Placement &p = placed[i], &q = placed[j];
            // Rectangles are apart when they lie on different pages or one ends where the other
            // starts or before, so shared edges do not count as overlap.
            bool apart = p.page != q.page || p.x + p.width <= q.x || q.x + q.width <= p.x ||
                         p.y + p.height <= q.y || q.y + q.height <= p.y;
            EXPECT_TRUE(apart) << i << " " << j;
        }
    }
    // The opaque pixel of image 0 landed where its placement says.
    const kdat::Image& page = pages[placed[0].page];
    // The row length is 8 because that is the page size given to PackImages.
    EXPECT_EQ(page.rgba[(placed[0].y * 8 + placed[0].x) * 4 + 3], 255);

    // Images that do not fit one page go onto the next.
    std::vector<kdat::Image> many(5, kdat::Image{4, 4, std::vector<uint8_t>(64, 255)});
    pages = kdat::PackImages(many, &placed, 8);
    EXPECT_EQ(pages.size(), 5u);  // 4x4 plus a gap leaves room for one per 8x8 page
}

TEST(KdatLink, TableListsEveryUnitByCodeId) {
    kdat::GameSources game = kdat::LoadSources(kFixtures + "/games/tiny");
    std::string source = kdat::LinkSource(game, "/tmp/tiny.kdat", 0x1234abcd);
    EXPECT_NE(source.find("checksum 1234abcd"), std::string::npos);
    EXPECT_NE(source.find("ScriptValue* ksl_Script_clamp01(CInstance*, CInstance*, ScriptValue*, int, ScriptValue**);"),
              std::string::npos);
    EXPECT_NE(source.find("void ksl_Object_Man_Collision_3(CInstance*, CInstance*);"), std::string::npos);
    // Code ids 0..11 in order; id 7 has no unit.
    EXPECT_NE(source.find("&ksl_Object_Sword_Create_0)},\n    {nullptr, nullptr},\n    {\"ksl_Room_rFirst_Create\""),
              std::string::npos);
    EXPECT_NE(source.find("CompiledNameCell kslVar_swords = {\"swords\", 1};"), std::string::npos);
    EXPECT_NE(source.find("CompiledNameCell kslVar_room_width = {\"room_width\", -1};"), std::string::npos);
    EXPECT_NE(source.find("CompiledNameCell kslFunc_clamp = {\"clamp\", 0};"), std::string::npos);
    // The backslashes are part of the expected text: the path stands in quotes inside a string
    // literal of the generated source.
    EXPECT_NE(source.find(".incbin \\\"/tmp/tiny.kdat\\\""), std::string::npos);
    // The count covers ids 0 to 11 with the empty slot 7, so it is the highest id plus one and not
    // the number of units.
    EXPECT_NE(source.find("        12,\n"), std::string::npos);  // compiled function count
}

}  // namespace

// A skeletal sprite: its texts are scrambled in the record and plain in the
// dump; the three files for sprite_add hold the same texts and page.
TEST(KdatBuild, SkeletalSpritesDumpTheirTextsAndWriteThreeFiles) {
    const std::string game = FixturesDir() + "/games/skeleton";
    std::string dump = DumpText(kdat::BuildGameData(game));
    EXPECT_NE(dump.find("extended form, kind 2"), std::string::npos) << dump;
    EXPECT_NE(dump.find("page 64x64"), std::string::npos) << dump;
    EXPECT_NE(dump.find("      \"bones\": ["), std::string::npos) << dump;
    EXPECT_NE(dump.find("      sHero.png"), std::string::npos) << dump;
    EXPECT_NE(dump.find("        orig: 20, 20"), std::string::npos) << dump;

    // This test does not use the fixture class, so it makes its folder and clears it up itself.
    char tmpl[] = "/tmp/kdat-skeleton-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    ASSERT_EQ(kdat::WriteSkeletonFiles(game, "sHero", tmpl), 0);
    std::ifstream atlas(std::string(tmpl) + "/sHero.atlas");
    std::string text((std::istreambuf_iterator<char>(atlas)), {});
    // The atlas must begin with the page's file name and size, which agree with the dump's page
    // and the PNG's width. Below, the body's position is left open, so only its entry is required.
    EXPECT_EQ(text.rfind("sHero.png\n  size: 64, 64\n", 0), 0u) << text;
    EXPECT_NE(text.find("body\n  xy: "), std::string::npos);
    EXPECT_EQ(kdat::ReadPng(std::string(tmpl) + "/sHero.png").width, 64);
    std::ifstream skeleton(std::string(tmpl) + "/sHero.json");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(skeleton)), {}),
              std::string((std::istreambuf_iterator<char>(*std::make_unique<std::ifstream>(game + "/skeleton/hero.json"))), {}));
    // A sprite name the game does not have gives a nonzero status.
    EXPECT_NE(kdat::WriteSkeletonFiles(game, "nothing", tmpl), 0);
    // rmdir removes only an empty folder, so the three files go first.
    for (const char* f : {"/sHero.atlas", "/sHero.png", "/sHero.json"}) std::remove((std::string(tmpl) + f).c_str());
    rmdir(tmpl);
}
