#pragma once
// One gamepad slot's pad: button and axis values of this and the previous
// poll, the button threshold, the axis dead zone, vibration and a
// description.

// Index bits of the button and axis queries.
constexpr int GAMEPAD_CROSS = 0x1000;    // read an axis as a button, or a button as an axis
constexpr int GAMEPAD_NEGATIVE = 0x2000; // an axis read as a button: its negative direction
constexpr int GAMEPAD_NEGATE = 0x8000;   // a button read as an axis: negated
constexpr int GAMEPAD_INDEX_MASK = 0x0FFF;

class CGamepadClass {
public:
    CGamepadClass(int buttonCount, int axisCount);
    ~CGamepadClass();
    CGamepadClass(const CGamepadClass&) = delete;
    CGamepadClass& operator=(const CGamepadClass&) = delete;

    // Posts "gamepad discovered" or "gamepad lost" when the flag changes;
    // a disconnected pad reads 0 everywhere.
    void SetConnected(bool connected);
    // The current values become the previous ones, then the new ones are copied in.
    void SetState(const float* buttons, const float* axes);

    bool ButtonDown(int index) const;
    bool ButtonPressed(int index) const;
    bool ButtonReleased(int index) const;
    float ButtonValue(int index) const;
    float AxisValue(int index) const;
    float AxisAsButton(int index, const float* axisValues) const;
    void SetVibration(float left, float right);
    void SetColour(int colour);  // no pad here has a light bar to set

    bool connected = false;
    int buttonCount;
    int axisCount;
    float* previousButtons;
    float* buttons;
    float* axes;
    float* previousAxes;
    float buttonThreshold = 0.5f;
    float axisDeadzone = 0.0f;
    float vibrationLeft = 0.0f;
    float vibrationRight = 0.0f;
    char description[512] = {};
    int deviceId = -1;  // the platform device behind the pad, -1 none

private:
    // The value of a button index for the given button and axis arrays.
    float Read(int index, const float* buttonValues, const float* axisValues) const;
    void ClearValues();
};
