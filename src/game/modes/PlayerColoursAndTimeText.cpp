#include "modes/Flows.h"
#include "modes/PlayerColoursAndTimeText.h"

#include <cmath>

#include "match/GeneralUtilities.h"
#include "presentation/Colours.h"
#include "presentation/StringUtilities.h"

namespace ksl {

namespace {

constexpr double kColourLadderOpponent = 123456;
enum Index { kRainbow = 10 };

// The arcade ladder's opponents by personality; any other is the rainbow.
struct Opponent {
    int personality, colour;
};
constexpr Opponent kOpponents[] = {{1, 6}, {2, 4}, {4, 7}, {5, 2}, {6, 3}, {8, 8}, {9, 5}};

// Hue, saturation and value of the fixed colours 3 to 8.
struct Hsv {
    double hue, saturation, value;
};
constexpr Hsv kFixed[] = {{77, 100, 96}, {156, 100, 100}, {189, 100, 96},
                          {348, 92, 100}, {300, 60, 100}, {240, 60, 100}};

// A ladder without its map of personalities (none made yet) has no entry
// for the rung either.
int OpponentColour(CInstance* self, CInstance* other) {
    const Value map = Of(obj::ArcadeMode, kslVar_personalityMap);
    Value personality;
    if (map.IsNumber()) {
        personality = Call(kslFunc_ds_map_find_value, self, other, map, Of(obj::ArcadeMode, kslVar_level));
    }
    const int p = personality.IsNumber() ? Int(personality.Real()) : 0;
    for (const Opponent& o : kOpponents) {
        if (o.personality == p) return o.colour;
    }
    return kRainbow;
}

// A player's choice of colour; online the host's fencer is player 1, so
// each machine shows its own fencer in its "p1color".
double Chosen(int player) {
    bool swapped = Eq(RealOf(obj::System, kslVar_flow), kLobbyFlow) && !IsOf(obj::System, kslVar_server);
    const bool first = (player == 1) != swapped;
    double choice = GlobalReal(first ? kslVar_miscPref_p1color : kslVar_miscPref_p2color);
    if (Ge(choice, 0)) return choice;
    return player == 1 ? kYellow : kOrange;
}

// Flashing: a new warm colour every call, white one time in four on
// average; otherwise the hues in turn, by the caller's place and the frame.
double Rainbow(CInstance* self, CInstance* other) {
    if (IsOf(obj::System, kslVar_flashing)) {
        const Value hue = Call(kslFunc_random, self, other, 80);  // the hue is drawn first
        const Value saturation = Call(kslFunc_choose, self, other, 0, 255, 255, 255);
        return Call(kslFunc_make_color_hsv, self, other, hue, saturation, 255).Real();
    }
    double hue = Real(self, kslVar_x) + Real(self, kslVar_y) + RealOf(obj::System, kslVar_frame) / 2;
    return Call(kslFunc_make_color_hsv, self, other, hue, 255, 255).Real();
}

}  // namespace

double getPlayerColor(CInstance* self, CInstance* other, double index) {
    ScriptTraceScope trace("ksl_Script_getPlayerColor");
    int i = Int(index);
    if (Eq(index, kColourLadderOpponent)) {
        i = OpponentColour(self, other);
        if (Ge(GlobalReal(kslVar_miscPref_p2color), 0)) i = 2;
    }
    switch (i) {
    case 0: return 0;
    case 1:
    case 2: return Chosen(i);
    case 9: return kWhite;
    case kRainbow: return Rainbow(self, other);
    default:
        if (i >= 3 && i <= 8) {
            const Hsv& c = kFixed[i - 3];
            return photoshopHSV(self, other, c.hue, c.saturation, c.value);
        }
    }
    Value line = Call(kslFunc_object_get_name, self, other, Get(self, kslVar_object_index));
    line += Value(" no such color! ");
    line += Call(kslFunc_string, self, other, index);
    Call(kslFunc_show_debug_message, self, other, line);
    return 0;
}

Value getTime(CInstance* self, CInstance* other, double time, bool inMilliseconds) {
    ScriptTraceScope trace("ksl_Script_getTime");
    const double frames = inMilliseconds ? millis_to_frames(time) : time;
    const double hours = std::floor(frames / 60 / 60 / 60);
    const double minutes = Mod(std::floor(frames / 60 / 60), 60);
    const double seconds = Mod(std::floor(frames / 60), 60);
    auto twoDigits = [&](double v) { return string_lpad(self, other, Call(kslFunc_string, self, other, v), 2, "0"); };
    Value text = Gt(hours, 0) ? Call(kslFunc_string, self, other, hours) : Value("");
    if (Gt(hours, 0)) text += Value(":");
    text += twoDigits(minutes);
    text += Value(":");
    text += twoDigits(seconds);
    return text;
}

}  // namespace ksl

KSL_SCRIPT(getPlayerColor)
KSL_SCRIPT(getTime)
