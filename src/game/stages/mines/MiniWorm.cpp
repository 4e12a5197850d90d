// MiniWorm: a small worm's head burrowing through the ground, with a chain
// of ten segments pulled after it. Scenery on the engine's own step: it
// steers by two probes ahead of it, to keep to the inside of the ground,
// and stands still while the game is paused. WormSurface stamps where the
// heads pass.
#include <cmath>

#include "GameCode.h"
#include "fencer/PhysicsStep.h"
#include "match/StepDriver.h"

using namespace ksl;

namespace {

constexpr int kPieces = 10;
constexpr double kSpeed = 0.2;
constexpr double kReach = 16, kProbe = 45, kTurn = 2; // px, degrees, degrees a step
constexpr double kLink = 2;                           // px between links of the chain

double Random(CInstance* self, CInstance* other, const CompiledNameCell& fn, double a, double b) {
    return Call(fn, self, other, a, b).Real();
}

// Whether the head's mask, moved to the point kReach px away at `angle`,
// overlaps a block.
bool Probe(CInstance* self, CInstance* other, double angle) {
    const double x = Real(self, kslVar_x) + Call(kslFunc_lengthdir_x, self, other, kReach, angle).Real();
    const double y = Real(self, kslVar_y) + Call(kslFunc_lengthdir_y, self, other, kReach, angle).Real();
    return PlaceMeeting(self, other, x, y, obj::Block);
}

} // namespace

void ksl_Object_MiniWorm_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_beat, Call(kslFunc_choose, self, other, 10, 40, 80, 100));
    Set(self, kslVar_image_angle, Call(kslFunc_random, self, other, 360));
    Set(self, kslVar_image_single, 0);
    const Value pieces = Call(kslFunc_ds_list_create, self, other);
    Set(self, kslVar_pieces, pieces);
    for (int i = 0; i < kPieces; ++i) {
        const Value piece = Call(kslFunc_instance_create, self, other, Get(self, kslVar_x),
                                 Get(self, kslVar_y), obj::WormPiece);
        SetOf(piece.Real(), kslVar_image_index, i);
        Call(kslFunc_ds_list_add, self, other, pieces, piece);
    }
    Call(kslFunc_event_user, self, other, 0);
    Set(self, kslVar_holdSpeed, 0);
}

// The segments are left where they lie.
void ksl_Object_MiniWorm_Destroy_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_ds_list_destroy, self, other, Get(self, kslVar_pieces));
}

// It turns right while the left probe looks into open air, left while only
// the right one does, and wanders with the match frame while both are in
// the ground.
void ksl_Object_MiniWorm_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (paused(self, other)) {
        if (Gt(Real(self, kslVar_speed), 0)) Set(self, kslVar_holdSpeed, Get(self, kslVar_speed));
        Set(self, kslVar_speed, 0);
        return;
    }
    if (Gt(Real(self, kslVar_holdSpeed), 0)) {
        Set(self, kslVar_speed, Get(self, kslVar_holdSpeed));
        Set(self, kslVar_holdSpeed, 0);
    }
    const double angle = Real(self, kslVar_image_angle);
    const double f = RealOf(obj::System, kslVar_frame);
    if (!Probe(self, other, angle + kProbe)) {
        Set(self, kslVar_image_angle, angle - kTurn);
    } else if (Probe(self, other, angle - kProbe)) {
        const double wander = std::sin(f / Real(self, kslVar_beat) + Id(self) * 10);
        Set(self, kslVar_image_angle, angle + wander * Random(self, other, kslFunc_random_range, 2, 4));
    } else {
        Set(self, kslVar_image_angle, angle + kTurn);
    }
    Set(self, kslVar_direction, Get(self, kslVar_image_angle));
    Set(self, kslVar_speed, kSpeed);
    if (Eq(Mod(f, Real(self, kslVar_beat) * 5), 0)) {
        Set(self, kslVar_beat, Call(kslFunc_choose, self, other, 1, 6, 10, 40, 80));
    }
    Call(kslFunc_event_user, self, other, 0);
}

// The chain pull, from the head backwards in one pass: a segment more than
// a link from its leader is put a link behind it, on the line to where the
// segment was.
void ksl_Object_MiniWorm_Other_10(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const Value pieces = Get(self, kslVar_pieces);
    double leader = Id(self);
    const int n = Call(kslFunc_ds_list_size, self, other, pieces).Int();
    for (int i = 0; i < n; ++i) {
        const double piece = Call(kslFunc_ds_list_find_value, self, other, pieces, i).Real();
        const double px = RealOf(piece, kslVar_x), py = RealOf(piece, kslVar_y);
        const double lx = RealOf(leader, kslVar_x), ly = RealOf(leader, kslVar_y);
        if (Gt(Call(kslFunc_point_distance, self, other, px, py, lx, ly).Real(), kLink)) {
            const double d = Call(kslFunc_point_direction, self, other, px, py, lx, ly).Real();
            SetOf(piece, kslVar_x, lx - Call(kslFunc_lengthdir_x, self, other, kLink, d).Real());
            SetOf(piece, kslVar_y, ly - Call(kslFunc_lengthdir_y, self, other, kLink, d).Real());
        }
        leader = piece;
    }
    Set(self, kslVar_image_single, 0);
}
