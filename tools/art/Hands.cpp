#include "Hands.h"

#include <iterator>

namespace art {

namespace {

// The held sword's per-frame forward offsets of the thrust and of the fist.
const int kSwordX[] = {3, 5, 7, 11, 13, 17, 17, 17, 17, 13, 11, 7, 5, 3, 0, 0};
const int kFistX[] = {0, 1, 2, 3, 4, 4, 5, 5, 5, 5, 4, 4, 3, 0};

struct Rule {
    const char* name;
    double ahead, height;
    enum { Fixed, Lunge, Fist } kind;
    double extra;
};

const Rule kRules[] = {
    {"hi", 8, 25, Rule::Fixed, 0},         {"med", 8, 19, Rule::Fixed, 0},      {"lo", 8, 12, Rule::Fixed, 0},
    {"crouch", 8, 6, Rule::Fixed, 0},      {"raised", 8, 34, Rule::Fixed, 0},   {"lunge-hi", 8, 25, Rule::Lunge, 2},
    {"lunge-med", 8, 19, Rule::Lunge, 1},  {"lunge-lo", 8, 12, Rule::Lunge, 1}, {"fist", 8, 19, Rule::Fist, 0},
    {"down-stairs", 10, 8, Rule::Fixed, 0}, {"up-hi", 6, 27, Rule::Fixed, 0},   {"up-med", 6, 19, Rule::Fixed, 0},
};

}  // namespace

bool IsHandRule(const std::string& rule) {
    if (rule == "free") return true;
    for (const Rule& r : kRules)
        if (rule == r.name) return true;
    return false;
}

bool HandPlacement(const std::string& rule, int frame, Point* hand) {
    for (const Rule& r : kRules) {
        if (rule != r.name) continue;
        double ahead = r.ahead;
        // A frame past the end of a list adds nothing, not even the extra.
        if (r.kind == Rule::Lunge && frame < static_cast<int>(std::size(kSwordX))) ahead += r.extra + kSwordX[frame];
        if (r.kind == Rule::Fist && frame < static_cast<int>(std::size(kFistX))) ahead += kFistX[frame];
        *hand = {ahead, -r.height};
        return true;
    }
    return false;
}

}  // namespace art
