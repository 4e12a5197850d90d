/*
 * Defines the shared callback table; the entry is null until assigned, so test it before calling.
 */
#include "Core/ShellServices.h"

ShellServices g_ShellServices;
