// Instance geometry: the bounding box from the mask or sprite with scale
// and angle, the coupled motion fields, friction and gravity, and following
// a path.

#include <cmath>

#include "Object/Instance_Class.h"
#include "Object/Instance_Services.h"
#include "Object/Object_Class.h"
#include "Option/Option_Main.h"
#include "Code/ErrorReport.h"
#include "Platform/MemoryManager.h"
#include "Platform/ServiceTable.h"

#include <cstdio>
#include <initializer_list>

// Holds an instance's bounding box and motion in step with the fields they derive from. Changes to
// position, scale, angle or mask only mark the box dirty; it is worked out when RefreshBoundingBox
// or GetBoundingBox asks, from the sprite's mask data or a skeleton. Speed and direction on one
// side, hspeed and vspeed on the other, describe the same motion, so the motion setters recompute
// the other side. StepPath moves an instance along its path and leaves its direction pointing
// along the move. Sprites, tree, paths and physics are reached through g_InstanceServices, whose
// entries may be unset.
constinit InstanceServices g_InstanceServices;

namespace {

constexpr double kPi = 3.1415927f;  // the engine's single-precision pi
inline double Radians(double degrees) { return degrees * kPi / 180.0; }

// Box coordinates are truncated in the instance-tree mode (unless its
// compatibility flag is on), rounded halves to even otherwise. They are
// held within +-2^29 (NaN at the low end), far outside any room, so that
// every sum and difference of two of them fits an int.
constexpr double kBoxLimit = double(1 << 29);

inline int32_t ToBoxCoordinate(double v) {
    // The negated comparison is what catches NaN: every comparison with NaN is false, so it lands
    // here and never reaches the cast to int.
    if (!(v > -kBoxLimit)) return -(1 << 29);
    if (v > kBoxLimit) return 1 << 29;
    if (g_Options.fastCollision && !g_Options.fastCollisionCompat) return (int32_t)std::trunc(v);
    return (int32_t)std::nearbyint(v);
}

// Has the same limits as ToBoxCoordinate but truncates whatever the options say; used for the box
// of an instance without a sprite.
inline int32_t TruncatedBoxCoordinate(double v) {
    if (!(v > -kBoxLimit)) return -(1 << 29);
    return v > kBoxLimit ? 1 << 29 : (int32_t)std::trunc(v);
}

// The nearest integer when v lies within 0.0001 of it.
inline double Snap(double v) {
    // Removes the dust that sine and cosine leave: speed 4 at direction 90 gives a horizontal part
    // of about -0.0000002, which becomes zero, so tests such as hspeed != 0 stay meaningful.
    double r = std::nearbyint(v);
    return std::fabs(v - r) < 0.0001 ? r : v;
}

}  // namespace

// Works the box out from one of three cases: no sprite, upright, or rotated. With refile the tree
// is also told, and it is handed the box as it was on entry, which is why that is saved before
// anything is written.
bool CInstance::ComputeBoundingBox(bool refile) {
    IntRect old{bbox_left, bbox_top, bbox_right, bbox_bottom};
    SpriteMaskInfo mask;
    const SpriteMaskInfo* s = Instance_SpriteInfo(MaskSprite(), &mask) ? &mask : nullptr;
    if (!s) {
        // Without a mask the box is the single pixel under the position, and there are no pixels
        // to test, hence precise is false.
        bbox_left = bbox_right = TruncatedBoxCoordinate(x);
        bbox_top = bbox_bottom = TruncatedBoxCoordinate(y);
        precise = false;
    } else if (image_angle == 0) {
        // A sprite's box and origin may be any ints (game data, vector
        // sprites): their sums are taken in 64 bits.
        const IntRect b = s->bbox;
        float w = (float)(int64_t(b.right) - b.left + 1), h = (float)(int64_t(b.bottom) - b.top + 1);
        // The right edge is built from the already rounded left one, so the width does not change
        // with the fraction in x. For columns 0 to 15, origin 8, scale 1 and x 100: left is 92,
        // right is 16 + 92 = 108, then 107 once made inclusive.
        bbox_left = ToBoxCoordinate((float)(int64_t(b.left) - s->xorigin) * image_xscale + x);
        bbox_right = ToBoxCoordinate(w * image_xscale + (float)bbox_left);
        bbox_top = ToBoxCoordinate((float)(int64_t(b.top) - s->yorigin) * image_yscale + y);
        bbox_bottom = ToBoxCoordinate(h * image_yscale + (float)bbox_top);
        // A negative scale puts the edges the wrong way round. The swap must come before the
        // subtraction: with scale -1 the example above gives 108 and 92, which become 92 and 107,
        // the same 16 pixels.
        if (bbox_left > bbox_right) std::swap(bbox_left, bbox_right);
        if (bbox_top > bbox_bottom) std::swap(bbox_top, bbox_bottom);
        bbox_right -= 1;
        bbox_bottom -= 1;
        precise = s->precise;
    } else {
        const IntRect b = s->bbox;
        // Edges relative to the origin, scaled but not yet rotated. The + 1 makes the far edge
        // exclusive, so a box of one pixel still has a width to rotate.
        double x0 = (double)(int64_t(std::min(b.left, b.right)) - s->xorigin) * image_xscale;
        double x1 = (double)(int64_t(std::max(b.left, b.right)) - s->xorigin + 1) * image_xscale;
        double y0 = (double)(int64_t(std::min(b.top, b.bottom)) - s->yorigin) * image_yscale;
        double y1 = (double)(int64_t(std::max(b.top, b.bottom)) - s->yorigin + 1) * image_yscale;
        double a = Radians(image_angle), c = std::cos(a), sn = std::sin(a);
        // With y pointing down, a corner (px, py) turns to (c * px + sn * py, c * py - sn * px).
        // The two terms vary independently over the corners, so the extremes of each can be added
        // without visiting all four. A 10 by 5 box with its origin at the top left, turned by 90
        // degrees in the rounding mode, spans 0 to 4 across and -10 to -1 down.
        bbox_left = ToBoxCoordinate(x + std::min(c * x0, c * x1) + std::min(sn * y0, sn * y1));
        bbox_right = ToBoxCoordinate(x + std::max(c * x0, c * x1) + std::max(sn * y0, sn * y1)) - 1;
        bbox_top = ToBoxCoordinate(y + std::min(c * y0, c * y1) - std::max(sn * x0, sn * x1));
        bbox_bottom = ToBoxCoordinate(y + std::max(c * y0, c * y1) - std::min(sn * x0, sn * x1)) - 1;
        precise = s->precise;
    }
    bbox_dirty = false;
    TouchBoxLists();
    if (refile) Service_Do(g_InstanceServices.treeUpdate, this, old);
    return true;
}

// A skeleton's box takes precedence and is fetched on every call, even when bbox_dirty is false.
// If the skeleton gives none, the sprite box is used, and recomputed only when dirty.
void CInstance::RefreshBoundingBox() {
    if (skeleton_state && g_InstanceServices.skeletonBox) {
        IntRect box;
        if (g_InstanceServices.skeletonBox(this, &box)) {
            IntRect old{bbox_left, bbox_top, bbox_right, bbox_bottom};
            bbox_left = box.left;
            bbox_top = box.top;
            bbox_right = box.right;
            bbox_bottom = box.bottom;
            bbox_dirty = false;
            precise = true;
            TouchBoxLists();
            Service_Do(g_InstanceServices.treeUpdate, this, old);
            return;
        }
    }
    if (bbox_dirty) ComputeBoundingBox(true);
}

// Raises the version of the instance list of the object and of each of its ancestors, so that
// anything comparing versions can tell a box has changed.
void CInstance::TouchBoxLists() {
    // Until a change of object is applied, the lists of the old one hold it.
    for (CObjectClass* holder : {object, previous_object}) {
        for (CObjectClass* o = holder; o; o = o->parent) o->all_instances.version++;
    }
}

IntRect CInstance::GetBoundingBox() {
    RefreshBoundingBox();
    return IntRect{bbox_left, bbox_top, bbox_right, bbox_bottom};
}

// ---- Setters that keep the box current ------------------------------------------------

void Instance_MarkBoxChanged(CInstance* inst) {
    // Nothing is computed here, so several changes in a row cost one computation at the next
    // RefreshBoundingBox.
    inst->bbox_dirty = true;
    inst->TouchBoxLists();
    Service_Do(g_InstanceServices.treeSetDirty, inst);
}

void CInstance::SetPosition(float nx, float ny) {
    // Setting the same position leaves the box and the tree untouched.
    if (nx == x && ny == y) return;
    x = nx;
    y = ny;
    Instance_MarkBoxChanged(this);
}

void CInstance::SetImageXScale(float v) {
    if (v == image_xscale) return;
    image_xscale = v;
    Instance_MarkBoxChanged(this);
}

void CInstance::SetImageYScale(float v) {
    if (v == image_yscale) return;
    image_yscale = v;
    Instance_MarkBoxChanged(this);
}

void CInstance::SetImageAngle(float v) {
    if (v == image_angle) return;
    image_angle = v;
    Instance_MarkBoxChanged(this);
}

void CInstance::SetMaskIndex(int v) {
    if (v == mask_index) return;
    mask_index = v;
    Instance_MarkBoxChanged(this);
}

// ---- Motion --------------------------------------------------------------------------------

void CInstance::ComputeSpeedComponents() {
    // Directions run counterclockwise while y grows downwards, hence the minus on vspeed: speed 4
    // at direction 90 gives hspeed 0 and vspeed -4.
    double a = Radians(direction);
    hspeed = (float)Snap((double)speed * std::cos(a));
    vspeed = (float)Snap(-(double)speed * std::sin(a));
    Instance_MarkBoxChanged(this);
}

void CInstance::ComputeDirectionFromComponents() {
    double d;
    if (hspeed != 0) {
        // The angle from atan2 is clockwise on screen, so it is turned round: (3, -4) gives about
        // -53.13 and so direction 53.13, while (3, 4) gives 306.87. The speed is 5 in both cases.
        double a = std::atan2((double)vspeed, (double)hspeed) * 180.0 / kPi;
        d = a <= 0 ? -a : 360.0 - a;
    } else {
        // With both components zero the direction becomes 0. Stopping through SetSpeed(0) keeps
        // the direction instead.
        d = vspeed > 0 ? 270 : (vspeed < 0 ? 90 : 0);
    }
    // Snapping can lift 359.99999 to 360, so the wrap to 0 has to come after it.
    d = std::fmod(Snap(d), 360.0);
    direction = (float)d;
    speed = (float)Snap(std::sqrt((double)hspeed * hspeed + (double)vspeed * vspeed));
    Instance_MarkBoxChanged(this);
}

void CInstance::SetSpeed(float v) {
    if (v == speed) return;
    speed = v;
    ComputeSpeedComponents();
}

// Into [0, 360): the same as adding or subtracting 360 until it fits, without
// looping on huge values.
static float NormaliseDirection(float d) {
    // fmod keeps the sign of its argument: -90 stays -90 and is lifted to 270, while 450 gives 90.
    double r = std::fmod((double)d, 360.0);
    if (r < 0) r += 360.0;
    float f = (float)r;
    // A tiny negative angle plus 360 can round up to exactly 360 as a float, which lies outside
    // the range.
    return f >= 360.0f ? 0.0f : f;
}

void CInstance::SetDirection(float d) {
    direction = NormaliseDirection(d);
    ComputeSpeedComponents();
}

void CInstance::SetHSpeed(float v) {
    if (v == hspeed) return;
    hspeed = v;
    ComputeDirectionFromComponents();
}

void CInstance::SetVSpeed(float v) {
    if (v == vspeed) return;
    vspeed = v;
    ComputeDirectionFromComponents();
}

void CInstance::AddMotion(float dir, float v) {
    // Adds a vector to the motion through the components, then derives speed and direction again
    // from the sum.
    double a = Radians(dir);
    hspeed = (float)((double)hspeed + (double)v * std::cos(a));
    vspeed = (float)((double)vspeed - (double)v * std::sin(a));
    ComputeDirectionFromComponents();
}

void CInstance::ApplyFrictionAndGravity() {
    if (friction != 0) {
        // Friction pulls the speed towards zero from either sign, and a step that would cross zero
        // stops there: speed 3 with friction 5 gives -2, so 0. Speed -3 with friction 1 gives -2.
        // An instance at rest matches neither branch and stays at rest.
        float next = speed > 0 ? speed - friction : speed + friction;
        if ((speed > 0 && next < 0) || (speed < 0 && next > 0)) {
            speed = 0;
            ComputeSpeedComponents();
        } else if (speed != 0 && next != speed) {
            speed = next;
            ComputeSpeedComponents();
        }
    }
    // Gravity comes after friction, so this step's pull is not reduced by it.
    if (gravity != 0) AddMotion(gravity_direction, gravity);
}

// ---- Paths ----------------------------------------------------------------------------------

static bool PathUsable(int path, float* length) {
    *length = Service_Ask(g_InstanceServices.pathLength, 0.0f, path);
    // StepPath divides by the length, so a path of length 0 counts as unusable.
    return *length > 0;
}

static void PathPoint(int path, float f, float* px, float* py, float* speed = nullptr) {
    float sp;
    // The entry is called directly, so PathUsable must have accepted the path first. The speed
    // always gets somewhere to be written, even when the caller does not want it.
    g_InstanceServices.pathPosition(path, f, px, py, &sp);
    if (speed) *speed = sp;
}

void CInstance::PathStart(int path, float speedValue, float scale, float orientation, bool relative, int endAction) {
    path_index = path;
    if (path < 0) return;
    float length;
    if (!PathUsable(path, &length)) {
        path_index = -1;
        return;
    }
    path_speed = speedValue;
    // A negative speed travels backwards, so it starts from the far end.
    path_position = path_positionprevious = speedValue >= 0 ? 0.0f : 1.0f;
    path_scale = scale;
    if (scale < 0) {
        path_index = -1;
        return;
    }
    path_orientation = orientation;
    path_endaction = endAction;
    // StepPath places the path's point at fraction 0 on path_xstart and path_ystart. A relative
    // start puts that anchor at the instance, which does not move. An absolute one moves the
    // instance to its starting point, which for a negative speed is the far end, while the anchor
    // stays at fraction 0.
    if (relative) {
        path_xstart = x;
        path_ystart = y;
    } else {
        float px, py;
        PathPoint(path, path_position, &px, &py);
        SetPosition(px, py);
        PathPoint(path, 0, &path_xstart, &path_ystart);
    }
}

bool CInstance::StepPath() {
    float length;
    const int path = path_index;  // the end action may clear path_index; the move still follows this path
    if (path < 0 || !PathUsable(path, &length)) return false;
    float px, py, factor;
    PathPoint(path, path_position, &px, &py, &factor);
    // Speed is a distance per step and the factor a percentage. Speed 4, factor 100, scale 1 and
    // length 200 advance the position by 0.02; scale 2 halves that, as the scaled path is twice as
    // long.
    path_position = (float)((double)path_position +
                            (double)path_speed * factor / ((double)path_scale * 100.0) / length);

    const double c = std::cos(Radians(path_orientation)), s = std::sin(Radians(path_orientation));
    float x0, y0;
    PathPoint(path, 0, &x0, &y0);
    bool ended = false;
    if (path_position >= 1 || path_position <= 0) {
        ended = path_speed != 0;
        switch (path_endaction) {
            case 0:
                if (path_speed < 0) {
                    path_position = 0;
                    path_index = -1;
                } else if (path_speed > 0) {
                    path_position = 1;
                    path_index = -1;
                }
                break;
            // Wraps round and keeps the overshoot: 1.02 becomes 0.02 and -0.02 becomes 0.98.
            case 1: path_position += path_position < 0 ? 1.0f : -1.0f; break;
            case 2: {
                float x1, y1;
                PathPoint(path, 1, &x1, &y1);
                double dx = x1 - x0, dy = y1 - y0;
                // Moves the anchor by the turned and scaled offset from path start to path end, so
                // the next lap begins where this one ended. A path from (0, 0) to (100, 0),
                // unscaled and unturned, moves path_xstart from 50 to 150.
                double ox = (c * dx + s * dy) * path_scale, oy = (c * dy - s * dx) * path_scale;
                double sign = path_position < 0 ? -1.0 : 1.0;
                path_xstart = (float)(path_xstart + sign * ox);
                path_ystart = (float)(path_ystart + sign * oy);
                path_position += path_position < 0 ? 1.0f : -1.0f;
                break;
            }
            case 3:
                if (path_position < 0) {
                    // Reflects the overshoot and turns back: -0.02 becomes 0.02 with a positive
                    // speed, and below 1.02 becomes 0.98 with a negative one.
                    path_position = -path_position;
                    path_speed = std::fabs(path_speed);
                } else {
                    path_position = 2 - path_position;
                    path_speed = -std::fabs(path_speed);
                }
                break;
            default:
                path_position = 1;
                path_index = -1;
                break;
        }
    }

    PathPoint(path, path_position, &px, &py);
    double dx = px - x0, dy = py - y0;
    float nx = (float)((c * dx + s * dy) * path_scale + path_xstart);
    float ny = (float)((c * dy - s * dx) * path_scale + path_ystart);
    // Setting the components to this step's move makes direction follow the path. The speed is
    // then zeroed, which keeps the direction but stops ordinary motion from being added to the
    // path's. This must precede SetPosition, since the move is measured from the old x and y.
    SetHSpeed(nx - x);
    SetVSpeed(ny - y);
    if (speed != 0) {
        speed = 0;
        ComputeSpeedComponents();
    }
    SetPosition(nx, ny);
    return ended;
}

void CInstance::SetPathPosition(float v) {
    // Only the fraction changes here; x and y follow when StepPath next runs.
    path_position = v < 0 ? 0 : (v > 1 ? 1 : v);
    Service_Do(g_InstanceServices.treeSetDirty, this);
}

void CInstance::SetPathPositionPrevious(float v) { path_positionprevious = v < 0 ? 0 : (v > 1 ? 1 : v); }

void CInstance::SetPathSpeed(float v) { path_speed = v; }

// ---- Physics body -----------------------------------------------------------------------

void CInstance::CreatePhysicsBody(CRoomClass* room) {
    const InstanceServices& sv = g_InstanceServices;
    SpriteMaskInfo sprite;
    // The sprite is needed only to exist; the shape comes from the object's own points.
    if (!object || !object->physics_enabled || !Instance_SpriteInfo(sprite_index, &sprite)) return;
    float k = 0;
    void* world = sv.physicsWorld ? sv.physicsWorld(room, &k) : nullptr;
    if (!world) return;

    const CObjectClass* o = object;
    char message[1024];
    PhysicsFixtureDef def{};
    def.shape = o->physics_shape;
    float offsetX = 0, offsetY = 0;
    float* points = nullptr;
    if (o->physics_shape == 0) {
        float scale = image_xscale;
        if (o->physics_point_count < 2) {
            snprintf(message, sizeof message, "Corrupt shape data for %s\n", o->name ? o->name : "");
            Error_Show(message, false);
        }
        if (std::fabs(image_xscale - image_yscale) > 0.0001f) {
            snprintf(message, sizeof message,
                     "Image scale for physics object using circle collision should not vary across axes: %s\n",
                     o->name ? o->name : "");
            Error_Show(message, false);
            scale = 1;
        }
        // For a circle, point 0 gives the offset, which stays in pixels, and the x of point 1 the
        // radius, converted by k: 16 with k 0.1 and scale 2 gives 3.2. With fewer than two points
        // the radius is 0.
        if (o->physics_point_count >= 1) {
            offsetX = -o->physics_points[0].x * scale;
            offsetY = -o->physics_points[0].y * scale;
        }
        def.radius = o->physics_point_count >= 2 ? o->physics_points[1].x * k * scale : 0;
    } else {
        int n = o->physics_point_count;
        points = n > 0 ? (float*)MemAlloc(sizeof(float) * 2 * n) : nullptr;
        // Mirroring on one axis reverses the winding, so the points are read backwards: 3, 2, 1, 0
        // for four. Mirroring on both axes is a half turn, which keeps it.
        bool reverse = image_xscale * image_yscale < 0;  // keeps the winding
        for (int i = 0; i < n; i++) {
            const PhysicsPoint& p = o->physics_points[reverse ? n - 1 - i : i];
            points[2 * i] = p.x * k * image_xscale;
            points[2 * i + 1] = p.y * k * image_yscale;
        }
        def.pointCount = n;
        def.points = points;
    }
    def.linearDamping = o->physics_linear_damping;
    def.angularDamping = o->physics_angular_damping;
    def.sensor = o->physics_sensor;
    def.group = o->physics_group;
    def.density = o->physics_density;
    def.restitution = o->physics_restitution;
    def.friction = o->physics_friction;
    def.awake = o->physics_awake;
    def.kinematic = o->physics_kinematic;
    // The points buffer is freed right after this call, so the body must not keep the pointer in
    // def.
    if (sv.physicsCreateBody) sv.physicsCreateBody(world, this, def, offsetX, offsetY);
    MemFree(points);
}

void CInstance::RebuildPhysicsBody(CRoomClass* room) {
    const InstanceServices& sv = g_InstanceServices;
    float k;
    void* world = sv.physicsWorld ? sv.physicsWorld(room, &k) : nullptr;
    // The old body goes first, since CreatePhysicsBody does not look for an existing one.
    if (world && physics_body && sv.physicsDestroyBody) sv.physicsDestroyBody(world, this);
    if (object && object->physics_enabled) CreatePhysicsBody(room);
}
