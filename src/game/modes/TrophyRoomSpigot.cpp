// TrophyRoomSpigot: the chute in the trophy room's ceiling. It drops two
// hundred small trophies, one every fifth frame, each a little left or
// right of the chute's middle; then it stays idle. Its queue goes with it.
#include "GameCode.h"

using namespace ksl;

namespace {

constexpr int kTrophies = 200;
constexpr double kEvery = 5;    // frames between drops
constexpr double kSpread = 16;  // pixels either side of the spigot

}  // namespace

void ksl_Object_TrophyRoomSpigot_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_trophies, Call(kslFunc_ds_queue_create, self, other));
    for (int i = 0; i < kTrophies; ++i) Call(kslFunc_ds_queue_enqueue, self, other, Get(self, kslVar_trophies), 1);
}

void ksl_Object_TrophyRoomSpigot_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (!Eq(Mod(RealOf(obj::System, kslVar_frame), kEvery), 0)) return;
    if (Call(kslFunc_ds_queue_empty, self, other, Get(self, kslVar_trophies)).True()) return;
    Call(kslFunc_ds_queue_dequeue, self, other, Get(self, kslVar_trophies));
    const double r = Call(kslFunc_random_range, self, other, -kSpread, kSpread).Real();
    Call(kslFunc_instance_create, self, other, Real(self, kslVar_x) + r, Get(self, kslVar_y), obj::Trophy_Most_Kills);
}

namespace {

// Frees the queue once: a later queue may reuse its index.
void FreeTrophies(CInstance* self, CInstance* other) {
    if (Real(self, kslVar_trophies) < 0) return;
    Call(kslFunc_ds_queue_destroy, self, other, Get(self, kslVar_trophies));
    Set(self, kslVar_trophies, -1);
}

}  // namespace

void ksl_Object_TrophyRoomSpigot_CleanUp_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    FreeTrophies(self, other);
}

// A room that ends removes its instances without Clean Up; a persistent
// room keeps the chute, queue and all, for its return.
void ksl_Object_TrophyRoomSpigot_Other_5(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (!Is(self, kslVar_room_persistent)) FreeTrophies(self, other);
}
