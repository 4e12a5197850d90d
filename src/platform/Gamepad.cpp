/*
 * Keeps a fixed table of open SDL devices and reads them by SDL instance id. PlatformPad_Init must
 * succeed before PlatformPad_Scan does anything, and the scan is what fills and empties the table.
 * The read and rumble functions look an id up in that table, so a device is unknown to them until
 * a scan has opened it. The small converters turn SDL's axis and hat values into the ranges the
 * state structs promise. Shutdown closes the devices before it quits the SDL subsystems.
 */
#include "platform/Gamepad.h"

#include <SDL2/SDL.h>

#include <cstring>

namespace {

// One table slot, free while both pointers are null. A scan sets just one of them, and id has a
// meaning only then.
struct OpenDevice {
    SDL_JoystickID id = -1;
    SDL_Joystick* joystick = nullptr;      // set for generic joysticks
    SDL_GameController* controller = nullptr;
    // The last speeds requested. They start at zero, so a first request for 0, 0 sends nothing.
    uint16_t rumbleLeft = 0, rumbleRight = 0;
};

constexpr int kMaxDevices = 32;
OpenDevice g_devices[kMaxDevices];
bool g_started = false;

OpenDevice* Find(int id) {
    // The pointers are tested before the id, so a free slot never matches, not even for id -1.
    for (OpenDevice& d : g_devices)
        if ((d.joystick || d.controller) && d.id == id) return &d;
    return nullptr;
}

void Close(OpenDevice& d) {
    if (d.controller) SDL_GameControllerClose(d.controller);
    if (d.joystick) SDL_JoystickClose(d.joystick);
    // Resetting the slot marks it free and forgets the rumble speeds, so the next device in it
    // starts from zero.
    d = OpenDevice{};
}

// The joystick beneath a game controller belongs to the controller handle, which is why Close does
// not close it separately.
SDL_Joystick* JoystickOf(const OpenDevice& d) {
    return d.controller ? SDL_GameControllerGetJoystick(d.controller) : d.joystick;
}

int KindOf(SDL_JoystickType t) {
    switch (t) {
        case SDL_JOYSTICK_TYPE_GAMECONTROLLER: return PAD_KIND_GAMEPAD;
        case SDL_JOYSTICK_TYPE_WHEEL: return PAD_KIND_WHEEL;
        case SDL_JOYSTICK_TYPE_ARCADE_STICK: return PAD_KIND_ARCADE_STICK;
        case SDL_JOYSTICK_TYPE_FLIGHT_STICK: return PAD_KIND_FLIGHT_STICK;
        case SDL_JOYSTICK_TYPE_DANCE_PAD: return PAD_KIND_DANCE_PAD;
        case SDL_JOYSTICK_TYPE_GUITAR: return PAD_KIND_GUITAR;
        case SDL_JOYSTICK_TYPE_DRUM_KIT: return PAD_KIND_DRUM_KIT;
        default: return PAD_KIND_UNKNOWN;
    }
}

// SDL's y axis grows downwards, the pad state's upwards. Negating -32768 would give 32768, which
// does not fit 16 bits, so it becomes 32767.
int16_t FlipY(int16_t v) { return v == -32768 ? 32767 : static_cast<int16_t>(-v); }

// Scales 0..32767 to 0..255, rounding down: 16384 gives 127 and 32767 gives 255. Negative values
// count as released.
uint8_t TriggerByte(int16_t v) { return v <= 0 ? 0 : static_cast<uint8_t>(v * 255 / 32767); }

// Hundredths of a degree clockwise, so right is 9000. The centred hat and combinations not listed
// give 0xFFFFFFFF, since 0 already means up.
uint32_t HatToPov(Uint8 hat) {
    switch (hat) {
        case SDL_HAT_UP: return 0;
        case SDL_HAT_RIGHTUP: return 4500;
        case SDL_HAT_RIGHT: return 9000;
        case SDL_HAT_RIGHTDOWN: return 13500;
        case SDL_HAT_DOWN: return 18000;
        case SDL_HAT_LEFTDOWN: return 22500;
        case SDL_HAT_LEFT: return 27000;
        case SDL_HAT_LEFTUP: return 31500;
        default: return 0xFFFFFFFFu;
    }
}

}  // namespace

bool PlatformPad_Init() {
    if (g_started) return true;
    // Hints are set before the subsystems start, because SDL reads them while initialising. This
    // one leaves the process's interrupt and terminate signal handling alone.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Pads are read while the window is in the background too, as the
    // engine's slots always were.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // On failure g_started stays false, so a later call tries again.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK | SDL_INIT_EVENTS) != 0)
        return false;
    g_started = true;
    return true;
}

void PlatformPad_Shutdown() {
    if (!g_started) return;
    for (OpenDevice& d : g_devices) Close(d);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK | SDL_INIT_EVENTS);
    g_started = false;
}

int PlatformPad_Scan(PlatformDeviceInfo* out, int max) {
    if (!g_started) return 0;
    // Refreshes SDL's view of the devices, so the attachment checks below see recent removals.
    SDL_JoystickUpdate();
    // Drop devices that left.
    for (OpenDevice& d : g_devices) {
        // Closing comes before opening, so a slot freed here can take a new device in the same
        // scan.
        SDL_Joystick* j = (d.joystick || d.controller) ? JoystickOf(d) : nullptr;
        if (j && !SDL_JoystickGetAttached(j)) Close(d);
    }
    // Open the new ones.
    int n = SDL_NumJoysticks();
    for (int i = 0; i < n; ++i) {
        // The index i can shift as devices come and go, while the instance id stays with one
        // connection. The table is therefore keyed by id, and a device already open is skipped.
        SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        if (id < 0 || Find(id)) continue;
        OpenDevice* slot = nullptr;
        for (OpenDevice& d : g_devices)
            if (!d.joystick && !d.controller) {
                slot = &d;
                break;
            }
        // With all 32 slots taken the remaining devices are left unopened; a later scan tries them
        // again.
        if (!slot) break;
        if (SDL_IsGameController(i))
            slot->controller = SDL_GameControllerOpen(i);
        else
            slot->joystick = SDL_JoystickOpen(i);
        // When opening fails both pointers stay null, so the slot remains free and the next scan
        // retries.
        if (slot->controller || slot->joystick) slot->id = id;
    }
    int count = 0;
    for (OpenDevice& d : g_devices) {
        if (!d.joystick && !d.controller) continue;
        // Devices beyond max stay open and can still be read by id; they are only left out of the
        // list.
        if (count >= max) break;
        PlatformDeviceInfo& info = out[count++];
        // The zero fill also ends the name: strncpy writes at most 127 of its 128 bytes.
        std::memset(&info, 0, sizeof info);
        SDL_Joystick* j = JoystickOf(d);
        info.id = d.id;
        info.isController = d.controller != nullptr;
        const char* name = d.controller ? SDL_GameControllerName(d.controller) : SDL_JoystickName(j);
        std::strncpy(info.name, name ? name : "", sizeof info.name - 1);
        info.vendor = SDL_JoystickGetVendor(j);
        info.product = SDL_JoystickGetProduct(j);
        const SDL_GameControllerType type =
            d.controller ? SDL_GameControllerGetType(d.controller) : SDL_CONTROLLER_TYPE_UNKNOWN;
        info.xboxController = type == SDL_CONTROLLER_TYPE_XBOX360 || type == SDL_CONTROLLER_TYPE_XBOXONE;
        info.kind = KindOf(SDL_JoystickGetType(j));
        info.buttonCount = SDL_JoystickNumButtons(j);
        info.axisCount = SDL_JoystickNumAxes(j);
        info.hatCount = SDL_JoystickNumHats(j);
    }
    return count;
}

bool PlatformPad_ReadController(int id, PlatformPadState* s) {
    // Cleared before the lookup, so a caller that gets false still holds a state with nothing
    // pressed and the sticks centred.
    std::memset(s, 0, sizeof *s);
    OpenDevice* d = Find(id);
    // A device opened as a generic joystick fails here and is read through
    // PlatformPad_ReadJoystick.
    if (!d || !d->controller || !SDL_GameControllerGetAttached(d->controller)) return false;
    SDL_GameController* c = d->controller;
    struct {
        SDL_GameControllerButton button;
        uint16_t bit;
    } constexpr kButtons[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, PAD_DPAD_UP},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PAD_DPAD_DOWN},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PAD_DPAD_LEFT},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PAD_DPAD_RIGHT},
        {SDL_CONTROLLER_BUTTON_START, PAD_START},
        {SDL_CONTROLLER_BUTTON_BACK, PAD_BACK},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, PAD_LEFT_THUMB},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, PAD_RIGHT_THUMB},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PAD_LEFT_SHOULDER},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PAD_RIGHT_SHOULDER},
        {SDL_CONTROLLER_BUTTON_A, PAD_A},
        {SDL_CONTROLLER_BUTTON_B, PAD_B},
        {SDL_CONTROLLER_BUTTON_X, PAD_X},
        {SDL_CONTROLLER_BUTTON_Y, PAD_Y},
    };
    for (const auto& b : kButtons)
        if (SDL_GameControllerGetButton(c, b.button)) s->buttons |= b.bit;
    s->leftTrigger = TriggerByte(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    s->rightTrigger = TriggerByte(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    s->thumbLX = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
    s->thumbLY = FlipY(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY));
    s->thumbRX = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTX);
    s->thumbRY = FlipY(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTY));
    return true;
}

bool PlatformPad_ReadJoystick(int id, PlatformJoyState* s) {
    std::memset(s, 0, sizeof *s);
    // Zero would mean a hat held up, so each hat starts centred and stays so when the device has
    // fewer than four.
    for (uint32_t& p : s->pov) p = 0xFFFFFFFFu;
    OpenDevice* d = Find(id);
    if (!d) return false;
    // Works for game controllers too, through the joystick beneath them.
    SDL_Joystick* j = JoystickOf(*d);
    if (!j || !SDL_JoystickGetAttached(j)) return false;
    int axes = SDL_JoystickNumAxes(j);
    for (int i = 0; i < axes && i < PLATFORM_JOY_AXES; ++i) {
        int v = SDL_JoystickGetAxis(j, i);
        // Division truncates toward zero: 16384 gives 500, and both 32767 and -32768 reach the
        // full 1000 and -1000. Axes the device lacks keep 0.
        int scaled = v * 1000 / 32767;
        s->axes[i] = scaled < -1000 ? -1000 : scaled;
    }
    int hats = SDL_JoystickNumHats(j);
    for (int i = 0; i < hats && i < 4; ++i) s->pov[i] = HatToPov(SDL_JoystickGetHat(j, i));
    int buttons = SDL_JoystickNumButtons(j);
    for (int i = 0; i < buttons && i < 128; ++i)
        s->buttons[i] = SDL_JoystickGetButton(j, i) ? 0x80 : 0;
    return true;
}

void PlatformPad_SetRumble(int id, uint16_t left, uint16_t right) {
    OpenDevice* d = Find(id);
    if (!d) return;
    if (d->rumbleLeft == left && d->rumbleRight == right) return;
    d->rumbleLeft = left;
    d->rumbleRight = right;
    // Held until the next change, as the pad's own motors would be. A
    // joystick without motors answers with an error, which changes nothing.
    if (d->controller) SDL_GameControllerRumble(d->controller, left, right, 0xFFFFFFFFu);
    else SDL_JoystickRumble(d->joystick, left, right, 0xFFFFFFFFu);
}
