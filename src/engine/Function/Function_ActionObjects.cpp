// The object, sprite and sound actions: creating, destroying and changing
// instances, self's sprite and its drawing settings, and playing sounds
// (the newer audio system, or the older sound table when a game uses it).
#include <cstdio>

#include "Code/ErrorReport.h"
#include "Function/Function_Action.h"
#include "Function/Function_ActionBuiltins.h"
#include "Object/Object_Main.h"
#include "Platform/Random.h"
#include "Room/Room_Class.h"
#include "Room/Room_Main.h"
#include "Run/Run_Command.h"
#include "Sound/Audio_Builtins.h"
#include "Sound/Audio_Main.h"
#include "Sound/SoundHardware.h"
#include "Sound/Sound_Main.h"

namespace {

struct Motion {
    float speed, direction;
};

// The running room makes the instance (at a place relative to self when
// the flag is on); a motion is set before its Pre-Create and Create events.
void CreateObject(CInstance* self, int object, float x, float y, const Motion* motion) {
    if (!Object_Exists(object)) {
        char text[96];
        std::snprintf(text, sizeof text, "Creating instance for non-existing object: %d", object);
        Error_Show(text, false);
        return;
    }
    if (RunningRoom == nullptr) return;
    CInstance* inst = RunningRoom->CreateInstance(act::RelX(self, x), act::RelY(self, y), object);
    if (motion != nullptr) {
        inst->SetSpeed(motion->speed);
        inst->SetDirection(motion->direction);
    }
    Command_FinishCreation(inst);
}

}  // namespace

void Action_CreateObject(CInstance* self, int object, float x, float y) {
    CreateObject(self, object, x, y, nullptr);
}
// Destroy, then Clean Up, once.
void Action_KillObject(CInstance* self) {
    if (self) Command_DestroyInstance(self);
}

namespace act {

ACTION_BUILTIN(action_kill_object) { Action_KillObject(self); }
ACTION_BUILTIN(action_create_object) {
    Action_CreateObject(self, I(argc, args, 0), F(argc, args, 1), F(argc, args, 2));
}
ACTION_BUILTIN(action_create_object_motion) {
    Motion motion{F(argc, args, 3), F(argc, args, 4)};
    CreateObject(self, I(argc, args, 0), F(argc, args, 1), F(argc, args, 2), &motion);
}
// One of up to four objects, drawn until an existing one comes up; none
// existing, nothing happens and nothing is reported.
ACTION_BUILTIN(action_create_object_random) {
    int objects[4];
    bool any = false;
    for (int i = 0; i < 4; i++) {
        objects[i] = I(argc, args, i);
        any = any || Object_Exists(objects[i]);
    }
    if (!any) return;
    int pick;
    do {
        pick = objects[Random_Int(4)];
    } while (!Object_Exists(pick));
    Action_CreateObject(self, pick, F(argc, args, 4), F(argc, args, 5));
}
ACTION_BUILTIN(action_change_object) {
    if (self) Command_ChangeInstance(self, I(argc, args, 0), B(argc, args, 1));
}
ACTION_BUILTIN(action_kill_position) {
    Command_PositionDestroy(RelX(self, F(argc, args, 0)), RelY(self, F(argc, args, 1)));
}
ACTION_BUILTIN(action_sprite_set) {
    if (!self) return;
    Command_SetSprite(self, I(argc, args, 0));
    if (R(argc, args, 1) >= 0) self->image_index = F(argc, args, 1);
    self->image_speed = F(argc, args, 2);
}
// Mirror 1 or 3 flips horizontally, 2 or 3 vertically.
ACTION_BUILTIN(action_sprite_transform) {
    if (!self) return;
    float xscale = F(argc, args, 0), yscale = F(argc, args, 1);
    int mirror = I(argc, args, 3);
    self->SetImageXScale(xscale);
    self->SetImageYScale(yscale);
    self->SetImageAngle(F(argc, args, 2));
    if (mirror == 1 || mirror == 3) self->SetImageXScale(-xscale);
    if (mirror == 2 || mirror == 3) self->SetImageYScale(-yscale);
}
ACTION_BUILTIN(action_sprite_colour) {
    if (!self) return;
    self->image_blend = C(argc, args, 0);
    self->image_alpha = F(argc, args, 1);
}
ACTION_BUILTIN(action_set_sprite) {
    if (!self) return;
    Command_SetSprite(self, I(argc, args, 0));
    float scale = F(argc, args, 1);
    if (scale > 0) {
        self->SetImageXScale(scale);
        self->SetImageYScale(scale);
    }
}

ACTION_BUILTIN(action_sound) {
    int index = I(argc, args, 0);
    bool loop = B(argc, args, 1);
    if (Audio_NewSystem()) {
        Audio_PlaySound(index, 1, loop);
        return;
    }
    CSound* sound = Sound_Get(index);
    if (sound == nullptr) {
        Error_Show("Trying to play non-existing sound.", false);
    } else if (!g_AudioOff) {
        Sound_PlayOlder(sound, loop);
    }
}
ACTION_BUILTIN(action_end_sound) {
    int index = I(argc, args, 0);
    if (Audio_NewSystem()) {
        Audio_StopSound(index);
        return;
    }
    CSound* sound = Sound_Get(index);
    if (sound == nullptr) {
        Error_Show("Trying to stop non-existing sound.", false);
    } else if (!g_AudioOff) {
        LegacySound_StopFile(sound->fileName, sound->handle);
    }
}
ACTION_BUILTIN(action_if_sound) {
    int index = I(argc, args, 0);
    if (Audio_NewSystem()) {
        Truth(result, Audio_IsPlaying(index));
        return;
    }
    CSound* sound = Sound_Get(index);
    Truth(result, sound != nullptr && !g_AudioOff && LegacySound_IsPlayingFile(sound->fileName, sound->GetHardwareId()));
}

}  // namespace act
