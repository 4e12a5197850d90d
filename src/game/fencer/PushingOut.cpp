/*
 * Displaces a body outside its normal motion, either by trying spots around it until no block
 * overlaps, or by walking it sideways pixel by pixel. Both rely on the physics step's collision
 * test, pixel walk and user events.
 */
#include "fencer/PushingOut.h"

#include "Object/Object_Main.h"
#include "fencer/PhysicsStep.h"

namespace ksl {

namespace {

constexpr int kMaxTries = 200;

}  // namespace

// Candidates in order: 1 pixel right, up, left, down; 2 pixels right ...;
// never a diagonal spot. One-way platforms do not count.
void force_out(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_force_out");
    const double ox = Real(self, kslVar_x), oy = Real(self, kslVar_y);
    if (!PlaceMeeting(self, other, ox, oy, obj::Block)) return;
    double direction = 0, distance = 1;
    int tries = 0;
    for (int turns = 0;
         PlaceMeeting(self, other, Real(self, kslVar_x), Real(self, kslVar_y), obj::Block) && tries < kMaxTries;) {
        // Each try is measured from the starting point ox, oy, so offsets do not add up. If all
        // 200 tries fail, the body stays on the last one, 50 pixels below its start.
        ++tries;
        Set(self, kslVar_x, ox + Call(kslFunc_lengthdir_x, self, other, distance, direction).Real());
        Set(self, kslVar_y, oy + Call(kslFunc_lengthdir_y, self, other, distance, direction).Real());
        direction += 90;
        if (++turns % 4 == 0) ++distance;
    }
    Value line(Object_GetName(self->object_index));
    line += Value(" forced ");
    line += Call(kslFunc_string, self, other, tries);
    line += Value(" times");
    Call(kslFunc_show_debug_message, self, other, line);
}

bool forceShiftObjectHorizontal(CInstance* self, CInstance* other, double target, double amount) {
    ScriptTraceScope trace("ksl_Script_forceShiftObjectHorizontal");
    for (With w(self, other, target); w.Next();) {
        // The push shares h_counter with the end step, so fractions of a pixel are kept: 0.4
        // stored plus 1.3 gives 1.7, which walks 2 pixels and stores -0.3.
        double counter = Real(self, kslVar_h_counter) + amount;
        double steps = Call(kslFunc_round, self, other, counter).Real();
        Set(self, kslVar_h_counter, counter - steps);
        if (!HorizontalPass(self, other, steps)) return true;
        PerformUserEvent(self, other, 0);
        return false;
    }
    return false;
}

}  // namespace ksl

KSL_SCRIPT(force_out)
KSL_SCRIPT(forceShiftObjectHorizontal)
