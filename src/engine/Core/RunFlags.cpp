/*
 * Defines the switches with their defaults and derives whether external calls are allowed.
 */
#include "Core/RunFlags.h"

#include "Core/GameData.h"

bool g_HeadlessMode = false;
const char* g_OutputFileName = nullptr;
const char* g_DebugOutputFileName = nullptr;
bool LayerMode = false;
int32_t DebugFlagWord = 0;

bool ExternalCallsDisabled = false;
bool ExternalCallsSkipped = false;

// Reads the Steam flag at each call, so the answer follows the loaded header.
bool ExternalCalls_Allowed() { return !ExternalCallsDisabled && !GameData_State().steamOn; }
