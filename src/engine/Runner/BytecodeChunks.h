#pragma once
// The bytecode of a game file: the code bodies of its CODE chunk, with the
// variable and function references that VARI and FUNC patch into them.

#include <cstdint>

class CCode;
struct GameDataChunk;
struct GameDataView;
class VMBuffer;

// The buffer of CODE entry `index`, or null.
VMBuffer* Bytecode_Buffer(int32_t index);
int32_t Bytecode_Count();
// Gives a code object of a game of bytecode its body and name (code
// objects made before the CODE chunk was read find them here later).
void Bytecode_Bind(CCode* code);
// The global and instance variable counts that VARI gave (0 without).
void Bytecode_VariableCounts(int32_t* globals, int32_t* instances);
// After the chunk walk: a game with code must have its variable and
// function tables, and every body must pass the check before any runs.
// False (reported, naming the code entry) otherwise.
bool Bytecode_CheckLoaded(const GameDataView& block);
// Frees every buffer (before a load and at the end of the game).
void Bytecode_FreeAll();

// The chunk readers. This engine runs compiled code only: empty chunks are
// skipped by the walk, and one with bytecode in it fails the load.
bool VARI_Load(const GameDataChunk& chunk);
bool Code_LoadChunk(const GameDataChunk& chunk);
bool Func_LoadChunk(const GameDataChunk& chunk);
