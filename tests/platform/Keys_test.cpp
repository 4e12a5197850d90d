/*
 * Checks the translation between SDL keys and Windows virtual key codes in both directions. The
 * first test feeds fixed scancode, keycode and num lock combinations to Keys_Translate and
 * compares all three results. The second goes through the codes 1 to 255, looks up a scancode for
 * each and translates it back.
 */
#include "platform/Keys.h"

#include <SDL2/SDL_keyboard.h>
#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    SDL_Scancode scancode;
    SDL_Keycode keycode;
    bool numLock;
    // The two differ only for shift, ctrl and alt: right ctrl gives 17 as vk and 163 as sidedVk.
    int vk, sidedVk;
    bool extended;
};

TEST(Keys, TranslatesToWindowsVirtualKeys) {
    // The keycode decides for letters: the Q position with keycode a gives 65. Num lock decides
    // for the keypad digits: keypad 7 is 103 with it and 36 without. A key with no translation
    // gives 0 for both codes.
    const Case cases[] = {
        {"letter", SDL_SCANCODE_A, SDLK_a, true, 65, 65, false},
        {"letter follows the layout", SDL_SCANCODE_Q, SDLK_a, true, 65, 65, false},
        {"digit", SDL_SCANCODE_7, SDLK_7, true, 55, 55, false},
        {"space", SDL_SCANCODE_SPACE, SDLK_SPACE, true, 32, 32, false},
        {"left shift", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, true, 16, 160, false},
        {"right shift", SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, true, 16, 161, false},
        {"left ctrl", SDL_SCANCODE_LCTRL, SDLK_LCTRL, true, 17, 162, false},
        {"right ctrl", SDL_SCANCODE_RCTRL, SDLK_RCTRL, true, 17, 163, true},
        {"left alt", SDL_SCANCODE_LALT, SDLK_LALT, true, 18, 164, false},
        {"right alt", SDL_SCANCODE_RALT, SDLK_RALT, true, 18, 165, true},
        {"arrow", SDL_SCANCODE_LEFT, SDLK_LEFT, true, 37, 37, true},
        {"home", SDL_SCANCODE_HOME, SDLK_HOME, true, 36, 36, true},
        {"keypad 7 with num lock", SDL_SCANCODE_KP_7, SDLK_KP_7, true, 103, 103, false},
        {"keypad 7 without num lock", SDL_SCANCODE_KP_7, SDLK_KP_7, false, 36, 36, false},
        {"keypad 0 without num lock", SDL_SCANCODE_KP_0, SDLK_KP_0, false, 45, 45, false},
        {"keypad enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, true, 13, 13, true},
        {"keypad divide", SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, true, 111, 111, true},
        {"F1", SDL_SCANCODE_F1, SDLK_F1, true, 112, 112, false},
        {"F24", SDL_SCANCODE_F24, SDLK_F24, true, 135, 135, false},
        {"minus", SDL_SCANCODE_MINUS, SDLK_MINUS, true, 189, 189, false},
        {"grave", SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, true, 192, 192, false},
        {"escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, true, 27, 27, false},
        {"num lock", SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR, true, 144, 144, true},
        {"unknown key", SDL_SCANCODE_INTERNATIONAL1, 0, true, 0, 0, false},
    };
    for (const Case& c : cases) {
        KeyTranslation t = Keys_Translate(c.scancode, c.keycode, c.numLock);
        EXPECT_EQ(t.vk, c.vk) << c.name;
        EXPECT_EQ(t.sidedVk, c.sidedVk) << c.name;
        EXPECT_EQ(t.extended, c.extended) << c.name;
    }
}

// Every virtual key the table can produce leads back to itself.
TEST(Keys, EveryTableKeyTranslatesBackToItsCode) {
    // Codes without a scancode are skipped, so a lookup that found nothing would pass the loop;
    // the count, which must exceed 82, rules that out.
    int found = 0;
    for (int vk = 1; vk < 256; ++vk) {
        int sc = Keys_ScancodeOfVk(vk);
        if (!sc) continue;
        ++found;
        // Keycode 0 leaves the scancode to decide. Num lock is on because keypad 7 would otherwise
        // come back as 36, not 103.
        KeyTranslation t = Keys_Translate(sc, 0, true);
        EXPECT_TRUE(t.vk == vk || t.sidedVk == vk) << "vk " << vk;
    }
    // Letters, digits, F1..F24, the keypad and the modifiers at least.
    EXPECT_GT(found, 36 + 24 + 16 + 6);
    EXPECT_EQ(Keys_ScancodeOfVk(0), 0);
    EXPECT_EQ(Keys_ScancodeOfVk(7), 0);
}

}  // namespace
