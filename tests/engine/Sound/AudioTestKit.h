#pragma once
// Test helpers of the audio system: the test sounds (made by sox at build
// time), game data blocks holding sound chunks written by hand from the
// format, and an audio session that starts OpenAL through the legacy
// hardware, loads and prepares the sounds, and shuts everything down again.

#include <gtest/gtest.h>

#include <AL/al.h>
#include <AL/alc.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Function/Function_Data_Structures.h"
#include "Option/Option_Main.h"
#include "Room/Room_Class.h"
#include "Room/Room_Main.h"
#include "Runner/Runner_Form.h"
#include "Sound/Audio_Internal.h"
#include "Sound/Audio_Ogg.h"
#include "Sound/SoundHardware.h"
#include "support/BuildPaths.h"
#include "Support/Async_Request.h"
#include "Support/Support_Data_Structures.h"
#include "engine/Runner/FormBytes.h"
#include "support/GameDataLoad.h"
#include "support/LoopbackCapture.h"

namespace audiotest {

inline std::string SoundPath(const std::string& name) { return TestSoundsDir() + "/" + name; }

inline std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct SoundSpec {
    std::string name;
    std::string file;   // a test sound; empty: no audio entry
    int32_t kind = 101;
    float volume = 1.0f;
    int32_t group = 0;
    bool empty = false;  // an empty slot of the sound list
};

inline SoundSpec EmptySlot() {
    SoundSpec slot;
    slot.empty = true;
    return slot;
}

// An AUDO chunk: the list of the test sounds' files, each entry its byte
// count and then its bytes.
inline void WriteAudo(FormBytes& f, const std::vector<std::string>& files) {
    const uint32_t audo = f.BeginChunk("AUDO");
    const uint32_t table = f.Size();
    f.U32(static_cast<uint32_t>(files.size()));
    f.Zero(4 * files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        const std::vector<uint8_t> bytes = ReadFile(SoundPath(files[i]));
        f.PatchU32(table + 4 + 4 * static_cast<uint32_t>(i), f.Size());
        f.U32(static_cast<uint32_t>(bytes.size()));
        f.Raw(bytes.data(), bytes.size());
    }
    f.EndChunk(audo);
}

// A game data block: header, OPTN (newer audio on or off), SOND, AGRP when
// groups are named, and AUDO with one entry per sound that has a file
// (streamed sounds keep only their file name).
inline std::vector<uint8_t> SoundGame(const std::vector<SoundSpec>& sounds, const std::vector<std::string>& groups = {},
                                      bool newAudio = true) {
    FormBytes f;
    f.BeginForm();
    HeaderFields header;
    header.rooms.clear();
    WriteHeader(f, header);

    const uint32_t optn = f.BeginChunk("OPTN");
    f.I32(-1);
    f.I32(2);
    f.U64(newAudio ? 0x4 : 0);
    f.Zero(44);
    f.U32(0);  // no constants
    f.EndChunk(optn);

    // Each named group numbers its own entries; AUDO holds group 0's (all of
    // them when no group is named).
    std::vector<int32_t> entries;
    std::vector<std::string> files;
    std::vector<int32_t> next(64, 0);
    for (const SoundSpec& s : sounds) {
        const bool embedded = !s.empty && !s.file.empty() && !(s.kind >= 1 && s.kind <= 100);
        const int32_t group = groups.empty() ? 0 : s.group;
        entries.push_back(embedded ? next[group]++ : -1);
        if (embedded && group == 0) files.push_back(s.file);
    }

    const uint32_t sond = f.BeginChunk("SOND");
    const uint32_t list = f.Size();
    f.U32(static_cast<uint32_t>(sounds.size()));
    f.Zero(4 * sounds.size());
    for (size_t i = 0; i < sounds.size(); ++i) {
        const SoundSpec& s = sounds[i];
        if (s.empty) continue;
        const uint32_t name = f.Text(s.name), extension = f.Text(".wav"), file = f.Text(s.file);
        f.PatchU32(list + 4 + 4 * static_cast<uint32_t>(i), f.Size());
        f.U32(name);
        f.I32(s.kind);
        f.U32(extension);
        f.U32(file);
        f.I32(0);
        f.F32(s.volume);
        f.F32(0.0f);
        f.I32(s.group);
        f.I32(entries[i]);
    }
    f.EndChunk(sond);

    if (!groups.empty()) {
        // The list first, then one record per group (its name's offset), then the names.
        const uint32_t agrp = f.BeginChunk("AGRP");
        const uint32_t at = f.Size();
        const uint32_t n = static_cast<uint32_t>(groups.size());
        f.U32(n);
        for (uint32_t i = 0; i < n; ++i) f.U32(at + 4 + 4 * n + 4 * i);
        f.Zero(4 * n);
        for (uint32_t i = 0; i < n; ++i) f.PatchU32(at + 4 + 4 * n + 4 * i, f.Text(groups[i]));
        f.EndChunk(agrp);
    }

    WriteAudo(f, files);
    f.EndForm();
    return f.bytes;
}

// An audio group's own file: a form header, "AUDO", the chunk's length and
// the list of the group's sounds' files, as a program ships it.
inline std::string GroupFile(const std::vector<SoundSpec>& sounds, int32_t group) {
    std::vector<std::string> files;
    for (const SoundSpec& s : sounds) {
        if (!s.empty && !s.file.empty() && s.group == group && !(s.kind >= 1 && s.kind <= 100)) files.push_back(s.file);
    }
    FormBytes f;
    f.BeginForm();
    WriteAudo(f, files);
    f.EndForm();
    return std::string(f.bytes.begin(), f.bytes.end());
}

// Walks a block with the audio readers registered.
inline bool LoadGame(std::vector<uint8_t>& block) {
    GameData_ResetChunkReaders();
    Audio_RegisterChunkReaders();
    return LoadGameDataBlock(block);
}

// OpenAL's null back end, unless the test run chose another.
inline void UseNullDeviceByDefault() { setenv("ALSOFT_DRIVERS", "null", 0); }

// The end of a game's audio: OpenAL stopped, the game data and options
// released, the switches back as a run starts.
inline void EndAudioGame() {
    RunningRoom = nullptr;
    LegacySound_Quit();
    GameData_Release();
    Option_InitDefaults();
    GameData_ResetChunkReaders();
    g_AudioOff = false;
    g_AudioListenerMask = 1;
}

// Waits until every running streaming thread has finished a pass begun
// after the call: all that was posted before has been acted on, and all
// the mixer used up refilled. The bound only ends a wait that would never
// end.
inline bool WaitForStreamingPasses() {
    std::vector<uint32_t> begun(static_cast<size_t>(g_OggAudio.threadCount));
    for (int32_t i = 0; i < g_OggAudio.threadCount; ++i) begun[i] = g_OggAudio.threads[i].passes;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
        bool done = true;
        // The pass under way when the call came may have taken its commands
        // before them: the one after it is the first sure to see them.
        for (int32_t i = 0; i < g_OggAudio.threadCount; ++i) {
            const COggThread& thread = g_OggAudio.threads[i];
            if (thread.running && thread.passes - begun[i] < 2) done = false;
        }
        if (done) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Where a session's sound goes: the process's default device (real time),
// or a loopback device mixed only by the session's Hear.
enum class Output { Device, Loopback };

// One game's audio: loaded, OpenAL started, prepared; all of it ended by
// the destructor. Rooms run at `roomSpeed` frames per second for fades.
class AudioSession {
public:
    explicit AudioSession(const std::vector<SoundSpec>& sounds = {}, const std::vector<std::string>& groups = {},
                          Output output = Output::Device) {
        UseNullDeviceByDefault();
        g_AudioOff = false;
        block_ = SoundGame(sounds, groups);
        loaded_ = LoadGame(block_);
        EXPECT_TRUE(loaded_) << GameData_LastError();
        if (output == Output::Loopback) {
            // LegacySound_CreateHardware's two halves, the loopback made
            // current once OpenAL is up and before audio makes its sources.
            LegacySound_StartHardware();
            loopback_ = std::make_unique<Loopback>();
            Audio_Init(g_SoundHardware);
        } else {
            LegacySound_CreateHardware();
        }
        Audio_PrepareSounds();
        // Awake, as a game's first sound makes it.
        if (Audio_NewSystem()) Audio_Wake();
        else LegacySound_OpenContext();
        room_.speed = 60;
        RunningRoom = &room_;
    }
    // Audio ends on the loopback, whose sources and buffers it frees; then
    // the loopback closes.
    ~AudioSession() { EndAudioGame(); }
    AudioSession(const AudioSession&) = delete;
    AudioSession& operator=(const AudioSession&) = delete;

    bool Started() const {
        return loaded_ && alcGetCurrentContext() != nullptr && (loopback_ == nullptr || loopback_->Open());
    }
    // Audio's frame step, `frames` times.
    static void Tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) Audio_Update();
    }
    // One game frame: the audio step, then the asynchronous phase.
    static void Frame() {
        Tick();
        Async_ProcessRequests();
    }

    // On a loopback: `frames` game frames heard, each the audio step, a
    // pass of every streaming thread over it, then a 60th of a second mixed
    // onto `heard`.
    void Hear(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            Audio_Update();
            EXPECT_TRUE(WaitForStreamingPasses());
            loopback_->Render(heard, Loopback::kRate / 60);
        }
    }
    // As many frames as last about `seconds`.
    void HearSeconds(double seconds) { Hear(static_cast<int>(seconds * 60 + 0.5)); }
    WaveSamples heard;

private:
    std::vector<uint8_t> block_;
    bool loaded_ = false;
    CRoomClass room_;
    std::unique_ptr<Loopback> loopback_;
};

// The voice a voice id names (also while it is being stopped softly).
inline CAudioVoice* VoiceWithId(int32_t id) {
    for (int i = 0; i < g_AudioVoices.GetLength(); ++i) {
        if (g_AudioVoices.GetAt(i)->voiceId == id) return g_AudioVoices.GetAt(i);
    }
    return nullptr;
}

inline float SourceFloat(const CAudioVoice* voice, ALenum what) {
    ALfloat value = -1.0f;
    alGetSourcef(Audio_VoiceSource(voice), what, &value);
    return value;
}

// A value of a ds_map by a text key; null when the map or key is missing.
inline const ScriptValue* MapValue(int32_t map, const char* key) {
    ScriptValue k;
    ScriptValue_InitString(&k, key);
    const CDS_Map* m = DsMap_Get(map);
    const DsMapEntry* entry = m != nullptr ? m->Find(&k) : nullptr;
    ScriptValue_Free(&k);
    return entry != nullptr ? &entry->value : nullptr;
}
inline double MapReal(int32_t map, const char* key) {
    const ScriptValue* v = MapValue(map, key);
    return v != nullptr && v->kind == ValueKind::Real ? v->real : -12345.0;
}
inline std::string MapString(int32_t map, const char* key) {
    const ScriptValue* v = MapValue(map, key);
    return v != nullptr && v->kind == ValueKind::String && v->str->text != nullptr ? v->str->text : "";
}

}  // namespace audiotest
