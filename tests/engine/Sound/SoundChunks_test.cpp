// The SOND, AUDO and AGRP chunks, the asset tables and streams.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "Base/LoadSave.h"
#include "Sound/Audio_Group.h"
#include "Sound/Audio_Ogg.h"
#include "engine/Sound/AudioTestKit.h"
#include "kdat/Kdat.h"
#include "support/ConsoleCapture.h"
#include "support/TempSandbox.h"

using namespace audiotest;

namespace {

// Builds small game blocks, by hand or through kdat, loads them with LoadGame and checks the sound
// table, the group table and the stream slots that come out. Those tables are global, so the
// fixture empties them after each test. The loaded bytes mostly sit in the block member, which
// outlives the test body and is still there when TearDown releases the game data. Streams adds a
// program folder holding Ogg files, for sounds created by name at run time.
class SoundChunks : public ::testing::Test {
protected:
    // GoogleTest runs this even when an ASSERT ends the test body early, so a failed test leaves
    // no tables behind for the next one.
    void TearDown() override {
        GameData_Release();
        Option_InitDefaults();
        Audio_FreeAssets();
        CAudioGroup::Destroy();
        GameData_ResetChunkReaders();
    }
    std::vector<uint8_t> block;
};

TEST_F(SoundChunks, HandWrittenChunksBecomeTheSoundTables) {
    // The position in this list is the asset id, and an empty slot still uses one up: sndHit is 0,
    // the gap is 1, musCastle is 2. The third field is the kind, which decides how the sound is
    // held.
    block = SoundGame({{"sndHit", "mono16.wav", 101, 0.5f},
                       EmptySlot(),
                       {"musCastle", "castle.ogg", 5},
                       {"sndOld", "mono8.wav", 0},
                       {"sndPacked", "mono.ogg", 102},
                       {"sndWhole", "mono.ogg", 103},
                       {"sndHit", "ulaw.wav", 101}},
                      {"audiogroup_default", "audiogroup_music"});
    ASSERT_TRUE(LoadGame(block)) << GameData_LastError();

    ASSERT_EQ(Audio_GetAssetCount(), 7);
    EXPECT_TRUE(Audio_Exists(0));
    EXPECT_FALSE(Audio_Exists(1));  // an empty slot: no sound, no name
    EXPECT_STREQ(Audio_GetName(1), "<undefined>");
    EXPECT_STREQ(Audio_GetName(2), "musCastle");
    EXPECT_EQ(Audio_FindAssetByName("sndHit"), 6);  // the later of two
    // Lookup is case-sensitive: two slots hold "sndHit", yet this spelling finds neither.
    EXPECT_EQ(Audio_FindAssetByName("sndhit"), -1);

    struct Row {
        int id;
        int streamed, compressed, decompress, type;
    };
    // Columns are id, streamed, compressed, decompress and type. Kind 5 (id 2) gives streamed and
    // compressed, 102 (id 4) only compressed, 103 (id 5) only decompressed at load, while 101 and
    // 0 (ids 0 and 3) set no flag.
    const Row rows[] = {{0, 0, 0, 0, 0}, {2, 1, 1, 0, 1}, {3, 0, 0, 0, 0}, {4, 0, 1, 0, 0}, {5, 0, 0, 1, 0}};
    for (const Row& r : rows) {
        const CSoundAsset* a = Audio_GetAsset(r.id);
        ASSERT_NE(a, nullptr) << r.id;
        EXPECT_EQ(a->streamed, r.streamed) << r.id;
        EXPECT_EQ(a->compressed, r.compressed) << r.id;
        EXPECT_EQ(a->decompressAtLoad, r.decompress) << r.id;
        EXPECT_EQ(Audio_GetType(r.id), r.type) << r.id;
    }
    const CSoundAsset* hit = Audio_GetAsset(0);
    EXPECT_FLOAT_EQ(hit->gain, 0.5f);
    // The asset's name field holds the file name; the name scripts use comes from Audio_GetName.
    EXPECT_STREQ(hit->name, "mono16.wav");
    // Loading alone makes no OpenAL buffer for this sound; 0 is the name OpenAL keeps for no
    // buffer.
    EXPECT_EQ(hit->alBuffer, 0);
    ASSERT_NE(hit->audoEntry, nullptr);
    // An AUDO entry starts with its four-byte length, so the file's own bytes begin at offset 4.
    EXPECT_EQ(std::memcmp(hit->audoEntry + 4, "RIFF", 4), 0);
    EXPECT_EQ(Audio_GetAsset(2)->audoEntry, nullptr);  // a streamed sound has no entry here
    // An empty slot answers -1, distinct from 0 for a sound held in memory and 1 for a streamed
    // one.
    EXPECT_EQ(Audio_GetType(1), -1);
    EXPECT_EQ(Audio_GetAsset(400001), nullptr);

    ASSERT_EQ(CAudioGroup::GetCount(), 2);
    EXPECT_STREQ(CAudioGroup::GetName(1), "audiogroup_music");
    // Index 2 is one past the last of the two groups and gets the placeholder name, not a null
    // pointer.
    EXPECT_STREQ(CAudioGroup::GetName(2), "<undefined>");
    // Right after the load only group 0 counts as loaded; the second group does not.
    EXPECT_TRUE(CAudioGroup::IsLoaded(0));
    EXPECT_FALSE(CAudioGroup::IsLoaded(1));
}

TEST_F(SoundChunks, WithoutTheNewerSystemTheChunksWaitForTheOlderOne) {
    block = SoundGame({{"sndHit", "mono16.wav"}}, {"audiogroup_default"}, false);
    ASSERT_TRUE(LoadGame(block)) << GameData_LastError();
    EXPECT_EQ(Audio_GetAssetCount(), 0);
    EXPECT_EQ(CAudioGroup::GetCount(), 0);
    // Asking for a name is allowed even while the table is empty.
    EXPECT_STREQ(Audio_GetName(0), "<undefined>");
}

TEST_F(SoundChunks, AGameWithoutGroupsPutsEverySoundInGroupZero) {
    // The sound asks for group 3, but the game lists no groups, so the loader must put it in group
    // 0.
    block = SoundGame({{"sndA", "mono16.wav", 101, 1.0f, 3}});
    ASSERT_TRUE(LoadGame(block)) << GameData_LastError();
    EXPECT_EQ(Audio_GetAsset(0)->audioGroup, 0);
    EXPECT_NE(Audio_GetAsset(0)->audoEntry, nullptr);
}

// Every count, offset, record and entry length is checked; a bad one fails
// the load naming the chunk.
TEST_F(SoundChunks, BadChunksFailTheLoadNamingTheChunk) {
    const std::vector<uint8_t> good = SoundGame({{"sndA", "mono8.wav"}}, {"audiogroup_default"});
    // Steps over the 8-byte outer header, then from chunk to chunk by tag, size and data, and
    // returns where the data starts. The loop condition keeps each header read inside the block.
    auto chunkData = [&](std::vector<uint8_t>& b, const char* tag) -> uint32_t {
        for (uint32_t pos = 8; pos + 8 <= b.size();) {
            uint32_t size = 0;
            std::memcpy(&size, &b[pos + 4], 4);
            if (std::memcmp(&b[pos], tag, 4) == 0) return pos + 8;
            pos += 8 + size;
        }
        ADD_FAILURE() << tag;
        return 0;
    };
    // Copying with memcpy allows offsets that are not aligned for a uint32_t.
    auto put = [](std::vector<uint8_t>& b, uint32_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); };
    auto get = [](const std::vector<uint8_t>& b, uint32_t at) {
        uint32_t v;
        std::memcpy(&v, &b[at], 4);
        return v;
    };
    struct Case {
        const char* what;
        const char* tag;
        // A plain function pointer accepts only lambdas that capture nothing, so put and get are
        // handed in as arguments.
        void (*damage)(std::vector<uint8_t>& b, uint32_t data, decltype(put) put, decltype(get) get);
    };
    // A chunk's data starts with a count, followed by offsets measured from the start of the whole
    // block; get(b, d + 4) therefore finds the first record. The values near the top of the range
    // also test the bounds arithmetic: in 32 bits, 0xFFFFFFF0 + 16 wraps to 0 and would look like
    // a small offset.
    const Case cases[] = {
        {"a sound count beyond the chunk", "SOND", [](auto& b, uint32_t d, auto put, auto) { put(b, d, 1000); }},
        {"a record outside the data", "SOND", [](auto& b, uint32_t d, auto put, auto) { put(b, d + 4, 0xFFFFFF00u); }},
        {"a record cut by the end", "SOND",
         [](auto& b, uint32_t d, auto put, auto) { put(b, d + 4, static_cast<uint32_t>(b.size()) - 20); }},
        {"a name outside the data", "SOND",
         [](auto& b, uint32_t d, auto put, auto get) { put(b, get(b, d + 4), 0x7FFFFFF0u); }},
        {"an entry count beyond the chunk", "AUDO", [](auto& b, uint32_t d, auto put, auto) { put(b, d, 3); }},
        {"an entry length beyond the data", "AUDO",
         [](auto& b, uint32_t d, auto put, auto get) { put(b, get(b, d + 4), 0x40000000u); }},
        {"an entry outside the data", "AUDO", [](auto& b, uint32_t d, auto put, auto) { put(b, d + 4, 0xFFFFFFF0u); }},
        {"a group count beyond the chunk", "AGRP", [](auto& b, uint32_t d, auto put, auto) { put(b, d, 50); }},
        {"a group record outside the data", "AGRP",
         [](auto& b, uint32_t d, auto put, auto) { put(b, d + 4, 0xFFFFFFF0u); }},
        {"a group name outside the data", "AGRP",
         [](auto& b, uint32_t d, auto put, auto get) { put(b, get(b, d + 4), 0xFFFFFFF0u); }},
    };
    for (const Case& c : cases) {
        // Each case damages a fresh copy, so exactly one fault is present per load.
        std::vector<uint8_t> b = good;
        c.damage(b, chunkData(b, c.tag), put, get);
        EXPECT_FALSE(LoadGame(b)) << c.what;
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // message begins with the tag.
        EXPECT_EQ(std::string(GameData_LastError()).rfind(std::string(c.tag) + ": ", 0), 0u)
            << c.what << ": " << GameData_LastError();
        // The copy b ends with this iteration, before TearDown could run, so the data is released
        // here.
        GameData_Release();
    }
}

// A game that kdat builds from a "sounds" list loads as the hand-written one.
TEST_F(SoundChunks, KdatBuiltSoundsLoad) {
    TempSandbox dir;
    std::filesystem::create_directories(dir.root + "/game/sounds");
    for (const char* f : {"mono16.wav", "mono.ogg"}) {
        std::filesystem::copy_file(SoundPath(f), dir.root + "/game/sounds/" + f);
    }
    // The temporary stream closes at the end of this statement, so the file is complete before
    // kdat reads it. The null entry keeps slot 1 empty.
    std::ofstream(dir.root + "/game/game.json") << R"({
      "options": {"flags": "0x4"},
      "sounds": [
        {"name": "sndHit", "kind": 101, "volume": 0.25, "file": "sounds/mono16.wav"},
        null,
        {"name": "musLoop", "kind": 100, "file": "sounds/mono.ogg"},
        {"name": "sndPacked", "kind": 102, "file": "sounds/mono.ogg"}
      ],
      "audioGroups": ["audiogroup_default"]
    })";
    kdat::BuildOptions options;
    options.sourceDir = dir.root + "/game";
    options.output = dir.root + "/game.kdat";
    options.streamDir = dir.root + "/bin";
    std::string error;
    ASSERT_TRUE(kdat::Build(options, &error)) << error;
    // The kind 100 sound is streamed, so its file is written next to the game instead of only
    // being packed into it.
    EXPECT_TRUE(std::filesystem::exists(dir.root + "/bin/mono.ogg"));

    block = ReadFile(options.output);
    ASSERT_TRUE(LoadGame(block)) << GameData_LastError();
    ASSERT_EQ(Audio_GetAssetCount(), 4);
    EXPECT_STREQ(Audio_GetName(0), "sndHit");
    EXPECT_FALSE(Audio_Exists(1));
    EXPECT_EQ(Audio_GetType(2), 1);
    // The "sounds/" folder is dropped, leaving the name the file has in the stream folder.
    EXPECT_STREQ(Audio_GetAsset(2)->name, "mono.ogg");
    EXPECT_FLOAT_EQ(Audio_GetAsset(0)->gain, 0.25f);
    ASSERT_NE(Audio_GetAsset(3)->audoEntry, nullptr);
    // A packed sound keeps its Ogg bytes unchanged behind the length.
    EXPECT_EQ(std::memcmp(Audio_GetAsset(3)->audoEntry + 4, "OggS", 4), 0);
    EXPECT_EQ(std::memcmp(Audio_GetAsset(0)->audoEntry + 4, "RIFF", 4), 0);
    EXPECT_EQ(CAudioGroup::GetCount(), 1);
}

class Streams : public SoundChunks {
protected:
    void SetUp() override {
        g_AudioOff = false;
        block = SoundGame({{"sndA", "mono8.wav"}});
        ASSERT_TRUE(LoadGame(block));
        // Streams are opened by bare file name, and the sandbox's program folder is where these
        // are found.
        for (const char* f : {"mono.ogg", "stereo.ogg"}) std::filesystem::copy_file(SoundPath(f), sandbox.program + f);
    }
    TempSandbox sandbox;
};

TEST_F(Streams, CreateDestroyAndReuseOfASlot) {
    ConsoleCapture console;
    // A failed create uses up no slot: the next one still gets the first id, 300000.
    EXPECT_EQ(Audio_CreateStream("nowhere.ogg"), -1);
    EXPECT_TRUE(console.Contains("audio_create_stream : could not file file 'nowhere.ogg'\n"));

    EXPECT_EQ(Audio_CreateStream("mono.ogg"), 300000);
    EXPECT_EQ(Audio_CreateStream("stereo.ogg"), 300001);
    EXPECT_TRUE(console.Contains("create stream 300001\n"));
    const CSoundAsset* stream = Audio_GetAsset(300000);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(std::string(stream->resolvedPath), sandbox.program + "mono.ogg");
    EXPECT_EQ(Audio_GetType(300000), 1);
    EXPECT_FALSE(Audio_Exists(300000));           // streams are not counted
    EXPECT_FLOAT_EQ(Audio_GetLength(300000), 0.0f);  // a stream starts at 0.0, not -1.0

    EXPECT_EQ(Audio_DestroyStream(300000), 1);
    // The stream can no longer be reached at once, but its slot is freed only by the update below.
    EXPECT_EQ(Audio_GetAsset(300000), nullptr);
    g_OggAudio.Update(g_AudioVoices);  // nothing plays it: the slot is emptied
    // Clearing the capture lets the next check prove that destroying an already empty slot prints
    // nothing.
    console.Clear();
    EXPECT_EQ(Audio_DestroyStream(300000), -1);
    EXPECT_EQ(console.text, "");
    // The freed slot is taken again although 300001 is still in use, so ids do not simply count
    // up.
    EXPECT_EQ(Audio_CreateStream("mono.ogg"), 300000);

    // An id below the stream range fails with -1 as well, but this one is reported on the console.
    EXPECT_EQ(Audio_DestroyStream(200000), -1);
    EXPECT_TRUE(console.Contains("audio_destroy_stream : Invalid stream id: 200000\n"));
}

}  // namespace
