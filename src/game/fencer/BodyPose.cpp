/*
 * Puts a sprite, a wrapped image position, a horizontal scale and a sword flag on the fencer's
 * flesh; scripts come in through a wrapper that unpacks their arguments.
 */
#include "fencer/BodyPose.h"

namespace ksl {

// With 4 images, position 9.5 gives 1.5 and -1 stays -1; the count test keeps zero from becoming
// the divisor.
double BodyImage(double position, double count) { return count >= 1 ? Mod(position, count) : 0; }

void pose_flesh(CInstance* self, CInstance* other, double sprite, double position, double scale, double sword) {
    ScriptTraceScope trace("ksl_Script_pose_flesh");
    if (!Call(kslFunc_sprite_exists, self, other, sprite).True()) {
        Value line("sprite ");
        line += Call(kslFunc_string, self, other, sprite);
        line += Value("don't exist..");
        Call(kslFunc_show_debug_message, self, other, line);
    }
    // Within the loop self is the flesh, no longer the fencer.
    for (With w(self, other, Real(self, kslVar_flesh)); w.Next();) {
        Set(self, kslVar_sprite_index, sprite);
        // Needs the sprite set first, as image_number then counts the new sprite's images.
        Set(self, kslVar_image_single, BodyImage(position, Real(self, kslVar_image_number)));
        Set(self, kslVar_image_xscale, scale);
        Set(self, kslVar_has_sword, sword);
    }
}

}  // namespace ksl

using namespace ksl;

// Three to five arguments; the fourth is not used, the sword flag is 0
// unless a fifth is given.
ScriptValue* ksl_Script_pose_flesh(CInstance* self, CInstance* other, ScriptValue* result, int argc,
                                   ScriptValue** args) {
    pose_flesh(self, other, ArgReal(argc, args, 0), ArgReal(argc, args, 1), ArgReal(argc, args, 2),
               argc >= 5 ? ArgReal(argc, args, 4) : 0);
    return Return(result, 0);
}
