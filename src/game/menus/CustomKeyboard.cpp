// CustomKeyboard: the controls screen. It writes the row labels of both
// players once into its canvas, places each player's binding buttons (a
// keyboard and a gamepad column, one row per input), the "reset" and mode
// buttons and the shared "save layout" and "back to main menu", and starts
// a match on a local session so that both fencers play with the bindings
// as they change. Escape leaves for the main menu; leaving by any way
// drops the bindings that were not saved.
#include "GameCode.h"
#include "fencer/Camera.h"
#include "input/ButtonQueries.h"
#include "input/keyweave/CustomControlsFile.h"
#include "match/GeneralUtilities.h"
#include "menus/ControlsScreen.h"
#include "menus/DebugTraceLine.h"
#include "modes/Flows.h"
#include "modes/PlayerColoursAndTimeText.h"
#include "presentation/ConsoleFrameRateAverageAndTextStyles.h"
#include "zq/core/PlayerQueries.h"
#include "zq/core/SlotOwnershipOperations.h"
#include "zq/sessions/HostingJoiningStartingAndResetting.h"

using namespace ksl;

namespace {

// The rows: left, right, up, down, attack, jump, start, back.
constexpr double kRows[] = {0, 1, 2, 3, 5, 4, 10, 9};
constexpr double kRowHeight = 11;
constexpr double kCanvasWidth = 320, kCanvasHeight = 200;
constexpr double vk_escape = 27;
constexpr double ds_type_list = 2;

double Place(CInstance* self, CInstance* other, double x, double y, double object) {
    return Call(kslFunc_instance_create, self, other, x, y, object).Real();
}

void SetUp(double button, double player, double action, double joystick) {
    SetOf(button, kslVar_playerIndex, player);
    if (!Lt(action, 0)) SetOf(button, kslVar_action, action);
    SetOf(button, kslVar_joystick, joystick);
}

// One player's half: the labels into the canvas, then the buttons.
void PlayerColumns(CInstance* self, CInstance* other, double player) {
    const double colX = cameraLeft(self, other) + 46 + (Eq(player, 2) ? 160 : 0);
    const double padX = colX + Call(kslFunc_sprite_get_width, self, other, spr::sControlButton).Real() + 3;
    const double list = Real(self, kslVar_buttonOrder);
    const double rows = Call(kslFunc_ds_list_size, self, other, list).Real();
    double rowY = 0;
    for (double i = 0; Lt(i, rows); ++i) {
        const double action = Call(kslFunc_ds_list_find_value, self, other, list, i).Real();
        rowY = cameraTop(self, other) + 48 + kRowHeight * i;
        Call(kslFunc_draw_set_colour, self, other, getPlayerColor(self, other, player));
        drawSetHV(self, other, 2, 0);
        Call(kslFunc_draw_set_font, self, other, fnt::fMenu);
        Call(kslFunc_draw_text, self, other, colX - 2, rowY - 3, input_constant_to_string(action));
        SetUp(Place(self, other, colX, rowY, obj::ControlButton), player, action, 0);
        SetUp(Place(self, other, padX, rowY, obj::ControlButton), player, action, 1);
    }
    rowY += kRowHeight;
    SetUp(Place(self, other, colX, rowY, obj::Default), player, -1, 0);
    SetUp(Place(self, other, padX, rowY, obj::Default), player, -1, 1);
    rowY += kRowHeight;
    const double direct = Place(self, other, padX, rowY, obj::Direct);
    SetOf(direct, kslVar_playerIndex, player);
    for (With w(self, other, direct); w.Next();) Call(kslFunc_event_user, self, other, 0);
}

// Centred across the view, y below its bottom edge less 32.
void PlaceCentred(CInstance* self, CInstance* other, double object, double below) {
    const double button = Place(self, other, cameraCenterX(self, other), cameraBottom(self, other) - 32 + below, object);
    SetOf(button, kslVar_x, RealOf(button, kslVar_x) - RealOf(button, kslVar_sprite_width) / 2);
}

void FreeOwned(CInstance* self, CInstance* other) {
    const Value list = Get(self, kslVar_buttonOrder);
    if (Call(kslFunc_ds_exists, self, other, list, ds_type_list).True())
        Call(kslFunc_ds_list_destroy, self, other, list);
    freeSurfaceIn(self, other, kslVar_canvas);
    // Freed once: a later list or surface may take the same ids.
    Set(self, kslVar_buttonOrder, -1);
    Set(self, kslVar_canvas, -1);
}

}  // namespace

void ksl_Object_CustomKeyboard_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const double list = Call(kslFunc_ds_list_create, self, other).Real();
    for (double row : kRows) Call(kslFunc_ds_list_add, self, other, list, row);
    Set(self, kslVar_buttonOrder, list);
    Set(self, kslVar_canvas, surface_create_and_clear(kCanvasWidth, kCanvasHeight));
    Call(kslFunc_surface_set_target, self, other, Get(self, kslVar_canvas));
    for (double player : {1.0, 2.0}) PlayerColumns(self, other, player);
    Call(kslFunc_surface_reset_target, self, other);
    PlaceCentred(self, other, obj::SaveControls, 0);
    PlaceCentred(self, other, obj::BackToMainMenuButton, kRowHeight);
    // Both slots of a session without a socket are this machine's. Its
    // flow start makes the flow a versus match's, so the screen's own flow
    // comes after it: the match gathers both players' inputs every frame
    // and never counts down.
    zq_host(self, other, -1);
    zq_player_occupy(self, other, 1);
    zq_start(self, other);
    SetOf(obj::System, kslVar_flow, kCountDownFlow);
    make(self, other, obj::Match);
    make(self, other, obj::Cursor);
}

void ksl_Object_CustomKeyboard_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (!Call(kslFunc_keyboard_check_pressed, self, other, vk_escape).True()) return;
    SetOf(obj::System, kslVar_flow, kTitleFlow);
    kill(self, other, obj::Match);  // its end goes to the main menu
    zq_reset(self, other);
    Value line("exit controls");
    ScriptValue* values[] = {line.Raw()};
    ksl::trace(self, other, 1, values);
}

// The session of this screen ends with it, and every player with a saved
// file gets it back.
void ksl_Object_CustomKeyboard_Other_5(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (IsGlobal(kslVar_g_zq_flow_is_active) && Eq(zq_player_count_local(self, other), 2)) zq_reset(self, other);
    inEveryInputManager(self, other, keyweave_load_custom_controls);
    FreeOwned(self, other);
}

void ksl_Object_CustomKeyboard_Destroy_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    FreeOwned(self, other);
}

// A lost canvas comes back empty: the labels are not written again.
void ksl_Object_CustomKeyboard_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    drawSetNormal(self, other);
    if (!surfaceExistsIn(self, other, kslVar_canvas))
        Set(self, kslVar_canvas, surface_create_and_clear(kCanvasWidth, kCanvasHeight));
    Call(kslFunc_draw_surface, self, other, Get(self, kslVar_canvas), cameraLeft(self, other), cameraTop(self, other));
}
