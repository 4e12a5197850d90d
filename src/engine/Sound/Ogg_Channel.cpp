// Ogg decoding: the channel record that owns one Tremor decoder, the data
// source that reads a sound's bytes in memory, opening a decoder on a sound,
// whole-sound decoding at load, the stream facts read on demand, and what
// the streaming threads and the sync groups' threads share.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Base/LoadSave.h"
#include "Code/BuiltinTable.h"
#include "Code/Console.h"
#include "Platform/MemoryManager.h"
#include "Platform/Timing.h"
#include "Sound/Audio_Internal.h"
#include "Sound/Audio_Ogg.h"

namespace {

// A decoded sound beyond this is refused rather than allocated.
constexpr int64_t kMaxDecodedBytes = 256ll << 20;
// ov_pcm_total answers this when the length cannot be determined, as for a stream that cannot
// seek.
constexpr ogg_int64_t kTotalUnknown = OV_EINVAL;

// The memory data source: the channel's sound's bytes, never beyond them.
size_t MemoryRead(void* destination, size_t size, size_t count, void* source) {
    auto* channel = static_cast<SOggChannel*>(source);
    const CSoundAsset* sound = channel->sound.load();
    // Zero bytes tells the decoder that the data has ended.
    if (sound == nullptr || size == 0) return 0;
    // Relies on readPosition never passing dataSize, which the clamp below and MemorySeek
    // maintain; otherwise the unsigned difference would wrap to a huge count.
    const uint64_t left = static_cast<uint64_t>(sound->dataSize) - channel->readPosition;
    uint64_t n = static_cast<uint64_t>(size) * count;
    if (count != 0 && n / count != size) n = left;  // a product past 64 bits asks for everything
    if (n > left) n = left;
    std::memcpy(destination, sound->data + channel->readPosition, n);
    channel->readPosition += static_cast<uint32_t>(n);
    return n;
}

int MemorySeek(void* source, ogg_int64_t offset, int whence) {
    auto* channel = static_cast<SOggChannel*>(source);
    const CSoundAsset* sound = channel->sound.load();
    const uint32_t size = sound != nullptr ? static_cast<uint32_t>(sound->dataSize) : 0;
    // Negative offsets work through 32-bit wraparound. From position 100, an offset of -150 gives
    // 4294967246, which exceeds the size and is caught by the check below.
    const uint32_t low = static_cast<uint32_t>(offset);
    uint32_t position = 0;
    switch (whence) {
    case SEEK_SET: position = low; break;
    case SEEK_CUR: position = channel->readPosition + low; break;
    case SEEK_END: position = size - low; break;
    default: return -1;
    }
    // Outside the data (a position before the start wraps round too): the end.
    if (position > size) {
        channel->readPosition = size;
        return -1;
    }
    channel->readPosition = position;
    return 0;
}

// The bytes belong to the sound, so ov_clear has nothing to release here.
int MemoryClose(void*) { return 0; }

// The decoder learns the data's size by seeking to the end and then asking for the position.
long MemoryTell(void* source) { return static_cast<long>(static_cast<SOggChannel*>(source)->readPosition); }

// A channel that only holds a decoder over a sound (not initialised).
struct BareChannel : SOggChannel {
    // The callbacks find the bytes through this field, so it must be set before a decoder is
    // opened. The base destructor clears the decoder on every way out of the functions that use
    // this type.
    explicit BareChannel(CSoundAsset* of) { sound = of; }
};

}  // namespace

const ov_callbacks g_OggMemoryCallbacks = {MemoryRead, MemorySeek, MemoryClose, MemoryTell};

// The destructor calls ov_clear even if no open ever took place, so the decoder needs defined
// contents from the start.
SOggChannel::SOggChannel() { std::memset(&decoder, 0, sizeof decoder); }

// The OpenAL source is left alone; only the two buffers are deleted. OpenAL refuses to delete
// buffers still queued on a source, so they must be unqueued first.
SOggChannel::~SOggChannel() {
    if (buffersMade) {
        alDeleteBuffers(2, buffers);
        buffersMade = 0;
    }
    std::free(pcm);
    ov_clear(&decoder);
}

void SOggChannel::Init(ALuint ofSource) {
    source = ofSource;
    Audio_CheckALError("SOggChannel before alGenBuffers");
    alGenBuffers(2, buffers);
    Audio_CheckALError("SOggChannel alGenBuffers");
    buffersMade = 1;
    // One allocation holds both halves, so only pcm is ever freed. If it fails, both halves are
    // null.
    pcm = static_cast<uint8_t*>(std::malloc(2 * OGG_BUFFER_BYTES));
    halves[0] = pcm;
    halves[1] = pcm != nullptr ? pcm + OGG_BUFFER_BYTES : nullptr;
}

// The channel's sound must be set already, since the callbacks read from it during the open. A
// null owner just means that no message is posted.
bool Ogg_OpenMemory(SOggChannel* channel, COggReporter* owner) {
    channel->readPosition = 0;
    const int result = ov_open_callbacks(channel, &channel->decoder, nullptr, 0, g_OggMemoryCallbacks);
    if (result == 0) return true;
    if (owner != nullptr) owner->PostMessage("ov_open_callbacks error %d\n", result);
    return false;
}

bool Ogg_OpenFile(const char* path, SOggChannel* channel, COggReporter* owner) {
    FILE* file = path != nullptr ? std::fopen(path, "rb") : nullptr;
    if (file == nullptr) {
        if (owner != nullptr) owner->PostMessage("Could not open Ogg file %s\n", path != nullptr ? path : "");
        return false;
    }
    const int result = ov_open(file, &channel->decoder, nullptr, 0);
    if (result == 0) return true;  // the decoder owns the file now
    // After a failed ov_open the file still belongs to the caller, so it is closed here; after
    // success ov_clear closes it.
    std::fclose(file);
    if (owner != nullptr) owner->PostMessage("ov_open error %d\n", result);
    return false;
}

// Fills the half chosen by currentHalf and returns its byte count; switching halves is left to the
// caller. A short count means the stream ended or could not rewind, and a decoding error gives 0
// even if some bytes were already written. Unlike the open functions, it needs a non-null owner,
// and Init must have allocated the halves.
int32_t Ogg_DecodeHalf(SOggChannel* channel, bool loop, COggReporter* owner) {
    char* target = reinterpret_cast<char*>(channel->halves[channel->currentHalf]);
    int32_t total = 0;
    bool rewound = false;  // no bytes since the last rewind
    while (total < OGG_BUFFER_BYTES) {
        int bitstream = 0;
        // ov_read may return far less than asked for, hence the loop. A looping sound shorter than
        // the half is repeated until the half is full.
        const long n = ov_read(&channel->decoder, target + total, OGG_BUFFER_BYTES - total, &bitstream);
        if (n > 0) {
            total += static_cast<int32_t>(n);
            rewound = false;
            continue;
        }
        if (n < 0) {
            owner->PostMessage("ov_read error: %ld\n", n);
            return 0;
        }
        // The end: a looping stream starts over, unless it has nothing to give.
        if (!loop || rewound) break;
        const int sought = ov_raw_seek(&channel->decoder, 0);
        if (sought != 0) {
            owner->PostMessage("ov_raw_seek error %d\n", sought);
            break;
        }
        rewound = true;
    }
    return total;
}

void COggReporter::PostMessage(const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // Formatting is done before the lock is taken, so the lock covers only the shared text and
    // flag.
    MutexLock hold(lock);
    const size_t used = std::strlen(messages);
    // Messages pile up until the next Flush; what does not fit is cut off, with one byte kept for
    // the terminator.
    std::strncat(messages, text, sizeof messages - 1 - used);
    messagePending = true;
}

void COggReporter::Flush(int32_t index) {
    MutexLock hold(lock);
    if (!messagePending) return;
    // The text is passed as an argument, not as the format, so percent signs in it print as they
    // are.
    g_OutputConsole.Output("(%d): %s", index, messages);
    messages[0] = '\0';
    messagePending = false;
}

bool COggReporter::Launch(CThreadRoutine routine) {
    // Reset before the thread starts, while nothing else can be using these fields, so no lock is
    // needed.
    messages[0] = '\0';
    messagePending = false;
    quitRequested = false;
    if (!thread.Start(routine, this)) {
        g_OutputConsole.Output("Error %d creating ogg thread\n", thread.lastError);
        return false;
    }
    running = true;
    return true;
}

bool COggReporter::Join() {
    if (!running) return false;
    {
        MutexLock hold(lock);
        quitRequested = true;
    }
    thread.Join();
    running = false;
    return true;
}

void Ogg_SleepRestOfPeriod(int64_t startMicros) {
    constexpr int64_t kPeriodMillis = 16;
    // Whole milliseconds, rounded down: 5400 microseconds count as 5, leaving a sleep of 11. Once
    // 16 or more have passed there is no sleep.
    const int64_t elapsed = static_cast<int64_t>((Timing_NowMicros() - startMicros) * 0.001);
    if (kPeriodMillis - elapsed > 0) Thread_SleepMillis(static_cast<int32_t>(kPeriodMillis - elapsed));
}

ALint Ogg_SourceInt(ALuint source, ALenum what) {
    // Stays 0 if the query fails, as OpenAL then leaves the output alone.
    ALint value = 0;
    alGetSourcei(source, what, &value);
    return value;
}

void Ogg_UnqueueAll(ALuint source) {
    // Counts all queued buffers, but OpenAL releases only processed ones, so the source should be
    // stopped before this call.
    const ALint queued = Ogg_SourceInt(source, AL_BUFFERS_QUEUED);
    for (ALint i = 0; i < queued; ++i) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source, 1, &buffer);
    }
}

// Decodes the whole sound into a temporary block and uploads it to a new OpenAL buffer, whose name
// is returned; 0 means failure, as OpenAL never hands out 0 as a buffer name.
int32_t DecompressOgg(CSoundAsset* sound) {
    if (sound->data == nullptr || sound->dataSize <= 0) return 0;
    const char* name = sound->name != nullptr ? sound->name : "";
    g_OutputConsole.Output("Decoding ogg %s ...\n", name);
    BareChannel channel(sound);
    const int opened = ov_open_callbacks(&channel, &channel.decoder, nullptr, 0, g_OggMemoryCallbacks);
    if (opened != 0) {
        g_OutputConsole.Output("Error %d opening ogg stream for %s\n", opened, name);
        return 0;
    }
    const vorbis_info* info = ov_info(&channel.decoder, -1);
    if (info == nullptr) return 0;
    if (info->channels > 2) {
        g_OutputConsole.Output("Ogg stream of %d channels refused for %s: only mono and stereo play\n", info->channels,
                               name);
        return 0;
    }
    const bool mono = info->channels == 1;
    const ogg_int64_t total = ov_pcm_total(&channel.decoder, -1);
    // Samples are 16-bit, so one takes 2 bytes in mono and 4 in stereo: 441000 stereo samples need
    // 1764000 bytes.
    const int64_t expected = static_cast<int64_t>(total) * (mono ? 2 : 4);
    // A negative total is an error code from ov_pcm_total. The upper limit also keeps the size
    // within the 32-bit integers used below.
    if (total < 0 || expected > kMaxDecodedBytes) {
        g_OutputConsole.Output("Ogg stream of %lld samples refused for %s\n", static_cast<long long>(total), name);
        return 0;
    }
    auto* block = static_cast<char*>(MemAlloc(static_cast<size_t>(expected)));
    if (block == nullptr) {
        g_OutputConsole.Output("ERROR: failed to allocate buffer of %d bytes for sound %s\n",
                               static_cast<int32_t>(expected), name);
        return 0;
    }
    int32_t decoded = 0;
    while (decoded < expected) {
        int bitstream = 0;
        const long n = ov_read(&channel.decoder, block + decoded, static_cast<int>(expected - decoded), &bitstream);
        if (n < 0) g_OutputConsole.Output("ov_read error: %ld\n", n);
        if (n <= 0) break;
        decoded += static_cast<int32_t>(n);
    }
    // A mismatch is only reported; the upload uses the decoded count, so the unfilled rest of the
    // block is never played.
    if (decoded != expected) {
        g_OutputConsole.Output("Ogg unexpected decompressed size: %d (expected: %d)\n", decoded,
                               static_cast<int32_t>(expected));
    }
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, mono ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, block, decoded,
                 static_cast<ALsizei>(info->rate));
    Audio_CheckALError("DecompressOgg: alBufferData");
    // alBufferData has copied the samples, so the block can go at once.
    MemFree(block);
    return static_cast<int32_t>(buffer);
}

// Fills in the length, rate and channel count without decoding the audio. If the stream cannot be
// opened, those fields keep their earlier values.
void COggAudio::ReadSoundInfo(CSoundAsset* sound) {
    Audio_ResolveStreamPath(sound);
    BareChannel channel(sound);
    if (sound->streamed) {
        if (sound->resolvedPath == nullptr) {
            // Looked up again only so that the message can show where the file was expected.
            const std::string looked = sound->name != nullptr ? LoadSave_ResolveBundlePath(sound->name) : "";
            g_OutputConsole.Output("can't find file for %s at %s\n", sound->name != nullptr ? sound->name : "",
                                   looked.c_str());
            return;
        }
        if (!Ogg_OpenFile(sound->resolvedPath, &channel, nullptr)) return;
    } else if (ov_open_callbacks(&channel, &channel.decoder, nullptr, 0, g_OggMemoryCallbacks) != 0) {
        return;
    }
    const vorbis_info* info = ov_info(&channel.decoder, -1);
    if (info == nullptr) return;
    const ogg_int64_t total = ov_pcm_total(&channel.decoder, -1);
    // In seconds: 441000 samples at 44100 Hz give 10.0. An unknown total or a rate of 0 gives 0,
    // which also avoids the division.
    sound->length = total == kTotalUnknown || info->rate <= 0 ? 0.0f
                                                               : static_cast<float>(static_cast<double>(total) / info->rate);
    sound->sampleRate = static_cast<int32_t>(info->rate);
    sound->channels = info->channels;
    // Stored as returned, so an unknown length stays a negative code here while length reads 0.
    sound->pcmLength = total;
}
