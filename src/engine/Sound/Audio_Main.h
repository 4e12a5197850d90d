#pragma once
// The newer audio system as the rest of the engine sees it: the two
// switches, the sound assets and their chunk readers, and the operations
// that scripts and the engine's own steps reach. Every operation tests the
// switches itself and reports failure through its result and a console
// line, never through a script error.
//
// Ids: sounds of the game data from 0, buffer sounds 100000 + n, play
// queues 200000 + n, streams 300000 + n, voices from 400001.

#include <cstdint>

constexpr int32_t AUDIO_BUFFER_SOUND_BASE = 100000;
constexpr int32_t AUDIO_QUEUE_BASE = 200000;
constexpr int32_t AUDIO_STREAM_BASE = 300000;
constexpr int32_t AUDIO_VOICE_BASE = 400000;
// A voice is heard at full gain up to this distance, whatever the falloff.
constexpr float AUDIO_DEFAULT_MAX_DISTANCE = 100000.0f;

// ---- Switches ------------------------------------------------------------------------------
// "-noaudio", or no sound device: every audio operation does nothing. The
// device is opened when audio is first needed (a sound played, decoded or
// recorded): a machine without one is found then, and from there on the run
// is silent as under "-noaudio".
extern bool g_AudioOff;
// Audio found off when the device was first needed: switched off as start-up
// switches it under "-noaudio".
void Audio_SwitchOff();
// The game data's options chose the newer system (OPTN's newer-audio bit).
bool Audio_NewSystem();

// ---- Sound assets and chunks ---------------------------------------------------------------
// Registers the SOND, AUDO and AGRP readers with the chunk walk.
void Audio_RegisterChunkReaders();
// Readies every sound at start-up (the game preparation, after Audio_Init);
// what costs (decoding into OpenAL buffers) waits for each sound's first play.
void Audio_PrepareSounds();
bool Audio_Exists(int32_t id);
// "<undefined>" for an id without a name; the text stays the table's.
const char* Audio_GetName(int32_t id);
// The last sound of exactly that name, -1 when none.
int Audio_FindAssetByName(const char* name);
int32_t Audio_GetAssetCount();
const char* Audio_GetAssetName(int32_t index);
// 1 streamed from a file, 0 any other sound, -1 none.
int32_t Audio_GetType(int32_t id);
int32_t Audio_CreateStream(const char* fileName);
int32_t Audio_DestroyStream(int32_t id);

// ---- Start-up, frame and shutdown -----------------------------------------------------------
// `backEnd` is the legacy sound hardware, kept and not used. OpenAL's
// context and the voices' sources wait for Audio_Wake.
void Audio_Init(void* backEnd);
// Makes OpenAL's context and the source pool, once: what plays, decodes or
// records a sound calls it first. Until then nothing plays, and the frame
// step runs only the fades. False, with audio switched off, when no
// context can be made.
bool Audio_Wake();
bool Audio_IsAwake();
// Audio is on, the new system runs it, and it is awake (woken here): what
// starts a voice asks this first.
bool Audio_ReadyToPlay();
void Audio_Tick();
void Audio_Quit();
void Audio_SetChannelCount(int32_t count);
// The OpenAL output device in use ("" without one).
const char* Audio_GetDeviceName();
// Capture devices that recording could use: the device list is read anew.
int32_t Audio_GetRecorderCount();
// {"name", "index", "data_format", "sample_rate", "channels"} of a listed
// device as a new ds_map; -1 for none.
int32_t Audio_GetRecorderInfo(int32_t device);
// Opens and starts the device's capture: the recorder's slot, or -1.
int32_t Audio_StartRecording(int32_t device);
// 0, or -1 when the slot holds no recording recorder.
int32_t Audio_StopRecording(int32_t slot);

// ---- Buffer sounds and play queues --------------------------------------------------------
// A sound of bytes of a script buffer (format 1 u8 or 4 s16; channels 0
// mono, 1 stereo, 2 3d): its id, or -1.
int32_t Audio_CreateBufferSound(int32_t bufferId, int32_t format, int32_t rate, int32_t offset, int32_t length,
                                int32_t channels);
bool Audio_FreeBufferSound(int32_t id);
int32_t Audio_CreatePlayQueue(int32_t format, int32_t rate, int32_t channels);
// Queues bytes of a buffer on the queue's voice: the voice's id, or -1.
int32_t Audio_QueueSound(int32_t queueId, int32_t bufferId, int32_t offset, int32_t length);
bool Audio_FreePlayQueue(int32_t queueId);

// ---- Voices ------------------------------------------------------------------------------------
int32_t Audio_PlaySound(int32_t soundId, double priority, bool loop);
int32_t Audio_PlaySoundAt(int32_t soundId, double x, double y, double z, double reference, double maximum,
                          double factor, bool loop, double priority);
void Audio_StopSound(int32_t id);
void Audio_StopAll(bool immediate);

// ---- Gain, pitch, pause, position and length --------------------------------------------------
void Audio_SetGain(int32_t id, float gain, int32_t milliseconds);
float Audio_GetGain(int32_t id);
void Audio_SetPitch(int32_t id, float pitch);
float Audio_GetPitch(int32_t id);
void Audio_PauseSound(int32_t id);
void Audio_ResumeSound(int32_t id);
void Audio_PauseAll();
void Audio_ResumeAll();
bool Audio_IsPlaying(int32_t id);
bool Audio_IsPaused(int32_t id);
float Audio_GetLength(int32_t id);
void Audio_SetTrackPos(int32_t id, float seconds);
float Audio_GetTrackPos(int32_t id);

// ---- Emitters, the listener and falloff --------------------------------------------------------
int32_t Audio_CreateEmitter();
void Audio_FreeEmitter(int32_t index);
bool Audio_EmitterExists(int32_t index);
void Audio_SetEmitterPosition(int32_t index, double x, double y, double z);
void Audio_SetEmitterVelocity(int32_t index, double x, double y, double z);
void Audio_GetEmitterPosition(int32_t index, float out[3]);
void Audio_GetEmitterVelocity(int32_t index, float out[3]);
void Audio_SetEmitterGain(int32_t index, double gain);
float Audio_GetEmitterGain(int32_t index);
void Audio_SetEmitterPitch(int32_t index, double pitch);
float Audio_GetEmitterPitch(int32_t index);
void Audio_SetEmitterFalloff(int32_t index, double reference, double maximum, double factor);
int32_t Audio_GetEmitterListenerMask(int32_t index);
void Audio_SetEmitterListenerMask(int32_t index, int32_t mask);
int32_t Audio_PlaySoundOn(int32_t emitter, int32_t soundId, bool loop, double priority);

void Audio_SetListenerPosition(int32_t index, double x, double y, double z);
void Audio_SetListenerVelocity(int32_t index, double x, double y, double z);
void Audio_SetListenerOrientation(int32_t index, double atX, double atY, double atZ, double upX, double upY,
                                  double upZ);
int32_t Audio_GetListenerData(int32_t index);
void Audio_SetMasterGain(int32_t index, double gain);
float Audio_GetMasterGain(int32_t index);
int32_t Audio_GetListenerCount();
int32_t Audio_GetListenerInfo(int32_t index);
void Audio_SetFalloffModel(int32_t model);
int32_t Audio_GetListenerMask();
void Audio_SetListenerMask(int32_t mask);
int32_t Audio_GetSoundListenerMask(int32_t id);
void Audio_SetSoundListenerMask(int32_t id, int32_t mask);

// ---- The debug overlay's views --------------------------------------------------------------
// The debug flag word's bits that switch them on (audio_debug,
// audio_sync_group_debug).
constexpr int32_t AUDIO_DEBUG_SOURCES = 16;
constexpr int32_t AUDIO_DEBUG_SYNC_GROUPS = 32;
// One line per playing source of the pool: its name, buffer, processed and
// queued counts, gain and sample offset, then a box per queued buffer with
// a bar at the play position in the first. Reads OpenAL only.
void Audio_DrawDebugOverlay();
// The sync groups' view: the group chosen by audio_sync_group_debug, its
// source's queued blocks and a line per sound.
void Audio_DebugSyncGroups();
