/*
 * Owns the pads and the slot table, and feeds them from the platform's devices. Standard
 * controllers fill the first slots; other joysticks borrow pads from a fixed pool whose members
 * sit in the slots after those. Gamepad_Init builds both, Gamepad_OnDeviceChange matches them to
 * the attached devices, and Gamepad_PollAll copies device state into the pads and sends their
 * vibration out. Connection changes come back from the pads through Gamepad_PostEvent to the
 * installed poster. The legacy joystick half bypasses the pads, querying the first two scanned
 * devices directly and dispatching mouse sub-events from them.
 */
#include "IO/Gamepad_Main.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <new>

#include "Code/Console.h"
#include "IO/Gamepad_Class.h"
#include "IO/IO_Events.h"
#include "Object/Event.h"
#include "Object/ObjectLists.h"
#include "Platform/MemoryManager.h"
#include "platform/Gamepad.h"

namespace {

constexpr int kStandardButtons = 16, kStandardAxes = 4;
// The 40 axes are 32 device axes followed by a sine and cosine pair for each of four hats.
constexpr int kGenericButtons = 128, kGenericAxes = 40;
constexpr int kMaxDevices = 32;

bool g_noDirectInput = false;
bool g_functionsUsed = true;
bool g_libraryLoaded = false;
// The platform's pad interface is started on first need rather than when
// the built-ins are registered: a run that never asks for a pad (a headless
// one) never loads it. The answer is the same whenever it is asked.
bool g_libraryTried = false;
bool g_warned = false;
bool g_genericStarted = false;  // the generic joystick interface is up

// Standard entries own their pads; the entries after them point into g_genericPads, which matters
// when the table is torn down.
CGamepadClass** g_slots = nullptr;
int g_slotCount = 0;

// The eight generic pads and the stack of free ones (top at the end).
CGamepadClass* g_genericPads[GAMEPAD_GENERIC_PADS];
int g_freeStack[GAMEPAD_GENERIC_PADS];
int g_freeCount = 0;

// A generic joystick in use: its device and the pad it feeds (-1 none).
struct GenericDevice {
    int id;
    int pad;
    char name[128];
};
GenericDevice g_generic[kMaxDevices];
int g_genericCount = 0;

// Bits 0 and 1 say whether the first and second joystick are present; bit 16 asks the next
// joystick phase to look again.
unsigned g_joystickBits = 0x10000;  // re-check pending at start
int g_joystickEventsWanted = -1;    // decided at the first joystick phase

GamepadEventPoster g_poster = nullptr;

// The first call starts the interface and later calls return the remembered answer, including a
// failure, until Gamepad_LoadLibrary clears it.
bool LibraryLoaded() {
    if (!g_libraryTried) {
        g_libraryTried = true;
        g_libraryLoaded = PlatformPad_Init();
    }
    return g_libraryLoaded;
}

// Returns -1 when every generic pad is taken; the device is then still tracked, but feeds no pad.
int TakeFreePad() { return g_freeCount > 0 ? g_freeStack[--g_freeCount] : -1; }

void GiveBackPad(int pad) {
    if (pad >= 0 && g_freeCount < GAMEPAD_GENERIC_PADS) g_freeStack[g_freeCount++] = pad;
}

// The array passed in must have room for kMaxDevices entries.
int Scan(PlatformDeviceInfo* devices) { return PlatformPad_Scan(devices, kMaxDevices); }

// The result points into the caller's array and lives no longer than it.
const PlatformDeviceInfo* FindDevice(const PlatformDeviceInfo* devices, int n, int id) {
    for (int i = 0; i < n; ++i)
        if (devices[i].id == id) return &devices[i];
    return nullptr;
}

void SetDescription(CGamepadClass* pad, const char* text) {
    std::snprintf(pad->description, sizeof pad->description, "%s", text);
}

// Describes a standard pad by its kind; other kinds keep the description.
void DescribeStandard(CGamepadClass* pad, int kind) {
    static const char* const kNames[] = {
        nullptr,
        "Xbox 360 Controller (XInput STANDARD GAMEPAD)",
        "Xbox 360 Controller (XInput WHEEL)",
        "Xbox 360 Controller (XInput ARCADE STICK)",
        "Xbox 360 Controller (XInput FLIGHT STICK)",
        "Xbox 360 Controller (XInput DANCE PAD)",
        "Xbox 360 Controller (XInput GUITAR)",
        "Xbox 360 Controller (XInput DRUM KIT)",
    };
    if (kind > 0 && kind < static_cast<int>(sizeof kNames / sizeof kNames[0]))
        SetDescription(pad, kNames[kind]);
}

// Needs an empty slot table and a filled free stack, as Gamepad_Init leaves them. The slots are
// filled before Gamepad_CheckXInput runs, since that reads them and may connect pads at once.
void CreateSlots(int generic) {
    Gamepad_SetCount(GAMEPAD_STANDARD_SLOTS + generic);
    for (int i = 0; i < GAMEPAD_STANDARD_SLOTS; ++i) {
        void* mem = MemAlloc(sizeof(CGamepadClass));
        g_slots[i] = new (mem) CGamepadClass(kStandardButtons, kStandardAxes);
    }
    if (!g_noDirectInput) {
        // Walking the devices in order, each of the first ones takes a pad.
        for (int i = 0; i < g_genericCount && i < generic; ++i) {
            int pad = TakeFreePad();
            g_generic[i].pad = pad;
            if (pad >= 0) SetDescription(g_genericPads[pad], g_generic[i].name);
        }
        // The whole pool goes into the slots, used or not, so a joystick plugged in later shows up
        // without the table changing size.
        for (int i = 0; i < generic; ++i) g_slots[GAMEPAD_STANDARD_SLOTS + i] = g_genericPads[i];
    }
    Gamepad_CheckXInput();
}

void DestroyPad(CGamepadClass* pad) {
    if (!pad) return;
    // The pads were built by placement new in MemAlloc memory, so the destructor is called by hand
    // before the memory is freed.
    pad->~CGamepadClass();
    MemFree(pad);
}

bool IsGenericPad(const CGamepadClass* pad) {
    for (CGamepadClass* g : g_genericPads)
        if (g == pad) return true;
    return false;
}

void ReadStandard(CGamepadClass* pad, const PlatformPadState& s) {
    float buttons[kStandardButtons], axes[kStandardAxes];
    for (int i = 0; i < kStandardButtons; ++i) buttons[i] = (s.buttons >> i) & 1 ? 1.0f : 0.0f;
    // Entries 10 and 11 are overwritten with the analogue triggers, whatever the button bits held
    // there: a trigger at 128 reads 0.5, which just reaches the default button threshold.
    buttons[10] = s.leftTrigger * (1.0f / 256.0f);
    buttons[11] = s.rightTrigger * (1.0f / 256.0f);
    // Dividing by 32768 maps the lowest 16-bit value to exactly -1, while the highest, 32767,
    // stays just below 1.
    axes[0] = s.thumbLX * (1.0f / 32768.0f);
    axes[1] = s.thumbLY * (1.0f / 32768.0f);
    axes[2] = s.thumbRX * (1.0f / 32768.0f);
    axes[3] = s.thumbRY * (1.0f / 32768.0f);
    pad->SetState(buttons, axes);
    // Vibration set on the pad reaches the motors here, so it takes effect at the next successful
    // poll.
    PlatformPad_SetRumble(pad->deviceId, static_cast<uint16_t>(pad->vibrationLeft * 65535.0f),
                          static_cast<uint16_t>(pad->vibrationRight * 65535.0f));
}

void ReadGeneric(CGamepadClass* pad, const PlatformJoyState& s, int buttonCount) {
    // Zeroed so that buttons and axes the device lacks, and hats at rest, read 0.
    float buttons[kGenericButtons] = {}, axes[kGenericAxes] = {};
    for (int i = 0; i < buttonCount && i < kGenericButtons; ++i) buttons[i] = s.buttons[i] ? 1.0f : 0.0f;
    // Axes 0..7 are the positions; 8..31, where a joystick state of the
    // Windows kind has its velocities, accelerations and forces, are the
    // device's further axes in its own order (0 for those it lacks).
    for (int i = 0; i < 32 && i < PLATFORM_JOY_AXES; ++i) axes[i] = s.axes[i] * (1.0f / 1000.0f);
    for (int h = 0; h < 4; ++h) {
        // A low word of 0xFFFF marks a centred hat, whose two axes stay 0.
        if ((s.pov[h] & 0xFFFF) == 0xFFFF) continue;
        // Hat angles are in hundredths of a degree: 0 gives axes (0, 1), and 9000 is a quarter
        // turn and gives about (1, 0). Gamepad_MapButton relies on this layout for its direction
        // buttons.
        double angle = s.pov[h] * 3.141592 / 18000.0;
        axes[32 + 2 * h] = static_cast<float>(std::sin(angle));
        axes[33 + 2 * h] = static_cast<float>(std::cos(angle));
    }
    pad->SetState(buttons, axes);
}

void DIPoll() {
    PlatformDeviceInfo devices[kMaxDevices];
    int n = Scan(devices);
    for (int i = 0; i < g_genericCount; ++i) {
        GenericDevice& d = g_generic[i];
        PlatformJoyState state;
        const PlatformDeviceInfo* info = FindDevice(devices, n, d.id);
        if (!info || !PlatformPad_ReadJoystick(d.id, &state)) {
            // The device keeps its entry and its pad, so if it answers again on a later poll the
            // same pad reconnects. Only Gamepad_DIRescan gives the pad back.
            if (d.pad >= 0) g_genericPads[d.pad]->SetConnected(false);
            continue;
        }
        if (d.pad < 0) continue;
        CGamepadClass* pad = g_genericPads[d.pad];
        // The values go in before the pad is marked connected, so a listener told of the discovery
        // can already read this poll's state.
        ReadGeneric(pad, state, info->buttonCount);
        pad->deviceId = d.id;
        pad->SetConnected(true);
        // A joystick with motors takes the pad's vibration as a standard pad does.
        PlatformPad_SetRumble(d.id, static_cast<uint16_t>(pad->vibrationLeft * 65535.0f),
                              static_cast<uint16_t>(pad->vibrationRight * 65535.0f));
    }
}

// The generic devices now attached: devices that read as standard pads
// belong to the standard slots only, and so do the standard interface's own
// products, never also shown as generic pads.
int ListGeneric(GenericDevice* out) {
    // The output needs kMaxDevices entries, the most a scan can return. No pad is assigned yet:
    // the callers either keep an earlier assignment or take a free pad.
    PlatformDeviceInfo devices[kMaxDevices];
    int n = Scan(devices), count = 0;
    for (int i = 0; i < n; ++i) {
        if (devices[i].isController || Gamepad_DIIsXInputDevice(devices[i])) continue;
        out[count].id = devices[i].id;
        out[count].pad = -1;
        std::snprintf(out[count].name, sizeof out[count].name, "%s", devices[i].name);
        ++count;
    }
    return count;
}

}  // namespace

bool Gamepad_DIIsXInputDevice(const PlatformDeviceInfo& device) {
    // The product GUID's first word: product id << 16 | vendor id.
    const uint32_t product = static_cast<uint32_t>(device.product) << 16 | device.vendor;
    // The product id is in the high half, so product 0x028E of vendor 0x045E compares as
    // 0x028E045E.
    for (uint32_t known : {0x028E045Eu, 0x02A1045Eu, 0x11FF28DEu})
        if (product == known) return true;
    // Windows tells the standard interface's other pads by their raw-input
    // path; SDL knows them by name and ids.
    return device.xboxController;
}

// Gamepad_Init reads this to decide whether generic slots exist, so set it before then; polling,
// rescans and the joystick phase check it on each call.
void Gamepad_SetNoDirectInput(bool on) { g_noDirectInput = on; }
bool Gamepad_NoDirectInput() { return g_noDirectInput; }
void Gamepad_SetFunctionsUsed(bool used) { g_functionsUsed = used; }

bool Gamepad_IsSupported() { return LibraryLoaded(); }

// Loads nothing itself: it forgets the earlier answer, so the next LibraryLoaded call tries again.
// Gamepad_PollAll tests the flag directly and skips standard pads until that has happened.
void Gamepad_LoadLibrary() {
    g_libraryTried = false;
    g_libraryLoaded = false;
}

void Gamepad_WarnNoXInput() {
    // The warning appears at most once per run, and asking for it starts the interface if nothing
    // has yet.
    if (LibraryLoaded() || g_warned) return;
    g_warned = true;
    g_DebugConsole.Output("!!!!! %s not found. Gamepad support disabled\n", "xinput1_3.dll");
}

void Gamepad_Init() {
    // A window made again (a restart, a test) starts from empty slots
    // rather than dropping the pads of the last one.
    Gamepad_Shutdown();
    g_joystickBits = 0x10000;
    // Back to undecided, so the next joystick phase looks again for objects with joystick events.
    g_joystickEventsWanted = -1;
    // The generic pad pool.
    for (int i = 0; i < GAMEPAD_GENERIC_PADS; ++i) {
        if (!g_genericPads[i]) {
            void* mem = MemAlloc(sizeof(CGamepadClass));
            g_genericPads[i] = new (mem) CGamepadClass(kGenericButtons, kGenericAxes);
        }
    }
    g_freeCount = 0;
    // Pushed from highest to lowest so that pad 0 is on top: the first joystick gets pad 0 and
    // with it the first slot after the standard ones.
    for (int i = GAMEPAD_GENERIC_PADS - 1; i >= 0; --i) g_freeStack[g_freeCount++] = i;
    g_genericCount = 0;
    if (g_noDirectInput) {
        CreateSlots(0);
        return;
    }
    g_genericStarted = PlatformPad_Init();
    if (g_genericStarted) g_genericCount = ListGeneric(g_generic);
    CreateSlots(GAMEPAD_GENERIC_PADS);
}

void Gamepad_Shutdown() {
    // Generic pads are skipped because the pool loop below destroys them; freeing them here too
    // would free them twice. This loop has to run first, as IsGenericPad compares against pool
    // pointers that the next loop clears.
    for (int i = 0; i < g_slotCount; ++i)
        if (g_slots[i] && !IsGenericPad(g_slots[i])) DestroyPad(g_slots[i]);
    for (CGamepadClass*& pad : g_genericPads) {
        DestroyPad(pad);
        pad = nullptr;
    }
    MemFree(g_slots);
    g_slots = nullptr;
    g_slotCount = 0;
    g_genericCount = 0;
    g_freeCount = 0;
}

// Matches the standard slots to the controllers now attached. Departures are handled first so that
// a slot they free can be taken by an arrival in the same call. Calling it with nothing changed
// has no effect, since connected devices are recognised by id.
void Gamepad_CheckXInput() {
    if (!LibraryLoaded() || !g_functionsUsed) return;
    PlatformDeviceInfo devices[kMaxDevices];
    int n = Scan(devices);
    // Pads whose device left.
    for (int i = 0; i < GAMEPAD_STANDARD_SLOTS && i < g_slotCount; ++i) {
        CGamepadClass* pad = g_slots[i];
        if (pad && pad->connected && !FindDevice(devices, n, pad->deviceId)) {
            pad->description[0] = 0;
            pad->deviceId = -1;
            pad->SetConnected(false);
        }
    }
    // Arrivals take the lowest free slot.
    for (int d = 0; d < n; ++d) {
        if (!devices[d].isController) continue;
        bool placed = false;
        // A device already in a connected slot keeps it, which stops one controller from filling
        // two slots.
        for (int i = 0; i < GAMEPAD_STANDARD_SLOTS && i < g_slotCount; ++i)
            if (g_slots[i] && g_slots[i]->connected && g_slots[i]->deviceId == devices[d].id) placed = true;
        for (int i = 0; !placed && i < GAMEPAD_STANDARD_SLOTS && i < g_slotCount; ++i) {
            CGamepadClass* pad = g_slots[i];
            if (!pad || pad->connected) continue;
            // The id is set before connecting, so a listener to the event already sees which
            // device is behind the pad.
            pad->deviceId = devices[d].id;
            pad->SetConnected(true);
            DescribeStandard(pad, devices[d].kind);
            placed = true;
        }
    }
}

// Rebuilds the generic device list while keeping each known joystick on its pad, so that a
// player's slot does not move when another device comes or goes. Devices are matched by id:
// survivors carry their pad over, newcomers take a free one, and the pads of those that left are
// disconnected and returned to the stack.
void Gamepad_DIRescan() {
    if (!g_genericStarted || g_noDirectInput) return;
    GenericDevice fresh[kMaxDevices];
    int n = ListGeneric(fresh);
    bool kept[kMaxDevices] = {};
    for (int i = 0; i < n; ++i) {
        int old = -1;
        for (int j = 0; j < g_genericCount; ++j)
            if (g_generic[j].id == fresh[i].id) old = j;
        if (old >= 0) {
            fresh[i].pad = g_generic[old].pad;
            kept[old] = true;
            continue;
        }
        int pad = TakeFreePad();
        fresh[i].pad = pad;
        if (pad >= 0) {
            SetDescription(g_genericPads[pad], fresh[i].name);
            g_genericPads[pad]->deviceId = fresh[i].id;
            g_genericPads[pad]->SetConnected(true);
        }
    }
    for (int j = 0; j < g_genericCount; ++j) {
        if (kept[j] || g_generic[j].pad < 0) continue;
        CGamepadClass* pad = g_genericPads[g_generic[j].pad];
        // Disconnecting posts the lost event and zeroes the values before the pad goes back for
        // reuse by another device.
        pad->SetConnected(false);
        pad->description[0] = 0;
        pad->deviceId = -1;
        GiveBackPad(g_generic[j].pad);
    }
    std::memcpy(g_generic, fresh, sizeof(GenericDevice) * n);
    g_genericCount = n;
}

void Gamepad_OnDeviceChange() {
    Joystick_CheckPresent();
    Gamepad_CheckXInput();
    if (!g_noDirectInput) Gamepad_DIRescan();
}

// Call once per step: each call shifts the pads' current values to the previous ones, so a second
// call in the same step would hide presses and releases.
void Gamepad_PollAll() {
    if (!g_noDirectInput && g_genericStarted) DIPoll();
    if (!g_libraryLoaded || !g_functionsUsed) return;
    for (int i = 0; i < GAMEPAD_STANDARD_SLOTS && i < g_slotCount; ++i) {
        CGamepadClass* pad = g_slots[i];
        if (!pad || !pad->connected) continue;
        PlatformPadState state;
        if (!PlatformPad_ReadController(pad->deviceId, &state)) {
            pad->description[0] = 0;
            // Clearing the connected flag frees the slot, so the next Gamepad_CheckXInput can
            // place the controller again if it is still attached.
            pad->SetConnected(false);
            continue;
        }
        ReadStandard(pad, state);
    }
}

// Repeats the discovery event for pads already connected, for listeners that were not there when
// it was first posted. No pad state changes.
void Gamepad_RaiseDiscoveredEvents() {
    for (int i = 0; i < g_slotCount; ++i)
        if (g_slots[i] && g_slots[i]->connected) Gamepad_PostEvent("gamepad discovered", i);
}

int Gamepad_GetCount() { return g_slotCount; }

void Gamepad_SetCount(int count) {
    g_OutputConsole.Output("Attempting to set gamepadcount to %d\n", count);
    if (count < 0) count = 0;
    if (count == 0) {
        MemFree(g_slots);
        g_slots = nullptr;
        g_slotCount = 0;
        return;
    }
    auto* slots = static_cast<CGamepadClass**>(MemAlloc(sizeof(CGamepadClass*) * count));
    // Existing pointers keep their slot numbers. Entries beyond the old count are not written
    // here; CreateSlots fills them right after.
    for (int i = 0; i < count && i < g_slotCount; ++i) slots[i] = g_slots[i];
    MemFree(g_slots);
    g_slots = slots;
    g_slotCount = count;
}

CGamepadClass* Gamepad_Get(int slot) {
    return slot >= 0 && slot < g_slotCount ? g_slots[slot] : nullptr;
}

// Gives -1 for a pad that is in no slot, and the event for such a pad carries that index.
int Gamepad_SlotOf(const CGamepadClass* pad) {
    for (int i = 0; i < g_slotCount; ++i)
        if (g_slots[i] == pad) return i;
    return -1;
}

// Turns a button constant into the index the pad queries take. Values below 0x8000 are taken as
// raw indices and pass unchanged; constants run from 32769 to 32784, and anything else above gives
// 0. For example, 32775 on a standard slot is entry 6, button 10, where ReadStandard puts the left
// trigger.
int Gamepad_MapButton(int slot, int button) {
    if (button < 0x8000) return button;
    static const int kStandard[] = {12, 13, 14, 15, 8, 9, 10, 11, 5, 4, 6, 7, 0, 1, 2, 3};
    // The last four are the hat directions as flagged axes: 0x1021 is axis 33 positive (up),
    // 0x3021 the same axis negative (down), and 0x3020 and 0x1020 are axis 32 negative (left) and
    // positive (right).
    static const int kGeneric[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11,
                                   0x1021, 0x3021, 0x3020, 0x1020};
    int i = button - 32769;  // gp_face1
    if (i < 0 || i >= 16) return 0;
    return slot < GAMEPAD_STANDARD_SLOTS ? kStandard[i] : kGeneric[i];
}

// Works like Gamepad_MapButton, for the constants 32785 to 32788. The result may carry the 0x8000
// negate bit, so it must not be mapped twice: 32786 on a standard slot gives 0x8001, and mapping
// that again would give 0.
int Gamepad_MapAxis(int slot, int axis) {
    if (axis < 0x8000) return axis;
    // The vertical axes are negated, so a raw 1.0 there reads -1.0 through AxisValue.
    static const int kStandard[] = {0, 1 | 0x8000, 2, 3 | 0x8000};
    static const int kGeneric[] = {0, 1, 2, 5};
    int i = axis - 32785;  // gp_axislh
    if (i < 0 || i >= 4) return 0;
    return slot < GAMEPAD_STANDARD_SLOTS ? kStandard[i] : kGeneric[i];
}

void Gamepad_SetEventPoster(GamepadEventPoster poster) { g_poster = poster; }

// Without a poster the event is dropped, not queued; Gamepad_RaiseDiscoveredEvents can announce
// connected pads later.
void Gamepad_PostEvent(const char* eventType, int padIndex) {
    if (g_poster) g_poster(eventType, padIndex);
}

// ---- legacy system joysticks ----

namespace {

// The ends map to 0 and 65535, and a centred axis gives 1000 * 65535 / 2000 = 32767 after
// truncation.
unsigned ToPosition(int32_t axis) {  // -1000..1000 to 0..65535
    return static_cast<unsigned>((static_cast<int64_t>(axis) + 1000) * 65535 / 2000);
}

}  // namespace

// Id 2 means the second scanned device and any other id the first. Standard controllers count too,
// as the scan is not filtered. On failure it returns false with the whole structure zeroed.
bool Joystick_Query(int id, JoystickInfo* info) {
    std::memset(info, 0, sizeof *info);
    PlatformDeviceInfo devices[kMaxDevices];
    int n = LibraryLoaded() || g_genericStarted ? Scan(devices) : 0;
    int which = id == 2 ? 1 : 0;
    if (which >= n) return false;
    PlatformJoyState s;
    if (!PlatformPad_ReadJoystick(devices[which].id, &s)) return false;
    info->present = true;
    std::snprintf(info->name, sizeof info->name, "%s", devices[which].name);
    info->axes = devices[which].axisCount;
    info->buttons = devices[which].buttonCount;
    info->x = ToPosition(s.axes[0]);
    info->y = ToPosition(s.axes[1]);
    info->z = ToPosition(s.axes[2]);
    info->r = ToPosition(s.axes[3]);
    info->u = ToPosition(s.axes[4]);
    info->v = ToPosition(s.axes[5]);
    for (int b = 0; b < 32; ++b)
        if (s.buttons[b]) info->buttonBits |= 1u << b;
    info->hasPov = devices[which].hatCount > 0;
    // A centred hat is reported as 65535, otherwise as the angle in hundredths of a degree.
    info->pov = (s.pov[0] & 0xFFFF) == 0xFFFF ? 65535 : s.pov[0];
    return true;
}

// Does nothing until the joystick phase has found that some object wants these events, which
// spares the device queries. The pending bit is carried over, so a caller that has dealt with it
// must clear it first.
void Joystick_CheckPresent() {
    if (g_joystickEventsWanted != 1) return;
    JoystickInfo info;
    unsigned bits = g_joystickBits & 0x10000;
    if (Joystick_Query(1, &info)) bits |= 1;
    if (Joystick_Query(2, &info)) bits |= 2;
    g_joystickBits = bits;
}

unsigned Joystick_PresenceBits() { return g_joystickBits; }

// Runs the joystick events for one step. Whether any object listens is decided on the first call
// and remembered until Gamepad_Init, so later steps cost almost nothing in a program without such
// events.
void Event_StepJoystick() {
    if (g_noDirectInput) return;
    if (g_joystickEventsWanted < 0) {
        g_joystickEventsWanted = 0;
        // Covers both joysticks' sub-events: 16 to 19 and 31 to 34 are directions, 21 to 28 and 36
        // to 43 buttons. The four numbers skipped are the ones the dispatch below never produces.
        for (int sub = 16; sub <= 43; ++sub)
            if (sub != 20 && sub != 29 && sub != 30 && sub != 35 &&
                EventObjectLists_Get(EVENT_MOUSE, sub).count > 0)
                g_joystickEventsWanted = 1;
    }
    if (!g_joystickEventsWanted) return;
    if (g_joystickBits & 0x10000) {
        g_joystickBits &= ~0x10000u;
        Joystick_CheckPresent();
    }
    for (int j = 0; j < 2; ++j) {
        if (!(g_joystickBits & (1u << j))) continue;
        JoystickInfo info;
        if (!Joystick_Query(j + 1, &info)) continue;
        int base = j == 0 ? 16 : 31;  // ev_joystick1_left, ev_joystick2_left
        // The two limits leave a dead band around the centre at 32767: on the device's -1000..1000
        // scale, events fire from -390 down and from 343 up. They repeat on every step while the
        // stick is held, and a diagonal fires two.
        if (info.x < 20000) Event_DispatchListed(EVENT_MOUSE, base);
        if (info.x > 44000) Event_DispatchListed(EVENT_MOUSE, base + 1);
        if (info.y < 20000) Event_DispatchListed(EVENT_MOUSE, base + 2);
        if (info.y > 44000) Event_DispatchListed(EVENT_MOUSE, base + 3);
        // Button 1 is bit 0 and goes to base + 5, so button 8 of the second joystick is 31 + 4 + 8
        // = 43.
        for (int k = 1; k <= 8; ++k)
            if (info.buttonBits & (1u << (k - 1))) Event_DispatchListed(EVENT_MOUSE, base + 4 + k);
    }
}
