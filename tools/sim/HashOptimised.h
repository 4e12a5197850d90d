#pragma once
// The state hash runs at every step of every run: unoptimised, it was half
// of an -O0 run, which exists to test the game, not the hasher. Code between
// these marks is optimised in every build. Put them after the last include
// and define between them only the file's own functions and classes: every
// inline function and template of a header stays as the build compiles it,
// so the linker can never give unoptimised game code an optimised copy.
// (GCC; other compilers build it as the rest.)

#if defined(__GNUC__) && !defined(__clang__) && !defined(__OPTIMIZE__)
#define SIM_HASH_OPTIMISED_BEGIN _Pragma("GCC push_options") _Pragma("GCC optimize(\"O2\")")
#define SIM_HASH_OPTIMISED_END _Pragma("GCC pop_options")
#else
#define SIM_HASH_OPTIMISED_BEGIN
#define SIM_HASH_OPTIMISED_END
#endif
