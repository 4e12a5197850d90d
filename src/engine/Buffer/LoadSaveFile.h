#pragma once
// LoadSaveFile: a file opened by name in the sandbox and held whole in a
// grow buffer. The contents are read when it opens (program directory
// first, then the save area) and, for a writable file, written back whole
// to the save area when it closes; nothing touches the disk in between.

#include <cstdint>
#include <string>

class Buffer_Standard;

struct LoadSaveFile {
    Buffer_Standard* buffer;   // position = file position, size = end of contents
    bool text;                 // the mode held 't'
    bool writable;
    std::string name;          // writable files: where they go back to
};

// Mode letters: 'r' read, 'w' write (start empty), 'a' read, write and
// append, '+' write, 't' text. Null when nothing could be read and the mode
// does not allow writing.
LoadSaveFile* LoadSaveFile_Open(const char* name, const char* mode);
// A read-only file over a copy of the bytes.
LoadSaveFile* LoadSaveFile_OpenFromMemory(const void* bytes, int32_t size);
// Writes a writable file back (bytes 0 to its used size) and frees it.
// False when the write-back failed; the failure is reported on the console.
bool LoadSaveFile_Close(LoadSaveFile* file);
int32_t LoadSaveFile_Read(LoadSaveFile* file, void* destination, int32_t size, int32_t count);
int32_t LoadSaveFile_Write(LoadSaveFile* file, const void* source, int32_t size, int32_t count);
// Writes a text with every LF not preceded by CR written as CR LF.
int32_t LoadSaveFile_WriteText(LoadSaveFile* file, const char* text);
// One byte 0 to 255; past the end 255, and the position still moves on.
int32_t LoadSaveFile_ReadChar(LoadSaveFile* file);
// Skips white space and reads the longest decimal number there; returns the
// characters consumed (0 and a 0 result when no number starts there).
int32_t LoadSaveFile_ReadReal(LoadSaveFile* file, double* out);
int32_t LoadSaveFile_Seek(LoadSaveFile* file, int32_t offset, int32_t origin);
int32_t LoadSaveFile_Tell(LoadSaveFile* file);
int32_t LoadSaveFile_GetSize(LoadSaveFile* file);
bool LoadSaveFile_AtEnd(LoadSaveFile* file);
bool LoadSaveFile_AtLineEnd(LoadSaveFile* file);
