#pragma once
// The engine's one pseudo-random generator: WELL512a with a fixed seeding
// rule, so that a seed reproduces a game. Main thread only: any other user
// would change the game's sequence.

#include <cstdint>

// randomize's clock reading when not negative (its seed then follows from
// it alone): the simulation runner fixes it so that runs that randomize
// reproduce. Negative (the default): the engine's clock.
extern int64_t g_RandomizeClock;

// Fills the state from the seed; returns the seed.
int32_t Random_SetSeed(int32_t seed);
int32_t Random_GetSeed();
// The old-version variant tempers with 0xDA442D20 instead of 0xDA442D24.
void Random_SelectVersion(bool oldVersion);
uint32_t Random_NextUInt32();
// The generator's whole state (state hashes of the game compare it).
void Random_GetState(uint32_t state[16], uint32_t* index);
// x * next * 2^-32: in [0, x).
double Random_Real(double x);
// next modulo |n|; 0 for n == 0, without drawing.
int32_t Random_Int(int32_t n);
// How many numbers the generator has given since the process started (a
// draw of random, choose or prob takes one, one of irandom two). For tests
// that count the draws a piece of game code makes; nothing else may read it.
uint64_t Random_DrawCount();
