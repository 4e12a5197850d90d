/*
 * Saves the step state as fixed-size frame records, or feeds such records back into it.
 * IO_RecordOpen picks one mode from g_RunOptions and sets the flags that IO_RecordWriteFrame and
 * IO_PlaybackReadFrame test, so each does nothing while its mode is off. Encoding and decoding
 * walk the same field table, which fixes the layout of the file. A recording grows under a
 * temporary name until IO_RecordClose puts it in place of the named file.
 */
#include "IO/IO_Record.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Base/FileSystem.h"
#include "Base/LoadSave.h"
#include "Code/Console.h"
#include "Core/RunOptions.h"
#include "IO/IO_Main.h"

namespace {

FILE* g_file = nullptr;          // the playback file
FileReplacement g_record;        // the recording, under its temporary name
bool g_recordFailed = false;
long long g_recordedFrames = 0;
bool g_recording = false;
bool g_playing = false;
bool g_atEnd = false;

// One field of the record: where it lies in InputState and how long it is.
enum class Kind { Int16, Text, Int32, Flags, Key32, Button32 };
struct Field {
    size_t offset;
    size_t size;
    Kind kind;
};

// The order here is the order in the file, so moving an entry makes existing recordings decode
// wrongly. InputState cannot be written as one block: its flag arrays end at offset 3,018 and
// cursorX is aligned to 4, which leaves two padding bytes that the record omits. The 8-byte entry
// covers cursorX and cursorY together.
constexpr Field kFields[] = {
    {offsetof(InputState, lastChar), 2, Kind::Int16},
    {offsetof(InputState, typedText), 2 * IO_TEXT_UNITS, Kind::Text},
    {offsetof(InputState, lastKey), 4, Kind::Key32},
    {offsetof(InputState, currentKey), 4, Kind::Key32},
    {offsetof(InputState, keyDown), IO_KEY_COUNT, Kind::Flags},
    {offsetof(InputState, keyReleased), IO_KEY_COUNT, Kind::Flags},
    {offsetof(InputState, keyPressed), IO_KEY_COUNT, Kind::Flags},
    {offsetof(InputState, mouseLastButton), 4 * IO_DEVICE_COUNT, Kind::Button32},
    {offsetof(InputState, mouseButton), 4 * IO_DEVICE_COUNT, Kind::Button32},
    {offsetof(InputState, mouseDown), IO_DEVICE_COUNT * IO_BUTTON_COUNT, Kind::Flags},
    {offsetof(InputState, mouseReleased), IO_DEVICE_COUNT * IO_BUTTON_COUNT, Kind::Flags},
    {offsetof(InputState, mousePressed), IO_DEVICE_COUNT * IO_BUTTON_COUNT, Kind::Flags},
    {offsetof(InputState, wheelUp), IO_DEVICE_COUNT, Kind::Flags},
    {offsetof(InputState, wheelDown), IO_DEVICE_COUNT, Kind::Flags},
    {offsetof(InputState, cursorX), 8, Kind::Int32},
    {offsetof(InputState, mouseX), 4, Kind::Int32},
    {offsetof(InputState, mouseY), 4, Kind::Int32},
};
static_assert(sizeof kFields / sizeof kFields[0] == 17);

constexpr size_t RecordSize() {
    size_t n = 0;
    for (const Field& f : kFields) n += f.size;
    return n;
}
// The sum is 2 + 2,050 + 8 + 768 + 80 + 90 + 20 + 16 = 3,034. Resizing an array of the state or
// dropping an entry stops the build here instead of silently changing the file format.
static_assert(RecordSize() == IO_FRAME_RECORD_SIZE);

// Little-endian words, whatever the machine.
void PutLE(uint8_t* out, uint32_t v, size_t bytes) {
    // The lowest byte goes first: 0x1234 in two bytes is stored as 34 12.
    for (size_t i = 0; i < bytes; ++i) out[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t GetLE(const uint8_t* in, size_t bytes) {
    uint32_t v = 0;
    for (size_t i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(in[i]) << (8 * i);
    return v;
}

size_t WordSize(Kind k) {
    switch (k) {
        case Kind::Int16:
        case Kind::Text: return 2;
        case Kind::Flags: return 1;
        default: return 4;
    }
}

void ReportPlayback(const char* what) {
    g_OutputConsole.Output("Input playback: \"%s\" %s; using live input\n", g_RunOptions.inputFile.c_str(), what);
}

}  // namespace

// The command line's settings are the module's: the options record.
void IO_SetRecordFileName(const char* utf8) { g_RunOptions.inputFile = utf8 ? utf8 : ""; }
void IO_SetRecordMode(bool record) { g_RunOptions.record = record; }
void IO_SetPlaybackMode(bool playback) { g_RunOptions.playback = playback; }

// A negative size means the caller could not measure the file. Size 0 passes as a recording
// without frames, 6,068 holds two frames, and 6,069 is refused. The reason is written only on
// refusal.
bool IO_CheckRecordingSize(long long size, const char** reason) {
    if (size < 0) {
        *reason = "cannot read";
        return false;
    }
    if (size % static_cast<long long>(IO_FRAME_RECORD_SIZE) != 0) {
        *reason = "is not a whole number of frame records";
        return false;
    }
    return true;
}

void IO_RecordOpen() {
    IO_RecordClose();
    if (g_RunOptions.inputFile.empty() || (!g_RunOptions.record && !g_RunOptions.playback)) return;
    // Playback wins when both modes are set, and a playback file that is refused does not fall
    // through to recording.
    if (g_RunOptions.playback) {
        g_file = LoadSave_OpenFile(g_RunOptions.inputFile, "rb");  // a regular file: playback seeks
        if (!g_file) {
            ReportPlayback("cannot open");
            return;
        }
        // Stays -1 when the seek to the end fails, which the size check then reports as
        // unreadable.
        long long size = -1;
        if (std::fseek(g_file, 0, SEEK_END) == 0) size = std::ftell(g_file);
        const char* reason = nullptr;
        if (!IO_CheckRecordingSize(size, &reason) || std::fseek(g_file, 0, SEEK_SET) != 0) {
            ReportPlayback(reason ? reason : "cannot read");
            std::fclose(g_file);
            g_file = nullptr;
            return;
        }
        g_playing = true;
        std::setvbuf(g_file, nullptr, _IONBF, 0);
        return;
    }
    // A recording replaces the file named only once it is complete: an old
    // recording survives a run that is killed or cannot write.
    if (!File_BeginReplace(g_RunOptions.inputFile, &g_record)) {
        g_OutputConsole.Output("Input recording: cannot create \"%s\"\n", g_RunOptions.inputFile.c_str());
        return;
    }
    g_recordFailed = false;
    g_recordedFrames = 0;
    // Set only after the replacement has begun, because IO_RecordClose commits or abandons
    // g_record on the strength of this flag.
    g_recording = true;
    // A run that ends through exit() keeps its recording too.
    static const bool closesAtExit = std::atexit(IO_RecordClose) == 0;
    (void)closesAtExit;
}

// Runs from IO_RecordOpen and at process exit as well, so each step depends on state that is reset
// here and a second call in a row does nothing.
void IO_RecordClose() {
    if (g_file) std::fclose(g_file);
    g_file = nullptr;
    // A failed write can leave part of a record behind: ten frames and 1,000 stray bytes are cut
    // back to 30,340 bytes before the commit. If the cut fails, the replacement is abandoned.
    if (g_recording) {
        // After a failed write the recording keeps its whole frames.
        bool ok = !g_recordFailed || ftruncate(g_record.fd, off_t(g_recordedFrames * IO_FRAME_RECORD_SIZE)) == 0;
        if (ok) ok = File_CommitReplace(&g_record);
        else File_AbandonReplace(&g_record);
        if (!ok) g_OutputConsole.Output("Input recording: cannot save \"%s\"\n", g_RunOptions.inputFile.c_str());
    }
    g_recording = g_playing = g_atEnd = false;
}

bool IO_IsRecording() { return g_recording; }
bool IO_IsPlayingBack() { return g_playing; }

void IO_EncodeFrameRecord(const InputState& state, uint8_t out[IO_FRAME_RECORD_SIZE]) {
    const uint8_t* base = reinterpret_cast<const uint8_t*>(&state);
    uint8_t* p = out;
    for (const Field& f : kFields) {
        size_t w = WordSize(f.kind);
        for (size_t i = 0; i < f.size; i += w) {
            uint32_t v = 0;
            std::memcpy(&v, base + f.offset + i, w);  // the machine's order...
            PutLE(p + i, v, w);                      // ...written little-endian
        }
        if (f.kind == Kind::Text) {
            // Units after the terminator carry nothing: write them as 0.
            size_t units = f.size / 2, i = 0;
            while (i < units && GetLE(p + 2 * i, 2) != 0) ++i;
            // For a text of two units this clears the 2,046 bytes from unit 2 on, so leftovers of
            // a longer earlier text stay out of the file. A text with no terminator is written
            // whole.
            if (i < units) std::memset(p + 2 * i, 0, 2 * (units - i));
        }
        p += f.size;
    }
}

int IO_DecodeFrameRecord(const uint8_t* bytes, size_t n, InputState* state) {
    uint8_t* base = reinterpret_cast<uint8_t*>(state);
    size_t at = 0;
    int fields = 0;
    for (const Field& f : kFields) {
        // Stops at the first field that does not fit whole. With 2,055 bytes, lastChar and
        // typedText take 2,052, lastKey would end at 2,056, and the result is 2.
        if (at + f.size > n) break;
        const uint8_t* in = bytes + at;
        size_t w = WordSize(f.kind);
        for (size_t i = 0; i < f.size; i += w) {
            uint32_t v = GetLE(in + i, w);
            switch (f.kind) {
                case Kind::Flags: v = v != 0; break;
                // The comparison is unsigned, so a stored -1 reads as 0xFFFFFFFF and becomes 0,
                // just as 256 does.
                case Kind::Key32: if (v > 255) v = 0; break;
                case Kind::Button32: if (v > 3) v = 0; break;
                default: break;
            }
            std::memcpy(base + f.offset + i, &v, w);
        }
        if (f.kind == Kind::Text) {
            // The text must end within its first 1,024 units.
            state->typedText[IO_TEXT_UNITS - 1] = 0;
        }
        at += f.size;
        ++fields;
    }
    return fields;
}

void IO_RecordWriteFrame() {
    // Once a write has failed no later frame is tried, so the frames kept form a run without gaps.
    if (!g_recording || g_recordFailed) return;
    uint8_t record[IO_FRAME_RECORD_SIZE];
    IO_EncodeFrameRecord(IO_StepState, record);
    if (File_WriteAll(g_record.fd, record, sizeof record)) {
        ++g_recordedFrames;
        return;
    }
    // A full disk: say so once; the frames so far are kept.
    g_recordFailed = true;
    g_OutputConsole.Output("Input recording: writing \"%s\" failed (%s); it ends after %lld frames\n",
                           g_RunOptions.inputFile.c_str(), std::strerror(errno), g_recordedFrames);
}

void IO_PlaybackReadFrame() {
    if (!g_playing || !g_file || g_atEnd) return;
    uint8_t record[IO_FRAME_RECORD_SIZE];
    size_t got = std::fread(record, 1, sizeof record, g_file);
    // A short read ends playback for good, though g_playing stays true until the file is closed.
    // As the size was checked at opening, the read past the last frame normally gets 0 bytes and
    // leaves IO_StepState as it was.
    if (got < sizeof record) g_atEnd = true;
    if (got > 0) IO_DecodeFrameRecord(record, got, &IO_StepState);
}
