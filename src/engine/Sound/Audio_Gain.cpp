// What scripts shape through an id that names a voice or a sound: gain and
// its timed fades, pitch, pause, the playing queries, play position and
// length. On a sound id an operation reaches every voice of that sound.
#include <AL/al.h>

#include <cmath>

#include "Code/Console.h"
#include "Room/Room_Class.h"
#include "Room/Room_Main.h"
#include "Sound/Audio_Internal.h"
#include "Sound/Audio_Ogg.h"

namespace {

// About 1/256, so pitch may go eight octaves down and, with kMaxPitch, eight octaves up.
constexpr float kMinPitch = 0.0039f;
constexpr float kMaxPitch = 256.0f;
// StreamedTrackPos turns a count of played buffers into time with this, so it has to equal the
// size of the buffers that streaming fills.
constexpr int32_t kOggBufferBytes = 16384;

bool Off() { return g_AudioOff || !Audio_NewSystem(); }

// Every voice of a sound, or the one voice a voice id names.
template <typename Fn>
void ForEachVoiceOf(int32_t id, Fn fn) {
    // Voices and sounds share one range of ids, split at AUDIO_VOICE_BASE: at or above it the id
    // is a voice, below it a sound. The walk over a sound's voices includes inactive ones, so fn
    // has to test for that itself.
    if (id >= AUDIO_VOICE_BASE) {
        if (CAudioVoice* voice = Audio_FindVoice(id)) fn(voice);
        return;
    }
    for (int i = 0; i < g_AudioVoices.GetLength(); ++i) {
        CAudioVoice* voice = g_AudioVoices.GetAt(i);
        if (voice->soundId == id) fn(voice);
    }
}

template <typename Test>
bool AnyVoiceOf(int32_t id, Test test) {
    bool found = false;
    // The walk cannot stop early, but once one voice has passed, the test is no longer called for
    // the rest.
    ForEachVoiceOf(id, [&](CAudioVoice* voice) { found = found || test(voice); });
    return found;
}

// The gain step of a fade from `from` to `to` over `frames`.
float FadeStep(float from, float to, int32_t frames) {
    // Needs at least one frame, which Audio_FadeFrames guarantees. Fading from 1.0 to 0.5 over 10
    // frames gives a step of -0.05.
    return static_cast<float>((static_cast<double>(to) - static_cast<double>(from)) / frames);
}

float EmitterPitch(const CAudioVoice* voice) { return voice->emitter != nullptr ? voice->emitter->pitch : 1.0f; }

// A streamed voice's position: the buffers its channel played, the
// source's offset in the current one, and where it last started.
float StreamedTrackPos(const CAudioVoice* voice, CSoundAsset* asset) {
    if (voice->stopped) return 0.0f;
    // The rate is a divisor below, so it is read on demand if it is not known yet.
    if (asset->sampleRate <= 0) g_OggAudio.ReadSoundInfo(asset);
    ALint offset = 0;
    alGetSourcei(Audio_VoiceSource(voice), AL_SAMPLE_OFFSET, &offset);
    Audio_CheckALError("Audio_GetTrackPos");
    const SOggChannel* channel = g_OggAudio.FindChannel(voice->sourceIndex, -1);
    if (channel == nullptr || asset->sampleRate <= 0 || asset->channels <= 0) return 0.0f;
    // Samples are 16 bits, 2 bytes for each channel: a stereo buffer holds 16384 / 4 = 4096
    // samples per channel, a mono one 8192.
    const int32_t samplesPerBuffer = kOggBufferBytes / (asset->channels * 2);
    // For example, 10 stereo buffers played plus an offset of 3140 make 44100 samples, 1 second at
    // 44100 Hz; a voice that started at 5 seconds is then at 6.
    float position = static_cast<float>(samplesPerBuffer * channel->buffersPlayed.load() + offset) /
                         static_cast<float>(asset->sampleRate) +
                     channel->positionSeconds;
    // The buffer count keeps rising through loops, so a looping voice is wrapped: 23 seconds into
    // a 10 second sound gives 3. A voice that does not loop stays at the end. With an unknown
    // length the position is left as it is.
    if (asset->length > 0.0f && position > asset->length) position = voice->loop ? std::fmod(position, asset->length) : asset->length;
    return position;
}

}  // namespace

int32_t Audio_FadeFrames(int32_t milliseconds) {
    int32_t fps = Room_GameSpeed(30);
    if (fps < 1) fps = 1;  // a speed below 1 would divide by 0
    // Whole milliseconds: at 60 frames a second a frame counts as 16 ms, so a fade of 500 ms takes
    // 31 frames. A speed above 1000 would round down to 0, hence the floor of 1.
    int32_t msPerFrame = 1000 / fps;
    if (msPerFrame < 1) msPerFrame = 1;
    const int32_t frames = milliseconds / msPerFrame;
    // Never below 1, since FadeStep divides by the result.
    return frames < 1 ? 1 : frames;
}

float Audio_GetAssetGain(int32_t soundId) {
    const CSoundAsset* asset = g_AudioOff ? nullptr : Audio_GetAsset(soundId);
    // An unknown sound gives 1 and not 0, so it has no effect as a factor in Audio_ApplyVoiceGain.
    return asset != nullptr ? asset->gain : 1.0f;
}

// Sends a voice's full gain to its source: sound, voice and emitter multiplied, so 0.5, 0.8 and
// 0.5 give 0.2. It has to run after a change to one of these factors for the change to be heard.
// Stopping voices are left alone.
void Audio_ApplyVoiceGain(CAudioVoice* voice) {
    if (!voice->active || voice->stopCountdown != 0 || voice->sourceIndex < 0) return;
    float gain = Audio_GetAssetGain(voice->soundId) * voice->gain;
    if (voice->emitter != nullptr) gain *= voice->emitter->gain;
    alSourcef(Audio_VoiceSource(voice), AL_GAIN, gain);
}

void Audio_SetVoiceGain(CAudioVoice* voice, float gain, int32_t milliseconds) {
    if (g_AudioOff || voice == nullptr) return;
    if (gain < 0.0f) gain = 0.0f;
    if (milliseconds == 0) {
        // The same gain is only a no-op if no fade is running; otherwise the call goes on, to end
        // the fade and hold the gain here.
        if (gain == voice->gain && voice->fadeFrames == 0) return;
        voice->gain = gain;
        voice->fadeFrames = 0;
        Audio_ApplyVoiceGain(voice);
        return;
    }
    const int32_t frames = Audio_FadeFrames(milliseconds);
    // Measured from the present gain, so a fade that replaces an unfinished one carries on from
    // where that got to, without a jump. Only the step and the frame count are recorded; the gain
    // itself does not change in this call.
    voice->gainStep = FadeStep(voice->gain, gain, frames);
    voice->fadeFrames = frames;
}

void Audio_SetGain(int32_t id, float gain, int32_t milliseconds) {
    if (Off()) return;
    if (gain < 0.0f) gain = 0.0f;
    if (id >= AUDIO_VOICE_BASE) {
        if (CAudioVoice* voice = Audio_FindVoice(id)) Audio_SetVoiceGain(voice, gain, milliseconds);
        return;
    }
    // A sound's gain is kept apart from its voices' gains and multiplies them, so setting it does
    // not overwrite what was set on a single voice.
    CSoundAsset* asset = Audio_GetAsset(id);
    if (asset == nullptr) return;
    if (milliseconds == 0) {
        // Set at once it is not clamped to 1; a fade is.
        if (gain == asset->gain && asset->fadeFrames == 0) return;
        asset->gain = gain;
        asset->fadeFrames = 0;
        // Each voice works out its product again, because the sound's gain is one of the factors.
        ForEachVoiceOf(id, Audio_ApplyVoiceGain);
        return;
    }
    const int32_t frames = Audio_FadeFrames(milliseconds);
    asset->gainStep = FadeStep(asset->gain, gain, frames);
    asset->fadeFrames = frames;
}

// Gives the id's own gain, without the other factors that a source's level is made of. During a
// fade it is the gain reached so far. Unlike Audio_GetAssetGain, an unknown id gives 0.
float Audio_GetGain(int32_t id) {
    if (Off()) return 0.0f;
    if (id >= AUDIO_VOICE_BASE) {
        const CAudioVoice* voice = Audio_FindVoice(id);
        return voice != nullptr ? voice->gain : 0.0f;
    }
    const CSoundAsset* asset = Audio_GetAsset(id);
    return asset != nullptr ? asset->gain : 0.0f;
}

void Audio_SetPitch(int32_t id, float pitch) {
    if (Off()) return;
    // The negated test also catches NaN, which becomes the lowest pitch.
    if (!(pitch >= kMinPitch)) pitch = kMinPitch;
    if (pitch > kMaxPitch) pitch = kMaxPitch;
    if (id >= AUDIO_VOICE_BASE) {
        CAudioVoice* voice = Audio_FindVoice(id);
        if (voice == nullptr) return;
        voice->pitch = pitch;
        if (voice->sourceIndex >= 0) alSourcef(Audio_VoiceSource(voice), AL_PITCH, pitch);
        return;
    }
    // Stored for voices started later; those already sounding are updated below, with their
    // emitter's pitch as a factor just as Audio_PlaySoundOn does.
    if (CSoundAsset* asset = Audio_GetAsset(id)) asset->pitch = pitch;
    ForEachVoiceOf(id, [pitch](CAudioVoice* voice) {
        if (voice->active && voice->stopCountdown == 0) {
            alSourcef(Audio_VoiceSource(voice), AL_PITCH, pitch * EmitterPitch(voice));
        }
    });
}

float Audio_GetPitch(int32_t id) {
    if (Off()) return 1.0f;
    if (id >= AUDIO_VOICE_BASE) {
        const CAudioVoice* voice = Audio_FindVoice(id);
        return voice != nullptr ? voice->pitch : 1.0f;
    }
    const CSoundAsset* asset = Audio_GetAsset(id);
    return asset != nullptr ? asset->pitch : 1.0f;
}

void Audio_PauseVoice(CAudioVoice* voice) {
    if (g_AudioOff || voice == nullptr || !voice->active) return;
    const CSoundAsset* asset = Audio_GetAsset(voice->soundId);
    if (asset == nullptr) return;
    // Streamed voices are paused through g_OggAudio, which knows them by source index; the source
    // is not touched directly here.
    if (asset->PlaysThroughOgg()) {
        g_OggAudio.PauseSound(voice->sourceIndex);
        return;
    }
    if (Audio_SourceState(voice) != AL_PLAYING) return;
    alSourcePause(Audio_VoiceSource(voice));
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR) g_OutputConsole.Output("Error pausing sound %d error code %d\n", voice->soundId, error);
}

void Audio_ResumeVoice(CAudioVoice* voice) {
    if (g_AudioOff || voice == nullptr || !voice->active) return;
    const CSoundAsset* asset = Audio_GetAsset(voice->soundId);
    if (asset == nullptr) return;
    if (asset->PlaysThroughOgg()) {
        g_OggAudio.ResumeSound(voice->sourceIndex);
        return;
    }
    // Needed because alSourcePlay on a playing source would start it again from the beginning, and
    // on a stopped one would play it anew.
    if (Audio_SourceState(voice) != AL_PAUSED) return;
    alSourcePlay(Audio_VoiceSource(voice));
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR) g_OutputConsole.Output("Error resuming sound %d error code %d\n", voice->soundId, error);
}

void Audio_PauseSound(int32_t id) {
    if (!Off()) ForEachVoiceOf(id, Audio_PauseVoice);
}

void Audio_ResumeSound(int32_t id) {
    if (!Off()) ForEachVoiceOf(id, Audio_ResumeVoice);
}

void Audio_PauseAll() {
    if (Off()) return;
    for (int i = 0; i < g_AudioVoices.GetLength(); ++i) Audio_PauseVoice(g_AudioVoices.GetAt(i));
}

void Audio_ResumeAll() {
    if (Off()) return;
    for (int i = 0; i < g_AudioVoices.GetLength(); ++i) Audio_ResumeVoice(g_AudioVoices.GetAt(i));
}

// Paused counts as playing here: the question is whether the voice is still in use. For a streamed
// voice the active flag decides, since its source can read as stopped when the queue runs dry
// although the stream has not ended.
bool Audio_VoiceIsPlaying(const CAudioVoice* voice) {
    if (voice == nullptr || !voice->active) return false;
    const CSoundAsset* asset = Audio_GetAsset(voice->soundId);
    if (asset == nullptr) return false;
    if (asset->PlaysThroughOgg()) return true;
    const ALint state = Audio_SourceState(voice);
    return state == AL_PLAYING || state == AL_PAUSED;
}

bool Audio_VoiceIsPaused(const CAudioVoice* voice) {
    // Asks the source for streamed voices too, unlike Audio_VoiceIsPlaying. A paused voice can
    // therefore answer true to both.
    return voice != nullptr && voice->active && Audio_SourceState(voice) == AL_PAUSED;
}

bool Audio_IsPlaying(int32_t id) {
    if (Off()) return false;
    return AnyVoiceOf(id, [](const CAudioVoice* voice) { return Audio_VoiceIsPlaying(voice); });
}

bool Audio_IsPaused(int32_t id) {
    if (Off()) return false;
    return AnyVoiceOf(id, [](const CAudioVoice* voice) { return Audio_VoiceIsPaused(voice); });
}

float Audio_GetLength(int32_t id) {
    if (Off()) return -1.0f;
    if (id >= AUDIO_VOICE_BASE) {
        const CAudioVoice* voice = Audio_FindVoice(id);
        if (voice == nullptr) return -1.0f;
        // A voice is as long as its sound, so from here on both kinds of id go the same way.
        id = voice->soundId;
    }
    CSoundAsset* asset = Audio_GetAsset(id);
    if (asset == nullptr) return -1.0f;
    // A negative length means not worked out yet. Once found it is kept in the asset, so the work
    // below is done once per sound.
    if (asset->length >= 0.0f) return asset->length;
    if (asset->PlaysThroughOgg()) {
        g_OggAudio.ReadSoundInfo(asset);
        return asset->length;
    }
    // A sound still waiting to be made ready has to be finished first, as its length is read from
    // the OpenAL buffer. If there is still no buffer, the negative length is returned and a later
    // call tries again.
    asset->ReadyIfPending();
    if (asset->alBuffer == -1) return asset->length;
    const ALuint buffer = static_cast<ALuint>(asset->alBuffer);
    ALint size = 0, bits = 0, channels = 0, frequency = 0;
    alGetBufferi(buffer, AL_SIZE, &size);
    alGetBufferi(buffer, AL_BITS, &bits);
    alGetBufferi(buffer, AL_CHANNELS, &channels);
    alGetBufferi(buffer, AL_FREQUENCY, &frequency);
    // These tests protect the divisions below; fewer than 8 bits would make the bytes per sample
    // 0.
    if (alGetError() != AL_NO_ERROR || channels <= 0 || bits < 8 || frequency <= 0) return -1.0f;
    // Bytes to samples per channel: 176400 bytes of 16-bit stereo are 44100 samples, 1 second at
    // 44100 Hz.
    const uint32_t samples = static_cast<uint32_t>(size) / static_cast<uint32_t>(channels) / (static_cast<uint32_t>(bits) / 8);
    asset->length = static_cast<float>(samples) / static_cast<float>(frequency);
    return asset->length;
}

void Audio_SetTrackPos(int32_t id, float seconds) {
    if (Off()) return;
    if (seconds < 0.0f) seconds = 0.0f;
    if (id >= AUDIO_VOICE_BASE) {
        const CAudioVoice* voice = Audio_FindVoice(id);
        const CSoundAsset* asset = voice != nullptr ? Audio_GetAsset(voice->soundId) : nullptr;
        if (voice == nullptr) return;
        if (asset != nullptr && asset->PlaysThroughOgg()) {
            g_OggAudio.SetTrackPosition(voice->sourceIndex, seconds);
        } else if (Audio_VoiceIsPlaying(voice)) {
            // Only for a source that plays or is paused; an ended voice is not moved.
            alSourcef(Audio_VoiceSource(voice), AL_SEC_OFFSET, seconds);
            Audio_CheckALError("Set track position failed");
        }
        return;
    }
    // Queue ids lie below AUDIO_VOICE_BASE like sound ids, so they are sorted out before the id is
    // looked up as a sound.
    if (Audio_IsQueueId(id)) {
        g_OutputConsole.Output("Error: audio_sound_set_track_position not supported on sound queues.\n");
        return;
    }
    // The start has to lie before the sound's end. If the length cannot be found it is -1, and
    // since seconds is at least 0 by now, the start position stays unchanged.
    CSoundAsset* asset = id >= 0 ? Audio_GetAsset(id) : nullptr;
    // Voices started later begin there; playing ones are not moved.
    if (asset != nullptr && seconds < Audio_GetLength(id)) asset->startPosition = seconds;
}

float Audio_GetTrackPos(int32_t id) {
    if (Off()) return 0.0f;
    const CAudioVoice* voice = nullptr;
    if (id >= AUDIO_VOICE_BASE) {
        voice = Audio_FindVoice(id);
    } else if (Audio_IsQueueId(id)) {
        voice = Audio_FindQueueVoice(id);
    } else {
        const CSoundAsset* asset = id >= 0 ? Audio_GetAsset(id) : nullptr;
        // For a sound id this is the start position kept for later plays, not how far one of its
        // voices has got.
        return asset != nullptr ? asset->startPosition : 0.0f;
    }
    CSoundAsset* asset = voice != nullptr ? Audio_GetAsset(voice->soundId) : nullptr;
    if (asset == nullptr) return 0.0f;
    // A streamed source's own offset covers only the buffers in its queue, so the position is put
    // together from the channel's counts instead.
    if (asset->PlaysThroughOgg()) return StreamedTrackPos(voice, asset);
    ALfloat seconds = 0.0f;
    alGetSourcef(Audio_VoiceSource(voice), AL_SEC_OFFSET, &seconds);
    return seconds;
}
