// The sounds the build made, as the game reads them: the embedded game data
// lists all 154 in their order, the effects decode through freealut from
// their AUDO entries into the engine's buffers, and the streamed loops
// beside the program through the engine's Ogg readers and Tremor; each is
// as long as its recipe says, heard, and meets itself where it loops; and
// the sound program writes the same bytes again.
#include <gtest/gtest.h>

#include <AL/al.h>
#include <AL/alut.h>
#include <spawn.h>
#include <sys/wait.h>
#include <tremor/ivorbisfile.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "GameResources.h"
#include "Base/LoadSave.h"
#include "Runner/Runner_Form.h"
#include "Sound/Audio_Ogg.h"
#include "Sound/Audio_Internal.h"
#include "Sound/Audio_Main.h"
#include "Sound/SoundHardware.h"
#include "kdat/Json.h"
#include "sfx/Sfx.h"
#include "support/BuildPaths.h"
#include "support/TempSandbox.h"
#include "tools/sfx/Seam.h"

namespace {

const std::string kSource = SourceDir();
const std::string kBuild = BinaryDir();

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// What each recipe says of its sound.
const std::map<std::string, sfx::Plan>& Plans() {
    static const std::map<std::string, sfx::Plan> plans = [] {
        std::map<std::string, sfx::Plan> byName;
        for (const sfx::Plan& p : sfx::SoundSet::Read(kSource + "/data/sound").Plans()) byName[p.name] = p;
        return byName;
    }();
    return plans;
}

// game.json's sound list, in index order.
std::vector<std::string> ListedNames() {
    kdat::JsonDoc game(kSource + "/data/game.json");
    std::vector<std::string> names;
    const kdat::Node list = game.Root().Need("sounds");
    for (size_t i = 0; i < list.Size(); ++i) names.push_back(list.At(i).Need("name").AsString());
    return names;
}

struct Decoded {
    int channels = 0, rate = 0;
    std::vector<std::vector<int16_t>> samples;  // a list a channel
};

Decoded FromInterleaved(const int16_t* data, size_t count, int channels, int rate) {
    Decoded d;
    d.channels = channels, d.rate = rate;
    d.samples.resize(static_cast<size_t>(channels));
    for (size_t i = 0; i + static_cast<size_t>(channels) <= count; i += static_cast<size_t>(channels))
        for (int c = 0; c < channels; ++c) d.samples[static_cast<size_t>(c)].push_back(data[i + static_cast<size_t>(c)]);
    return d;
}

Decoded DecodeWav(const uint8_t* bytes, size_t size) {
    ALenum format = 0;
    ALsizei length = 0;
    ALfloat rate = 0;
    void* data = alutLoadMemoryFromFileImage(bytes, static_cast<ALsizei>(size), &format, &length, &rate);
    if (data == nullptr) return {};
    const int channels = format == AL_FORMAT_MONO16 ? 1 : format == AL_FORMAT_STEREO16 ? 2 : 0;
    Decoded d = FromInterleaved(static_cast<const int16_t*>(data), static_cast<size_t>(length) / 2, channels,
                                static_cast<int>(rate));
    free(data);
    return d;
}

Decoded DecodeOgg(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return {};
    OggVorbis_File vf;
    if (ov_open(file, &vf, nullptr, 0) != 0) {
        std::fclose(file);
        return {};
    }
    const vorbis_info* info = ov_info(&vf, -1);
    std::vector<int16_t> pcm;
    char buffer[8192];
    int section = 0;
    for (long got; (got = ov_read(&vf, buffer, sizeof buffer, &section)) > 0;) {
        const size_t at = pcm.size();
        pcm.resize(at + static_cast<size_t>(got) / 2);
        std::memcpy(pcm.data() + at, buffer, static_cast<size_t>(got));
    }
    Decoded d = FromInterleaved(pcm.data(), pcm.size(), info->channels, static_cast<int>(info->rate));
    ov_clear(&vf);  // closes the file
    return d;
}

int PeakOf(const std::vector<int16_t>& s) {
    int peak = 0;
    for (int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
    return peak;
}

// What every decoded sound must be: its recipe's shape, heard, and without
// a click where it loops. `hair` allows for the encoder's noise at the seam.
void ExpectAsPlanned(const sfx::Plan& plan, const Decoded& d, double hair) {
    SCOPED_TRACE(plan.name);
    EXPECT_EQ(d.rate, 44100);
    ASSERT_EQ(d.channels, plan.channels);
    for (const std::vector<int16_t>& s : d.samples) {
        EXPECT_EQ(static_cast<long>(s.size()), plan.frames);
        EXPECT_GT(PeakOf(s), 1000);  // -30 dBFS
        if (plan.loop) {
            EXPECT_TRUE(MeetsItself(s, hair)) << SeamJump(s) << " against " << StepsAroundSeam(s);
        }
    }
}

// The engine's view of a streamed sound: its length, rate and channels
// read from its file beside the program, and the buffer its bytes decode
// into whole.
void ExpectAsTheEngineReadsIt(const sfx::Plan& plan, CSoundAsset* asset, const std::string& path) {
    SCOPED_TRACE(plan.name);
    const std::string programDir = LoadSave_GetProgramDirectory();
    LoadSave_SetProgramDirectory((kBuild + "/bin/").c_str());
    g_OggAudio.ReadSoundInfo(asset);
    LoadSave_SetProgramDirectory(programDir.c_str());
    EXPECT_EQ(asset->pcmLength, plan.frames);
    EXPECT_EQ(asset->channels, plan.channels);
    EXPECT_EQ(asset->sampleRate, 44100);

    std::vector<uint8_t> bytes = ReadBytes(path);
    CSoundAsset whole;
    whole.data = bytes.data();
    whole.dataSize = static_cast<int32_t>(bytes.size());
    whole.alBuffer = DecompressOgg(&whole);
    ALint channels = 0, size = 0;
    alGetBufferi(static_cast<ALuint>(whole.alBuffer), AL_CHANNELS, &channels);
    alGetBufferi(static_cast<ALuint>(whole.alBuffer), AL_SIZE, &size);
    EXPECT_EQ(channels, plan.channels);
    EXPECT_EQ(size, 2 * plan.channels * plan.frames);
}

class SfxOutput : public ::testing::Test {
protected:
    // The game's audio as the engine starts it, on OpenAL's null device
    // unless the run chose another: loaded, the device open, every plain
    // sound prepared into its buffer.
    static void SetUpTestSuite() {
        setenv("ALSOFT_DRIVERS", "null", 0);
        game_ = new std::vector<uint8_t>(ReadBytes(kBuild + "/generated/gorvath_game/game.kdat"));
        GameData_ResetChunkReaders();
        Audio_RegisterChunkReaders();
        const uint32_t n = static_cast<uint32_t>(game_->size());
        loaded_ = GameData_PreScan(game_->data(), n) && GameData_LoadChunks(game_->data(), n);
        g_AudioOff = false;
        LegacySound_CreateHardware();
        Audio_PrepareSounds();
        Audio_Wake();  // as the game's first sound does: freealut's decoding needs the context
    }
    static void TearDownTestSuite() {
        LegacySound_Quit();
        GameData_Release();
        GameData_ResetChunkReaders();
        delete game_;
        game_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(loaded_) << GameData_LastError();
        ASSERT_FALSE(g_AudioOff) << "no sound device";
    }

    static std::vector<uint8_t>* game_;
    static bool loaded_;
};
std::vector<uint8_t>* SfxOutput::game_ = nullptr;
bool SfxOutput::loaded_ = false;

TEST_F(SfxOutput, TheGameDataListsEverySoundInItsOrder) {
    const std::vector<std::string> names = ListedNames();
    ASSERT_EQ(names.size(), 154u);
    ASSERT_EQ(Audio_GetAssetCount(), 154);
    // Anchors of the order the rules read sounds by.
    EXPECT_EQ(names[0], "sndSnap");
    EXPECT_EQ(names[128], "sfxDrone");
    EXPECT_EQ(names[130], "music_Castle_Drms1");
    EXPECT_EQ(names[153], "music_CloudsTitle");
    EXPECT_EQ(snd::sfxDrone, 128);
    EXPECT_EQ(snd::sfxSmoosh, 129);

    int plain = 0, streamed = 0;
    for (int32_t i = 0; i < 154; ++i) {
        const std::string& name = names[static_cast<size_t>(i)];
        SCOPED_TRACE(name);
        EXPECT_STREQ(Audio_GetName(i), name.c_str());
        EXPECT_EQ(Audio_FindAssetByName(name.c_str()), i);
        auto plan = Plans().find(name);
        ASSERT_NE(plan, Plans().end()) << "no recipe makes it";
        const CSoundAsset* asset = Audio_GetAsset(i);
        ASSERT_NE(asset, nullptr);
        EXPECT_EQ(asset->streamed != 0, plan->second.kind != sfx::Kind::Effect);
        EXPECT_EQ(asset->gain, 1.0f);
        EXPECT_EQ(asset->audioGroup, 0);
        if (asset->streamed) {
            ++streamed;
            EXPECT_TRUE(std::filesystem::is_regular_file(kBuild + "/bin/" + name + ".ogg"));
        } else {
            ++plain;
            EXPECT_NE(asset->audoEntry, nullptr);
        }
    }
    EXPECT_EQ(plain, 123);
    EXPECT_EQ(streamed, 31);
    EXPECT_EQ(Plans().size(), 154u);  // and the recipes make nothing else
}

TEST_F(SfxOutput, EveryEffectDecodesThroughFreealutLevelledAndWhole) {
    for (int32_t i = 0; i < Audio_GetAssetCount(); ++i) {
        CSoundAsset* asset = Audio_GetAsset(i);
        if (asset == nullptr || asset->streamed) continue;
        const sfx::Plan& plan = Plans().at(Audio_GetName(i));
        uint32_t size = 0;
        std::memcpy(&size, asset->audoEntry, 4);
        const Decoded d = DecodeWav(asset->audoEntry + 4, size);
        ExpectAsPlanned(plan, d, 2);
        // The buffer the engine makes of it at its first play.
        asset->ReadyIfPending();
        ALint channels = 0, bits = 0, rate = 0, bytes = 0;
        const ALuint buffer = static_cast<ALuint>(asset->alBuffer);
        alGetBufferi(buffer, AL_CHANNELS, &channels);
        alGetBufferi(buffer, AL_BITS, &bits);
        alGetBufferi(buffer, AL_FREQUENCY, &rate);
        alGetBufferi(buffer, AL_SIZE, &bytes);
        EXPECT_EQ(channels, 1) << plan.name;
        EXPECT_EQ(bits, 16) << plan.name;
        EXPECT_EQ(rate, 44100) << plan.name;
        EXPECT_EQ(bytes, 2 * plan.frames) << plan.name;
        if (d.channels != 1) continue;
        // One loudness, every peak at most -1 dBFS.
        std::vector<sfx::Channel> levels(1);
        for (int16_t v : d.samples[0]) levels[0].push_back(static_cast<float>(v / 32767.0));
        EXPECT_NEAR(sfx::Loudness(levels), sfx::kEffectLoudness, 1.0) << plan.name;
        EXPECT_LE(PeakOf(d.samples[0]), 29205) << plan.name;
    }
}

TEST_F(SfxOutput, EveryStreamDecodesFromBesideTheProgram) {
    // Layers of one family: one length, and together they do not clip.
    std::map<std::string, std::vector<std::vector<int>>> families;
    for (int32_t i = 0; i < Audio_GetAssetCount(); ++i) {
        const CSoundAsset* asset = Audio_GetAsset(i);
        if (asset == nullptr || !asset->streamed) continue;
        const sfx::Plan& plan = Plans().at(Audio_GetName(i));
        const std::string path = kBuild + "/bin/" + plan.File();
        ExpectAsTheEngineReadsIt(plan, Audio_GetAsset(i), path);
        const Decoded d = DecodeOgg(path);
        ExpectAsPlanned(plan, d, 64);
        EXPECT_EQ(plan.channels, plan.kind == sfx::Kind::Music ? 2 : 1) << plan.name;
        if (plan.family.empty() || d.channels != 2) continue;
        std::vector<std::vector<int>>& sum = families[plan.family];
        if (sum.empty()) sum.assign(2, std::vector<int>(d.samples[0].size(), 0));
        ASSERT_EQ(sum[0].size(), d.samples[0].size()) << plan.name << " against its family";
        for (size_t c = 0; c < 2; ++c)
            for (size_t f = 0; f < sum[c].size(); ++f) sum[c][f] += d.samples[c][f];
    }
    EXPECT_EQ(families.size(), 4u);
    for (const auto& [family, sum] : families) {
        int peak = 0;
        for (const std::vector<int>& channel : sum)
            for (int v : channel) peak = std::max(peak, std::abs(v));
        EXPECT_LE(peak, 32767) << family << ": its layers together clip";
    }
}

TEST_F(SfxOutput, TheSoundsKeepToTheirBudget) {
    uintmax_t wav = 0, ogg = 0;
    for (const auto& [name, plan] : Plans()) {
        const std::string path = kBuild + "/sound/" + plan.File();
        (plan.kind == sfx::Kind::Effect ? wav : ogg) += std::filesystem::file_size(path);
    }
    EXPECT_LE(wav, 10u << 20);
    EXPECT_LE(ogg, 30u << 20);
}

// Nothing depends on the clock, the machine or the order the workers take
// their sounds in: the program writes the build's bytes again.
TEST(SfxProgram, TwoRunsWriteTheSameBytes) {
    TempSandbox box;
    const std::string program = kBuild + "/bin/sfx", recipes = kSource + "/data/sound", out = box.root + "/sound";
    std::vector<std::string> all = {program, recipes, out};
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    std::vector<std::string> files = {"levels.txt"};
    for (const auto& [name, plan] : Plans()) files.push_back(plan.File());
    for (const std::string& file : files)
        EXPECT_TRUE(ReadBytes(out + "/" + file) == ReadBytes(kBuild + "/sound/" + file)) << file;
}

}  // namespace
