/*
 * Defines the one shared instance, which starts with the header's defaults.
 */
#include "Core/RunOptions.h"

RunOptions g_RunOptions;
