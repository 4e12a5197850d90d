#pragma once
// The event types of an object, by type number: the builder names compiled
// units after them (ksl_Object_<object>_<event>_<number>) and the dump prints them.

namespace kdat {

constexpr int kEventTypes = 15;
inline constexpr const char* kEventNames[kEventTypes] = {
    "Create",   "Destroy",    "Alarm",   "Step",    "Collision", "Keyboard", "Mouse",    "Other",
    "Draw",     "KeyPress",   "KeyRelease", "Trigger", "CleanUp", "Gesture",  "PreCreate"};

}  // namespace kdat
