/*
 * Draws the running room for one view rectangle and runs its Draw events. Room_DrawView sets the
 * rectangle, clears if needed, and then either hands over to the layer drawing or puts the legacy
 * backgrounds and foregrounds around the depth merge. The merge takes instances, tiles and
 * particle systems from the highest depth down, and g_DrawingInstance names the instance being
 * drawn. Particles are reached through function pointers in g_DrawServices; where one is null the
 * merge goes on without them.
 */
#include "Graphics/Graphics_RoomDraw.h"

#include <cmath>

#include "Animation/SkeletonInstance.h"
#include "Background/Background_Class.h"
#include "Background/Background_Main.h"
#include "Graphics/Graphics_3D.h"
#include "Graphics/Graphics_Draw.h"
#include "Graphics/Graphics_DrawServices.h"
#include "Graphics/Graphics_LayerDraw.h"
#include "Graphics/Graphics_Window.h"
#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/Graphics_Transforms.h"
#include "Graphics_API/RenderStateCache.h"
#include "Graphics_API/VertexBatch.h"
#include "Object/Event.h"
#include "Object/Instance_Class.h"
#include "Object/Object_Class.h"
#include "Room/Room_Class.h"
#include "Room/Room_Main.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"

DrawServices g_DrawServices;
CInstance* g_DrawingInstance = nullptr;

namespace {

// A depth at or below this means no particle system is left. The -1e9 returned for a null service
// falls under it and so ends the particle side of the merge.
constexpr float kNoParticles = -1e8f;

// The cull bounds are invalidated together with the change, or culling could still go by the
// previous view.
void SetViewRect(const int* r) {
    TransformState& t = g_Transforms;
    t.areaLeft = r[0];
    t.areaTop = r[1];
    t.areaRight = r[2];
    t.areaBottom = r[3];
    Graphics_InvalidateCullBounds();
}

bool Drawable(const CInstance* inst) { return !inst->destroyed && !inst->deactivated && inst->visible; }

// An instance without an object has no events, which sends Instance_Draw to the default sprite
// draw.
bool HasEvent(const CInstance* inst, int type, int subtype) {
    return inst->object && inst->object->HasEventInherited(type, subtype);
}

void DrawBackgrounds(const CRoomClass* room, const int* r, bool foregrounds) {
    for (const RoomBackground& b : room->backgrounds) {
        CBackgroundClass* background = b.visible && b.foreground == foregrounds ? Background_Get(b.index) : nullptr;
        if (!background) continue;
        background->DrawTiled(b.x, b.y, b.xscale, b.yscale, b.htiled, b.vtiled, static_cast<float>(r[0]),
                              static_cast<float>(r[1]), static_cast<float>(r[2] - r[0]),
                              static_cast<float>(r[3] - r[1]), b.blend, b.alpha);
    }
}

void DrawTile(const RoomTile& t, const int* r) {
    D3D_SetDepth(std::fmin(t.depth, 11000.0f));
    float x2 = t.x + static_cast<float>(t.width) * t.xscale, y2 = t.y + static_cast<float>(t.height) * t.yscale;
    // A negative scale puts x2 before t.x: x 100, width 32 and xscale -1 give x2 = 68, so the cull
    // test must see 68 as the minimum and 100 as the maximum.
    float minX = std::fmin(t.x, x2), maxX = std::fmax(t.x, x2), minY = std::fmin(t.y, y2), maxY = std::fmax(t.y, y2);
    // Culled against the view before any vertex is made.
    if (!(r[2] >= minX && r[3] >= minY && maxX >= r[0] && maxY >= r[1])) return;
    CBackgroundClass* background = Background_Get(t.background);
    if (!background) return;
    background->DrawPart(static_cast<float>(t.left), static_cast<float>(t.top), static_cast<float>(t.width),
                         static_cast<float>(t.height), t.x, t.y, t.xscale, t.yscale, t.blend, t.alpha);
}

float ParticleStart() { return g_DrawServices.particlesMaxDepth ? g_DrawServices.particlesMaxDepth() : -1e9f; }

float ParticleNext(float p) {
    return g_DrawServices.particlesNextDepthBelow ? g_DrawServices.particlesNextDepthBelow(p) : -1e9f;
}

}  // namespace

void Instance_DrawDefault(CInstance* inst) {
    CSprite* sprite = Sprite_Get(inst->sprite_index);
    if (!sprite) return;
    // A skeleton drawn for its instance poses the instance's own state.
    SkeletonCurrentScope current(inst);
    if (inst->image_xscale == 1 && inst->image_yscale == 1 && inst->image_angle == 0 && inst->image_blend == 0xFFFFFF &&
        inst->image_alpha == 1) {
        sprite->Draw(static_cast<int>(std::floor(inst->image_index)), inst->x, inst->y);
        return;
    }
    sprite->DrawExt(static_cast<int>(inst->image_index), inst->x, inst->y, inst->image_xscale, inst->image_yscale,
                    inst->image_angle, inst->image_blend, inst->image_alpha);
}

void Instance_Draw(CInstance* inst) {
    // Saved and put back rather than set to null, so that when one draw starts another, the outer
    // instance is current again afterwards.
    CInstance* saved = g_DrawingInstance;
    g_DrawingInstance = inst;
    if (HasEvent(inst, EVENT_DRAW, DRAW_NORMAL)) Event_Perform(inst, inst, EVENT_DRAW, DRAW_NORMAL);
    else Instance_DrawDefault(inst);
    g_DrawingInstance = saved;
}

// A three-way merge that looks at the head of each list and draws the one with the highest depth.
// The tiles are taken in array order, so they must already run from high depth to low. With an
// instance, a particle system and a tile all at depth 10, the three turns draw them in that order.
void Room_DrawByDepth(const int* r) {
    CRoomClass* room = RunningRoom;
    if (!room) return;
    CInstance* inst = room->instances.tail;  // the list runs from the lowest depth up
    int t = 0;
    float p = ParticleStart();
    for (;;) {
        while (inst && !Drawable(inst)) inst = inst->prev;
        while (t < room->tile_count && !room->tiles[t].visible) ++t;
        bool haveTile = t < room->tile_count;
        if (!haveTile && !inst && p <= kNoParticles) break;
        // Ties: an instance before a particle system of its depth, a
        // particle system before a tile of its depth, an instance before a
        // tile of its depth.
        if ((!inst || p > inst->depth) && (!haveTile || p >= room->tiles[t].depth) && p > kNoParticles) {
            // Depths are capped at 11000 to stay below the 12000 of the legacy backgrounds; the
            // low end is not capped.
            D3D_SetDepth(std::fmin(p, 11000.0f));
            if (g_DrawServices.particlesDrawAtDepth) g_DrawServices.particlesDrawAtDepth(p);
            p = ParticleNext(p);
        } else if (!inst || (haveTile && room->tiles[t].depth > inst->depth)) {
            RoomTile tile = room->tiles[t++];  // a Draw event may grow the array
            DrawTile(tile, r);
        } else {
            CInstance* current = inst;
            // Step on before drawing, so the walk does not read the links of an instance whose
            // Draw event has just run.
            inst = inst->prev;
            D3D_SetDepth(std::fmin(current->depth, 11000.0f));
            Instance_Draw(current);
        }
    }
    Batch_Flush();
}

void Room_DrawView(const int* r) {
    SetViewRect(r);
    CRoomClass* room = RunningRoom;
    if (!room) return;
    // Bit 1 asks for the colour, bit 2 is set by 3D or version 2 mode. A room colour alone clears
    // with 1 | 6 = 7, a mode alone with 2 | 6 = 6, and with neither there is no clear.
    uint32_t flags = g_GPUSide.mode3D || g_GameDataVersion2 ? 2u : 0u, colour = 0;
    if (room->show_colour) {
        flags |= 1;
        colour = room->colour | 0xFF000000u;
    }
    if (flags) Graphics_Clear(colour, 1.0f, 0, flags | 6);
    Room_PerformDrawEvent(r, EVENT_DRAW, DRAW_BEGIN);
    // A room with layers is drawn through them alone.
    if (room->layer_state.layers.count > 0) {
        Room_DrawLayers(r);
        Room_PerformDrawEvent(r, EVENT_DRAW, DRAW_END);
        return;
    }
    // Rooms without layers: the legacy backgrounds, the depth merge, the
    // foregrounds.
    D3D_SetDepth(12000);
    DrawBackgrounds(room, r, false);
    Room_DrawByDepth(r);
    D3D_SetDepth(-12000);
    DrawBackgrounds(room, r, true);
    D3D_SetDepth(-13000);
    Room_PerformDrawEvent(r, EVENT_DRAW, DRAW_END);
}

// Runs one event subtype over the drawable instances from the tail of the list, or through the
// layers when the room has them. The view rectangle is changed even when no room is running.
bool Room_PerformPreDrawEvent(const int* r, int type, int subtype, bool clearFirst) {
    SetViewRect(r);
    CRoomClass* room = RunningRoom;
    if (!room) return false;
    if (room->layer_state.layers.count > 0) return Room_PerformLayerEvent(type, subtype, clearFirst);
    bool cleared = false;
    for (CInstance* inst = room->instances.tail, *next; inst; inst = next) {
        next = inst->prev;
        if (!Drawable(inst) || !HasEvent(inst, type, subtype)) continue;
        // Reached only for an instance that has a handler, so a room without handlers leaves the
        // target as it was and the result is false.
        if (clearFirst && !cleared) {
            Draw_Clear(Window_GetColour() | 0xFF000000u);
            cleared = true;
        }
        Event_Perform(inst, inst, type, subtype);
    }
    return cleared;
}

void Room_PerformDrawEvent(const int* r, int type, int subtype) { Room_PerformPreDrawEvent(r, type, subtype, false); }
