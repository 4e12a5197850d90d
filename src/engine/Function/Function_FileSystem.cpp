// Built-ins that work on files and folders as a whole, the file-name text
// functions, and the command-line parameters and environment. Every name
// goes through the save-area sandbox: only save-area files are changed.
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Base/FileSystem.h"
#include "Base/LoadSave.h"
#include "Function/Function_Args.h"
#include "Code/Console.h"
#include "Code/Error.h"
#include "Function/Function_File.h"
#include "Function/Function_String.h"
#include "Platform/Env.h"
#include "Platform/MemoryManager.h"

namespace {

// Copies of the texts given to File_SetParameters, so parameter_string never depends on the
// caller's pointers staying valid.
std::vector<std::string> s_parameters;

// The one file search that can be open at a time. It holds bare names, not paths, collected in
// full by file_find_first, so files created or deleted later don't change the list.
struct FileFind {
    std::vector<std::string> names;
    // Position of the name handed out last: file_find_first returns entry 0, and file_find_next
    // steps forward before it reads.
    size_t index = 0;
    // True only after a file_find_first that found something, so file_find_next on a closed or
    // empty search gives "".
    bool active = false;
} s_find;

const char* FileSystemText(ScriptValue* arg, int i) { return Arg_GetText(arg, i); }

bool IsDirectory(const std::string& path) { return !path.empty() && File_DirectoryExists(path); }

// Attribute bits as scripts know them: 1 read-only, 2 hidden, 16 folder,
// 32 archive (an ordinary file).
int32_t Attributes(const std::string& path, const std::string& name) {
    // stat follows symbolic links, so a link reports its target's kind. An existing entry always
    // gets 16 or 32, so a result of 0 means that nothing was found. An ordinary file that can't be
    // written gives 1 + 32 = 33, a writable folder whose name starts with a dot 2 + 16 = 18.
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0) return 0;
    int32_t bits = 0;
    if (access(path.c_str(), W_OK) != 0) bits |= 1;
    if (!name.empty() && name[0] == '.') bits |= 2;
    bits |= S_ISDIR(st.st_mode) ? 16 : 32;
    return bits & 0x37;
}

// Appends the entries of one resolved mask that the attribute filter takes.
void FindIn(const std::string& mask, int32_t wanted) {
    // An empty mask adds nothing, so one of the two areas can drop out of a search without ending
    // it.
    if (mask.empty()) return;
    std::string folder = File_GetDirectory(mask);
    // "*.*" is the system's "every name" (a one-character string built
    // rather than assigned: GCC 12 warns falsely on that assignment).
    std::string pattern = File_GetFileName(mask);
    // To fnmatch "*.*" would demand a dot and miss a name such as "readme".
    if (pattern == "*.*") pattern = std::string(1, '*');
    // An empty folder is opened as the root, which agrees with the folder + "/" + name built
    // below.
    DIR* dir = opendir(folder.empty() ? "/" : folder.c_str());
    if (!dir) return;
    std::vector<std::string> found;
    while (struct dirent* entry = readdir(dir)) {
        // Copied at once because the next readdir may overwrite the entry.
        std::string name = entry->d_name;
        // Flags of 0 let "*" match a leading dot too, so hidden files are listed, and letter case
        // counts.
        if (name == "." || name == ".." || fnmatch(pattern.c_str(), name.c_str(), 0) != 0) continue;
        int32_t bits = Attributes(folder + "/" + name, name);
        bool isFolder = bits & 16;
        // Folders come only when 16 is asked for. Files come all together when no other bit is
        // set, else only those sharing a bit with the filter: 0 gives every file and no folders,
        // 16 every file and the folders, 2 just the hidden files.
        bool taken = isFolder ? (wanted & 16) != 0 : ((wanted & ~16) == 0 || (bits & 0x37 & wanted) != 0);
        if (taken) found.push_back(name);
    }
    closedir(dir);
    // A fixed order, whatever the file system's.
    std::sort(found.begin(), found.end());
    // Names are sorted within one mask only. A name already found by the earlier mask is skipped,
    // so a file present in both areas is listed once, at its first place.
    for (const std::string& name : found)
        if (std::find(s_find.names.begin(), s_find.names.end(), name) == s_find.names.end())
            s_find.names.push_back(name);
}

// The folder text of a name, for filename_path and filename_dir. A name with a folder in it is
// handled as text, without a look at the disk; a bare name gives the folder where the file is
// found, or "" when it isn't found. Null is a run-time error here, while the other filename
// functions quietly return "".
std::string FolderPart(const char* name, const char* builtin) {
    if (!name) {
        Error_Runtime("null string passed to %s", builtin);
        return "";
    }
    std::string folder = File_GetDirectory(name);
    if (folder.empty()) {
        std::string place = File_ExistingPath(name);
        if (place.empty()) return "";
        folder = File_GetDirectory(place);
    }
    return folder;
}

FILE_BUILTIN(F_FileExists) {
    const char* name = FileSystemText(arg, 0);
    ScriptValue_SetReal(result, LoadSave_BundleFileExists(name) || LoadSave_SaveFileExists(name));
}

FILE_BUILTIN(F_FileDelete) {
    const char* name = FileSystemText(arg, 0);
    // The existence test limits deletion to the save area: a name found only in the bundle returns
    // 0.
    ScriptValue_SetReal(result, LoadSave_SaveFileExists(name) && LoadSave_DeleteSaveFile(name));
}

FILE_BUILTIN(F_FileRename) {
    const char* from = FileSystemText(arg, 0);
    bool ok = false;
    if (LoadSave_SaveFileExists(from)) {
        std::string source = LoadSave_ResolveSavePath(from);
        std::string target = LoadSave_ResolveSavePath(FileSystemText(arg, 1));
        // rename replaces an existing target file, and fails when the target's folder doesn't
        // exist, since none is created here.
        ok = !target.empty() && rename(source.c_str(), target.c_str()) == 0;
    }
    ScriptValue_SetReal(result, ok);
}

FILE_BUILTIN(F_FileCopy) {
    // The result is -1 until the very end, so each early return already reports failure.
    ScriptValue_SetReal(result, -1);
    const char* source = FileSystemText(arg, 0);
    const char* destination = FileSystemText(arg, 1);
    std::string from = File_ExistingPath(source);
    int size = 0;
    uint8_t* bytes = from.empty() ? nullptr : LoadSave_ReadWholeFile(from, &size);
    // Reached when no existing path was found or reading it failed; the bundle then gets its turn.
    if (!bytes) bytes = LoadSave_ReadBundleFile(source, &size);
    if (!bytes) {
        g_OutputConsole.Output("Unable to open source file %s\n", source ? source : "");
        return;
    }
    std::string to = LoadSave_ResolveSavePath(destination);
    if (!to.empty()) File_CreateDirectoryOfPath(to);
    bool written = !to.empty() && File_WriteAtomic(to, bytes, size_t(size));
    // The buffer belongs to this function whichever reader filled it, and is freed before the
    // result of the write is looked at, so both outcomes release it.
    MemFree(bytes);
    if (!written) {
        g_OutputConsole.Output("Unable to open destination file %s\n", destination ? destination : "");
        return;
    }
    ScriptValue_SetReal(result, 0);
}

FILE_BUILTIN(F_DirectoryExists) {
    const char* path = FileSystemText(arg, 0);
    bool exists = IsDirectory(LoadSave_ResolveSavePath(path)) || IsDirectory(LoadSave_ResolveBundlePath(path));
    ScriptValue_SetReal(result, exists);
}

FILE_BUILTIN(F_DirectoryCreate) {
    std::string path = LoadSave_ResolveSavePath(FileSystemText(arg, 0));
    ScriptValue_SetReal(result, !path.empty() && File_CreateDirectoryTree(path));
}

FILE_BUILTIN(F_DirectoryDestroy) {
    const char* name = FileSystemText(arg, 0);
    if (!name) return;
    std::string path = LoadSave_ResolveSavePath(name);
    // Only folders below the save area: never the save area itself, never a
    // place a whitelist let through.
    std::string root = LoadSave_ResolveSavePath(LoadSave_GetSaveDirectory().c_str());
    // Both sides went through the same resolver, so they compare in the same form. The empty test
    // comes first, for a name that didn't resolve.
    if (path.empty() || path == root || !LoadSave_IsInside(path, root)) return;
    File_RemoveDirectoryTree(path);
}

FILE_BUILTIN(F_FileFindFirst) {
    // A new search drops the old one first, even when the new one finds nothing.
    s_find = FileFind();
    const char* mask = FileSystemText(arg, 0);
    int32_t wanted = Arg_GetInt32(arg, 1);
    // The save area is searched before the bundle, so its names come first in the list.
    FindIn(LoadSave_ResolveSavePath(mask), wanted);
    FindIn(LoadSave_ResolveBundlePath(mask), wanted);
    s_find.active = !s_find.names.empty();
    String_SetResult(result, s_find.active ? s_find.names[0] : "");
}

FILE_BUILTIN(F_FileFindNext) {
    std::string name;
    // With three names the calls after file_find_first return the second, the third, then "" from
    // there on.
    if (s_find.active && ++s_find.index < s_find.names.size()) name = s_find.names[s_find.index];
    String_SetResult(result, name);
}

FILE_BUILTIN(F_FileFindClose) { s_find = FileFind(); }

FILE_BUILTIN(F_FileAttributes) {
    const char* name = FileSystemText(arg, 0);
    std::string place = File_ExistingPath(name);
    ScriptValue_SetReal(result, Attributes(place, File_GetFileName(place)));
}

FILE_BUILTIN(F_FilenameName) {
    const char* name = FileSystemText(arg, 0);
    String_SetResult(result, name ? File_GetFileName(name) : "");
}

FILE_BUILTIN(F_FilenamePath) {
    std::string folder = FolderPart(FileSystemText(arg, 0), "filename_path");
    // Paths of this system use "/", names written for Windows "\".
    char separator = folder.find('/') != std::string::npos && folder.find('\\') == std::string::npos ? '/' : '\\';
    // The separator is "/" only if the folder has a "/" and no "\"; a mixture of both gets "\". An
    // empty folder stays empty, without a lone separator.
    String_SetResult(result, folder.empty() ? "" : folder + separator);
}

FILE_BUILTIN(F_FilenameDir) {
    std::string folder = FolderPart(FileSystemText(arg, 0), "filename_dir");
    if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    String_SetResult(result, folder);
}

FILE_BUILTIN(F_FilenameDrive) {
    const char* name = FileSystemText(arg, 0);
    String_SetResult(result, name ? File_GetDrive(name) : "");
}

FILE_BUILTIN(F_FilenameExt) {
    const char* name = FileSystemText(arg, 0);
    String_SetResult(result, name ? File_GetExtension(name) : "");
}

FILE_BUILTIN(F_FilenameChangeExt) {
    const char* name = FileSystemText(arg, 0);
    if (!name) return String_SetResult(result, "");
    std::string text = name;
    const char* ext = FileSystemText(arg, 1);
    std::string extension = ext ? ext : "";
    size_t dot = text.rfind('.');
    // Only the text from the last dot on is replaced: "a.tar.gz" with ".zip" gives "a.tar.zip",
    // and an empty extension turns "save.dat" into "save". A name without a dot has one put in if
    // the extension lacks it, so "save" with "bak" becomes "save.bak".
    if (dot != std::string::npos) text = text.substr(0, dot) + extension;
    else if (!extension.empty() && extension[0] != '.') text += "." + extension;
    else text += extension;
    String_SetResult(result, text);
}

FILE_BUILTIN(F_ParameterCount) { ScriptValue_SetReal(result, double(s_parameters.size())); }

FILE_BUILTIN(F_ParameterString) {
    int32_t n = Arg_GetInt32(arg, 0);
    // The sign is tested before the cast, which would turn a negative index into a huge one. An
    // index out of range gives "".
    String_SetResult(result, n >= 0 && size_t(n) < s_parameters.size() ? s_parameters[size_t(n)] : "");
}

FILE_BUILTIN(F_EnvironmentGetVariable) {
    const char* name = FileSystemText(arg, 0);
    char* value = name ? Env_GetUTF8(name) : nullptr;
    String_SetResult(result, value ? value : "");
    // The text is released only after the result has been set from it.
    MemFree(value);
}

} // namespace

void File_SetParameters(int count, const char* const* texts) {
    s_parameters.clear();
    // A null text is kept as "", so the later parameters hold their positions.
    for (int i = 0; i < count; ++i) s_parameters.push_back(texts[i] ? texts[i] : "");
}

void File_RegisterFileSystemFunctions() {
    Builtin_Register("file_exists", F_FileExists, 1, 0);
    Builtin_Register("file_delete", F_FileDelete, 1, 0);
    Builtin_Register("file_rename", F_FileRename, 2, 0);
    Builtin_Register("file_copy", F_FileCopy, 2, 0);
    Builtin_Register("directory_exists", F_DirectoryExists, 1, 0);
    Builtin_Register("directory_create", F_DirectoryCreate, 1, 0);
    Builtin_Register("directory_destroy", F_DirectoryDestroy, 1, 0);
    Builtin_Register("file_find_first", F_FileFindFirst, 2, 0);
    Builtin_Register("file_find_next", F_FileFindNext, 0, 0);
    Builtin_Register("file_find_close", F_FileFindClose, 0, 0);
    Builtin_Register("file_attributes", F_FileAttributes, 2, 0);
    Builtin_Register("filename_name", F_FilenameName, 1, 0);
    Builtin_Register("filename_path", F_FilenamePath, 1, 0);
    Builtin_Register("filename_dir", F_FilenameDir, 1, 0);
    Builtin_Register("filename_drive", F_FilenameDrive, 1, 0);
    Builtin_Register("filename_ext", F_FilenameExt, 1, 0);
    Builtin_Register("filename_change_ext", F_FilenameChangeExt, 2, 0);
}

void File_RegisterParameterFunctions() {
    Builtin_Register("parameter_count", F_ParameterCount, 0, 0);
    Builtin_Register("parameter_string", F_ParameterString, 1, 0);
    Builtin_Register("environment_get_variable", F_EnvironmentGetVariable, 1, 0);
}
