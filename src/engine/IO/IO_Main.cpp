/*
 * Collects keyboard, mouse and touch input from window messages and turns it into one steady
 * snapshot per game step. The message entry points write to the pending state; IO_Update clears
 * the step's edge flags, takes the pending state over (or reads a recorded frame), polls the
 * gamepads and lays the on-screen virtual buttons over the result. Key, button and wheel queries
 * read the step state, so messages arriving mid-step do not disturb them. Virtual buttons see
 * touches through IO_StepPointers, which IO_CopyPendingPointers has to refill before each update.
 */
#include "IO/IO_Main.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "Base/IniFile.h"
#include "Buffer/IBuffer.h"
#include "Code/Code_Constant.h"
#include "Graphics/DebugOverlay.h"
#include "Graphics/Graphics_Frame.h"
#include "Graphics/Graphics_Window.h"
#include "Graphics/TexturePageEntry_Draw.h"
#include "Graphics_API/GraphicsDevice.h"
#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/VertexBatch.h"
#include "IO/Gamepad_Main.h"
#include "IO/IO_Record.h"
#include "Platform/MemoryManager.h"
#include "Platform/ServiceTable.h"
#include "Room/Room_Class.h"
#include "Room/Room_Main.h"
#include "Platform/Text.h"
#include "platform/Window.h"

InputState IO_PendingState;
InputState IO_StepState;
int32_t IO_DeviceX[IO_DEVICE_COUNT];
int32_t IO_DeviceY[IO_DEVICE_COUNT];
// Units in the pending typed text, without the terminator. Code that changes that text has to keep
// this in step, since IO_OnChar writes at this index.
int32_t IO_TypedLength = 0;
// Values are stored unchecked, so a key mapped to an out-of-range code, such as -1, is ignored by
// the key handlers.
int32_t IO_KeyMap[IO_KEY_COUNT];
PointerRecord IO_PendingPointers[IO_POINTER_SLOTS];
PointerRecord IO_StepPointers[IO_POINTER_SLOTS];
// Null before IO_Init and after IO_Shutdown; the loops over the table test for that first.
VirtualKey* IO_VirtualKeys = nullptr;
int IO_VirtualKeyCount = 0;

namespace {

// A release stores 0 instead. VirtualKey_Update tests only the top bit.
constexpr uint32_t kPointerPressed = 0x80000003u;
// Windows key messages carry one common Shift code for both sides, so these two codes have to be
// read from the system.
constexpr int kShiftLeft = 160;
constexpr int kShiftRight = 161;

// The pending state's memory of the key that was current before the
// latest key-down, so that releasing a key hands "current" back.
int32_t g_prevCurrentKey = 0;
bool g_firstTakeOver = true;
// Bit i is set when virtual button i was touched at the previous VirtualKey_Update; comparing
// against it yields the press and release edges.
uint32_t g_prevTouchMask = 0;
// The matrix maps window to GUI as x' = a*x + c*y + e and y' = b*x + d*y + f. It starts as the
// identity.
float g_gui[6] = {1, 0, 0, 1, 0, 0};  // a, b, c, d, e, f

// 1,024 units at up to three bytes each (a pair at four), and the terminator.
char g_utf8Text[IO_TEXT_UNITS * 3 + 1];

bool KeyInRange(int code) { return code >= 0 && code < IO_KEY_COUNT; }
bool DeviceInRange(int device) { return device >= 0 && device < IO_DEVICE_COUNT; }
// Buttons count from 1, while the flag arrays count from 0, hence the "button - 1" at each access.
bool ButtonInRange(int button) { return button >= 1 && button <= IO_BUTTON_COUNT; }

void ClearDevice0Mouse(InputState& s) {
    s.mouseButton[0] = 0;
    s.mouseLastButton[0] = 0;
    // Each flag is one byte, so the number of buttons is also the number of bytes.
    std::memset(s.mouseDown[0], 0, IO_BUTTON_COUNT);
    std::memset(s.mousePressed[0], 0, IO_BUTTON_COUNT);
    std::memset(s.mouseReleased[0], 0, IO_BUTTON_COUNT);
    s.wheelUp[0] = 0;
    s.wheelDown[0] = 0;
}

void ClearKeyboard(InputState& s) {
    // Ending the text at its first unit is enough to empty it, but IO_TypedLength is separate and
    // the caller has to reset it, as IO_Clear does.
    s.typedText[0] = 0;
    s.lastChar = 0;
    s.lastKey = 0;
    s.currentKey = 0;
    std::memset(s.keyDown, 0, sizeof s.keyDown);
    std::memset(s.keyPressed, 0, sizeof s.keyPressed);
    std::memset(s.keyReleased, 0, sizeof s.keyReleased);
}

// The step's flags that hold "since the previous step" start each step clear.
void ClearStepEdges() {
    // The down flags stay: they are states, not edges, and the take-over rewrites them.
    std::memset(IO_StepState.keyPressed, 0, sizeof IO_StepState.keyPressed);
    std::memset(IO_StepState.keyReleased, 0, sizeof IO_StepState.keyReleased);
    std::memset(IO_StepState.wheelUp, 0, sizeof IO_StepState.wheelUp);
    std::memset(IO_StepState.wheelDown, 0, sizeof IO_StepState.wheelDown);
    std::memset(IO_StepState.mousePressed, 0, sizeof IO_StepState.mousePressed);
    std::memset(IO_StepState.mouseReleased, 0, sizeof IO_StepState.mouseReleased);
}

// Left and right Shift come from the system's key state each step.
void TakeShiftFromSystem(int code) {
    bool held = Platform_IsKeyHeld(code);
    // Compares with the previous step, so this has to run before the take-over copies the pending
    // keyDown into the step state. Held now but not before gives a press; held in both gives no
    // new edge; held before but not now gives a release.
    bool wasDown = IO_StepState.keyDown[code] != 0;
    InputState& p = IO_PendingState;
    if (held) {
        p.keyDown[code] = 1;
        p.keyReleased[code] = 0;
        if (!wasDown) p.keyPressed[code] = 1;
    } else {
        p.keyDown[code] = 0;
        p.keyPressed[code] = 0;
        if (wasDown) p.keyReleased[code] = 1;
    }
}

void CopyTyped(InputState& to, const InputState& from) {
    std::memcpy(to.typedText, from.typedText, sizeof to.typedText);
    to.lastChar = from.lastChar;
    to.lastKey = from.lastKey;
    to.currentKey = from.currentKey;
}

// Decodes one UTF-8 sequence of up to four bytes; advances the pointer.
uint32_t NextCodePoint(const unsigned char*& p) {
    // The caller has to check that the text is not at its end, as this byte is consumed unseen.
    uint32_t c = *p++;
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    // Strips the length marker from the lead byte. For E2 82 AC, more is 2, so E2 & 0F leaves 2;
    // adding 02 gives 82 (hex) and adding 2C gives 20AC.
    if (more) c &= (0x3F >> more);
    // The terminator is not a continuation byte, so a sequence cut short ends here instead of
    // running past the text.
    for (; more > 0 && (*p & 0xC0) == 0x80; --more) c = (c << 6) | (*p++ & 0x3F);
    return c;
}

// Whether the typed units end in a whole surrogate pair (one character).
bool EndsInPair(const uint16_t* text, int length) {
    return length >= 2 && text[length - 1] >= 0xDC00 && text[length - 1] < 0xE000 && text[length - 2] >= 0xD800 &&
           text[length - 2] < 0xDC00;
}

}  // namespace

// ---- entry points of the window procedure ----

void IO_OnKeyDown(int vk, int /*modifiers*/, bool repeat) {
    // The range test comes after the mapping because the map may hold any value.
    int code = IO_MapKey(vk);
    if (!KeyInRange(code)) return;
    InputState& p = IO_PendingState;
    // Remembers one earlier key. With 65 held, pressing 66 stores 65 here; if 66 is released with
    // no repeat in between, IO_OnKeyUp makes 65 current again.
    if (p.currentKey != g_prevCurrentKey) g_prevCurrentKey = p.currentKey;
    p.lastKey = code;
    p.currentKey = code;
    // Auto-repeat does not count as a press. A key still held after IO_Clear therefore comes back
    // through its repeats as down, but not as pressed.
    if (p.keyDown[code] != 1 && !repeat) p.keyPressed[code] = 1;
    p.keyDown[code] = 1;
}

void IO_OnKeyUp(int vk, int /*modifiers*/) {
    int code = IO_MapKey(vk);
    if (!KeyInRange(code)) return;
    InputState& p = IO_PendingState;
    if (code == p.currentKey) {
        // keyDown of the released key is still set at this point, so the remembered key can be the
        // released one itself; that case gives 0.
        if (KeyInRange(g_prevCurrentKey) && p.keyDown[g_prevCurrentKey])
            p.currentKey = g_prevCurrentKey == code ? 0 : g_prevCurrentKey;
        else
            p.currentKey = 0;
    }
    p.keyDown[code] = 0;
    // keyPressed is left alone, so a key tapped between two steps shows as both pressed and
    // released in the next one, with keyDown clear.
    p.keyReleased[code] = 1;
}

void IO_OnChar(uint16_t unit) {
    InputState& p = IO_PendingState;
    p.lastChar = static_cast<int16_t>(unit);
    // A full text keeps only its last character (a pair is one character).
    if (IO_TypedLength >= 1023) {
        // If the text ends in the first half of a pair, one unit is kept and the second half now
        // arriving joins it. Emptying the text entirely would split the character.
        const int keep = EndsInPair(p.typedText, IO_TypedLength) ? 2 : 1;
        std::memmove(p.typedText, p.typedText + IO_TypedLength - keep, keep * sizeof p.typedText[0]);
        p.typedText[keep] = 0;
        IO_TypedLength = keep;
    }
    // A backspace takes back one character, both halves of a pair.
    if (unit == 8 && IO_TypedLength > 0) {
        IO_TypedLength -= EndsInPair(p.typedText, IO_TypedLength) ? 2 : 1;
        p.typedText[IO_TypedLength] = 0;
        return;
    }
    // Control characters still set lastChar above, but do not enter the text.
    if (unit < 32) return;
    // The trim above leaves at most 1022 units here, so the terminator lands at index 1023 at the
    // latest, the last of the 1,024 units.
    p.typedText[IO_TypedLength++] = unit;
    p.typedText[IO_TypedLength] = 0;
}

namespace {

// A button of a pointer device pressed or released in the pending state;
// button 1 also moves the device's pointer record.
void PendingPress(int device, int button, int x, int y) {
    InputState& p = IO_PendingState;
    p.mouseLastButton[device] = button;
    p.mouseButton[device] = button;
    // Tested before mouseDown is set below; a second down message for a held button makes no new
    // press.
    if (!p.mouseDown[device][button - 1]) p.mousePressed[device][button - 1] = 1;
    p.mouseDown[device][button - 1] = 1;
    if (button == 1) IO_PendingPointers[device] = {kPointerPressed, x, y};
}

void PendingRelease(int device, int button, int x, int y) {
    InputState& p = IO_PendingState;
    // Set to 0 whichever button is released, even if another is still held; mouseDown keeps the
    // buttons apart.
    p.mouseButton[device] = 0;
    p.mouseDown[device][button - 1] = 0;
    // Withdraws a press the step has not taken yet, so a click that fits between two steps arrives
    // as a release only. Keys differ: IO_OnKeyUp keeps both edges.
    p.mousePressed[device][button - 1] = 0;
    p.mouseReleased[device][button - 1] = 1;
    if (button == 1) IO_PendingPointers[device] = {0, x, y};
}

// Touch positions wait here until the take-over, because the pending mouseX and mouseY serve
// device 0.
int32_t g_pendingTouchX[IO_DEVICE_COUNT], g_pendingTouchY[IO_DEVICE_COUNT];
bool TouchDevice(int device) { return device >= 1 && device < IO_DEVICE_COUNT; }

}  // namespace

void IO_OnMouseDown(int button, int x, int y) {
    if (ButtonInRange(button)) PendingPress(0, button, x, y);
}

void IO_OnMouseUp(int button, int x, int y) {
    if (ButtonInRange(button)) PendingRelease(0, button, x, y);
}

void IO_OnTouchDown(int device, int x, int y) {
    // Device 0 is refused, as it belongs to the mouse handlers.
    if (!TouchDevice(device)) return;
    PendingPress(device, 1, x, y);
    g_pendingTouchX[device] = x;
    g_pendingTouchY[device] = y;
}

void IO_OnTouchUp(int device, int x, int y) {
    if (!TouchDevice(device)) return;
    PendingRelease(device, 1, x, y);
    g_pendingTouchX[device] = x;
    g_pendingTouchY[device] = y;
}

void IO_OnTouchMove(int device, int x, int y) {
    if (!TouchDevice(device)) return;
    g_pendingTouchX[device] = x;
    g_pendingTouchY[device] = y;
    // Moves the record without touching its flags, so a pressed pointer stays pressed and a
    // released one stays released.
    IO_PendingPointers[device].x = x;
    IO_PendingPointers[device].y = y;
}

void IO_OnMouseMove(int x, int y) {
    IO_PendingState.mouseX = x;
    IO_PendingState.mouseY = y;
}

void IO_OnWheelUp(int, int, int, bool* handled) {
    IO_PendingState.wheelUp[0] = 1;
    if (handled) *handled = true;
}

void IO_OnWheelDown(int, int, int, bool* handled) {
    IO_PendingState.wheelDown[0] = 1;
    if (handled) *handled = true;
}

void IO_InjectKey(int vk, bool down) {
    if (down)
        IO_OnKeyDown(vk, 0, false);
    else
        IO_OnKeyUp(vk, 0);
}

// ---- the step ----

void IO_TakeOverPending() {
    InputState& p = IO_PendingState;
    InputState& s = IO_StepState;
    // Happens once in the life of the process; IO_Init does not set the flag again. The copy runs
    // backwards, from step to pending, so keyboard and mouse button values set in the step state
    // before the first step survive the take-over below. Pending values of the same fields are
    // replaced.
    if (g_firstTakeOver) {
        g_firstTakeOver = false;
        CopyTyped(p, s);
        std::memcpy(p.keyDown, s.keyDown, sizeof p.keyDown);
        std::memcpy(p.keyPressed, s.keyPressed, sizeof p.keyPressed);
        std::memcpy(p.keyReleased, s.keyReleased, sizeof p.keyReleased);
        p.mouseButton[0] = s.mouseButton[0];
        p.mouseLastButton[0] = s.mouseLastButton[0];
        std::memcpy(p.mouseDown[0], s.mouseDown[0], IO_BUTTON_COUNT);
        std::memcpy(p.mousePressed[0], s.mousePressed[0], IO_BUTTON_COUNT);
        std::memcpy(p.mouseReleased[0], s.mouseReleased[0], IO_BUTTON_COUNT);
        p.wheelUp[0] = s.wheelUp[0];
        p.wheelDown[0] = s.wheelDown[0];
    }
    int cx = 0, cy = 0;
    PlatformCursor_GetScreenPosition(&cx, &cy);
    s.cursorX = cx;
    s.cursorY = cy;

    s.mouseX = IO_DeviceX[0] = p.mouseX;
    s.mouseY = IO_DeviceY[0] = p.mouseY;
    // Mouse moves write only mouseX and mouseY, so the pointer record catches up here. A held
    // press thus follows the mouse in the next IO_CopyPendingPointers.
    IO_PendingPointers[0].x = p.mouseX;
    IO_PendingPointers[0].y = p.mouseY;

    // Both calls have to come before keyDown is copied, since they compare the system's state with
    // the previous step's keyDown.
    TakeShiftFromSystem(kShiftLeft);
    TakeShiftFromSystem(kShiftRight);

    CopyTyped(s, p);
    std::memcpy(s.keyDown, p.keyDown, sizeof s.keyDown);
    // Edges are merged, not copied: a take-over with no ClearStepEdges before it adds to the edges
    // already in the step state.
    for (int k = 0; k < IO_KEY_COUNT; ++k) {
        if (p.keyPressed[k]) s.keyPressed[k] = 1;
        if (p.keyReleased[k]) s.keyReleased[k] = 1;
    }

    s.mouseButton[0] = p.mouseButton[0];
    s.mouseLastButton[0] = p.mouseLastButton[0];
    for (int b = 0; b < IO_BUTTON_COUNT; ++b) {
        s.mouseDown[0][b] = p.mouseDown[0][b];
        if (p.mousePressed[0][b]) s.mousePressed[0][b] = 1;
        if (p.mouseReleased[0][b]) s.mouseReleased[0][b] = 1;
    }
    s.wheelUp[0] = p.wheelUp[0];
    s.wheelDown[0] = p.wheelDown[0];

    // Each edge is handed over once. Without this a single press would be reported again in every
    // following step.
    std::memset(p.keyPressed, 0, sizeof p.keyPressed);
    std::memset(p.keyReleased, 0, sizeof p.keyReleased);
    p.wheelUp[0] = p.wheelDown[0] = 0;
    std::memset(p.mousePressed[0], 0, IO_BUTTON_COUNT);
    std::memset(p.mouseReleased[0], 0, IO_BUTTON_COUNT);

    // The touch devices: button 1 and the position.
    for (int d = 1; d < IO_DEVICE_COUNT; ++d) {
        s.mouseButton[d] = p.mouseButton[d];
        s.mouseLastButton[d] = p.mouseLastButton[d];
        s.mouseDown[d][0] = p.mouseDown[d][0];
        if (p.mousePressed[d][0]) s.mousePressed[d][0] = 1;
        if (p.mouseReleased[d][0]) s.mouseReleased[d][0] = 1;
        p.mousePressed[d][0] = p.mouseReleased[d][0] = 0;
        // The position is taken whether or not the device is touched, so after a release it stays
        // at the last touch point.
        IO_DeviceX[d] = g_pendingTouchX[d];
        IO_DeviceY[d] = g_pendingTouchY[d];
    }
}

void IO_Update() {
    ClearStepEdges();
    // A recorded frame stands in for the live devices, so the take-over, the gamepad poll and the
    // virtual buttons are skipped.
    if (IO_IsPlayingBack()) {
        IO_PlaybackReadFrame();
        return;
    }
    IO_TakeOverPending();
    Gamepad_PollAll();
    // Comes after the take-over, which would overwrite the down flags set here, and before
    // recording, so that the recorded step includes the virtual buttons.
    VirtualKey_Update();
    if (IO_IsRecording()) IO_RecordWriteFrame();
}

void IO_CopyPendingPointers() {
    // Pending records keep their pressed flag while a touch is held, but VirtualKey_Update clears
    // the copies it uses. Without a fresh copy before the next update, a held virtual button would
    // look released.
    std::memcpy(IO_StepPointers, IO_PendingPointers, sizeof IO_StepPointers);
}

void IO_Clear() {
    ClearKeyboard(IO_PendingState);
    ClearKeyboard(IO_StepState);
    IO_TypedLength = 0;
    // Covers device 0 only; touch devices keep their buttons, and the pointer records and
    // positions stay as they are.
    ClearDevice0Mouse(IO_PendingState);
    ClearDevice0Mouse(IO_StepState);
}

void IO_Init() {
    std::memset(IO_StepPointers, 0, sizeof IO_StepPointers);
    IO_Clear();
    // Starts with each key mapped to itself.
    for (int i = 0; i < IO_KEY_COUNT; ++i) IO_KeyMap[i] = i;
    g_prevCurrentKey = 0;
    g_prevTouchMask = 0;
    IO_RecordOpen();
    // A second IO_Init keeps the existing table and its buttons; only IO_Shutdown makes room for a
    // new one.
    if (!IO_VirtualKeys) {
        IO_VirtualKeys = static_cast<VirtualKey*>(MemAlloc(sizeof(VirtualKey) * IO_VIRTUAL_KEYS));
        IO_VirtualKeyCount = IO_VIRTUAL_KEYS;
        for (int i = 0; i < IO_VIRTUAL_KEYS; ++i) {
            IO_VirtualKeys[i] = VirtualKey{};
            // The id equals the position in the table, which is what VirtualKey_Delete indexes by.
            IO_VirtualKeys[i].id = static_cast<int16_t>(i);
        }
    }
}

void IO_Shutdown() {
    Gamepad_Shutdown();
    IO_RecordClose();
    MemFree(IO_VirtualKeys);
    // The null pointer stops the loops over the table and lets a later IO_Init allocate again.
    IO_VirtualKeys = nullptr;
    IO_VirtualKeyCount = 0;
}

// ---- accessors ----

int IO_GetLastChar() { return IO_StepState.lastChar; }

void IO_SetLastChar(int c) {
    // Keeps the low byte and extends its sign: 65 stays 65, while 200 reads back as -56.
    int16_t v = static_cast<int16_t>(static_cast<int8_t>(c & 0xFF));
    IO_StepState.lastChar = IO_PendingState.lastChar = v;
}

const char* IO_GetKeyboardString() {
    // Each call rewrites the same static buffer, so the result is good only until the next call.
    char* out = g_utf8Text;
    const uint16_t* t = IO_StepState.typedText;
    for (int i = 0; i < IO_TEXT_UNITS - 1 && t[i]; ++i) {
        uint32_t c = t[i];
        // A whole surrogate pair is one character: write it as one; half
        // of one is no character.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < IO_TEXT_UNITS - 1 && t[i + 1] >= 0xDC00 &&
            t[i + 1] < 0xE000) {
            // Joins the halves: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (t[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        out = Text_PutUTF8(out, c);
    }
    *out = 0;
    return g_utf8Text;
}

void IO_SetKeyboardString(const char* utf8) {
    uint16_t* t = IO_StepState.typedText;
    int n = 0;
    // Null gives an empty text.
    if (utf8) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8);
        for (int points = 0; *p && points < IO_TEXT_UNITS - 1; ++points) {
            uint32_t c = NextCodePoint(p);
            if (c >= 0x10000) {
                if (n + 2 > IO_TEXT_UNITS - 1) break;
                // The reverse of the joining in IO_GetKeyboardString: the upper ten bits go to the
                // first half, the lower ten to the second.
                c -= 0x10000;
                t[n++] = static_cast<uint16_t>(0xD800 + (c >> 10));
                t[n++] = static_cast<uint16_t>(0xDC00 + (c & 0x3FF));
            } else {
                t[n++] = static_cast<uint16_t>(c);
            }
        }
    }
    t[n] = 0;
    IO_TypedLength = n;
    // The pending text has to match, or the next take-over would bring the old one back.
    std::memcpy(IO_PendingState.typedText, t, sizeof IO_PendingState.typedText);
}

int IO_GetLastKey() { return IO_StepState.lastKey; }

void IO_SetLastKey(int code) {
    IO_StepState.lastKey = IO_PendingState.lastKey = code;
    // The step's own current key still reads as before until the next take-over copies this zero.
    IO_PendingState.currentKey = 0;
}

int IO_GetCurrentKey() { return IO_StepState.currentKey; }

void IO_SetCurrentKey(int code) {
    // Changes the step state only, so the value lasts until the next take-over.
    if (KeyInRange(code)) IO_StepState.currentKey = code;
}

bool IO_GetKeyDown(int code) { return KeyInRange(code) && IO_StepState.keyDown[code]; }
bool IO_GetKeyPressed(int code) { return KeyInRange(code) && IO_StepState.keyPressed[code]; }
bool IO_GetKeyReleased(int code) { return KeyInRange(code) && IO_StepState.keyReleased[code]; }

void IO_ClearKey(int code) {
    if (!KeyInRange(code)) return;
    // Both states are cleared, or the next take-over would restore the key. Left and right Shift
    // are read from the system again each step, so one that is still held counts as a new press.
    for (InputState* s : {&IO_StepState, &IO_PendingState})
        s->keyDown[code] = s->keyPressed[code] = s->keyReleased[code] = 0;
}

int IO_GetLastMouseButton(int device) {
    return DeviceInRange(device) ? IO_StepState.mouseLastButton[device] : 0;
}

void IO_SetLastMouseButton(int button, int device) {
    // Lasts until the next take-over. A button of 0 is out of range, so this cannot reset the
    // value to "none".
    if (DeviceInRange(device) && ButtonInRange(button)) IO_StepState.mouseLastButton[device] = button;
}

int IO_GetMouseButton(int device) {
    return DeviceInRange(device) ? IO_StepState.mouseButton[device] : 0;
}

void IO_SetMouseButton(int button, int device) {
    if (DeviceInRange(device) && ButtonInRange(button)) IO_StepState.mouseButton[device] = button;
}

bool IO_DeviceMouseButtonDown(int button, int device) {
    return DeviceInRange(device) && ButtonInRange(button) && IO_StepState.mouseDown[device][button - 1];
}

bool IO_DeviceMouseButtonPressed(int button, int device) {
    return DeviceInRange(device) && ButtonInRange(button) &&
           IO_StepState.mousePressed[device][button - 1];
}

bool IO_DeviceMouseButtonReleased(int button, int device) {
    return DeviceInRange(device) && ButtonInRange(button) &&
           IO_StepState.mouseReleased[device][button - 1];
}

bool IO_GetWheelUp(int device) { return DeviceInRange(device) && IO_StepState.wheelUp[device]; }
bool IO_GetWheelDown(int device) { return DeviceInRange(device) && IO_StepState.wheelDown[device]; }

void IO_ClearMouseButton(int button, int device) {
    if (!DeviceInRange(device) || !ButtonInRange(button)) return;
    int b = button - 1;
    IO_StepState.mouseDown[device][b] = IO_StepState.mousePressed[device][b] =
        IO_StepState.mouseReleased[device][b] = 0;
    // Cleared here too, so that a button still held does not return at the next take-over; it
    // stays up until a new down message.
    IO_PendingState.mouseDown[device][b] = IO_PendingState.mousePressed[device][b] =
        IO_PendingState.mouseReleased[device][b] = 0;
}

int IO_MapKey(int code) { return KeyInRange(code) ? IO_KeyMap[code] : code; }

void IO_SetKeyMap(int code, int value) {
    if (KeyInRange(code)) IO_KeyMap[code] = value;
}

int IO_GetDeviceRawX(int device) { return DeviceInRange(device) ? IO_DeviceX[device] : 0; }
int IO_GetDeviceRawY(int device) { return DeviceInRange(device) ? IO_DeviceY[device] : 0; }

void IO_WindowToGui(float x, float y, float* guiX, float* guiY) {
    *guiX = g_gui[0] * x + g_gui[2] * y + g_gui[4];
    *guiY = g_gui[1] * x + g_gui[3] * y + g_gui[5];
}

void IO_SetWindowToGuiTransform(float a, float b, float c, float d, float e, float f) {
    // For example a = d = 0.5, b = c = 0, e = -10 and f = 0 take window point (100, 40) to GUI
    // point (40, 20).
    g_gui[0] = a;
    g_gui[1] = b;
    g_gui[2] = c;
    g_gui[3] = d;
    g_gui[4] = e;
    g_gui[5] = f;
}

// ---- virtual buttons ----

VirtualKey* VirtualKey_FindFree() {
    // Zero flags mark a free record. Finding one does not reserve it: until the caller sets flags,
    // the next call returns the same record.
    for (int i = 0; IO_VirtualKeys && i < IO_VirtualKeyCount; ++i)
        if (IO_VirtualKeys[i].flags == 0) return &IO_VirtualKeys[i];
    return nullptr;
}

void VirtualKey_Delete(int id) {
    // VirtualKey_Update skips inactive records, so deleting a button under a finger produces no
    // release.
    if (IO_VirtualKeys && id >= 0 && id < IO_VirtualKeyCount) IO_VirtualKeys[id].flags = 0;
}

void VirtualKey_ClearAll() {
    for (int i = 0; IO_VirtualKeys && i < IO_VirtualKeyCount; ++i) IO_VirtualKeys[i].flags = 0;
}

void VirtualKey_Update() {
    if (!IO_VirtualKeys) return;
    // Only the first 32 records fit in the touch mask.
    int hitCount = IO_VirtualKeyCount < 32 ? IO_VirtualKeyCount : 32;
    uint32_t touched = 0;
    // First pass: builds a mask of the buttons under the pressed pointers. Several pointers may
    // touch one button, and overlapping buttons are all hit.
    for (PointerRecord& slot : IO_StepPointers) {
        if (!(slot.flags & 0x80000000u)) continue;
        int X = static_cast<int>(g_gui[0] * slot.x + g_gui[2] * slot.y + g_gui[4]);
        int Y = static_cast<int>(g_gui[1] * slot.x + g_gui[3] * slot.y + g_gui[5]);
        for (int i = 0; i < hitCount; ++i) {
            const VirtualKey& v = IO_VirtualKeys[i];
            // Left and top are inside, right and bottom are not, so buttons that share an edge do
            // not both react on it.
            if ((v.flags & 1) && X >= v.left && X < v.right && Y >= v.top && Y < v.bottom)
                touched |= 1u << i;
        }
        // The touch is used up; IO_CopyPendingPointers has to supply it again for the next step.
        slot.flags = 0;
    }
    // With button 0 touched before and button 1 now, the masks are 01 and 10 and changed is 11:
    // button 0 is released and button 1 pressed.
    uint32_t changed = touched ^ g_prevTouchMask;
    for (int i = 0; i < hitCount; ++i) {
        const VirtualKey& v = IO_VirtualKeys[i];
        if (!(v.flags & 1)) continue;
        uint32_t bit = 1u << i;
        // A new touch sets pressed alone; down follows from the second step of the same touch. The
        // flags are ORed in, so a real key or button held at the same time is not cancelled.
        uint8_t isTouched = (touched & bit) != 0, isChanged = (changed & bit) != 0;
        uint8_t *down, *pressed, *released;
        // A key wins over a mouse button when a record has both; key 0 means no key.
        if (KeyInRange(v.key) && v.key != 0) {
            down = &IO_StepState.keyDown[v.key];
            pressed = &IO_StepState.keyPressed[v.key];
            released = &IO_StepState.keyReleased[v.key];
        } else if (ButtonInRange(v.mouseButton)) {
            down = &IO_StepState.mouseDown[0][v.mouseButton - 1];
            pressed = &IO_StepState.mousePressed[0][v.mouseButton - 1];
            released = &IO_StepState.mouseReleased[0][v.mouseButton - 1];
        } else {
            continue;
        }
        *pressed |= isTouched & isChanged;
        *down |= isTouched & !isChanged;
        *released |= isChanged & !isTouched;
    }
    g_prevTouchMask = touched;
}

void IO_DrawVirtualKeys() {
    int shown = 0;
    // Counted beforehand because the batch is asked for exactly six vertices per shown button; the
    // loop below has to use the same test.
    for (int i = 0; IO_VirtualKeys && i < IO_VirtualKeyCount; ++i)
        if (IO_VirtualKeys[i].flags & 2) ++shown;
    if (shown == 0 || !Graphics_Device()) return;

    // GUI coordinates onto the application area, in window pixels.
    int x1, y1, x2, y2;
    Window_GetApplicationRect(&x1, &y1, &x2, &y2);
    int clientW = g_WindowFrame.frameWidth > 0 ? g_WindowFrame.frameWidth : Window_GetClientWidth();
    int clientH = g_WindowFrame.frameHeight > 0 ? g_WindowFrame.frameHeight : Window_GetClientHeight();
    // A negative GUI size means none is set, and the client size takes its place.
    float guiW = static_cast<float>(g_GUI.width >= 0 ? g_GUI.width : clientW);
    float guiH = static_cast<float>(g_GUI.height >= 0 ? g_GUI.height : clientH);
    if (guiW <= 0 || guiH <= 0) return;
    // Assumes equal margins on opposite sides. With a client width of 1280 and x1 = 160 the area
    // is 960 wide, so x = 80 in a 320-wide GUI lands at 160 + 80 / 320 * 960 = 400.
    float areaW = static_cast<float>(clientW - 2 * x1), areaH = static_cast<float>(clientH - 2 * y1);
    auto mapX = [&](int x) { return static_cast<float>(x1) + static_cast<float>(x) / guiW * areaW; };
    auto mapY = [&](int y) { return static_cast<float>(y1) + static_cast<float>(y) / guiH * areaH; };

    DebugOverlay_BeginDraw();
    auto* v = static_cast<TexVertex*>(Batch_AllocVertices(GFXPT_TRIANGLELIST, nullptr, 24, 6 * shown));
    for (int i = 0; i < IO_VirtualKeyCount; ++i) {
        const VirtualKey& k = IO_VirtualKeys[i];
        if (!(k.flags & 2)) continue;
        float l = mapX(k.left), t = mapY(k.top), r = mapX(k.right), b = mapY(k.bottom);
        // Two triangles that share the diagonal from top left to bottom right.
        const float xs[6] = {l, r, r, r, l, l}, ys[6] = {t, t, b, b, b, t};
        for (int j = 0; j < 6; ++j) *v++ = {xs[j], ys[j], 0.5f, 0xFFFFFFFFu, 0.0f, 0.0f};
    }
    DebugOverlay_EndDraw();
}

namespace {

// VirtualKey_Load refuses a block with a different number, so a change to the record layout needs
// a new one.
constexpr int32_t kSaveVersion = 851;
// Flags and id at two bytes each, then ten 32-bit fields: 44 bytes.
constexpr int kRecordBytes = 2 + 2 + 10 * 4;

void PutWord(uint8_t*& p, uint32_t v, int bytes) {
    // Lowest byte first on any machine: 851 (0x353) becomes 53 03 00 00. The caller's pointer
    // moves on past the bytes.
    for (int i = 0; i < bytes; ++i) *p++ = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t GetWord(const uint8_t*& p, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(*p++) << (8 * i);
    return v;
}

}  // namespace

void VirtualKey_Save(IBuffer* buffer) {
    if (!buffer) return;
    uint8_t head[8], *p = head;
    int count = IO_VirtualKeys ? IO_VirtualKeyCount : 0;
    PutWord(p, kSaveVersion, 4);
    PutWord(p, static_cast<uint32_t>(count), 4);
    buffer->WriteBytes(head, 1, sizeof head);
    // Free records are written too, so each button keeps its position in the table.
    for (int i = 0; i < count; ++i) {
        const VirtualKey& v = IO_VirtualKeys[i];
        uint8_t record[kRecordBytes];
        p = record;
        PutWord(p, v.flags, 2);
        PutWord(p, static_cast<uint16_t>(v.id), 2);
        // VirtualKey_Load reads the fields in this same order; the two lists have to change
        // together.
        for (int32_t w : {v.left, v.top, v.right, v.bottom, v.width, v.height, v.u, v.v, v.key, v.mouseButton})
            PutWord(p, static_cast<uint32_t>(w), 4);
        buffer->WriteBytes(record, 1, kRecordBytes);
    }
}

bool VirtualKey_Load(IBuffer* buffer) {
    if (!buffer || !IO_VirtualKeys) return false;
    uint8_t head[8];
    if (buffer->ReadBytes(head, 1, sizeof head) != sizeof head) return false;
    const uint8_t* p = head;
    int32_t version = static_cast<int32_t>(GetWord(p, 4));
    int32_t count = static_cast<int32_t>(GetWord(p, 4));
    if (version != kSaveVersion) return false;
    // The table never grows: a block with more records than it holds is refused.
    if (count < 0 || count > IO_VIRTUAL_KEYS) return false;
    // Records are gathered here first, so a block that ends early leaves the live table untouched.
    VirtualKey loaded[IO_VIRTUAL_KEYS];
    for (int i = 0; i < count; ++i) {
        uint8_t record[kRecordBytes];
        if (buffer->ReadBytes(record, 1, kRecordBytes) != kRecordBytes) return false;
        p = record;
        VirtualKey& v = loaded[i];
        v.flags = static_cast<uint16_t>(GetWord(p, 2));
        // The casts restore the sign: an id of -1 is saved as FFFF and comes back as -1.
        v.id = static_cast<int16_t>(GetWord(p, 2));
        for (int32_t* w : {&v.left, &v.top, &v.right, &v.bottom, &v.width, &v.height, &v.u, &v.v, &v.key,
                           &v.mouseButton})
            *w = static_cast<int32_t>(GetWord(p, 4));
    }
    for (int i = 0; i < count; ++i) IO_VirtualKeys[i] = loaded[i];
    // A shorter block shrinks the part of the table in use. The memory keeps its full size, so a
    // later load can raise the count again.
    IO_VirtualKeyCount = count;
    return true;
}

namespace {

std::string g_textureName;

// The low byte of a named constant's value (names compare without case), 0 when unknown.
int ConstantByte(const char* name) {
    ScriptValue* v = Constant_Find(name);
    if (!v) return 0;
    return static_cast<int>(ScriptValue_ToInt32(v)) & 0xFF;
}

bool StartsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

}  // namespace

void VirtualKey_LoadFromOptions(const IniFile* options) {
    if (!options) return;
    int count = options->ReadInt("IO_VIRTUAL_BUTTONS", "NUM_BUTTONS", 0);
    // Without a TEXTURE entry the name from an earlier load stays.
    if (options->FindKey("IO_VIRTUAL_BUTTONS", "TEXTURE"))
        g_textureName = options->ReadString("IO_VIRTUAL_BUTTONS", "TEXTURE", "");
    for (int i = 0; i < count; ++i) {
        VirtualKey* v = VirtualKey_FindFree();
        if (!v) continue;  // a full table skips the rest silently
        char section[32];
        std::snprintf(section, sizeof section, "IO_BUTTON_%d", i);
        v->left = options->ReadInt(section, "X", 0);
        v->top = options->ReadInt(section, "Y", 0);
        v->width = options->ReadInt(section, "W", 0);
        v->height = options->ReadInt(section, "H", 0);
        v->u = options->ReadInt(section, "U", 0);
        v->v = options->ReadInt(section, "V", 0);
        // X = 10 and W = 32 give right = 42, so the button covers columns 10 to 41.
        v->right = v->left + v->width;
        v->bottom = v->top + v->height;
        const char* key = options->ReadString(section, "KEY", "");
        // Three forms: a VK_ constant by name, an MB_ name or leading blank for no key, or a plain
        // character that stands for its own code, so "A" gives 65. The cast to unsigned char is
        // needed because isspace is undefined for negative values.
        if (StartsWith(key, "VK_"))
            v->key = ConstantByte(key);
        else if (StartsWith(key, "MB_") || std::isspace(static_cast<unsigned char>(key[0])))
            v->key = 0;
        else
            v->key = static_cast<unsigned char>(key[0]);
        const char* button = options->ReadString(section, "BUTTON", "");
        // Takes effect only when the key above is 0, since VirtualKey_Update looks at the key
        // first.
        v->mouseButton = StartsWith(button, "MB_") ? ConstantByte(button) : 0;
        // Claims the record; without it the next round would get the same one. The button is
        // active but not drawn, as IO_DrawVirtualKeys looks for bit 2.
        v->flags = 1;
    }
}

// The pointer holds until a later load changes the name.
const char* VirtualKey_TextureName() { return g_textureName.c_str(); }

namespace {
// A tap for the debug overlay's panel: a release of the left button of
// device 0, at the mouse point scaled from the back buffer to the room (or
// to the first view's port when the room shows views).
bool OverlayTap(float* x, float* y) {
    if (!IO_DeviceMouseButtonReleased(1, 0)) return false;
    const int bw = g_Display.backBufferWidth, bh = g_Display.backBufferHeight;
    // Rules out a division by zero and a missing room; x and y are left unwritten when this
    // returns false.
    if (bw <= 0 || bh <= 0 || RunningRoom == nullptr) return false;
    float w = static_cast<float>(RunningRoom->width), h = static_cast<float>(RunningRoom->height);
    // With a back buffer 1280 wide and a room or port 640 wide, a mouse x of 320 becomes 160.
    if (RunningRoom->views_enabled && RunningRoom->views[0].visible) {
        w = static_cast<float>(RunningRoom->views[0].wport);
        h = static_cast<float>(RunningRoom->views[0].hport);
    }
    *x = w * static_cast<float>(IO_GetDeviceRawX(0)) / static_cast<float>(bw);
    *y = h * static_cast<float>(IO_GetDeviceRawY(0)) / static_cast<float>(bh);
    return true;
}

// Hands OverlayTap to the overlay through its service table, so the overlay needs no direct call
// into the input code.
const ServiceInstaller s_overlayTap([] { g_DebugOverlayServices.tap = OverlayTap; });
}  // namespace
