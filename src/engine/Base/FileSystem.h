#pragma once
// Path texts and folder helpers. None of these resolve a name through the
// save-area sandbox: callers pass paths that LoadSave has already resolved.
// Both separators, backslash and slash, count when a path is taken apart.

#include <string>

std::string File_GetDirectory(const std::string& path);   // before the last separator
std::string File_GetFileName(const std::string& path);    // after the last separator
std::string File_GetExtension(const std::string& path);   // from the last dot, dot included
std::string File_GetDrive(const std::string& path);       // "C:" style prefix, else empty
void File_StripTrailingBackslash(std::string& path);
std::string File_GetCurrentDirectory();

// Something that is neither a folder nor a device.
bool File_Exists(const std::string& path);
bool File_DirectoryExists(const std::string& path);
bool File_CreateDirectory(const std::string& path);
// Creates the folder and its missing parents; true when it exists afterwards.
bool File_CreateDirectoryTree(const std::string& path);
// Creates the folder part of a file path, with parents.
void File_CreateDirectoryOfPath(const std::string& path);
// Removes a folder and everything in it. Symbolic links inside are removed
// as links; what they point at is never touched.
bool File_RemoveDirectoryTree(const std::string& path);

// Replaces the file at `path` with `size` bytes: they go to a temporary file
// in the same folder, which is renamed over the target only once every byte
// is on disk, so a failed or interrupted write leaves the old file whole.
bool File_WriteAtomic(const std::string& path, const void* data, size_t size);
