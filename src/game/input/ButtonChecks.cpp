/*
 * Answers questions about the players' buttons from recorded input: each player has a map from
 * frame number to a grid of button values. Frames may lack a grid, and the last one before them
 * then still holds. The down, pressed and combo checks all end in checkButton and differ in how
 * far back they look and whether they want a change or a held button. The variants may answer
 * first, and destroyInputMap frees a player's whole record.
 */
#include "input/ButtonChecks.h"

#include "modes/GameVariants.h"

namespace ksl {

namespace {

// Player indices other than 1 and 2 have no map: every check gives 0.
bool KnownPlayer(double playerIndex) { return Eq(playerIndex, 1) || Eq(playerIndex, 2); }

// The readers run tens of times a frame and look up to 60 frames back:
// they find the map once and read it and the grids directly, with the
// built-ins' meaning, under one lock.
double Cell(const ScriptValue* grid, int button) {
    const ScriptValue* cell = Ds_GridCell(Num(grid), button, 0);
    return cell ? Num(cell) : 0;
}

}  // namespace

bool checkButton(CInstance* self, CInstance* other, double playerIndex, double button, double frameOffset,
                 bool pressedOnly) {
    ScriptTraceScope trace("ksl_Script_checkButton");
    if (!KnownPlayer(playerIndex)) return false;
    int b = Int(button);
    // Codes 8 and 9 depend on the facing: at facingXScale 1 they read buttons 1 and 0, at -1 the
    // reverse. This must happen before the loop below, where self becomes the match.
    if (b == 8) b = Gt(Real(self, kslVar_facingXScale), 0.5) ? 1 : 0;
    else if (b == 9) b = Gt(Real(self, kslVar_facingXScale), 0.5) ? 0 : 1;
    double now = RealOf(obj::System, kslVar_frame);
    DsLock lock;
    for (With w(self, other, obj::Match); w.Next();) {
        DsMapView map(Get(self, kslVar_inputMap, At(playerIndex)).Real());
        double f = now - frameOffset;
        const ScriptValue* grid = nullptr;
        while (f >= 0 && !(grid = map.Find(f))) --f;
        if (!grid) continue;  // no starting value: this match gives no answer
        double prev = Cell(grid, b), cur = prev;
        // The first frame only supplies the value to compare with, so a press counts from the
        // frame after it: an offset of 4 at frame 100 finds changes in frames 97 to 100.
        for (f = now - frameOffset; f <= now; ++f) {
            if ((grid = map.Find(f))) {
                cur = Cell(grid, b);
                if (pressedOnly && Eq(cur, 1) && Eq(prev, 0)) return true;
                prev = cur;
            }
            // Stands outside the grid test so that a button still down from an earlier grid counts
            // in frames that have none.
            if (!pressedOnly && Gt(cur, 0.5)) return true;
        }
    }
    return false;
}

bool checkPlayerIndexButtonDown(CInstance* self, CInstance* other, double playerIndex, double button) {
    ScriptTraceScope trace("ksl_Script_checkPlayerIndexButtonDown");
    if (variantInterrupt(self, other, playerIndex, button)) return true;
    return checkButton(self, other, playerIndex, button, 0, false);
}

bool checkPlayerIndexButtonPressed(CInstance* self, CInstance* other, double playerIndex, double button) {
    ScriptTraceScope trace("ksl_Script_checkPlayerIndexButtonPressed");
    if (variantInterrupt(self, other, playerIndex, button)) return true;
    // An offset of 1 compares this frame with the one before it, so a button kept down is reported
    // only once.
    return checkButton(self, other, playerIndex, button, 1, true);
}

bool checkGlobalButtonPressed(CInstance* self, CInstance* other, double button) {
    ScriptTraceScope trace("ksl_Script_checkGlobalButtonPressed");
    return checkPlayerIndexButtonPressed(self, other, 1, button) ||
           checkPlayerIndexButtonPressed(self, other, 2, button);
}

bool checkPlayerIndexCombo(CInstance* self, CInstance* other, double playerIndex, double combo) {
    ScriptTraceScope trace("ksl_Script_checkPlayerIndexCombo");
    // Combo 0 is the only one known; any other number gives false.
    if (Int(combo) != 0 || throwsDisabled(self, other)) return false;
    // The two presses may come in either order and in different frames, as long as each falls
    // within the last four frames, the current one included.
    return checkButton(self, other, playerIndex, 2, 4, true) && checkButton(self, other, playerIndex, 5, 4, true);
}

double findLastInput(CInstance*, CInstance*, double playerIndex) {
    ScriptTraceScope trace("ksl_Script_findLastInput");
    if (!KnownPlayer(playerIndex)) return -1;
    DsLock lock;
    DsMapView map(Of(obj::Match, kslVar_inputMap, At(playerIndex)).Real());
    // The search starts one frame back, so the current frame's grid is never returned. The result
    // is the grid's id, or -1 when frames 1 and up hold none.
    for (double f = RealOf(obj::System, kslVar_frame) - 1; f >= 1; --f) {
        if (const ScriptValue* grid = map.Find(f)) return Num(grid);
    }
    return -1;
}

void destroyInputMap(CInstance* self, CInstance* other, double playerIndex) {
    ScriptTraceScope trace("ksl_Script_destroyInputMap");
    if (!KnownPlayer(playerIndex)) return;
    Value map = Of(obj::Match, kslVar_inputMap, At(playerIndex));
    while (Gt(Call(kslFunc_ds_map_size, self, other, map).Real(), 0)) {
        Value key = Call(kslFunc_ds_map_find_first, self, other, map);
        // Destroying a map does not free the grids whose ids it holds, so each grid goes first,
        // while its key can still find it. Deleting the key then shrinks the map, which is what
        // ends the loop.
        Call(kslFunc_ds_grid_destroy, self, other, Call(kslFunc_ds_map_find_value, self, other, map, key));
        Call(kslFunc_ds_map_delete, self, other, map, key);
    }
    Call(kslFunc_ds_map_destroy, self, other, map);
}

}  // namespace ksl

KSL_SCRIPT(checkButton)
KSL_SCRIPT(checkPlayerIndexButtonDown)
KSL_SCRIPT(checkPlayerIndexButtonPressed)
KSL_SCRIPT(checkGlobalButtonPressed)
KSL_SCRIPT(checkPlayerIndexCombo)
KSL_SCRIPT(findLastInput)
KSL_SCRIPT(destroyInputMap)

// Takes nothing, does nothing.
ScriptValue* ksl_Script_getGridForJoySlot(CInstance*, CInstance*, ScriptValue* result, int, ScriptValue**) {
    return ksl::Return(result, 0);
}
