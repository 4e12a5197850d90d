// The motion actions: speeds, directions, places and paths of self.
#include <cstring>

#include "Code/ErrorReport.h"
#include "Function/Function_ActionBuiltins.h"
#include "Function/Function_Game.h"
#include "Motion/Motion_Planning.h"
#include "Platform/Random.h"
#include "Run/Run_Command.h"

namespace act {

// The nine characters form a 3 x 3 grid of directions read from the
// bottom row up, left to right; a '1' allows that direction, the middle
// one stops. One allowed cell is drawn at random.
ACTION_BUILTIN(action_move) {
    const char* cells = Str(argc, args, 0);
    if (cells == nullptr || std::strlen(cells) != 9) {
        Error_Show("Wrong argument to action_move().", false);
        return;
    }
    // Must come before the draw below: with no '1' in the string that loop would never end.
    // Returning here also leaves the speed as it was.
    if (self == nullptr || std::strchr(cells, '1') == nullptr) return;
    // With the relative flag on, speed 3 and argument 2 give 5; with it off they give 2.
    self->SetSpeed(static_cast<float>(RelValue(self->speed, R(argc, args, 1))));
    int cell;
    // Draws again until the cell is allowed, so the allowed cells share the chance evenly:
    // "000000101" ends on cell 6 or 8, direction 135 or 45.
    do {
        cell = Random_Int(9);
    } while (cells[cell] != '1');
    // Indexed by cell, in degrees counted anticlockwise from right. The 0 at index 4 only fills
    // the middle place, which has no direction.
    static const float kDirection[9] = {225, 270, 315, 180, 0, 0, 135, 90, 45};
    self->SetDirection(kDirection[cell]);
    // Comes after the speed set above and overrides it, so the middle cell stops self even when
    // the speed was relative.
    if (cell == 4) self->SetSpeed(0);
}

ACTION_BUILTIN(action_set_motion) {
    // Relative hands both arguments to AddMotion as one motion, instead of adding to direction and
    // speed separately through RelValue.
    if (ActionRelative) {
        if (self) self->AddMotion(F(argc, args, 0), F(argc, args, 1));
    } else {
        Instance_MotionSet(self, F(argc, args, 0), F(argc, args, 1));
    }
}
ACTION_BUILTIN(action_set_hspeed) {
    if (self) self->SetHSpeed(static_cast<float>(RelValue(self->hspeed, R(argc, args, 0))));
}
ACTION_BUILTIN(action_set_vspeed) {
    if (self) self->SetVSpeed(static_cast<float>(RelValue(self->vspeed, R(argc, args, 0))));
}
ACTION_BUILTIN(action_set_gravity) {
    if (!self) return;
    // Direction and strength are both offset while the flag is on. The sum is not wrapped here:
    // 270 plus 90 is stored as 360.
    self->gravity_direction = static_cast<float>(RelValue(self->gravity_direction, R(argc, args, 0)));
    self->gravity = static_cast<float>(RelValue(self->gravity, R(argc, args, 1)));
}
ACTION_BUILTIN(action_set_friction) {
    if (self) self->friction = static_cast<float>(RelValue(self->friction, R(argc, args, 0)));
}
ACTION_BUILTIN(action_move_point) {
    // Only the target point follows the relative flag; the last argument is passed as given.
    Command_MoveTowardsPoint(self, RelX(self, F(argc, args, 0)), RelY(self, F(argc, args, 1)), F(argc, args, 2));
}
ACTION_BUILTIN(action_move_to) {
    if (self) self->SetPosition(RelX(self, F(argc, args, 0)), RelY(self, F(argc, args, 1)));
}
ACTION_BUILTIN(action_move_start) {
    if (self) self->SetPosition(self->xstart, self->ystart);
}
ACTION_BUILTIN(action_move_random) { Instance_MoveRandom(self, I(argc, args, 0), I(argc, args, 1), 99); }
ACTION_BUILTIN(action_snap) { Command_MoveSnap(self, F(argc, args, 0), F(argc, args, 1)); }
// 0 horizontal, 1 vertical, 2 both, anything else neither.
ACTION_BUILTIN(action_wrap) {
    int way = I(argc, args, 0);
    Command_MoveWrap(self, way == 0 || way == 2, way == 1 || way == 2);
}
ACTION_BUILTIN(action_reverse_xdir) {
    // The relative flag plays no part: hspeed 4 becomes -4 either way.
    if (self) self->SetHSpeed(-self->hspeed);
}
ACTION_BUILTIN(action_reverse_ydir) {
    if (self) self->SetVSpeed(-self->vspeed);
}
ACTION_BUILTIN(action_move_contact) {
    Command_MoveContact(self, F(argc, args, 0), F(argc, args, 1), B(argc, args, 2));
}
ACTION_BUILTIN(action_bounce) { Command_MoveBounce(self, B(argc, args, 0), B(argc, args, 1)); }
ACTION_BUILTIN(action_path) {
    Instance_PathStart(self, I(argc, args, 0), F(argc, args, 1), I(argc, args, 2), B(argc, args, 3));
}
// Ends a path through the same call that starts one, with -1 as the path index and zero speed.
ACTION_BUILTIN(action_path_end) { Instance_PathStart(self, -1, 0, 0, true); }
ACTION_BUILTIN(action_path_position) {
    // The sum is handed on without a range check: position 0.75 plus a relative 0.5 passes 1.25.
    if (self) self->SetPathPosition(static_cast<float>(RelValue(self->path_position, R(argc, args, 0))));
}
ACTION_BUILTIN(action_path_speed) {
    if (self) self->SetPathSpeed(static_cast<float>(RelValue(self->path_speed, R(argc, args, 0))));
}
// A step against all instances (-3), the last argument handed on as the
// step's flag.
ACTION_BUILTIN(action_linear_step) {
    if (self)
        MP_LinearStep(self, RelX(self, F(argc, args, 0)), RelY(self, F(argc, args, 1)), F(argc, args, 2), -3,
                      B(argc, args, 3));
}
ACTION_BUILTIN(action_potential_step) {
    // The flag is true only for an integer above zero, so -1 counts as false.
    if (self)
        MP_PotentialStep(self, RelX(self, F(argc, args, 0)), RelY(self, F(argc, args, 1)), F(argc, args, 2), -3,
                         I(argc, args, 3) > 0);
}

}  // namespace act
