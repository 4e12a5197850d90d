#include "Base/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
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

int File_OpenRegular(const std::string& path, int flags) {
    if (path.empty()) return -1;
    // Non-blocking, so that a FIFO without a writer cannot hold the open;
    // anything but a regular file is then refused.
    int fd = open(path.c_str(), (flags & ~O_TRUNC) | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 ||
        ((flags & O_TRUNC) && ftruncate(fd, 0) != 0)) {
        close(fd);
        return -1;
    }
    return fd;
}

bool File_WriteAll(int fd, const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= size_t(n);
    }
    return true;
}

namespace {

// The one temporary name of a file's replacement: the next writer of the
// file finds and reuses a temporary that a killed writer left behind. The
// stem is shortened so that the name stays within the longest the file
// system takes.
std::string TemporaryNameOf(const std::string& path) {
    std::string folder = File_GetDirectory(path);
    if (folder.empty()) folder = (!path.empty() && path[0] == '/') ? "" : ".";
    return folder + "/." + File_GetFileName(path).substr(0, 200) + ".kstmp";
}

bool SameFile(int fd, const std::string& path) {
    struct stat open, named;
    return fstat(fd, &open) == 0 && lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

void SyncFolderOf(const std::string& path) {
    std::string folder = File_GetDirectory(path);
    if (folder.empty()) folder = (!path.empty() && path[0] == '/') ? "/" : ".";
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

bool File_BeginReplace(const std::string& path, FileReplacement* out) {
    out->fd = -1;
    out->path = path;
    out->temp = TemporaryNameOf(path);
    // A writer holds a lock on its temporary from creating it to renaming it.
    // A temporary that can be locked and still has its name is one that a
    // killed writer left: it is removed and a fresh one made (fresh, so that
    // the user's umask applies to a new file).
    for (int attempt = 0; attempt < 16; ++attempt) {
        int fd = open(out->temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            if (flock(fd, LOCK_EX) == 0 && SameFile(fd, out->temp)) {
                out->fd = fd;
                return true;
            }
            close(fd);
            continue;
        }
        if (errno != EEXIST) return false;
        fd = open(out->temp.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT) continue;  // its writer just finished
            // Something that is no file of ours (a link, a FIFO...): take its name.
            if (unlink(out->temp.c_str()) != 0) return false;
            continue;
        }
        // Waits while another writer of this file is at work.
        if (flock(fd, LOCK_EX) == 0 && SameFile(fd, out->temp)) unlink(out->temp.c_str());
        close(fd);
    }
    return false;
}

bool File_CommitReplace(FileReplacement* file) {
    if (file->fd < 0) return false;
    // A file that exists keeps its permissions; a new one has the umask's.
    struct stat old;
    bool ok = stat(file->path.c_str(), &old) != 0 || fchmod(file->fd, old.st_mode & 07777) == 0;
    ok = ok && fsync(file->fd) == 0;
    ok = ok && rename(file->temp.c_str(), file->path.c_str()) == 0;
    if (!ok) unlink(file->temp.c_str());
    if (ok) SyncFolderOf(file->path);
    close(file->fd);  // the lock goes with it, after the rename
    file->fd = -1;
    return ok;
}

void File_AbandonReplace(FileReplacement* file) {
    if (file->fd < 0) return;
    unlink(file->temp.c_str());
    close(file->fd);
    file->fd = -1;
}

bool File_WriteAtomic(const std::string& path, const void* data, size_t size) {
    FileReplacement file;
    if (!File_BeginReplace(path, &file)) return false;
    if (!File_WriteAll(file.fd, data, size)) {
        File_AbandonReplace(&file);
        return false;
    }
    return File_CommitReplace(&file);
}
