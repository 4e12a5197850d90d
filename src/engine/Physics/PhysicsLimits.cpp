/*
 * Checks numbers before they reach the physics library and words the refusals. Physics_Check and
 * Physics_CheckPoint test a value with Physics_Accepts and, on failure, send a text through
 * Physics_Refuse to the console or the error report. PhysicsMassSum answers the same question for
 * a whole body, by adding up its fixtures before a change is made.
 */
#include "Physics/PhysicsLimits.h"

#include <box2d/b2_body.h>
#include <box2d/b2_common.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_shape.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <string>

#include "Code/Console.h"
#include "Code/ErrorReport.h"

namespace {

// Why a value of the kind can be refused, for the refusal's text.
std::string WhyRefused(PhysicsValueKind kind) {
    char text[96];
    switch (kind) {
    case PHYSICS_NON_NEGATIVE: return "it must be a finite number, 0 or more";
    case PHYSICS_SIZE:
        std::snprintf(text, sizeof text, "it must be above 0 and at most %g metres", double(kPhysicsMaxLength));
        return text;
    case PHYSICS_COORDINATE:
        std::snprintf(text, sizeof text, "it must lie within %g metres", double(kPhysicsMaxLength));
        return text;
    default: return "the physics library takes finite numbers only";
    }
}

bool FiniteVector(b2Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

// Converting a double beyond float's range is undefined in C++, so such values become an infinity
// by hand: 1e39 gives +infinity. NaN fails the comparison and stays NaN.
float Physics_Narrow(double value) {
    const float infinity = std::numeric_limits<float>::infinity();
    if (std::fabs(value) > double(std::numeric_limits<float>::max())) return value > 0 ? infinity : -infinity;
    return static_cast<float>(value);
}

bool Physics_Accepts(PhysicsValueKind kind, float value) {
    // Comes first so that NaN and infinities are refused for every kind, including plain numbers.
    if (!std::isfinite(value)) return false;
    switch (kind) {
    case PHYSICS_NON_NEGATIVE: return value >= 0;
    case PHYSICS_SIZE: return value > 0 && value <= kPhysicsMaxLength;
    case PHYSICS_COORDINATE: return std::fabs(value) <= kPhysicsMaxLength;
    default: return true;
    }
}

void Physics_Refuse(const PhysicsCaller& caller, const char* format, ...) {
    char text[1024];
    const int at = std::snprintf(text, sizeof text, "%s: ", caller.name ? caller.name : "physics");
    va_list args;
    va_start(args, format);
    std::vsnprintf(text + at, sizeof text - size_t(at), format, args);
    va_end(args);
    // A refused value of the game data costs a body, not the game.
    if (caller.gameData) g_OutputConsole.Output("%s\n", text);
    else Error_ReportRuntime(text, false);
}

// The test uses value, already converted, while the message shows given, the number the author of
// the script would recognise.
bool Physics_Check(const PhysicsCaller& caller, const char* what, PhysicsValueKind kind, double given, float value) {
    if (Physics_Accepts(kind, value)) return true;
    Physics_Refuse(caller, "the %s %g is refused: %s", what, given, WhyRefused(kind).c_str());
    return false;
}

bool Physics_CheckPoint(const PhysicsCaller& caller, const char* what, PhysicsValueKind kind, double givenX,
                        double givenY, b2Vec2 value) {
    if (Physics_Accepts(kind, value.x) && Physics_Accepts(kind, value.y)) return true;
    Physics_Refuse(caller, "the %s (%g, %g) is refused: %s", what, givenX, givenY, WhyRefused(kind).c_str());
    return false;
}

bool Physics_SegmentLongEnough(b2Vec2 a, b2Vec2 b) {
    // As the library's chain builder measures it.
    return b2DistanceSquared(a, b) > b2_linearSlop * b2_linearSlop;
}

// ---- Mass ---------------------------------------------------------------------------------

void PhysicsMassSum::Add(const b2Shape& shape, float density) {
    // The library's own mass reset skips fixtures without density too.
    if (density == 0) return;
    b2MassData data;
    shape.ComputeMass(&data, density);
    m_finite = m_finite && std::isfinite(data.mass) && std::isfinite(data.I) && FiniteVector(data.center);
    m_mass += data.mass;
    // Still weighted by mass here; Acceptable divides by the total.
    m_centre += data.mass * data.center;
    m_inertia += data.I;
}

void PhysicsMassSum::AddBody(const b2Body& body, const b2Fixture* changed, float density, const b2Fixture* skipped) {
    for (const b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) {
        if (f == skipped) continue;
        // The trial density is used in the sum alone, and the fixture itself is not changed.
        Add(*f->GetShape(), f == changed ? density : f->GetDensity());
    }
}

bool PhysicsMassSum::Acceptable() const {
    if (!m_finite || !std::isfinite(m_mass) || !std::isfinite(m_inertia) || !FiniteVector(m_centre)) return false;
    b2Vec2 centre = m_centre;
    // Without mass there is nothing to divide by, and the centre stays at the origin.
    if (m_mass > 0) centre *= 1.0f / m_mass;
    if (!FiniteVector(centre)) return false;
    // Checked whether or not the body's rotation is fixed now: it may be
    // freed later, and the library asserts the inertia then.
    if (m_inertia > 0) {
        // The summed inertia is about the body origin, so the centre's share is taken off. Mass 2
        // with its centre at (3, 0) and inertia 20 leaves 20 - 18 = 2 and passes; inertia 18
        // leaves 0 and is refused.
        const float aboutCentre = m_inertia - m_mass * b2Dot(centre, centre);
        return std::isfinite(aboutCentre) && aboutCentre > 0;
    }
    return true;
}
