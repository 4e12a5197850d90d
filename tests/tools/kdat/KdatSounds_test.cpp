// kdat's sound chunks: SOND, AGRP and AUDO from game.json, their dump, the
// checks on the sources, and the streamed files copied for the program.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "kdat/Kdat.h"
#include "support/BuildPaths.h"
#include "support/TempSandbox.h"

namespace {

const std::string kSoundFixtures = FixturesDir();
// The audio files lie apart from the games' game.json, so builds that need them pass this folder
// as a search folder.
const std::string kSounds = TestSoundsDir();

// The stream's text and size are settled by fclose, which is why the string is made after it; the
// buffer then belongs to the caller and is freed here. A nonzero status from kdat::Dump fails the
// calling test.
std::string Dump(const std::vector<uint8_t>& bytes) {
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    EXPECT_EQ(kdat::Dump(bytes.data(), bytes.size(), out), 0);
    std::fclose(out);
    std::string result(text, size);
    std::free(text);
    return result;
}

TEST(KdatSounds, TheFixtureBuildsAndDumps) {
    const std::string dump = Dump(kdat::BuildGameData(kSoundFixtures + "/games/sounds", {kSounds}));
    // Audio entries count within their group: sndHit and sndWhole both have entry 0, in groups 0
    // and 1, and the streamed musLoop has -1. Of the five slots, leaving out the empty one, the
    // streamed one and group 1's, two remain for this file's AUDO chunk.
    for (const char* line : {
             "  sounds (5)\n",
             "  [0] \"sndHit\" kind 101, file \"mono8.wav\" (\".wav\"), volume 0.8, group 0, audio entry 0\n",
             "  [1] (empty)\n",
             "  [3] \"sndWhole\" kind 103, file \"short10ms.ogg\" (\".ogg\"), volume 1, group 1, audio entry 0\n",
             "  [4] \"musLoop\" kind 100, file \"loop03.ogg\" (\".ogg\"), volume 1, group 0, audio entry -1\n",
             "  audio groups (2)\n  [0] \"audiogroup_default\"\n  [1] \"audiogroup_music\"\n",
             "  audio files (2)\n",  // group 1's is in its own file
             "bytes, RIFF WAVE\n",
             "bytes, Ogg\n",
         }) {
        EXPECT_NE(dump.find(line), std::string::npos) << line << dump;
    }
    // SOND and AGRP follow the options and the languages; AUDO comes last.
    EXPECT_LT(dump.find("SOND at"), dump.find("AGRP at"));
    EXPECT_LT(dump.find("AGRP at"), dump.find("SCPT at"));
    // Equal first and last positions mean that no second AUDO chunk follows the first.
    EXPECT_EQ(dump.rfind("\nAUDO at"), dump.find("\nAUDO at"));
    EXPECT_GT(dump.find("\nAUDO at"), dump.find("\nTXTR at"));
}

TEST(KdatSounds, AGameWithoutSoundsHasNoSoundChunks) {
    const std::string dump = Dump(kdat::BuildGameData(kSoundFixtures + "/games/tiny"));
    EXPECT_EQ(dump.find("SOND"), std::string::npos);
    EXPECT_EQ(dump.find("AUDO"), std::string::npos);
}

TEST(KdatSounds, StreamedFilesAndGroupFilesGoBesideTheProgram) {
    TempSandbox sandbox;
    kdat::BuildOptions options;
    options.sourceDir = kSoundFixtures + "/games/sounds";
    options.searchDirs = {kSounds};
    options.output = sandbox.root + "/sounds.kdat";
    options.streamDir = sandbox.root + "/bin";
    std::string error;
    ASSERT_TRUE(kdat::Build(options, &error)) << error;
    EXPECT_TRUE(std::filesystem::exists(options.streamDir + "/loop03.ogg"));
    EXPECT_FALSE(std::filesystem::exists(options.streamDir + "/mono.ogg"));  // kept in the game data
    // Group 1's audio: a form holding one AUDO chunk with its one sound.
    const std::string group = TempSandbox::ReadFile(options.streamDir + "/audiogroup1.dat");
    // A group file is a form like the game data, so the same dump reads it. Its first chunk starts
    // at 8, after the form's four-byte tag and four-byte length.
    const std::string dump = Dump(std::vector<uint8_t>(group.begin(), group.end()));
    EXPECT_NE(dump.find("AUDO at 8"), std::string::npos) << dump;
    EXPECT_NE(dump.find("  audio files (1)\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("bytes, Ogg\n"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("error"), std::string::npos) << dump;
    // Group 0's audio stays in the game data and gets no file.
    EXPECT_FALSE(std::filesystem::exists(options.streamDir + "/audiogroup0.dat"));
}

TEST(KdatSounds, BadSoundSourcesNameThePlace) {
    struct Case {
        const char* sounds;
        const char* message;
    };
    // The kind is checked against the file's format, and a group number needs a declared group.
    // Two streamed sounds may not share a file name, since both would be copied to one path in the
    // stream folder.
    const Case cases[] = {
        {R"([{"name": "a", "kind": 102, "file": "mono8.wav"}])", "is not an Ogg Vorbis file, which kind 102 needs"},
        {R"([{"name": "a", "kind": 101, "file": "mono.ogg"}])", "is not a WAV file, which kind 101 needs"},
        {R"([{"name": "a", "file": "nothing.wav"}])", "which does not exist"},
        {R"([{"name": "a", "group": 1, "file": "mono8.wav"}])", "names no audio group"},
        {R"([{"name": "a", "file": "mono8.wav"}, {"name": "a", "file": "mono8.wav"}])", "repeats the name \"a\""},
        {R"([{"name": "a", "kind": 1, "file": "mono.ogg"}, {"name": "b", "kind": 2, "file": "mono.ogg"}])",
         "has the file name of another streamed sound"},
        {R"([{"name": "a b", "file": "mono8.wav"}])", "which is not made of letters"},
        {R"([{"name": "a", "file": "mono8.wav", "pan": 1}])", "pan"},
    };
    for (const Case& c : cases) {
        TempSandbox sandbox;
        // The unnamed stream closes at the end of the statement, so the file is complete before
        // Build opens it.
        std::ofstream(sandbox.root + "/game.json") << "{\"sounds\": " << c.sounds << "}";
        kdat::BuildOptions options;
        options.sourceDir = sandbox.root;
        options.searchDirs = {kSounds};
        options.output = sandbox.root + "/out.kdat";
        std::string error;
        // Build reports a bad source through its return value and the message, not by an
        // exception.
        EXPECT_FALSE(kdat::Build(options, &error)) << c.sounds;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // Beside its own text, each message must point into the sounds list of game.json.
        EXPECT_NE(error.find("game.json:sounds["), std::string::npos) << error;
    }
}

}  // namespace
