// InputRemappingManager: builds the remapping screen of the player in
// editPlayerSlot when the room starts: the names of the player's named
// inputs drawn once into a canvas of the room's size, a key cell and a
// gamepad cell per name, the two "default" buttons, "save mapping", the
// interface toggle and "BACK". A canvas lost with the device restarts the
// room, which builds the screen again (the bindings live in the manager).
#include "input/keyweave/RemapScreen.h"
#include "presentation/Colours.h"

using namespace ksl;

namespace {

constexpr double kRemapRight = 2, kRemapMiddle = 1;
constexpr double kFirstRow = 54, kGap = 3;  // pixels
constexpr double kNamesLeftOfCells = 64;     // the names end this far left of the key cells
constexpr double kColumnGap = 64;            // between the key and the gamepad cells

double SpriteSize(CInstance* self, CInstance* other, const CompiledNameCell& query, int32_t sprite) {
    return Call(query, self, other, sprite).Real();
}

double Create(CInstance* self, CInstance* other, double x, double y, int32_t object) {
    return Call(kslFunc_instance_create, self, other, x, y, object).Real();
}

}  // namespace

void ksl_Object_InputRemappingManager_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const double width = Real(self, kslVar_room_width), height = Real(self, kslVar_room_height);
    const double thinWidth = SpriteSize(self, other, kslFunc_sprite_get_width, spr::sThinButton);
    const double thinHeight = SpriteSize(self, other, kslFunc_sprite_get_height, spr::sThinButton);
    const double fatWidth = SpriteSize(self, other, kslFunc_sprite_get_width, spr::sFatButton);
    const double fatHeight = SpriteSize(self, other, kslFunc_sprite_get_height, spr::sFatButton);
    Set(self, kslVar_canvas, Call(kslFunc_surface_create, self, other, width, height));
    Call(kslFunc_surface_set_target, self, other, Get(self, kslVar_canvas));
    const double column = width / 2 - 25;
    Create(self, other, 80, 200, obj::ToggleDirectInput);

    // The rows; without a manager to edit there are none, and the buttons
    // below them take the first row's place.
    double y = kFirstRow - (thinHeight + kGap);
    double manager = remapManager(self, other);
    if (!Lt(manager, 0)) {
        Value inputs = Of(manager, kslVar_inputs);
        int count = Call(kslFunc_ds_list_size, self, other, inputs).Int();
        Call(kslFunc_draw_set_colour, self, other, kBlack);
        Call(kslFunc_draw_set_font, self, other, fnt::fButton);
        Call(kslFunc_draw_set_halign, self, other, kRemapRight);
        Call(kslFunc_draw_set_valign, self, other, kRemapMiddle);
        for (int i = 0; i < count; ++i) {
            y = kFirstRow + i * (thinHeight + kGap);
            Value name = Call(kslFunc_ds_list_find_value, self, other, inputs, i);
            Call(kslFunc_draw_text, self, other, column - kNamesLeftOfCells, y, name);
            double keys = Create(self, other, column, y, obj::SetInput);
            SetOf(keys, kslVar_input, name);
            double pads = Create(self, other, column + thinWidth + kColumnGap, y, obj::SetInput);
            SetOf(pads, kslVar_input, name);
            SetOf(pads, kslVar_gamepad, 1);
        }
    }
    Call(kslFunc_draw_set_colour, self, other, kWhite);
    Call(kslFunc_surface_reset_target, self, other);

    y += thinHeight + kGap;
    SetOf(Create(self, other, column, y, obj::LoadDefaultInputs), kslVar_gamepad, 0);
    SetOf(Create(self, other, column + fatWidth + kColumnGap, y, obj::LoadDefaultInputs), kslVar_gamepad, 1);
    y += fatHeight + kGap;
    Create(self, other, column + thinWidth / 2 + 32, y, obj::SaveInputMapping);
    Create(self, other, 80, 50, obj::GoToExampleRoom);
}

void ksl_Object_InputRemappingManager_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Value canvas = Get(self, kslVar_canvas);
    if (Call(kslFunc_surface_exists, self, other, canvas).True()) {
        Call(kslFunc_draw_surface, self, other, canvas, 0, 0);
    } else {
        Call(kslFunc_room_restart, self, other);
    }
}

// Leaving the room runs the Destroy.
void ksl_Object_InputRemappingManager_Other_5(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_instance_destroy, self, other);
}

void ksl_Object_InputRemappingManager_Destroy_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Value canvas = Get(self, kslVar_canvas);
    if (Call(kslFunc_surface_exists, self, other, canvas).True())
        Call(kslFunc_surface_free, self, other, canvas);
}
