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

}  // namespace ksl
