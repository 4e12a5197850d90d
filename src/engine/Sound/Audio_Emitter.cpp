// Positioned sound: emitters that scripts move, the one listener, the
// falloff model and the listener masks.
#include <AL/al.h>
#include <AL/alc.h>

#include "Code/Console.h"
#include "Sound/Audio_Internal.h"
#include "Support/DS_Registry.h"

// The index into this table is the emitter id that scripts hold, so records must not move. Freeing
// an emitter only clears its active flag; the record stays at its index until Audio_CreateEmitter
// hands it out again. Slots may also be null, which the loops over the table allow for.
cARRAY_CLASS<CAudioEmitter> g_AudioEmitters;
// Null until Audio_InitListener runs; until then the setters for the listener do nothing and its
// getters return their fallback.
CAudioListener* g_AudioListener = nullptr;
// Copied into an emitter when it is constructed or reset. A later change does not reach emitters
// that already exist, including a freed one that is handed out again.
int32_t g_AudioListenerMask = 1;

namespace {

constexpr int kEmitterGrowth = 8;

// An emitter record at that index (active or not); null outside the table.
CAudioEmitter* EmitterAt(int32_t index) {
    if (index < 0 || index >= g_AudioEmitters.GetLength()) return nullptr;
    return g_AudioEmitters.GetAt(index);
}

// The gate for most script calls on emitters: a bad index and a disabled new system both come back
// as null. It does not test the active flag, so a freed emitter can still be read and written.
CAudioEmitter* EmitterOfNewSystem(int32_t index) { return Audio_NewSystem() ? EmitterAt(index) : nullptr; }

// Gain and pitch setters also need audio on and a value of 0 or more.
CAudioEmitter* EmitterForLevel(int32_t index, double value) {
    // Written as a negated comparison so that NaN is refused too; value < 0.0 would let it
    // through.
    if (g_AudioOff || !(value >= 0.0)) return nullptr;
    return EmitterOfNewSystem(index);
}

// Decides whether Audio_UpdateEmitters keeps a voice. A streamed voice stays for as long as it is
// active, whatever its source reports; any other voice stays while its source plays or is paused.
// A voice whose sound no longer exists counts as ended.
bool PlaysOnEmitter(const CAudioVoice* voice) {
    const CSoundAsset* asset = Audio_GetAsset(voice->soundId);
    if (!voice->active || asset == nullptr) return false;
    if (asset->PlaysThroughOgg()) return true;
    const ALint state = Audio_SourceState(voice);
    return state == AL_PLAYING || state == AL_PAUSED;
}

void Store(float& x, float& y, float& z, double a, double b, double c) {
    x = static_cast<float>(a);
    y = static_cast<float>(b);
    z = static_cast<float>(c);
}

// The listener index scripts may address: 0, once the listener exists.
CAudioListener* Listener(int32_t index) { return index == 0 ? g_AudioListener : nullptr; }

}  // namespace

CAudioEmitter::CAudioEmitter() : listenerMask(g_AudioListenerMask) {}

// Puts the settings back to their defaults but leaves the list of held voices alone.
void CAudioEmitter::Reset() {
    x = y = z = 0.0f;
    vx = vy = vz = 0.0f;
    active = 0;
    falloffReference = 100.0f;
    falloffMaximum = 100000.0f;
    falloffFactor = 1.0f;
    gain = 1.0f;
    pitch = 1.0f;
    listenerMask = g_AudioListenerMask;
}

// Ties a voice to this emitter in both directions. The voice takes the emitter's listener mask as
// it is now, and later changes to the emitter's mask do not reach it.
void CAudioEmitter::AddVoice(CAudioVoice* voice) {
    voice->emitter = this;
    voice->listenerMask = listenerMask;
    for (int i = 0; i < voices.GetLength(); ++i) {
        const CAudioVoice* held = voices.GetAt(i);
        // Slots of ended voices are reused, so the list grows only when every slot holds an active
        // voice.
        if (held == nullptr || !held->active) {
            voices.SetAt(i, voice);
            return;
        }
    }
    voices.InsertAt(voices.GetLength(), voice);
}

void CAudioEmitter::RemoveVoice(CAudioVoice* voice) {
    for (int i = 0; i < voices.GetLength(); ++i) {
        if (voices.GetAt(i) == voice) {
            // The slot is emptied rather than removed, so the other voices keep their places. This
            // is why each loop over the list tests for null.
            voices.SetAt(i, nullptr);
            break;
        }
    }
    voice->emitter = nullptr;
}

// ---- Emitters ------------------------------------------------------------------------------

int32_t Audio_CreateEmitter() {
    if (!Audio_NewSystem()) return -1;
    const int count = g_AudioEmitters.GetLength();
    for (int i = 0; i < count; ++i) {
        // Growing the table makes several slots but fills only the first; the others get their
        // record here, when the search reaches them.
        if (g_AudioEmitters.GetAt(i) == nullptr) g_AudioEmitters.SetAt(i, new CAudioEmitter);
        // An emitter freed earlier comes back with the settings it was left with.
        CAudioEmitter* emitter = g_AudioEmitters.GetAt(i);
        if (!emitter->active) {
            emitter->active = 1;
            return i;
        }
    }
    // The old length is the index of the first new slot: with 8 emitters all active, the table
    // grows to 16 and the new emitter gets id 8.
    g_AudioEmitters.SetLength(count + kEmitterGrowth);
    CAudioEmitter* emitter = new CAudioEmitter;
    emitter->Reset();
    emitter->active = 1;
    g_AudioEmitters.SetAt(count, emitter);
    return count;
}

void Audio_FreeEmitter(int32_t index) {
    CAudioEmitter* emitter = EmitterOfNewSystem(index);
    if (emitter == nullptr) return;
    for (int i = 0; i < emitter->voices.GetLength(); ++i) {
        const CAudioVoice* voice = emitter->voices.GetAt(i);
        // Voices already on their way to stopping, or without a source, are passed over, so a stop
        // is not asked for twice.
        if (voice != nullptr && voice->active && voice->stopCountdown == 0 && voice->sourceIndex >= 0) {
            Audio_StopSound(voice->voiceId);
        }
    }
    // Only the flag changes. Position, gain, pitch and falloff stay in the record and are what the
    // next owner of this index starts with.
    emitter->active = 0;
}

bool Audio_EmitterExists(int32_t index) {
    // Unlike the setters, this looks at the active flag, so it returns false for a freed index
    // whose record is still in the table.
    if (g_AudioOff) return false;
    const CAudioEmitter* emitter = EmitterAt(index);
    return emitter != nullptr && emitter->active;
}

void Audio_SetEmitterPosition(int32_t index, double x, double y, double z) {
    // Only stored here. Audio_UpdateEmitters sends position and velocity on to the sources, so a
    // move is not heard before that has run.
    if (CAudioEmitter* e = EmitterOfNewSystem(index)) Store(e->x, e->y, e->z, x, y, z);
}

void Audio_SetEmitterVelocity(int32_t index, double x, double y, double z) {
    if (CAudioEmitter* e = EmitterOfNewSystem(index)) Store(e->vx, e->vy, e->vz, x, y, z);
}

void Audio_GetEmitterPosition(int32_t index, float out[3]) {
    const CAudioEmitter* emitter = EmitterOfNewSystem(index);
    // A bad index still fills all three values with 0, so the caller never reads an unset array.
    out[0] = emitter != nullptr ? emitter->x : 0.0f;
    out[1] = emitter != nullptr ? emitter->y : 0.0f;
    out[2] = emitter != nullptr ? emitter->z : 0.0f;
}

void Audio_GetEmitterVelocity(int32_t index, float out[3]) {
    const CAudioEmitter* emitter = EmitterOfNewSystem(index);
    out[0] = emitter != nullptr ? emitter->vx : 0.0f;
    out[1] = emitter != nullptr ? emitter->vy : 0.0f;
    out[2] = emitter != nullptr ? emitter->vz : 0.0f;
}

void Audio_SetEmitterGain(int32_t index, double gain) {
    // A negative gain is ignored and the old one kept, where Audio_SetGain would clamp it to 0.
    // The new gain reaches a source when a sound is started on the emitter or when
    // Audio_ApplyVoiceGain runs for one of its voices.
    if (CAudioEmitter* emitter = EmitterForLevel(index, gain)) emitter->gain = static_cast<float>(gain);
}

float Audio_GetEmitterGain(int32_t index) {
    const CAudioEmitter* emitter = EmitterOfNewSystem(index);
    return emitter != nullptr ? emitter->gain : 0.0f;
}

void Audio_SetEmitterPitch(int32_t index, double pitch) {
    CAudioEmitter* emitter = EmitterForLevel(index, pitch);
    if (emitter == nullptr) return;
    emitter->pitch = static_cast<float>(pitch);
    // Pushed at once: a later play takes it at its start anyway.
    for (int i = 0; i < emitter->voices.GetLength(); ++i) {
        const CAudioVoice* voice = emitter->voices.GetAt(i);
        // Stopping voices and voices without a source are left out; Audio_VoiceSource is only
        // asked for voices that have one.
        if (voice == nullptr || !voice->active || voice->stopCountdown != 0 || voice->sourceIndex < 0) continue;
        const CSoundAsset* asset = Audio_GetAsset(voice->soundId);
        // Emitter and sound pitch multiply: 2.0 on the emitter and 0.5 on the sound play at 1.0.
        if (asset != nullptr) alSourcef(Audio_VoiceSource(voice), AL_PITCH, emitter->pitch * asset->pitch);
    }
}

float Audio_GetEmitterPitch(int32_t index) {
    const CAudioEmitter* emitter = EmitterOfNewSystem(index);
    // The fallback is 1, the neutral pitch, whereas the gain getter falls back to 0.
    return emitter != nullptr ? emitter->pitch : 1.0f;
}

void Audio_SetEmitterFalloff(int32_t index, double reference, double maximum, double factor) {
    CAudioEmitter* emitter = EmitterOfNewSystem(index);
    if (emitter == nullptr) return;
    emitter->falloffReference = static_cast<float>(reference);
    emitter->falloffMaximum = static_cast<float>(maximum);
    emitter->falloffFactor = static_cast<float>(factor);
    // Audio_UpdateEmitters does not resend falloff, so voices already playing have to be given it
    // here. Paused voices are included, since Audio_VoiceIsPlaying counts them as playing.
    for (int i = 0; i < emitter->voices.GetLength(); ++i) {
        const CAudioVoice* voice = emitter->voices.GetAt(i);
        if (voice == nullptr || !Audio_VoiceIsPlaying(voice)) continue;
        const ALuint source = Audio_VoiceSource(voice);
        alSourcef(source, AL_MAX_DISTANCE, emitter->falloffMaximum);
        alSourcef(source, AL_REFERENCE_DISTANCE, emitter->falloffReference);
        alSourcef(source, AL_ROLLOFF_FACTOR, emitter->falloffFactor);
        // Reading the error also clears it, so a failure is reported for the voice that caused it
        // and not again for the next.
        if (alGetError() != AL_NO_ERROR) g_OutputConsole.Output("Error updating emitter\n");
    }
}

int32_t Audio_GetEmitterListenerMask(int32_t index) {
    const CAudioEmitter* emitter = EmitterOfNewSystem(index);
    return emitter != nullptr ? emitter->listenerMask : 1;
}

void Audio_SetEmitterListenerMask(int32_t index, int32_t mask) {
    // Takes effect for voices added afterwards; those already attached keep the mask they were
    // given by AddVoice.
    if (CAudioEmitter* emitter = EmitterOfNewSystem(index)) emitter->listenerMask = mask;
}

// Plays a sound from an emitter's place. The checks come first, so a refused call takes no voice
// from the pool; then the voice is claimed, tied to the emitter, its source set up and finally
// started. Returns the new voice's id, -1, or the failure code that Audio_AssetToPlay reported.
int32_t Audio_PlaySoundOn(int32_t index, int32_t soundId, bool loop, double priority) {
    if (!Audio_ReadyToPlay()) return -1;
    // OpenAL holds an error until it is read, so one left by earlier code is cleared here and not
    // blamed on this play.
    ALenum error = alGetError();
    if (error != AL_NO_ERROR) g_OutputConsole.Output("Error prior to playing sample 2 %d\n", error);
    if (index < 0 || index >= g_AudioEmitters.GetLength()) return -1;
    CAudioEmitter* emitter = g_AudioEmitters.GetAt(index);
    if (emitter == nullptr || !emitter->active) {
        g_OutputConsole.Output("Audio_PlaySound Attempting to play sound on inactive emitter %d\n", index);
        return -1;
    }
    int32_t failure = 0;
    CSoundAsset* asset = Audio_AssetToPlay(soundId, 0, &failure);
    if (asset == nullptr) return failure;
    CAudioVoice* voice = Audio_AllocVoice(soundId, static_cast<float>(priority));
    if (voice == nullptr) return -1;
    Audio_BeginPlay(voice, soundId, loop, priority);
    // Sets voice->emitter, through which Audio_ApplyVoiceGain and Audio_SetPitch later find the
    // emitter's factors.
    emitter->AddVoice(voice);
    error = alGetError();
    if (error != AL_NO_ERROR) g_OutputConsole.Output("Error prior to playing sample %d\n", error);
    const ALuint source = Audio_VoiceSource(voice);
    // Positions are in world space and not relative to the listener. Sources are shared between
    // plays and keep their old settings, so everything the emitter decides is written again here.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
    alSourcef(source, AL_MAX_DISTANCE, emitter->falloffMaximum);
    // The two gains multiply: a sound at 0.5 on an emitter at 0.5 starts at 0.25.
    alSourcef(source, AL_GAIN, asset->gain * emitter->gain);
    alSourcef(source, AL_PITCH, emitter->pitch * asset->pitch);
    alSourcef(source, AL_REFERENCE_DISTANCE, emitter->falloffReference);
    alSourcef(source, AL_ROLLOFF_FACTOR, emitter->falloffFactor);
    alSource3f(source, AL_POSITION, emitter->x, emitter->y, emitter->z);
    alSource3f(source, AL_VELOCITY, emitter->vx, emitter->vy, emitter->vz);
    // Started only after the source is set up, so that the first samples are already heard from
    // the right place and at the right level.
    Audio_StartVoice(asset, voice);
    error = alGetError();
    if (error != AL_NO_ERROR) g_OutputConsole.Output("Error playing sample %d\n", error);
    return voice->voiceId;
}

// Carries the stored positions and velocities to the sources of all active emitters, and in the
// same pass lets go of voices that have ended. Emitters that are not active are skipped.
void Audio_UpdateEmitters() {
    for (int e = 0; e < g_AudioEmitters.GetLength(); ++e) {
        CAudioEmitter* emitter = g_AudioEmitters.GetAt(e);
        if (emitter == nullptr || !emitter->active) continue;
        for (int i = 0; i < emitter->voices.GetLength(); ++i) {
            CAudioVoice* voice = emitter->voices.GetAt(i);
            if (voice == nullptr) continue;
            if (PlaysOnEmitter(voice)) {
                const ALuint source = Audio_VoiceSource(voice);
                alSource3f(source, AL_POSITION, emitter->x, emitter->y, emitter->z);
                alSource3f(source, AL_VELOCITY, emitter->vx, emitter->vy, emitter->vz);
                if (alGetError() != AL_NO_ERROR) g_OutputConsole.Output("Error updating emitter\n");
                continue;
            }
            // Ended: let go, the source as it is.
            voice->active = 0;
            // The stop state goes as well, so no stop stays pending on a voice that has already
            // ended.
            voice->stopCountdown = 0;
            voice->stopped = 0;
            voice->emitter = nullptr;
            // A null slot is free for the next AddVoice.
            emitter->voices.SetAt(i, nullptr);
        }
    }
}

void Audio_ClearEmitterVoices() {
    for (int e = 0; e < g_AudioEmitters.GetLength(); ++e) {
        // Inactive emitters are cleared too, because Audio_FreeEmitter does not itself empty the
        // list.
        if (CAudioEmitter* emitter = g_AudioEmitters.GetAt(e)) emitter->voices.Clear();
    }
}

// ---- The listener ----------------------------------------------------------------------------

namespace {
// Remembered here so that a model chosen while audio sleeps is not lost.
ALenum s_falloffModel = AL_INVERSE_DISTANCE;
}  // namespace

// The distance model belongs to the OpenAL context, so a new context has to be told again.
void Audio_ApplyFalloffModel() { alDistanceModel(s_falloffModel); }

void Audio_InitListener() {
    s_falloffModel = AL_INVERSE_DISTANCE;
    // An existing listener object is kept and only set back, so pointers to it stay good.
    if (g_AudioListener == nullptr) g_AudioListener = new CAudioListener;
    CAudioListener& l = *g_AudioListener;
    l.x = l.y = l.z = 0.0f;
    l.gain = 1.0f;  // a new context's
    // In the order AL_ORIENTATION expects: first the look-at vector, here along +z, then the up
    // vector, here +y.
    const float orientation[6] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f};
    for (int i = 0; i < 6; ++i) l.orientation[i] = orientation[i];
}

// Sends the stored position, velocity and orientation to OpenAL. Without a current context the
// calls would have nothing to act on. Each call has its own error check, so the message names the
// one that failed. Gain is not part of this; SetGain sends it.
void CAudioListener::Apply() {
    if (alcGetCurrentContext() == nullptr) return;
    alListener3f(AL_POSITION, x, y, z);
    ALenum error = alGetError();
    if (error != AL_NO_ERROR) g_OutputConsole.Output("Error setting listener position %d\n", error);
    alListener3f(AL_VELOCITY, vx, vy, vz);
    error = alGetError();
    if (error != AL_NO_ERROR) g_OutputConsole.Output("Error setting listener velocity %d\n", error);
    alListenerfv(AL_ORIENTATION, orientation);
    error = alGetError();
    if (error != AL_NO_ERROR) g_OutputConsole.Output("Error setting listener orientation %d\n", error);
}

void CAudioListener::SetGain(float value) {
    gain = value;
    if (Audio_IsAwake()) alListenerf(AL_GAIN, gain);  // else when audio wakes
}

void Audio_SetListenerPosition(int32_t index, double x, double y, double z) {
    // The listener setters only store; CAudioListener::Apply passes the values on to OpenAL.
    if (CAudioListener* l = Listener(index)) Store(l->x, l->y, l->z, x, y, z);
}

void Audio_SetListenerVelocity(int32_t index, double x, double y, double z) {
    if (CAudioListener* l = Listener(index)) Store(l->vx, l->vy, l->vz, x, y, z);
}

void Audio_SetListenerOrientation(int32_t index, double atX, double atY, double atZ, double upX, double upY,
                                  double upZ) {
    CAudioListener* l = Listener(index);
    if (l == nullptr) return;
    // Look-at in places 0 to 2 and up in 3 to 5, the layout that Apply passes on and
    // Audio_GetListenerData reads back.
    const double values[6] = {atX, atY, atZ, upX, upY, upZ};
    for (int i = 0; i < 6; ++i) l->orientation[i] = static_cast<float>(values[i]);
}

int32_t Audio_GetListenerData(int32_t index) {
    const CAudioListener* l = Listener(index);
    if (l == nullptr) return -1;
    const int32_t map = DsMap_CreateEmpty();
    // Keys and values are parallel arrays: an entry added to one needs its partner in the other at
    // the same place, and the loop's 12 raised to match.
    const char* const keys[] = {"x", "y", "z", "vx", "vy", "vz", "lookat_x", "lookat_y", "lookat_z", "up_x", "up_y", "up_z"};
    const float values[] = {l->x,  l->y,  l->z,  l->vx, l->vy, l->vz, l->orientation[0], l->orientation[1],
                            l->orientation[2], l->orientation[3], l->orientation[4], l->orientation[5]};
    for (int i = 0; i < 12; ++i) DsMap_AddReal(map, keys[i], values[i]);
    return map;
}

void Audio_SetMasterGain(int32_t index, double gain) {
    if (g_AudioOff || !Audio_NewSystem()) return;
    CAudioListener* l = Listener(index);
    // A negative gain becomes 0, where an emitter's gain setter would ignore the call.
    if (l != nullptr) l->SetGain(gain < 0.0 ? 0.0f : static_cast<float>(gain));
}

float Audio_GetMasterGain(int32_t index) {
    const CAudioListener* l = Listener(index);
    return l != nullptr ? l->GetGain() : 0.0f;
}

int32_t Audio_GetListenerCount() { return 1; }

int32_t Audio_GetListenerInfo(int32_t index) {
    if (index != 0) return -1;
    const int32_t map = DsMap_CreateEmpty();
    DsMap_AddString(map, "name", "default");
    // The mask has one bit per listener index; for index 0 this is 1, the same as the starting
    // value of g_AudioListenerMask.
    DsMap_AddReal(map, "mask", 1 << index);
    DsMap_AddReal(map, "index", index);
    return map;
}

// ---- Falloff and masks --------------------------------------------------------------------------

void Audio_SetFalloffModel(int32_t model) {
    if (g_AudioOff) return;
    // The model number given by scripts is the index into this table, so the order must not
    // change: 0 turns falloff off, 3 is linear and 6 is clamped exponent. With seven entries, 7 is
    // the first number refused.
    static const ALenum kModels[] = {AL_NONE,
                                     AL_INVERSE_DISTANCE,
                                     AL_INVERSE_DISTANCE_CLAMPED,
                                     AL_LINEAR_DISTANCE,
                                     AL_LINEAR_DISTANCE_CLAMPED,
                                     AL_EXPONENT_DISTANCE,
                                     AL_EXPONENT_DISTANCE_CLAMPED};
    if (model < 0 || model >= static_cast<int32_t>(sizeof kModels / sizeof kModels[0])) {
        g_OutputConsole.Output("Attempting to set audio falloff to unknown model\n");
        return;
    }
    // Kept even while audio sleeps; Audio_ApplyFalloffModel uses the stored value whenever it is
    // called.
    s_falloffModel = kModels[model];
    if (Audio_IsAwake()) Audio_ApplyFalloffModel();
}

int32_t Audio_GetListenerMask() { return g_AudioListenerMask; }
void Audio_SetListenerMask(int32_t mask) { g_AudioListenerMask = mask; }

int32_t Audio_GetSoundListenerMask(int32_t id) {
    const CAudioVoice* voice = Audio_FindVoice(id);
    // An unknown id gives 1, the same fallback as for an unknown emitter.
    return voice != nullptr ? voice->listenerMask : 1;
}

void Audio_SetSoundListenerMask(int32_t id, int32_t mask) {
    if (CAudioVoice* voice = Audio_FindVoice(id)) voice->listenerMask = mask;
}
