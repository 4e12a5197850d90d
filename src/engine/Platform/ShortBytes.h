#pragma once
// Copies and comparisons of a few bytes (map keys, number texts, the parts
// of a join): most are shorter than 16 bytes, and a call into the C
// library costs more than they do.

#include <cstddef>
#include <cstdint>
#include <cstring>

// Copies the first and the last sizeof(Word) bytes of n (sizeof(Word) <= n
// <= 2 * sizeof(Word)), both loaded before either is stored.
template <class Word>
inline void Bytes_CopyEnds(unsigned char* d, const unsigned char* s, size_t n) {
    Word head, tail;
    std::memcpy(&head, s, sizeof(Word));
    std::memcpy(&tail, s + n - sizeof(Word), sizeof(Word));
    std::memcpy(d, &head, sizeof(Word));
    std::memcpy(d + n - sizeof(Word), &tail, sizeof(Word));
}

// Copies n bytes; up to 16 without a call.
inline void Bytes_Copy(void* dst, const void* src, size_t n) {
    auto* d = static_cast<unsigned char*>(dst);
    auto* s = static_cast<const unsigned char*>(src);
    if (n > 16) {
        std::memcpy(d, s, n);
    } else if (n >= 8) {
        Bytes_CopyEnds<uint64_t>(d, s, n);
    } else if (n >= 4) {
        Bytes_CopyEnds<uint32_t>(d, s, n);
    } else if (n > 0) {
        const unsigned char first = s[0], middle = s[n / 2], last = s[n - 1];
        d[0] = first;
        d[n / 2] = middle;
        d[n - 1] = last;
    }
}

// Whether the first n bytes of a and b are the same.
inline bool Bytes_Equal(const char* a, const char* b, int32_t n) {
    if (n > 16) return std::memcmp(a, b, size_t(n)) == 0;
    for (int32_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}
