/*
 * Carries out the commands that scripts give about instances, collisions, movement, the screen and
 * rooms. A target is -3 for the whole running room, an object index from 0 to 99999, or an
 * instance id from 100000 up; Command_ResolveCollisionTarget chooses between walking a list and
 * asking the instance tree. Most placement and shape queries meet in FirstMatch, and the stepping
 * and bouncing moves test positions through the same placement queries. Events performed here can
 * create or destroy instances in the middle of a walk, so walks read the next link before they
 * visit. The room commands only record a request in PendingRoomCode; they do not switch rooms
 * themselves.
 */
#include "Run/Run_Command.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "Code/Console.h"
#include "Code/Error.h"
#include "Code/ErrorReport.h"
#include "Graphics/Graphics_Draw.h"
#include "Graphics/Graphics_Readback.h"
#include "Graphics/PNG_Writer.h"
#include "Graphics_API/Graphics_Display.h"
#include "Object/Event.h"
#include "Object/Instance_Class.h"
#include "Object/Instance_Main.h"
#include "Object/Instance_Services.h"
#include "Object/Object_Class.h"
#include "Object/Object_Main.h"
#include "Platform/MemoryManager.h"
#include "Room/InstanceTree.h"
#include "Room/Room_Layers.h"
#include "Room/Room_Main.h"
#include "Run/Run_Main.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"
#include "Support/RTree.h"

// Each room request accepted in this code sets it back to 0.
int32_t PendingTransition = 0;

namespace {

// The float nearest to pi, widened to double (about 3.14159274). A more exact pi would shift the
// last digits of computed positions and so could change a collision result.
constexpr double kCommandPi = 3.1415927f;

// Null counts as not live, so the result of a lookup can be passed in directly.
inline bool Live(const CInstance* inst) { return inst && !inst->destroyed && !inst->deactivated; }

void ReportWithNumber(const char* message, int number, bool fatal) {
    char text[256];
    snprintf(text, sizeof text, "%s%d", message, number);
    Error_ReportRuntime(text, fatal);
}

// Temporarily places an instance elsewhere for a test, then puts every box
// field back as it was (no tree bookkeeping: nothing really moved; the
// lists' copies of its box are let go, as the test may have made them).
struct TrialPosition {
    CInstance* inst;
    float x, y;
    int32_t l, t, r, b;
    bool dirty, precise;
    TrialPosition(CInstance* i, float nx, float ny)
        : inst(i), x(i->x), y(i->y), l(i->bbox_left), t(i->bbox_top), r(i->bbox_right), b(i->bbox_bottom),
          dirty(i->bbox_dirty), precise(i->precise) {
        // An unchanged position leaves the box as it is, which spares a recomputation when the
        // instance is tested where it stands.
        if (nx != x || ny != y) {
            i->x = nx;
            i->y = ny;
            i->bbox_dirty = true;
        }
    }
    ~TrialPosition() {
        inst->x = x;
        inst->y = y;
        inst->bbox_left = l;
        inst->bbox_top = t;
        inst->bbox_right = r;
        inst->bbox_bottom = b;
        inst->bbox_dirty = dirty;
        inst->precise = precise;
        inst->TouchBoxLists();
    }
};

using TreeVisit = bool (*)(CInstance* inst, void* context);

// The candidates of a tree query: instances whose boxes overlap an area, or
// that a segment crosses.
struct TreeArea {
    IntRect area;
    void operator()(TreeVisit visit, void* context) const { InstanceTree_Query(area, visit, context); }
};
// Lines have their own query because the box around a slanted line takes in far more than the
// line: from (0,0) to (1000,1000) it would offer the whole square as candidates.
struct TreeSegment {
    float x1, y1, x2, y2;
    void operator()(TreeVisit visit, void* context) const {
        InstanceTree_QuerySegment(x1, y1, x2, y2, visit, context);
    }
};

// The first live instance of the target for which `test` holds. With the
// tree, candidates come from `query`.
template <class Query, class Test>
CInstance* FirstMatch(int target, const Query& query, Test test) {
    CObjectClass* object = nullptr;
    // A negative way means nothing can match, 1 asks the tree and 2 walks the list. When several
    // instances match, the order of that walk decides which one is returned.
    int way = Command_ResolveCollisionTarget(target, &object);
    if (way < 0) return nullptr;
    struct Context {
        int target;
        Test* test;
        CInstance* found;
    } ctx{target, &test, nullptr};
    // The visitor is a plain function pointer and cannot capture, so the target, the test and the
    // result travel through the context.
    TreeVisit visit = [](CInstance* inst, void* c) {
        Context* x = static_cast<Context*>(c);
        // The tree knows only boxes, so the target has to be checked here. The exact test comes
        // last, after the cheaper checks have thrown out what they can.
        if (!Live(inst) || !Command_InTarget(inst, x->target) || !(*x->test)(inst)) return true;
        x->found = inst;
        return false;
    };
    if (way == 1)
        query(visit, &ctx);
    else
        Command_ForEachLive(target, visit, &ctx);
    return ctx.found;
}

// A box edge in the tree's integer space: a coordinate beyond it stops at its
// border, where the cast alone would be undefined; NaN, which no shape
// holds, gives 0 (the exact test then finds nothing).
int32_t TreeEdge(double v) {
    if (std::isnan(v)) return 0;
    return (int32_t)std::clamp(v, (double)INT32_MIN, (double)INT32_MAX);
}

// A query box covering the shape's corners outward (floor and ceiling):
// never smaller than what the list walk would test.
TreeArea AreaOf(float x1, float y1, float x2, float y2) {
    // The corners may come in either order. For x from 10.2 to 3.7 the box runs from 3 to 11.
    return TreeArea{IntRect{TreeEdge(std::floor(std::fmin(x1, x2))), TreeEdge(std::floor(std::fmin(y1, y2))),
                            TreeEdge(std::ceil(std::fmax(x1, x2))), TreeEdge(std::ceil(std::fmax(y1, y2)))}};
}

}  // namespace

// ---- Targets ----------------------------------------------------------------------------

bool Command_InTarget(const CInstance* inst, int target) {
    // Accepts the same kinds of target as Command_ForEachLive. An object index also matches
    // instances of its descendants, and a negative target other than -3 matches nothing.
    if (target == -3) return true;
    if (target >= 100000) return inst->id == target;
    if (target < 0) return false;
    if (inst->object_index == target) return true;
    return inst->object && inst->object->HasAncestor(target);
}

void Command_ForEachLive(int target, bool (*visit)(CInstance*, void*), void* context) {
    if (target == -3) {
        if (!RunningRoom) return;
        for (CInstance* inst = RunningRoom->instances.head, *next; inst; inst = next) {
            // Read before the visit, because the visitor may run events that alter the list.
            next = inst->next;
            if (Live(inst) && !visit(inst, context)) return;
        }
    } else if (target >= 100000) {
        CInstance* inst = Instance_FindById(target);
        // With a single instance there is nothing left to stop, so the visitor's answer is
        // ignored.
        if (Live(inst)) visit(inst, context);
    } else if (target >= 0) {
        CObjectClass* obj = Object_Get(target);
        if (!obj) return;
        for (ObjectInstanceNode* n = obj->all_instances.head, *next; n && n->instance; n = next) {
            next = n->next;
            if (Live(n->instance) && !visit(n->instance, context)) return;
        }
    }
}

// Returns 1 for the tree, 2 for the list and -1 for a target that cannot match. An instance id
// takes the list way, being one lookup. Without a tree the answer is 2 even for a missing object,
// so callers must still cope with that. The object is written out only when the target is an
// existing object and the tree is in use.
int Command_ResolveCollisionTarget(int target, CObjectClass** outObject) {
    if (target >= 100000 || !InstanceTree_Enabled() || !InstanceTree_Get()) return 2;
    if (target == -3) return 1;
    if (target < 0) return -1;
    CObjectClass* obj = Object_Get(target);
    if (!obj) return -1;
    if (outObject) *outObject = obj;
    // A tree query has to descend its levels, so an object with fewer instances than that is
    // walked directly. At level 3, two instances give the list and three give the tree.
    return obj->all_instances.count < InstanceTree_Get()->Root()->level ? 2 : 1;
}

// ---- Creation, destruction, change ---------------------------------------------------------

CInstance* Command_FinishCreation(CInstance* inst) {
    Event_Perform(inst, inst, EVENT_PRECREATE, 0);
    Event_Perform(inst, inst, EVENT_CREATE, 0);
    // Set only after both events, so code in the Create event still sees the instance as
    // unfinished. The pointer is returned even if that event destroyed the instance.
    inst->create_done = true;
    return inst;
}

CInstance* Command_CreateInstance(int object, float x, float y) {
    // No running room is reported in the same way as a missing object: a non-fatal error and a
    // null result.
    if (!Object_Exists(object) || !RunningRoom) {
        ReportWithNumber("Creating instance for non-existing object: ", object, false);
        return nullptr;
    }
    return Command_FinishCreation(RunningRoom->CreateInstance(x, y, object));
}

CInstance* Command_CreateInstanceDepth(int object, float x, float y, float depth) {
    if (!Object_Exists(object) || !RunningRoom) {
        ReportWithNumber("Creating instance for non-existing object: ", object, false);
        return nullptr;
    }
    return Command_FinishCreation(RunningRoom->CreateInstanceAtDepth(x, y, depth, object));
}

CInstance* Command_CreateInstanceLayer(int object, float x, float y, const char* layerName) {
    if (!Object_Exists(object) || !RunningRoom) {
        ReportWithNumber("Creating instance for non-existing object: ", object, false);
        return nullptr;
    }
    // The layer is looked up before anything is created, so a wrong name leaves no instance behind
    // and performs no events.
    CRoomLayer* layer = Layer_FindByName(RunningRoom, layerName);
    if (!layer) {
        Error_Runtime("instance_create_layer :: specified layer \"%s\" does not exist", layerName ? layerName : "");
        return nullptr;
    }
    return Command_FinishCreation(RunningRoom->AddInstanceOnLayer(x, y, layer, object));
}

CInstance* Command_CreateInstanceLayerId(int object, float x, float y, int layerId) {
    if (!Object_Exists(object) || !RunningRoom) {
        ReportWithNumber("Creating instance for non-existing object: ", object, false);
        return nullptr;
    }
    CRoomLayer* layer = Layer_FindById(RunningRoom, layerId);
    if (!layer) {
        // An unknown id gives only a console line, where an unknown layer name raises a runtime
        // error.
        g_OutputConsole.Output("Specified layer does not exist\n");
        return nullptr;
    }
    return Command_FinishCreation(RunningRoom->AddInstanceOnLayer(x, y, layer, object));
}

void Command_DestroyInstance(CInstance* inst) {
    if (!inst || inst->destroy_event_done) return;
    // Set before the events, so that a Destroy event which destroys its own instance returns at
    // once instead of recursing.
    inst->destroy_event_done = true;
    Event_Perform(inst, inst, EVENT_DESTROY, 0);
    Event_Perform(inst, inst, EVENT_CLEANUP, 0);
    // Marked only after the events, so the instance still counts as live while they run. It stays
    // linked in its lists, which lets a walk in progress go on.
    inst->destroyed = true;
    DestroyedCount++;
}

void Command_ChangeInstance(CInstance* inst, int object, bool performEvents) {
    if (!Object_Exists(object)) {
        ReportWithNumber("Asking to change into non-existing object: ", object, false);
        return;
    }
    // Changing into the object it already has does nothing, not even the events.
    if (!inst || inst->object_index == object) return;
    // An instance already in its destruction does not get these two events again. The flag is not
    // set here, so a changed instance can still have its Destroy event later, as its new object.
    if (performEvents && !inst->destroy_event_done) {
        Event_Perform(inst, inst, EVENT_DESTROY, 0);
        Event_Perform(inst, inst, EVENT_CLEANUP, 0);
    }
    inst->ChangeObject(object);
    // The new object can bring another box, so the tree has to be told.
    InstanceTree_SetDirty(inst);
    if (performEvents) {
        Event_Perform(inst, inst, EVENT_PRECREATE, 0);
        Event_Perform(inst, inst, EVENT_CREATE, 0);
    }
}

void Command_SetSprite(CInstance* inst, int sprite) {
    if (!Sprite_Exists(sprite)) {
        ReportWithNumber("Setting instance to non-existing sprite: ", sprite, false);
        return;
    }
    if (inst) inst->SetSpriteIndex(sprite);
}

// ---- Placement ----------------------------------------------------------------------------

// An object's instances in list order, as the list walk visits them, their
// boxes compared first on the list's copy: placement tests against level
// geometry meet few of its many instances, and the copy lies together.
static CInstance* PlaceQueryList(CInstance* inst, CObjectClass* object, bool solidOnly) {
    const IntRect box = inst->GetBoundingBox();
    // An instance with skeleton state skips the quick box rejection, and each live candidate goes
    // to the full collision test.
    const bool skeleton = inst->skeleton_state != nullptr;
    ObjectInstanceList& list = object->all_instances;
    const ObjectInstanceBox* boxes = list.CurrentBoxes();
    for (int32_t i = 0, n = list.boxCount; i < n; ++i) {
        const ObjectInstanceBox& b = boxes[i];
        // Edges are inclusive: boxes 0 to 15 and 16 to 31 do not meet, as 16 < 15 + 1 fails, while
        // 0 to 16 and 16 to 31 do.
        if (!skeleton && !(box.left < b.right + 1 && b.left < box.right + 1 && box.top < b.bottom + 1 &&
                           b.top < box.bottom + 1)) {
            continue;
        }
        CInstance* other = b.instance;
        // The copied box says nothing of the instance's present state, so that is read from the
        // instance itself.
        if (!Live(other) || other == inst || (solidOnly && !other->solid)) continue;
        if (inst->CollisionInstance(other, true)) return other;
    }
    return nullptr;
}

static CInstance* PlaceQuery(CInstance* inst, float x, float y, int target, bool solidOnly) {
    if (!inst) return nullptr;
    // Lives until the function returns, so each way out puts the instance back. The box must be
    // asked for after this line to be the one at the tested place.
    TrialPosition trial(inst, x, y);
    // An object target on the list way uses the compact box copies; the rest goes through
    // FirstMatch.
    if (target >= 0 && target < 100000 && Command_ResolveCollisionTarget(target, nullptr) == 2) {
        CObjectClass* object = Object_Get(target);
        return object ? PlaceQueryList(inst, object, solidOnly) : nullptr;
    }
    return FirstMatch(target, TreeArea{inst->GetBoundingBox()}, [inst, solidOnly](CInstance* other) {
        return other != inst && (!solidOnly || other->solid) && inst->CollisionInstance(other, true);
    });
}

CInstance* Command_InstancePlace(CInstance* inst, float x, float y, int target) {
    return PlaceQuery(inst, x, y, target, false);
}
bool Command_PlaceMeeting(CInstance* inst, int target, float x, float y) {
    return PlaceQuery(inst, x, y, target, false) != nullptr;
}
// Any other live instance blocks here, while Command_PlaceFree minds only solid ones. A null
// instance gives true in both, since the query then finds nothing.
bool Command_PlaceEmpty(CInstance* inst, float x, float y) { return PlaceQuery(inst, x, y, -3, false) == nullptr; }
bool Command_PlaceFree(CInstance* inst, float x, float y) { return PlaceQuery(inst, x, y, -3, true) == nullptr; }

// ---- Shape queries ---------------------------------------------------------------------------

template <class Query, class Test>
static CInstance* ShapeQuery(CInstance* self, const Query& query, int target, bool notme, Test test) {
    // A target that is the caller's own id could match only the caller, so the walk is spared.
    // Without a self, notme excludes nobody.
    if (notme && self && target == self->id) return nullptr;
    return FirstMatch(target, query, [&](CInstance* inst) { return !(notme && inst == self) && test(inst); });
}

CInstance* Command_CollisionPoint(CInstance* self, float x, float y, int target, bool precise, bool notme) {
    // A point becomes a small box for the tree: x at 12.5 gives 12 to 13. The exact test then uses
    // the point itself.
    return ShapeQuery(self, AreaOf(x, y, x, y), target, notme,
                      [&](CInstance* i) { return i->CollisionPoint(x, y, precise); });
}
CInstance* Command_CollisionRectangle(CInstance* self, float x1, float y1, float x2, float y2, int target,
                                      bool precise, bool notme) {
    return ShapeQuery(self, AreaOf(x1, y1, x2, y2), target, notme,
                      [&](CInstance* i) { return i->CollisionRectangle(x1, y1, x2, y2, precise); });
}
CInstance* Command_CollisionEllipse(CInstance* self, float x1, float y1, float x2, float y2, int target,
                                    bool precise, bool notme) {
    return ShapeQuery(self, AreaOf(x1, y1, x2, y2), target, notme,
                      [&](CInstance* i) { return i->CollisionEllipse(x1, y1, x2, y2, precise); });
}
CInstance* Command_CollisionLine(CInstance* self, float x1, float y1, float x2, float y2, int target,
                                 bool precise, bool notme) {
    return ShapeQuery(self, TreeSegment{x1, y1, x2, y2}, target, notme,
                      [&](CInstance* i) { return i->CollisionLine(x1, y1, x2, y2, precise); });
}

// There is no self to leave out, so an instance that asks about its own position can be the
// answer.
CInstance* Command_InstancePosition(float x, float y, int target) {
    return FirstMatch(target, AreaOf(x, y, x, y), [&](CInstance* i) { return i->CollisionPoint(x, y, true); });
}
bool Command_PositionMeeting(float x, float y, int target) { return Command_InstancePosition(x, y, target) != nullptr; }

template <class Better>
static CInstance* Extreme(float x, float y, int target, float start, Better better) {
    // Only an object or the whole room can be searched; an instance id gives null.
    if (target != -3 && (target < 0 || target >= 100000)) return nullptr;
    struct Context {
        float x, y, best;
        Better* better;
        CInstance* found;
    } ctx{x, y, start, &better, nullptr};
    Command_ForEachLive(target, [](CInstance* inst, void* c) {
        Context* k = static_cast<Context*>(c);
        double dx = (double)inst->x - k->x, dy = (double)inst->y - k->y;
        // Squared distances order instances just as true ones do, so no root is taken: offsets 3
        // and 4 give 25.
        float d = (float)(dx * dx + dy * dy);
        // Both comparisons passed in are strict, so on a tie the instance met first is kept.
        if ((*k->better)(d, k->best)) {
            k->best = d;
            k->found = inst;
        }
        return true;
    }, &ctx);
    return ctx.found;
}

CInstance* Command_InstanceNearest(float x, float y, int target) {
    return Extreme(x, y, target, FLT_MAX, [](float d, float best) { return d < best; });
}
CInstance* Command_InstanceFurthest(float x, float y, int target) {
    // Starting at -1 lets an instance exactly at the point count, since 0 > -1.
    return Extreme(x, y, target, -1, [](float d, float best) { return d > best; });
}

int Command_InstanceNumber(int target) {
    if (target != -3 && target >= 0 && target < 100000 && !Object_Exists(target)) return 0;
    int count = 0;
    Command_ForEachLive(target, [](CInstance*, void* c) {
        ++*static_cast<int*>(c);
        return true;
    }, &count);
    // Instances in ChangedObjectList are added by their own object index alone; one whose object
    // merely descends from the target is not added here.
    if (target >= 0 && target < 100000)
        for (int i = 0; i < ChangedObjectList.count; i++) {
            CInstance* inst = ChangedObjectList.items[i];
            if (Live(inst) && inst->object_index == target) count++;
        }
    return count;
}

// The running room's instances at a point, as they were when the command
// began: those its events create join the list as it is walked, and one
// made at the point (a Create or Destroy event that makes another there)
// would keep the walk going for ever.
template <class Visit>
static void ForEachAtPointAtStart(float x, float y, Visit visit) {
    if (!RunningRoom) return;
    // With the counter at 50 the stamp is 50 and the counter goes on to 51, so an instance stamped
    // 50 or lower is visited and one stamped 51 during the walk is not.
    const uint64_t stamp = StepStampCounter++;
    for (CInstance* inst = RunningRoom->instances.head, *next; inst; inst = next) {
        next = inst->next;
        if (inst->creation_stamp <= stamp && inst->CollisionPoint(x, y, true)) visit(inst);
    }
}

void Command_PositionDestroy(float x, float y) {
    ForEachAtPointAtStart(x, y, [](CInstance* inst) {
        if (!inst->destroy_event_done) Command_DestroyInstance(inst);
    });
}

void Command_PositionChange(float x, float y, int object, bool performEvents) {
    if (!Object_Exists(object)) {
        ReportWithNumber("Asking to change into non-existing object: ", object, false);
        return;
    }
    ForEachAtPointAtStart(x, y, [&](CInstance* inst) { Command_ChangeInstance(inst, object, performEvents); });
}

// ---- Moves --------------------------------------------------------------------------------

static bool FreeAt(CInstance* inst, float x, float y, bool all) {
    // With all set any other instance is an obstacle, otherwise only a solid one.
    return all ? Command_PlaceEmpty(inst, x, y) : Command_PlaceFree(inst, x, y);
}

// A move goes a pixel a step and stops after this many, far more than any
// room is wide: a distance from a script (1e9) would otherwise hold the
// frame for minutes, and each step tests the instance's collisions (100,000
// of them took a second under the sanitizers).
constexpr int kMaxMoveSteps = 32768;

static int StepCount(float maxDistance) {
    if (!(maxDistance > 0)) return 1000;  // also NaN
    if (maxDistance > kMaxMoveSteps) {
        g_OutputConsole.Output("A move of %g pixels was asked for; it stops after %d\n", double(maxDistance),
                               kMaxMoveSteps);
        return kMaxMoveSteps;
    }
    // Rounds to whole steps: 3.6 gives 4, and 0.4 gives 0, which means no move at all.
    return (int)std::nearbyint(maxDistance);
}

void Command_MoveContact(CInstance* inst, float direction, float maxDistance, bool all) {
    // An instance that already overlaps an obstacle does not move; Command_MoveOutside is the one
    // that works its way out.
    if (!inst || !FreeAt(inst, inst->x, inst->y, all)) return;
    double d = (double)(float)(direction * kCommandPi / 180.0);
    float c = (float)std::cos(d), s = (float)std::sin(d);
    for (int i = StepCount(maxDistance); i > 0; i--) {
        // Sine is subtracted because y grows downwards: direction 90 moves up.
        float nx = inst->x + c, ny = inst->y - s;
        // Tested before the step is taken, so the instance rests at the last free place, less than
        // a step from contact.
        if (!FreeAt(inst, nx, ny, all)) break;
        inst->SetPosition(nx, ny);
    }
}

bool Command_MoveOutside(CInstance* inst, float direction, float maxDistance, bool all) {
    if (!inst) return false;
    double d = (double)(float)(direction * kCommandPi / 180.0);
    float c = (float)std::cos(d), s = (float)std::sin(d);
    int steps = StepCount(maxDistance);
    // The reverse of Command_MoveContact: it steps while the place is blocked, and does not move
    // when it is free from the start.
    for (int taken = 0; taken < steps && !FreeAt(inst, inst->x, inst->y, all); taken++)
        inst->SetPosition(inst->x + c, inst->y - s);
    // Tested again because the loop also ends when the steps run out with the instance still
    // blocked.
    return FreeAt(inst, inst->x, inst->y, all);
}

void Command_MoveBounce(CInstance* inst, bool advanced, bool all) {
    if (!inst) return;
    bool stuck = false;
    if (!FreeAt(inst, inst->x, inst->y, all)) {
        // An overlapping instance first goes back to its previous position. The stuck flag then
        // keeps the advanced bounce from returning without a turn.
        inst->SetPosition(inst->xprevious, inst->yprevious);
        stuck = true;
    }
    if (advanced) {
        // The search works in tens of degrees: direction 47 gives base 50.
        int base = 10 * (int)std::nearbyint(inst->direction / 10.0f);
        auto freeAt = [&](int angle) {
            double a = angle * kCommandPi / 180.0;
            return FreeAt(inst, (float)(inst->x + inst->speed * std::cos(a)), (float)(inst->y - inst->speed * std::sin(a)),
                          all);
        };
        // g becomes the first free heading below base and h the first one above it. If neither
        // search finds one, the starting values cancel out and the result is base + 180, straight
        // back.
        int g = base - 350;
        for (int k = 1; k <= 35; k++) {
            if (freeAt(base - 10 * k)) {
                g = base - 10 * k;
                break;
            }
            stuck = true;
        }
        int h = base + 350;
        for (int k = 1; k <= 35; k++) {
            if (freeAt(base + 10 * k)) {
                // Reached with stuck still false only if the headings 10 degrees to both sides are
                // free and the instance did not start in an overlap, so there is nothing to bounce
                // off.
                if (!stuck) return;
                h = base + 10 * k;
                break;
            }
            stuck = true;
        }
        // Mirrors the heading about the free range. Above a flat floor with base 320, the first
        // free headings 180 and 360 give 180 + 360 + 180 - 320 = 400, which is 40 degrees:
        // down-right turns into up-right.
        inst->SetDirection((float)(g + h + 180 - base));
        return;
    }
    // The three tests come before any speed is changed, as the setters below would alter the
    // places being tested.
    bool H = FreeAt(inst, inst->x + inst->hspeed, inst->y, all);
    bool V = FreeAt(inst, inst->x, inst->y + inst->vspeed, all);
    bool D = FreeAt(inst, inst->x + inst->hspeed, inst->y + inst->vspeed, all);
    if (!H) inst->SetHSpeed(-inst->hspeed);
    if (!V) inst->SetVSpeed(-inst->vspeed);
    // An outer corner: each axis is free by itself but the diagonal is blocked, so both speeds
    // turn round.
    if (H && V && !D) {
        inst->SetHSpeed(-inst->hspeed);
        inst->SetVSpeed(-inst->vspeed);
    }
}

void Command_MoveSnap(CInstance* inst, float hsnap, float vsnap) {
    if (!inst) return;
    float x = inst->x, y = inst->y;
    // A snap of 0 or less leaves that axis alone. With a snap of 16, x 37 goes to 32, and so does
    // 40 under the default rounding, which takes the half 2.5 to the even 2.
    if (hsnap > 0) x = hsnap * std::nearbyint(x / hsnap);
    if (vsnap > 0) y = vsnap * std::nearbyint(y / vsnap);
    inst->SetPosition(x, y);
}

void Command_MoveTowardsPoint(CInstance* inst, float x, float y, float speed) {
    if (!inst) return;
    // The offsets serve to aim the instance; SetSpeed has to come last, or the whole distance
    // would stand as its speed.
    inst->SetHSpeed(x - inst->x);
    inst->SetVSpeed(y - inst->y);
    inst->SetSpeed(speed);
}

void Command_MoveWrap(CInstance* inst, bool horizontal, bool vertical) {
    if (!inst || !RunningRoom) return;
    const CSprite* s = Sprite_Get(inst->sprite_index);
    // The scaled sprite size is the margin added to a wrap; without a sprite it is 0.
    float wm = s ? s->width * inst->image_xscale : 0, hm = s ? s->height * inst->image_yscale : 0;
    float x = inst->x, y = inst->y;
    float w = (float)RunningRoom->width, h = (float)RunningRoom->height;
    if (horizontal) {
        // Only an instance moving outwards is wrapped. In a room 640 wide with a 32 pixel sprite,
        // x -5 moving left becomes 667; still moving left, it is not sent back by the next line.
        if (inst->hspeed < 0 && x < 0) x = w + x + wm;
        if (inst->hspeed > 0 && x >= w) x = x - w - wm;
    }
    if (vertical) {
        if (inst->vspeed < 0 && y < 0) y = h + y + hm;
        if (inst->vspeed > 0 && y >= h) y = y - h - hm;
    }
    inst->SetPosition(x, y);
}

// ---- Screen --------------------------------------------------------------------------------

bool Command_SaveScreen(const char* fileName) {
    if (!fileName || !*fileName) {
        Error_ReportRuntime("Trying to save screen to empty image file name.", false);
        return false;
    }
    int width = g_Display.backBufferWidth, height = g_Display.backBufferHeight;
    // The size is passed in and also written back, so the steps below use the size that was really
    // read. The buffer is released here whether or not the file gets written.
    uint32_t* pixels = Graphics_ReadScreen(width, height, 0, 0, &width, &height);
    if (!pixels) return false;
    // The device gives blue first; the PNG writer takes red first.
    Pixels_SwapRedBlue(reinterpret_cast<uint8_t*>(pixels), width, height);
    bool written = write_png_file(fileName, reinterpret_cast<const uint8_t*>(pixels), width, height);
    MemFree(pixels);
    return written;
}

// ---- Rooms -----------------------------------------------------------------------------------

bool Command_GotoRoom(int room) {
    if (!Room_Exists(room)) {
        ReportWithNumber("Unexisting room number: ", room, true);
        PendingRoomCode = ROOM_CODE_ABORT;
        return false;
    }
    // Only the latest request counts, as each one overwrites the last.
    PendingRoomCode = room;
    PendingTransition = 0;
    return true;
}

void Command_GotoNextRoom() {
    int next = RoomOrder_Next(CurrentRoomIndex);
    // Either being the last room or having no next one is fatal here; there is no wrap to the
    // first room.
    if (CurrentRoomIndex == RoomOrder_Last() || next < 0) {
        Error_ReportRuntime("Moving to next room after the last room.", true);
        PendingRoomCode = ROOM_CODE_ABORT;
        return;
    }
    Command_GotoRoom(next);
}

void Command_GotoPreviousRoom() {
    int previous = RoomOrder_Previous(CurrentRoomIndex);
    if (CurrentRoomIndex == RoomOrder_First() || previous < 0) {
        Error_ReportRuntime("Moving to previous room before the first room.", true);
        PendingRoomCode = ROOM_CODE_ABORT;
        return;
    }
    Command_GotoRoom(previous);
}

void Command_RestartRoom() {
    if (!Room_Exists(CurrentRoomIndex)) {
        ReportWithNumber("Unexisting room number: ", CurrentRoomIndex, true);
        PendingRoomCode = ROOM_CODE_ABORT;
        return;
    }
    // A restart is an ordinary request for the room that is already current.
    PendingRoomCode = CurrentRoomIndex;
    PendingTransition = 0;
}
