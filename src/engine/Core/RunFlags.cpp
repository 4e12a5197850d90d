#include "Core/RunFlags.h"

bool g_HeadlessMode = false;
const char* g_OutputFileName = nullptr;
const char* g_DebugOutputFileName = nullptr;
bool LayerMode = false;
