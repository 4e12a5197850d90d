#pragma once
// Saved games: the whole state of the running game as one byte image
// (format version 851), written to a file in the save area or into a
// buffer, and read back at the start of the next step.
//
// An image is read and checked whole before anything of the running game
// changes: a truncated or damaged image is refused with a message and the
// game goes on as it was.

#include <cstdint>

class IBuffer;

constexpr int32_t kSaveGameVersion = 851;

// game_save: the image into a file of the save area.
bool SaveGame_SaveFile(const char* name);
// The image at the buffer's position, with its alignment.
void SaveGame_WriteToBuffer(IBuffer* buffer);
// game_save_buffer: false when the id names no buffer.
bool SaveGame_WriteToBufferId(int id);
// game_load: reads the file (save area first, then the program folder) and queues it.
void SaveGame_LoadFile(const char* name);
// game_load_buffer: queues the buffer of this id, read from its position
// when the load is applied; false when the id names no buffer or a file
// load is waiting.
bool SaveGame_QueueLoadBuffer(int id);
// Applies the queued image; called at the start of the step.
bool SaveGame_ApplyQueued();
// Checks and applies an image from the buffer's position at once.
bool SaveGame_Load(IBuffer* buffer);
// Forgets a queued load (at shutdown).
void SaveGame_ClearQueue();

// The camera block belongs to the renderer. Without these the image holds
// no cameras, and camera blocks of an image are checked and passed over.
struct SaveGameCameraServices {
    void (*write)(IBuffer* buffer) = nullptr;
    bool (*read)(IBuffer* buffer) = nullptr;
};
extern SaveGameCameraServices g_SaveGameCameras;

// The version word of the image read last.
extern int32_t LoadedSaveVersion;
