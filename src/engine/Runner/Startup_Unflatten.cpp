#include "Runner/Startup_Unflatten.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

constexpr size_t kMaxName = 2047;

// The parts of a flattened name, or none when one of them is not a plain
// name that stays where it is put.
bool SplitParts(const std::string& name, std::vector<std::string>* parts) {
    parts->clear();
    size_t start = 0;
    for (;;) {
        size_t at = name.find('@', start);
        std::string part = name.substr(start, at == std::string::npos ? std::string::npos : at - start);
        if (part.empty() || part == "." || part == "..") return false;
        parts->push_back(part);
        if (at == std::string::npos) break;
        start = at + 1;
    }
    // "C:" names a drive, not a folder.
    const std::string& first = (*parts)[0];
    if (first.size() == 2 && first[1] == ':') return false;
    return parts->size() > 1;
}

// Moves one file, creating its folders below `root`. Each folder is opened
// without following links, so the file can only land below `root`.
bool MoveInto(int root, const std::string& name, const std::vector<std::string>& parts) {
    int dir = ::dup(root);
    if (dir < 0) return false;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        ::mkdirat(dir, parts[i].c_str(), 0777);
        int next = ::openat(dir, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(dir);
        if (next < 0) return false;
        dir = next;
    }
    const char* target = parts.back().c_str();
    bool moved = ::renameat2(root, name.c_str(), dir, target, RENAME_NOREPLACE) == 0;
    if (!moved && errno == EINVAL) {
        // A file system without the no-replace rename: a hard link also
        // refuses an existing target.
        moved = ::linkat(root, name.c_str(), dir, target, 0) == 0 && ::unlinkat(root, name.c_str(), 0) == 0;
    }
    ::close(dir);
    return moved;
}

}  // namespace

int Startup_UnflattenFiles(const std::string& directory) {
    int root = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (root < 0) return 0;
    // Collect the names first: moving while reading the folder could skip
    // or repeat entries.
    std::vector<std::string> names;
    if (DIR* d = ::fdopendir(::dup(root))) {
        while (dirent* e = ::readdir(d)) {
            std::string name = e->d_name;
            if (name.find('@') != std::string::npos && name.size() <= kMaxName) names.push_back(name);
        }
        ::closedir(d);
    }
    int moved = 0;
    std::vector<std::string> parts;
    for (const std::string& name : names) {
        struct stat st;
        if (::fstatat(root, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        // Plain files only, and not hidden or read-only ones.
        if (!S_ISREG(st.st_mode) || name[0] == '.' || (st.st_mode & S_IWUSR) == 0) continue;
        if (!SplitParts(name, &parts)) continue;
        if (MoveInto(root, name, parts)) ++moved;
    }
    ::close(root);
    return moved;
}
