/*
 * Keeps two polls' worth of button and axis values for a pad, so that queries can tell a held
 * button from one that has just changed. SetState moves the current values to the previous arrays
 * and copies new ones in; the button queries then go through Read, which picks a plain button or,
 * with the cross bit, an axis treated as a button. SetConnected announces changes and zeroes the
 * arrays while the pad is not connected.
 */
#include "IO/Gamepad_Class.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "Code/Console.h"
#include "IO/Gamepad_Main.h"
#include "Platform/MemoryManager.h"

namespace {

float* NewValues(int count) {
    return static_cast<float*>(MemAlloc(sizeof(float) * (count > 0 ? count : 1)));
}

}  // namespace

CGamepadClass::CGamepadClass(int buttonCount_, int axisCount_)
    : buttonCount(buttonCount_),
      axisCount(axisCount_),
      previousButtons(NewValues(buttonCount_)),
      buttons(NewValues(buttonCount_)),
      axes(NewValues(axisCount_)),
      previousAxes(NewValues(axisCount_)) {
    g_DebugConsole.Output("GAMEPAD: %d axis values (last) at 0x%x\n", axisCount,
                          static_cast<unsigned>(reinterpret_cast<uintptr_t>(previousAxes)));
}

CGamepadClass::~CGamepadClass() {
    MemFree(previousButtons);
    MemFree(buttons);
    MemFree(axes);
    MemFree(previousAxes);
}

void CGamepadClass::ClearValues() {
    std::memset(previousButtons, 0, sizeof(float) * buttonCount);
    std::memset(buttons, 0, sizeof(float) * buttonCount);
    std::memset(axes, 0, sizeof(float) * axisCount);
    std::memset(previousAxes, 0, sizeof(float) * axisCount);
}

void CGamepadClass::SetConnected(bool flag) {
    // An unchanged flag posts nothing, so pollers may call this on every poll.
    if (flag != connected) {
        connected = flag;
        Gamepad_PostEvent(flag ? "gamepad discovered" : "gamepad lost", Gamepad_SlotOf(this));
    }
    if (!connected) ClearValues();
}

void CGamepadClass::SetState(const float* newButtons, const float* newAxes) {
    // The current values must be saved before they are overwritten, or presses and releases would
    // go undetected.
    std::memcpy(previousButtons, buttons, sizeof(float) * buttonCount);
    std::memcpy(previousAxes, axes, sizeof(float) * axisCount);
    std::memcpy(buttons, newButtons, sizeof(float) * buttonCount);
    std::memcpy(axes, newAxes, sizeof(float) * axisCount);
}

float CGamepadClass::AxisAsButton(int index, const float* values) const {
    // The flag bits are stripped first: 0x3021 is axis 33 read in its negative direction, so -1.0
    // there returns 1.0.
    int axis = index & GAMEPAD_INDEX_MASK;
    if (axis >= axisCount) return 0.0f;
    float v = values[axis], d = axisDeadzone;
    if (index & GAMEPAD_NEGATIVE) return v < -d ? std::fabs(v) : 0.0f;
    return v > d ? v : 0.0f;
}

float CGamepadClass::Read(int index, const float* buttonValues, const float* axisValues) const {
    if (index < 0) return 0.0f;
    if (index & GAMEPAD_CROSS) return AxisAsButton(index, axisValues);
    if (index < buttonCount) return buttonValues[index];
    return 0.0f;
}

bool CGamepadClass::ButtonDown(int index) const {
    // A button the pad lacks is rejected here because its 0 from Read would count as down under a
    // threshold of 0.
    if (index < 0 || (!(index & GAMEPAD_CROSS) && index >= buttonCount)) return false;
    return Read(index, buttons, axes) >= buttonThreshold;
}

bool CGamepadClass::ButtonPressed(int index) const {
    if (index < 0 || (!(index & GAMEPAD_CROSS) && index >= buttonCount)) return false;
    return Read(index, buttons, axes) >= buttonThreshold &&
           Read(index, previousButtons, previousAxes) < buttonThreshold;
}

bool CGamepadClass::ButtonReleased(int index) const {
    if (index < 0 || (!(index & GAMEPAD_CROSS) && index >= buttonCount)) return false;
    return Read(index, buttons, axes) < buttonThreshold &&
           Read(index, previousButtons, previousAxes) >= buttonThreshold;
}

float CGamepadClass::ButtonValue(int index) const { return Read(index, buttons, axes); }

float CGamepadClass::AxisValue(int index) const {
    if (index < 0) return 0.0f;
    int low = index & GAMEPAD_INDEX_MASK;
    if ((index & GAMEPAD_CROSS) && low < buttonCount) return buttons[low];
    float s = (index & GAMEPAD_NEGATE) ? -1.0f : 1.0f;
    if (low >= axisCount || (index & GAMEPAD_CROSS)) return 0.0f;
    float v = axes[low], d = axisDeadzone;
    if (d <= 0.0f) return s * v;
    if (d > std::fabs(v)) return 0.0f;
    float sign = v >= 0.0f ? 1.0f : -1.0f;
    // Reached only with the value at or beyond the dead zone; returning here keeps the division
    // below from dividing by zero.
    if (d >= 1.0f) return s * sign;
    // The range outside the dead zone is stretched back to 0..1: with d = 0.2, -0.6 gives -(0.6 -
    // 0.2) / 0.8 = -0.5.
    return s * sign * (std::fabs(v) - d) / (1.0f - d);
}

void CGamepadClass::SetVibration(float left, float right) {
    auto clamp01 = [](float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; };
    // Clamped so that the later scaling by 65535 fits the 16-bit motor speeds.
    vibrationLeft = clamp01(left);
    vibrationRight = clamp01(right);
}

void CGamepadClass::SetColour(int) {}
