#pragma once
// Touch gestures: the presses and moves of the pointer devices (device 0
// the mouse, 1 to 9 touch points) become tap, double-tap, drag, flick,
// pinch and rotate events of instances. Distances are in inches (window
// pixels over the display's DPI), times in microseconds.

#include <cstdint>

#include "IO/IO_Main.h"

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

// Gesture event kinds: tap, double tap, drag start, dragging, drag end,
// flick, pinch start, pinch in, pinch out, pinch end, rotate start,
// rotating, rotate end. Instances on a gesture's list get event 13 with the
// kind as subtype; every instance with the global form gets 64 + kind.
enum GestureEventKind {
    GESTURE_TAP, GESTURE_DOUBLE_TAP, GESTURE_DRAG_START, GESTURE_DRAGGING, GESTURE_DRAG_END, GESTURE_FLICK,
    GESTURE_PINCH_START, GESTURE_PINCH_IN, GESTURE_PINCH_OUT, GESTURE_PINCH_END, GESTURE_ROTATE_START,
    GESTURE_ROTATING, GESTURE_ROTATE_END,
};
constexpr int kGestureDevices = IO_DEVICE_COUNT;

// Where the recogniser reads the pointers, the clock and the display's
// DPI. Tests script them; null entries take the engine's own.
struct GestureInput {
    bool (*held)(int device) = nullptr;        // button 1 of the device
    int (*rawX)(int device) = nullptr;         // window pixels
    int (*rawY)(int device) = nullptr;
    int64_t (*now)() = nullptr;                // microseconds
    float (*dpiX)() = nullptr;
    float (*dpiY)() = nullptr;
};
void Gesture_SetInput(const GestureInput& input);
// Sees every event as it is dispatched, with its map (tests).
void Gesture_SetEventObserver(void (*observer)(int kind, int mapId));

// Once a step, first in the mouse phase (game data of the newer major
// version only).
void Gesture_Update();
// Drops every touch, gesture and queued event (the end of a game).
void Gesture_Reset();

// The gesture_* built-ins (game data of the newer major version only).
void Gesture_RegisterBuiltins();
