/*
 * Asks the user how to go on after an error by one of two routes: a dialog sink, when one is set,
 * gives the answer, otherwise an SDL message box is built and run. Both carry the choice as the
 * enum's integer value, so button ids, sink answers and casts depend on the same numbering.
 */
#include "platform/ErrorDialog.h"

#include "platform/ModalBox.h"

ErrorDialogChoice PlatformErrorDialog_Show(const char* caption, const char* text, bool allowIgnore) {
    if (caption == nullptr) caption = "";
    if (text == nullptr) text = "";
    if (Platform_GetDialogSink() != nullptr) {
        const int answer = ModalBox_OfferToSink({DialogKind::ErrorDialog, MessageBoxKind::Error, caption, text,
                                                 allowIgnore});
        // Abort to Clear are 0 to 3, so an answer of -1 or 4 gives Unavailable; the test relies on
        // the enumerators' order.
        if (answer < static_cast<int>(ErrorDialogChoice::Abort) || answer > static_cast<int>(ErrorDialogChoice::Clear))
            return ErrorDialogChoice::Unavailable;
        return static_cast<ErrorDialogChoice>(answer);
    }
    if (!ModalBox_DisplayPresent()) return ErrorDialogChoice::Unavailable;
    // Abort is the default for Return; Escape ignores when that is allowed.
    SDL_MessageBoxButtonData buttons[4];
    int count = 0;
    buttons[count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, static_cast<int>(ErrorDialogChoice::Abort), "Abort"};
    if (allowIgnore) {
        buttons[count++] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, static_cast<int>(ErrorDialogChoice::Ignore),
                            "Ignore"};
    }
    // Without Ignore, Copy takes slot 1 and count ends at 3; the id, not the slot, tells which was
    // pressed.
    buttons[count++] = {0, static_cast<int>(ErrorDialogChoice::Copy), "Copy"};
    buttons[count++] = {0, static_cast<int>(ErrorDialogChoice::Clear), "Clear"};

    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_ERROR;
    data.title = caption;
    data.message = text;
    data.numbuttons = count;
    data.buttons = buttons;
    int pressed = -1;
    if (ModalBox_Run(data, &pressed) != 0) return ErrorDialogChoice::Unavailable;
    // Closing the box without a button counts as Ignore when allowed.
    if (pressed < 0) return allowIgnore ? ErrorDialogChoice::Ignore : ErrorDialogChoice::Abort;
    return static_cast<ErrorDialogChoice>(pressed);
}
