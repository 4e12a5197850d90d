#pragma once
// The globals that describe a running game apart from its rooms and
// instances: score, lives and health with their captions, the transition,
// the cursor sprite and the current view. Set to their defaults at every
// start of a pass (RunState_Reset, in Startup_Init); the caption built-ins
// and saved games read and replace the captions.

#include <cstdint>

struct SharedString;

struct RunStateValues {
    int32_t transitionKind;
    int32_t score;
    int32_t lives;
    double health;
    bool showScore, showLives, showHealth;
    // Shared strings (count 1 while only the run state holds them).
    SharedString* captionScore;
    SharedString* captionLives;
    SharedString* captionHealth;
    bool captionChanged;
    int32_t cursorSprite;
    int32_t viewCurrent;
};

extern RunStateValues g_RunState;

// The defaults of a new game; also stops the run (the running flag, the
// debugger wait) and switches drawing back on. Captions still held are
// released first.
void RunState_Reset();
// Releases the three captions (Runner_FreeRunState).
void RunState_FreeCaptions();
