#pragma once
// Recording of the step's keyboard and mouse state into a file, one frame
// record per game step, and playback of such a file instead of the live
// devices. The file has no header: a plain run of 3,034-byte records,
// little-endian, fields packed in the order of InputState.

#include <cstddef>
#include <cstdint>

struct InputState;

constexpr size_t IO_FRAME_RECORD_SIZE = 3034;

// The command line's choice ("-record" / "-playback" share the file name,
// the later option's name wins), kept in g_RunOptions; the setters serve
// callers other than the command line.
void IO_SetRecordFileName(const char* utf8);
void IO_SetRecordMode(bool record);
void IO_SetPlaybackMode(bool playback);

// Opened by IO_Init, closed by IO_Shutdown.
void IO_RecordOpen();
void IO_RecordClose();
bool IO_IsRecording();   // a recording file is open
bool IO_IsPlayingBack(); // a playback file is open and accepted

void IO_RecordWriteFrame();
void IO_PlaybackReadFrame();

// The frame record of a state.
void IO_EncodeFrameRecord(const InputState& state, uint8_t out[IO_FRAME_RECORD_SIZE]);
// Reads the whole fields of a record (up to n bytes) into the state; a
// record cut short leaves the later fields as they were. Outside bytes
// are made sound: flags become 0 or 1, key codes and buttons stay in
// range, and a typed text without terminator is cut at its last unit.
// Returns the number of whole fields read (17 for a whole record).
int IO_DecodeFrameRecord(const uint8_t* bytes, size_t n, InputState* state);

// Whether a file of this size can be a recording; the reason when not.
bool IO_CheckRecordingSize(long long size, const char** reason);
