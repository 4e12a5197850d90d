/*
 * Draws random words from the kernel and writes text files that only their owner can read or
 * write.
 */
#include "platform/Secrets.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

bool Secret_Random32(uint32_t* out) {
    uint32_t word = 0;
    if (getrandom(&word, sizeof word, 0) != static_cast<ssize_t>(sizeof word)) return false;
    *out = word;
    return true;
}

bool Secret_WritePrivateFile(const char* path, const char* text) {
    // A file left by another run may have looser rights: it goes first.
    unlink(path);
    const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) return false;
    const size_t length = std::strlen(text);
    // The umask can take rights away from the mode given to open; fchmod sets exactly 0600 before
    // any text is written.
    const bool whole = fchmod(fd, S_IRUSR | S_IWUSR) == 0 && write(fd, text, length) == static_cast<ssize_t>(length);
    // close comes first so that the descriptor is released even after a failed write.
    return close(fd) == 0 && whole;
}
