#pragma once
// The identity of this machine: the system's machine id (systemd's file,
// else D-Bus's), or "NOT SUPPORTED" when neither can be read. Secure map
// files are bound to it. It is an identifier, not a secret, but it is never
// logged or shown.

#include <string>

std::string Platform_GetMachineGuid();
// Tests stand in another machine; null returns to this one.
void Platform_SetMachineGuidForTests(const char* identity);
