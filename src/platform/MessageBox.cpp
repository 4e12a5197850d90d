/*
 * Shows a message through the first channel that takes it: the dialog sink, the screen, or the
 * standard error stream. An installed sink replaces the screen entirely, so when it declines, the
 * message goes straight to standard error.
 */
#include "platform/MessageBox.h"

#include <cstdio>

#include "platform/ModalBox.h"

namespace {

Uint32 SdlFlags(MessageBoxKind kind) {
    switch (kind) {
        case MessageBoxKind::Warning: return SDL_MESSAGEBOX_WARNING;
        case MessageBoxKind::Error: return SDL_MESSAGEBOX_ERROR;
        case MessageBoxKind::Info: break;
    }
    return SDL_MESSAGEBOX_INFORMATION;
}

bool ShowOnScreen(const char* caption, const char* text, MessageBoxKind kind) {
    if (!ModalBox_DisplayPresent()) return false;
    // The one button answers to both Return and Escape, so either key closes the box.
    SDL_MessageBoxButtonData ok{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0,
                                "OK"};
    SDL_MessageBoxData data{};
    data.flags = SdlFlags(kind);
    data.title = caption;
    data.message = text;
    data.numbuttons = 1;
    data.buttons = &ok;
    int pressed = -1;
    // A box SDL could not show counts as not shown, and the caller then prints the text.
    return ModalBox_Run(data, &pressed) == 0;
}

}  // namespace

void Platform_ShowMessageBox(const char* caption, const char* text, MessageBoxKind kind) {
    // The sink is promised a caption and a text that are never null.
    if (caption == nullptr) caption = "";
    if (text == nullptr) text = "";
    if (Platform_GetDialogSink() != nullptr) {
        if (ModalBox_OfferToSink({DialogKind::Message, kind, caption, text, false}) != kDialogNotShown) return;
    } else if (ShowOnScreen(caption, text, kind)) {
        return;
    }
    std::fprintf(stderr, "%s: %s\n", caption, text);
    std::fflush(stderr);
}

bool Platform_HasDisplay() { return ModalBox_DisplayPresent(); }
