#include "Runner/RunState.h"

#include "Code/ScriptValue.h"
#include "Run/Run_Main.h"
#include "Runner/Runner_Services.h"

RunStateValues g_RunState = {};

namespace {

void ReplaceCaption(SharedString** caption, const char* text) {
    SharedString_SafeRelease(*caption);
    *caption = SharedString_New(text);
}

}  // namespace

void RunState_Reset() {
    GameRunning = false;
    WaitingForDebugger = false;
    g_RunState.transitionKind = 0;
    g_RunState.score = 0;
    g_RunState.lives = -1;
    g_RunState.health = 100.0;
    g_RunState.showScore = true;
    g_RunState.showLives = false;
    g_RunState.showHealth = false;
    ReplaceCaption(&g_RunState.captionScore, "Score: '");
    ReplaceCaption(&g_RunState.captionLives, "Lives: ");
    ReplaceCaption(&g_RunState.captionHealth, "Health: ");
    g_RunState.captionChanged = false;
    g_RunState.cursorSprite = -1;
    DrawEventsEnabled = true;
    g_RunState.viewCurrent = 0;
    // The game id comes again from the header when the game data is read.
    Runner_RunStep("ApplicationSurface_Reset", g_RunnerHooks.applicationSurfaceReset);
}

void RunState_FreeCaptions() {
    SharedString_SafeRelease(g_RunState.captionScore);
    SharedString_SafeRelease(g_RunState.captionLives);
    SharedString_SafeRelease(g_RunState.captionHealth);
    g_RunState.captionScore = g_RunState.captionLives = g_RunState.captionHealth = nullptr;
}
