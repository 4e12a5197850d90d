#pragma once
// Keys of the SDL keyboard as Windows virtual-key numbers: the vk_*
// constants, the key-state arrays and saved control files all use them.

// Windows virtual-key numbers the engine names itself.
enum : int {
    VK_KEY_BACK = 8, VK_KEY_TAB = 9, VK_KEY_CLEAR = 12, VK_KEY_RETURN = 13,
    VK_KEY_SHIFT = 16, VK_KEY_CONTROL = 17, VK_KEY_MENU = 18, VK_KEY_ESCAPE = 27,
    VK_KEY_F4 = 115, VK_KEY_NUMLOCK = 144,
    VK_KEY_LSHIFT = 160, VK_KEY_RSHIFT = 161, VK_KEY_LCONTROL = 162,
    VK_KEY_RCONTROL = 163, VK_KEY_LMENU = 164, VK_KEY_RMENU = 165,
};

struct KeyTranslation {
    int vk;         // what a key message carries (Shift, Ctrl, Alt unsided); 0: no key
    int sidedVk;    // the sided code for Shift, Ctrl and Alt, else vk
    bool extended;  // the key message's extended-key bit (right Ctrl and Alt, the navigation block...)
};

// An SDL scancode and keycode as Windows reports the key. Letters and
// digits follow the keycode (the keyboard layout), every other key its
// position; the numeric keypad answers as navigation keys while Num Lock
// is off. Unknown keys give vk 0.
KeyTranslation Keys_Translate(int scancode, int keycode, bool numLock);

// The SDL scancode of a virtual key for the sided or plain code, 0 when
// no key has it (used to build events and by the tests).
int Keys_ScancodeOfVk(int vk);

// Number of rows in the scancode table (tests walk it).
int Keys_TableSize();
