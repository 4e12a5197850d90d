/*
 * Moves an instance toward a goal one step at a time, and turns the same steps into whole planned
 * paths. The linear step goes straight at the goal, while the potential step tries headings ever
 * further from it until one is free. The path planners run those steps on the real instance,
 * record where it lands and then put it back. Both ask MP_IsFree whether a place is open, and the
 * potential step also reads four settings shared by all instances. The second half wraps the
 * planners and the motion grids as script functions, entered in one table at the end.
 */
#include "Motion/Motion_Planning.h"

#include <cmath>

#include "Code/BuiltinArgs.h"
#include "Code/BuiltinTable.h"
#include "Code/Console.h"
#include "Code/ErrorReport.h"
#include "Motion/Motion_Grid.h"
#include "Object/InstanceIterator.h"
#include "Object/Instance_Class.h"
#include "Path/Path_Class.h"
#include "Path/Path_Main.h"
#include "Run/Run_Command.h"

// Largest turn in degrees between the current direction and a heading that a single potential step
// may take.
float PotentialMaxRot = 30;
// Degrees between the headings tried on each side of the goal direction.
float PotentialRotStep = 10;
// How far ahead the potential step looks, counted in steps and not in pixels.
float PotentialAhead = 3;
// Whether an instance that finds no free heading still turns by PotentialMaxRot, so that later
// steps can reach other headings.
bool PotentialOnSpot = true;

namespace {
// A float constant widened to double, so it lies slightly above pi. A heading due left comes out
// near 180.000005 degrees and becomes exactly 180 once cast to float.
constexpr double kPi = 3.1415927f;
}

// With a target other than -3 the checkAll flag has no effect.
bool MP_IsFree(CInstance* inst, float x, float y, int target, bool checkAll) {
    if (target == -3) return checkAll ? Command_PlaceEmpty(inst, x, y) : Command_PlaceFree(inst, x, y);
    return !Command_PlaceMeeting(inst, target, x, y);
}

// Gives degrees from 0 up to 360, counterclockwise from the right. Room y grows downward, so the
// sign of the atan2 angle is flipped: from (0, 0) to (10, 10) atan2 gives 45 and the result is
// 315.
double MP_PointDirection(double x1, double y1, double x2, double y2) {
    double dx = x2 - x1, dy = y2 - y1;
    // Vertical lines get exact values, and two equal points give 0.
    if (dx == 0) return dy > 0 ? 270 : (dy < 0 ? 90 : 0);
    double a = std::atan2(dy, dx) * 180.0 / kPi;
    return a <= 0 ? -a : 360.0 - a;
}

// Wraps an angle into 0 up to but not including 360. Infinities and NaN become 0, because fmod
// would pass a NaN on to the comparisons.
static double Normalise(double a) {
    if (!std::isfinite(a)) return 0;
    a = std::fmod(a, 360.0);
    if (a < 0) a += 360.0;
    // Adding 360 to a tiny negative remainder can round to exactly 360, which has to fold back to
    // 0.
    return a >= 360.0 ? 0 : a;
}

// The shorter way round between two angles, from 0 to 180: for 350 and 10 the raw gap is 340, so
// the result is 20.
double MP_AngleDifference(double a, double b) {
    double d = std::fabs(Normalise(b) - Normalise(a));
    return d > 180 ? 360 - d : d;
}

// Returns true when the goal is no more than one step away, even if the place there is taken and
// the instance stays put. When blocked it changes neither position nor direction, which is how
// MP_LinearPath notices an obstacle.
bool MP_LinearStep(CInstance* inst, float x, float y, float stepSize, int target, bool checkAll) {
    if (inst->x == x && inst->y == y) return true;
    float dist = (float)std::sqrt((double)(x - inst->x) * (x - inst->x) + (double)(y - inst->y) * (y - inst->y));
    float tx = x, ty = y;
    bool reached = true;
    if (stepSize < dist) {
        // Scales the offset down to one step: with the goal 30 right and 40 down, dist is 50 and a
        // step of 5 moves by (3, 4).
        tx = inst->x + (x - inst->x) * stepSize / dist;
        ty = inst->y + (y - inst->y) * stepSize / dist;
        reached = false;
    }
    if (MP_IsFree(inst, tx, ty, target, checkAll)) {
        // The direction is measured from the old position, so it must be set before the move.
        inst->SetDirection((float)MP_PointDirection(inst->x, inst->y, tx, ty));
        inst->SetPosition(tx, ty);
    }
    return reached;
}

// Takes one step along the given heading if the turn is small enough and both the look-ahead point
// and the step's end are free. On failure the instance is untouched, so the caller can go on to
// the next heading.
static bool TryDirection(double direction, CInstance* inst, float stepSize, int target, bool checkAll) {
    if (MP_AngleDifference(direction, inst->direction) > PotentialMaxRot) return false;
    double a = direction * kPi / 180.0, c = std::cos(a), s = std::sin(a);
    // The sine is subtracted because y grows downward. With PotentialAhead 3 and a step of 4 this
    // point lies 12 pixels away.
    float ax = (float)(inst->x + c * PotentialAhead * stepSize), ay = (float)(inst->y - s * PotentialAhead * stepSize);
    if (!MP_IsFree(inst, ax, ay, target, checkAll)) return false;
    float sx = (float)(inst->x + c * stepSize), sy = (float)(inst->y - s * stepSize);
    // A free point further on says nothing about the nearer one, so the landing place needs its
    // own test.
    if (!MP_IsFree(inst, sx, sy, target, checkAll)) return false;
    inst->SetDirection((float)direction);
    inst->SetPosition(sx, sy);
    return true;
}

// Like the linear step, this returns true once the goal is within one step, whether or not the
// instance could be placed there. In every other case it returns false, also when it has moved.
bool MP_PotentialStep(CInstance* inst, float x, float y, float stepSize, int target, bool checkAll) {
    if (inst->x == x && inst->y == y) return true;
    double dist = std::sqrt((double)(x - inst->x) * (x - inst->x) + (double)(y - inst->y) * (y - inst->y));
    // The final approach goes straight to the goal and ignores the turn limit.
    if (stepSize >= dist) {
        if (MP_IsFree(inst, x, y, target, checkAll)) {
            inst->SetDirection((float)MP_PointDirection(inst->x, inst->y, x, y));
            inst->SetPosition(x, y);
        }
        return true;
    }
    double d = MP_PointDirection(inst->x, inst->y, x, y);
    // A step below 1 degree is raised to 1 by the settings, so the loop ends.
    double step = PotentialRotStep >= 1 ? PotentialRotStep : 1;
    // Headings fan out from the goal direction, so the first free one is also the closest to it.
    // With a step of 10 the order is d, d - 10, d + 10, d - 20 and so on up to 170 degrees off; on
    // equal offsets the smaller angle wins.
    for (double r = 0; r < 180; r += step) {
        if (TryDirection(d - r, inst, stepSize, target, checkAll)) return false;
        if (TryDirection(d + r, inst, stepSize, target, checkAll)) return false;
    }
    // The turn limit is measured from the current direction, so turning here brings headings
    // within range that were refused this time. Without it a blocked instance would repeat the
    // same failed tests while nothing around it changes.
    if (PotentialOnSpot) inst->SetDirection(inst->direction + PotentialMaxRot);
    return false;
}

namespace {

// The path a planner writes: emptied, straight and open.
CPathClass* StartPath(int path) {
    // The result of Path_Get is used unchecked, so callers must have tested Path_Exists first.
    CPathClass* p = Path_Get(path);
    p->Clear();
    p->SetKind(0);
    p->SetClosed(false);
    return p;
}

// A planned path stops at this many points short of its goal: a far goal
// (1e9) would otherwise be planned a step at a time for ever.
constexpr int kMaxPlannedPoints = 10000;

// Also prints the console message, so call it once for each point added and stop planning when it
// returns true.
bool PathIsFull(CPathClass* p) {
    if (p->GetCount() < kMaxPlannedPoints) return false;
    g_OutputConsole.Output("A planned path stops after %d points, short of its goal\n", kMaxPlannedPoints);
    return true;
}

// Moves the instance while the path is built; puts it back afterwards.
struct KeepPlace {
    CInstance* inst;
    float x, y, direction;
    // The place is saved on construction, so this object must exist before the first planning
    // step. The destructor then covers each return of the planner.
    explicit KeepPlace(CInstance* i) : inst(i), x(i->x), y(i->y), direction(i->direction) {}
    ~KeepPlace() {
        inst->SetPosition(x, y);
        // Only position and direction are restored; the direction goes straight into the field,
        // without SetDirection.
        inst->direction = direction;
    }
};

}  // namespace

// Records the position before each step and finally the goal itself: from (0, 0) to (10, 0) with
// steps of 4 the points are at x 0, 4, 8 and 10. When it returns false after planning has begun,
// the path keeps the points recorded up to then.
bool MP_LinearPath(CInstance* inst, int path, float x, float y, float stepSize, int target, bool checkAll) {
    if (!Path_Exists(path) || stepSize <= 0) return false;
    KeepPlace keep(inst);
    CPathClass* p = StartPath(path);
    for (;;) {
        p->AddPoint(inst->x, inst->y, 100);
        float px = inst->x, py = inst->y;
        if (MP_LinearStep(inst, x, y, stepSize, target, checkAll)) {
            p->AddPoint(x, y, 100);
            return true;
        }
        // An unchanged position means the step was blocked, or too small to alter the float
        // coordinates. Repeating it would give the same result without end.
        if (inst->x == px && inst->y == py) return false;
        if (PathIsFull(p)) return false;
    }
}

// Repeats potential steps until the goal is reached or the path grows longer than factor times the
// straight distance. A factor below 1 is refused, since even a straight route would exceed that
// limit.
bool MP_PotentialPath(CInstance* inst, int path, float x, float y, float stepSize, float factor, int target,
                      bool checkAll) {
    if (!Path_Exists(path) || stepSize <= 0 || factor < 1) return false;
    KeepPlace keep(inst);
    CPathClass* p = StartPath(path);
    p->AddPoint(inst->x, inst->y, 100);
    // For a goal 100 pixels away and a factor of 4, planning gives up once the path is longer than
    // 400.
    double limit = std::sqrt((double)(x - inst->x) * (x - inst->x) + (double)(y - inst->y) * (y - inst->y)) * factor;
    float lastLength = p->GetLength();
    int idle = 0;
    for (;;) {
        if (MP_PotentialStep(inst, x, y, stepSize, target, checkAll)) {
            p->AddPoint(x, y, 100);
            return true;
        }
        p->AddPoint(inst->x, inst->y, 100);
        float length = p->GetLength();
        // The length is tested first, so the console message appears only when the point count
        // alone ends the plan.
        if (length > limit || PathIsFull(p)) return false;
        // Steps that only turn the instance add a point at the same place. Up to 100 passes in a
        // row without a change in length are allowed, giving it room to turn away from an
        // obstacle; the next one ends the plan.
        if (length == lastLength) {
            if (++idle > 100) return false;
        } else {
            idle = 0;
        }
        lastLength = length;
    }
}

// Each number is raised to at least 1, which keeps the heading loop in MP_PotentialStep advancing.
// No upper limit applies: a maxRot of 180 or more permits every turn, as angle differences never
// exceed 180.
void MP_SetPotentialSettings(float maxRot, float rotStep, float ahead, bool onSpot) {
    PotentialMaxRot = maxRot < 1 ? 1 : maxRot;
    PotentialRotStep = rotStep < 1 ? 1 : rotStep;
    PotentialAhead = ahead < 1 ? 1 : ahead;
    PotentialOnSpot = onSpot;
}

// ---- Built-ins -----------------------------------------------------------------------------

namespace {

// The signature shared by the script functions below. The step and path functions need a calling
// instance and leave the result untouched without one.
#define BUILTIN(name) void name(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args)

void Flag(ScriptValue* result, bool b) { ScriptValue_SetReal(result, b ? 1 : 0); }

BUILTIN(mp_linear_step) {
    (void)other;
    if (self)
        Flag(result, MP_LinearStep(self, Arg_GetFloat(argc, args, 0), Arg_GetFloat(argc, args, 1),
                                   Arg_GetFloat(argc, args, 2), -3, Arg_GetBool(argc, args, 3)));
}
// The object variants take their target from the script and pass true for checkAll, which matters
// only if that target is -3.
BUILTIN(mp_linear_step_object) {
    (void)other;
    if (self)
        Flag(result, MP_LinearStep(self, Arg_GetFloat(argc, args, 0), Arg_GetFloat(argc, args, 1),
                                   Arg_GetFloat(argc, args, 2), Arg_GetInt32(argc, args, 3), true));
}
BUILTIN(mp_potential_step) {
    (void)other;
    if (self)
        Flag(result, MP_PotentialStep(self, Arg_GetFloat(argc, args, 0), Arg_GetFloat(argc, args, 1),
                                      Arg_GetFloat(argc, args, 2), -3, Arg_GetBool(argc, args, 3)));
}
BUILTIN(mp_potential_step_object) {
    (void)other;
    if (self)
        Flag(result, MP_PotentialStep(self, Arg_GetFloat(argc, args, 0), Arg_GetFloat(argc, args, 1),
                                      Arg_GetFloat(argc, args, 2), Arg_GetInt32(argc, args, 3), true));
}
BUILTIN(mp_potential_settings) {
    (void)self;
    (void)other;
    (void)result;
    MP_SetPotentialSettings(Arg_GetFloat(argc, args, 0), Arg_GetFloat(argc, args, 1),
                            Arg_GetFloat(argc, args, 2), Arg_GetBool(argc, args, 3));
}

// Callers return straight after a false here, so a missing path raises the error and sets no
// result.
bool CheckPath(int path) {
    if (Path_Exists(path)) return true;
    Error_ReportRuntime("Trying to assign to a non-existing path.", false);
    return false;
}
BUILTIN(mp_linear_path) {
    (void)other;
    int path = Arg_GetInt32(argc, args, 0);
    if (!self || !CheckPath(path)) return;
    Flag(result, MP_LinearPath(self, path, Arg_GetFloat(argc, args, 1), Arg_GetFloat(argc, args, 2),
                               Arg_GetFloat(argc, args, 3), -3, Arg_GetBool(argc, args, 4)));
}
BUILTIN(mp_linear_path_object) {
    (void)other;
    int path = Arg_GetInt32(argc, args, 0);
    if (!self || !CheckPath(path)) return;
    Flag(result, MP_LinearPath(self, path, Arg_GetFloat(argc, args, 1), Arg_GetFloat(argc, args, 2),
                               Arg_GetFloat(argc, args, 3), Arg_GetInt32(argc, args, 4), true));
}
BUILTIN(mp_potential_path) {
    (void)other;
    int path = Arg_GetInt32(argc, args, 0);
    if (!self || !CheckPath(path)) return;
    Flag(result, MP_PotentialPath(self, path, Arg_GetFloat(argc, args, 1), Arg_GetFloat(argc, args, 2),
                                  Arg_GetFloat(argc, args, 3), Arg_GetFloat(argc, args, 4), -3,
                                  Arg_GetBool(argc, args, 5)));
}
BUILTIN(mp_potential_path_object) {
    (void)other;
    int path = Arg_GetInt32(argc, args, 0);
    if (!self || !CheckPath(path)) return;
    Flag(result, MP_PotentialPath(self, path, Arg_GetFloat(argc, args, 1), Arg_GetFloat(argc, args, 2),
                                  Arg_GetFloat(argc, args, 3), Arg_GetFloat(argc, args, 4),
                                  Arg_GetInt32(argc, args, 5), true));
}

BUILTIN(mp_grid_create) {
    (void)self;
    (void)other;
    ScriptValue_SetReal(result, MotionGrid_Create(Arg_GetInt32(argc, args, 0), Arg_GetInt32(argc, args, 1),
                                                  Arg_GetInt32(argc, args, 2), Arg_GetInt32(argc, args, 3),
                                                  Arg_GetInt32(argc, args, 4), Arg_GetInt32(argc, args, 5)));
}
BUILTIN(mp_grid_destroy) {
    (void)self;
    (void)other;
    (void)result;
    MotionGrid_Destroy(Arg_GetInt32(argc, args, 0));
}
BUILTIN(mp_grid_clear_all) {
    (void)self;
    (void)other;
    (void)result;
    if (CGrid* g = MotionGrid_Get(Arg_GetInt32(argc, args, 0))) g->ClearAll();
}
// Shared by clearing (0) and adding (-1). A missing grid or a cell outside it is ignored. The
// Inside test is essential because Cell checks nothing: with 10 vcells, (0, 12) would silently
// land on cell (1, 2).
void SetCell(int argc, ScriptValue* args, int value) {
    CGrid* g = MotionGrid_Get(Arg_GetInt32(argc, args, 0));
    int h = Arg_GetInt32(argc, args, 1), v = Arg_GetInt32(argc, args, 2);
    if (g && g->Inside(h, v)) g->Cell(h, v) = value;
}
BUILTIN(mp_grid_clear_cell) {
    (void)self;
    (void)other;
    (void)result;
    SetCell(argc, args, 0);
}
BUILTIN(mp_grid_add_cell) {
    (void)self;
    (void)other;
    (void)result;
    SetCell(argc, args, -1);
}
BUILTIN(mp_grid_get_cell) {
    (void)self;
    (void)other;
    CGrid* g = MotionGrid_Get(Arg_GetInt32(argc, args, 0));
    int h = Arg_GetInt32(argc, args, 1), v = Arg_GetInt32(argc, args, 2);
    // A missing grid or an outside cell reads as forbidden.
    ScriptValue_SetReal(result, g && g->Inside(h, v) ? g->Cell(h, v) : -1);
}
void SetRect(int argc, ScriptValue* args, int value) {
    if (CGrid* g = MotionGrid_Get(Arg_GetInt32(argc, args, 0)))
        g->SetRectangle(Arg_GetInt32(argc, args, 1), Arg_GetInt32(argc, args, 2), Arg_GetInt32(argc, args, 3),
                        Arg_GetInt32(argc, args, 4), value);
}
BUILTIN(mp_grid_clear_rectangle) {
    (void)self;
    (void)other;
    (void)result;
    SetRect(argc, args, 0);
}
BUILTIN(mp_grid_add_rectangle) {
    (void)self;
    (void)other;
    (void)result;
    SetRect(argc, args, -1);
}
BUILTIN(mp_grid_add_instances) {
    (void)result;
    CGrid* g = MotionGrid_Get(Arg_GetInt32(argc, args, 0));
    if (!g) return;
    bool precise = Arg_GetBool(argc, args, 2);
    CInstanceIterator it;
    // The object id is resolved with self and other. Destroyed and deactivated instances are
    // skipped, so they block no cells.
    for (it.Start(Arg_GetInt32(argc, args, 1), self, other, false); CInstance* inst = it.Current();
         it.Advance())
        if (!inst->destroyed && !inst->deactivated) g->AddInstance(inst, precise);
}
BUILTIN(mp_grid_path) {
    (void)self;
    (void)other;
    CGrid* g = MotionGrid_Get(Arg_GetInt32(argc, args, 0));
    // Without a grid no search runs and the script gets 0.
    bool found = g && g->FindPath(Arg_GetInt32(argc, args, 1), Arg_GetInt32(argc, args, 2),
                                  Arg_GetInt32(argc, args, 3), Arg_GetInt32(argc, args, 4),
                                  Arg_GetInt32(argc, args, 5), Arg_GetBool(argc, args, 6));
    Flag(result, found);
}
BUILTIN(mp_grid_draw) {
    (void)self;
    (void)other;
    (void)result;
    if (CGrid* g = MotionGrid_Get(Arg_GetInt32(argc, args, 0))) g->Draw();
}
BUILTIN(mp_grid_to_ds_grid) {
    (void)self;
    (void)other;
    (void)result;
    MotionGrid_ToDsGrid(Arg_GetInt32(argc, args, 0), Arg_GetInt32(argc, args, 1));
}

}  // namespace

void MotionPlanning_RegisterFunctions() {
    // The number in each row matches the arguments its function reads, so mp_grid_path, which
    // reads indices 0 to 6, has 7.
    static const BuiltinSpec entries[] = {
        {"mp_linear_step", mp_linear_step, 4},
        {"mp_linear_step_object", mp_linear_step_object, 4},
        {"mp_potential_step", mp_potential_step, 4},
        {"mp_potential_step_object", mp_potential_step_object, 4},
        {"mp_potential_settings", mp_potential_settings, 4},
        {"mp_linear_path", mp_linear_path, 5},
        {"mp_linear_path_object", mp_linear_path_object, 5},
        {"mp_potential_path", mp_potential_path, 6},
        {"mp_potential_path_object", mp_potential_path_object, 6},
        {"mp_grid_create", mp_grid_create, 6},
        {"mp_grid_destroy", mp_grid_destroy, 1},
        {"mp_grid_clear_all", mp_grid_clear_all, 1},
        {"mp_grid_clear_cell", mp_grid_clear_cell, 3},
        {"mp_grid_clear_rectangle", mp_grid_clear_rectangle, 5},
        {"mp_grid_add_cell", mp_grid_add_cell, 3},
        {"mp_grid_get_cell", mp_grid_get_cell, 3},
        {"mp_grid_add_rectangle", mp_grid_add_rectangle, 5},
        {"mp_grid_add_instances", mp_grid_add_instances, 3},
        {"mp_grid_path", mp_grid_path, 7},
        {"mp_grid_draw", mp_grid_draw, 1},
        {"mp_grid_to_ds_grid", mp_grid_to_ds_grid, 2},
    };
    // Adding or removing a row stops the build until this count is changed too.
    static_assert(sizeof(entries) / sizeof(entries[0]) == 21, "21 motion-planning built-ins");
    Builtin_RegisterTable(entries);
}
