#pragma once
// The game's small general-purpose scripts: chances and number wrapping,
// stepping through options, making and removing instances, texts of
// booleans, stages and players, a hexadecimal buffer dump, and a few
// drawing routines. Typed forms for C++ callers; each script's
// ksl_Script_ entry takes the same arguments as values.

#include "GameCode.h"

namespace ksl {

double millis_to_frames(double milliseconds);
double makeItAOne(double x);
// One draw of the engine's generator per call.
double prob(double percentage);
double wrap(double v, double m);
double cycle(double v, double lo, double hi);
double getFacingFromXtoX(double x1, double x2);

// The options are the values after the fixed arguments.
Value select(double index, int count, ScriptValue* const* options);
Value select_next(const ScriptValue* current, int count, ScriptValue* const* options);
Value select_prev(const ScriptValue* current, int count, ScriptValue* const* options);
Value select_delta(const ScriptValue* current, double delta, int count, ScriptValue* const* options);

// A new instance of the object at (0, 0); its id.
double make(CInstance* self, CInstance* other, double object);
// Destroys every instance the reference names; the object's name, or
// "unknown" when none exists.
Value kill(CInstance* self, CInstance* other, double target);
void killEvery(CInstance* self, CInstance* other, double target);
Value get_name_from_id(double target);
double getRoomCode();
// Both of the caller's image scales.
void scale(CInstance* self, double factor);

const char* boolstr(double v);
const char* getLevelName(double level);
Value getPlayerIndexString(const Value& playerIndex);

// The outline (x, y)-(x + w, y + h) and its filled fraction from the left,
// in the current colour; then the colour is white.
void drawSlider(double x, double y, double w, double h, double fraction);
// Clears the surface to transparent; draw state and target reset.
void surface_clear(double surface);
double surface_create_and_clear(double width, double height);
// Whether the surface the caller's variable holds exists (the device may
// have lost it), and freeing it only if it does.
bool surfaceExistsIn(CInstance* self, CInstance* other, const CompiledNameCell& var);
void freeSurfaceIn(CInstance* self, CInstance* other, const CompiledNameCell& var);
void showDialog(CInstance* self, CInstance* other, const Value& text);
// show_message: the text in a modal message box.
void ShowMessage(CInstance* self, CInstance* other, const char* text);

}  // namespace ksl
