// Ear: the audio listener at the camera's centre. It keeps the special
// sounds' records: moves a following sound's emitter with its instance,
// stops it when the instance is gone and frees a record once its voice
// has ended. System makes the one Ear; it lives through every room.
#include "GameCode.h"
#include "fencer/Camera.h"
#include "presentation/SoundEffectScripts.h"

using namespace ksl;

namespace {

void FreeRecord(CInstance* self, CInstance* other, double record) {
    Call(kslFunc_audio_emitter_free, self, other, SpecialSoundCell(record, kSoundEmitter));
    Call(kslFunc_ds_grid_destroy, self, other, record);
}

}  // namespace

void ksl_Object_Ear_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_z, 0);
    Call(kslFunc_audio_listener_orientation, self, other, 0, 0, 1000, 0, -1, 0);
    Set(self, kslVar_specialSounds, Call(kslFunc_ds_list_create, self, other));
}

void ksl_Object_Ear_Step_1(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_z, 0);
    Set(self, kslVar_x, cameraCenterX(self, other));
    Set(self, kslVar_y, cameraCenterY(self, other));
    Call(kslFunc_audio_listener_position, self, other, Get(self, kslVar_x), Get(self, kslVar_y), 0);
    Call(kslFunc_audio_master_gain, self, other, RealOf(obj::System, kslVar_sfxVol));
    Value list = Get(self, kslVar_specialSounds);
    for (double i = 0; i < Call(kslFunc_ds_list_size, self, other, list).Real();) {
        double record = Call(kslFunc_ds_list_find_value, self, other, list, i).Real();
        auto cell = [record](SpecialSoundColumn column) { return SpecialSoundCell(record, column); };
        double voice = cell(kSoundVoice);
        if (Int(cell(kSoundEffect)) == 1) {
            double target = cell(kSoundTarget);
            if (Exists(self, other, target)) {
                Call(kslFunc_audio_emitter_position, self, other, cell(kSoundEmitter), RealOf(target, kslVar_x),
                     RealOf(target, kslVar_y), RealOf(target, kslVar_z));
            } else {
                Call(kslFunc_audio_stop_sound, self, other, voice);
            }
        }
        if (Call(kslFunc_audio_is_playing, self, other, voice).True()) {
            ++i;
            continue;
        }
        // The next record moves into this place and is visited in this pass.
        FreeRecord(self, other, record);
        Call(kslFunc_ds_list_delete, self, other, list, i);
    }
}

// The sounds themselves play on.
void ksl_Object_Ear_Destroy_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Value list = Get(self, kslVar_specialSounds);
    double n = Call(kslFunc_ds_list_size, self, other, list).Real();
    for (double i = 0; i < n; ++i) FreeRecord(self, other, Call(kslFunc_ds_list_find_value, self, other, list, i).Real());
    Call(kslFunc_ds_list_destroy, self, other, list);
}
