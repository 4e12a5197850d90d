// The SHDR chunk: the hand-written fixture and its kdat twin load alike;
// entries, texts and blocks that do not fit fail the load naming SHDR.
#include "Graphics_API/ShaderM.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Core/GameDataView.h"
#include "Runner/Runner_Form.h"
#include "support/BuildPaths.h"
#include "support/GameDataLoad.h"

namespace {

// Both texts are compared whole with the ones in shdr.hex, so a changed space here or there fails
// the test.
const char* const kFlatVertex = "in vec3 in_Position;void main(){gl_Position=vec4(in_Position,1.0);}";
const char* const kFlatFragment = "uniform vec4 u_colour;void main(){ks_FragColour=u_colour;}";

// Starts each test with the chunk readers reset and the shader reader registered again, so readers
// left by another test cannot take part.
struct ShaderLoad : ::testing::Test, TestGameData {
    void SetUp() override {
        GameData_ResetChunkReaders();
        Shader_RegisterChunkReader();
    }
    // The shaders go first, then the data they were loaded from; clearing the error keeps a failed
    // load from showing up in the next test.
    void TearDown() override {
        Shader_FreeAll();
        GameData_ResetChunkReaders();
        GameData_Release();
        GameData_ClearError();
    }
    // Returns what the load wrote to the console.
    std::string Load(std::vector<uint8_t> data, bool* ok) {
        ::testing::internal::CaptureStdout();
        *ok = LoadChunks(std::move(data));
        return ::testing::internal::GetCapturedStdout();
    }
};

// What the engine keeps of a shader that kdat can write.
std::vector<std::string> Snapshot() {
    // Builds plain string copies, because the caller frees the shaders before it compares.
    // Brackets around the two texts keep an empty one visible. The extended flag, version and
    // blocks are left out of the comparison.
    std::vector<std::string> out;
    for (int i = 0; i < Shader_Count(); ++i) {
        const CShader* s = Shader_Get(i);
        std::string line = std::to_string(s->index) + " " + s->name + " " + std::to_string(s->type) + " [" +
                           s->Vertex() + "][" + s->Fragment() + "] " + s->errorText;
        for (const std::string& a : s->attributes)
            line += " " + a;
        out.push_back(line);
    }
    return out;
}

TEST_F(ShaderLoad, TheFixtureLoadsItsEntries) {
    bool ok = false;
    const std::string console = Load(LoadHexFixture("shdr.hex"), &ok);
    ASSERT_TRUE(ok) << GameData_LastError();
    ASSERT_EQ(Shader_Count(), 2); // the empty slot takes no index

    const CShader* flat = Shader_Get(0);
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->name, "shFlat");
    EXPECT_EQ(flat->type, 2u);
    EXPECT_FALSE(flat->extended);
    EXPECT_EQ(flat->Vertex(), kFlatVertex);
    EXPECT_EQ(flat->Fragment(), kFlatFragment);
    // Slots 4 and 5 are skipped: they are the third pair, the one this engine compiles.
    for (int t : {0, 1, 2, 3, 6, 7})
        EXPECT_TRUE(flat->source[t].empty()) << t;
    EXPECT_EQ(flat->attributes, (std::vector<std::string>{"in_Position", "in_Colour"}));

    // Entry 1 shows the extended form: the flag is the top bit of the type word, as in 0x80000002,
    // and is split off into its own field. Blocks 0 and 4 start at the same offset, 180, which is
    // allowed.
    const CShader* old = Shader_Get(1);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->index, 1);
    EXPECT_EQ(old->name, "shOld");
    EXPECT_EQ(old->type, 1u); // without the extended bit
    EXPECT_TRUE(old->extended);
    EXPECT_EQ(old->version, 2u);
    EXPECT_EQ(old->source[0], "old_vertex");
    EXPECT_EQ(old->source[1], "old_fragment");
    EXPECT_EQ(old->blocks.offset[0], 180u);
    EXPECT_EQ(old->blocks.length[0], 4u);
    EXPECT_EQ(old->blocks.offset[4], 180u);
    EXPECT_TRUE(old->attributes.empty());
    // No third pair: invalid for this engine, yet it keeps its index.
    EXPECT_EQ(old->errorText, "Invalid shader");
    EXPECT_EQ(old->failingStage, 0);
    // The console names the shader that failed and stays silent about the good one.
    EXPECT_NE(
        console.find("Invalid shader (is it marked as incompatible type for this target?) \"shOld\":\n"),
        std::string::npos)
        << console;
    EXPECT_EQ(console.find("\"shFlat\""), std::string::npos) << console;

    // Names match by exact case, and a name far longer than any entry is simply not found.
    EXPECT_EQ(Shader_Find("shOld"), 1);
    EXPECT_EQ(Shader_Find("shold"), -1);
    EXPECT_EQ(Shader_Find(std::string(4000, 's').c_str()), -1);
    EXPECT_EQ(Shader_Get(2), nullptr);
    EXPECT_EQ(Shader_Get(-1), nullptr);
}

TEST_F(ShaderLoad, KdatWritesWhatTheFixtureHolds) {
    bool ok = false;
    Load(LoadHexFixture("shdr.hex"), &ok);
    ASSERT_TRUE(ok) << GameData_LastError();
    // Must be taken before Shader_FreeAll. Freeing and releasing ahead of the second load ensures
    // that its result cannot be left over from the first.
    const std::vector<std::string> fixture = Snapshot();
    Shader_FreeAll();
    GameData_Release();
    Load(kdat::BuildGameData(FixturesDir() + "/games/shdr-twin"), &ok);
    ASSERT_TRUE(ok) << GameData_LastError();
    EXPECT_EQ(Snapshot(), fixture);
}

TEST_F(ShaderLoad, AChunkWithoutEntriesLoadsNoShader) {
    std::vector<uint8_t> data = LoadHexFixture("shdr.hex");
    const uint32_t zero = 0;
    // Only the count at byte 16 changes; the entries stay in the chunk and must be ignored. No
    // entries is a valid load, not an error.
    std::memcpy(data.data() + 16, &zero, 4);
    bool ok = false;
    Load(data, &ok);
    ASSERT_TRUE(ok) << GameData_LastError();
    EXPECT_EQ(Shader_Count(), 0);
    EXPECT_EQ(Shader_Find("shFlat"), -1);
}

// Each case overwrites one 32-bit word of a good file, at a byte offset from its start. Shader 0's
// entry begins at 32 with its name, then type at 36 and eight text offsets from 40, so the third
// vertex text, slot 4, is at 40 + 4 * 4 = 56. The attribute count follows at 72.
TEST_F(ShaderLoad, EntriesThatDoNotFitFailNamingSHDR) {
    struct Case {
        const char* what;
        uint32_t at, value;
    };
    // The huge counts test the size arithmetic: 0x40000000 names of 4 bytes come to 2^32, which
    // wraps to 0 in 32 bits and would look as if it fitted.
    const Case cases[] = {
        {"a count past the chunk", 16, 100},
        {"a huge count", 16, 0xFFFFFFFFu},
        {"an entry past its chunk", 28, 170},
        {"an entry before its chunk", 20, 8},
        {"a name past the data", 32, 5000},
        {"a name offset inside the header", 32, 2},
        {"a third vertex text past the data", 56, 5000},
        {"a fourth fragment text past the data", 68, 4000},
        {"attribute names past the chunk", 72, 30},
        {"a huge attribute count", 72, 0x40000000u},
        {"an attribute name past the data", 76, 9000},
        {"a block longer than the data", 136, 1000},
        {"block 6 past the data", 172, 417},
        {"an extended bit whose blocks do not fit", 36, 0x80000002u},
    };
    for (const Case& c : cases) {
        // Without this, the SHDR message of the previous case could satisfy the check below.
        GameData_ClearError();
        std::vector<uint8_t> data = LoadHexFixture("shdr.hex");
        std::memcpy(data.data() + c.at, &c.value, 4);
        bool ok = true;
        const std::string console = Load(data, &ok);
        EXPECT_FALSE(ok) << c.what;
        EXPECT_NE(std::string(GameData_LastError()).find("SHDR"), std::string::npos)
            << c.what << ": " << GameData_LastError();
        // A bad entry drops the whole chunk: the cases at 28, 136 and 172 leave shader 0 intact,
        // yet it must not be kept either.
        EXPECT_EQ(Shader_Count(), 0) << c.what;
        EXPECT_TRUE(console.empty()) << c.what << ": " << console; // nothing compiled from a bad chunk
        GameData_Release();
    }
}

} // namespace
