// The audio engine's core: the source pool, the voices that play on it, how
// a voice is chosen, started and stopped, and the frame update.
#include <AL/al.h>
#include <AL/alc.h>

#include <initializer_list>

#include "Code/Console.h"
#include "Option/Option_Main.h"
#include "Platform/MemoryManager.h"
#include "Sound/Audio_Group.h"
#include "Sound/Audio_Internal.h"
#include "Sound/Audio_Ogg.h"
#include "Sound/SoundHardware.h"

// A voice's place in this table is also its sourceIndex, its OpenAL source and its Ogg voice
// number. Voices are appended and then reused in place, and the table is emptied only together
// with the source pool, so the pairing holds.
cARRAY_CLASS<CAudioVoice> g_AudioVoices;
ALuint* g_AudioSources = nullptr;
int32_t g_AudioSourceCount = 128;

namespace {

// One less than the default pool, because Audio_Init asks for s_voiceLimit + 1 sources: 127 gives
// 128. CreateSources then raises the limit to the pool's size.
constexpr int32_t kFirstVoiceLimit = 127;
constexpr int32_t kOggThreads = 4;
// audio_channel_num beyond this asks for more sources than any device has.
constexpr int32_t kMaxChannels = 4096;
constexpr float kSoftStopPriority = -1000000000.0f;

int32_t s_voiceLimit = kFirstVoiceLimit;
// Ids from AUDIO_VOICE_BASE up name voices and lower ones name sounds, which is how
// Audio_StopSound tells them apart. Neither Audio_Quit nor a new channel count resets the counter,
// so an id held from before matches no later voice.
int32_t s_nextVoiceId = AUDIO_VOICE_BASE + 1;
void* s_backEnd = nullptr;
bool s_awake = false;  // OpenAL's context and the sources exist

// Voices past the last whole group of four have no Ogg channel: streamed
// sounds stay off them.
bool HasOggChannel(int32_t index) { return index < kOggThreads * (g_AudioSourceCount / kOggThreads); }

// The pool of n sources; before audio is awake only its size is kept.
void CreateSources(int32_t n) {
    g_AudioSourceCount = n;
    s_voiceLimit = n;
    // Audio_Init comes through here before there is a context, so no OpenAL call may be made yet;
    // Audio_Wake calls again with the size kept above.
    if (!s_awake) return;
    g_AudioSources = static_cast<ALuint*>(MemAlloc(sizeof(ALuint) * static_cast<size_t>(n)));
    alGenSources(n, g_AudioSources);
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR) g_OutputConsole.Output("Error creating audio sources %d\n", error);
    // Sizes the Ogg player to the new pool: 128 sources give each of the four threads 32 channels.
    // A thread itself starts only when a voice first needs it.
    g_OggAudio.Init(kOggThreads, n);
    Audio_CheckALError("Audio_CreateSources");
}

// The Ogg threads must be joined before this, since they play on these sources. The loop reads
// g_AudioSourceCount, so the count may change only afterwards.
void DeleteSources() {
    if (g_AudioSources == nullptr) return;
    // A buffer still attached to a source cannot be deleted, and Audio_Quit frees the assets right
    // after this.
    for (int32_t i = 0; i < g_AudioSourceCount; ++i) alSourcei(g_AudioSources[i], AL_BUFFER, 0);
    alDeleteSources(g_AudioSourceCount, g_AudioSources);
    MemFree(g_AudioSources);
    g_AudioSources = nullptr;
}

// Reading the error also clears it, so the next check reports only what happened since. The format
// must take exactly one integer.
void PrintPendingError(const char* format) {
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR) g_OutputConsole.Output(format, error);
}

}  // namespace

void Audio_BeginPlay(CAudioVoice* voice, int32_t soundId, bool loop, double priority) {
    // A reused voice gets a fresh id, so the id handed out for its previous sound no longer finds
    // it. The voice is not marked active here; Audio_StartVoice does that once the sound has
    // really started.
    voice->voiceId = s_nextVoiceId++;
    voice->soundId = soundId;
    voice->gain = 1.0f;
    voice->fadeFrames = 0;
    voice->loop = loop ? 1 : 0;
    voice->priority = static_cast<float>(priority);
}

// Writes *failure only when it returns null: 0 for an unknown sound, or the caller's own
// `unloaded` value when the audio group is not loaded. Audio_PlaySound passes -1 for that case and
// Audio_PlaySoundAt passes 0.
CSoundAsset* Audio_AssetToPlay(int32_t soundId, int32_t unloaded, int32_t* failure) {
    CSoundAsset* asset = Audio_GetAsset(soundId);
    if (asset == nullptr) {
        g_OutputConsole.Output("Error: no sound exists for soundid %d\n", soundId);
        *failure = 0;
        return nullptr;
    }
    if (!CAudioGroup::IsLoaded(asset->audioGroup)) {
        g_OutputConsole.Output("%s: Audio Group %d is not loaded\n", Audio_GetName(soundId), asset->audioGroup);
        *failure = unloaded;
        return nullptr;
    }
    return asset;
}

CAudioVoice::CAudioVoice() : listenerMask(g_AudioListenerMask) {}

ALuint Audio_VoiceSource(const CAudioVoice* voice) {
    // Source 0 stands for no source: before audio wakes, after the pool is deleted, or for an
    // index outside it.
    if (g_AudioSources == nullptr || voice->sourceIndex < 0 || voice->sourceIndex >= g_AudioSourceCount) return 0;
    return g_AudioSources[voice->sourceIndex];
}

ALint Audio_SourceState(const CAudioVoice* voice) {
    // A streamed voice may be held paused by its thread, its source stopped.
    if (voice->streamed) return g_OggAudio.SourceState(voice->sourceIndex);
    ALint state = AL_INITIAL;
    alGetSourcei(Audio_VoiceSource(voice), AL_SOURCE_STATE, &state);
    return state;
}

void Audio_CheckALError(const char* context) {
    const ALenum error = alGetError();
    if (error == AL_NO_ERROR) return;
    if (context != nullptr) {
        g_OutputConsole.Output("OpenAL error: %d (%s)\n", error, context);
    } else {
        g_OutputConsole.Output("OpenAL error: %d\n", error);
    }
}

void Audio_Init(void* backEnd) {
    s_backEnd = backEnd;
    s_awake = false;
    if (g_AudioOff) {
        g_Options.newAudio = false;
        return;
    }
    if (!Audio_NewSystem()) return;
    Audio_InitListener();
    // Only records the pool's size, as s_awake is still false; the context and the sources wait
    // for Audio_Wake.
    CreateSources(s_voiceLimit + 1);
}

// Opens OpenAL on first need and returns at once on later calls. A failed context sets g_AudioOff,
// so later calls give up at the second test and do not try the device again.
bool Audio_Wake() {
    if (s_awake) return true;
    if (g_AudioOff || !Audio_NewSystem()) return false;
    if (!LegacySound_OpenContext()) {
        g_AudioOff = true;  // a device without a context: silent from here
        return false;
    }
    // Must be set before CreateSources below, which otherwise stores the count and generates
    // nothing.
    s_awake = true;
    // Sounds played before the first audio frame (a room's creation code)
    // are placed by the listener already, not by OpenAL's mirrored default.
    g_AudioListener->Apply();
    alListenerf(AL_GAIN, g_AudioListener->GetGain());
    CreateSources(g_AudioSourceCount);
    Audio_ApplyFalloffModel();
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR) g_OutputConsole.Output("OpenAL error: %d (%s)\n", error, "Audio_Init");
    return true;
}

bool Audio_IsAwake() { return s_awake; }

// Audio_Wake is tested last because it has a side effect: the first call that gets that far opens
// the context and creates the sources.
bool Audio_ReadyToPlay() { return !g_AudioOff && Audio_NewSystem() && Audio_Wake(); }

void Audio_SwitchOff() {
    g_AudioOff = true;
    g_Options.newAudio = false;
}

void Audio_SetChannelCount(int32_t n) {
    if (!Audio_NewSystem()) return;
    if (n < 2) n = 2;
    if (n > kMaxChannels) n = kMaxChannels;
    // Adds the remainder of the division by four: 6 becomes 8, but 5 becomes 6. The count
    // therefore need not be a multiple of four, and HasOggChannel has to work out where the Ogg
    // channels end.
    n += n % 4;
    if (n == g_AudioSourceCount) return;
    g_OutputConsole.Output("Audio setting channel count to %d\n", n);
    // The order matters. For an Ogg voice the stop is only posted, so Shutdown must join the
    // threads before their sources are deleted. The old sources go before CreateSources overwrites
    // the count, and the emptied voice table lets indices start again at 0 with the new pool.
    Audio_StopAll(true);
    g_OggAudio.Shutdown();
    Audio_ClearEmitterVoices();
    DeleteSources();
    g_AudioVoices.Clear();
    CreateSources(n);
}

void Audio_Quit() {
    if (!Audio_NewSystem()) return;
    s_awake = false;
    Audio_StopAll(true);
    g_OggAudio.Shutdown();
    CAudioGroup::Destroy();
    Audio_ClearEmitterVoices();
    DeleteSources();
    // After DeleteSources, when no source holds an asset's buffer any more.
    Audio_FreeAssets();
    g_AudioVoices.Clear();
    // A later game starts again from the default pool.
    g_AudioSourceCount = kFirstVoiceLimit + 1;
    // Back to 127 and not 128, because the next Audio_Init adds one.
    s_voiceLimit = kFirstVoiceLimit;
}

// A voice in its soft stop is not found, so its id is dead from the moment the stop is asked for,
// although the source is released some frames later.
CAudioVoice* Audio_FindVoice(int32_t voiceId) {
    for (int i = 0; i < g_AudioVoices.GetLength(); ++i) {
        CAudioVoice* voice = g_AudioVoices.GetAt(i);
        if (voice->active && voice->stopCountdown == 0 && voice->voiceId == voiceId) return voice;
    }
    return nullptr;
}

// Tries in turn the queue's own voice, the first reusable voice in the table, a new voice while
// the limit allows, and last a steal. Returns null when every voice it may take has at least the
// new sound's priority. The caller still has to run Audio_BeginPlay and Audio_StartVoice on the
// result.
CAudioVoice* Audio_AllocVoice(int32_t soundId, float priority) {
    if (g_AudioOff || !Audio_Wake()) return nullptr;
    const CSoundAsset* asset = Audio_GetAsset(soundId);
    const bool newStreamed = asset != nullptr && asset->PlaysThroughOgg();
    if (asset != nullptr && asset->isQueue) {
        if (CAudioVoice* own = Audio_FindQueueVoice(soundId)) return own;
    }
    const int count = g_AudioVoices.GetLength();
    for (int i = 0; i < count; ++i) {
        CAudioVoice* voice = g_AudioVoices.GetAt(i);
        if (newStreamed && !HasOggChannel(i)) continue;
        if (Audio_IsQueueId(voice->soundId)) {
            // A queue's voice may be inactive and yet hold queued buffers; it is passed over until
            // they are gone.
            ALint queued = 0;
            alGetSourcei(Audio_VoiceSource(voice), AL_BUFFERS_QUEUED, &queued);
            if (queued > 0) continue;
        }
        if (!voice->active) return voice;
        if (!voice->streamed) {
            // A buffer sound that has played out can still be marked active, so its source is
            // asked, and the voice is released before reuse.
            const ALint state = Audio_SourceState(voice);
            if (state == AL_STOPPED || state == AL_INITIAL) {
                Audio_ReleaseVoice(voice);
                return voice;
            }
        } else if (voice->stopped && newStreamed && voice->stopCountdown == 0) {
            // The thread may not have carried out the stop yet. A new streamed sound can take the
            // voice all the same, because COggAudio::PlaySound replaces the pending stop with its
            // start and marks the channel active. A buffer sound cannot, as the thread may still
            // be using the source.
            if (voice->emitter != nullptr) voice->emitter->RemoveVoice(voice);
            return voice;
        }
    }
    // With 10 sources the Ogg channels cover voices 0 to 7, so a streamed sound arriving when 8
    // voices exist goes on to the steal below, while a buffer sound gets voice 8.
    if (count < s_voiceLimit && (!newStreamed || HasOggChannel(count))) {
        CAudioVoice* voice = new CAudioVoice;
        voice->sourceIndex = count;
        g_AudioVoices.InsertAt(count, voice);
        return voice;
    }
    // Steal the lowest priority below the new one, first in table order; a
    // streamed voice only for a streamed sound.
    float best = priority;
    CAudioVoice* candidate = nullptr;
    for (int i = 0; i < count; ++i) {
        CAudioVoice* voice = g_AudioVoices.GetAt(i);
        if (newStreamed && !HasOggChannel(i)) continue;
        // Strictly lower, so equal priority never steals. For a new priority of 10 against voices
        // of 5, 3 and 3, best goes from 10 to 5 to 3 and the first 3 is taken.
        if (best > voice->priority && (!voice->streamed || newStreamed)) {
            best = voice->priority;
            candidate = voice;
        }
    }
    if (candidate != nullptr) Audio_StopVoice(candidate, true);
    return candidate;
}

// Starts the asset on a voice already prepared by its caller. The flags at the end change only on
// success: a streamed sound fails without a file or a thread, and a buffer sound without a buffer.
bool Audio_StartVoice(CSoundAsset* asset, CAudioVoice* voice) {
    if (g_AudioOff) return false;
    const ALuint source = Audio_VoiceSource(voice);
    bool started = false;
    if (asset->isQueue) {
        // A queue's buffers are on the source already, so there is nothing to attach.
        alSourcePlay(source);
        started = true;
    } else if (asset->PlaysThroughOgg()) {
        Audio_ResolveStreamPath(asset);
        started = g_OggAudio.PlaySound(voice->sourceIndex, asset, voice->loop != 0, asset->startPosition,
                                       voice->listenerMask, -1) != -1;
    } else if (asset->ReadyIfPending(), asset->alBuffer > 0) {
        // The comma in the condition makes ReadyIfPending finish before alBuffer is read.
        alSourcei(source, AL_BUFFER, asset->alBuffer);
        if (alGetError() != AL_NO_ERROR) g_OutputConsole.Output("Error setting sample buffer\n");
        alSourcei(source, AL_LOOPING, voice->loop ? AL_TRUE : AL_FALSE);
        if (asset->startPosition > 0.0f) {
            // Set between attaching the buffer and playing, so that the sound begins at the
            // offset.
            alSourcef(source, AL_SEC_OFFSET, asset->startPosition);
            Audio_CheckALError("set track position offset failed");
        }
        alSourcePlay(source);
        started = true;
    }
    if (started) {
        voice->stopped = 0;
        // Covers whatever the Ogg player handles, compressed sounds included. Audio_SourceState,
        // Audio_AllocVoice and the player's Update choose their path by this flag.
        voice->streamed = asset->PlaysThroughOgg() ? 1 : 0;
        voice->active = 1;
    }
    return started;
}

int32_t Audio_PlaySound(int32_t soundId, double priority, bool loop) {
    if (!Audio_ReadyToPlay()) return -1;
    int32_t failure = 0;
    CSoundAsset* asset = Audio_AssetToPlay(soundId, -1, &failure);
    if (asset == nullptr) return failure;
    CAudioVoice* voice = Audio_AllocVoice(soundId, static_cast<float>(priority));
    if (voice == nullptr) return -1;
    const ALuint source = Audio_VoiceSource(voice);
    // A queue already playing is refused before Audio_BeginPlay, so the running voice keeps its
    // id.
    if (Audio_IsQueueId(soundId) && Audio_SourceState(voice) == AL_PLAYING) return -1;
    // Clears an error left by earlier calls, so that the check after the start speaks for this
    // sound alone.
    PrintPendingError("Error before playing sample %d\n");
    Audio_BeginPlay(voice, soundId, loop, priority);
    voice->listenerMask = g_AudioListenerMask;
    // Heard at the listener at full gain, whatever the falloff model.
    alSourcef(source, AL_MAX_DISTANCE, AUDIO_DEFAULT_MAX_DISTANCE);
    alSourcef(source, AL_GAIN, asset->gain);
    alSourcef(source, AL_PITCH, asset->pitch);
    // Relative to the listener, so the zero position below is the listener's own place wherever it
    // moves.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSource3f(source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
    Audio_StartVoice(asset, voice);
    PrintPendingError("Error playing simple sound %d\n");
    return voice->voiceId;
}

int32_t Audio_PlaySoundAt(int32_t soundId, double x, double y, double z, double reference, double maximum,
                          double factor, bool loop, double priority) {
    if (!Audio_ReadyToPlay()) return -1;
    int32_t failure = 0;
    CSoundAsset* asset = Audio_AssetToPlay(soundId, 0, &failure);
    if (asset == nullptr) return failure;
    CAudioVoice* voice = Audio_AllocVoice(soundId, static_cast<float>(priority));
    if (voice == nullptr) return -1;
    const ALuint source = Audio_VoiceSource(voice);
    Audio_BeginPlay(voice, soundId, loop, priority);
    if (alGetError() != AL_NO_ERROR) g_OutputConsole.Output("Error prior to playing sample\n");
    // The source may last have served Audio_PlaySound, which leaves it relative to the listener;
    // x, y and z are world coordinates.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
    alSourcef(source, AL_GAIN, asset->gain);
    alSourcef(source, AL_PITCH, asset->pitch);
    if (alGetError() != AL_NO_ERROR) g_OutputConsole.Output("Error setting sample buffer\n");
    alSourcef(source, AL_MAX_DISTANCE, static_cast<float>(maximum));
    if (alGetError() != AL_NO_ERROR) g_OutputConsole.Output("Error playing sample\n");
    alSourcef(source, AL_REFERENCE_DISTANCE, static_cast<float>(reference));
    alSourcef(source, AL_ROLLOFF_FACTOR, static_cast<float>(factor));
    alSource3f(source, AL_POSITION, static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    alSource3f(source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
    if (alGetError() != AL_NO_ERROR) g_OutputConsole.Output("Error updating sample position\n");
    Audio_StartVoice(asset, voice);
    return voice->voiceId;
}

void Audio_StopVoice(CAudioVoice* voice, bool immediate) {
    // An inactive queue voice is let through, because it may still hold buffers that the release
    // has to take back.
    if (g_AudioOff || voice == nullptr || (!voice->active && !Audio_IsQueueId(voice->soundId))) return;
    const ALuint source = Audio_VoiceSource(voice);
    if (!immediate) {
        // Muted now, released two frames later; meanwhile the first to be stolen.
        if (voice->stopCountdown != 0) return;
        // Starts the count that Audio_Tick carries on: the next tick makes it 2, the one after
        // makes it 3 and stops the voice at once.
        voice->stopCountdown = 1;
        voice->gain = 0.0f;
        voice->priority = kSoftStopPriority;
        alSourcef(source, AL_GAIN, 0.0f);
        return;
    }
    // For an Ogg voice this marks the time between the posted stop and the end of its channel,
    // during which Audio_AllocVoice may give it to another streamed sound.
    voice->stopped = 1;
    const CSoundAsset* asset = Audio_GetAsset(voice->soundId);
    if (asset != nullptr && asset->PlaysThroughOgg()) {
        // Active until the Ogg player reports its channel finished.
        g_OggAudio.StopSound(voice->sourceIndex);
        return;
    }
    alSourceStop(source);
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR) g_OutputConsole.Output("Error stopping sound %d error code %d\n", voice->soundId, error);
    Audio_ReleaseVoice(voice);
}

// Frees the voice for reuse but leaves it in the table with its source. Callers must have the
// source stopped or played out first, as OpenAL refuses to change the buffer of a playing or
// paused one.
void Audio_ReleaseVoice(CAudioVoice* voice) {
    voice->active = 0;
    voice->stopCountdown = 0;
    voice->stopped = 0;
    if (voice->emitter != nullptr) voice->emitter->RemoveVoice(voice);
    voice->emitter = nullptr;
    Audio_ReleaseQueueBuffers(voice, voice->soundId, true);
    alSourcei(Audio_VoiceSource(voice), AL_BUFFER, 0);
}

void Audio_StopSound(int32_t id) {
    if (g_AudioOff || !Audio_NewSystem()) return;
    if (id >= AUDIO_VOICE_BASE) {
        if (CAudioVoice* voice = Audio_FindVoice(id)) Audio_StopVoice(voice, false);
        return;
    }
    // A sound id stops every voice playing that sound, each by the muted soft stop.
    for (int i = 0; i < g_AudioVoices.GetLength(); ++i) {
        CAudioVoice* voice = g_AudioVoices.GetAt(i);
        if (voice->soundId == id && !voice->stopped) Audio_StopVoice(voice, false);
    }
}

void Audio_StopAll(bool immediate) {
    if (g_AudioOff || !Audio_NewSystem()) return;  // nothing plays before audio is opened
    for (int i = 0; i < g_AudioVoices.GetLength(); ++i) Audio_StopVoice(g_AudioVoices.GetAt(i), immediate);
}

void Audio_Tick() {
    if (!Audio_NewSystem()) return;
    CAudioGroup::Update();
    // Until audio wakes nothing plays: only the fades run.
    if (s_awake) {
        if (g_AudioListener != nullptr) g_AudioListener->Apply();
        Audio_CheckALError("Audio_Tick Start");
        // Runs before the voices are walked below, so a stream that ended is already released and
        // gets no fade or gain this frame.
        g_OggAudio.Update(g_AudioVoices);
    }

    // Sound fades, then the voices'.
    auto step = [](float& gain, float gainStep, int32_t& frames) {
        // The sum is held between 0 and 1: a gain of 0.9 with a step of 0.2 ends at 1.0, not 1.1.
        double next = static_cast<double>(gain) + static_cast<double>(gainStep);
        gain = static_cast<float>(next < 0.0 ? 0.0 : next > 1.0 ? 1.0 : next);
        --frames;
    };
    for (const cARRAY_CLASS<CSoundAsset>* table : {&g_AudioSounds, &g_AudioBufferSounds, &g_AudioQueues}) {
        for (int i = 0; i < table->GetLength(); ++i) {
            CSoundAsset* asset = table->GetAt(i);
            if (asset != nullptr && asset->fadeFrames > 0) step(asset->gain, asset->gainStep, asset->fadeFrames);
        }
    }
    // Everything below calls OpenAL or works on voices, which need the context.
    if (!s_awake) return;
    for (int i = 0; i < g_AudioVoices.GetLength(); ++i) {
        CAudioVoice* voice = g_AudioVoices.GetAt(i);
        if (!voice->active) continue;
        if (voice->stopCountdown != 0) {
            if (++voice->stopCountdown == 3) Audio_StopVoice(voice, true);
            // An Ogg voice stays active after its stop is posted. If its channel has not ended by
            // the next tick, the count reaches 4 and returns to 0, which Audio_AllocVoice requires
            // before reusing the voice.
            if (voice->stopCountdown > 3) voice->stopCountdown = 0;
            continue;
        }
        if (voice->fadeFrames > 0) step(voice->gain, voice->gainStep, voice->fadeFrames);
        if (voice->sourceIndex < 0) continue;
        // The gains multiply: a voice at 0.5, its asset at 0.8 and its emitter at 0.5 give 0.2.
        // This is written every frame, so a gain set directly on the source lasts only until the
        // next tick. Voices in a soft stop never get here and stay muted.
        float gain = voice->gain * Audio_GetAssetGain(voice->soundId);
        if (voice->emitter != nullptr) gain *= voice->emitter->gain;
        alSourcef(Audio_VoiceSource(voice), AL_GAIN, gain);
    }
    Audio_UpdateEmitters();
    Audio_UpdateRecorders();
    Audio_UpdateQueues();
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR) g_OutputConsole.Output("OpenAL error: %d (%s)\n", error, "Audio_Tick End");
}

const char* Audio_GetDeviceName() {
    ALCcontext* context = alcGetCurrentContext();
    ALCdevice* device = context != nullptr ? alcGetContextsDevice(context) : nullptr;
    // Without a context there is no device to ask, so the name comes from the legacy sound code,
    // or is empty when audio is off.
    if (device == nullptr) return g_AudioOff ? "" : LegacySound_DeviceName();  // open, not yet awake
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    return name != nullptr ? name : "";
}
