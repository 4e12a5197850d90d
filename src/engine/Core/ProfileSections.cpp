/*
 * Starts with profiling off and null callbacks; constinit guarantees that no dynamic initialiser
 * runs for the table.
 */
#include "Core/ProfileSections.h"

bool g_ProfilingThisFrame = false;
constinit ProfilerServices g_ProfilerServices;
