#pragma once
// Touch gestures: the presses and moves of the pointer devices (device 0
// the mouse, 1 to 9 touch points) become tap, double-tap, drag, flick,
// pinch and rotate events of instances. Distances are in inches (window
// pixels over the display's DPI), times in microseconds.

#include <cstdint>

struct GestureSettings {
    int64_t dragTime = 160000;
    float dragDistance = 0.1f;
    float flickSpeed = 2.0f;             // inches per second
    int64_t doubleTapTime = 100000;
    float doubleTapDistance = 0.1f;
    float pinchDistance = 0.1f;
    float pinchAngleTowards = 45.0f;     // degrees
    float pinchAngleAway = 45.0f;
    float pinchOppositeAngle = 45.0f;    // no built-in sets it
    int64_t rotateTime = 160000;
    float rotateAngle = 5.0f;            // degrees
    bool tapCount = true;
};

GestureSettings& Gesture_Settings();

// The gesture_* built-ins (game data of the newer major version only).
void Gesture_RegisterBuiltins();
