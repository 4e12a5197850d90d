#pragma once
// The statistics database: sixteen event counters in the System's map
// `database`, kept between runs in "metrics.txt".

#include "GameCode.h"

namespace ksl {

// The three with the System as self.
void database_create(CInstance* self, CInstance* other);
void database_load(CInstance* self, CInstance* other);
void database_free(CInstance* self, CInstance* other);
void database_add_event(CInstance* self, CInstance* other, double code);
// Writes the map to "metrics.txt" (no caller in the game).
void database_save(CInstance* self, CInstance* other);

}  // namespace ksl
