// Match: the controller of one match, persistent through the rooms of its
// stage. It sets the match up, places the fencers in every room, draws the
// time limit, and at its end frees what it owns and chooses the next room.
// The simulation itself runs in the match frame, from System's begin step.
#include "objects/Match.h"

#include "ai/BrainCore.h"
#include "fencer/Camera.h"
#include "fencer/PhysicsStep.h"
#include "fencer/WeaponTypeAndStancePositions.h"
#include "input/ButtonChecks.h"
#include "input/InputMapDisplay.h"
#include "match/GeneralUtilities.h"
#include "match/RespawnsAndSpawning.h"
#include "match/SuddenDeathAndFaceoff.h"
#include "modes/AchievementsAndLeaderboard.h"
#include "modes/Flows.h"
#include "modes/GameVariants.h"
#include "modes/MatchStartAndComputerPlayers.h"
#include "modes/PlayerColoursAndTimeText.h"
#include "netplay/LegacyNetworkMessages.h"
#include "netplay/LegacyStateSnapshotsAndRollback.h"
#include "presentation/Colours.h"
#include "presentation/ConsoleFrameRateAverageAndTextStyles.h"
#include "presentation/ScreenTransition.h"

using namespace ksl;

namespace {

constexpr double kWarpHeight = 64;     // fencers warp in this far above their match entry points
constexpr double kWarningSteps = 600;  // the time turns red with this much left
constexpr double kQuickLadder = 36000;  // steps of a quick arcade run
constexpr double kGrey = 8421504;
constexpr double kTextX = 160, kTextY = 185;  // the time's place on the GUI layer

bool FlowIs(double flow) { return NumberIs(Of(obj::System, kslVar_flow), flow); }

// The brains of the computer players, by flow.
void MakeBrains(CInstance* self, CInstance* other) {
    switch (Int(RealOf(obj::System, kslVar_flow))) {
    case kTitleFlow:
        createBrainForPlayer(self, other, 1);
        createBrainForPlayer(self, other, 2);
        break;
    case kArcadeFlow:
    case kOneComputerFlow: createBrainForPlayer(self, other, 2); break;
    default: break;
    }
}

bool FlowHasMusic() {
    for (double flow : {kArcadeFlow, kTitleFlow, kLadderFlow, kLocalFlow, kLobbyFlow}) {
        if (FlowIs(flow)) return true;
    }
    return false;
}

// What each player's fencer, entry points and sword are called.
struct Side {
    double player;
    const CompiledNameCell& instance;
    const CompiledNameCell& sword;
    int32_t matchEntry, roomEntry, fencer;
};
const Side kSides[] = {
    {1, kslVar_yellowInstance, kslVar_yellowSword, obj::YellowPlayerMatchEntryPoint, obj::YellowPlayerRoomEntryPoint,
     obj::YellowPlayer},
    {2, kslVar_orangeInstance, kslVar_orangeSword, obj::OrangePlayerMatchEntryPoint, obj::OrangePlayerRoomEntryPoint,
     obj::OrangePlayer},
};

// The leader enters at its room entry point; with a sword it is dropped
// pixel by pixel onto the ground below.
void EnterLeading(CInstance* self, CInstance* other, const Side& side) {
    double fencer = spawn_player(self, other, RealOf(side.roomEntry, kslVar_x), RealOf(side.roomEntry, kslVar_y),
                                 side.player);
    Set(self, side.instance, fencer);
    if (!Is(self, side.sword)) return;
    for (With w(self, other, fencer); w.Next();) {
        set_weapon_type(self, other, swordWeapon);
        while (!checkBelow(self, other) && Lt(Real(self, kslVar_y), Real(self, kslVar_room_height))) {
            Add(self, kslVar_y, 1);
        }
    }
}

// Room start's placing: a face-off warps both players in at the match
// entry points; otherwise the leading player enters.
void PlaceFencers(CInstance* self, CInstance* other) {
    bool matchEntry = false, anyEntry = false;
    for (const Side& side : kSides) {
        matchEntry = matchEntry || Exists(self, other, side.matchEntry);
        anyEntry = anyEntry || Exists(self, other, side.matchEntry) || Exists(self, other, side.roomEntry);
    }
    if (!anyEntry) return;
    if (Int(Real(self, kslVar_faceoff)) > 0 && matchEntry) {
        for (const Side& side : kSides) {
            warp_in_player(self, other, RealOf(side.matchEntry, kslVar_x),
                           RealOf(side.matchEntry, kslVar_y) - kWarpHeight, side.player);
        }
        return;
    }
    for (const Side& side : kSides) {
        if (Eq(Real(self, kslVar_leadingPlayerIndex), side.player)) EnterLeading(self, other, side);
    }
}

// A clean-play or perfect flag and what it earns.
struct Feat {
    const CompiledNameCell& flag;
    const char* achievement;
};
const Feat kLevelFeats[] = {{kslVar_cleanHands, "cleanHands"},
                            {kslVar_cleanFeet, "cleanFeet"},
                            {kslVar_cleanSword, "cleanSword"},
                            {kslVar_perfect, "dominatedSinglePlayerLevel"}};
const Feat kRunFeats[] = {{kslVar_perfect, "dominatedSinglePlayerGame"},
                          {kslVar_cleanHands, "cleanHandsGame"},
                          {kslVar_cleanFeet, "cleanFeetGame"},
                          {kslVar_cleanSword, "cleanSwordGame"}};

// The arcade level won by player 1: its achievements, and the run's clean
// and perfect flags cleared where this level was not; the last level's
// time and the run's own achievements.
void ArcadeEnd(CInstance* self, CInstance* other) {
    if (!(Int(Real(self, kslVar_finished)) > 0 && Eq(Real(self, kslVar_leadingPlayerIndex), 1))) return;
    achieve(self, other, "beatLevel");
    for (const Feat& f : kLevelFeats) {
        if (Is(self, f.flag)) {
            achieve(self, other, f.achievement);
        } else {
            SetEach(self, other, obj::ArcadeMode, f.flag, 0);
        }
    }
    for (With w(self, other, obj::ArcadeMode); w.Next();) {
        double rungs = Call(kslFunc_ds_map_size, self, other, Get(self, kslVar_personalityMap)).Real();
        if (Lt(Real(self, kslVar_level), rungs)) continue;
        saveSpeedrunScore(self, other);
        if (Le(Real(self, kslVar_framesElapsed), kQuickLadder)) achieve(self, other, "beatSinglePlayerQuickly");
        for (const Feat& f : kRunFeats) {
            if (Is(self, f.flag)) achieve(self, other, f.achievement);
        }
    }
}

// The room that follows the match, by flow; other flows keep the room.
void GoOn(CInstance* self, CInstance* other) {
    auto go = [&](double room) { Call(kslFunc_room_goto, self, other, room); };
    switch (Int(RealOf(obj::System, kslVar_flow))) {
    case kTitleFlow: go(rm::rMainMenu); break;
    case kArcadeFlow:
        ArcadeEnd(self, other);
        go(rm::rMatchStats);
        break;
    case kLadderFlow: go(rm::rShowLadder); break;
    case kLocalFlow: go(rm::rMatchStats); break;
    case kLobbyFlow: stripTransitionTo(self, other, rm::rShowLobbies); break;
    case kTutorialFlow: stripTransitionTo(self, other, rm::rMainMenu); break;
    default: break;
    }
}

// The debug keys act only in debug mode in the development release.
void DebugBrainKey(CInstance* self, CInstance* other, double player, double amount) {
    if (!Eq(Real(self, kslVar_debug_mode), 1) || !Eq(GlobalReal(kslVar_RELEASE_MODE), 4)) return;
    addToPlayerIndexBrain(self, other, player, amount);
}

}  // namespace

void Match_PrefillInputMaps(CInstance* self, CInstance* other, double delay) {
    for (double frame = 0; Le(frame, delay); ++frame) {
        for (int player = 1; player <= 2; ++player) {
            Call(kslFunc_ds_map_add, self, other, Get(self, kslVar_inputMap, At(player)), frame,
                 Call(kslFunc_ds_grid_create, self, other, 6, 1));
        }
    }
}

void ksl_Object_Match_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    auto newList = [&] { return Call(kslFunc_ds_list_create, self, other); };
    auto newMap = [&] { return Call(kslFunc_ds_map_create, self, other); };
    killEvery(self, other, obj::Man);
    Set(self, kslVar_z, 0);
    Call(kslFunc_show_debug_message, self, other, "match start");
    for (const CompiledNameCell* var : {&kslVar_yellowInstance, &kslVar_orangeInstance, &kslVar_priorityInstance}) {
        Set(self, *var, kNoone);
    }
    Set(self, kslVar_flyingWeapons, newList());
    Set(self, kslVar_pickupContainers, newList());
    Set(self, kslVar_yellowSword, 1);
    Set(self, kslVar_orangeSword, 1);
    killEvery(self, other, obj::MatchStats);
    make(self, other, obj::MatchStats);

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
    Value limit = Of(obj::System, kslVar_time_limit);
    Set(self, kslVar_useCountDownTimer, Call(kslFunc_clamp, self, other, limit, 0, 1));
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
    Match_PrefillInputMaps(self, other, delay);

    MakeBrains(self, other);
    Set(self, kslVar_faceoffWinner, 0);
    for (const CompiledNameCell* var : {&kslVar_perfect, &kslVar_cleanHands, &kslVar_cleanFeet, &kslVar_cleanSword}) {
        Set(self, *var, 1);
    }
    Set(self, kslVar_sound, -1);
    if (FlowHasMusic()) make(self, other, obj::LayeredMusic);
    for (int player = 1; player <= 2; ++player) {
        Set(self, kslVar_comeback, 0, At(player));
        Set(self, kslVar_prometheus, 1, At(player));
    }
    Set(self, kslVar_cancelWhereTo, 0);
    if (!Exists(self, other, obj::Tutorial)) setCameraLeftX(self, other, 0);
}

void ksl_Object_Match_Other_4(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Value line("entered ");
    line += Call(kslFunc_room_get_name, self, other, Get(self, kslVar_room));
    Call(kslFunc_show_debug_message, self, other, line);
    const bool tutorial = Exists(self, other, obj::Tutorial);  // which holds the camera itself
    if (!tutorial) setCameraLeftX(self, other, 0);
    make(self, other, obj::Arrow);
    reset_spawn_timer(self, other, Real(self, kslVar_spawnDelay));
    make(self, other, obj::ClashPosition);
    PlaceFencers(self, other);
    if (!tutorial) setCameraCenterX(self, other, Real(self, kslVar_room_width) * 0.5);
    Set(self, kslVar_pCameraCenterX, cameraCenterX(self, other));
    Set(self, kslVar_pCameraCenterY, cameraCenterY(self, other));
    Set(self, kslVar_firstFrameOfRoom, 1);
    // The sudden-death room's own start does not jump again.
    if (!Is(self, kslVar_sudden_death) && suddenDeathOnlyEnabled(self, other)) startSuddenDeath(self, other);
    // The room feat: player 1 is rewarded going right, player 2 going left.
    Set(self, kslVar_prometheus, 0, At(1));
    Set(self, kslVar_prometheus, 0, At(2));
    const int32_t room = Int(Real(self, kslVar_room));
    if (room == rm::rCastleRightB) Set(self, kslVar_prometheus, 1, At(1));
    if (room == rm::rCastleLeftB) Set(self, kslVar_prometheus, 1, At(2));
}

// 180 steps after the winner is declared.
void ksl_Object_Match_Alarm_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    kill(self, other, Id(self));
}

void ksl_Object_Match_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    // On the listener, so that a sound played at the Match has no offset.
    Set(self, kslVar_x, RealOf(obj::Ear, kslVar_x));
    Set(self, kslVar_y, RealOf(obj::Ear, kslVar_y));
    if (!Is(self, kslVar_finished)) SetEach(self, other, obj::MatchStats, kslVar_frames, Of(obj::System, kslVar_frame));
    // The first player to hold the right of way; player 1 stays perfect
    // while nobody else ever leads and it never loses the lead.
    const Value leader = Get(self, kslVar_leadingPlayerIndex);
    if (NumberIs(Get(self, kslVar_faceoffWinner), 0)) Set(self, kslVar_faceoffWinner, leader);
    if (NumberIs(leader, 2) || (NumberIs(leader, 0) && !NumberIs(Get(self, kslVar_faceoffWinner), 0))) {
        Set(self, kslVar_perfect, 0);
    }
    // Online: the worm's zone is live and every fencer is gone.
    if (!FlowIs(kLobbyFlow)) return;
    for (With zone(self, other, obj::GorvathZone); zone.Next();) {
        if (Is(self, kslVar_active) && Call(kslFunc_instance_number, self, other, obj::Man).Int() == 0) {
            kill(self, other, obj::Match);
        }
    }
}

void ksl_Object_Match_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (IsOf(obj::System, kslVar_showInputs)) drawInputMap(self, other);
    // Without the GUI surface there is nothing to draw the time on.
    if (!Call(kslFunc_surface_set_target, self, other, Of(obj::System, kslVar_gui)).True()) return;
    if (!FlowIs(kTitleFlow) && !Is(self, kslVar_faceoff)) {
        countDownStyleNormal(self, other);
        const Value warning = Call(kslFunc_make_color_hsv, self, other, 0, 200, 255);
        Value text("");
        const double left = Real(self, kslVar_countDownTimer);
        if (Is(self, kslVar_sudden_death)) {
            Call(kslFunc_draw_set_colour, self, other, warning);
            text = Value("SUDDEN DEATH");
        } else if (Int(Real(self, kslVar_useCountDownTimer)) > 0 && Gt(left, 0) && !inVictoryLap(self, other)) {
            if (Le(left, kWarningSteps)) Call(kslFunc_draw_set_colour, self, other, warning);
            text = getTime(self, other, left + 1, false);
        }
        // A grey shadow one pixel below the text.
        const Value colour = Call(kslFunc_draw_get_colour, self, other);
        Call(kslFunc_draw_set_colour, self, other, kGrey);
        Call(kslFunc_draw_text, self, other, kTextX, kTextY + 1, text);
        Call(kslFunc_draw_set_colour, self, other, colour);
        Call(kslFunc_draw_text, self, other, kTextX, kTextY, text);
        Call(kslFunc_draw_set_colour, self, other, kWhite);
    }
    Call(kslFunc_surface_reset_target, self, other);
}

// Who carries a sword into the next room; the old room's swords in flight
// and pick-ups are forgotten.
void ksl_Object_Match_Other_5(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    for (const Side& side : kSides) {
        for (With w(self, other, side.fencer); w.Next();) {
            // Here self is the fencer and other the Match.
            Set(other, side.sword, NumberIs(Value(get_weapon_type(self, other)), fistWeapon) ? 0 : 1);
        }
    }
    Call(kslFunc_ds_list_clear, self, other, Get(self, kslVar_flyingWeapons));
    Call(kslFunc_ds_list_clear, self, other, Get(self, kslVar_pickupContainers));
}

void ksl_Object_Match_Destroy_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    destroyInputMap(self, other, 1);
    destroyInputMap(self, other, 2);
    Call(kslFunc_ds_map_destroy, self, other, Get(self, kslVar_stateHashMap));
    destroyAllStates(self, other);
    Call(kslFunc_ds_list_destroy, self, other, Get(self, kslVar_stateBuffer));
    kill(self, other, obj::Brain);
    for (const CompiledNameCell* list : {&kslVar_flyingWeapons, &kslVar_pickupContainers, &kslVar_parallaxTileLayers}) {
        Call(kslFunc_ds_list_destroy, self, other, Get(self, *list));
    }
    const Value sound = Get(self, kslVar_sound);
    if (!NumberIs(sound, -1)) Call(kslFunc_audio_stop_sound, self, other, sound);
    kill(self, other, obj::LayeredMusic);
    Call(kslFunc_show_debug_message, self, other, "killed match");
    kill(self, other, obj::Tutorial);
    if (!Is(self, kslVar_cancelWhereTo)) GoOn(self, other);
}

// F6 to F9: player 1's or 2's brain harder or easier, made or removed.
void ksl_Object_Match_KeyPress_117(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    DebugBrainKey(self, other, 1, 0.1);
}

void ksl_Object_Match_KeyPress_118(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    DebugBrainKey(self, other, 2, 0.1);
}

void ksl_Object_Match_KeyPress_119(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    DebugBrainKey(self, other, 1, -0.1);
}

void ksl_Object_Match_KeyPress_120(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    DebugBrainKey(self, other, 2, -0.1);
}

void Match_List(CInstance* self, CInstance* other, const CompiledNameCell& list, double id) {
    for (With w(self, other, obj::Match); w.Next();) Call(kslFunc_ds_list_add, self, other, Get(self, list), id);
}

void Match_Unlist(CInstance* self, CInstance* other, const CompiledNameCell& list, double id) {
    for (With w(self, other, obj::Match); w.Next();) {
        const Value entries = Get(self, list);
        const double at = Call(kslFunc_ds_list_find_index, self, other, entries, id).Real();
        if (!Eq(at, -1)) Call(kslFunc_ds_list_delete, self, other, entries, at);
        Call(kslFunc_ds_list_sort, self, other, entries, 1);
    }
}
