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

// Opens a regular file with these open(2) flags (O_TRUNC applied once the
// file is known to be regular), never blocking on a FIFO or device, which
// it refuses. -1 on failure.
int File_OpenRegular(const std::string& path, int flags);
// Writes every byte (resuming after signals); false on a failed write.
bool File_WriteAll(int fd, const void* data, size_t size);

// A file's replacement under way: the new bytes go to a temporary file in
// the same folder, which is renamed over the target only once every byte is
// on disk, so a failed, interrupted or killed write leaves the old file
// whole. The temporary has one name per target and stays locked while its
// writer lives: the next writer of the file removes one left by a killed
// writer, and two writers of one file take turns.
struct FileReplacement {
    int fd = -1;        // write the new contents here
    std::string path;
    std::string temp;
};
bool File_BeginReplace(const std::string& path, FileReplacement* out);
// Keeps the old file's permissions (a new file takes the user's umask),
// syncs, renames over the target and syncs the folder. False leaves the old
// file and no temporary.
bool File_CommitReplace(FileReplacement* file);
// Drops the new contents: the old file stays, the temporary goes.
void File_AbandonReplace(FileReplacement* file);
// The whole replacement in one call.
bool File_WriteAtomic(const std::string& path, const void* data, size_t size);
