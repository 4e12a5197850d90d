// The Ogg player's main-thread side: voices mapped onto the streaming
// threads, commands posted into their channels, and the frame's update.
// Voice v belongs to thread v mod T and is its channel v / T.
#include "Sound/Audio_Ogg.h"

#include "Code/Console.h"
#include "Sound/Audio_Internal.h"

COggAudio g_OggAudio;

namespace {

ALint RawSourceState(int32_t voice) {
    ALint state = AL_INITIAL;
    if (voice >= 0 && voice < g_AudioSourceCount && g_AudioSources != nullptr) {
        alGetSourcei(g_AudioSources[voice], AL_SOURCE_STATE, &state);
    }
    return state;
}

}  // namespace

void COggAudio::Init(int32_t count, int32_t sourceCount) {
    Shutdown();
    threadCount = count;
    channelCount = count > 0 ? count * (sourceCount / count) : 0;
    threads = count > 0 ? new COggThread[count] : nullptr;
}

void COggAudio::Shutdown() {
    for (int32_t t = 0; t < threadCount; ++t) threads[t].Stop();
    delete[] threads;
    threads = nullptr;
    threadCount = 0;
    channelCount = 0;
    for (int32_t g = 0; g < syncGroups.GetLength(); ++g) DestroySyncGroup(g);
}

COggThread* COggAudio::GetThreadForVoice(int32_t voice, int32_t* channel) {
    if (voice < 0 || voice >= channelCount) return nullptr;
    COggThread* thread = &threads[voice % threadCount];
    *channel = voice / threadCount;
    if (!thread->running && !thread->Create(voice % threadCount, threadCount, channelCount / threadCount)) {
        return nullptr;
    }
    return thread;
}

SOggChannel* COggAudio::FindChannel(int32_t voice, int32_t syncGroup) {
    if (syncGroup != -1) {
        COggSyncGroup* group = GetSyncGroup(syncGroup);
        for (int32_t c = 0; group != nullptr && c < group->soundsAdded; ++c) {
            if (group->channels[c].voice == voice) return &group->channels[c];
        }
        return nullptr;
    }
    if (voice < 0 || voice >= channelCount) return nullptr;
    COggThread& thread = threads[voice % threadCount];
    return thread.running ? &thread.channels[voice / threadCount] : nullptr;
}

ALint COggAudio::SourceState(int32_t voice) {
    SOggChannel* channel = FindChannel(voice, -1);
    return channel != nullptr ? threads[voice % threadCount].SourceState(channel) : RawSourceState(voice);
}

template <typename Edit>
void COggAudio::Post(int32_t voice, Edit edit) {
    int32_t c = 0;
    COggThread* thread = GetThreadForVoice(voice, &c);
    if (thread == nullptr) return;
    MutexLock hold(thread->lock);
    edit(thread->channels[c]);
}

int32_t COggAudio::PlaySound(int32_t voice, CSoundAsset* sound, bool loop, float startSeconds, int32_t,
                             int32_t syncGroup) {
    if (sound->streamed && sound->resolvedPath == nullptr) {
        g_OutputConsole.Output("COggAudio::PlaySound- could not find audio file for sound %s\n",
                               sound->name != nullptr ? sound->name : "");
        return -1;
    }
    if (syncGroup != -1) {
        COggSyncGroup* group = GetSyncGroup(syncGroup);
        return group != nullptr ? group->AddSound(sound, loop, startSeconds) : 0;
    }
    int32_t c = 0;
    COggThread* thread = GetThreadForVoice(voice, &c);
    // Without a thread nothing would ever end the voice: the start fails.
    if (thread == nullptr) return -1;
    MutexLock hold(thread->lock);
    SOggChannel& channel = thread->channels[c];
    // A start replaces whatever was pending.
    channel.command = loop ? OGG_CMD_START | OGG_CMD_LOOP : OGG_CMD_START;
    if (startSeconds > 0.0f) {
        channel.command |= OGG_CMD_SEEK;
        channel.positionSeconds = startSeconds;
    } else {
        channel.positionSeconds = 0.0f;
    }
    channel.pendingSound = sound;
    channel.active = 1;
    channel.buffersPlayed = 0;
    return voice / threadCount;
}

void COggAudio::StopSound(int32_t voice) {
    Post(voice, [](SOggChannel& channel) { channel.command = OGG_CMD_STOP; });
}

// The edits below leave a pending stop alone: nothing revives a stopped stream.
void COggAudio::SetTrackPosition(int32_t voice, float seconds) {
    Post(voice, [seconds](SOggChannel& channel) {
        if (channel.command == OGG_CMD_STOP) return;
        channel.command |= OGG_CMD_SEEK;
        channel.positionSeconds = seconds;
    });
}

void COggAudio::PauseSound(int32_t voice) {
    const ALint state = RawSourceState(voice);
    if (state == AL_PLAYING) {
        alSourcePause(g_AudioSources[voice]);
        // It may have run dry in between: then the thread pauses it.
        if (RawSourceState(voice) == AL_PAUSED) return;
    } else if (state == AL_PAUSED || SourceState(voice) == AL_PAUSED) {
        return;  // paused, held or posted already
    }
    // A start still pending, or a source that ran dry: paused when it plays.
    Post(voice, [](SOggChannel& channel) {
        if (channel.command == OGG_CMD_STOP) return;
        channel.command = static_cast<uint8_t>((channel.command & ~OGG_CMD_UNPAUSE) | OGG_CMD_PAUSE);
    });
}

void COggAudio::ResumeSound(int32_t voice) {
    const ALint state = RawSourceState(voice);
    if (state == AL_PAUSED) {
        alSourcePlay(g_AudioSources[voice]);
        return;
    }
    // A held stream, or a pause still posted, is resumed by the thread.
    if (state == AL_PLAYING && SourceState(voice) != AL_PAUSED) return;
    Post(voice, [](SOggChannel& channel) {
        if (channel.command == OGG_CMD_STOP) return;
        channel.command = static_cast<uint8_t>((channel.command & ~OGG_CMD_PAUSE) | OGG_CMD_UNPAUSE);
    });
}

void COggAudio::Update(cARRAY_CLASS<CAudioVoice>& voices) {
    for (int32_t t = 0; t < threadCount; ++t) {
        COggThread& thread = threads[t];
        if (!thread.running) continue;
        thread.FlushMessages();
        for (int32_t c = 0; c < thread.channelCount; ++c) {
            SOggChannel& channel = thread.channels[c];
            if (channel.voice >= voices.GetLength()) break;
            CAudioVoice* voice = voices.GetAt(channel.voice);
            if (!voice->active || !voice->streamed) continue;
            bool active = false;
            {
                MutexLock hold(thread.lock);
                active = channel.active != 0;
            }
            if (!active) Audio_ReleaseVoice(voice);
        }
    }
    for (int32_t g = 0; g < syncGroups.GetLength(); ++g) {
        COggSyncGroup* group = syncGroups.GetAt(g);
        if (group == nullptr) continue;
        group->FlushMessages();
        bool failed = false;
        {
            MutexLock hold(group->lock);
            failed = group->failed;
        }
        if (failed) {
            DestroySyncGroup(g);
        } else if (group->running) {
            group->PostGains();
        }
    }
    // Destroyed streams go once no channel plays them.
    for (int i = g_AudioStreams.GetLength() - 1; i >= 0; --i) {
        CSoundAsset* stream = g_AudioStreams.GetAt(i);
        if (stream == nullptr || !stream->destroyed) continue;
        bool playing = false;
        for (int32_t t = 0; t < threadCount && !playing; ++t) {
            COggThread& thread = threads[t];
            if (!thread.running) continue;
            MutexLock hold(thread.lock);
            // A start still posted counts: the thread may be taking it up.
            for (int32_t c = 0; c < thread.channelCount && !playing; ++c) {
                const SOggChannel& channel = thread.channels[c];
                playing = (channel.sound == stream || channel.pendingSound == stream) && channel.active;
            }
        }
        if (playing) continue;
        for (int32_t t = 0; t < threadCount; ++t) {
            COggThread& thread = threads[t];
            if (!thread.running) continue;
            MutexLock hold(thread.lock);
            for (int32_t c = 0; c < thread.channelCount; ++c) {
                if (thread.channels[c].pendingSound == stream) thread.channels[c].pendingSound = nullptr;
            }
        }
        delete stream;
        g_AudioStreams.SetAt(i, nullptr);
    }
}

// ---- Sync groups -------------------------------------------------------------------------------

COggSyncGroup* COggAudio::GetSyncGroup(int32_t group) {
    return group >= 0 && group < syncGroups.GetLength() ? syncGroups.GetAt(group) : nullptr;
}

int32_t COggAudio::CreateSyncGroup(bool loop) {
    Audio_Wake();  // the streaming threads come with the sources
    auto* group = new COggSyncGroup(loop);
    const int32_t index = syncGroups.AddToFreeSlot(group);
    // The capacity of a streaming thread: with no threads, no channels.
    group->Create(index, threadCount > 0 ? channelCount / threadCount : 0);
    return index;
}

// Under the group's lock: a request for its thread. A group whose thread
// failed to start ignores them.
template <typename Edit>
void COggAudio::PostToGroup(int32_t index, Edit edit) {
    COggSyncGroup* group = GetSyncGroup(index);
    if (group == nullptr || !group->running) return;
    MutexLock hold(group->lock);
    edit(*group);
}

void COggAudio::StartSyncGroup(int32_t index) {
    PostToGroup(index, [](COggSyncGroup& group) {
        if (group.soundsAdded < 1) return;
        group.playRequested = true;
        group.playing = true;
    });
}

void COggAudio::StopSyncGroup(int32_t index) {
    PostToGroup(index, [](COggSyncGroup& group) {
        // A start not yet taken is older than this stop: it goes. So a stop
        // the thread finds beside a start came first.
        group.playRequested = false;
        group.stopRequested = true;
        group.playing = false;
    });
}

void COggAudio::PauseSyncGroup(int32_t index) {
    PostToGroup(index, [](COggSyncGroup& group) { group.pauseRequested = true; });
}

void COggAudio::ResumeSyncGroup(int32_t index) {
    PostToGroup(index, [](COggSyncGroup& group) { group.resumeRequested = true; });
}

bool COggAudio::IsSyncGroupPlaying(int32_t index) {
    COggSyncGroup* group = GetSyncGroup(index);
    return group != nullptr && group->playing;
}

float COggAudio::GetSyncGroupTrackPos(int32_t index) {
    COggSyncGroup* group = GetSyncGroup(index);
    if (group == nullptr) return -1.0f;
    int32_t rate = 44100;
    CSoundAsset* first = group->soundsAdded > 0 ? group->channels[0].pendingSound : nullptr;
    if (first != nullptr) {
        if (first->sampleRate <= 0) ReadSoundInfo(first);
        if (first->sampleRate > 0) rate = first->sampleRate;
    }
    // Both under the lock: the thread unqueues a block and moves the
    // position on together.
    ALint offset = 0;
    int64_t position = 0;
    {
        MutexLock hold(group->lock);
        if (group->source != 0) alGetSourcei(group->source, AL_SAMPLE_OFFSET, &offset);
        position = group->publishedPosition.load();
    }
    return static_cast<float>(static_cast<double>(position + offset) / rate);
}

void COggAudio::DestroySyncGroup(int32_t index) {
    COggSyncGroup* group = GetSyncGroup(index);
    if (group == nullptr) return;
    group->Stop();
    delete group;
    syncGroups.SetAt(index, nullptr);
}
