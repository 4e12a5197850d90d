#pragma once
// Keyboard and mouse state. The window procedure writes the pending state
// as messages arrive; IO_Update turns it into the step state once per game
// step, and every reader sees the step state unchanged for the whole step.

#include <cstdint>

constexpr int IO_KEY_COUNT = 256;
constexpr int IO_DEVICE_COUNT = 10;
constexpr int IO_BUTTON_COUNT = 3;
constexpr int IO_TEXT_UNITS = 1025;  // 1,024 units and the terminator
constexpr int IO_POINTER_SLOTS = 128;
constexpr int IO_VIRTUAL_KEYS = 128;

// One complete keyboard and mouse state, in the order of a recording's
// frame record.
struct InputState {
    int16_t lastChar;
    uint16_t typedText[IO_TEXT_UNITS];
    int32_t lastKey;
    int32_t currentKey;
    uint8_t keyDown[IO_KEY_COUNT];
    uint8_t keyReleased[IO_KEY_COUNT];
    uint8_t keyPressed[IO_KEY_COUNT];
    int32_t mouseLastButton[IO_DEVICE_COUNT];
    int32_t mouseButton[IO_DEVICE_COUNT];
    uint8_t mouseDown[IO_DEVICE_COUNT][IO_BUTTON_COUNT];
    uint8_t mouseReleased[IO_DEVICE_COUNT][IO_BUTTON_COUNT];
    uint8_t mousePressed[IO_DEVICE_COUNT][IO_BUTTON_COUNT];
    uint8_t wheelUp[IO_DEVICE_COUNT];
    uint8_t wheelDown[IO_DEVICE_COUNT];
    int32_t cursorX, cursorY;  // the system cursor on the screen
    int32_t mouseX, mouseY;    // device 0 in window client pixels
};

struct PointerRecord {
    uint32_t flags;  // bit 31 while pressed
    int32_t x, y;
};

struct VirtualKey {
    uint16_t flags;  // 1 in use, 2 shown
    int16_t id;
    int32_t left, top, right, bottom;
    int32_t width, height, u, v;
    int32_t key;
    int32_t mouseButton;
};

extern InputState IO_PendingState;
extern InputState IO_StepState;
// Pointer positions of the step (device 0 is the mouse), window pixels.
extern int32_t IO_DeviceX[IO_DEVICE_COUNT];
extern int32_t IO_DeviceY[IO_DEVICE_COUNT];
extern int32_t IO_TypedLength;
extern int32_t IO_KeyMap[IO_KEY_COUNT];
extern PointerRecord IO_PendingPointers[IO_POINTER_SLOTS];
extern PointerRecord IO_StepPointers[IO_POINTER_SLOTS];
extern VirtualKey* IO_VirtualKeys;  // null until IO_Init
extern int IO_VirtualKeyCount;

// Entry points of the window procedure (pending state only).
void IO_OnKeyDown(int vk, int modifiers, bool repeat);
void IO_OnKeyUp(int vk, int modifiers);
void IO_OnChar(uint16_t unit);
void IO_OnMouseDown(int button, int x, int y);
void IO_OnMouseUp(int button, int x, int y);
void IO_OnMouseMove(int x, int y);
// A finger on a touch screen: pointer device 1..9, button 1 held while it
// touches. Other devices are ignored.
void IO_OnTouchDown(int device, int x, int y);
void IO_OnTouchUp(int device, int x, int y);
void IO_OnTouchMove(int device, int x, int y);
void IO_OnWheelUp(int modifiers, int x, int y, bool* handled);
void IO_OnWheelDown(int modifiers, int x, int y, bool* handled);

void IO_Init();
void IO_Update();
void IO_TakeOverPending();
void IO_Clear();
void IO_Shutdown();
// The main loop's copy of the pending pointer slots before each frame.
void IO_CopyPendingPointers();

// Accessors of the step state; out-of-range indices read 0, write nothing.
int IO_GetLastChar();
void IO_SetLastChar(int c);
const char* IO_GetKeyboardString();  // UTF-8, owned by this module
void IO_SetKeyboardString(const char* utf8);
int IO_GetLastKey();
void IO_SetLastKey(int code);
int IO_GetCurrentKey();
void IO_SetCurrentKey(int code);
bool IO_GetKeyDown(int code);
bool IO_GetKeyPressed(int code);
bool IO_GetKeyReleased(int code);
void IO_ClearKey(int code);
int IO_GetLastMouseButton(int device);
void IO_SetLastMouseButton(int button, int device);
int IO_GetMouseButton(int device);
void IO_SetMouseButton(int button, int device);
bool IO_DeviceMouseButtonDown(int button, int device);
bool IO_DeviceMouseButtonPressed(int button, int device);
bool IO_DeviceMouseButtonReleased(int button, int device);
bool IO_GetWheelUp(int device);
bool IO_GetWheelDown(int device);
void IO_ClearMouseButton(int button, int device);
int IO_MapKey(int code);
void IO_SetKeyMap(int code, int value);
int IO_GetDeviceRawX(int device);
int IO_GetDeviceRawY(int device);

// The engine's own key injection (keyboard_key_press and friends): as if
// the window had received the key, nothing reaches the desktop.
void IO_InjectKey(int vk, bool down);

// The window-to-GUI transform of the frame drawing (X = a·x + c·y + e,
// Y = b·x + d·y + f); identity until the renderer sets it.
void IO_SetWindowToGuiTransform(float a, float b, float c, float d, float e, float f);
// A window point in GUI coordinates through that transform.
void IO_WindowToGui(float x, float y, float* guiX, float* guiY);

// Virtual buttons.
class IBuffer;
class IniFile;
VirtualKey* VirtualKey_FindFree();
// The buttons of the options file's "IO_VIRTUAL_BUTTONS" and "IO_BUTTON_<n>"
// sections (at game load).
void VirtualKey_LoadFromOptions(const IniFile* options);
// The options file's texture name for the buttons (kept, not drawn).
const char* VirtualKey_TextureName();
void VirtualKey_Delete(int id);
void VirtualKey_ClearAll();
void VirtualKey_Update();
// Draws the shown buttons over the finished frame, once per frame.
void IO_DrawVirtualKeys();
// The saved game's block of the virtual buttons (version word 851, the
// count, the records). Load refuses a block of another version, one that
// holds more records than the table, and one cut short; the table is then
// unchanged.
void VirtualKey_Save(IBuffer* buffer);
bool VirtualKey_Load(IBuffer* buffer);
