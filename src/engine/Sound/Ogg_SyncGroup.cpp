// A sync group's thread: every 16 ms it takes the main thread's requests,
// and while the group plays it decodes every sound of the group for the
// same stretch of time, mixes them with their gains into one 16-bit block
// and queues the block on the group's own source.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Code/Console.h"
#include "Platform/Timing.h"
#include "Sound/Audio_Internal.h"
#include "Sound/Audio_Ogg.h"

namespace {

// Two mix blocks, plus 127 spare bytes so that the start can be rounded up to a multiple of 128
// and both blocks still fit.
constexpr size_t kMixMemoryBytes = 2 * OGG_BUFFER_BYTES + 127;
// A gain below this counts as silence: such a channel is not decoded, and its place is worked out
// from the group's clock once it is heard again.
constexpr float kAudible = 0.01f;

// kAgain goes straight into the next pass without the sleep, so a pass that returned early leaves
// no gap in the refilling.
int32_t RunGroup(CThread* thread) {
    auto* self = static_cast<COggSyncGroup*>(thread->data);
    for (;;) {
        const int64_t start = Timing_NowMicros();
        const COggSyncGroup::PassResult result = self->Pass();
        if (result == COggSyncGroup::kQuit) return 0;
        ++self->passes;
        if (result == COggSyncGroup::kAgain) continue;
        Ogg_SleepRestOfPeriod(start);
    }
}

}  // namespace

bool COggSyncGroup::Create(int32_t groupIndex, int32_t groupCapacity) {
    if (groupCapacity <= 0) return false;
    channels = new SOggChannel[groupCapacity];
    capacity = groupCapacity;
    soundsAdded = 0;
    failed = false;
    index = groupIndex;
    mixMemory = static_cast<uint8_t*>(std::malloc(kMixMemoryBytes));
    if (mixMemory == nullptr) {
        Release();
        return false;
    }
    // Rounds up to a multiple of 128: an address ending in 0x1010 becomes 0x1080. mixMemory keeps
    // the address malloc gave, as only that one may be freed.
    const uintptr_t aligned = (reinterpret_cast<uintptr_t>(mixMemory) + 127) & ~uintptr_t{127};
    mixBuffers[0] = reinterpret_cast<int16_t*>(aligned);
    mixBuffers[1] = reinterpret_cast<int16_t*>(aligned + OGG_BUFFER_BYTES);
    alGenSources(1, &source);
    alSourcef(source, AL_GAIN, 0.0f);  // silent until the first start
    alGenBuffers(2, buffers);
    currentMix = 0;
    // The channels get no source or voice of their own: their sounds are heard only through the
    // group's source.
    for (int32_t c = 0; c < capacity; ++c) {
        channels[c].Init(static_cast<ALuint>(-1));
        channels[c].voice = -1;
    }
    // The thread starts last, because its first Pass may already use the source, the buffers and
    // the channels.
    if (!Launch(RunGroup)) {
        Release();
        return false;
    }
    return true;
}

// Each handle is cleared as it is freed, so a second call finds nothing left to do. The thread
// must have ended, or never started, since Pass uses all of this.
void COggSyncGroup::Release() {
    delete[] channels;
    channels = nullptr;
    capacity = 0;
    soundsAdded = 0;
    std::free(mixMemory);
    mixMemory = nullptr;
    mixBuffers[0] = mixBuffers[1] = nullptr;
    if (source != 0) {
        alSourceStop(source);
        // OpenAL refuses to delete a buffer that is still attached to a source, so the source lets
        // go of its queue and is deleted before the buffers.
        alSourcei(source, AL_BUFFER, 0);
        alDeleteSources(1, &source);
        source = 0;
    }
    if (buffers[0] != 0) {
        alDeleteBuffers(2, buffers);
        buffers[0] = buffers[1] = 0;
    }
}

void COggSyncGroup::Stop() {
    if (Join()) {
        if (messagePending) g_OutputConsole.Output("%s", messages);
        messages[0] = '\0';
        messagePending = false;
    }
    Release();
}

// Returns the sound's slot, the capacity when the group is full, or -1 when the format does not
// fit. The first sound added sets the format: after a stereo sound at 44100 Hz, a mono one at the
// same rate is refused.
int32_t COggSyncGroup::AddSound(CSoundAsset* sound, bool soundLoop, float startSeconds) {
    if (soundsAdded == capacity) {
        g_OutputConsole.Output("Too many sounds added to sync group, not adding this one.\n");
        return capacity;
    }
    // Every sound is mixed sample for sample into channel 0's format.
    if (sound->sampleRate <= 0) g_OggAudio.ReadSoundInfo(sound);
    CSoundAsset* first = soundsAdded > 0 ? channels[0].pendingSound : nullptr;
    const char* name = sound->name != nullptr ? sound->name : "";
    if (sound->channels < 1 || sound->channels > 2 ||
        (first != nullptr && (first->channels != sound->channels || first->sampleRate != sound->sampleRate))) {
        g_OutputConsole.Output("Sync group %d: %s has %d channels at %d Hz, not the group's; not adding it.\n", index,
                               name, sound->channels, sound->sampleRate);
        return -1;
    }
    const int32_t slot = soundsAdded++;
    SOggChannel& channel = channels[slot];
    // Held while the fields are set, so that a pass takes the sound and its gain together or not
    // at all.
    MutexLock hold(lock);
    channel.command = soundLoop ? OGG_CMD_START | OGG_CMD_LOOP : OGG_CMD_START;
    if (startSeconds > 0.0f) channel.command |= OGG_CMD_SEEK;
    channel.positionSeconds = startSeconds > 0.0f ? startSeconds : 0.0f;
    channel.pendingSound = sound;
    channel.postedGain = sound->gain;
    channel.active = 1;
    channel.buffersPlayed = 0;
    return slot;
}

// Copies each sound's present gain to where the next pass picks it up under the same lock. The mix
// then ramps to it over one block.
void COggSyncGroup::PostGains() {
    MutexLock hold(lock);
    for (int32_t c = 0; c < soundsAdded; ++c) {
        if (channels[c].pendingSound != nullptr) channels[c].postedGain = channels[c].pendingSound->gain;
    }
}

// Requests are copied and cleared under the lock, then carried out without it, so decoding does
// not hold up the main thread. The order matters: quit, start, stop, refill, then pause and
// resume.
COggSyncGroup::PassResult COggSyncGroup::Pass() {
    bool play = false, stop = false, pause = false, resume = false, quit = false;
    {
        MutexLock hold(lock);
        play = playRequested, stop = stopRequested, pause = pauseRequested, resume = resumeRequested;
        // A start that could not open its sounds sets failed, so the pass right after it ends the
        // thread through the same path as a quit.
        quit = quitRequested || failed;
        playRequested = stopRequested = pauseRequested = resumeRequested = false;
        for (int32_t c = 0; c < capacity; ++c) {
            SOggChannel& channel = channels[c];
            channel.sound = channel.pendingSound;
            channel.gain = channel.postedGain;
            channel.command = 0;
        }
    }
    if (quit) {
        // OpenAL gives back only buffers it has finished with, and stopping the source marks the
        // whole queue as finished.
        alSourceStop(source);
        Ogg_UnqueueAll(source);
        MutexLock hold(lock);
        for (int32_t c = 0; c < capacity; ++c) {
            SOggChannel& channel = channels[c];
            if (channel.state == 0) continue;
            ov_clear(&channel.decoder);
            channel.state = 0;
            channel.buffersPlayed = 0;
            channel.active = 0;
        }
        return kQuit;
    }
    // Read once, before anything below changes the source: the later tests ask what it was doing
    // when the pass began.
    const ALint state = Ogg_SourceInt(source, AL_SOURCE_STATE);
    if (play) {
        // A stop taken with the start came before it: the start plays afresh.
        if (state == AL_PLAYING && !stop) {
            PostMessage("OggSyncThread already playing, ignoring new play request\n");
            return kAgain;
        }
        // A source that ran dry or was paused still holds its blocks, and
        // OpenAL refuses new data for a queued buffer: the start begins afresh.
        alSourceStop(source);
        Ogg_UnqueueAll(source);
        // Clears both blocks at once, as the second follows the first in memory. MixInto adds to
        // what a block holds, so old samples would be heard again.
        std::memset(mixBuffers[0], 0, 2 * OGG_BUFFER_BYTES);
        position = 0;
        mixCount = 0;
        // One past the last slot that holds a sound. At 0 the group counts as not playing.
        for (int32_t c = 0; c < capacity; ++c) {
            if (channels[c].sound != nullptr) mixCount = c + 1;
        }
        currentMix = 0;
        // Opening also decodes each sound's first block into mix block 0. MixBlock below makes the
        // second, after position has moved on by one block.
        if (!OpenChannels(mixCount, true, 0.0f)) {
            MutexLock hold(lock);
            failed = true;
            return kAgain;
        }
        const vorbis_info* info = channels[0].info;
        const int32_t channelCount = info != nullptr && info->channels == 1 ? 1 : 2;
        format = channelCount == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
        rate = info != nullptr ? static_cast<ALsizei>(info->rate) : 44100;
        // A frame is one 16-bit sample per channel, so 4 bytes in stereo: a block of 16384 bytes
        // would hold 4096 frames.
        blockFrames = OGG_BUFFER_BYTES / (channelCount * 2);
        alBufferData(buffers[0], format, mixBuffers[0], OGG_BUFFER_BYTES, rate);
        position += blockFrames;
        currentMix = 1;
        MixBlock(mixCount, loop);
        alBufferData(buffers[1], format, mixBuffers[1], OGG_BUFFER_BYTES, rate);
        position += blockFrames;
        {
            MutexLock hold(lock);
            alSourceQueueBuffers(source, 2, buffers);
            publishedPosition = 0;  // both blocks are queued: the oldest starts at 0
        }
        // Heard at full gain from its first sample.
        alSourcef(source, AL_GAIN, 1.0f);
        alSourcePlay(source);
        currentMix = 0;
    }
    if (stop && !play) {
        alSourceStop(source);
        Ogg_UnqueueAll(source);
        // Without this the next pass would find a stopped source, take it for an underrun and
        // start it again.
        mixCount = 0;
    }
    // A source found stopped while the group plays came late: an underrun.
    // A start in this pass has just filled and played it.
    const bool restart = state == AL_STOPPED && mixCount > 0 && !stop && !play;
    // After a stop in this pass, state may still say playing, but the queue has been emptied and
    // the loop has nothing to refill.
    if (state == AL_PLAYING || restart) {
        const ALint processed = Ogg_SourceInt(source, AL_BUFFERS_PROCESSED);
        for (ALint i = 0; i < processed; ++i) {
            ALuint buffer = 0;
            {
                // The source's offset counts from the oldest queued block:
                // it drops by a block as the block leaves, so the position
                // moves on with it, as one step for the main thread.
                MutexLock hold(lock);
                alSourceUnqueueBuffers(source, 1, &buffer);
                publishedPosition += blockFrames;
            }
            FillBlock(buffer, mixCount);
            alSourceQueueBuffers(source, 1, &buffer);
        }
        // A stopped source counts its whole queue as processed, so each block has been refilled by
        // now and no old one is replayed.
        if (restart) {
            alSourcePlay(source);
            ++underruns;
        }
    }
    // A pause that meets an underrun pauses the restarted source.
    if (pause && (state == AL_PLAYING || restart)) alSourcePause(source);
    if (resume && state == AL_PAUSED) alSourcePlay(source);
    return kSleep;
}

// Starting from silence lets the channels add themselves in turn. When every sound has ended, the
// group goes on queueing silent blocks until it is stopped.
void COggSyncGroup::FillBlock(ALuint buffer, int32_t n) {
    std::memset(mixBuffers[currentMix], 0, OGG_BUFFER_BYTES);
    MixBlock(n, loop);
    alBufferData(buffer, format, mixBuffers[currentMix], OGG_BUFFER_BYTES, rate);
    // alBufferData has copied the samples, so this block may be written again while its buffer is
    // still queued.
    currentMix ^= 1;
    position += blockFrames;
}

// Gives up at the first sound that does not open, an empty slot among them. Decoders opened before
// it stay open until the quit pass closes them.
bool COggSyncGroup::OpenChannels(int32_t n, bool channelLoop, float startSeconds) {
    for (int32_t c = 0; c < n; ++c) {
        SOggChannel* channel = &channels[c];
        CSoundAsset* sound = channel->sound.load();
        // Equal gains give the first block a constant level instead of a ramp.
        channel->previousGain = channel->gain;
        // A stop leaves the decoders open, so a new start has to close them first.
        if (channel->state != 0) {
            ov_clear(&channel->decoder);
            channel->state = 0;
        }
        const bool opened = sound != nullptr && (sound->streamed ? Ogg_OpenFile(sound->resolvedPath, channel, nullptr)
                                                                 : Ogg_OpenMemory(channel, nullptr));
        if (!opened) {
            PostMessage("failed to open stream file!\n");
            return false;
        }
        channel->state = channelLoop ? 2 : 1;
        channel->info = ov_info(&channel->decoder, -1);
        channel->buffersPlayed = 0;
        channel->pcmLength = ov_pcm_total(&channel->decoder, -1);
        {
            MutexLock hold(lock);
            channel->active = 1;  // a stop keeps the sounds: every start plays them all again
        }
        if (channel->gain < kAudible) {
            channel->currentHalf = 0;
            continue;
        }
        if (startSeconds > 0.0f) ov_time_seek(&channel->decoder, static_cast<ogg_int64_t>(startSeconds * 1000.0f));
        channel->currentHalf = 0;
        if (ReadAndMix(channel, channelLoop) <= 0) FinishChannel(channel);
    }
    return true;
}

void COggSyncGroup::MixBlock(int32_t n, bool blockLoop) {
    for (int32_t c = 0; c < n; ++c) {
        SOggChannel* channel = &channels[c];
        if (channel->state == 0) continue;
        // A length of 0, or one the decoder cannot tell, has no place on the
        // group's clock: the stream is over.
        if (channel->pcmLength <= 0) {
            FinishChannel(channel);
            continue;
        }
        // Each channel's place follows from the shared clock, which keeps the sounds together: at
        // position 12288, a sound of 10000 frames is at 2288.
        const int64_t target = position % channel->pcmLength;
        // Both gains must be silent. When the gain drops from 0.8 to 0, one more block is mixed as
        // a fade; previousGain is then 0 and the next block is skipped.
        if (channel->previousGain < kAudible && channel->gain < kAudible) continue;
        ++channel->buffersPlayed;
        // A channel mixed without a break is usually there already and needs no seek; one that was
        // skipped while silent jumps to the clock.
        if (ov_pcm_tell(&channel->decoder) != target) ov_pcm_seek(&channel->decoder, target);
        if (ReadAndMix(channel, blockLoop) <= 0) FinishChannel(channel);
    }
}

void COggSyncGroup::FinishChannel(SOggChannel* channel) {
    if (channel->state != 0) ov_clear(&channel->decoder);
    channel->state = 0;
    channel->buffersPlayed = 0;
    MutexLock hold(lock);
    channel->active = 0;
}

// The half is switched only after mixing, because MixInto reads the one just decoded. previousGain
// moves on only when something was mixed, so the next ramp starts from the last gain used.
int32_t COggSyncGroup::ReadAndMix(SOggChannel* channel, bool readLoop) {
    const int32_t bytes = Ogg_DecodeHalf(channel, readLoop, this);
    if (bytes > 0) {
        MixInto(reinterpret_cast<const int16_t*>(channel->halves[channel->currentHalf]), bytes, channel->previousGain,
                channel->gain);
        channel->previousGain = channel->gain;
    }
    channel->currentHalf ^= 1;
    return bytes;
}

void COggSyncGroup::MixInto(const int16_t* samples, int32_t bytes, float from, float to) {
    int16_t* destination = mixBuffers[currentMix];
    const int32_t k = bytes / 2;
    for (int32_t i = 0; i < k; ++i) {
        // The ramp stops one step short of the new gain, where the next block takes over: from 0
        // to 1 over 4 samples gives 0, 0.25, 0.5 and 0.75.
        const float gain = from + (to - from) * static_cast<float>(i) / static_cast<float>(k);
        const double value = std::trunc(static_cast<double>(gain) * samples[i] + destination[i]);
        // Clamped before the cast, since loud sounds can add up past 16 bits: 30000 on top of
        // 10000 at full gain is 40000 and becomes 32767.
        destination[i] = static_cast<int16_t>(std::clamp(value, -32767.0, 32767.0));
    }
}
