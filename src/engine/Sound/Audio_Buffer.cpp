// Buffer sounds, play queues and recorders: sounds made of the bytes of
// script buffers, queues that play such sounds one after another and
// report each played buffer, and capture devices that deliver what they
// heard in new buffers.
#include <AL/alc.h>

#include <cstdio>
#include <cstring>

#include "Buffer/Buffer_Manager.h"
#include "Buffer/IBuffer.h"
#include "Code/BuiltinTable.h"
#include "Code/Console.h"
#include "Code/ErrorReport.h"
#include "Platform/MemoryManager.h"
#include "Sound/Audio_Internal.h"
#include "Support/Async_Request.h"
#include "Support/DS_Registry.h"

// Script-visible ids are a base plus the slot in these arrays: AUDIO_BUFFER_SOUND_BASE for buffer
// sounds, AUDIO_QUEUE_BASE for queues. A freed slot is set to null and can be taken again, so
// loops over the arrays must allow for null.
cARRAY_CLASS<CSoundAsset> g_AudioBufferSounds{16};
cARRAY_CLASS<CSoundAsset> g_AudioQueues;

namespace {

constexpr int32_t kBufferU8 = 1, kBufferS16 = 4;
constexpr int32_t kAudioStereo = 1;
constexpr int32_t kEventRecording = 73, kEventPlayback = 74;
constexpr int32_t kRecordRate = 16000;
constexpr int32_t kCaptureSamples = 32000;
constexpr int32_t kBufferFast = 3;

// Made when a recording starts and deleted when it stops. It owns its copy of the device name and
// the open capture device.
struct CAudioRecorder {
    int32_t sampleRate = kRecordRate;
    int32_t format = AL_FORMAT_MONO16;
    char* deviceName = nullptr;
    uint8_t recording = 0;
    void* device = nullptr;
};

cARRAY_MEMORY<char> s_deviceNames;            // as last enumerated; index = device number
cARRAY_CLASS_NO_DELETE<CAudioRecorder> s_recorders;  // slot = "channel_index"

// ---- OpenAL's capture devices ----------------------------------------------------------------

const char* AlDeviceNames() { return alcGetString(nullptr, ALC_CAPTURE_DEVICE_SPECIFIER); }
// The last argument is the size of the device's own buffer in samples: 32000 at 16000 a second
// leaves two seconds before unread sound is lost.
void* AlOpen(const char* name, int32_t rate, int32_t samples) {
    void* device = alcCaptureOpenDevice(name, static_cast<ALCuint>(rate), AL_FORMAT_MONO16, samples);
    Audio_CheckALError("alcCaptureOpenDevice");
    return device;
}
void AlStart(void* device) {
    alcCaptureStart(static_cast<ALCdevice*>(device));
    Audio_CheckALError("alcCaptureStart");
}
void AlStop(void* device) { alcCaptureStop(static_cast<ALCdevice*>(device)); }
void AlClose(void* device) { alcCaptureCloseDevice(static_cast<ALCdevice*>(device)); }
int32_t AlWaiting(void* device) {
    // Stays -1 when the query fails, which the caller treats as too little to fetch.
    ALCint samples = -1;
    alcGetIntegerv(static_cast<ALCdevice*>(device), ALC_CAPTURE_SAMPLES, 1, &samples);
    return samples;
}
void AlTake(void* device, void* into, int32_t samples) {
    alcCaptureSamples(static_cast<ALCdevice*>(device), into, samples);
}

// ---- Helpers ---------------------------------------------------------------------------------

bool ValidChannels(int32_t channels) { return channels >= 0 && channels <= 2; }
bool ValidFormat(int32_t format) { return format == kBufferU8 || format == kBufferS16; }

// Only channel value 1 is stereo; 0 and 2 both give a mono format. OpenAL positions mono buffers
// in space but not stereo ones, so 3D sound needs mono data.
ALenum AlFormat(int32_t format, int32_t channels) {
    const bool stereo = channels == kAudioStereo;
    if (format == kBufferU8) return stereo ? AL_FORMAT_STEREO8 : AL_FORMAT_MONO8;
    return stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
}

// The queue's voice while it still serves the queue: the linked voice, or
// the voice of the queue's id that playing the queue gave a new voice id.
// A link to a voice that went to another sound (or was deleted) is dropped.
CAudioVoice* QueueVoice(CSoundAsset* queue, int32_t queueId) {
    // A negative link means that no voice has been given to this queue, or that the last one was
    // lost.
    if (queue->queueVoiceId < 0) return nullptr;
    CAudioVoice* serving = nullptr;
    for (int i = 0; i < g_AudioVoices.GetLength(); ++i) {
        CAudioVoice* voice = g_AudioVoices.GetAt(i);
        if (voice->soundId != queueId) continue;
        if (voice->voiceId == queue->queueVoiceId) return voice;
        // The first voice with the queue's id is only a fallback; the search goes on, since an
        // exact match on the voice id wins.
        if (serving == nullptr) serving = voice;
    }
    // Stores the new voice id so that the next call matches at once, or -1 so that it returns
    // without searching.
    queue->queueVoiceId = serving != nullptr ? serving->voiceId : -1;
    return serving;
}

// Takes one played buffer off the voice's source: its buffer sound is
// freed, and a queue hears which script buffer it was.
void UnqueueOne(CAudioVoice* voice, int32_t queueId, bool shutdown) {
    ALuint buffer = 0;
    // OpenAL hands back the oldest processed buffer. This has to come before the sound is freed,
    // because a buffer still queued on a source cannot be deleted.
    alSourceUnqueueBuffers(Audio_VoiceSource(voice), 1, &buffer);
    // Reported as -1 when no buffer sound owns the returned OpenAL buffer.
    int32_t scriptBuffer = -1;
    for (int i = 0; i < g_AudioBufferSounds.GetLength(); ++i) {
        const CSoundAsset* sound = g_AudioBufferSounds.GetAt(i);
        if (sound != nullptr && sound->alBuffer > 0 && static_cast<ALuint>(sound->alBuffer) == buffer) {
            // Read before the free, which deletes the sound that holds the id.
            scriptBuffer = sound->bufferId;
            Audio_FreeBufferSound(AUDIO_BUFFER_SOUND_BASE + i);
            break;
        }
    }
    // Voices that play something other than a queue have their buffer removed without an event.
    if (!Audio_IsQueueId(voice->soundId)) return;
    const int32_t map = DsMap_CreateEmpty();
    DsMap_AddReal(map, "queue_id", queueId);
    DsMap_AddReal(map, "buffer_id", scriptBuffer);
    DsMap_AddReal(map, "queue_shutdown", shutdown ? 1 : 0);
    AsyncEvent_Post(map, kEventPlayback);
}

ALint Processed(CAudioVoice* voice) {
    // If the query leaves this at -1, the callers' countdown loops do not run at all.
    ALint processed = -1;
    alGetSourcei(Audio_VoiceSource(voice), AL_BUFFERS_PROCESSED, &processed);
    return processed;
}

}  // namespace

// The recorder functions below reach the capture device only through this table, so another source
// can be put in its place. The entries are names, open, start, stop, close, waiting and take, in
// that order.
AudioCaptureSource g_AudioCapture = {AlDeviceNames, AlOpen, AlStart, AlStop, AlClose, AlWaiting, AlTake};

// ---- Buffer sounds ---------------------------------------------------------------------------

int32_t Audio_CreateBufferSound(int32_t bufferId, int32_t format, int32_t rate, int32_t offset, int32_t length,
                                int32_t channels) {
    if (!ValidFormat(format)) {
        Error_Show("audio_create_buffer_sound: unsupported format (use buffer_u8,buffer_s16)", false);
        return -1;
    }
    IBuffer* buffer = Buffer_Get(bufferId);
    if (buffer == nullptr) {
        g_OutputConsole.Output("audio_create_buffer_sound: Invalid buffer id: %d\n", bufferId);
        return -1;
    }
    const int32_t used = buffer->GetUsedSize();
    if (used == 0) {
        g_OutputConsole.Output("audio_create_buffer_sound: not queueing data, buffer %d is empty\n", bufferId);
        return -1;
    }
    // An out-of-range rate is moved to the nearest limit and not refused: 500 becomes 1000 and
    // 96000 becomes 48000.
    rate = rate < 1000 ? 1000 : rate > 48000 ? 48000 : rate;
    if (!ValidChannels(channels)) {
        Error_Show("audio_create_buffer_sound: channels should be audio_mono, audio_stereo, or audio_3d", false);
        return -1;
    }
    // A negative offset means the start of the data. The check that follows adds offset and length
    // in 64 bits, so two large values cannot wrap round and pass as a small sum.
    if (offset < 0) offset = 0;
    // A negative length, like too long a one, asks for bytes the buffer
    // does not hold.
    if (length < 0 || static_cast<int64_t>(used) < static_cast<int64_t>(offset) + length) {
        g_OutputConsole.Output(
            "audio_create_buffer_sound: not enough data in buffer to create sound with offset %d length %d\n", offset,
            length);
        return -1;
    }
    // Zero asks for the rest of the data: with 1000 bytes used and offset 200, the sound gets 800
    // bytes.
    if (length == 0) length = used - offset;

    Audio_Wake();
    CSoundAsset* sound = new CSoundAsset;
    const int slot = g_AudioBufferSounds.AddToFreeSlot(sound);
    ALuint al = 0;
    alGenBuffers(1, &al);
    Audio_CheckALError("Audio_CreateBufferSound(1)");
    // OpenAL copies the bytes here, so later writes to the script buffer do not change this sound.
    alBufferData(al, AlFormat(format, channels), buffer->GetData() + offset, length, rate);
    Audio_CheckALError("Audio_CreateBufferSound(2)");
    const int32_t bytesPerSample = format == kBufferU8 ? 1 : 2;
    sound->alBuffer = static_cast<int32_t>(al);
    sound->channels = channels == kAudioStereo ? 2 : 1;
    sound->sampleRate = rate;
    // Length in seconds: 64000 bytes of 16-bit stereo are 16000 sample frames, which at 16000 a
    // second last 1 second.
    sound->length = static_cast<float>(length) / static_cast<float>(bytesPerSample * sound->channels) /
                    static_cast<float>(rate);
    sound->bufferId = bufferId;
    // Counts this sound as a user of the script buffer; Audio_FreeBufferSound takes the count
    // back, so each sound must be freed through it.
    ++buffer->m_inUseCount;
    return AUDIO_BUFFER_SOUND_BASE + slot;
}

bool Audio_FreeBufferSound(int32_t id) {
    CSoundAsset* sound = Audio_TableEntry(g_AudioBufferSounds, id, AUDIO_BUFFER_SOUND_BASE);
    if (sound == nullptr) return false;
    // Voices playing the sound are stopped first, while its OpenAL buffer still exists.
    for (int i = 0; i < g_AudioVoices.GetLength(); ++i) {
        CAudioVoice* voice = g_AudioVoices.GetAt(i);
        if (voice->soundId == id) Audio_StopVoice(voice, true);
    }
    // The buffer is looked up again by id, as it may no longer exist by now.
    if (IBuffer* buffer = Buffer_Get(sound->bufferId)) --buffer->m_inUseCount;
    g_AudioBufferSounds.SetAt(id - AUDIO_BUFFER_SOUND_BASE, nullptr);
    delete sound;  // its OpenAL buffer with it
    return true;
}

// ---- Play queues -----------------------------------------------------------------------------

int32_t Audio_CreatePlayQueue(int32_t format, int32_t rate, int32_t channels) {
    if (!ValidChannels(channels)) {
        Error_Show("audio_create_play_queue: channels should be audio_mono, audio_stereo, or audio_3d", false);
        return -1;
    }
    if (rate < 1000) rate = 1000;
    if (!ValidFormat(format)) {
        Error_Show("audio_create_play_queue: unsupported format (use buffer_u8,buffer_s16)", false);
        return -1;
    }
    CSoundAsset* queue = new CSoundAsset;
    // A queue has no sound data of its own. The format, rate and channels stored here are applied
    // to each buffer sound that is queued on it.
    queue->alBuffer = -1;
    queue->channels = 1;
    queue->length = 0.0f;
    queue->sampleRate = rate > 48000 ? 48000 : rate;
    queue->queueFormat = format;
    queue->queueChannels = channels;
    queue->isQueue = 1;
    const int32_t id = AUDIO_QUEUE_BASE + g_AudioQueues.AddToFreeSlot(queue);
    g_OutputConsole.Output("create queue %d\n", id);
    return id;
}

// Makes a buffer sound in the queue's format and appends it to the queue's voice. The first sound
// gets a new voice; later ones join the voice that still serves the queue. Returns the voice id,
// or -1 when nothing was queued.
int32_t Audio_QueueSound(int32_t queueId, int32_t bufferId, int32_t offset, int32_t length) {
    if (g_AudioOff || !Audio_NewSystem()) return -1;
    CSoundAsset* queue = Audio_TableEntry(g_AudioQueues, queueId, AUDIO_QUEUE_BASE);
    if (queue == nullptr) {
        g_OutputConsole.Output("audio_queue_buffer_sound : Invalid queue id: %d\n", queueId);
        return -1;
    }
    const int32_t soundId =
        Audio_CreateBufferSound(bufferId, queue->queueFormat, queue->sampleRate, offset, length, queue->queueChannels);
    // A failed creation gives -1, which finds no asset, so both kinds of failure end here.
    const CSoundAsset* sound = Audio_GetAsset(soundId);
    if (sound == nullptr) {
        g_OutputConsole.Output("audio_queue_buffer_sound : Invalid buffer sound id: %d\n", soundId);
        return -1;
    }
    CAudioVoice* voice = QueueVoice(queue, queueId);
    if (voice == nullptr) {
        voice = Audio_AllocVoice(queueId, 10.0f);
        if (voice == nullptr) {
            // Nothing queued: the sound would only hold its buffer in use.
            Audio_FreeBufferSound(soundId);
            return -1;
        }
        // A new voice is set up once, with the queue's own gain and pitch. Sounds that join it
        // later skip this block.
        Audio_BeginPlay(voice, queueId, false, 10.0);
        voice->listenerMask = g_AudioListenerMask;
        const ALuint source = Audio_VoiceSource(voice);
        alSourcef(source, AL_MAX_DISTANCE, AUDIO_DEFAULT_MAX_DISTANCE);
        alSourcef(source, AL_GAIN, queue->gain);
        alSourcef(source, AL_PITCH, queue->pitch);
        // A position of zero relative to the listener keeps the queue centred and at full level
        // wherever the listener moves.
        alSourcei(source, AL_SOURCE_RELATIVE, 1);
        alSource3f(source, AL_POSITION, 0, 0, 0);
        alSource3f(source, AL_VELOCITY, 0, 0, 0);
        // The link is how the next call finds this voice again and appends to it instead of
        // starting a second one.
        queue->queueVoiceId = voice->voiceId;
    }
    const ALuint source = Audio_VoiceSource(voice);
    if (sound->alBuffer > 0) {
        const ALuint buffer = static_cast<ALuint>(sound->alBuffer);
        alSourceQueueBuffers(source, 1, &buffer);
        // Reading the error also clears it, so the check further down reports only what fails
        // after this point.
        if (alGetError() != AL_NO_ERROR) g_OutputConsole.Output("audio_queue_buffer_sound : OpenAL Error queueing buffer\n");
        // Looping must be off: a looping source never marks its buffers as processed, and they
        // would not be released or reported.
        alSourcei(source, AL_LOOPING, 0);
    }
    if (alGetError() != AL_NO_ERROR) {
        g_OutputConsole.Output("audio_queue_buffer_sound : OpenAL Error playing queued sound\n");
    }
    return voice->voiceId;
}

// Empties the queue's source, reporting every buffer with queue_shutdown set to 1, then stops the
// voice and deletes the queue. The buffers go first, while the voice still carries the queue's id
// that the events depend on.
bool Audio_FreePlayQueue(int32_t queueId) {
    CSoundAsset* queue = Audio_TableEntry(g_AudioQueues, queueId, AUDIO_QUEUE_BASE);
    if (queue == nullptr) return false;
    if (CAudioVoice* voice = QueueVoice(queue, queueId)) {
        // Playing and stopping marks every queued buffer processed.
        const ALuint source = Audio_VoiceSource(voice);
        alSourcePlay(source);
        alSourceStop(source);
        for (ALint n = Processed(voice); n > 0; --n) UnqueueOne(voice, queueId, true);
        Audio_StopVoice(voice, true);
        voice->soundId = -1;  // it serves no queue now, nor a later one of this id
    }
    g_AudioQueues.SetAt(queueId - AUDIO_QUEUE_BASE, nullptr);
    delete queue;
    return true;
}

// Finds a voice of the queue that is not on its way to being stopped. Unlike QueueVoice it ignores
// the stored link and does not change it.
CAudioVoice* Audio_FindQueueVoice(int32_t queueId) {
    for (int i = 0; i < g_AudioVoices.GetLength(); ++i) {
        CAudioVoice* voice = g_AudioVoices.GetAt(i);
        if (voice->stopCountdown == 0 && voice->soundId == queueId) return voice;
    }
    return nullptr;
}

void Audio_ReleaseQueueBuffers(CAudioVoice* voice, int32_t queueId, bool shutdown) {
    if (voice == nullptr) return;
    // The number is read once, before the loop. Buffers that finish during the loop wait for the
    // next call.
    for (ALint n = Processed(voice); n > 0; --n) UnqueueOne(voice, queueId, shutdown);
}

// Reports the buffers that were played since the last call, with queue_shutdown 0. Queues without
// an active voice are passed over.
void Audio_UpdateQueues() {
    for (int i = 0; i < g_AudioQueues.GetLength(); ++i) {
        if (g_AudioQueues.GetAt(i) == nullptr) continue;
        const int32_t id = AUDIO_QUEUE_BASE + i;
        if (CAudioVoice* voice = Audio_FindQueueVoice(id)) Audio_ReleaseQueueBuffers(voice, id, false);
    }
}

// ---- Recording -------------------------------------------------------------------------------

int32_t Audio_GetRecorderCount() {
    // Enumerating again renumbers the devices, so a device number is good only until the next
    // count.
    s_deviceNames.Clear();
    const char* names = g_AudioCapture.deviceNames();
    int count = 0;
    // The list is a run of zero-terminated names closed by an empty one. For "A", "B" and the
    // closing empty name, the loop makes two passes and stops at the empty string.
    for (const char* name = names; name != nullptr && *name != 0; name += std::strlen(name) + 1) {
        s_deviceNames.SetLength(count + 1);
        s_deviceNames.SetAt(count++, String_Duplicate(name));
    }
    return count;
}

int32_t Audio_GetRecorderInfo(int32_t device) {
    // A number equal to the count passes this test and is caught by the next one, which reports
    // the device as no longer attached.
    if (device < 0 || device > s_deviceNames.GetLength()) {
        g_OutputConsole.Output("audio_get_recorder_info: device %d not available\n", device);
        return -1;
    }
    if (device == s_deviceNames.GetLength() || s_deviceNames.GetAt(device) == nullptr) {
        g_OutputConsole.Output("audio_get_recorder_info: device %d no longer attached\n", device);
        return -1;
    }
    const int32_t map = DsMap_CreateEmpty();
    DsMap_AddString(map, "name", s_deviceNames.GetAt(device));
    DsMap_AddReal(map, "index", device);
    DsMap_AddReal(map, "data_format", kBufferS16);
    // The format, rate and channel value are the same for each device, because recorders are
    // opened at this fixed rate in 16-bit mono.
    DsMap_AddReal(map, "sample_rate", kRecordRate);
    DsMap_AddReal(map, "channels", 0);
    return map;
}

int32_t Audio_StartRecording(int32_t device) {
    // Device numbers refer to the last enumeration, so Audio_GetRecorderCount has to run before a
    // recording can start.
    if (device < 0 || device > s_deviceNames.GetLength()) {
        g_OutputConsole.Output("audio_start_recording: device %d out of range\n", device);
        return -1;
    }
    const char* name = device < s_deviceNames.GetLength() ? s_deviceNames.GetAt(device) : nullptr;
    if (name == nullptr) {
        g_OutputConsole.Output("audio_start_recording: device %d not available\n", device);
        return -1;
    }
    int slot = -1;
    // Running recorders are matched by name, since the same device may have another number after a
    // new enumeration.
    for (int i = 0; i < s_recorders.GetLength() && slot < 0; ++i) {
        const CAudioRecorder* r = s_recorders.GetAt(i);
        if (r != nullptr && r->deviceName != nullptr && std::strcmp(r->deviceName, name) == 0) slot = i;
    }
    if (slot < 0) {
        Audio_Wake();
        void* opened = g_AudioCapture.open(name, kRecordRate, kCaptureSamples);
        if (opened == nullptr) {
            g_OutputConsole.Output("audio_start_recording : Unable to open recording device '%s'\n", name);
            return -1;
        }
        CAudioRecorder* recorder = new CAudioRecorder;
        // The recorder needs its own copy, because the next enumeration clears the name list.
        recorder->deviceName = String_Duplicate(name);
        recorder->device = opened;
        slot = s_recorders.AddToFreeSlot(recorder);
    } else if (s_recorders.GetAt(slot)->recording) {
        g_OutputConsole.Output("audio_start_recording: device %d already recording\n", device);
        return -1;
    }
    CAudioRecorder* recorder = s_recorders.GetAt(slot);
    g_AudioCapture.start(recorder->device);
    recorder->recording = 1;
    return slot;
}

// Ends a recording by the slot that Audio_StartRecording returned. The device is stopped before it
// is closed, and the emptied slot can go to a later recorder.
int32_t Audio_StopRecording(int32_t slot) {
    CAudioRecorder* recorder = slot >= 0 && slot < s_recorders.GetLength() ? s_recorders.GetAt(slot) : nullptr;
    if (recorder == nullptr || !recorder->recording) {
        g_OutputConsole.Output("audio_stop_recording : recorder %d is not currently recording\n", slot);
        return -1;
    }
    g_AudioCapture.stop(recorder->device);
    g_AudioCapture.close(recorder->device);
    MemFree(recorder->deviceName);
    delete recorder;
    s_recorders.SetAt(slot, nullptr);
    return 0;
}

// Moves captured sound from every running recorder into a new script buffer and posts it as an
// event. What is too short to send stays in the device and adds up until a later call.
void Audio_UpdateRecorders() {
    for (int i = 0; i < s_recorders.GetLength(); ++i) {
        CAudioRecorder* recorder = s_recorders.GetAt(i);
        if (recorder == nullptr || !recorder->recording) continue;
        // At 16000 samples a second, 1600 samples are exactly a tenth and still wait, while 1601
        // are fetched.
        const int32_t samples = g_AudioCapture.waiting(recorder->device);
        // Only chunks above a tenth of a second.
        if (static_cast<double>(samples) / recorder->sampleRate <= 0.1) continue;
        // Samples are 16-bit mono, two bytes each: 3200 samples need 6400 bytes.
        const int32_t bytes = samples * 2;
        const int32_t bufferId = Buffer_Create(bytes, kBufferFast, 0);
        IBuffer* buffer = Buffer_Get(bufferId);
        // Without a buffer nothing is taken from the device, so the samples are still there for
        // the next call.
        if (buffer == nullptr) continue;
        g_AudioCapture.take(recorder->device, buffer->GetData(), samples);
        buffer->SetUsedSize(bytes < buffer->GetSize() ? bytes : buffer->GetSize());
        const int32_t map = DsMap_CreateEmpty();
        DsMap_AddReal(map, "buffer_id", bufferId);
        // The same number that Audio_StartRecording returned, so a script can tell its recorders
        // apart.
        DsMap_AddReal(map, "channel_index", i);
        DsMap_AddReal(map, "data_len", bytes);
        // Buffer_Delete travels with the event together with the buffer id, as this function keeps
        // no record of the buffer.
        AsyncEvent_PostWithData(map, bufferId, kEventRecording, Buffer_Delete);
    }
}
