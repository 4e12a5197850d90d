// Match: the controller of one match, persistent through the rooms of its
// stage.
#include "GameCode.h"
#include "fencer/Camera.h"
#include "input/ButtonChecks.h"
#include "netplay/LegacyNetworkMessages.h"

using namespace ksl;

namespace {

const CompiledNameCell* const kLists[] = {&kslVar_flyingWeapons, &kslVar_pickupContainers, &kslVar_parallaxTileLayers,
                                          &kslVar_stateBuffer};

}  // namespace

// A stand-in until the match from start to end lands: the variables of a new
// match, its lists and maps, and the input map prefilled with empty grids up
// to the input delay; no fencers spawn, no brains, music or statistics.
void ksl_Object_Match_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    auto newList = [&] { return Call(kslFunc_ds_list_create, self, other); };
    auto newMap = [&] { return Call(kslFunc_ds_map_create, self, other); };
    Set(self, kslVar_z, 0);
    for (const CompiledNameCell* var : {&kslVar_yellowInstance, &kslVar_orangeInstance, &kslVar_priorityInstance}) {
        Set(self, *var, kNoone);
    }
    Set(self, kslVar_flyingWeapons, newList());
    Set(self, kslVar_pickupContainers, newList());
    Set(self, kslVar_yellowSword, 1);
    Set(self, kslVar_orangeSword, 1);
    Set(self, kslVar_spawnDelay, 100);
    Set(self, kslVar_spawnTimer, 100);
    for (const CompiledNameCell* var : {&kslVar_change_animation, &kslVar_leadingPlayerIndex,
                                        &kslVar_previouslyLeadingPlayerIndex, &kslVar_wrongWay,
                                        &kslVar_wrongWayCounter}) {
        Set(self, *var, 0);
    }
    Set(self, kslVar_pCameraCenterX, cameraCenterX(self, other));
    Set(self, kslVar_pCameraCenterY, cameraCenterY(self, other));
    Set(self, kslVar_parallaxTileLayers, newList());

    SetOf(obj::System, kslVar_frame, 0);
    Set(self, kslVar_roomFrame, 0);
    Set(self, kslVar_firstFrameOfRoom, 1);
    Set(self, kslVar_faceoff, 1);
    Set(self, kslVar_faceoffTimer, 120);
    Set(self, kslVar_idleTime, 0);
    Set(self, kslVar_finished, 0);
    double limit = RealOf(obj::System, kslVar_time_limit);
    Set(self, kslVar_useCountDownTimer, limit < 0 ? 0 : (limit > 1 ? 1 : limit));
    Set(self, kslVar_countDownTimer, limit);
    Set(self, kslVar_sudden_death, 0);
    Set(self, kslVar_prevAllButtonsGrid, -1);

    Set(self, kslVar_inputMap, newMap(), At(1));
    Set(self, kslVar_inputMap, newMap(), At(2));
    Set(self, kslVar_stateHashMap, newMap());
    Set(self, kslVar_stateBuffer, newList());
    Set(self, kslVar_lastFramePolled, -1);
    // The networked input wait's clock marks (not waiting yet).
    Set(self, kslVar_remoteInputSince, -1);
    Set(self, kslVar_inputRequestDeadline, -1);
    double delay = getNetworkFrameDelay(self, other);
    Value line("Input delay is ");
    line += Call(kslFunc_string, self, other, delay);
    line += Value(" frames.");
    Call(kslFunc_show_debug_message, self, other, line);
    for (double frame = 0; Le(frame, delay); ++frame) {
        for (int player = 1; player <= 2; ++player) {
            Call(kslFunc_ds_map_add, self, other, Get(self, kslVar_inputMap, At(player)), frame,
                 Call(kslFunc_ds_grid_create, self, other, 6, 1));
        }
    }

    Set(self, kslVar_faceoffWinner, 0);
    for (const CompiledNameCell* var : {&kslVar_perfect, &kslVar_cleanHands, &kslVar_cleanFeet, &kslVar_cleanSword}) {
        Set(self, *var, 1);
    }
    Set(self, kslVar_sound, -1);
    Set(self, kslVar_comeback, 0, At(1));
    Set(self, kslVar_comeback, 0, At(2));
    Set(self, kslVar_prometheus, 1, At(1));
    Set(self, kslVar_prometheus, 1, At(2));
    Set(self, kslVar_cancelWhereTo, 0);
}

// A stand-in until the match from start to end lands: frees the match's lists
// and maps, the input maps with their grids.
void ksl_Object_Match_Destroy_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    for (const CompiledNameCell* list : kLists) Call(kslFunc_ds_list_destroy, self, other, Get(self, *list));
    Call(kslFunc_ds_map_destroy, self, other, Get(self, kslVar_stateHashMap));
    destroyInputMap(self, other, 1);
    destroyInputMap(self, other, 2);
}
