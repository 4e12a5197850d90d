#pragma once
// Empty callbacks for containers, pools and shutdown hooks.

void Util_DoNothing(void*);
void Util_DoNothing2();
void Util_DoNothing3();
// The hook that copies between vertex buffers and byte buffers, which this
// platform does not support.
bool Util_ReturnFalse();
