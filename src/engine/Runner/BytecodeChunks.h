#pragma once
// The bytecode of a game file: the code bodies of its CODE chunk, with the
// variable and function references that VARI and FUNC patch into them.

#include <cstdint>

class VMBuffer;

// The buffer of CODE entry `index`, or null.
VMBuffer* Bytecode_Buffer(int32_t index);
int32_t Bytecode_Count();
// Frees every buffer (before a load and at the end of the game).
void Bytecode_FreeAll();
