// Every stage room can be crossed: a body the size of a fencer's mask (4 by
// 26 pixels, its feet at its origin) gets from where a fencer enters to
// the edge it runs toward, over floors and slopes, up lips of a pixel or
// two, down any drop, and up jumps no higher than 40 pixels and no longer
// than 64 (a standing jump rises 44); in an end room it reaches the worm's
// zone. The room's ground is read from its definition, with what the stage
// objects will make of it: a cloud area's clouds are a platform along its
// top, a defensive block is solid (it is on while its side does not lead).
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "Object/Object_Class.h"
#include "Object/Object_Main.h"
#include "game/GameRun.h"

namespace {

constexpr int kBodyWidth = 4, kBodyHeight = 26, kBodyLeft = 2;  // sManMask: 4 x 26, origin (2, 26)
constexpr int kJumpUp = 40, kJumpAcross = 64, kLip = 3, kStep = 2;

struct Ground {
    int width = 0, height = 0;
    std::vector<uint8_t> solid;     // by pixel
    std::vector<uint8_t> platform;  // a one-way top at this pixel
    bool Solid(int x, int y) const {
        if (x < 0 || x >= width) return true;  // a room's sides stop a body
        return y >= 0 && y < height && solid[static_cast<size_t>(y) * width + x];
    }
    bool Top(int x, int y) const { return x >= 0 && x < width && y >= 0 && y < height && platform[static_cast<size_t>(y) * width + x]; }
    void Fill(double x0, double y0, double x1, double y1, bool top, int slope = 0) {
        for (int y = std::max(0, static_cast<int>(std::floor(y0))); y < std::min<double>(height, std::ceil(y1)); ++y) {
            for (int x = std::max(0, static_cast<int>(std::floor(x0))); x < std::min<double>(width, std::ceil(x1)); ++x) {
                double u = (x + 0.5 - x0) / (x1 - x0), v = (y + 0.5 - y0) / (y1 - y0);
                // slopes: 1 solid below the diagonal rising right, -1 rising left
                if ((slope > 0 && v < 1 - u) || (slope < 0 && v < u)) continue;
                (top ? platform : solid)[static_cast<size_t>(y) * width + x] = 1;
            }
        }
    }
};

bool IsA(int32_t object, int32_t ancestor) {
    CObjectClass* o = Object_Get(object);
    return object == ancestor || (o && o->HasAncestor(ancestor));
}

// The sprite that gives an object its box: its mask, else its sprite,
// looked for up its parents.
int32_t BoxSprite(int32_t object) {
    for (int guard = 0; object >= 0 && guard < 64; ++guard) {
        CObjectClass* o = Object_Get(object);
        if (!o) return -1;
        if (o->mask_index >= 0) return o->mask_index;
        if (o->sprite_index >= 0) return o->sprite_index;
        object = o->parent_index;
    }
    return -1;
}

Ground GroundOf(CRoomClass* room) {
    Ground g;
    g.width = room->width;
    g.height = room->height;
    g.solid.assign(static_cast<size_t>(g.width) * g.height, 0);
    g.platform.assign(g.solid.size(), 0);
    const RecordList<RoomInstanceRecord>& list = room->template_instances;
    for (int i = 0; i < list.count; ++i) {
        const RoomInstanceRecord& r = list.records[i];
        const int32_t object = r.object_index;
        if (object == obj::CloudBlockArea) {
            g.Fill(r.x, r.y, r.x + 32 * r.xscale, r.y + 1, true);
            continue;
        }
        if (object == obj::DefensiveBlock) {
            g.Fill(r.x, r.y, r.x + 96, r.y + 32, false);
            continue;
        }
        const bool solid = IsA(object, obj::Block), top = IsA(object, obj::PassThroughBlock);
        if (!solid && !top) continue;
        int32_t sprite = BoxSprite(object);
        if (sprite < 0) continue;
        auto number = [&](const char* f) { return gametest::Builtin(f, sprite).Real(); };
        double w = number("sprite_get_width") * r.xscale, h = number("sprite_get_height") * r.yscale;
        double x0 = r.x - number("sprite_get_xoffset") * r.xscale, y0 = r.y - number("sprite_get_yoffset") * r.yscale;
        double x1 = x0 + w, y1 = y0 + h;
        if (x1 < x0) std::swap(x0, x1);
        if (y1 < y0) std::swap(y0, y1);
        int slope = IsA(object, obj::obj_slopeR) || IsA(object, obj::obj_slopeR2_mask) ? 1
                    : IsA(object, obj::obj_slopeL) || IsA(object, obj::obj_slopeL2_mask) ? -1 : 0;
        if (top) {
            g.Fill(x0, y0, x1, y0 + 1, true);
        } else {
            g.Fill(x0, y0, x1, y1, false, slope);
        }
    }
    return g;
}

// Where a body can stand: its feet at (x, y) with nothing solid in its
// box and ground under a foot.
struct Reach {
    const Ground& g;
    std::vector<std::vector<int>> stands;  // by x / kStep: the feet heights, top down

    explicit Reach(const Ground& ground) : g(ground), stands((ground.width + kStep - 1) / kStep) {
        for (int x = 0; x < g.width; x += kStep) {
            for (int y = kBodyHeight; y <= g.height; ++y) {
                if (Fits(x, y) && Supported(x, y)) stands[x / kStep].push_back(y);
            }
        }
    }
    bool Fits(int x, int y) const {
        for (int yy = y - kBodyHeight; yy < y; ++yy)
            for (int xx = x - kBodyLeft; xx < x - kBodyLeft + kBodyWidth; ++xx)
                if (g.Solid(xx, yy)) return false;
        return true;
    }
    bool Supported(int x, int y) const {
        for (int xx = x - kBodyLeft; xx < x - kBodyLeft + kBodyWidth; ++xx)
            if (g.Solid(xx, y) || g.Top(xx, y)) return true;
        return false;
    }
    // Where a body at (x, y), free to fall, comes to rest; -1 when it falls
    // out of the room.
    int Land(int x, int y) const {
        for (int yy = y; yy <= g.height; ++yy) {
            if (!Fits(x, yy)) return -1;
            if (Supported(x, yy)) return yy;
        }
        return -1;
    }
    // Every standing place reached from (x, y).
    std::vector<std::vector<bool>> From(int x, int y) const {
        std::vector<std::vector<bool>> seen(stands.size());
        for (size_t i = 0; i < stands.size(); ++i) seen[i].assign(g.height + 1, false);
        std::deque<std::pair<int, int>> queue;
        auto visit = [&](int vx, int vy) {
            if (vx < 0 || vx >= g.width || vy < 0 || vy > g.height || seen[vx / kStep][vy]) return;
            seen[vx / kStep][vy] = true;
            queue.emplace_back(vx, vy);
        };
        int start = Land(x - x % kStep, y);
        if (start >= 0) visit(x - x % kStep, start);
        while (!queue.empty()) {
            auto [cx, cy] = queue.front();
            queue.pop_front();
            for (int dir : {-1, 1}) {
                const int nx = cx + dir * kStep;
                if (nx < 0 || nx >= g.width) continue;
                // Walk along the ground, over lips and slopes.
                for (int ny : stands[nx / kStep]) {
                    if (std::abs(ny - cy) <= kLip) visit(nx, ny);
                }
                // Step off an edge and fall.
                if (Fits(nx, cy)) {
                    int landed = Land(nx, cy);
                    if (landed >= 0) visit(nx, landed);
                }
                // Jump: up to kJumpUp over the lower of the two places,
                // kJumpAcross to the side, with room overhead on the way.
                for (int dx = kStep; dx <= kJumpAcross; dx += kStep) {
                    const int tx = cx + dir * dx;
                    if (tx < 0 || tx >= g.width) break;
                    for (int ty : stands[tx / kStep]) {
                        if (ty < cy - kJumpUp || seen[tx / kStep][ty]) continue;
                        const int apex = std::min(cy, ty) - 8;
                        bool clear = Fits(cx, apex) && Fits(tx, apex);
                        for (int mx = cx + dir * kStep; clear && mx != tx; mx += dir * kStep) clear = Fits(mx, apex);
                        if (clear) visit(tx, ty);
                    }
                }
            }
        }
        return seen;
    }
};

struct Pos {
    int x = -1, y = -1;
};

Pos FirstPos(CRoomClass* room, int32_t object) {
    const RecordList<RoomInstanceRecord>& list = room->template_instances;
    for (int i = 0; i < list.count; ++i) {
        if (list.records[i].object_index == object) return {list.records[i].x, list.records[i].y};
    }
    return {};
}

// True when a reached place lies within `margin` of the left (or right) edge.
bool ReachesEdge(const Reach& reach, const std::vector<std::vector<bool>>& seen, bool left, int margin = 8) {
    for (size_t i = 0; i < seen.size(); ++i) {
        int x = static_cast<int>(i) * kStep;
        if (left ? x > margin : x < reach.g.width - margin - kStep) continue;
        for (bool s : seen[i]) {
            if (s) return true;
        }
    }
    return false;
}

bool ReachesBox(const std::vector<std::vector<bool>>& seen, int bx0, int by0, int bx1, int by1) {
    for (size_t i = 0; i < seen.size(); ++i) {
        int x = static_cast<int>(i) * kStep;
        if (x - kBodyLeft + kBodyWidth <= bx0 || x - kBodyLeft >= bx1) continue;
        for (int y = 0; y < static_cast<int>(seen[i].size()); ++y) {
            if (seen[i][y] && y > by0 && y - kBodyHeight < by1) return true;
        }
    }
    return false;
}

TEST(StageReach, EveryRoomCanBeCrossedAndEveryZoneReached) {
    const char* const prefixes[] = {"rCastle", "rCaslte", "rMines", "rSky", "rWilds", "rTest"};
    int checked = 0;
    gametest::Run run = gametest::RunGame("{\"game\": \"gorvath-test.kdat\", \"frames\": 1}", [&] {
        for (int index = 0; index < Room_Count(); ++index) {
            const char* name = Room_GetName(index);
            if (!name) continue;
            bool stage = false;
            for (const char* p : prefixes) stage = stage || std::string(name).rfind(p, 0) == 0;
            if (!stage) continue;
            ++checked;
            CRoomClass* room = Room_Get(index);
            Ground ground = GroundOf(room);
            Reach reach(ground);
            // Where the leading player enters; a room without entry points
            // (the test family's) is entered at its sides, from above.
            Pos yellow = FirstPos(room, obj::YellowPlayerRoomEntryPoint);
            Pos orange = FirstPos(room, obj::OrangePlayerRoomEntryPoint);
            if (yellow.x == -1) yellow = {24, 0};
            if (orange.x == -1) orange = {room->width - 24, 0};
            Pos zone = FirstPos(room, obj::GorvathZone);
            Pos yellowMatch = FirstPos(room, obj::YellowPlayerMatchEntryPoint);
            Pos orangeMatch = FirstPos(room, obj::OrangePlayerMatchEntryPoint);
            const std::string room_ = name;
            if (zone.x != -1 || room_.find("End") != std::string::npos) {
                // The end rooms: the player who runs toward this end enters
                // on the stage's side and reaches the zone.
                const bool leftEnd = room_.find("LeftEnd") != std::string::npos;
                Pos entry = leftEnd ? orange : yellow;
                auto seen = reach.From(entry.x, entry.y);
                if (zone.x != -1) {
                    EXPECT_TRUE(ReachesBox(seen, zone.x, zone.y, zone.x + 64, zone.y + 64)) << name << ": the zone";
                } else {
                    // The test family's ends: up to the wall at their outer edge.
                    EXPECT_TRUE(ReachesEdge(reach, seen, leftEnd, 24)) << name << ": the far wall";
                }
                continue;
            }
            if (room_.find("SuddenDeath") != std::string::npos) {
                // No way out: each side can get to the other.
                ASSERT_NE(yellowMatch.x, -1) << name;
                auto seen = reach.From(yellowMatch.x, yellowMatch.y);
                EXPECT_TRUE(ReachesBox(seen, orangeMatch.x - 8, orangeMatch.y - 64, orangeMatch.x + 8, orangeMatch.y + 8))
                    << name;
                continue;
            }
            EXPECT_TRUE(ReachesEdge(reach, reach.From(yellow.x, yellow.y), false)) << name << ": yellow";
            EXPECT_TRUE(ReachesEdge(reach, reach.From(orange.x, orange.y), true)) << name << ": orange";
            if (yellowMatch.x != -1) {
                auto seen = reach.From(yellowMatch.x, yellowMatch.y);
                EXPECT_TRUE(ReachesEdge(reach, seen, true) && ReachesEdge(reach, seen, false)) << name << ": the centre";
            }
        }
    });
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_EQ(checked, 36 + 6);  // the stages' rooms, the test family and the worm room
}

// The stage pieces stand where play needs them: every door on a floor at
// its foot, the mines' crushers over the belts they land on, every worm's
// zone in front of its crowd's stands.
TEST(StageReach, DoorsCrushersAndZonesStandWherePlayNeedsThem) {
    gametest::Run run = gametest::RunGame("{\"frames\": 1}", [] {
        for (int index = 0; index < Room_Count(); ++index) {
            CRoomClass* room = Room_Get(index);
            const char* name = Room_GetName(index);
            if (!room || !name) continue;
            const RecordList<RoomInstanceRecord>& list = room->template_instances;
            Ground ground;
            bool made = false;
            Pos crowd;
            double crowdWidth = 0;
            for (int i = 0; i < list.count; ++i) {
                if (list.records[i].object_index == obj::CrowdFill) {
                    crowd = {list.records[i].x, list.records[i].y};
                    crowdWidth = 64 * list.records[i].xscale;
                }
            }
            for (int i = 0; i < list.count; ++i) {
                const RoomInstanceRecord& r = list.records[i];
                if (r.object_index != obj::Doorway && r.object_index != obj::Smoosher && r.object_index != obj::GorvathZone)
                    continue;
                if (!made) {
                    ground = GroundOf(room);
                    made = true;
                }
                if (r.object_index == obj::Doorway) {
                    const int x = std::min(r.x, room->width - 1);
                    EXPECT_TRUE(ground.Solid(x, r.y) && !ground.Solid(x, r.y - 1)) << name << ": the door at " << r.x << ", " << r.y;
                } else if (r.object_index == obj::Smoosher) {
                    int y = r.y;
                    while (y < room->height && !ground.Solid(r.x, y)) ++y;
                    bool belt = false;
                    for (int k = 0; k < list.count; ++k) {
                        const RoomInstanceRecord& b = list.records[k];
                        belt = belt || (IsA(b.object_index, obj::Conveyor) && b.y == y && r.x >= b.x && r.x < b.x + 8 * b.xscale);
                    }
                    EXPECT_TRUE(belt) << name << ": the crusher at " << r.x << " lands on " << y;
                } else {
                    EXPECT_TRUE(crowdWidth > 0 && r.x < crowd.x + crowdWidth && r.x + 64 > crowd.x) << name << ": the zone";
                }
            }
        }
    });
    ASSERT_EQ(run.code, 0) << run.error;
}

// The check itself: a wall 48 pixels high stops the body, one of 40 does
// not; a gap 80 pixels wide does, one of 56 does not.
TEST(StageReach, JumpsAreBoundedInHeightAndLength) {
    struct Case {
        int wallHeight, gap;
        bool crosses;
    } const cases[] = {{40, 0, true}, {48, 0, false}, {0, 56, true}, {0, 80, false}};
    for (const Case& c : cases) {
        Ground g;
        g.width = 320;
        g.height = 200;
        g.solid.assign(static_cast<size_t>(g.width) * g.height, 0);
        g.platform = g.solid;
        if (c.gap) {
            g.Fill(0, 160, 140, 200, false);
            g.Fill(140 + c.gap, 160, 320, 200, false);
        } else {
            g.Fill(0, 160, 320, 200, false);
        }
        if (c.wallHeight) g.Fill(160, 160 - c.wallHeight, 320, 160, false);
        Reach reach(g);
        EXPECT_EQ(ReachesEdge(reach, reach.From(20, 100), false), c.crosses) << c.wallHeight << " " << c.gap;
    }
}

}  // namespace
