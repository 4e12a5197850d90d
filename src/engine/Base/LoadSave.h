#pragma once
// The save-area sandbox. Every file name a script gives passes through one
// of two resolvers before the system sees it:
//  - the read resolver maps it into the program directory (the game's
//    folder), which is only ever read;
//  - the save resolver maps it into the save area
//    ($XDG_DATA_HOME/<game name>/, default ~/.local/share/<game name>/),
//    the only place written to.
// Paths outside both are refused unless the user picked them in a file
// dialog (whole-path whitelist entries) or the engine registered a folder
// (prefix entries). A refused name resolves to the empty text, which names
// no file, so the following open, read or delete fails quietly.
//
// Containment is decided per path component, after symbolic links are
// resolved, so neither "../", a link nor a look-alike prefix leads out.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Longest resolved path the sandbox accepts, and longest path component.
constexpr size_t kLoadSaveMaxPath = 4095;
constexpr size_t kLoadSaveMaxComponent = 255;

struct WhitelistEntry {
    std::string text;   // an absolute, normalised path
    bool prefix;        // true: a folder and everything below it
};

struct Whitelist {
    std::vector<WhitelistEntry> entries;   // newest first
};

extern Whitelist ReadWhitelist;
extern Whitelist SaveWhitelist;

void Whitelist_Add(Whitelist& list, const char* text, bool prefix);
bool Whitelist_Matches(const Whitelist& list, const std::string& path);
bool Whitelist_MatchesPrefix(const Whitelist& list, const std::string& path);

// The places. Directory texts end with "/". The program directory defaults
// to the executable's folder, the working directory to the program
// directory, and the save area to $XDG_DATA_HOME/<game name>/.
void LoadSave_SetProgramDirectory(const char* dir);
void LoadSave_SetWorkingDirectory(const char* dir);
void LoadSave_SetGameName(const char* name);
void LoadSave_SetSaveDirectory(const char* dir);   // overrides the derived save area
const std::string& LoadSave_GetProgramDirectory();
const std::string& LoadSave_GetWorkingDirectory();
const std::string& LoadSave_GetSaveDirectory();
// The temporary folder, "$TMPDIR" or "/tmp", ending in "/": computed at
// start-up (and on first use before it).
void File_InitTempDirectory();
const char* File_GetTempDirectory();
// Empties both whitelists (start of a run, and tests).
void LoadSave_ClearWhitelists();

// The lexical absolute form of a script path: backslashes become slashes,
// it is joined to the current directory, "." and ".." are folded.
std::string LoadSave_MakeAbsolute(const char* path);
// Whether `path` is `dir` or lies below it, compared per path component.
bool LoadSave_IsInside(const std::string& path, const std::string& dir);
// Whether the path, links resolved, lies inside the save area.
bool LoadSave_IsInsideSaveArea(const std::string& path);

std::string LoadSave_ResolveBundlePath(const char* path);
std::string LoadSave_ResolveSavePath(const char* path);

// Whole-file helpers. Each resolves its name itself; a null or refused name
// fails. Read results are memory-manager blocks of size + 1 bytes ending in
// a zero byte; the caller frees them with MemFree.
uint8_t* LoadSave_ReadSaveFile(const char* name, int* size);
uint8_t* LoadSave_ReadBundleFile(const char* name, int* size);
bool LoadSave_SaveFileExists(const char* name);
bool LoadSave_BundleFileExists(const char* name);
// Where a name is read from: the save-area path when the file is in the save
// area, else the program path when it is there, else empty.
std::string File_ExistingPath(const char* name);
// The file as a game reads it: the save area's copy when there is one, else
// the program folder's; null when neither can be read.
uint8_t* LoadSave_ReadSaveOrBundleFile(const char* name, int* size);
// Creates the folders of the resolved path and replaces the file whole
// (temporary file renamed over the target). A failure prints a console line.
bool LoadSave_WriteSaveFile(const char* name, const void* data, int size);
bool LoadSave_DeleteSaveFile(const char* name);
// These open regular files only: a FIFO, device or socket under the name
// is refused at once, never waited on.
uint8_t* LoadSave_ReadWholeFile(const std::string& path, int* size);
bool LoadSave_CanOpen(const std::string& path);
// A stdio stream ("r", "w", "a", with "+" and "b" as fopen takes them).
FILE* LoadSave_OpenFile(const std::string& path, const char* mode);
