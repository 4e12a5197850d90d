#include "platform/Keys.h"

#include <SDL2/SDL_keyboard.h>

namespace {

struct ScanRow {
    SDL_Scancode scancode;
    int vk;
    int sidedVk;  // 0: same as vk
    bool extended;
};

// Every key a PC keyboard reports, by position (US layout for the OEM
// punctuation keys, as Windows numbers them).
constexpr ScanRow kRows[] = {
    {SDL_SCANCODE_A, 'A', 0, false}, {SDL_SCANCODE_B, 'B', 0, false},
    {SDL_SCANCODE_C, 'C', 0, false}, {SDL_SCANCODE_D, 'D', 0, false},
    {SDL_SCANCODE_E, 'E', 0, false}, {SDL_SCANCODE_F, 'F', 0, false},
    {SDL_SCANCODE_G, 'G', 0, false}, {SDL_SCANCODE_H, 'H', 0, false},
    {SDL_SCANCODE_I, 'I', 0, false}, {SDL_SCANCODE_J, 'J', 0, false},
    {SDL_SCANCODE_K, 'K', 0, false}, {SDL_SCANCODE_L, 'L', 0, false},
    {SDL_SCANCODE_M, 'M', 0, false}, {SDL_SCANCODE_N, 'N', 0, false},
    {SDL_SCANCODE_O, 'O', 0, false}, {SDL_SCANCODE_P, 'P', 0, false},
    {SDL_SCANCODE_Q, 'Q', 0, false}, {SDL_SCANCODE_R, 'R', 0, false},
    {SDL_SCANCODE_S, 'S', 0, false}, {SDL_SCANCODE_T, 'T', 0, false},
    {SDL_SCANCODE_U, 'U', 0, false}, {SDL_SCANCODE_V, 'V', 0, false},
    {SDL_SCANCODE_W, 'W', 0, false}, {SDL_SCANCODE_X, 'X', 0, false},
    {SDL_SCANCODE_Y, 'Y', 0, false}, {SDL_SCANCODE_Z, 'Z', 0, false},
    {SDL_SCANCODE_1, '1', 0, false}, {SDL_SCANCODE_2, '2', 0, false},
    {SDL_SCANCODE_3, '3', 0, false}, {SDL_SCANCODE_4, '4', 0, false},
    {SDL_SCANCODE_5, '5', 0, false}, {SDL_SCANCODE_6, '6', 0, false},
    {SDL_SCANCODE_7, '7', 0, false}, {SDL_SCANCODE_8, '8', 0, false},
    {SDL_SCANCODE_9, '9', 0, false}, {SDL_SCANCODE_0, '0', 0, false},
    {SDL_SCANCODE_RETURN, 13, 0, false}, {SDL_SCANCODE_ESCAPE, 27, 0, false},
    {SDL_SCANCODE_BACKSPACE, 8, 0, false}, {SDL_SCANCODE_TAB, 9, 0, false},
    {SDL_SCANCODE_SPACE, 32, 0, false},
    {SDL_SCANCODE_MINUS, 189, 0, false}, {SDL_SCANCODE_EQUALS, 187, 0, false},
    {SDL_SCANCODE_LEFTBRACKET, 219, 0, false}, {SDL_SCANCODE_RIGHTBRACKET, 221, 0, false},
    {SDL_SCANCODE_BACKSLASH, 220, 0, false}, {SDL_SCANCODE_NONUSHASH, 220, 0, false},
    {SDL_SCANCODE_SEMICOLON, 186, 0, false}, {SDL_SCANCODE_APOSTROPHE, 222, 0, false},
    {SDL_SCANCODE_GRAVE, 192, 0, false}, {SDL_SCANCODE_COMMA, 188, 0, false},
    {SDL_SCANCODE_PERIOD, 190, 0, false}, {SDL_SCANCODE_SLASH, 191, 0, false},
    {SDL_SCANCODE_NONUSBACKSLASH, 226, 0, false},
    {SDL_SCANCODE_CAPSLOCK, 20, 0, false},
    {SDL_SCANCODE_F1, 112, 0, false}, {SDL_SCANCODE_F2, 113, 0, false},
    {SDL_SCANCODE_F3, 114, 0, false}, {SDL_SCANCODE_F4, 115, 0, false},
    {SDL_SCANCODE_F5, 116, 0, false}, {SDL_SCANCODE_F6, 117, 0, false},
    {SDL_SCANCODE_F7, 118, 0, false}, {SDL_SCANCODE_F8, 119, 0, false},
    {SDL_SCANCODE_F9, 120, 0, false}, {SDL_SCANCODE_F10, 121, 0, false},
    {SDL_SCANCODE_F11, 122, 0, false}, {SDL_SCANCODE_F12, 123, 0, false},
    {SDL_SCANCODE_F13, 124, 0, false}, {SDL_SCANCODE_F14, 125, 0, false},
    {SDL_SCANCODE_F15, 126, 0, false}, {SDL_SCANCODE_F16, 127, 0, false},
    {SDL_SCANCODE_F17, 128, 0, false}, {SDL_SCANCODE_F18, 129, 0, false},
    {SDL_SCANCODE_F19, 130, 0, false}, {SDL_SCANCODE_F20, 131, 0, false},
    {SDL_SCANCODE_F21, 132, 0, false}, {SDL_SCANCODE_F22, 133, 0, false},
    {SDL_SCANCODE_F23, 134, 0, false}, {SDL_SCANCODE_F24, 135, 0, false},
    {SDL_SCANCODE_PRINTSCREEN, 44, 0, true}, {SDL_SCANCODE_SCROLLLOCK, 145, 0, false},
    {SDL_SCANCODE_PAUSE, 19, 0, false},
    {SDL_SCANCODE_INSERT, 45, 0, true}, {SDL_SCANCODE_HOME, 36, 0, true},
    {SDL_SCANCODE_PAGEUP, 33, 0, true}, {SDL_SCANCODE_DELETE, 46, 0, true},
    {SDL_SCANCODE_END, 35, 0, true}, {SDL_SCANCODE_PAGEDOWN, 34, 0, true},
    {SDL_SCANCODE_RIGHT, 39, 0, true}, {SDL_SCANCODE_LEFT, 37, 0, true},
    {SDL_SCANCODE_DOWN, 40, 0, true}, {SDL_SCANCODE_UP, 38, 0, true},
    {SDL_SCANCODE_NUMLOCKCLEAR, 144, 0, true},
    {SDL_SCANCODE_KP_DIVIDE, 111, 0, true}, {SDL_SCANCODE_KP_MULTIPLY, 106, 0, false},
    {SDL_SCANCODE_KP_MINUS, 109, 0, false}, {SDL_SCANCODE_KP_PLUS, 107, 0, false},
    {SDL_SCANCODE_KP_ENTER, 13, 0, true},
    {SDL_SCANCODE_KP_1, 97, 0, false}, {SDL_SCANCODE_KP_2, 98, 0, false},
    {SDL_SCANCODE_KP_3, 99, 0, false}, {SDL_SCANCODE_KP_4, 100, 0, false},
    {SDL_SCANCODE_KP_5, 101, 0, false}, {SDL_SCANCODE_KP_6, 102, 0, false},
    {SDL_SCANCODE_KP_7, 103, 0, false}, {SDL_SCANCODE_KP_8, 104, 0, false},
    {SDL_SCANCODE_KP_9, 105, 0, false}, {SDL_SCANCODE_KP_0, 96, 0, false},
    {SDL_SCANCODE_KP_PERIOD, 110, 0, false}, {SDL_SCANCODE_KP_COMMA, 108, 0, false},
    {SDL_SCANCODE_KP_EQUALS, 146, 0, false}, {SDL_SCANCODE_KP_CLEAR, 12, 0, false},
    {SDL_SCANCODE_APPLICATION, 93, 0, true}, {SDL_SCANCODE_MENU, 93, 0, true},
    {SDL_SCANCODE_HELP, 47, 0, false}, {SDL_SCANCODE_SELECT, 41, 0, false},
    {SDL_SCANCODE_EXECUTE, 43, 0, false}, {SDL_SCANCODE_SLEEP, 95, 0, false},
    {SDL_SCANCODE_CLEAR, 12, 0, false}, {SDL_SCANCODE_CRSEL, 247, 0, false},
    {SDL_SCANCODE_EXSEL, 248, 0, false},
    {SDL_SCANCODE_LCTRL, 17, 162, false}, {SDL_SCANCODE_LSHIFT, 16, 160, false},
    {SDL_SCANCODE_LALT, 18, 164, false}, {SDL_SCANCODE_LGUI, 91, 0, true},
    {SDL_SCANCODE_RCTRL, 17, 163, true}, {SDL_SCANCODE_RSHIFT, 16, 161, false},
    {SDL_SCANCODE_RALT, 18, 165, true}, {SDL_SCANCODE_RGUI, 92, 0, true},
    {SDL_SCANCODE_AUDIONEXT, 176, 0, true}, {SDL_SCANCODE_AUDIOPREV, 177, 0, true},
    {SDL_SCANCODE_AUDIOSTOP, 178, 0, true}, {SDL_SCANCODE_AUDIOPLAY, 179, 0, true},
    {SDL_SCANCODE_AUDIOMUTE, 173, 0, true}, {SDL_SCANCODE_MUTE, 173, 0, true},
    {SDL_SCANCODE_VOLUMEDOWN, 174, 0, true}, {SDL_SCANCODE_VOLUMEUP, 175, 0, true},
    {SDL_SCANCODE_MEDIASELECT, 181, 0, true}, {SDL_SCANCODE_MAIL, 180, 0, true},
    {SDL_SCANCODE_AC_SEARCH, 170, 0, true}, {SDL_SCANCODE_AC_HOME, 172, 0, true},
    {SDL_SCANCODE_AC_BACK, 166, 0, true}, {SDL_SCANCODE_AC_FORWARD, 167, 0, true},
    {SDL_SCANCODE_AC_STOP, 169, 0, true}, {SDL_SCANCODE_AC_REFRESH, 168, 0, true},
    {SDL_SCANCODE_AC_BOOKMARKS, 171, 0, true},
    {SDL_SCANCODE_APP1, 182, 0, true}, {SDL_SCANCODE_APP2, 183, 0, true},
};

// With Num Lock off the keypad digits are the navigation block (not
// extended, which tells them from the real one).
struct KeypadRow {
    SDL_Scancode scancode;
    int vk;
};
constexpr KeypadRow kKeypadNoNumLock[] = {
    {SDL_SCANCODE_KP_7, 36}, {SDL_SCANCODE_KP_8, 38}, {SDL_SCANCODE_KP_9, 33},
    {SDL_SCANCODE_KP_4, 37}, {SDL_SCANCODE_KP_5, 12}, {SDL_SCANCODE_KP_6, 39},
    {SDL_SCANCODE_KP_1, 35}, {SDL_SCANCODE_KP_2, 40}, {SDL_SCANCODE_KP_3, 34},
    {SDL_SCANCODE_KP_0, 45}, {SDL_SCANCODE_KP_PERIOD, 46},
};

const ScanRow* FindRow(int scancode) {
    for (const ScanRow& r : kRows)
        if (r.scancode == scancode) return &r;
    return nullptr;
}

}  // namespace

KeyTranslation Keys_Translate(int scancode, int keycode, bool numLock) {
    KeyTranslation t{0, 0, false};
    // The layout decides letters and digits, as Windows' layouts do.
    if (keycode >= 'a' && keycode <= 'z') {
        t.vk = t.sidedVk = keycode - 'a' + 'A';
        return t;
    }
    if (keycode >= '0' && keycode <= '9' &&
        !(scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_0)) {
        t.vk = t.sidedVk = keycode;
        return t;
    }
    if (!numLock) {
        for (const KeypadRow& k : kKeypadNoNumLock)
            if (k.scancode == scancode) {
                t.vk = t.sidedVk = k.vk;
                return t;
            }
    }
    if (const ScanRow* r = FindRow(scancode)) {
        t.vk = r->vk;
        t.sidedVk = r->sidedVk ? r->sidedVk : r->vk;
        t.extended = r->extended;
    }
    return t;
}

int Keys_ScancodeOfVk(int vk) {
    if (vk <= 0) return 0;
    for (const ScanRow& r : kRows)
        if (r.sidedVk == vk) return r.scancode;
    for (const ScanRow& r : kRows)
        if (r.vk == vk) return r.scancode;
    return 0;
}

int Keys_TableSize() { return static_cast<int>(sizeof kRows / sizeof kRows[0]); }
