/*
 * Finds the loaded segment of the running program that holds the bytes, turns their address into a
 * file offset and maps that part of the executable again as a private view. A comparison with the
 * bytes in memory guards the result, and each failure gives null. Release works out the page lead
 * again from the view's address, so nothing is recorded per view.
 */
#include "Platform/ProgramImage.h"

#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

namespace {

struct Search {
    uintptr_t address;
    size_t size;
    bool found;
    off_t fileOffset;
};

// The main program is the first object the loader lists; its loaded
// segments say where each address lies in the file.
int FindInProgram(dl_phdr_info* info, size_t, void* data) {
    auto* s = static_cast<Search*>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& p = info->dlpi_phdr[i];
        if (p.p_type != PT_LOAD) continue;
        const uintptr_t start = info->dlpi_addr + p.p_vaddr;
        // Subtracting instead of adding keeps a huge size from wrapping. The bound is the size in
        // the file, because a segment's zero-filled end has no bytes there.
        if (s->address < start || s->address - start > p.p_filesz || p.p_filesz - (s->address - start) < s->size)
            continue;
        s->found = true;
        s->fileOffset = static_cast<off_t>(p.p_offset + (s->address - start));
    }
    return 1;  // only the first object
}

size_t PageSize() {
    const long page = sysconf(_SC_PAGESIZE);
    return page > 0 ? static_cast<size_t>(page) : 4096;
}

}  // namespace

uint8_t* ProgramImage_MapCopy(const uint8_t* bytes, size_t size) {
    if (bytes == nullptr || size == 0) return nullptr;
    Search search{reinterpret_cast<uintptr_t>(bytes), size, false, 0};
    dl_iterate_phdr(FindInProgram, &search);
    if (!search.found) return nullptr;
    const int fd = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    const size_t page = PageSize();
    // mmap needs a page-aligned offset: with 4096-byte pages, offset 0x5234 maps from 0x5000 and
    // the view begins 0x234 bytes in.
    const size_t lead = static_cast<size_t>(search.fileOffset) % page;
    void* map = mmap(nullptr, size + lead, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, search.fileOffset - lead);
    close(fd);
    if (map == MAP_FAILED) return nullptr;
    uint8_t* view = static_cast<uint8_t*>(map) + lead;
    // The file must still be the one the program was loaded from.
    const size_t probe = size < page ? size : page;
    if (std::memcmp(view, bytes, probe) != 0 || std::memcmp(view + size - probe, bytes + size - probe, probe) != 0) {
        munmap(map, size + lead);
        return nullptr;
    }
    return view;
}

// The size must be the one given when mapping, or the wrong range of pages is released.
void ProgramImage_Unmap(uint8_t* view, size_t size) {
    if (view == nullptr) return;
    const size_t lead = reinterpret_cast<uintptr_t>(view) % PageSize();
    munmap(view - lead, size + lead);
}
