/*
 * Does small shared jobs for C++ callers and for scripts, whose entries at the bottom read the
 * argument array and pass it on to the typed functions. The three stepping selects share one
 * search for the current option, and select_delta then wraps its position through cycle. Removal
 * goes through kill: killEvery calls it per instance, and showDialog uses killEvery to clear old
 * boxes before making a new one. The drawing routines work on the engine's global colour, alpha,
 * blend mode and target, so what each one leaves behind matters to whatever draws next.
 */
#include "match/GeneralUtilities.h"

#include <cmath>
#include <string>

#include "Code/Error.h"
#include "Graphics/Graphics_Draw.h"
#include "Graphics/Graphics_Surface.h"
#include "Graphics_API/RenderStateCache.h"
#include "Object/Object_Main.h"
#include "Function/Function_Math.h"

namespace ksl {

namespace {

constexpr uint32_t kWhite = 16777215;

// Where stepping through options starts: the first option equal to the
// current value, else the last option.
int FindOption(const ScriptValue* current, int count, ScriptValue* const* options) {
    // The first match wins, so options should be distinct. With a, b, a, c the value a is found at
    // 0 even when the caller meant the third, and stepping forward goes a, b, a, b and never
    // reaches c.
    for (int i = 0; i < count; ++i) {
        if (ScriptValue_Compare(current, options[i], kEpsilon) == 0) return i;
    }
    // An unknown value counts as standing on the last option, so a step forward lands on the
    // first. For a count of 0 this would be -1, which is why the callers return before searching
    // an empty list.
    return count - 1;
}

// The options of a script call: the arguments from `first` on.
int OptionCount(int argc, int first) { return argc > first ? argc - first : 0; }

// There are 26 names, and random_name draws an index with 25 as its bound. Adding or removing a
// name means changing that bound too.
const char* const kNames[] = {"bragi", "idunn",  "ull",    "skade",  "gerd", "frey",  "freya", "heimdall", "sif",
                              "thor",  "noss",   "modi",   "magni",  "hoenir", "odin", "lodur", "frigg",   "gefjon",
                              "saga",  "tyr",    "nanna",  "balder", "hod",  "loki",  "vidar", "hermod"};

}  // namespace

// ---- Numbers and choices -----------------------------------------------------------------------

double millis_to_frames(double milliseconds) {
    ScriptTraceScope trace("ksl_Script_millis_to_frames");
    // Rounds up, so a wait never comes out shorter than asked: 500 ms gives 30 frames, and 510 ms
    // gives 30.6 and so 31.
    return std::ceil(milliseconds / 1000 * 60);
}

// The sign as 1 or -1, with no zero result: 0 itself gives -1.
double makeItAOne(double x) {
    ScriptTraceScope trace("ksl_Script_makeItAOne");
    return Gt(x, 0) ? 1 : -1;
}

double prob(double percentage) {
    ScriptTraceScope trace("ksl_Script_prob");
    // The draw must lie below the percentage by more than twice the epsilon, so a draw equal to it
    // fails. With 25, a draw of 10 gives 1 and a draw of 25 gives 0.
    return Math_Random(100) - percentage < -2 * kEpsilon ? 1 : 0;
}

// The stated loops never end for m <= 0; no caller passes one.
double wrap(double v, double m) {
    ScriptTraceScope trace("ksl_Script_wrap");
    if (!Gt(m, 0)) {
        Error_Runtime("wrap: the range %g is not positive", m);
        return v;
    }
    while (Gt(v, m)) v -= m;
    while (Lt(v, 0)) v += m;
    // Both ends are kept: v equal to m is not reduced, so the result runs from 0 to m inclusive.
    // With m = 3, 7 becomes 1 but 6 stops at 3, not 0. Use cycle where the upper end must fold
    // back to the lower.
    return v;
}

// The stated remainder divides by zero for hi = lo; no caller passes it.
double cycle(double v, double lo, double hi) {
    ScriptTraceScope trace("ksl_Script_cycle");
    if (Eq(hi, lo)) {
        Error_Runtime("cycle: the range from %g to %g is empty", lo, hi);
        return v;
    }
    // The remainder can be negative for v below lo, and one range is then added. cycle(-1, 0, 4)
    // goes from -1 to 3, and cycle(4, 0, 4) gives 0, so for lo below hi the upper end is never
    // returned.
    double d = Mod(v - lo, hi - lo);
    if (Lt(d, 0)) d += hi - lo;
    return lo + d;
}

double getFacingFromXtoX(double x1, double x2) {
    ScriptTraceScope trace("ksl_Script_getFacingFromXtoX");
    // The large factor turns nearly every difference into a full -1 or 1 after the clamp, while
    // equal positions give 0. A gap under 0.00001 comes back as a fraction, so callers should not
    // assume exactly three results.
    double f = (x2 - x1) * 100000;
    return f < -1 ? -1 : (f > 1 ? 1 : f);
}

Value select(double index, int count, ScriptValue* const* options) {
    ScriptTraceScope trace("ksl_Script_select");
    int i = Int(index);
    // An index outside the options gives an undefined value instead of wrapping, unlike the
    // stepping forms below.
    return i >= 0 && i < count ? Value(options[i]) : Value();
}

Value select_next(const ScriptValue* current, int count, ScriptValue* const* options) {
    ScriptTraceScope trace("ksl_Script_select_next");
    if (count <= 0) return Value();
    int i = FindOption(current, count, options) + 1;
    // One past the end wraps to the first option. With a, b, c: c gives a, and so does a value
    // that is not in the list.
    return Value(options[i >= count ? 0 : i]);
}

Value select_prev(const ScriptValue* current, int count, ScriptValue* const* options) {
    ScriptTraceScope trace("ksl_Script_select_prev");
    if (count <= 0) return Value();
    int i = FindOption(current, count, options) - 1;
    // One before the start wraps to the last option. With a, b, c: a gives c, while a value not in
    // the list counts as c and so gives b.
    return Value(options[i < 0 ? count - 1 : i]);
}

Value select_delta(const ScriptValue* current, double delta, int count, ScriptValue* const* options) {
    ScriptTraceScope trace("ksl_Script_select_delta");
    if (count <= 0) return Value();
    // Any whole delta works, negative or longer than the list: with three options, index 2 and
    // delta 2 make 4, which cycles to 1. The check for an empty list above also keeps cycle from
    // being given an empty range.
    double position = cycle(FindOption(current, count, options) + delta, 0, count);
    return Value(options[Int(position)]);
}

// ---- Instances ------------------------------------------------------------------------------------

double make(CInstance* self, CInstance* other, double object) {
    ScriptTraceScope trace("ksl_Script_make");
    return Call(kslFunc_instance_create, self, other, 0, 0, object).Real();
}

Value kill(CInstance* self, CInstance* other, double target) {
    ScriptTraceScope trace("ksl_Script_kill");
    if (!Exists(self, other, target)) return Value("unknown");
    // The name is read before the loop because it is looked up through a living instance. When the
    // reference covers several instances, one name stands for them all.
    Value name = get_name_from_id(target);
    for (With w(self, other, target); w.Next();) Call(kslFunc_instance_destroy, self, other);
    return name;
}

void killEvery(CInstance* self, CInstance* other, double target) {
    ScriptTraceScope trace("ksl_Script_killEvery");
    // Hands each instance's own id to kill, so every call removes just that one. With no matching
    // instance the loop body does not run.
    for (With w(self, other, target); w.Next();) kill(self, other, Id(self));
}

Value get_name_from_id(double target) {
    ScriptTraceScope trace("ksl_Script_get_name_from_id");
    Value object = Of(target, kslVar_object_index);
    // The failure text differs from kill's "unknown", so a caller testing for failure has to know
    // which of the two it called.
    if (object.IsUndefined()) return Value("id not found");
    return Value(Object_GetName(object.Int()));
}

double getRoomCode() {
    ScriptTraceScope trace("ksl_Script_getRoomCode");
    return GlobalReal(kslVar_roomCode);
}

void scale(CInstance* self, double factor) {
    ScriptTraceScope trace("ksl_Script_scale");
    Set(self, kslVar_image_xscale, factor);
    Set(self, kslVar_image_yscale, factor);
}

// ---- Texts ---------------------------------------------------------------------------------------

const char* boolstr(double v) {
    ScriptTraceScope trace("ksl_Script_boolstr");
    return True(v) ? "on" : "off";
}

const char* getLevelName(double level) {
    ScriptTraceScope trace("ksl_Script_getLevelName");
    switch (Int(level)) {
    case 20: return "Castle";
    case 21: return "Mines";
    case 22: return "Clouds";
    case 23: return "Wilds";
    default: return "unknown";
    }
}

// The name of a player index: 1, 2 and 0 by name, anything else (a text
// too) in brackets after "unknown".
Value getPlayerIndexString(const Value& playerIndex) {
    ScriptTraceScope trace("ksl_Script_getPlayerIndexString");
    if (playerIndex.IsNumber()) {
        double p = playerIndex.Real();
        if (Eq(p, 1)) return Value("yellowPlayer");
        if (Eq(p, 2)) return Value("orangePlayer");
        if (Eq(p, 0)) return Value("noPlayer");
    }
    ValueTextBuffer text;
    ValueTextBuffer_Init(&text, 32);
    // getPlayerTypeByName recognises a failed lookup by this exact prefix, so the two texts must
    // change together.
    ScriptArray_AppendText(&text, "unknown(");
    ScriptValue_ToText(&text, const_cast<ScriptValue*>(&playerIndex.v));
    ScriptArray_AppendText(&text, ")");
    Value result(text.start);
    ValueTextBuffer_Free(&text);
    return result;
}

// ---- Drawing --------------------------------------------------------------------------------------

void surface_clear(double surface) {
    ScriptTraceScope trace("ksl_Script_surface_clear");
    int id = Int(surface);
    // Everything up to the reset draws into the surface. Leaving without Surface_ResetTarget would
    // send later drawing there as well.
    Surface_SetTarget(0, id);
    Draw_ClearAlpha(kWhite, 0);
    Draw_SetAlpha(1);
    Draw_SetColour(kWhite);
    GPU_SetBlendMode(3);  // subtract
    // The rectangle starts one pixel outside the surface and ends one beyond its size, so the
    // border pixels are covered too.
    Draw_Rectangle(-1, -1, Surface_GetWidth(id) + 1, Surface_GetHeight(id) + 1, false);
    // Blending goes back to mode 0, but the caller's colour and alpha are not restored: they stay
    // white and 1.
    GPU_SetBlendMode(0);
    Surface_ResetTarget();
}

double surface_create_and_clear(double width, double height) {
    ScriptTraceScope trace("ksl_Script_surface_create_and_clear");
    int id = Surface_Create(Int(width), Int(height), -1);
    // A new surface's contents are undefined until something is drawn, hence the clear. The caller
    // holds the returned id and has to free the surface.
    surface_clear(id);
    return id;
}

bool surfaceExistsIn(CInstance* self, CInstance* other, const CompiledNameCell& var) {
    return Call(kslFunc_surface_exists, self, other, Get(self, var)).True();
}

void freeSurfaceIn(CInstance* self, CInstance* other, const CompiledNameCell& var) {
    // The variable keeps its old id after the surface is freed, so code that draws with it later
    // must ask surfaceExistsIn first.
    if (surfaceExistsIn(self, other, var)) Call(kslFunc_surface_free, self, other, Get(self, var));
}

void showDialog(CInstance* self, CInstance* other, const Value& text) {
    ScriptTraceScope trace("ksl_Script_showDialog");
    // Old boxes go first; doing this after make would remove the new box as well.
    killEvery(self, other, obj::DialogBox);
    double box = make(self, other, obj::DialogBox);
    for (With w(self, other, box); w.Next();) {
        // The box's create event has already run inside make, so the text is set afterwards and
        // user event 0 is then fired with the text in place.
        Set(self, kslVar_textToAdd, text);
        Call(kslFunc_event_user, self, other, 0);
    }
}

// show_message of a text.
void ShowMessage(CInstance* self, CInstance* other, const char* text) {
    Call(kslFunc_show_message, self, other, text);
}

// The outline, then the filled fraction from the left, in the current
// colour; leaves the colour white.
void drawSlider(double x, double y, double w, double h, double fraction) {
    ScriptTraceScope trace("ksl_Script_drawSlider");
    Draw_Rectangle(x, y, x + w, y + h, true);
    // The fraction is not clamped: 0.25 of a width of 200 fills 50 pixels, while 1.5 would fill
    // 100 pixels past the outline.
    Draw_Rectangle(x, y, x + w * fraction, y + h, false);
    Draw_SetColour(kWhite);
}

}  // namespace ksl

using namespace ksl;

// ---- The scripts ------------------------------------------------------------------------------------

KSL_SCRIPT(millis_to_frames)
KSL_SCRIPT(makeItAOne)
KSL_SCRIPT(prob)
KSL_SCRIPT(wrap)
KSL_SCRIPT(cycle)

ScriptValue* ksl_Script_tern(CInstance*, CInstance*, ScriptValue* result, int argc, ScriptValue** args) {
    ScriptTraceScope trace(__func__);
    // Argument 0 is the condition, 1 the value when true and 2 the value when false. Both values
    // were worked out by the calling script before this runs, so side effects in either happen
    // regardless.
    return Return(result, Value(Arg(argc, args, True(ArgReal(argc, args, 0)) ? 1 : 2)));
}

ScriptValue* ksl_Script_select(CInstance*, CInstance*, ScriptValue* result, int argc, ScriptValue** args) {
    // The options start after the index, so the count leaves it out. A call with no options passes
    // a count of 0 and the array is not read.
    return Return(result, select(ArgReal(argc, args, 0), OptionCount(argc, 1), args + 1));
}

ScriptValue* ksl_Script_select_next(CInstance*, CInstance*, ScriptValue* result, int argc, ScriptValue** args) {
    return Return(result, select_next(Arg(argc, args, 0), OptionCount(argc, 1), args + 1));
}

ScriptValue* ksl_Script_select_prev(CInstance*, CInstance*, ScriptValue* result, int argc, ScriptValue** args) {
    return Return(result, select_prev(Arg(argc, args, 0), OptionCount(argc, 1), args + 1));
}

ScriptValue* ksl_Script_select_delta(CInstance*, CInstance*, ScriptValue* result, int argc, ScriptValue** args) {
    // Two fixed arguments come first here, the current value and the delta, so the options begin
    // at 2.
    return Return(result, select_delta(Arg(argc, args, 0), ArgReal(argc, args, 1), OptionCount(argc, 2), args + 2));
}

KSL_SCRIPT(getFacingFromXtoX)
KSL_SCRIPT(make)
KSL_SCRIPT(kill)
KSL_SCRIPT(drawSlider)
KSL_SCRIPT(killEvery)

ScriptValue* ksl_Script_get_object_name(CInstance* self, CInstance*, ScriptValue* result, int argc, ScriptValue** args) {
    ScriptTraceScope trace(__func__);
    // Without an argument it names the caller's own object. An unresolved id gives the number 0,
    // not a text as get_name_from_id does.
    Value object = argc > 0 ? Of(ArgReal(argc, args, 0), kslVar_object_index) : Value(self->object_index);
    if (object.IsUndefined()) return Return(result, 0);
    return Return(result, Value(Object_GetName(object.Int())));
}

KSL_SCRIPT(get_name_from_id)

ScriptValue* ksl_Script_scale(CInstance* self, CInstance*, ScriptValue* result, int argc, ScriptValue** args) {
    scale(self, ArgReal(argc, args, 0));
    return Return(result, 0);
}

ScriptValue* ksl_Script_debugOn(CInstance*, CInstance*, ScriptValue* result, int, ScriptValue**) {
    ScriptTraceScope trace(__func__);
    for (const CompiledNameCell* var : {&kslVar_SHOWFPS, &kslVar_showInputs, &kslVar_SHOWSTATES}) {
        SetOf(obj::System, *var, 1);
    }
    return Return(result, 0);
}

KSL_SCRIPT(getRoomCode)
KSL_SCRIPT(boolstr)
KSL_SCRIPT(getLevelName)
KSL_SCRIPT(getPlayerIndexString)

ScriptValue* ksl_Script_getPlayerTypeByName(CInstance*, CInstance*, ScriptValue* result, int argc, ScriptValue** args) {
    ScriptTraceScope trace(__func__);
    Value name = getPlayerIndexString(Value(Arg(argc, args, 0)));
    // Finding the prefix at position 0 is a starts-with test. Index 1 gives "yellowPlayer" and 0
    // gives "noPlayer", while 3 makes a text starting "unknown(" and so gives the number 0.
    return Return(result, std::string(name.Text()).rfind("unknown(", 0) == 0 ? Value(0) : name);
}

ScriptValue* ksl_Script_random_name(CInstance*, CInstance*, ScriptValue* result, int, ScriptValue**) {
    ScriptTraceScope trace(__func__);
    return Return(result, Value(kNames[Math_IRandom(25)]));
}

// Appends " [count]" and then, per byte, a space and two hexadecimal digits,
// and a zero byte; both buffers' positions advance.
ScriptValue* ksl_Script_buffer_to_hex(CInstance* self, CInstance* other, ScriptValue* result, int argc, ScriptValue** args) {
    ScriptTraceScope trace(__func__);
    constexpr int kU8 = 1, kText = 13;
    double out = ArgReal(argc, args, 0), in = ArgReal(argc, args, 1);
    Value count(Arg(argc, args, 2));
    Value header = Value(" [");
    header += Call(kslFunc_string, self, other, count);
    header += Value("]");
    // The text type writes no closing zero byte, so the digits follow the header directly and the
    // zero written at the end closes the whole string. For the bytes 10 and 255 the result reads "
    // [2] 0A FF".
    Call(kslFunc_buffer_write, self, other, out, kText, header);
    for (int i = 0, n = count.Int(); i < n; ++i) {
        Call(kslFunc_buffer_write, self, other, out, kU8, 32);
        int byte = Call(kslFunc_buffer_read, self, other, in, kU8).Int();
        // High digit first. Byte 175 splits into 10 and 15, which become character codes 65 and
        // 70, "AF".
        for (int digit : {byte >> 4, byte & 15}) {
            Call(kslFunc_buffer_write, self, other, out, kU8, digit < 10 ? 48 + digit : 65 + digit - 10);
        }
    }
    Call(kslFunc_buffer_write, self, other, out, kU8, 0);
    return Return(result, 0);
}

// The text with a soft black shadow one pixel right, down and both.
ScriptValue* ksl_Script_draw_text_chat(CInstance* self, CInstance* other, ScriptValue* result, int argc, ScriptValue** args) {
    ScriptTraceScope trace(__func__);
    double x = ArgReal(argc, args, 0), y = ArgReal(argc, args, 1);
    Value text(Arg(argc, args, 2)), sep(Arg(argc, args, 3)), w(Arg(argc, args, 4));
    uint32_t colour = Draw_GetColour();
    double alpha = Draw_GetAlpha();
    Draw_SetColour(0);
    // Squaring the alpha makes the shadow fade faster than the text: 0.3 at full alpha, but 0.075
    // at half.
    Draw_SetAlpha(static_cast<float>(alpha * alpha * 0.3));
    static const double kShadow[3][2] = {{1, 0}, {0, 1}, {1, 1}};
    for (const auto& offset : kShadow) {
        CallIfPresent(kslFunc_draw_text_ext, self, other, x + offset[0], y + offset[1], text, sep, w);
    }
    // The caller's colour and alpha return before the text itself is drawn, so it covers the
    // shadow in its own colour and both settings are unchanged afterwards.
    Draw_SetColour(colour);
    Draw_SetAlpha(static_cast<float>(alpha));
    CallIfPresent(kslFunc_draw_text_ext, self, other, x, y, text, sep, w);
    return Return(result, 0);
}

KSL_SCRIPT(surface_clear)
KSL_SCRIPT(surface_create_and_clear)
KSL_SCRIPT(showDialog)
