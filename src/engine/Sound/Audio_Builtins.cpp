// The audio built-ins, registered in one fixed order: the 23 older sound
// functions, the 18 CD functions and MCI_command, and the 93 functions of
// the newer system. Every "audio_" built-in is a thin wrapper: with audio
// off it leaves its result as the caller prepared it (audio_stop_recording
// alone always runs); otherwise it reads its arguments, calls one
// operation and sets the result.
#include "Sound/Audio_Builtins.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Code/BuiltinArgs.h"
#include "Code/BuiltinTable.h"
#include "Code/Console.h"
#include "Code/ErrorReport.h"
#include "Core/RunFlags.h"
#include "Sound/Audio_Group.h"
#include "Sound/Audio_Internal.h"
#include "Sound/Audio_Ogg.h"
#include "Sound/CD_Audio.h"
#include "Sound/SoundHardware.h"
#include "Sound/Sound_Main.h"

// One head for the wrappers, so each has the signature the built-in table stores. Most bodies use
// only some of the five parameters, and maybe_unused keeps the rest from raising warnings. A
// template line may stand directly before the macro, since it expands to an ordinary function
// head.
#define AUDIO_BUILTIN(name)                                                                               \
    void name([[maybe_unused]] ScriptValue* result, [[maybe_unused]] CInstance* self,                      \
              [[maybe_unused]] CInstance* other, [[maybe_unused]] int argc, [[maybe_unused]] ScriptValue* arg)

namespace {

// Takes a double, so int32_t and float answers widen without loss and share this one setter.
void Real(ScriptValue* result, double value) { ScriptValue_SetReal(result, value); }
// Scripts receive a truth value as a number: exactly 1.0 or 0.0.
void Truth(ScriptValue* result, bool value) { ScriptValue_SetReal(result, value ? 1.0 : 0.0); }
// The cast to unsigned comes before the widening to a real, so a mask with its top bit set stays
// positive. A mask of -1, all 32 bits set, reaches the script as 4294967295 and not as -1.
void Mask(ScriptValue* result, int32_t mask) { ScriptValue_SetReal(result, static_cast<uint32_t>(mask)); }

// A real, its value as the caller prepared it.
void RealKind(ScriptValue* result) {
    // A result that is already real keeps both its kind and its value; the rest of the function is
    // for other kinds only.
    if (result->kind == ValueKind::Real) return;
    // The old content must be released before the kind is overwritten, because afterwards nothing
    // records what the value held.
    ScriptValue_Free(result);
    result->kind = ValueKind::Real;
}

// Shorthands for reading the argument at a zero-based index. C++ does not fix the order in which
// the arguments of one call are evaluated, so a wrapper that needs its reads in a set order must
// put them in separate statements, as F_SoundFade does.
int32_t I(ScriptValue* arg, int index) { return Arg_GetInt32(arg, index); }
double R(ScriptValue* arg, int index) { return Arg_GetReal(arg, index); }
float F(ScriptValue* arg, int index) { return Arg_GetFloat(arg, index); }

// The wrapper rule: under "-noaudio" the result stays untouched.
template <BuiltinFunction body>
AUDIO_BUILTIN(Audio) {
    // The test is made on every call, and the body, which holds the argument reads, is skipped
    // whole, so with audio off a wrong argument raises no error either. The body is a template
    // parameter, so each instance is a plain function that fits the table.
    if (!g_AudioOff) body(result, self, other, argc, arg);
}

// ---- The older sound functions: nothing while the newer system is in use ----

bool OlderSystemOn() { return !g_AudioOff && !Audio_NewSystem(); }

// The sound of an index, with its hardware entry loaded; null after the
// run-time error when there is none.
CSound* SoundNamed(int32_t index) {
    // An index without a sound gives null here, and callers must test for it; the error is raised
    // in this one place, so they only need to skip their work.
    CSound* sound = Sound_Get(index);
    if (sound == nullptr) {
        Error_ReportRuntime("Sound does not exist.", false);
        return nullptr;
    }
    // Called for its effect, with the returned id dropped. Callers read sound->handle straight
    // after this function returns, so the load has to happen before that.
    sound->GetHardwareId();
    return sound;
}

// Reads the arguments after the index from the last to the second, in
// their kinds ('r' real, 'i' integer), so that a wrong kind further on is
// reported first.
void ReadRest(ScriptValue* arg, const char* kinds) {
    // The letter at n - 1 describes argument n, because argument 0 is the sound index and has no
    // letter. For "rri" the loop reads argument 3 as an integer, then arguments 2 and 1 as reals.
    // An empty list reads nothing.
    for (int n = static_cast<int>(std::strlen(kinds)); n >= 1; --n) {
        if (kinds[n - 1] == 'i') {
            // The value is dropped; the read is made so that an argument of the wrong kind is
            // still reported.
            I(arg, n);
        } else {
            R(arg, n);
        }
    }
}

void PlayOlder(int32_t index, bool loop) {
    // For a missing sound the run-time error has already been raised by SoundNamed, and nothing is
    // played.
    if (CSound* sound = SoundNamed(index)) Sound_PlayOlder(sound, loop);
}

AUDIO_BUILTIN(F_SoundPlay) {
    // The index is read before the gate, so it is checked even while the older system is off.
    // F_SoundLoop reads it only behind the gate; swapping the two lines here would change when a
    // bad argument is reported.
    const int32_t index = I(arg, 0);
    if (OlderSystemOn()) PlayOlder(index, false);
}
AUDIO_BUILTIN(F_SoundLoop) {
    if (OlderSystemOn()) PlayOlder(I(arg, 0), true);
}
AUDIO_BUILTIN(F_SoundStop) {
    // Read before the gate, as in F_SoundPlay.
    const int32_t index = I(arg, 0);
    if (!OlderSystemOn()) return;
    // Stopping goes through SoundNamed too, so the hardware entry is loaded if need be and the
    // handle passed on is current.
    if (CSound* sound = SoundNamed(index)) LegacySound_StopFile(sound->fileName, sound->handle);
}
AUDIO_BUILTIN(F_SoundStopAll) {
    if (OlderSystemOn()) LegacySound_StopAllFiles();
}
AUDIO_BUILTIN(F_SoundIsPlaying) {
    // With the gate closed the result is left as the caller prepared it, not set to 0.
    if (!OlderSystemOn()) return;
    CSound* sound = Sound_Get(I(arg, 0));  // none: 0, without an error
    // The null test must come first: && then skips the member accesses for a missing sound.
    // GetHardwareId is used here in place of the handle field, because Sound_Get, unlike
    // SoundNamed, is not followed by a load.
    Truth(result, sound != nullptr && LegacySound_IsPlayingFile(sound->fileName, sound->GetHardwareId()));
}
AUDIO_BUILTIN(F_SoundVolume) {
    if (!OlderSystemOn()) return;
    if (CSound* sound = SoundNamed(I(arg, 0))) {
        // The volume is stored in the sound before it is applied, so it also holds for later
        // plays: Sound_PlayOlder sets the stored value again each time.
        sound->volume = R(arg, 1);
        // The last argument is a time in milliseconds, as F_SoundFade shows, so 1 makes the change
        // practically at once.
        LegacySound_SetVolume(sound->handle, static_cast<float>(sound->volume), 1);
    }
}
AUDIO_BUILTIN(F_SoundFade) {
    if (!OlderSystemOn()) return;
    if (CSound* sound = SoundNamed(I(arg, 0))) {
        // The third argument is read in its own statement before the second, which fixes the order
        // in which wrong kinds are reported.
        const int32_t milliseconds = I(arg, 2);
        // The target volume is not stored in the sound. With a stored volume of 0.8, a fade to 0.2
        // over 1000 ms lasts until the next play, which starts again at 0.8.
        LegacySound_SetVolume(sound->handle, static_cast<float>(R(arg, 1)), milliseconds);
    }
}
AUDIO_BUILTIN(F_SoundGlobalVolume) {
    if (!OlderSystemOn()) return;
    // Read before the hardware test, so the argument is checked even when there is no sound
    // hardware.
    const float volume = F(arg, 0);
    // Without sound hardware the volume is dropped; it is not kept for later.
    if (g_SoundHardware != nullptr) g_SoundHardware->SetMasterVolume(volume);
}
// Tempo and search folder: read, and nothing to do on this back end.
AUDIO_BUILTIN(F_SoundBackgroundTempo) {
    if (OlderSystemOn()) R(arg, 0);
}
AUDIO_BUILTIN(F_SoundSetSearchDirectory) {
    if (OlderSystemOn()) Arg_GetString(arg, 0);
}

// Pan, effects and 3D settings: the sound is looked up (and loaded), its
// arguments read, and nothing else happens on this back end. The last
// three 3D settings are gated by "-noaudio" alone.
template <const char* kKinds, bool kNoAudioGateOnly = false>
AUDIO_BUILTIN(F_SoundSetting) {
    // With kNoAudioGateOnly set, the second half of the test is always false, so the function goes
    // on while the newer system is in use. A missing sound then still raises the run-time error
    // for sound_3d_set_sound_velocity, while sound_3d_set_sound_position returns quietly.
    if (g_AudioOff || (!kNoAudioGateOnly && Audio_NewSystem())) return;
    // The index is read first and the others only if the sound exists, so a missing sound is
    // reported before any wrong kind in the later arguments.
    if (SoundNamed(I(arg, 0)) != nullptr) ReadRest(arg, kKinds);
}
// Kind lists for ReadRest. They are named arrays because a string literal cannot be a template
// argument. Each has one letter for each argument after the index, so its length plus one must
// equal the argument count in the table: "rrr" goes with 4. A longer list would read past the
// arguments given.
constexpr char kR[] = "r", kI[] = "i", kRR[] = "rr", kRRR[] = "rrr", kRRRR[] = "rrrr", kII[] = "ii";
// kChorus serves both the chorus and the flanger entry, which take the same seven settings;
// changing it changes both.
constexpr char kChorus[] = "rrrriri", kCompressor[] = "rrrrrr", kEcho[] = "rrrri", kCone[] = "rrriir";

// ---- CD audio and MCI ------------------------------------------------------------------------

template <void (*op)()>
AUDIO_BUILTIN(F_CdDo) {
    // The CD and MCI wrappers test neither "-noaudio" nor the system in use; the call goes
    // straight through. The operation is a template parameter, so one body serves each CD function
    // of the same shape.
    op();
}
template <void (*op)(int)>
AUDIO_BUILTIN(F_CdDo1) {
    // The one-argument form; the script's number is converted to an integer before the operation
    // sees it.
    op(I(arg, 0));
}
template <bool (*op)()>
AUDIO_BUILTIN(F_CdIs) {
    Truth(result, op());
}
template <int (*op)()>
AUDIO_BUILTIN(F_CdNumber) {
    Real(result, op());
}
AUDIO_BUILTIN(F_CdTrackLength) { Real(result, CD_GetTrackLength(I(arg, 0))); }
AUDIO_BUILTIN(F_CdPlay) { CD_Play(I(arg, 0), I(arg, 1)); }
AUDIO_BUILTIN(F_MciCommand) {
    const char* command = Arg_GetString(arg, 0);
    // A null string is replaced by an empty one before it reaches MCI_Command, and the answer goes
    // back to the script as a string.
    ScriptValue_SetString(result, MCI_Command(command != nullptr ? command : "").c_str());
}

// ---- Playing and stopping -------------------------------------------------------------------

AUDIO_BUILTIN(F_AudioSystem) { Truth(result, Audio_NewSystem()); }
AUDIO_BUILTIN(F_ChannelNum) { Audio_SetChannelCount(I(arg, 0)); }
// Flags arrive as numbers and count as true only above 0: 1 gives true, while 0 and -1 give false.
// The same test is used for the other flags in these wrappers.
AUDIO_BUILTIN(F_PlaySound) { Real(result, Audio_PlaySound(I(arg, 0), R(arg, 1), I(arg, 2) > 0)); }
AUDIO_BUILTIN(F_PlaySoundAt) {
    // Nine arguments, 0 to 8, passed on in script order. Only the first and the flag at 7 are read
    // as integers; the rest stay reals.
    Real(result, Audio_PlaySoundAt(I(arg, 0), R(arg, 1), R(arg, 2), R(arg, 3), R(arg, 4), R(arg, 5), R(arg, 6),
                                   I(arg, 7) > 0, R(arg, 8)));
}
AUDIO_BUILTIN(F_PlaySoundOn) { Real(result, Audio_PlaySoundOn(I(arg, 0), I(arg, 1), I(arg, 2) > 0, R(arg, 3))); }
AUDIO_BUILTIN(F_StopSound) { Audio_StopSound(I(arg, 0)); }
AUDIO_BUILTIN(F_StopAll) { Audio_StopAll(false); }
AUDIO_BUILTIN(F_PauseSound) { Audio_PauseSound(I(arg, 0)); }
AUDIO_BUILTIN(F_ResumeSound) { Audio_ResumeSound(I(arg, 0)); }
AUDIO_BUILTIN(F_PauseAll) { Audio_PauseAll(); }
AUDIO_BUILTIN(F_ResumeAll) { Audio_ResumeAll(); }
AUDIO_BUILTIN(F_IsPlaying) { Truth(result, Audio_IsPlaying(I(arg, 0))); }
AUDIO_BUILTIN(F_IsPaused) { Truth(result, Audio_IsPaused(I(arg, 0))); }
AUDIO_BUILTIN(F_Exists) { Truth(result, Audio_Exists(I(arg, 0))); }
AUDIO_BUILTIN(F_GetType) { Real(result, Audio_GetType(I(arg, 0))); }
// The name goes back as a string, so the result changes kind here, unlike in the numeric queries
// around it.
AUDIO_BUILTIN(F_GetName) { ScriptValue_SetString(result, Audio_GetName(I(arg, 0))); }

// ---- Gain, pitch, position and length ----------------------------------------------------------

AUDIO_BUILTIN(F_SoundGain) { Audio_SetGain(I(arg, 0), F(arg, 1), I(arg, 2)); }
AUDIO_BUILTIN(F_SoundGetGain) { Real(result, Audio_GetGain(I(arg, 0))); }
AUDIO_BUILTIN(F_SoundPitch) { Audio_SetPitch(I(arg, 0), F(arg, 1)); }
AUDIO_BUILTIN(F_SoundGetPitch) { Real(result, Audio_GetPitch(I(arg, 0))); }
AUDIO_BUILTIN(F_SoundLength) { Real(result, Audio_GetLength(I(arg, 0))); }
AUDIO_BUILTIN(F_SetTrackPosition) { Audio_SetTrackPos(I(arg, 0), F(arg, 1)); }
AUDIO_BUILTIN(F_GetTrackPosition) { Real(result, Audio_GetTrackPos(I(arg, 0))); }

// ---- Listener, falloff and masks -------------------------------------------------------------

AUDIO_BUILTIN(F_FalloffSetModel) { Audio_SetFalloffModel(I(arg, 0)); }
// The short form acts on listener 0; F_SetMasterGain calls the same operation with the listener
// taken from the script, so its gain moves to argument 1.
AUDIO_BUILTIN(F_MasterGain) { Audio_SetMasterGain(0, R(arg, 0)); }
AUDIO_BUILTIN(F_SetMasterGain) { Audio_SetMasterGain(I(arg, 0), R(arg, 1)); }
AUDIO_BUILTIN(F_GetMasterGain) { Real(result, Audio_GetMasterGain(I(arg, 0))); }
// The older listener calls have no listener argument and always act on listener 0. The "Set" forms
// further down take it as argument 0, which shifts every other index up by one.
AUDIO_BUILTIN(F_ListenerPosition) { Audio_SetListenerPosition(0, R(arg, 0), R(arg, 1), R(arg, 2)); }
AUDIO_BUILTIN(F_ListenerVelocity) { Audio_SetListenerVelocity(0, R(arg, 0), R(arg, 1), R(arg, 2)); }
AUDIO_BUILTIN(F_ListenerOrientation) {
    Audio_SetListenerOrientation(0, R(arg, 0), R(arg, 1), R(arg, 2), R(arg, 3), R(arg, 4), R(arg, 5));
}
AUDIO_BUILTIN(F_ListenerSetPosition) { Audio_SetListenerPosition(I(arg, 0), R(arg, 1), R(arg, 2), R(arg, 3)); }
AUDIO_BUILTIN(F_ListenerSetVelocity) { Audio_SetListenerVelocity(I(arg, 0), R(arg, 1), R(arg, 2), R(arg, 3)); }
AUDIO_BUILTIN(F_ListenerSetOrientation) {
    Audio_SetListenerOrientation(I(arg, 0), R(arg, 1), R(arg, 2), R(arg, 3), R(arg, 4), R(arg, 5), R(arg, 6));
}
AUDIO_BUILTIN(F_ListenerGetData) { Real(result, Audio_GetListenerData(I(arg, 0))); }
AUDIO_BUILTIN(F_GetListenerCount) { Real(result, Audio_GetListenerCount()); }
AUDIO_BUILTIN(F_GetListenerInfo) { Real(result, Audio_GetListenerInfo(I(arg, 0))); }
// Listener masks are returned through Mask and not Real, so that bit 31 does not turn the number
// negative. The sound and emitter masks below do the same.
AUDIO_BUILTIN(F_GetListenerMask) { Mask(result, Audio_GetListenerMask()); }
AUDIO_BUILTIN(F_SetListenerMask) { Audio_SetListenerMask(I(arg, 0)); }
AUDIO_BUILTIN(F_SoundGetListenerMask) { Mask(result, Audio_GetSoundListenerMask(I(arg, 0))); }
AUDIO_BUILTIN(F_SoundSetListenerMask) { Audio_SetSoundListenerMask(I(arg, 0), I(arg, 1)); }
AUDIO_BUILTIN(F_EmitterGetListenerMask) { Mask(result, Audio_GetEmitterListenerMask(I(arg, 0))); }
AUDIO_BUILTIN(F_EmitterSetListenerMask) { Audio_SetEmitterListenerMask(I(arg, 0), I(arg, 1)); }

// ---- Emitters --------------------------------------------------------------------------------

AUDIO_BUILTIN(F_EmitterCreate) { Real(result, Audio_CreateEmitter()); }
AUDIO_BUILTIN(F_EmitterFree) { Audio_FreeEmitter(I(arg, 0)); }
AUDIO_BUILTIN(F_EmitterExists) { Truth(result, Audio_EmitterExists(I(arg, 0))); }
AUDIO_BUILTIN(F_EmitterPosition) { Audio_SetEmitterPosition(I(arg, 0), R(arg, 1), R(arg, 2), R(arg, 3)); }
AUDIO_BUILTIN(F_EmitterVelocity) { Audio_SetEmitterVelocity(I(arg, 0), R(arg, 1), R(arg, 2), R(arg, 3)); }
// One body for the six emitter read-outs: get chooses position or velocity, and component picks x,
// y or z as 0, 1 or 2.
template <void (*get)(int32_t, float*), int component>
AUDIO_BUILTIN(F_EmitterGet) {
    // Not initialised here, so the value returned is whatever get wrote; a getter used with this
    // template has to fill all three places.
    float v[3];
    get(I(arg, 0), v);
    // The component must be 0 to 2, the bounds of v. audio_emitter_get_vy, for example, uses the
    // velocity getter with component 1.
    Real(result, v[component]);
}
AUDIO_BUILTIN(F_EmitterGain) { Audio_SetEmitterGain(I(arg, 0), R(arg, 1)); }
AUDIO_BUILTIN(F_EmitterPitch) { Audio_SetEmitterPitch(I(arg, 0), R(arg, 1)); }
AUDIO_BUILTIN(F_EmitterGetGain) { Real(result, Audio_GetEmitterGain(I(arg, 0))); }
AUDIO_BUILTIN(F_EmitterGetPitch) { Real(result, Audio_GetEmitterPitch(I(arg, 0))); }
AUDIO_BUILTIN(F_EmitterFalloff) { Audio_SetEmitterFalloff(I(arg, 0), R(arg, 1), R(arg, 2), R(arg, 3)); }

// ---- Audio groups ----------------------------------------------------------------------------

AUDIO_BUILTIN(F_GroupLoad) { Truth(result, CAudioGroup::Load(I(arg, 0))); }
// Load, unload and the loaded test answer 1 or 0, while the progress query below passes its number
// through unchanged.
AUDIO_BUILTIN(F_GroupUnload) { Truth(result, CAudioGroup::Unload(I(arg, 0))); }
AUDIO_BUILTIN(F_GroupIsLoaded) { Truth(result, CAudioGroup::IsLoaded(I(arg, 0))); }
AUDIO_BUILTIN(F_GroupLoadProgress) { Real(result, CAudioGroup::GetProgress(I(arg, 0))); }
AUDIO_BUILTIN(F_GroupName) { ScriptValue_SetString(result, CAudioGroup::GetName(I(arg, 0))); }
AUDIO_BUILTIN(F_GroupStopAll) { Audio_StopGroup(I(arg, 0)); }
AUDIO_BUILTIN(F_GroupSetGain) { Audio_SetGroupGain(I(arg, 0), F(arg, 1), I(arg, 2)); }

// ---- Buffer sounds, play queues and recording -------------------------------------------------

AUDIO_BUILTIN(F_CreateBufferSound) {
    Real(result, Audio_CreateBufferSound(I(arg, 0), I(arg, 1), I(arg, 2), I(arg, 3), I(arg, 4), I(arg, 5)));
}
AUDIO_BUILTIN(F_FreeBufferSound) { Truth(result, Audio_FreeBufferSound(I(arg, 0))); }
AUDIO_BUILTIN(F_CreatePlayQueue) { Real(result, Audio_CreatePlayQueue(I(arg, 0), I(arg, 1), I(arg, 2))); }
AUDIO_BUILTIN(F_FreePlayQueue) { Truth(result, Audio_FreePlayQueue(I(arg, 0))); }
AUDIO_BUILTIN(F_QueueSound) { Real(result, Audio_QueueSound(I(arg, 0), I(arg, 1), I(arg, 2), I(arg, 3))); }
AUDIO_BUILTIN(F_RecorderCount) { Real(result, Audio_GetRecorderCount()); }
AUDIO_BUILTIN(F_RecorderInfo) { Real(result, Audio_GetRecorderInfo(I(arg, 0))); }
AUDIO_BUILTIN(F_StartRecording) { Real(result, Audio_StartRecording(I(arg, 0))); }
AUDIO_BUILTIN(F_StopRecording) { Real(result, Audio_StopRecording(I(arg, 0))); }

// ---- Streams and sync groups -------------------------------------------------------------------

AUDIO_BUILTIN(F_CreateSyncGroup) {
    Real(result, g_OggAudio.CreateSyncGroup(I(arg, 0) > 0));
    // OpenAL holds an error until it is read, so the check follows the creation directly and its
    // label names the right operation. The result is already set by then and is not altered by the
    // check.
    Audio_CheckALError("Audio_CreateSyncGroup");
}
AUDIO_BUILTIN(F_CreateStream) {
    const char* name = Arg_GetString(arg, 0);
    Real(result, Audio_CreateStream(name));
}
AUDIO_BUILTIN(F_DestroyStream) { Real(result, Audio_DestroyStream(I(arg, 0))); }
// The group commands: the operation, and a real result without a value.
template <void (COggAudio::*command)(int32_t)>
AUDIO_BUILTIN(F_SyncGroupCommand) {
    (g_OggAudio.*command)(I(arg, 0));
    // The commands return nothing, so only the kind is made certain. This comes after the command
    // has run, and a result that was already real keeps the caller's value.
    RealKind(result);
}
AUDIO_BUILTIN(F_PlayInSyncGroup) { Real(result, Audio_PlayInSyncGroup(I(arg, 0), I(arg, 1))); }
AUDIO_BUILTIN(F_SyncGroupTrackPos) { Real(result, g_OggAudio.GetSyncGroupTrackPos(I(arg, 0))); }
AUDIO_BUILTIN(F_SyncGroupIsPlaying) {
    // Read in its own statement, so the argument is checked even when the newer system is off and
    // the test below stops early.
    const int32_t group = I(arg, 0);
    // While the older system is in use the answer is 0 and the Ogg side is not asked.
    Truth(result, Audio_NewSystem() && g_OggAudio.IsSyncGroupPlaying(group));
}
AUDIO_BUILTIN(F_SyncGroupDebug) {
    const int32_t group = I(arg, 0);
    // The whole flag word is replaced, not one bit of it, so this also ends the source display
    // switched on by audio_debug. Group -1 means off; any other number, 0 included, switches the
    // sync group display on.
    DebugFlagWord = group == -1 ? 0 : AUDIO_DEBUG_SYNC_GROUPS;
    // The group is passed on even when it is -1, so the Ogg side is told about switching off as
    // well.
    g_OggAudio.SetDebugSyncGroup(group);
    RealKind(result);
}
AUDIO_BUILTIN(F_AudioDebug) {
    // This too replaces the whole word: audio_debug(0) also clears the sync group flag, though the
    // group chosen through audio_sync_group_debug is left as it was.
    DebugFlagWord = I(arg, 0) > 0 ? AUDIO_DEBUG_SOURCES : 0;
    RealKind(result);
}

// ---- The deprecated music functions -------------------------------------------------------------

template <const char* line>
AUDIO_BUILTIN(F_Deprecated) {
    // The text goes through "%s", so a percent sign in it would not be taken as a format. Neither
    // the arguments nor the result are touched.
    g_OutputConsole.Output("%s", line);
}
// Named arrays for the same reason as the kind lists: the template needs an object with a fixed
// address. Each line brings its own newline.
constexpr char kPlayMusic[] = "audio_play_music :: deprecated function\n";
constexpr char kStopMusic[] = "audio_stop_music :: deprecated function\n";
constexpr char kPauseMusic[] = "audio_pause_music :: deprecated function\n";
constexpr char kResumeMusic[] = "audio_resume_music :: deprecated function\n";
constexpr char kMusicGain[] = "audio_music_gain :: deprecated function\n";
// Kept apart from F_Deprecated because it is a query: it sets a definite 0, "not playing", where
// the others leave the result alone.
AUDIO_BUILTIN(F_MusicIsPlaying) {
    g_OutputConsole.Output("audio_music_is_playing :: deprecated function\n");
    Real(result, 0);
}

// Each entry is the script name, the function and its argument count, which must be above the
// highest index the function reads. The order is part of the contract: an entry put in the middle
// moves every later one. The older sound functions hold their own gate, while an "audio_" function
// gets its gate only from Audio<>, so a bare entry would run with audio off.
const BuiltinSpec kRegistrations[] = {
    {"sound_play", F_SoundPlay, 1},
    {"sound_loop", F_SoundLoop, 1},
    {"sound_stop", F_SoundStop, 1},
    {"sound_stop_all", F_SoundStopAll, 0},
    {"sound_isplaying", F_SoundIsPlaying, 1},
    {"sound_volume", F_SoundVolume, 2},
    {"sound_fade", F_SoundFade, 3},
    {"sound_pan", F_SoundSetting<kR>, 2},
    {"sound_background_tempo", F_SoundBackgroundTempo, 1},
    {"sound_global_volume", F_SoundGlobalVolume, 1},
    {"sound_set_search_directory", F_SoundSetSearchDirectory, 1},
    {"sound_effect_set", F_SoundSetting<kI>, 2},
    {"sound_effect_chorus", F_SoundSetting<kChorus>, 8},
    {"sound_effect_compressor", F_SoundSetting<kCompressor>, 7},
    {"sound_effect_echo", F_SoundSetting<kEcho>, 6},
    {"sound_effect_flanger", F_SoundSetting<kChorus>, 8},
    {"sound_effect_gargle", F_SoundSetting<kII>, 3},
    {"sound_effect_equalizer", F_SoundSetting<kRRR>, 4},
    {"sound_effect_reverb", F_SoundSetting<kRRRR>, 5},
    {"sound_3d_set_sound_position", F_SoundSetting<kRRR>, 4},
    {"sound_3d_set_sound_velocity", F_SoundSetting<kRRR, true>, 4},
    {"sound_3d_set_sound_distance", F_SoundSetting<kRR, true>, 3},
    {"sound_3d_set_sound_cone", F_SoundSetting<kCone, true>, 7},
    {"cd_init", F_CdDo<CD_Init>, 0},
    {"cd_present", F_CdIs<CD_IsPresent>, 0},
    {"cd_number", F_CdNumber<CD_GetTrackCount>, 0},
    {"cd_playing", F_CdIs<CD_IsPlaying>, 0},
    {"cd_paused", F_CdIs<CD_IsPaused>, 0},
    {"cd_track", F_CdNumber<CD_GetTrack>, 0},
    {"cd_length", F_CdNumber<CD_GetLength>, 0},
    {"cd_track_length", F_CdTrackLength, 1},
    {"cd_position", F_CdNumber<CD_GetPosition>, 0},
    {"cd_track_position", F_CdNumber<CD_GetTrackPosition>, 0},
    {"cd_play", F_CdPlay, 2},
    {"cd_stop", F_CdDo<CD_Stop>, 0},
    {"cd_pause", F_CdDo<CD_Pause>, 0},
    {"cd_resume", F_CdDo<CD_Resume>, 0},
    {"cd_set_position", F_CdDo1<CD_SetPosition>, 1},
    {"cd_set_track_position", F_CdDo1<CD_SetTrackPosition>, 1},
    {"cd_open_door", F_CdDo<CD_OpenDoor>, 0},
    {"cd_close_door", F_CdDo<CD_CloseDoor>, 0},
    {"MCI_command", F_MciCommand, 1},
    {"audio_listener_position", Audio<F_ListenerPosition>, 3},
    {"audio_listener_velocity", Audio<F_ListenerVelocity>, 3},
    {"audio_listener_orientation", Audio<F_ListenerOrientation>, 6},
    {"audio_emitter_position", Audio<F_EmitterPosition>, 4},
    {"audio_emitter_velocity", Audio<F_EmitterVelocity>, 4},
    {"audio_system", Audio<F_AudioSystem>, 0},
    {"audio_emitter_create", Audio<F_EmitterCreate>, 0},
    {"audio_emitter_free", Audio<F_EmitterFree>, 1},
    {"audio_play_sound", Audio<F_PlaySound>, 3},
    {"audio_play_sound_on", Audio<F_PlaySoundOn>, 4},
    {"audio_play_sound_at", Audio<F_PlaySoundAt>, 9},
    {"audio_falloff_set_model", Audio<F_FalloffSetModel>, 1},
    {"audio_stop_sound", Audio<F_StopSound>, 1},
    {"audio_pause_sound", Audio<F_PauseSound>, 1},
    {"audio_resume_sound", Audio<F_ResumeSound>, 1},
    {"audio_pause_all", Audio<F_PauseAll>, 0},
    {"audio_resume_all", Audio<F_ResumeAll>, 0},
    {"audio_is_playing", Audio<F_IsPlaying>, 1},
    {"audio_is_paused", Audio<F_IsPaused>, 1},
    {"audio_exists", Audio<F_Exists>, 1},
    {"audio_master_gain", Audio<F_MasterGain>, 1},
    {"audio_emitter_exists", Audio<F_EmitterExists>, 1},
    {"audio_get_type", Audio<F_GetType>, 1},
    {"audio_emitter_gain", Audio<F_EmitterGain>, 2},
    {"audio_emitter_pitch", Audio<F_EmitterPitch>, 2},
    {"audio_emitter_falloff", Audio<F_EmitterFalloff>, 4},
    {"audio_channel_num", Audio<F_ChannelNum>, 1},
    {"audio_play_music", Audio<F_Deprecated<kPlayMusic>>, 2},
    {"audio_stop_music", Audio<F_Deprecated<kStopMusic>>, 0},
    {"audio_pause_music", Audio<F_Deprecated<kPauseMusic>>, 0},
    {"audio_resume_music", Audio<F_Deprecated<kResumeMusic>>, 0},
    {"audio_music_is_playing", Audio<F_MusicIsPlaying>, 0},
    {"audio_music_gain", Audio<F_Deprecated<kMusicGain>>, 2},
    {"audio_sound_gain", Audio<F_SoundGain>, 3},
    {"audio_sound_pitch", Audio<F_SoundPitch>, 2},
    {"audio_stop_all", Audio<F_StopAll>, 0},
    {"audio_sound_length", Audio<F_SoundLength>, 1},
    {"audio_emitter_get_gain", Audio<F_EmitterGetGain>, 1},
    {"audio_emitter_get_pitch", Audio<F_EmitterGetPitch>, 1},
    {"audio_emitter_get_x", Audio<F_EmitterGet<Audio_GetEmitterPosition, 0>>, 1},
    {"audio_emitter_get_y", Audio<F_EmitterGet<Audio_GetEmitterPosition, 1>>, 1},
    {"audio_emitter_get_z", Audio<F_EmitterGet<Audio_GetEmitterPosition, 2>>, 1},
    {"audio_emitter_get_vx", Audio<F_EmitterGet<Audio_GetEmitterVelocity, 0>>, 1},
    {"audio_emitter_get_vy", Audio<F_EmitterGet<Audio_GetEmitterVelocity, 1>>, 1},
    {"audio_emitter_get_vz", Audio<F_EmitterGet<Audio_GetEmitterVelocity, 2>>, 1},
    {"audio_listener_set_position", Audio<F_ListenerSetPosition>, 4},
    {"audio_listener_set_velocity", Audio<F_ListenerSetVelocity>, 4},
    {"audio_listener_set_orientation", Audio<F_ListenerSetOrientation>, 7},
    {"audio_listener_get_data", Audio<F_ListenerGetData>, 1},
    {"audio_set_master_gain", Audio<F_SetMasterGain>, 2},
    {"audio_get_master_gain", Audio<F_GetMasterGain>, 1},
    {"audio_sound_get_gain", Audio<F_SoundGetGain>, 1},
    {"audio_sound_get_pitch", Audio<F_SoundGetPitch>, 1},
    {"audio_get_name", Audio<F_GetName>, 1},
    {"audio_sound_set_track_position", Audio<F_SetTrackPosition>, 2},
    {"audio_sound_get_track_position", Audio<F_GetTrackPosition>, 1},
    {"audio_group_load", Audio<F_GroupLoad>, 1},
    {"audio_group_unload", Audio<F_GroupUnload>, 1},
    {"audio_group_is_loaded", Audio<F_GroupIsLoaded>, 1},
    {"audio_group_load_progress", Audio<F_GroupLoadProgress>, 1},
    {"audio_group_name", Audio<F_GroupName>, 1},
    {"audio_group_stop_all", Audio<F_GroupStopAll>, 1},
    {"audio_group_set_gain", Audio<F_GroupSetGain>, 3},
    {"audio_create_buffer_sound", Audio<F_CreateBufferSound>, 6},
    {"audio_free_buffer_sound", Audio<F_FreeBufferSound>, 1},
    {"audio_create_play_queue", Audio<F_CreatePlayQueue>, 3},
    {"audio_free_play_queue", Audio<F_FreePlayQueue>, 1},
    {"audio_queue_sound", Audio<F_QueueSound>, 4},
    {"audio_start_recording", Audio<F_StartRecording>, 1},
    {"audio_stop_recording", F_StopRecording, 1},  // runs also under "-noaudio"
    {"audio_get_recorder_count", Audio<F_RecorderCount>, 0},
    {"audio_get_recorder_info", Audio<F_RecorderInfo>, 1},
    {"audio_sound_get_listener_mask", Audio<F_SoundGetListenerMask>, 1},
    {"audio_sound_set_listener_mask", Audio<F_SoundSetListenerMask>, 2},
    {"audio_emitter_get_listener_mask", Audio<F_EmitterGetListenerMask>, 1},
    {"audio_emitter_set_listener_mask", Audio<F_EmitterSetListenerMask>, 2},
    {"audio_get_listener_mask", Audio<F_GetListenerMask>, 0},
    {"audio_set_listener_mask", Audio<F_SetListenerMask>, 1},
    {"audio_get_listener_info", Audio<F_GetListenerInfo>, 1},
    {"audio_get_listener_count", Audio<F_GetListenerCount>, 0},
    {"audio_create_sync_group", Audio<F_CreateSyncGroup>, 1},
    {"audio_destroy_sync_group", Audio<F_SyncGroupCommand<&COggAudio::DestroySyncGroup>>, 1},
    {"audio_play_in_sync_group", Audio<F_PlayInSyncGroup>, 4},
    {"audio_start_sync_group", Audio<F_SyncGroupCommand<&COggAudio::StartSyncGroup>>, 1},
    {"audio_pause_sync_group", Audio<F_SyncGroupCommand<&COggAudio::PauseSyncGroup>>, 1},
    {"audio_resume_sync_group", Audio<F_SyncGroupCommand<&COggAudio::ResumeSyncGroup>>, 1},
    {"audio_stop_sync_group", Audio<F_SyncGroupCommand<&COggAudio::StopSyncGroup>>, 1},
    {"audio_sync_group_get_track_pos", Audio<F_SyncGroupTrackPos>, 1},
    {"audio_sync_group_debug", Audio<F_SyncGroupDebug>, 1},
    {"audio_sync_group_is_playing", Audio<F_SyncGroupIsPlaying>, 1},
    {"audio_create_stream", Audio<F_CreateStream>, 1},
    {"audio_destroy_stream", Audio<F_DestroyStream>, 1},
    {"audio_debug", Audio<F_AudioDebug>, 1},
};

}  // namespace

// The sound must not be null, and the caller decides whether the older system is in use; neither
// is tested here.
void Sound_PlayOlder(CSound* sound, bool loop) {
    // Repeats the load that PlayOlder has already made through SoundNamed, because this function
    // is also declared in the header and a direct caller may pass a sound not loaded yet. The
    // handle below is read only after it.
    sound->GetHardwareId();
    LegacySound_PlayFile(sound->fileName, sound->handle, loop);
    // The stored volume is set on every play, so an earlier fade on the same handle does not carry
    // over.
    LegacySound_SetVolume(sound->handle, static_cast<float>(sound->volume), 1);
}

int32_t Audio_PlayInSyncGroup(int32_t group, int32_t soundId) {
    // Fails without a message; the checks below each print the reason before they return -1.
    if (!Audio_ReadyToPlay()) return -1;
    CSoundAsset* asset = Audio_GetAsset(soundId);
    // This test has to stay ahead of the others, which read from the asset.
    if (asset == nullptr) {
        g_OutputConsole.Output("Error: no sound exists for soundid %d\n", soundId);
        return -1;
    }
    // The sound is played by g_OggAudio at the end, so an asset that does not go through it cannot
    // join a group.
    if (!asset->PlaysThroughOgg()) {
        g_OutputConsole.Output("Error: cannot play uncompressed sounds in a sync group\n");
        return -1;
    }
    // An asset can exist while its audio group is not loaded; that is refused here and not loaded
    // on demand.
    if (!CAudioGroup::IsLoaded(asset->audioGroup)) {
        g_OutputConsole.Output("%s: Audio Group %d is not loaded\n", Audio_GetName(soundId), asset->audioGroup);
        return -1;
    }
    // Done after the checks, so a refused sound leaves its asset as it was, and before PlaySound,
    // which is handed the same asset.
    Audio_ResolveStreamPath(asset);
    // The answer is passed back unchanged, so a -1 from here looks to the script just like a
    // failed check above.
    return g_OggAudio.PlaySound(-1, asset, false, 0.0f, 1, group);
}

void Audio_RegisterFunctions() {
    // Only the array is passed, with no count and no end marker, so its length comes from its type
    // and a new entry needs no change here.
    Builtin_RegisterTable(kRegistrations);
}
