#pragma once
// The external_define and external_call built-ins over the table of
// functions bound in external libraries (Extension/ExternalCalls.h).

#include "Extension/ExternalCalls.h"

// Registers external_define .. external_call8 (21 built-ins) in their order.
void External_RegisterFunctions();
