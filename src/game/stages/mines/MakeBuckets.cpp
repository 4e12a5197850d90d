// MakeBuckets: a row of buckets spaced along a path position. Placed by no
// room; the buckets are given no path, so they stay at (0, 0).
#include "GameCode.h"
#include "match/GeneralUtilities.h"

using namespace ksl;

void ksl_Object_MakeBuckets_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_TOTAL, 17);
    for (int i = 0; i < 17; ++i) {
        SetGlobal(kslVar_p, i / Real(self, kslVar_TOTAL));
        SetOf(make(self, other, obj::Bucket), kslVar_path_position, Global(kslVar_p));
    }
}
