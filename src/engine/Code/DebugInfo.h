#pragma once
// Source lines of bytecode from a code object's debug data: a line table
// of {code offset, source position} entries in ascending code order, and
// the source text. Positions count bytes from the start of the text.
//
// The source may carry line directives: a line "#line <name> <number>"
// makes the line after it that number (a directive on the very first line
// of the text is not one).

#include <cstdint>

struct VMLineEntry {
    uint32_t codeOffset;      // byte offset of an instruction in the code body
    uint32_t sourcePosition;  // where that instruction's statement starts
};

// The entry that covers a code offset: the last whose code offset is at
// or below it; null without a table or before its first entry. `words` is
// the table's length in 32-bit words (two per entry).
const VMLineEntry* DebugInfo_FindLineEntry(const VMLineEntry* entries, int32_t words, int32_t codeOffset);
// The line number of an entry (from 1), or -1 without an entry or source.
// When a directive sets the number and `name` is given, it receives a new
// memory-manager copy of the directive's name (the caller frees it).
int32_t DebugInfo_GetLineNumber(const VMLineEntry* entry, const char* source, char** name);
// The text of an entry's line, at most 255 bytes, in one static buffer
// that the next call overwrites; "<unknown source line>" without an entry.
const char* DebugInfo_GetSourceLine(const VMLineEntry* entry, const char* source);
