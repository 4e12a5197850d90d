// Trophy_Torch: a tall candle dropped into the trophy room by a click. Its
// flames come from the wick and from either side of it, wherever the
// physics world has turned the candle.
#include "GameCode.h"
#include "match/GeneralUtilities.h"

using namespace ksl;

namespace {

constexpr double kEllipse = 1, kLinear = 0;  // emitter region shape and distribution
constexpr double kWick = 24;                 // pixels above the origin when upright
constexpr double kSide = 20, kSideAngle = 14;
constexpr double kChance = 15;               // percent per point and frame

}  // namespace

void ksl_Object_Trophy_Torch_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const double a = Real(self, kslVar_image_angle), x = Real(self, kslVar_x), y = Real(self, kslVar_y);
    const double points[3][2] = {{kWick, a + 90}, {kSide, a + 90 + kSideAngle}, {kSide, a + 90 - kSideAngle}};
    for (With w(self, other, obj::Particles); w.Next();) {
        // The three points share the one emitter: each burst comes from
        // the region set just before it.
        for (const auto& p : points) {
            const double px = x + Call(kslFunc_lengthdir_x, self, other, p[0], p[1]).Real();
            const double py = y + Call(kslFunc_lengthdir_y, self, other, p[0], p[1]).Real();
            const Value system = Get(self, kslVar_torchSystem), emitter = Get(self, kslVar_torchEmitter);
            Call(kslFunc_part_emitter_region, self, other, system, emitter, px - 1, px + 1, py - 1, py + 1, kEllipse,
                 kLinear);
            if (True(prob(kChance))) {
                Call(kslFunc_part_emitter_burst, self, other, system, emitter, Get(self, kslVar_torchParticle), 1);
            }
        }
    }
}
