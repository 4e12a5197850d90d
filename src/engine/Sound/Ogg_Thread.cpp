// A streaming thread of the Ogg player: every 16 ms it takes the commands
// posted to its channels, starts, stops and positions their streams, and
// refills each source's buffers as OpenAL finishes with them.
#include "Platform/Timing.h"
#include "Sound/Audio_Internal.h"
#include "Sound/Audio_Ogg.h"

namespace {

int32_t RunThread(CThread* thread) {
    auto* self = static_cast<COggThread*>(thread->data);
    for (;;) {
        const int64_t start = Timing_NowMicros();
        if (!self->Pass()) return 0;
        ++self->passes;
        Ogg_SleepRestOfPeriod(start);
    }
}

}  // namespace

bool COggThread::Create(int32_t index, int32_t stride, int32_t count) {
    if (count <= 0 || index + stride * (count - 1) >= g_AudioSourceCount) return false;
    channels = new SOggChannel[count];
    channelCount = count;
    for (int32_t c = 0; c < count; ++c) {
        channels[c].voice = index + c * stride;
        channels[c].Init(g_AudioSources[channels[c].voice]);
    }
    firstVoice = index;
    snapshot = new uint8_t[8 * static_cast<size_t>(count)]();
    if (!Launch(RunThread)) {
        Release();
        return false;
    }
    return true;
}

void COggThread::Stop() {
    if (Join()) Release();
}

void COggThread::Release() {
    delete[] channels;
    channels = nullptr;
    channelCount = 0;
    delete[] snapshot;
    snapshot = nullptr;
}

void COggThread::Hold(SOggChannel* channel, bool held) {
    if (channel->heldPaused == held) return;
    MutexLock hold(lock);
    channel->heldPaused = held;
}

ALint COggThread::SourceState(const SOggChannel* channel) {
    const ALint state = Ogg_SourceInt(channel->source, AL_SOURCE_STATE);
    MutexLock hold(lock);
    const uint8_t command = channel->command;
    const bool released = (command & (OGG_CMD_UNPAUSE | OGG_CMD_START | OGG_CMD_STOP)) != 0;
    return (channel->heldPaused && !released) || (command & OGG_CMD_PAUSE) ? AL_PAUSED : state;
}

void COggThread::EndChannel(SOggChannel* channel) {
    MutexLock hold(lock);
    // A start posted since this pass took its commands keeps the channel
    // active: the main thread counts on an active channel's pending sound
    // being still wanted, and frees a destroyed stream once it is not.
    if (channel->command & OGG_CMD_START) return;
    channel->active = 0;
    channel->heldPaused = false;
}

bool COggThread::Pass() {
    bool quit = false;
    {
        MutexLock hold(lock);
        quit = quitRequested;
        for (int32_t c = 0; c < channelCount; ++c) {
            SOggChannel& channel = channels[c];
            const uint8_t cmd = channel.command;
            snapshot[8 * c] = cmd;
            snapshot[8 * c + 1] = channel.heldPaused;
            channel.sound = channel.pendingSound;
            channel.positionMs = static_cast<int32_t>(channel.positionSeconds * 1000.0f);
            channel.command = 0;
            // The held mark follows a pause or resume from the moment it is
            // taken, so the voice never reads otherwise while the pass acts.
            if (cmd & OGG_CMD_START) {
                channel.heldPaused = (cmd & OGG_CMD_PAUSE) != 0;
            } else if (cmd == OGG_CMD_STOP || (cmd & OGG_CMD_UNPAUSE)) {
                channel.heldPaused = false;
            } else if ((cmd & OGG_CMD_PAUSE) && channel.state != 0) {
                channel.heldPaused = true;
            }
        }
    }
    if (quit) {
        MutexLock hold(lock);
        for (int32_t c = 0; c < channelCount; ++c) {
            if (channels[c].state == 0) continue;
            StopChannel(&channels[c]);
            channels[c].active = 0;
        }
        return false;
    }
    for (int32_t c = 0; c < channelCount; ++c) {
        SOggChannel* channel = &channels[c];
        const uint8_t cmd = snapshot[8 * c];
        const bool wasHeld = snapshot[8 * c + 1] != 0;
        if (cmd == 0 && channel->state == 0) continue;
        if ((cmd & OGG_CMD_START) || cmd == OGG_CMD_STOP) {
            if (channel->state != 0) StopChannel(channel);
            // A stop that replaced a start on an idle channel ends it too.
            if (cmd == OGG_CMD_STOP) EndChannel(channel);
        }
        if (cmd & OGG_CMD_START) {
            StartChannel(channel, cmd & OGG_CMD_LOOP, (cmd & OGG_CMD_SEEK) ? channel->positionMs : 0,
                         cmd & OGG_CMD_PAUSE);
        } else if (cmd != OGG_CMD_STOP && channel->state != 0) {
            // Pausing first, so that a seek queues a paused stream held
            // instead of playing it.
            if (cmd & OGG_CMD_UNPAUSE) ResumeChannel(channel, wasHeld);
            if ((cmd & OGG_CMD_PAUSE) && !wasHeld) PauseChannel(channel);
            if (cmd & OGG_CMD_SEEK) SeekChannel(channel, channel->positionMs);
        }
        if (channel->state != 0) RefillChannel(channel, channel->state == 2);
    }
    return true;
}

void COggThread::StartChannel(SOggChannel* channel, bool loop, int32_t positionMs, bool paused) {
    CSoundAsset* sound = channel->sound.load();
    const bool opened = sound != nullptr && (sound->streamed ? Ogg_OpenFile(sound->resolvedPath, channel, this)
                                                             : Ogg_OpenMemory(channel, this));
    if (!opened) {
        EndChannel(channel);
        return;
    }
    channel->info = ov_info(&channel->decoder, -1);
    if (channel->info == nullptr || channel->info->channels > 2) {
        PostMessage("Ogg stream of %d channels refused: only mono and stereo play\n",
                    channel->info != nullptr ? channel->info->channels : 0);
        ov_clear(&channel->decoder);
        EndChannel(channel);
        return;
    }
    channel->state = loop ? 2 : 1;
    channel->buffersPlayed = 0;
    channel->heldDry = false;
    alSourcei(channel->source, AL_BUFFER, 0);
    ALenum error = alGetError();
    if (error != AL_NO_ERROR) PostMessage("AL Error %x detaching buffer", error);
    alSourcei(channel->source, AL_LOOPING, AL_FALSE);
    error = alGetError();
    if (error != AL_NO_ERROR) PostMessage("AL Error %x set looping to false", error);
    if (positionMs > 0) ov_time_seek(&channel->decoder, positionMs);
    QueueAndPlay(channel, loop, paused);
}

bool COggThread::QueueAndPlay(SOggChannel* channel, bool loop, bool paused) {
    channel->currentHalf = 0;
    if (ReadBuffer(channel, channel->buffers[0], loop) <= 0) {
        StopChannel(channel);
        EndChannel(channel);
        return false;
    }
    const bool second = ReadBuffer(channel, channel->buffers[1], loop) > 0;
    alSourceQueueBuffers(channel->source, second ? 2 : 1, channel->buffers);
    if (paused) {
        channel->heldDry = false;
        Hold(channel, true);
    } else {
        alSourcePlay(channel->source);
    }
    return true;
}

int32_t COggThread::ReadBuffer(SOggChannel* channel, ALuint buffer, bool loop) {
    const int32_t total = Ogg_DecodeHalf(channel, loop, this);
    if (total > 0) {
        alBufferData(buffer, channel->info->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16,
                     channel->halves[channel->currentHalf], total, static_cast<ALsizei>(channel->info->rate));
    }
    channel->currentHalf ^= 1;
    return total;
}

void COggThread::SeekChannel(SOggChannel* channel, int32_t positionMs) {
    if (channel->state == 0) return;
    const bool paused = channel->heldPaused || Ogg_SourceInt(channel->source, AL_SOURCE_STATE) == AL_PAUSED;
    // Held before the stop: the voice reads as paused all through the seek.
    if (paused) Hold(channel, true);
    alSourceStop(channel->source);
    Ogg_UnqueueAll(channel->source);
    channel->buffersPlayed = 0;
    ov_time_seek(&channel->decoder, positionMs);
    // A stream that had read to its end has data again after the seek.
    if (channel->state == 3) channel->state = 1;
    if (QueueAndPlay(channel, channel->state == 2, paused) && !paused) {
        alSourcef(channel->source, AL_SAMPLE_OFFSET, 0.0f);
    }
}

void COggThread::PauseChannel(SOggChannel* channel) {
    if (Ogg_SourceInt(channel->source, AL_SOURCE_STATE) == AL_PLAYING) alSourcePause(channel->source);
    if (Ogg_SourceInt(channel->source, AL_SOURCE_STATE) == AL_PAUSED) {
        Hold(channel, false);  // OpenAL keeps this pause itself
        return;
    }
    // It ran dry, maybe just now: it stays held, once its played buffers
    // are refilled.
    channel->heldDry = true;
}

void COggThread::ResumeChannel(SOggChannel* channel, bool wasHeld) {
    if (wasHeld || Ogg_SourceInt(channel->source, AL_SOURCE_STATE) == AL_PAUSED) alSourcePlay(channel->source);
}

void COggThread::RefillChannel(SOggChannel* channel, bool loop) {
    // A held source is stopped, and OpenAL counts a stopped source's buffers
    // as played: they wait as they are for the resume, unless it ran dry
    // just before the pause.
    if (channel->heldPaused && !channel->heldDry) return;
    channel->heldDry = false;
    const ALint processed = Ogg_SourceInt(channel->source, AL_BUFFERS_PROCESSED);
    for (ALint i = 0; i < processed; ++i) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(channel->source, 1, &buffer);
        ++channel->buffersPlayed;
        if (channel->state != 3 && ReadBuffer(channel, buffer, loop) > 0) {
            alSourceQueueBuffers(channel->source, 1, &buffer);
        } else {
            channel->state = 3;
        }
    }
    if (Ogg_SourceInt(channel->source, AL_SOURCE_STATE) != AL_STOPPED) return;
    // A stopped source counts every queued buffer as played, so what is
    // queued now was read in this pass: the stream's last samples still to
    // be heard when the thread came late.
    if (channel->state == 3 && Ogg_SourceInt(channel->source, AL_BUFFERS_QUEUED) == 0) {
        // The stream is over and its last buffer played.
        StopChannel(channel);
        EndChannel(channel);
        return;
    }
    // It ran dry while the stream still has data: the thread came late. A
    // held stream waits for its resume instead.
    if (!channel->heldPaused) alSourcePlay(channel->source);
}

void COggThread::StopChannel(SOggChannel* channel) {
    if (channel->state == 0) return;
    alSourceStop(channel->source);
    Ogg_UnqueueAll(channel->source);
    ov_clear(&channel->decoder);
    channel->state = 0;
    channel->buffersPlayed = 0;
}
