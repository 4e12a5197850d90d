#pragma once
// The loading of the game data container: the "FORM" block's pre-scan, its
// chunk walk through the readers of the chunk registry (Core/GameData.h),
// and the loader's own readers (the header, scripts, objects, rooms, ...).

#include <cstdint>

#include "Core/GameData.h"

// Puts the reader table back to the engine's own readers (for tests).
void GameData_ResetChunkReaders();

// First pass over the block, before the window exists: header facts, and the
// CODE, STRG and VARI positions. False (with GameData_LastError()) when the
// block is not a well-formed container.
bool GameData_PreScan(uint8_t* block, uint32_t size);
// Empties the subsystems' tables, then hands every chunk in file order to its
// reader. False when a chunk is unknown or fails its reader; the walk goes on
// over unknown tags so that every one of them is reported.
bool GameData_LoadChunks(uint8_t* block, uint32_t size);
// The GEN8 reader of the walk.
bool GameData_ReadHeader(const GameDataChunk& chunk);
// Drops the pointers into the block.
void GameData_Release();

// Called by the pre-scan once the header was read: registers the built-in
// families (set by the start sequence).
void GameData_SetBuiltinRegistration(void (*registerAll)());
// Options that the header reader applies: "-inawindow" clears the full-screen
// flag; a child game forces Steam on.
void GameData_SetLoadOptions(bool inAWindow, bool childGame);
// Progress texts of the walk ("Process Chunk: ...") are printed only when set.
void GameData_SetDebugOutput(bool on);
