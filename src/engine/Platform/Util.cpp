/*
 * Supplies do-nothing functions, one answering false, to serve as callbacks.
 */
#include "Platform/Util.h"

void Util_DoNothing(void*) {}
void Util_DoNothing2() {}
void Util_DoNothing3() {}
bool Util_ReturnFalse() { return false; }
