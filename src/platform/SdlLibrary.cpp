// SDL 2 is loaded when the program first calls into it (its window, input
// or gamepads), not at every start: the library and the dozens it brings
// (X11, Wayland, PulseAudio, D-Bus ...) cost a run that never opens a
// window, such as a headless one, most of its start-up. The program is not
// linked against SDL; each SDL function the platform layers call is defined
// here and forwards to the library's own. A platform layer that calls one
// more SDL function adds its forwarder here (the program's link names any
// that is missing). Programs that link SDL themselves (the tests) reach the
// library directly or through these, which find the same library.
#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

// The run-time name of the library, which is there without the development files.
constexpr const char* kLibrary = "libSDL2-2.0.so.0";

// Set once the library is known to be in the process.
std::atomic<bool> s_loaded{false};

// The static makes the load happen once, even when several threads make the first call; the others
// wait for it. The handle is kept to the end, so the function pointers taken from it stay valid.
void* Library() {
    static void* library = [] {
        // RTLD_NOW makes an unresolved symbol fail here rather than in the middle of a later call.
        // RTLD_LOCAL keeps the library's names out of the global scope, where they would meet the
        // functions of the same names defined below.
        void* handle = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            // As the loader ends a program whose library is missing.
            std::fprintf(stderr, "%s could not be loaded: %s\n", kLibrary, dlerror());
            // Leaves without running exit handlers or static destructors; the message is already
            // out, since standard error is not buffered.
            std::_Exit(127);
        }
        // Loaded() reads this flag, because its own answer from the loader is never refreshed.
        s_loaded = true;
        return handle;
    }();
    return library;
}

// Whether the library is in the process already, without loading it. The
// loader is asked once: only Library() loads it later (a program that links
// it has it from the start), and asking for a library that is not loaded
// searches the loader's cache file each time.
bool Loaded() {
    // RTLD_NOLOAD gives a handle only when the library is already in the process.
    static const bool atStart = [] {
        void* handle = dlopen(kLibrary, RTLD_LAZY | RTLD_NOLOAD);
        if (handle == nullptr) return false;
        // Gives back just the reference the probe took; whoever loaded the library still holds it.
        dlclose(handle);
        return true;
    }();
    // Either it was there at the first question, or Library() has brought it in since.
    return atStart || s_loaded;
}

// Looks a function up by name and gives it the type the caller asks for. Nothing checks that type
// at run time, which is why SDL_REAL takes it from the SDL header's own declaration.
template <typename Function>
Function Bound(const char* name) {
    // The search starts at the library's handle. A search of the whole program could find the
    // forwarder itself, which would then call itself without end.
    void* symbol = dlsym(Library(), name);
    if (symbol == nullptr) {
        std::fprintf(stderr, "libSDL2-2.0.so.0 has no %s\n", name);
        std::_Exit(127);
    }
    return reinterpret_cast<Function>(symbol);
}

}  // namespace

// The library's function of that name, looked up once.
#define SDL_REAL(name)                                                      \
    ([] {                                                                   \
        static const auto real = Bound<decltype(&name)>(#name);             \
        return real;                                                        \
    }())

extern "C" {

// The pattern of the forwarders: same signature as in the SDL header, arguments and result passed
// on untouched. Each use of SDL_REAL is a lambda of its own with its own static, so a function is
// looked up on its first call and costs little afterwards. The name given to the macro must be
// that of the enclosing function; another one of the same signature would compile and call the
// wrong function.
SDL_Cursor* SDLCALL SDL_CreateSystemCursor(SDL_SystemCursor id) {
    return SDL_REAL(SDL_CreateSystemCursor)(id);
}

SDL_Window* SDLCALL SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
    return SDL_REAL(SDL_CreateWindow)(title, x, y, w, h, flags);
}

// Even a plain wait loads the library when it is the first call.
void SDLCALL SDL_Delay(Uint32 ms) {
    SDL_REAL(SDL_Delay)(ms);
}

void SDLCALL SDL_DestroyWindow(SDL_Window* window) {
    SDL_REAL(SDL_DestroyWindow)(window);
}

void SDLCALL SDL_FreeCursor(SDL_Cursor* cursor) {
    SDL_REAL(SDL_FreeCursor)(cursor);
}

// Null when no context could be made; SDL_GetError then has the reason.
SDL_GLContext SDLCALL SDL_GL_CreateContext(SDL_Window* window) {
    return SDL_REAL(SDL_GL_CreateContext)(window);
}

void SDLCALL SDL_GL_DeleteContext(SDL_GLContext context) {
    SDL_REAL(SDL_GL_DeleteContext)(context);
}

// The size in pixels, which on a high-density display can be larger than what SDL_GetWindowSize
// reports.
void SDLCALL SDL_GL_GetDrawableSize(SDL_Window* window, int* w, int* h) {
    SDL_REAL(SDL_GL_GetDrawableSize)(window, w, h);
}

int SDLCALL SDL_GL_MakeCurrent(SDL_Window* window, SDL_GLContext context) {
    return SDL_REAL(SDL_GL_MakeCurrent)(window, context);
}

// Attributes shape the windows and contexts made later, so they are set before SDL_CreateWindow.
int SDLCALL SDL_GL_SetAttribute(SDL_GLattr attr, int value) {
    return SDL_REAL(SDL_GL_SetAttribute)(attr, value);
}

// 0 swaps at once, 1 waits for the vertical retrace, and -1 asks for adaptive sync, which a driver
// may refuse with a result of -1.
int SDLCALL SDL_GL_SetSwapInterval(int interval) {
    return SDL_REAL(SDL_GL_SetSwapInterval)(interval);
}

void SDLCALL SDL_GL_SwapWindow(SDL_Window* window) {
    SDL_REAL(SDL_GL_SwapWindow)(window);
}

void SDLCALL SDL_GameControllerClose(SDL_GameController* gamecontroller) {
    SDL_REAL(SDL_GameControllerClose)(gamecontroller);
}

SDL_bool SDLCALL SDL_GameControllerGetAttached(SDL_GameController* gamecontroller) {
    return SDL_REAL(SDL_GameControllerGetAttached)(gamecontroller);
}

Sint16 SDLCALL SDL_GameControllerGetAxis(SDL_GameController* gamecontroller, SDL_GameControllerAxis axis) {
    return SDL_REAL(SDL_GameControllerGetAxis)(gamecontroller, axis);
}

Uint8 SDLCALL SDL_GameControllerGetButton(SDL_GameController* gamecontroller, SDL_GameControllerButton button) {
    return SDL_REAL(SDL_GameControllerGetButton)(gamecontroller, button);
}

// The joystick still belongs to the controller and is not closed on its own.
SDL_Joystick* SDLCALL SDL_GameControllerGetJoystick(SDL_GameController* gamecontroller) {
    return SDL_REAL(SDL_GameControllerGetJoystick)(gamecontroller);
}

SDL_GameControllerType SDLCALL SDL_GameControllerGetType(SDL_GameController* gamecontroller) {
    return SDL_REAL(SDL_GameControllerGetType)(gamecontroller);
}

const char* SDLCALL SDL_GameControllerName(SDL_GameController* gamecontroller) {
    return SDL_REAL(SDL_GameControllerName)(gamecontroller);
}

// Takes a device index, from 0 to SDL_NumJoysticks() - 1, not the instance id that events carry.
SDL_GameController* SDLCALL SDL_GameControllerOpen(int joystick_index) {
    return SDL_REAL(SDL_GameControllerOpen)(joystick_index);
}

// A new call replaces the rumble that is running, and strengths of 0 stop it.
int SDLCALL SDL_GameControllerRumble(SDL_GameController* gamecontroller, Uint16 low_frequency_rumble,
                                     Uint16 high_frequency_rumble, Uint32 duration_ms) {
    return SDL_REAL(SDL_GameControllerRumble)(gamecontroller, low_frequency_rumble, high_frequency_rumble, duration_ms);
}

// The caller owns the text and gives it back through SDL_free.
char* SDLCALL SDL_GetClipboardText(void) {
    return SDL_REAL(SDL_GetClipboardText)();
}

const char* SDLCALL SDL_GetCurrentVideoDriver(void) {
    return SDL_REAL(SDL_GetCurrentVideoDriver)();
}

int SDLCALL SDL_GetDesktopDisplayMode(int displayIndex, SDL_DisplayMode* mode) {
    return SDL_REAL(SDL_GetDesktopDisplayMode)(displayIndex, mode);
}

int SDLCALL SDL_GetDisplayDPI(int displayIndex, float* ddpi, float* hdpi, float* vdpi) {
    return SDL_REAL(SDL_GetDisplayDPI)(displayIndex, ddpi, hdpi, vdpi);
}

int SDLCALL SDL_GetDisplayMode(int displayIndex, int modeIndex, SDL_DisplayMode* mode) {
    return SDL_REAL(SDL_GetDisplayMode)(displayIndex, modeIndex, mode);
}

int SDLCALL SDL_GetDisplayUsableBounds(int displayIndex, SDL_Rect* rect) {
    return SDL_REAL(SDL_GetDisplayUsableBounds)(displayIndex, rect);
}

// The text belongs to SDL: it is not freed, and a later error may overwrite it.
const char* SDLCALL SDL_GetError(void) {
    return SDL_REAL(SDL_GetError)();
}

// Desktop coordinates, not those of a window; either pointer may be null.
Uint32 SDLCALL SDL_GetGlobalMouseState(int* x, int* y) {
    return SDL_REAL(SDL_GetGlobalMouseState)(x, y);
}

SDL_Window* SDLCALL SDL_GetKeyboardFocus(void) {
    return SDL_REAL(SDL_GetKeyboardFocus)();
}

SDL_Keymod SDLCALL SDL_GetModState(void) {
    return SDL_REAL(SDL_GetModState)();
}

int SDLCALL SDL_GetNumDisplayModes(int displayIndex) {
    return SDL_REAL(SDL_GetNumDisplayModes)(displayIndex);
}

int SDLCALL SDL_GetNumVideoDisplays(void) {
    return SDL_REAL(SDL_GetNumVideoDisplays)();
}

// Milliseconds in 32 bits wrap after about 49 days, so times are compared by unsigned subtraction.
Uint32 SDLCALL SDL_GetTicks(void) {
    return SDL_REAL(SDL_GetTicks)();
}

// Negative on failure, so the result is checked before it serves as a display index.
int SDLCALL SDL_GetWindowDisplayIndex(SDL_Window* window) {
    return SDL_REAL(SDL_GetWindowDisplayIndex)(window);
}

Uint32 SDLCALL SDL_GetWindowFlags(SDL_Window* window) {
    return SDL_REAL(SDL_GetWindowFlags)(window);
}

void SDLCALL SDL_GetWindowPosition(SDL_Window* window, int* x, int* y) {
    SDL_REAL(SDL_GetWindowPosition)(window, x, y);
}

void SDLCALL SDL_GetWindowSize(SDL_Window* window, int* w, int* h) {
    SDL_REAL(SDL_GetWindowSize)(window, w, h);
}

SDL_bool SDLCALL SDL_HasClipboardText(void) {
    return SDL_REAL(SDL_HasClipboardText)();
}

// SDL counts the starts of each subsystem, so each successful call is matched by one
// SDL_QuitSubSystem.
int SDLCALL SDL_InitSubSystem(Uint32 flags) {
    return SDL_REAL(SDL_InitSubSystem)(flags);
}

SDL_bool SDLCALL SDL_IsGameController(int joystick_index) {
    return SDL_REAL(SDL_IsGameController)(joystick_index);
}

void SDLCALL SDL_JoystickClose(SDL_Joystick* joystick) {
    SDL_REAL(SDL_JoystickClose)(joystick);
}

SDL_bool SDLCALL SDL_JoystickGetAttached(SDL_Joystick* joystick) {
    return SDL_REAL(SDL_JoystickGetAttached)(joystick);
}

// Runs from -32768 to 32767. A failure also gives 0, the same as a centred stick.
Sint16 SDLCALL SDL_JoystickGetAxis(SDL_Joystick* joystick, int axis) {
    return SDL_REAL(SDL_JoystickGetAxis)(joystick, axis);
}

Uint8 SDLCALL SDL_JoystickGetButton(SDL_Joystick* joystick, int button) {
    return SDL_REAL(SDL_JoystickGetButton)(joystick, button);
}

// Works on a device that has not been opened, which lets a caller match it with those it already
// holds.
SDL_JoystickID SDLCALL SDL_JoystickGetDeviceInstanceID(int device_index) {
    return SDL_REAL(SDL_JoystickGetDeviceInstanceID)(device_index);
}

// The directions are bits: up (1) and right (2) together give 3, and 0 is centred.
Uint8 SDLCALL SDL_JoystickGetHat(SDL_Joystick* joystick, int hat) {
    return SDL_REAL(SDL_JoystickGetHat)(joystick, hat);
}

// 0 when the product is not known.
Uint16 SDLCALL SDL_JoystickGetProduct(SDL_Joystick* joystick) {
    return SDL_REAL(SDL_JoystickGetProduct)(joystick);
}

SDL_JoystickType SDLCALL SDL_JoystickGetType(SDL_Joystick* joystick) {
    return SDL_REAL(SDL_JoystickGetType)(joystick);
}

Uint16 SDLCALL SDL_JoystickGetVendor(SDL_Joystick* joystick) {
    return SDL_REAL(SDL_JoystickGetVendor)(joystick);
}

const char* SDLCALL SDL_JoystickName(SDL_Joystick* joystick) {
    return SDL_REAL(SDL_JoystickName)(joystick);
}

int SDLCALL SDL_JoystickNumAxes(SDL_Joystick* joystick) {
    return SDL_REAL(SDL_JoystickNumAxes)(joystick);
}

int SDLCALL SDL_JoystickNumButtons(SDL_Joystick* joystick) {
    return SDL_REAL(SDL_JoystickNumButtons)(joystick);
}

int SDLCALL SDL_JoystickNumHats(SDL_Joystick* joystick) {
    return SDL_REAL(SDL_JoystickNumHats)(joystick);
}

SDL_Joystick* SDLCALL SDL_JoystickOpen(int device_index) {
    return SDL_REAL(SDL_JoystickOpen)(device_index);
}

int SDLCALL SDL_JoystickRumble(SDL_Joystick* joystick, Uint16 low_frequency_rumble, Uint16 high_frequency_rumble,
                               Uint32 duration_ms) {
    return SDL_REAL(SDL_JoystickRumble)(joystick, low_frequency_rumble, high_frequency_rumble, duration_ms);
}

void SDLCALL SDL_JoystickUpdate(void) {
    SDL_REAL(SDL_JoystickUpdate)();
}

int SDLCALL SDL_NumJoysticks(void) {
    return SDL_REAL(SDL_NumJoysticks)();
}

// Takes one event off the queue and returns 1, or 0 when the queue is empty. With null it only
// tells whether an event is waiting.
int SDLCALL SDL_PollEvent(SDL_Event* event) {
    return SDL_REAL(SDL_PollEvent)(event);
}

// SDL copies the event, so the caller's may live on the stack.
int SDLCALL SDL_PushEvent(SDL_Event* event) {
    return SDL_REAL(SDL_PushEvent)(event);
}

void SDLCALL SDL_QuitSubSystem(Uint32 flags) {
    SDL_REAL(SDL_QuitSubSystem)(flags);
}

void SDLCALL SDL_RaiseWindow(SDL_Window* window) {
    SDL_REAL(SDL_RaiseWindow)(window);
}

int SDLCALL SDL_SetClipboardText(const char* text) {
    return SDL_REAL(SDL_SetClipboardText)(text);
}

void SDLCALL SDL_SetCursor(SDL_Cursor* cursor) {
    SDL_REAL(SDL_SetCursor)(cursor);
}

// This loads the library but starts no subsystem, so hints that are read at start-up can be set
// before SDL_InitSubSystem.
SDL_bool SDLCALL SDL_SetHint(const char* name, const char* value) {
    return SDL_REAL(SDL_SetHint)(name, value);
}

int SDLCALL SDL_SetWindowDisplayMode(SDL_Window* window, const SDL_DisplayMode* mode) {
    return SDL_REAL(SDL_SetWindowDisplayMode)(window, mode);
}

// Flags of 0 bring the window back from full screen.
int SDLCALL SDL_SetWindowFullscreen(SDL_Window* window, Uint32 flags) {
    return SDL_REAL(SDL_SetWindowFullscreen)(window, flags);
}

int SDLCALL SDL_SetWindowInputFocus(SDL_Window* window) {
    return SDL_REAL(SDL_SetWindowInputFocus)(window);
}

void SDLCALL SDL_SetWindowMaximumSize(SDL_Window* window, int max_w, int max_h) {
    SDL_REAL(SDL_SetWindowMaximumSize)(window, max_w, max_h);
}

void SDLCALL SDL_SetWindowMinimumSize(SDL_Window* window, int min_w, int min_h) {
    SDL_REAL(SDL_SetWindowMinimumSize)(window, min_w, min_h);
}

void SDLCALL SDL_SetWindowPosition(SDL_Window* window, int x, int y) {
    SDL_REAL(SDL_SetWindowPosition)(window, x, y);
}

void SDLCALL SDL_SetWindowSize(SDL_Window* window, int w, int h) {
    SDL_REAL(SDL_SetWindowSize)(window, w, h);
}

void SDLCALL SDL_SetWindowTitle(SDL_Window* window, const char* title) {
    SDL_REAL(SDL_SetWindowTitle)(window, title);
}

// SDL_QUERY (-1) asks for the present state without changing it.
int SDLCALL SDL_ShowCursor(int toggle) {
    return SDL_REAL(SDL_ShowCursor)(toggle);
}

// ModalBox_Run comes through here, so a message box can be what first loads the library. A missing
// library ends the program in Library(); no error code comes back to the box's caller.
int SDLCALL SDL_ShowMessageBox(const SDL_MessageBoxData* messageboxdata, int* buttonid) {
    return SDL_REAL(SDL_ShowMessageBox)(messageboxdata, buttonid);
}

void SDLCALL SDL_ShowWindow(SDL_Window* window) {
    SDL_REAL(SDL_ShowWindow)(window);
}

void SDLCALL SDL_StartTextInput(void) {
    SDL_REAL(SDL_StartTextInput)();
}

int SDLCALL SDL_WarpMouseGlobal(int x, int y) {
    return SDL_REAL(SDL_WarpMouseGlobal)(x, y);
}

// A library not yet loaded has nothing started: asking loads nothing.
Uint32 SDLCALL SDL_WasInit(Uint32 flags) {
    // Flags of 0 ask about every subsystem at once, and the 0 given without the library is right
    // for that question too.
    return Loaded() ? SDL_REAL(SDL_WasInit)(flags) : 0;
}

// Forwarded so that memory SDL handed out returns to SDL's own allocator; the program's free need
// not be the matching one.
void SDLCALL SDL_free(void* mem) {
    SDL_REAL(SDL_free)(mem);
}

}  // extern "C"
