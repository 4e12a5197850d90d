#pragma once
// The renderer on the null device with its messages dropped, started once
// for the fuzz targets that make textures.

#include "Graphics_API/GraphicsBackend.h"
#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/Graphics_Log.h"

inline bool Fuzz_StartNullGraphics() {
    static bool started = [] {
        Graphics_SetLogSink([](GraphicsLogKind, const char*) {});
        Gfx_SetBackend(GFXBACKEND_NULL);
        return Graphics_Init(nullptr, 64, 64, 0);
    }();
    return started;
}
