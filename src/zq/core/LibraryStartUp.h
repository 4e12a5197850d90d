#pragma once
// The netplay library's start: its records (arrays whose row 0 holds the
// fields and element [1][0] the metatype of their class), the class
// records of the registry, and zq_init, which makes the library's global
// state. Only what the local button layer needs is here yet; the other
// modules add their classes and globals when they land.

#include "GameCode.h"

namespace ksl {

// A new record of a class: `fields` undefined fields and the class's
// metatype (the registry global) at [1][0].
Value zq_record_new(const CompiledNameCell& metatype, int fields);
// Field i of a record; undefined when the record is not an array.
Value zq_field(const Value& record, int i);
void zq_set_field(Value& record, int i, const Value& value);

// "[zq:" category "] " text, as one debug line.
void zq_debug_log(CInstance* self, CInstance* other, const Value& category, const Value& text);

void zq_init(CInstance* self, CInstance* other);

}  // namespace ksl
