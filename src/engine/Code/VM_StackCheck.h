#pragma once
// The shapes of a body's stack: typed code names the type of every element
// it takes (a 4- or 8-byte number, a string reference, a whole value, a
// with-loop's record), and the interpreter reads the bytes as that type.
// Damaged or hostile code that takes an element as what it is not would
// have the interpreter read a number as a value and free what it points
// to, or run off the records of its frames; this check follows every way
// through the body from each of its entries and refuses such code before
// it runs.

#include <cstdint>
#include <string>
#include <vector>

// True when, on every way through the body from each entry (0 when none
// are given), each instruction finds the elements it takes on the stack,
// and the ways that meet at an instruction bring the same stack. False
// with the reason (offset and what is wrong) otherwise. The body must have
// passed VMBuffer_Check's structural checks. Games of script objects are
// not checked so: their exceptions move the stack to where a handler was
// set up, which only the running code knows.
bool VM_CheckStackShapes(const uint8_t* code, int32_t length, const std::vector<int32_t>& entries,
                         std::string* error);
