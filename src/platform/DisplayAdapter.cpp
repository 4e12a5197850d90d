/*
 * Reads a decimal byte count from a card's file in the kernel's device tree and writes it out only
 * on success, so after false *bytes is as the caller left it.
 */
#include "platform/DisplayAdapter.h"

#include <cstdio>
#include <cstdlib>
#include <string>

bool PlatformDisplay_QueryVideoMemory(const char* sysRoot, int index, uint64_t* bytes) {
    if (bytes == nullptr || index < 0) return false;
    const std::string path = std::string(sysRoot != nullptr ? sysRoot : "/sys/class/drm") + "/card" +
                             std::to_string(index) + "/device/mem_info_vram_total";
    FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) return false;
    char text[32] = {};
    const bool read = std::fgets(text, sizeof text, file) != nullptr;
    std::fclose(file);
    if (!read) return false;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    // Text without leading digits leaves end at its start; a total of zero counts as not reported.
    if (end == text || value == 0) return false;
    *bytes = value;
    return true;
}
