#pragma once
// The run state that built-in variables expose and that the frame loop,
// saved games and drawing read: score, lives and health, captions, the
// cursor sprite, the view being drawn, the last error as scripts set it,
// and the working directory.

#include <cstdint>

struct SharedString;

// Run state (saved with saved games).
extern int32_t Score;
extern int32_t Lives;
extern double Health;
extern bool ShowScore, ShowLives, ShowHealth;
extern bool CaptionSet;  // set once show_score or action_set_caption was used
extern SharedString* CaptionScore;
extern SharedString* CaptionLives;
extern SharedString* CaptionHealth;
extern int32_t TransitionKind;
extern int32_t CursorSprite;
extern int64_t FontTexturePageSize;
// The view being drawn; the frame drawing sets it.
extern int32_t ViewCurrent;

// Start values of a run; a game restart also calls it.
void RunState_Reset();
// Frees the caption texts, the assigned error text and the working-directory
// text (end of a run).
void RunState_Free();
// What a game restart puts back: score 0, lives -1, cursor sprite -1, transition kind 0.
void RunState_Restart();
// score, lives and health as their variables set them: score and lives
// rounded; lives (health) falling from above 0 to 0 or less raises the
// Other event 6 (9) on every live instance.
void RunState_SetScore(double value);
void RunState_SetLives(double value);
void RunState_SetHealth(double value);
// Replaces a caption holder (the new one is referenced, the old released).
void RunState_SetCaption(SharedString** caption, const char* text);

// The working directory from the loaded game file's path, once per run.
void Variable_InitWorkingDirectory(const char* gameFilePath);
const char* Variable_WorkingDirectory();
// error_last: the text last assigned to it while no newer error has been
// reported, else the last error's text.
const char* RunState_ErrorLast();
// Keeps the text (referenced) until the next error report.
void RunState_SetErrorLast(SharedString* text);
