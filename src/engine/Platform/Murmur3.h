#pragma once
// MurmurHash3, 32-bit x86 variant, as published: the name tables' hash.

#include <cstddef>
#include <cstdint>

uint32_t Hash_Murmur3(const void* bytes, size_t length, uint32_t seed);
// Of the name's bytes without its terminating zero, seed 0.
uint32_t Hash_NameMurmur3(const char* name);
