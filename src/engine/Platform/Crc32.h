#pragma once
// The engine's CRC-32 style hash of strings and buffers: the standard
// reflected table (0xEDB88320) from 0xFFFFFFFF, without the final
// inversion, so results are the complement of the usual CRC-32.

#include <cstddef>
#include <cstdint>

void Crc32_InitTable();
uint32_t Crc32_Update(const void* bytes, size_t length, uint32_t value);
uint32_t Crc32_Buffer(const void* bytes, size_t length);
// 0xFFFFFFFF for null.
uint32_t Crc32_String(const char* text);
