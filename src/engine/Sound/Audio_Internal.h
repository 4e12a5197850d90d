#pragma once
// What the modules of the audio system share: the asset, voice, emitter
// and listener records, the tables that hold them and the helpers the
// modules call in one another. Only the files of this folder include it.

#include <AL/al.h>

#include <cstdint>

#include "Platform/cARRAY_CLASS.h"
#include "Platform/cARRAY_CLASS_NO_DELETE.h"
#include "Platform/cARRAY_MEMORY.h"
#include "Sound/Audio_Main.h"
#include "Sound/SoundAsset_Class.h"

class CAudioEmitter;
struct GameDataChunk;
struct GameDataView;

// One playing sound: voice i always plays on source i of the pool.
class CAudioVoice {
public:
    CAudioVoice();

    uint8_t loop = 0;
    uint8_t active = 0;
    int32_t stopCountdown = 0;  // 1, 2, 3 while a soft stop runs
    uint8_t streamed = 0;       // plays through the Ogg player
    uint8_t stopped = 0;        // an immediate stop was issued
    int32_t sourceIndex = -1;
    int32_t voiceId = 0;
    int32_t soundId = 0;
    float priority = 1.0f;
    float pitch = 1.0f;
    float gain = 1.0f;
    float gainStep = 0.0f;
    int32_t fadeFrames = 0;
    int32_t syncGroup = -1;
    int32_t listenerMask = 1;
    CAudioEmitter* emitter = nullptr;
};

class CAudioEmitter {
public:
    CAudioEmitter();
    void Reset();
    void AddVoice(CAudioVoice* voice);
    void RemoveVoice(CAudioVoice* voice);

    float x = 0, y = 0, z = 0;
    float vx = 0, vy = 0, vz = 0;
    uint8_t active = 0;
    float falloffReference = 100.0f;
    float falloffMaximum = 100000.0f;
    float falloffFactor = 1.0f;
    float gain = 1.0f;
    float pitch = 1.0f;
    int32_t listenerMask = 1;
    cARRAY_CLASS_NO_DELETE<CAudioVoice> voices;  // slots may be null or hold ended voices
};

class CAudioListener {
public:
    // Pushes the listener to OpenAL (once a frame).
    void Apply();
    void SetGain(float value);
    float GetGain() const { return gain; }

    float x = 0, y = 0, z = 0;
    float vx = 0, vy = 0, vz = 0;
    float orientation[6] = {0.0f, 0.0f, -1.0f, 0.0f, 0.0f, 1.0f};  // "at", then "up"
    float gain = 1.0f;
};

// ---- Tables ----------------------------------------------------------------------------------
extern cARRAY_CLASS<CSoundAsset> g_AudioSounds;   // the game data's sounds; entries may be null
extern cARRAY_MEMORY<char> g_AudioNames;          // their names, same length
extern cARRAY_CLASS<CSoundAsset> g_AudioStreams;  // slot s is stream 300000 + s
extern cARRAY_CLASS<CSoundAsset> g_AudioBufferSounds;
extern cARRAY_CLASS<CSoundAsset> g_AudioQueues;
extern cARRAY_CLASS<CAudioVoice> g_AudioVoices;   // never holds null
extern cARRAY_CLASS<CAudioEmitter> g_AudioEmitters;
extern CAudioListener* g_AudioListener;           // made by Audio_Init, kept for the run
extern int32_t g_AudioListenerMask;
// The entry of `id` in a table whose ids begin at `base`; null outside it.
CSoundAsset* Audio_TableEntry(const cARRAY_CLASS<CSoundAsset>& table, int32_t id, int32_t base);

// The source pool: voice i plays on g_AudioSources[i].
extern ALuint* g_AudioSources;
extern int32_t g_AudioSourceCount;

// ---- Chunk readers ---------------------------------------------------------------------------
// SOND: the sound table and its names.
bool Audio_Load(const GameDataChunk& chunk);
// An AUDO list at `listOffset`, `length` bytes long: its count, and every
// entry ({u32 byte count, bytes}) inside the file.
bool Audio_CheckWaveList(const GameDataView& file, uint32_t listOffset, uint32_t length, uint32_t* count);
// Gives the sounds of `group` their entries of an AUDO list that starts at
// `listOffset` in `file` and is `length` bytes long; checks every entry.
bool Audio_WAVs(const GameDataView& file, uint32_t listOffset, uint32_t length, int32_t group);
// AGRP: the audio-group table with its names.
bool AudioGroup_Load(const GameDataChunk& chunk);

// ---- Shared helpers ------------------------------------------------------------------------
// The asset an id names: a sound, buffer sound, queue or (not destroyed)
// stream; null for anything else.
CSoundAsset* Audio_GetAsset(int32_t id);
inline bool Audio_IsQueueId(int32_t id) { return id >= AUDIO_QUEUE_BASE && id < AUDIO_STREAM_BASE; }
// Prints a pending OpenAL error with the context (null: none).
void Audio_CheckALError(const char* context);
// The first active voice with that id that is not being stopped softly.
CAudioVoice* Audio_FindVoice(int32_t voiceId);
CAudioVoice* Audio_AllocVoice(int32_t soundId, float priority);
// The asset a play names; null after a console line when there is none
// (`failure` 0) or its group is not loaded (`failure` = `unloaded`).
CSoundAsset* Audio_AssetToPlay(int32_t soundId, int32_t unloaded, int32_t* failure);
// The fields every play sets on the voice it was given; takes a new voice id.
void Audio_BeginPlay(CAudioVoice* voice, int32_t soundId, bool loop, double priority);
bool Audio_StartVoice(CSoundAsset* asset, CAudioVoice* voice);
void Audio_StopVoice(CAudioVoice* voice, bool immediate);
void Audio_ReleaseVoice(CAudioVoice* voice);
ALuint Audio_VoiceSource(const CAudioVoice* voice);
ALint Audio_SourceState(const CAudioVoice* voice);
// The gain of the asset an id names: 1.0 with none (or audio off).
float Audio_GetAssetGain(int32_t soundId);
bool Audio_VoiceIsPlaying(const CAudioVoice* voice);
bool Audio_VoiceIsPaused(const CAudioVoice* voice);
void Audio_PauseVoice(CAudioVoice* voice);
void Audio_ResumeVoice(CAudioVoice* voice);
void Audio_SetVoiceGain(CAudioVoice* voice, float gain, int32_t milliseconds);
void Audio_ApplyVoiceGain(CAudioVoice* voice);
// Frames of a fade of that many milliseconds at the game's frame rate.
int32_t Audio_FadeFrames(int32_t milliseconds);
// The frame's emitter step: positions pushed, ended voices let go.
void Audio_UpdateEmitters();
// Every emitter's voice list emptied (the voices are about to go).
void Audio_ClearEmitterVoices();
// A streamed sound's file, found in the program's folder when it is there.
void Audio_ResolveStreamPath(CSoundAsset* sound);
// Frees every asset table (sounds, names, buffer sounds, queues, streams).
void Audio_FreeAssets();
// Makes the listener when there is none and gives it the game's start values.
void Audio_InitListener();
// Sends the falloff model scripts chose (inverse distance by default).
void Audio_ApplyFalloffModel();

// ---- Buffer sounds, queues and recorders (their own module) ---------------------------------
// Where recorders capture: OpenAL's capture devices, or a test's source.
struct AudioCaptureSource {
    const char* (*deviceNames)();  // NUL-separated, ended by an empty name; null for none
    void* (*open)(const char* name, int32_t rate, int32_t samples);  // mono 16-bit; null on failure
    void (*start)(void* device);
    void (*stop)(void* device);
    void (*close)(void* device);
    int32_t (*waiting)(void* device);  // samples captured and not yet taken; -1 unknown
    void (*take)(void* device, void* into, int32_t samples);
};
extern AudioCaptureSource g_AudioCapture;
CAudioVoice* Audio_FindQueueVoice(int32_t queueId);
void Audio_ReleaseQueueBuffers(CAudioVoice* voice, int32_t soundId, bool shutdown);
void Audio_UpdateRecorders();
void Audio_UpdateQueues();
