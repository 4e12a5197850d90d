#pragma once
// The library's check value over bytes: a CRC-32 of the reflected
// polynomial 0xEDB88320 from -1 whose shifts keep the sign (so not the
// common CRC-32), complemented at the end; "abc" gives -347100478. Plain
// C++, shared by the buffer services and the link layer.

#include <cstddef>
#include <cstdint>

namespace ksl {

// One byte's step of the running value (held sign-extended).
int64_t zq_crc32_step(int64_t crc, uint8_t byte);
int64_t zq_crc32_bytes(const uint8_t* bytes, size_t n);

}  // namespace ksl
