#pragma once
// What the physics library requires of the values it is given. Debian's
// build keeps the library's assertions, which end the process, and values
// past its range turn every body they touch into NaN; so each value is
// checked here on its way there, and a refused one is reported naming who
// gave it (a built-in or an object of the game data) and what was given.

#include <box2d/b2_math.h>

class b2Body;
class b2Fixture;
class b2Shape;

// The largest size, and the largest distance of a shape's point from its
// body's origin, given to the library, in metres: squares of it and the
// masses made from them stay well inside single precision.
constexpr float kPhysicsMaxLength = 1.0e6f;

enum PhysicsValueKind {
    PHYSICS_NUMBER,        // any finite number: places, speeds, forces, angles
    PHYSICS_NON_NEGATIVE,  // finite, 0 or more: damping, density, friction, maximum forces
    PHYSICS_SIZE,          // a radius: above 0, at most the largest length
    PHYSICS_COORDINATE,    // a point of a shape or a half size: within the largest length
};

// Who hands values on: a built-in (a refusal is a run-time error and the
// game goes on) or an object of the game data (a console line).
struct PhysicsCaller {
    const char* name;
    bool gameData = false;
};

// A script's real in single precision: past its range, an infinity of the
// same sign (which no check accepts).
float Physics_Narrow(double value);

bool Physics_Accepts(PhysicsValueKind kind, float value);
// True when `value` (as it goes to the library) is of the kind; otherwise
// reports "<caller>: the <what> <given> is refused (...)", where `given` is
// the value the script or the game data gave.
bool Physics_Check(const PhysicsCaller& caller, const char* what, PhysicsValueKind kind, double given, float value);
// Both coordinates of a point, as Physics_Check.
bool Physics_CheckPoint(const PhysicsCaller& caller, const char* what, PhysicsValueKind kind, double givenX,
                        double givenY, b2Vec2 value);
// Reports a refusal the caller's way.
void Physics_Refuse(const PhysicsCaller& caller, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Whether a segment of a chain or an edge is longer than the library's
// linear slop, which its chain builder asserts.
bool Physics_SegmentLongEnough(b2Vec2 a, b2Vec2 b);

// A dynamic body's mass as the library's mass reset sums it, in single
// precision: finite, with a rotational inertia about its centre above 0
// (which the library asserts whenever the body may rotate).
class PhysicsMassSum {
public:
    void Add(const b2Shape& shape, float density);
    // Every fixture of the body; `changed` (when not null) counts with
    // `density`, and `skipped` not at all.
    void AddBody(const b2Body& body, const b2Fixture* changed = nullptr, float density = 0,
                 const b2Fixture* skipped = nullptr);
    bool Acceptable() const;

private:
    float m_mass = 0;
    float m_inertia = 0;
    b2Vec2 m_centre{0, 0};
    bool m_finite = true;
};
