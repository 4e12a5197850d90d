// TrophyParent: the trophies' common parent. Its collision events do
// nothing: they are there because the physics world lets two bodies touch
// only where one object has a collision event with the other, so that
// every trophy rests on the room's blocks and on the other trophies.
#include "GameCode.h"

using namespace ksl;

void ksl_Object_TrophyParent_Collision_153(CInstance*, CInstance*) {
    ScriptTraceScope trace(__func__);
    static_assert(obj::PhysicsBlock == 153, "the collision event is named after PhysicsBlock's index");
}

void ksl_Object_TrophyParent_Collision_154(CInstance*, CInstance*) {
    ScriptTraceScope trace(__func__);
    static_assert(obj::TrophyParent == 154, "the collision event is named after TrophyParent's index");
}
