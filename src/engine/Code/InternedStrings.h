#pragma once
// Shared holders for texts that repeat by the thousand, such as property
// names (every object of a parsed JSON text has the same few): one holder
// for them all saves an allocation and a release each.

#include <cstdint>

struct SharedString;

// A holder of the `length` bytes of `text`, shared with every other holder
// this gives for the same text while one of them is alive. The caller owns
// a reference; the table behind it keeps none. Like every holder's count,
// the table belongs to the thread that runs the scripts.
SharedString* SharedString_Interned(const char* text, int32_t length);
