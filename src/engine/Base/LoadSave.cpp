/*
 * Decides which real file a path given by the engine stands for, and reads, writes or deletes that
 * file. LoadSave_MakeAbsolute first tidies the text, then the two resolve functions move it below
 * the save or program directory and check the result again with links followed. An empty string
 * from them means refused, and the functions that take a file name treat it as failure. The
 * directories are kept in file-level strings, worked out on first use unless a setter has filled
 * them. Where both areas are searched, the save area comes first.
 */
#include "Base/LoadSave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "Base/FileSystem.h"
#include "Platform/MemoryManager.h"
#include "Code/Console.h"

Whitelist ReadWhitelist;
Whitelist SaveWhitelist;

namespace {

std::string programDirectory;
std::string workingDirectory;
std::string saveDirectory;
std::string tempDirectory;
std::string gameName = "Gorvath";
bool saveDirectoryOverridden = false;

std::string WithSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

std::string ExecutableDirectory() {
    char buffer[PATH_MAX];
    // readlink adds no terminator, so one byte of the buffer is held back for the zero written
    // below.
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return WithSlash(File_GetCurrentDirectory());
    buffer[n] = 0;
    return WithSlash(File_GetDirectory(buffer));
}

std::string DerivedSaveDirectory() {
    // A game name is one folder name: no separators, no dot folders.
    std::string name = gameName;
    // Separators are replaced before the dot names are tested, so "a/b" becomes the single folder
    // "a_b" and "../x" becomes ".._x".
    for (char& c : name)
        if (c == '/' || c == '\\') c = '_';
    if (name.empty() || name == "." || name == "..") name = "Kestrune";

    const char* xdg = getenv("XDG_DATA_HOME");
    std::string base;
    // A relative XDG_DATA_HOME is ignored, as is a relative HOME. With HOME=/home/u and no
    // XDG_DATA_HOME, the default game name gives "/home/u/.local/share/Gorvath/".
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = getenv("HOME");
        base = std::string(home && home[0] == '/' ? home : "/tmp") + "/.local/share";
    }
    return WithSlash(LoadSave_MakeAbsolute(base.c_str())) + name + "/";
}

bool TooLong(const std::string& path) {
    // The whole path and each folder or file name in it have separate limits, and a path must keep
    // to both.
    if (path.size() > kLoadSaveMaxPath) return true;
    size_t start = 0;
    while (start < path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end - start > kLoadSaveMaxComponent) return true;
        start = end + 1;
    }
    return false;
}

// The path with every existing part's links resolved. Parts that do not
// exist yet cannot be links and are appended as they are. A link that
// cannot be resolved (dangling, or a loop) fails.
bool Canonicalize(const std::string& absolute, std::string& out) {
    std::string current = absolute;
    std::string rest;
    for (;;) {
        char buffer[PATH_MAX];
        // Each failed round moves the last name from current to rest. If only "/save" exists,
        // "/save/new/a.txt" takes two such rounds, leaving "/save" with rest "new/a.txt"; the two
        // are then joined again. A trailing slash only adds a round with an empty name.
        if (realpath(current.c_str(), buffer)) {
            out = buffer;
            if (!rest.empty()) out += (out == "/" ? "" : "/") + rest;
            return true;
        }
        if (errno != ENOENT && errno != ENOTDIR) return false;
        struct stat st;
        // lstat looks at the link itself, so finding something here after realpath reported it
        // missing means a dangling link. Appending its name as a plain part would hide where it
        // leads.
        if (lstat(current.c_str(), &st) == 0) return false;
        if (current == "/") return false;
        size_t sep = current.rfind('/');
        std::string last = current.substr(sep + 1);
        rest = rest.empty() ? last : last + "/" + rest;
        current = sep == 0 ? "/" : current.substr(0, sep);
    }
}

// True when the path, links resolved, still lies inside the directory
// (whose own links are resolved too); `out` receives the resolved path.
bool ContainedAfterLinks(const std::string& path, const std::string& dir, std::string& out) {
    std::string root;
    // Both sides have to be resolved: if the directory were itself reached through a link, its
    // resolved files would not begin with its unresolved name.
    if (!Canonicalize(path, out) || !Canonicalize(dir, root)) return false;
    return LoadSave_IsInside(out, root);
}

// The part of `path` below `dir` (without a leading separator); the caller
// has checked that `path` lies inside `dir`.
std::string RelativeTo(const std::string& path, const std::string& dir) {
    // The trailing slash goes first so that both spellings of dir give the same result:
    // "/g/data/x" below "/g/" or "/g" gives "data/x". The directory itself gives an empty text.
    std::string base = dir;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    if (path.size() <= base.size()) return "";
    std::string rest = path.substr(base.size());
    while (!rest.empty() && rest[0] == '/') rest.erase(0, 1);
    return rest;
}

} // namespace

void Whitelist_Add(Whitelist& list, const char* text, bool prefix) {
    if (!text) return;
    // Entries are stored in the form LoadSave_MakeAbsolute gives, so the paths compared with them
    // must have been through it too. Links are not resolved on either side.
    list.entries.insert(list.entries.begin(), WhitelistEntry{LoadSave_MakeAbsolute(text), prefix});
}

bool Whitelist_Matches(const Whitelist& list, const std::string& path) {
    for (const WhitelistEntry& entry : list.entries) {
        // Whole-path entries name exactly one file: the file system is case
        // sensitive, so no case folding.
        if (entry.prefix ? LoadSave_IsInside(path, entry.text) : path == entry.text) return true;
    }
    return false;
}

bool Whitelist_MatchesPrefix(const Whitelist& list, const std::string& path) {
    for (const WhitelistEntry& entry : list.entries)
        if (entry.prefix && LoadSave_IsInside(path, entry.text)) return true;
    return false;
}

void LoadSave_SetProgramDirectory(const char* dir) {
    // Null empties the text, which makes the next LoadSave_GetProgramDirectory work it out from
    // the executable again.
    programDirectory = dir ? WithSlash(LoadSave_MakeAbsolute(dir)) : "";
}

void LoadSave_SetWorkingDirectory(const char* dir) {
    workingDirectory = dir ? WithSlash(LoadSave_MakeAbsolute(dir)) : "";
}

void LoadSave_SetGameName(const char* name) {
    gameName = name ? name : "";
    // The save directory contains the game name, so the stored one is dropped and derived again on
    // next use. A directory set explicitly does not depend on the name and stays.
    if (!saveDirectoryOverridden) saveDirectory.clear();
}

void LoadSave_SetSaveDirectory(const char* dir) {
    // Null ends the override, and the next request derives the directory from the game name again.
    saveDirectoryOverridden = dir != nullptr;
    saveDirectory = dir ? WithSlash(LoadSave_MakeAbsolute(dir)) : "";
}

const std::string& LoadSave_GetProgramDirectory() {
    if (programDirectory.empty()) programDirectory = ExecutableDirectory();
    return programDirectory;
}

// With no working directory set, the program directory stands in for it, so the resolve functions
// can compare against both without a special case.
const std::string& LoadSave_GetWorkingDirectory() {
    if (workingDirectory.empty()) return LoadSave_GetProgramDirectory();
    return workingDirectory;
}

const std::string& LoadSave_GetSaveDirectory() {
    if (saveDirectory.empty()) saveDirectory = DerivedSaveDirectory();
    return saveDirectory;
}

void LoadSave_ClearWhitelists() {
    ReadWhitelist.entries.clear();
    SaveWhitelist.entries.clear();
}

void File_InitTempDirectory() {
    const char* tmp = std::getenv("TMPDIR");
    // An unset, empty or over-long TMPDIR (more than 255 bytes) falls back to /tmp. The text is
    // therefore never empty when its last character is read below.
    tempDirectory = tmp != nullptr && tmp[0] != '\0' && std::strlen(tmp) <= 255 ? tmp : "/tmp";
    if (tempDirectory.back() != '/') tempDirectory += '/';
}

const char* File_GetTempDirectory() {
    if (tempDirectory.empty()) File_InitTempDirectory();
    return tempDirectory.c_str();
}

// Works on the text alone and never asks the disk about the path. With "/g" as current directory,
// "saves\..\a//b/./c" becomes "/g/a/b/c". A ".." at the root is ignored, null or empty text gives
// the current directory, and only the root itself ends in a slash.
std::string LoadSave_MakeAbsolute(const char* path) {
    std::string text = path ? path : "";
    for (char& c : text)
        if (c == '\\') c = '/';
    if (text.empty() || text[0] != '/') text = File_GetCurrentDirectory() + "/" + text;

    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('/', start);
        if (end == std::string::npos) end = text.size();
        std::string part = text.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string out;
    for (const std::string& part : parts) out += "/" + part;
    return out.empty() ? "/" : out;
}

// Compares text only, so both paths should already be absolute and tidied. The character after the
// match must be a separator: "/g/saves/x" is not inside "/g/save", though the text begins the
// same. The directory counts as inside itself.
bool LoadSave_IsInside(const std::string& path, const std::string& dir) {
    std::string base = dir;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    if (base == "/") return !path.empty() && path[0] == '/';
    if (path.compare(0, base.size(), base) != 0) return false;
    return path.size() == base.size() || path[base.size()] == '/';
}

bool LoadSave_IsInsideSaveArea(const std::string& path) {
    std::string resolved;
    return ContainedAfterLinks(LoadSave_MakeAbsolute(path.c_str()), LoadSave_GetSaveDirectory(), resolved);
}

std::string LoadSave_ResolveBundlePath(const char* path) {
    if (!path) return "";
    std::string full = LoadSave_MakeAbsolute(path);
    if (TooLong(full)) return "";
    const std::string& program = LoadSave_GetProgramDirectory();
    std::string current = File_GetCurrentDirectory();

    std::string result;
    // A path typed relative to the current directory is moved below the program directory. With
    // current "/home/u" and program "/opt/game/", "data/a.png" first becomes "/home/u/data/a.png"
    // and then "/opt/game/data/a.png". One already below the program directory is left alone.
    if (LoadSave_IsInside(full, current)) {
        result = LoadSave_IsInside(full, program) ? full : program + RelativeTo(full, current);
    } else if (LoadSave_IsInside(full, LoadSave_GetWorkingDirectory())) {
        result = program + RelativeTo(full, LoadSave_GetWorkingDirectory());
    } else {
        // Whitelisted paths were picked by the user and are used as chosen.
        return Whitelist_Matches(ReadWhitelist, full) ? full : "";
    }

    std::string resolved;
    // The length is measured again because moving the path can make it longer than the one checked
    // above.
    if (TooLong(result) || !ContainedAfterLinks(result, program, resolved)) return "";
    return resolved;
}

std::string LoadSave_ResolveSavePath(const char* path) {
    if (!path) return "";
    std::string full = LoadSave_MakeAbsolute(path);
    if (TooLong(full)) {
        g_OutputConsole.Output("Error! not allowing save with filename '%s'\n", full.c_str());
        return "";
    }
    // Looked up early but used last: a chosen path that lies below the current or working
    // directory is still moved into the save area. Only one outside all three places is returned
    // as chosen.
    bool chosen = Whitelist_Matches(SaveWhitelist, full);
    const std::string& save = LoadSave_GetSaveDirectory();

    std::string result;
    bool redirected = true;
    // A path already inside the save area stays where it is, even when the
    // current directory is one of its ancestors (as the home folder often is).
    if (LoadSave_IsInside(full, save)) {
        result = full;
        redirected = false;
    } else if (LoadSave_IsInside(full, File_GetCurrentDirectory())) {
        result = save + RelativeTo(full, File_GetCurrentDirectory());
    } else if (LoadSave_IsInside(full, LoadSave_GetWorkingDirectory())) {
        result = save + RelativeTo(full, LoadSave_GetWorkingDirectory());
    } else if (chosen) {
        return full;
    } else {
        g_OutputConsole.Output("Error! not allowing save with filename '%s'\n", full.c_str());
        return "";
    }

    std::string resolved;
    if (TooLong(result) || !ContainedAfterLinks(result, save, resolved)) {
        g_OutputConsole.Output("Error! not allowing save with filename '%s'\n", full.c_str());
        return "";
    }
    // The user picked this file by its full path, so they are told when the data goes somewhere
    // else.
    if (chosen && redirected) g_OutputConsole.Output("Warning! Save location - redirected to: '%s'\n", resolved.c_str());
    return resolved;
}

// Gives the resolved path of the save copy if it can be opened, else that of the bundled one, in
// the same order as LoadSave_ReadSaveOrBundleFile.
std::string File_ExistingPath(const char* name) {
    if (LoadSave_SaveFileExists(name)) return LoadSave_ResolveSavePath(name);
    if (LoadSave_BundleFileExists(name)) return LoadSave_ResolveBundlePath(name);
    return "";
}

// The block comes from MemAlloc and belongs to the caller, who releases it with MemFree. Null
// means the path was refused or the file could not be read.
uint8_t* LoadSave_ReadSaveFile(const char* name, int* size) {
    std::string path = LoadSave_ResolveSavePath(name);
    return path.empty() ? nullptr : LoadSave_ReadWholeFile(path, size);
}

uint8_t* LoadSave_ReadBundleFile(const char* name, int* size) {
    std::string path = LoadSave_ResolveBundlePath(name);
    return path.empty() ? nullptr : LoadSave_ReadWholeFile(path, size);
}

uint8_t* LoadSave_ReadSaveOrBundleFile(const char* name, int* size) {
    return LoadSave_SaveFileExists(name) ? LoadSave_ReadSaveFile(name, size) : LoadSave_ReadBundleFile(name, size);
}

bool LoadSave_SaveFileExists(const char* name) {
    std::string path = LoadSave_ResolveSavePath(name);
    return !path.empty() && LoadSave_CanOpen(path);
}

bool LoadSave_BundleFileExists(const char* name) {
    std::string path = LoadSave_ResolveBundlePath(name);
    return !path.empty() && LoadSave_CanOpen(path);
}

bool LoadSave_WriteSaveFile(const char* name, const void* data, int size) {
    std::string path = LoadSave_ResolveSavePath(name);
    // A negative size is refused before the cast to size_t, which would turn it into a huge
    // length.
    if (path.empty() || size < 0) return false;
    // The folder must exist first, since the atomic write puts its temporary file beside the
    // target. If creating it fails, that shows up as a failed write below.
    File_CreateDirectoryOfPath(path);
    if (!File_WriteAtomic(path, data, size_t(size))) {
        g_OutputConsole.Output("Error! failed to write file '%s'\n", path.c_str());
        return false;
    }
    return true;
}

bool LoadSave_DeleteSaveFile(const char* name) {
    std::string path = LoadSave_ResolveSavePath(name);
    return !path.empty() && File_Exists(path) && unlink(path.c_str()) == 0;
}

uint8_t* LoadSave_ReadWholeFile(const std::string& path, int* size) {
    int fd = File_OpenRegular(path, O_RDONLY);
    if (fd < 0) return nullptr;
    struct stat st;
    // Sizes are 32-bit throughout the engine; larger files are not read.
    if (fstat(fd, &st) != 0 || st.st_size < 0 || st.st_size >= INT32_MAX) {
        close(fd);
        return nullptr;
    }
    size_t length = size_t(st.st_size);
    // The extra byte means that even an empty file asks for a block of one byte; the reported size
    // leaves it out.
    uint8_t* block = static_cast<uint8_t*>(MemAlloc(length + 1));
    size_t done = 0;
    while (done < length) {
        ssize_t n = read(fd, block + done, length - done);
        // A signal can interrupt a read before any byte arrives; that is no error, and the same
        // read is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    close(fd);
    // A file that shrank while being read is taken as far as it went.
    if (size) *size = int(done);
    return block;
}

// Tests by really opening the file, so one that exists but may not be read counts as absent.
bool LoadSave_CanOpen(const std::string& path) {
    int fd = File_OpenRegular(path, O_RDONLY);
    if (fd < 0) return false;
    close(fd);
    return true;
}

// Does no resolving of its own: the path is used as given, so callers pass one that has already
// been resolved.
FILE* LoadSave_OpenFile(const std::string& path, const char* mode) {
    if (path.empty() || !mode) return nullptr;
    const bool plus = std::strchr(mode, '+') != nullptr;
    int flags = 0;
    // The open flags must repeat what the mode letter promises, because fdopen neither creates nor
    // truncates. "r+" therefore needs an existing file, while "w" and "a" create one.
    switch (mode[0]) {
        case 'r': flags = plus ? O_RDWR : O_RDONLY; break;
        case 'w': flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC; break;
        case 'a': flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND; break;
        default: return nullptr;
    }
    int fd = File_OpenRegular(path, flags);
    if (fd < 0) return nullptr;
    FILE* file = fdopen(fd, mode);
    // After a successful fdopen the FILE owns the descriptor and fclose closes it; only on failure
    // is it still ours to close.
    if (!file) close(fd);
    return file;
}
