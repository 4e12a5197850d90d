#include "platform/MessageBox.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

namespace {

bool DisplayPresent() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && x11[0] != '\0') || (wayland != nullptr && wayland[0] != '\0');
}

Uint32 SdlFlags(MessageBoxKind kind) {
    switch (kind) {
        case MessageBoxKind::Warning: return SDL_MESSAGEBOX_WARNING;
        case MessageBoxKind::Error: return SDL_MESSAGEBOX_ERROR;
        case MessageBoxKind::Info: break;
    }
    return SDL_MESSAGEBOX_INFORMATION;
}

}  // namespace

void Platform_ShowMessageBox(const char* caption, const char* text, MessageBoxKind kind) {
    if (caption == nullptr) caption = "";
    if (text == nullptr) text = "";
    if (DisplayPresent() && SDL_ShowSimpleMessageBox(SdlFlags(kind), caption, text, nullptr) == 0) return;
    std::fprintf(stderr, "%s: %s\n", caption, text);
    std::fflush(stderr);
}
