#pragma once
// The game's options: switches, display-mode request, window colour and the
// option constants, read from the OPTN chunk. Plain globals that the window,
// the step, the error reporting, the collision code and the audio code read.

#include <cstdint>

struct GameDataChunk;

struct GameOptions {
    // Switches, in the order of their OPTN flag bits.
    bool fullScreen;               // 0x1
    bool interpolation;            // 0x2
    bool newAudio;                 // 0x4
    bool noBorder;                 // 0x8
    bool cursorShown;              // 0x10
    bool sizeable;                 // 0x20
    bool stayOnTop;                // 0x40
    bool changeDisplayMode;        // 0x80
    bool noButtons;                // 0x100
    bool altEnterFullScreen;       // 0x200
    bool helpKey;                  // 0x400
    bool quitKey;                  // 0x800
    bool saveKey;                  // 0x1000
    bool screenshotKey;            // 0x2000
    bool closeButton;              // 0x4000
    bool freezeWhenInactive;       // 0x8000
    bool progressBar;              // 0x10000
    bool loadTransparency;         // 0x20000
    bool progressScaling;          // 0x40000
    bool displayErrors;            // 0x100000
    bool everyErrorAborts;         // 0x200000
    bool unsetVariablesGiveUnset;  // 0x400000: unset variables read as 12345678.9
    bool creationEventOrder;       // 0x800000
    bool frontTouch;               // 0x1000000
    bool rearTouch;                // 0x2000000
    bool fastCollision;            // 0x4000000
    bool fastCollisionCompat;      // 0x8000000
    bool errorDialogsShown;        // not in OPTN: "-noerrors" switches it off

    int32_t scale;
    uint32_t windowColour;
    int32_t colourDepthCode, resolutionCode, frequencyCode;
    int32_t verticalSync;
    int32_t priority;
    uint32_t loadImageOffset;
    int32_t loadAlpha;
    int32_t versionMajor, versionMinor;

    uint32_t drawColour;           // "@@DrawColour"
    uint32_t restartDrawColour;    // the draw colour a game restart puts back

    // The game's option constants (name, value texts), less the two
    // "@@" options that were applied instead.
    int constantCount;
    char** constantNames;
    char** constantValues;
};

extern GameOptions g_Options;

// Every option to its start value (before OPTN is read).
void Option_InitDefaults();
// Reads OPTN's data. True when read; false for a newer-form chunk whose form
// version is not 2 (the defaults then stay).
bool Options_LoadChunk(const GameDataChunk& chunk);
// The chunk walk's reader: false only for data that does not fit.
bool Options_ReadChunk(const GameDataChunk& chunk);
// Frees the option constants.
void Option_FreeConstants();

// The frame wait's sleep margin in milliseconds (default 10): set by
// "SleepMargin" of options.ini, then "-sleepmargin", then "@@SleepMargin".
int32_t Option_GetSleepMargin();
void Option_SetSleepMargin(int32_t milliseconds);
// "-noerrors": error dialogs stay off for the whole run.
void Option_SetNoErrors(bool noErrors);
