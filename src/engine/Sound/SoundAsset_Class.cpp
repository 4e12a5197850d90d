/*
 * Turns a sound record into an asset that can be played, and later frees its texts and OpenAL
 * buffer. LoadFromChunk resets the asset and leaves audoEntry null, and Prepare does nothing until
 * that is set. Prepare then goes by the record's kind: a streamed sound waits for its file, a
 * compressed one points at its Ogg bytes, and the rest get an OpenAL buffer. That buffer may be
 * put off by setting pending, in which case ReadyIfPending runs Prepare again.
 */
#include "Sound/SoundAsset_Class.h"

#include <AL/al.h>
#include <AL/alut.h>

#include <cstring>

#include "Code/BuiltinTable.h"
#include "Platform/MemoryManager.h"
#include "Sound/Audio_Group.h"
#include "Sound/Audio_Main.h"
#include "Sound/Audio_Ogg.h"

namespace {

// The playing method that a record's kind gives.
struct KindFlags {
    uint8_t streamed, compressed, decompressAtLoad;
};

KindFlags FlagsOfKind(int32_t kind) {
    if (kind <= 0 || kind == 101) return {0, 0, 0};  // plain
    if (kind <= 100) return {1, 1, 0};                // streamed from its file
    if (kind == 102) return {0, 1, 0};                // decoded while playing
    if (kind == 103) return {0, 0, 1};                // decoded whole at load
    return {0, 0, 0};
}

uint32_t EntryLength(const uint8_t* entry) {
    uint32_t length = 0;
    // Copied bytewise because the entry need not be aligned for a 32-bit read.
    std::memcpy(&length, entry, 4);
    return length;
}

uint32_t BigEndian(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

}  // namespace

bool Audio_SoundFileFits(const uint8_t* bytes, size_t size) {
    if (size >= 12 && std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "WAVE", 4) == 0) {
        // Chunks up to the samples, each inside the file; the format first.
        bool format = false;
        // at never exceeds size here, as the loop breaks off otherwise, so the unsigned
        // subtraction cannot wrap.
        for (size_t at = 12; size - at >= 8;) {
            uint32_t length = 0;
            std::memcpy(&length, bytes + at + 4, 4);
            if (length > size - at - 8) return false;
            if (std::memcmp(bytes + at, "fmt ", 4) == 0) {
                if (length < 16) return false;
                format = true;
            }
            if (std::memcmp(bytes + at, "data", 4) == 0) return format;
            // Chunks are padded to an even length: one of 5 bytes at 12 puts the next at 12 + 8 +
            // 5 + 1 = 26.
            at += 8 + static_cast<size_t>(length) + (length & 1);
            if (at > size) break;
        }
        return false;
    }
    if (size >= 24 && std::memcmp(bytes, ".snd", 4) == 0) {
        const uint32_t offset = BigEndian(bytes + 4), length = BigEndian(bytes + 8);
        // An unknown length (all ones) is refused too: freealut gets it wrong.
        return offset >= 24 && offset <= size && length > 0 && length <= size - offset;
    }
    return false;  // no other kind of file decodes
}

void CSoundAsset::LoadFromChunk(const SoundRecord& record) {
    MemFree(name);
    name = String_Duplicate(record.fileName);
    gain = record.volume;
    pitch = 1.0f;
    audioGroup = record.audioGroup;
    audoIndex = record.audoIndex;
    alBuffer = 0;
    pending = 0;
    gainStep = 0.0f;
    fadeFrames = 0;
    audoEntry = nullptr;
    length = -1.0f;
    // A rate of 0 means not measured yet: a sync group then reads the sound's info before it
    // compares formats.
    sampleRate = 0;
    channels = 1;
    pcmLength = 0;
    startPosition = 0.0f;
    const KindFlags flags = FlagsOfKind(record.kind);
    streamed = flags.streamed;
    compressed = flags.compressed;
    decompressAtLoad = flags.decompressAtLoad;
    data = nullptr;
    dataSize = 0;
    MemFree(resolvedPath);
    resolvedPath = nullptr;
}

void CSoundAsset::Prepare(int32_t group, bool later) {
    pending = 0;
    if (g_AudioOff || audoEntry == nullptr) return;
    // With audio groups, a sound of another group is left for its own group's turn. Without them,
    // every sound is put in group 0.
    if (CAudioGroup::GetCount() > 0) {
        if (audioGroup != group) return;
    } else {
        audioGroup = 0;
    }
    const uint8_t* bytes = audoEntry + 4;
    const uint32_t size = EntryLength(audoEntry);  // checked against the data when the chunk was read
    // Must come before the compressed test, since a streamed sound has both flags set.
    if (streamed) {
        // Found in the program's folder when first played.
        MemFree(resolvedPath);
        resolvedPath = nullptr;
        return;
    }
    if (decompressAtLoad || compressed) {
        data = bytes;
        dataSize = static_cast<int32_t>(size);
        // A sound decoded while playing needs only its bytes, no buffer.
        if (!decompressAtLoad) return;
        if (later) {
            pending = 1;
            return;
        }
        Audio_Wake();
        alBuffer = DecompressOgg(this);
        return;
    }
    if (!Audio_SoundFileFits(bytes, size)) return;
    if (later) {
        pending = 1;
        return;
    }
    Audio_Wake();
    const ALuint buffer = alutCreateBufferFromFileImage(bytes, static_cast<ALsizei>(size));
    // Both errors are read in every case, because reading also clears them for the next sound.
    const ALenum alutError = alutGetError();
    const ALenum alError = alGetError();
    // A sound freealut cannot decode keeps buffer 0: its voices never start.
    if (alutError == ALUT_ERROR_NO_ERROR && alError == AL_NO_ERROR) alBuffer = static_cast<int32_t>(buffer);
}

void CSoundAsset::ReadyIfPending() {
    // Passing the sound's own group gets it through the group test, and Prepare clears pending
    // first, so the buffer is made once.
    if (pending) Prepare(audioGroup);
}

void CSoundAsset::DeleteBuffer() {
    pending = 0;
    if (alBuffer >= 0 && alIsBuffer(static_cast<ALuint>(alBuffer))) {
        const ALuint buffer = static_cast<ALuint>(alBuffer);
        alDeleteBuffers(1, &buffer);
        // Marks the buffer as gone, so a second call stops at the test above.
        alBuffer = -1;
    }
}

// The destructor calls this too, so the pointers are nulled to keep an earlier Free from leading
// to a double one.
void CSoundAsset::Free() {
    MemFree(name);
    name = nullptr;
    MemFree(resolvedPath);
    resolvedPath = nullptr;
    DeleteBuffer();
    queueVoiceId = -1;
}
