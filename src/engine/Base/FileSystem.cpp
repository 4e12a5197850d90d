#include "Base/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

size_t LastSeparator(const std::string& path) { return path.find_last_of("\\/"); }

bool IsDevice(const struct stat& st) { return S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode); }

} // namespace

std::string File_GetDirectory(const std::string& path) {
    size_t sep = LastSeparator(path);
    if (sep == std::string::npos || sep == 0) return "";
    return path.substr(0, sep);
}

std::string File_GetFileName(const std::string& path) {
    size_t sep = LastSeparator(path);
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

std::string File_GetExtension(const std::string& path) {
    size_t dot = path.rfind('.');
    return dot == std::string::npos ? "" : path.substr(dot);
}

std::string File_GetDrive(const std::string& path) {
    bool letter = path.size() >= 2 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    return letter && path[1] == ':' ? path.substr(0, 2) : "";
}

void File_StripTrailingBackslash(std::string& path) {
    if (path.size() >= 2 && (path.back() == '\\' || path.back() == '/')) path.pop_back();
}

std::string File_GetCurrentDirectory() {
    char buffer[PATH_MAX];
    if (!getcwd(buffer, sizeof buffer)) return "";
    return buffer;
}

bool File_Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && !IsDevice(st);
}

bool File_DirectoryExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool File_CreateDirectory(const std::string& path) { return mkdir(path.c_str(), 0755) == 0; }

bool File_CreateDirectoryTree(const std::string& path) {
    if (path.empty()) return false;
    std::string folder = path;
    File_StripTrailingBackslash(folder);
    if (folder.size() <= 2 || File_DirectoryExists(folder)) return true;
    std::string parent = File_GetDirectory(folder);
    if (parent.empty()) {
        // A path right below the root ("/x") has no parent text; relative
        // names without a separator are refused as the callers never pass them.
        if (folder[0] != '/') return false;
    } else if (parent != folder && !File_CreateDirectoryTree(parent)) {
        return false;
    }
    return File_CreateDirectory(folder) || File_DirectoryExists(folder);
}

void File_CreateDirectoryOfPath(const std::string& path) {
    size_t sep = path.rfind('\\');
    if (sep == std::string::npos) sep = path.rfind('/');
    if (sep == std::string::npos || sep == 0) return;
    File_CreateDirectoryTree(path.substr(0, sep));
}

bool File_RemoveDirectoryTree(const std::string& path) {
    if (path.empty()) return false;
    struct stat st;
    // Never follow a link to a folder: remove the link itself.
    if (lstat(path.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode)) return unlink(path.c_str()) == 0;

    DIR* dir = opendir(path.c_str());
    if (!dir) return false;
    bool ok = true;
    while (struct dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        std::string child = path + "/" + name;
        struct stat cst;
        if (lstat(child.c_str(), &cst) != 0) {
            ok = false;
            break;
        }
        if (S_ISDIR(cst.st_mode)) {
            if (!File_RemoveDirectoryTree(child)) {
                ok = false;
                break;
            }
        } else {
            // Read-only files are removable on Linux once the folder is
            // writable, so no attribute change is needed.
            if (unlink(child.c_str()) != 0) {
                ok = false;
                break;
            }
        }
    }
    closedir(dir);
    return ok && rmdir(path.c_str()) == 0;
}

bool File_WriteAtomic(const std::string& path, const void* data, size_t size) {
    std::string folder = File_GetDirectory(path);
    if (folder.empty() && (path.empty() || path[0] != '/')) folder.push_back('.');  // the current folder
    // The temporary name adds 8 bytes to the file's; a shortened stem keeps
    // it within the longest name the file system takes.
    std::string stem = File_GetFileName(path).substr(0, 200);
    std::string temp = folder + "/." + stem + ".XXXXXX";

    int fd = mkostemp(&temp[0], O_CLOEXEC);
    if (fd < 0) return false;

    const char* bytes = static_cast<const char*>(data);
    size_t done = 0;
    bool ok = true;
    while (done < size) {
        ssize_t n = write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        done += size_t(n);
    }
    // mkostemp makes the file private; game files are ordinary user files.
    if (ok) ok = fchmod(fd, 0644) == 0;
    if (ok) ok = fsync(fd) == 0;
    if (close(fd) != 0) ok = false;
    if (ok) ok = rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) unlink(temp.c_str());
    return ok;
}
