/*
 * Keeps appended text and integers in one heap block that ends in a zero, with length counting the
 * bytes before that zero. Each append first makes room, then writes at text + length and moves
 * length on. Growing replaces the block, so pointers taken into text earlier go stale.
 */
#include "Code/TextBuilder.h"

#include <cstdio>
#include <cstring>

#include "Platform/MemoryManager.h"

void TextBuilder::SetCapacity(int32_t newCapacity) {
    char* block = static_cast<char*>(MemAllocNoZero(newCapacity));
    if (text != nullptr) {
        // The whole old capacity is copied, so newCapacity must not be smaller.
        std::memcpy(block, text, capacity);
        MemFree(text);
    } else {
        block[0] = '\0';
    }
    text = block;
    capacity = newCapacity;
}

// Capacity 16, length 10 and n 8 give 24 first, then 27 from (8 + 10) * 3 / 2.
int32_t TextBuilder_GrownCapacity(int32_t capacity, int32_t length, int32_t n) {
    int32_t grown = (capacity != 0 ? capacity : n) * 3 / 2;
    if (grown < (n + length) * 3 / 2) grown = (n + length) * 3 / 2;
    // 3/2 of a tiny need rounds below the need itself (1 * 3 / 2 == 1);
    // the text and its zero must always fit.
    if (grown < length + n + 1) grown = length + n + 1;
    return grown;
}

char* TextBuilder::Reserve(int32_t n) {
    if (capacity - length - 1 < n) SetCapacity(TextBuilder_GrownCapacity(capacity, length, n));
    return text + length;
}

void TextBuilder::AppendText(const char* s) {
    if (s == nullptr) return;
    const int32_t n = static_cast<int32_t>(std::strlen(s));
    if (capacity - length - 1 < n + 1) {
        int32_t grown = (capacity != 0 ? capacity : n + 1) * 3 / 2;
        if (grown < length + n + 1) grown = (length + n + 1) * 3 / 2;
        SetCapacity(grown);
    }
    std::memcpy(text + length, s, n + 1);
    length += n;
}

void TextBuilder::AppendInt(int32_t value) {
    // The longest value, "-2147483648", takes 12 bytes with its zero.
    char digits[16];
    const int n = std::snprintf(digits, sizeof digits, "%d", static_cast<int>(value));
    std::memcpy(Reserve(n), digits, n + 1);
    length += n;
}

void TextBuilder::Free() {
    if (text != nullptr) MemFree(text);
    text = nullptr;
    capacity = 0;
    length = 0;
}
