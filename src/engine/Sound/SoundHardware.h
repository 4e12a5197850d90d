#pragma once
// The older sound back end over OpenAL and freealut: it starts and stops
// OpenAL for the whole audio system, keeps the hardware sounds of the older
// sound functions (one buffer on four sources of its own, taken in turn),
// their volume fades and the music, and runs the audio step of every frame.
// Every operation does nothing under "-noaudio".

#include <cstdint>
#include <string>

class CStream;

struct HardwareSound {
    uint32_t buffer = 0;
    uint32_t sources[4] = {};
    int32_t nextSource = 0;
    float volume = 1.0f;
    float volumeStep = 0.0f;
    int32_t fadeFrames = 0;
};

class SoundHardware {
public:
    // Readies the back end. The output device is opened, and freealut
    // started, when audio is first asked for (LegacySound_OpenDevice), and
    // the context on it when a sound first needs one: a run that never
    // touches audio (a headless one) never opens it.
    int32_t Init();
    // Audio's shutdown, then OpenAL's.
    void Quit();
    HardwareSound* Load(const uint8_t* bytes, int32_t size, int32_t index);
    void Play(HardwareSound* sound, bool loop);
    void Stop(HardwareSound* sound);
    bool Playing(HardwareSound* sound);
    void SetMasterVolume(float volume) { masterVolume = volume; }
    // A fade of a sound's volume, or of the music's.
    void SetVolume(HardwareSound* sound, float volume, int32_t milliseconds);
    void SetMusicVolume(float volume, int32_t milliseconds);
    void Tick();
    void StopMusic();
    bool PlayingMP3();
    void PlayMP3(const char* name, bool loop);
    // Plays the ".mp3" file of the same name.
    void PlayMIDI(const char* name, bool loop);

    float masterVolume = 1.0f;
};

// The back end of the run; null before start-up.
extern SoundHardware* g_SoundHardware;

// Start-up (before the sounds are prepared): LegacySound_StartHardware,
// then audio's Audio_Init.
void LegacySound_CreateHardware();
// The back end made and started, which brings OpenAL up, and the hardware
// sound table emptied. Audio_Init makes its sources on the context current
// after it.
void LegacySound_StartHardware();
// Opens the output device on the first call. Without a sound device audio
// is switched off for the run (Audio_SwitchOff), after one console line,
// and the answer is false; so it is with audio off from the start.
bool LegacySound_OpenDevice();
// OpenAL's context on that device, made and made current on the first
// call; true at once while any context is current (a test's own). False
// after a console line when none can be made, or with audio off.
bool LegacySound_OpenContext();
// The output device's name ("" without one).
const char* LegacySound_DeviceName();
// The end of the game: SoundHardware::Quit.
void LegacySound_Quit();
// The audio step of every frame, before the step.
void Audio_Update();

// The hardware sound table the older sound resources address by handle.
int32_t LegacySound_AllocEntry(int32_t kind);
// `wave`: a 32-bit byte count, then the bytes (as an AUDO entry holds them).
int32_t LegacySound_LoadWave(const uint8_t* wave, int32_t kind);
int32_t LegacySound_LoadStream(const CStream* stream, int32_t kind);
void LegacySound_PlayFile(const char* fileName, int32_t handle, bool loop);
void LegacySound_StopFile(const char* fileName, int32_t handle);
bool LegacySound_IsPlayingFile(const char* fileName, int32_t handle);
void LegacySound_SetVolume(int32_t handle, float volume, int32_t milliseconds);
void LegacySound_StopAllFiles();
