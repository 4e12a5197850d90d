/*
 * Defines the one shared table of loader hooks, initially unset.
 */
#include "Code/BytecodeServices.h"

BytecodeServices g_BytecodeServices;
