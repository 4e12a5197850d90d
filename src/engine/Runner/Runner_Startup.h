#pragma once
// How one pass of the restart loop brings the engine up: the set-up before
// the game data is known (Startup_Init), the start sequence with its
// progress texts (Startup_Run), the registration of the built-in families
// (InitKSLFunctions, run by the pre-scan when it meets the header), and the
// loading, preparation and start of the game. Later steps rely on what
// earlier ones set up, so every order here is fixed.

#include <cstdint>

struct tagIConsole;
struct RunnerGameData;

// Always true.
bool Startup_Init();
// Loads, prepares and starts the game. False when it could not be started
// (no game data, data that does not load, graphics or a preparation step
// failing); the reason has been reported.
bool Startup_Run();
void InitKSLFunctions();
bool Graphics_InitAll();
bool Startup_PrepareAndRun();
bool LoadGameData();
bool PrepareGame();

// The game data of the pass, as the loader left it.
const RunnerGameData& Runner_GameData();
// Seconds since 1970 when the game data was loaded.
int64_t Runner_StartTime();

// Start-up step of the desktop shell: the pending pointer slots zeroed.
void Win32_InitCommonControls();

// The splash image "splash.png" of the program folder, shown for five
// frames before the game is prepared (not in headless mode).
bool Splash_Exists();
void Startup_ShowSplash();
// Draws frame `frame` of the splash; a negative frame releases the image.
void Splash_Draw(int frame);
// Where an image of w x h goes in a window of W x H, as fractions of the
// window: centred, aspect kept, bars at the sides or at top and bottom.
struct SplashRect {
    float x0, y0, x1, y1;
};
SplashRect Splash_Fit(int windowWidth, int windowHeight, int imageWidth, int imageHeight);
// Width and height of a PNG file from its header; false when it is not one.
bool Splash_ImageSize(const uint8_t* png, int size, int* width, int* height);
