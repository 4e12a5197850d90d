#include "platform/ErrorDialog.h"

#include <SDL.h>

#include <cstdlib>

namespace {

bool DisplayPresent() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && x11[0] != '\0') || (wayland != nullptr && wayland[0] != '\0');
}

}  // namespace

ErrorDialogChoice PlatformErrorDialog_Show(const char* caption, const char* text, bool allowIgnore) {
    if (!DisplayPresent()) return ErrorDialogChoice::Unavailable;
    // Abort is the default for Return; Escape ignores when that is allowed.
    SDL_MessageBoxButtonData buttons[4];
    int count = 0;
    buttons[count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, static_cast<int>(ErrorDialogChoice::Abort), "Abort"};
    if (allowIgnore) {
        buttons[count++] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, static_cast<int>(ErrorDialogChoice::Ignore),
                            "Ignore"};
    }
    buttons[count++] = {0, static_cast<int>(ErrorDialogChoice::Copy), "Copy"};
    buttons[count++] = {0, static_cast<int>(ErrorDialogChoice::Clear), "Clear"};

    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_ERROR;
    data.title = caption != nullptr ? caption : "";
    data.message = text != nullptr ? text : "";
    data.numbuttons = count;
    data.buttons = buttons;
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) return ErrorDialogChoice::Unavailable;
    // Closing the box without a button counts as Ignore when allowed.
    if (pressed < 0) return allowIgnore ? ErrorDialogChoice::Ignore : ErrorDialogChoice::Abort;
    return static_cast<ErrorDialogChoice>(pressed);
}
