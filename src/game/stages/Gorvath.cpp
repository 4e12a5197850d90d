// Gorvath: builds the giant worm at room start, outside the room: a chain
// of 60 segments lying straight to the left of its position, the front one
// hidden, and the head that bites and holds the face.
#include <cmath>

#include "GameCode.h"
#include "match/WormSegmentFollowing.h"

using namespace ksl;

namespace {

constexpr int kSegments = 60;
constexpr double kSegmentLength = 15;
constexpr double kSegmentFrames = 12;  // of sDragonSegment: the body changes every five segments

}  // namespace

void ksl_Object_Gorvath_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_segmentLength, kSegmentLength);
    Set(self, kslVar_head, kNoone);
    const double parts = Call(kslFunc_ds_list_create, self, other).Real();
    Set(self, kslVar_parts, parts);
    const double x = Real(self, kslVar_x), y = Real(self, kslVar_y);
    for (int i = 0; i < kSegments; ++i) {
        const double segment =
            Call(kslFunc_instance_create, self, other, x - i * Real(self, kslVar_segmentLength), y, obj::Dragable)
                .Real();
        Call(kslFunc_ds_list_add, self, other, parts, segment);
        if (i > 0) {
            SetOf(segment, kslVar_targetObj, Call(kslFunc_ds_list_find_value, self, other, parts, i - 1));
            for (With w(self, other, segment); w.Next();) snapToTarget(self, other);
            SetOf(segment, kslVar_image_single, std::floor(i / double(kSegments) * kSegmentFrames));
        } else {
            SetOf(segment, kslVar_visible, 0);
            Set(self, kslVar_head, segment);
        }
    }
    Call(kslFunc_instance_create, self, other, x, y, obj::GorvathHead);
}
