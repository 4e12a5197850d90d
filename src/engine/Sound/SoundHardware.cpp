/*
 * Plays short sounds through OpenAL and hands music to the MP3 player. The LegacySound functions
 * turn a handle into a record in s_table and pass it to the one SoundHardware object, which makes
 * the OpenAL calls. Init only sets flags; the first Load opens freealut, the device and the
 * context through LegacySound_OpenContext, and Quit takes them down again. SetVolume and
 * SetMusicVolume merely store a step and a frame count, and Tick, reached from Audio_Update,
 * applies them frame by frame. Music is matched by file name instead of by record.
 */
#include "Sound/SoundHardware.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alut.h>

#include <cstring>

#include "Code/Console.h"
#include "Platform/cARRAY_STRUCTURE.h"
#include "Sound/Audio_Internal.h"
#include "Sound/MP3_Music.h"
#include "Support/Support_Stream.h"

SoundHardware* g_SoundHardware = nullptr;

namespace {

// LegacySound_AllocEntry stores kind 3 as this value too, so one comparison finds either kind of
// music.
constexpr int32_t kMusicKind = 1;

// An entry in use may hold a null record: a music entry made by LegacySound_LoadWave, or a sound
// whose load failed. Its handle stays valid, and operations on it return early.
struct HardwareEntry {
    uint8_t inUse;
    int32_t kind;  // 1: music
    HardwareSound* record;
};

bool s_started = false;      // Init ran with audio on; Quit ends it
bool s_alut = false;         // freealut started here (it decodes the sound files)
bool s_initialised = false;  // the device is open
// Set before the first attempt, so that a failed device is not tried again until Init clears it.
bool s_deviceTried = false;
// The output device and the context made on it, when audio is first
// needed (LegacySound_OpenDevice, LegacySound_OpenContext).
ALCdevice* s_device = nullptr;
ALCcontext* s_context = nullptr;
cARRAY_STRUCTURE<HardwareEntry> s_table;
// The name given to the music player. It can differ from s_musicFile: for "song.mid" this holds
// "song.mp3", while s_musicFile keeps the caller's spelling for LegacySound_StopFile to compare.
std::string s_musicName;
float s_musicStep = 0.0f;
int32_t s_musicFadeFrames = 0;
bool s_hasMusicFile = false;
std::string s_musicFile;  // the sound file last sent to the music player

// After every OpenAL call of the back end.
void CheckErrors() {
    // Reading an error also clears it, so checking after each call ties the console line to the
    // call that failed.
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR) g_OutputConsole.Output("AL Error : %08x(%d)\n", error, error);
    const ALenum alutError = alutGetError();
    if (alutError != ALUT_ERROR_NO_ERROR) g_OutputConsole.Output("ALUT Error : %s\n", alutGetErrorString(alutError));
}

// The size test comes first because the subtraction would wrap for a text shorter than the ending.
// Case counts: "A.MP3" does not end with ".mp3".
bool EndsWith(const std::string& text, const char* end) {
    const size_t n = std::strlen(end);
    return text.size() >= n && text.compare(text.size() - n, n, end) == 0;
}

// The pointer leads into the table itself, so take it after LegacySound_AllocEntry, which may
// insert an element.
HardwareEntry* Entry(int32_t handle) {
    return handle >= 0 && handle < s_table.GetLength() ? &s_table.GetAt(handle) : nullptr;
}

// Null both for a handle outside the table and for an entry without a record; the SoundHardware
// methods accept null, so callers pass the result straight on.
HardwareSound* Record(int32_t handle) {
    const HardwareEntry* entry = Entry(handle);
    return entry != nullptr ? entry->record : nullptr;
}

void FreeRecords() {
    for (int i = 0; i < s_table.GetLength(); ++i) {
        HardwareSound* record = s_table.GetAt(i).record;
        if (record == nullptr) continue;
        // Sources go before their buffer: OpenAL refuses to delete a buffer that is still attached
        // to a source.
        alDeleteSources(4, record->sources);
        alDeleteBuffers(1, &record->buffer);
        delete record;
    }
    s_table.Clear();
}

}  // namespace

int32_t SoundHardware::Init() {
    if (g_AudioOff) return 0;
    s_musicName.clear();
    s_deviceTried = false;
    s_started = true;
    return 0;
}

void SoundHardware::Quit() {
    // Tests s_started and not g_AudioOff, so audio switched off after Init is still shut down.
    if (!s_started) return;
    Audio_Quit();
    // The records need their context for the delete calls, so they go before it is destroyed.
    FreeRecords();
    if (s_context != nullptr) {
        // A context made elsewhere may be the current one; it is left in place.
        if (alcGetCurrentContext() == s_context) alcMakeContextCurrent(nullptr);
        alcDestroyContext(s_context);
        s_context = nullptr;
    }
    // A device can be closed only once its contexts are gone.
    if (s_device != nullptr) alcCloseDevice(s_device);
    s_device = nullptr;
    // A freealut that was already running when StartAlut asked for it belongs to someone else and
    // stays up.
    if (s_alut) alutExit();
    s_alut = false;
    MP3_Stop();
    s_initialised = false;
    s_started = false;
}

// The new record passes to the caller, which puts it in s_table for FreeRecords to delete. Null
// means audio is off, the input is bad or OpenAL refused, and the entry then simply stays without
// a record.
HardwareSound* SoundHardware::Load(const uint8_t* bytes, int32_t size, int32_t) {
    if (g_AudioOff || bytes == nullptr || size < 0 || !LegacySound_OpenContext()) return nullptr;
    if (!Audio_SoundFileFits(bytes, static_cast<size_t>(size))) {
        g_OutputConsole.Output("ALUT error on load: the sound file is cut short\n");
        return nullptr;
    }
    const ALuint buffer = alutCreateBufferFromFileImage(bytes, size);
    const ALenum alutError = alutGetError();
    if (alutError != ALUT_ERROR_NO_ERROR) {
        g_OutputConsole.Output("ALUT error on load %08x(%d) : %s\n", alutError, alutError,
                               alutGetErrorString(alutError));
        return nullptr;
    }
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR) {
        g_OutputConsole.Output("AL error on load %08x(%d)\n", error, error);
        return nullptr;
    }
    auto* sound = new HardwareSound;
    sound->buffer = buffer;
    // Four sources share the one buffer, so a sound can overlap itself up to four times without a
    // second copy of its data.
    alGenSources(4, sound->sources);
    CheckErrors();
    for (ALuint source : sound->sources) {
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
        CheckErrors();
    }
    return sound;
}

void SoundHardware::Play(HardwareSound* sound, bool loop) {
    if (g_AudioOff || sound == nullptr) return;
    const ALuint source = sound->sources[sound->nextSource];
    // The sources are taken in a ring: after sources[3], (3 + 1) % 4 gives 0 again. A fifth Play
    // while the first is still sounding restarts that first source.
    sound->nextSource = (sound->nextSource + 1) % 4;
    // Set at each start because Tick skips sources that are not playing. With volume 0.5 and
    // masterVolume 0.8 the gain is 0.4.
    alSourcef(source, AL_GAIN, sound->volume * masterVolume);
    CheckErrors();
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    CheckErrors();
    alSourcePlay(source);
    CheckErrors();
}

void SoundHardware::Stop(HardwareSound* sound) {
    if (g_AudioOff || sound == nullptr) return;
    // Which of the four sources is sounding is not recorded, so all are stopped.
    for (ALuint source : sound->sources) {
        alSourceStop(source);
        CheckErrors();
    }
}

// True as soon as one of the four sources plays; a paused source does not count.
bool SoundHardware::Playing(HardwareSound* sound) {
    if (g_AudioOff || sound == nullptr) return false;
    for (ALuint source : sound->sources) {
        ALint state = AL_INITIAL;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING) return true;
    }
    return false;
}

void SoundHardware::SetVolume(HardwareSound* sound, float volume, int32_t milliseconds) {
    if (g_AudioOff || sound == nullptr) return;
    const int32_t frames = Audio_FadeFrames(milliseconds);
    // A linear fade from the present volume: 1.0 to 0.4 over 30 frames gives a step of -0.02. The
    // division needs Audio_FadeFrames to return more than zero, for 0 milliseconds as well. A new
    // fade replaces one still running.
    sound->volumeStep = (volume - sound->volume) / static_cast<float>(frames);
    sound->fadeFrames = frames;
}

void SoundHardware::SetMusicVolume(float volume, int32_t milliseconds) {
    if (g_AudioOff) return;
    const int32_t frames = Audio_FadeFrames(milliseconds);
    s_musicStep = (volume - g_MusicVolume) / static_cast<float>(frames);
    s_musicFadeFrames = frames;
}

void SoundHardware::Tick() {
    if (g_AudioOff) return;
    // OpenAL keeps its error state in the context, so there is nothing to read before one is
    // current.
    if (alcGetCurrentContext() != nullptr) Audio_CheckALError("SoundHardware::Tick");
    for (int i = 0; i < s_table.GetLength(); ++i) {
        const HardwareEntry& entry = s_table.GetAt(i);
        HardwareSound* sound = entry.record;
        if (!entry.inUse || sound == nullptr || sound->fadeFrames <= 0) continue;
        const float volume = sound->volume + sound->volumeStep;
        // Rounding in the summed steps, or a target outside 0 to 1, could carry the volume past
        // the range.
        sound->volume = volume < 0.0f ? 0.0f : volume > 1.0f ? 1.0f : volume;
        --sound->fadeFrames;
        for (ALuint source : sound->sources) {
            ALint state = AL_INITIAL;
            alGetSourcei(source, AL_SOURCE_STATE, &state);
            if (state == AL_PLAYING) alSourcef(source, AL_GAIN, sound->volume * masterVolume);
        }
    }
    // The music takes its volume as it comes, unclamped.
    if (s_musicFadeFrames > 0) {
        --s_musicFadeFrames;
        g_MusicVolume += s_musicStep;
        MP3_SetVolume(g_MusicVolume);
    }
}

void SoundHardware::StopMusic() {
    if (g_AudioOff) return;
    // An empty name tells the next PlayMP3 or PlayMIDI that nothing has to be stopped first.
    s_musicName.clear();
    MP3_Stop();
}

bool SoundHardware::PlayingMP3() { return !g_AudioOff && MP3_IsPlaying(); }

void SoundHardware::PlayMP3(const char* name, bool loop) {
    if (g_AudioOff || name == nullptr) return;
    // The name stays set when a piece ends by itself, so this may stop a player that is already
    // idle. `name` must not point into s_musicName, which is cleared here before the copy.
    if (!s_musicName.empty()) StopMusic();
    s_musicName = name;
    MP3_Play(s_musicName.c_str(), loop);
}

void SoundHardware::PlayMIDI(const char* name, bool loop) {
    if (g_AudioOff || name == nullptr) return;
    if (!s_musicName.empty()) StopMusic();
    // MIDI has no player here: the ".mp3" of the same name plays instead.
    s_musicName = name;
    const size_t dot = s_musicName.rfind('.');
    // Replaces what follows the last dot: "song.midi" has it at 4, so the text from 5 on becomes
    // "mp3". A name without a dot is played as it stands.
    if (dot != std::string::npos) s_musicName.replace(dot + 1, std::string::npos, "mp3");
    MP3_Play(s_musicName.c_str(), loop);
}

// ---- Start-up, frame and end --------------------------------------------------------------

void LegacySound_CreateHardware() {
    // The back end comes first, since Audio_Init is handed the object made here.
    LegacySound_StartHardware();
    Audio_Init(g_SoundHardware);
}

void LegacySound_StartHardware() {
    delete g_SoundHardware;
    g_SoundHardware = new SoundHardware;
    g_SoundHardware->Init();
    // Handles from an earlier start mean nothing after this; numbering begins again at 0.
    FreeRecords();
}

namespace {

// freealut, which decodes the sound files; one that another part of the
// process started already serves as well.
bool StartAlut() {
    if (s_alut) return true;
    if (alutInitWithoutContext(nullptr, nullptr)) {
        s_alut = true;
        return true;
    }
    const ALenum error = alutGetError();
    // freealut reports this when it is already initialised. s_alut stays false, which keeps Quit
    // from ending it.
    if (error == ALUT_ERROR_INVALID_OPERATION) return true;
    g_OutputConsole.Output("ALUT Error : %s\n", alutGetErrorString(error));
    return false;
}

}  // namespace

// True does not prove that a device is open: it is also the answer when there is no back end or an
// attempt was made before. LegacySound_OpenContext therefore tests s_initialised as well.
bool LegacySound_OpenDevice() {
    if (g_AudioOff) return false;
    // Without the back end (a test's own context) there is nothing to open.
    if (s_initialised || s_deviceTried || g_SoundHardware == nullptr) return true;
    s_deviceTried = true;
    if (!StartAlut()) {
        Audio_SwitchOff();
        return false;
    }
    s_device = alcOpenDevice(nullptr);
    if (s_device == nullptr) {
        // No sound server or card: the run goes on silent.
        g_OutputConsole.Output("ALUT Error : %s\n", alutGetErrorString(ALUT_ERROR_OPEN_DEVICE));
        Audio_SwitchOff();
        return false;
    }
    s_initialised = true;
    return true;
}

bool LegacySound_OpenContext() {
    if (alcGetCurrentContext() != nullptr) return StartAlut();
    if (!LegacySound_OpenDevice() || !s_initialised) return false;
    s_context = alcCreateContext(s_device, nullptr);
    if (s_context == nullptr || !alcMakeContextCurrent(s_context)) {
        g_OutputConsole.Output("ALUT Error : %s\n", alutGetErrorString(s_context == nullptr ? ALUT_ERROR_CREATE_CONTEXT
                                                                                         : ALUT_ERROR_MAKE_CONTEXT_CURRENT));
        // A context that cannot be made current is destroyed at once. Audio stays on in this case,
        // so a later call tries again on the open device.
        if (s_context != nullptr) alcDestroyContext(s_context);
        s_context = nullptr;
        return false;
    }
    return true;
}

// Asks without opening: the name is empty until something has opened the device.
const char* LegacySound_DeviceName() {
    const ALCchar* name = s_device != nullptr ? alcGetString(s_device, ALC_DEVICE_SPECIFIER) : nullptr;
    return name != nullptr ? name : "";
}

void LegacySound_Quit() {
    if (g_SoundHardware != nullptr) g_SoundHardware->Quit();
}

void Audio_Update() {
    if (g_AudioOff) return;
    if (g_SoundHardware != nullptr) g_SoundHardware->Tick();
    Audio_Tick();
}

// ---- The hardware sound table ----------------------------------------------------------------

int32_t LegacySound_AllocEntry(int32_t kind) {
    // Takes the first free slot, or appends one when all are in use; the handle is the slot's
    // index.
    int32_t handle = 0;
    while (handle < s_table.GetLength() && s_table.GetAt(handle).inUse) ++handle;
    if (handle == s_table.GetLength()) s_table.InsertAt(handle, HardwareEntry{});
    s_table.SetAt(handle, HardwareEntry{1, kind == 3 ? kMusicKind : kind, nullptr});
    return handle;
}

int32_t LegacySound_LoadWave(const uint8_t* wave, int32_t kind) {
    const int32_t handle = LegacySound_AllocEntry(kind);
    HardwareEntry* entry = Entry(handle);
    if (wave != nullptr && entry->kind != kMusicKind && g_SoundHardware != nullptr) {
        int32_t size = 0;
        // Copied bytewise because `wave` may be unaligned. A count of 1000 means the sound is the
        // 1000 bytes from wave + 4; Load rejects a negative count.
        std::memcpy(&size, wave, 4);
        entry->record = g_SoundHardware->Load(wave + 4, size, handle);
    }
    return handle;
}

int32_t LegacySound_LoadStream(const CStream* stream, int32_t kind) {
    const int32_t handle = LegacySound_AllocEntry(kind);
    if (stream != nullptr && g_SoundHardware != nullptr) {
        Entry(handle)->record =
            g_SoundHardware->Load(stream->GetBuffer(), static_cast<int32_t>(stream->GetSize()), handle);
    }
    return handle;
}

void LegacySound_PlayFile(const char* fileName, int32_t handle, bool loop) {
    if (g_SoundHardware == nullptr) return;
    const std::string name = fileName != nullptr ? fileName : "";
    // The ending of the name decides, not the entry's kind; any other name, an empty one included,
    // plays the handle's record.
    if (EndsWith(name, ".mp3") || EndsWith(name, ".mid") || EndsWith(name, ".midi")) {
        s_hasMusicFile = true;
        s_musicFile = name;
        if (EndsWith(name, ".mp3")) {
            g_SoundHardware->PlayMP3(name.c_str(), loop);
        } else {
            g_SoundHardware->PlayMIDI(name.c_str(), loop);
        }
        return;
    }
    g_SoundHardware->Play(Record(handle), loop);
}

void LegacySound_StopFile(const char* fileName, int32_t handle) {
    if (g_SoundHardware == nullptr) return;
    // Only the music file sent last is matched. Another name falls through to the handle, where a
    // null record makes Stop return.
    if (s_hasMusicFile && fileName != nullptr && s_musicFile == fileName) {
        g_SoundHardware->StopMusic();
        s_hasMusicFile = false;
        s_musicFile.clear();
        return;
    }
    g_SoundHardware->Stop(Record(handle));
}

bool LegacySound_IsPlayingFile(const char* fileName, int32_t handle) {
    if (g_SoundHardware == nullptr) return false;
    if (s_hasMusicFile && fileName != nullptr && s_musicFile == fileName) return g_SoundHardware->PlayingMP3();
    return g_SoundHardware->Playing(Record(handle));
}

void LegacySound_SetVolume(int32_t handle, float volume, int32_t milliseconds) {
    const HardwareEntry* entry = Entry(handle);
    if (g_SoundHardware == nullptr || entry == nullptr) return;
    // There is one music volume, so fading through any music handle changes it for whatever music
    // plays.
    if (entry->kind == kMusicKind) {
        g_SoundHardware->SetMusicVolume(volume, milliseconds);
    } else {
        g_SoundHardware->SetVolume(entry->record, volume, milliseconds);
    }
}

void LegacySound_StopAllFiles() {
    if (g_SoundHardware == nullptr) return;
    for (int i = 0; i < s_table.GetLength(); ++i) g_SoundHardware->Stop(s_table.GetAt(i).record);
    g_SoundHardware->StopMusic();
}
