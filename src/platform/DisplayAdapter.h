#pragma once
// What the system tells about a display adapter.

#include <cstdint>

// Video memory of the graphics card behind display `index`, read from the
// kernel's DRM device ("card<index>/device/mem_info_vram_total" below
// `sysRoot`, "/sys/class/drm" when null). False when there is no such card
// or it does not report its memory.
bool PlatformDisplay_QueryVideoMemory(const char* sysRoot, int index, uint64_t* bytes);
