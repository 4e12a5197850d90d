/*
 * Walks the running room's layers from last to first and turns their elements into draw calls or
 * events. Both public passes go through WalkLayer, which sets the layer's shader, runs its scripts
 * and hands each element to a callback. Room_DrawLayers switches on the element's kind there,
 * while Room_PerformLayerEvent looks at instances alone and performs an event on them. Event and
 * script code can run in the middle of a walk, so the next element and the previous layer are read
 * before the current one is handled.
 */
#include "Graphics/Graphics_LayerDraw.h"

#include <cmath>

#include "Code/ScriptValue.h"
#include "Graphics/Graphics_3D.h"
#include "Graphics/Graphics_Draw.h"
#include "Graphics/Graphics_DrawServices.h"
#include "Graphics/Graphics_RoomDraw.h"
#include "Graphics/Graphics_ShaderSelect.h"
#include "Graphics/Graphics_Tilemap.h"
#include "Graphics/Graphics_Window.h"
#include "Graphics_API/VertexBatch.h"
#include "Object/Event.h"
#include "Object/Instance_Class.h"
#include "Object/Object_Class.h"
#include "Room/Room_Class.h"
#include "Room/Room_Layers.h"
#include "Room/Room_Main.h"
#include "Script/Script_Main.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"

namespace {

// `r` holds left, top, right, bottom. A negative scale makes w or h negative, so the corners are
// ordered first: x = 100 with w = -32 covers 68 to 100. Touching an edge counts as visible, so
// that box is kept in a view starting at 100.
bool Culled(float x, float y, float w, float h, const int* r) {
    const float x2 = x + w, y2 = y + h;
    const float minX = std::fmin(x, x2), maxX = std::fmax(x, x2), minY = std::fmin(y, y2), maxY = std::fmax(y, y2);
    return !(r[2] >= minX && r[3] >= minY && maxX >= r[0] && maxY >= r[1]);
}

void DrawBackground(const int* r, const CRoomLayer* layer, const CLayerBackgroundElement* e) {
    const LayerBackgroundData* d = e->data;
    if (!d || !d->visible) return;
    CSprite* sprite = Sprite_Get(d->sprite_index);
    if (!sprite) {
        // No sprite: the view is filled with the colour.
        const uint32_t colour = Draw_GetColour();
        // The colour and alpha are global drawing state, so the fill puts back what scripts had
        // set.
        const double alpha = Draw_GetAlpha();
        Draw_SetColour(d->blend & 0xFFFFFFu);
        Draw_SetAlpha(d->alpha);
        Draw_Rectangle(static_cast<float>(r[0]), static_cast<float>(r[1]), static_cast<float>(r[2]),
                       static_cast<float>(r[3]), false);
        Draw_SetColour(colour);
        Draw_SetAlpha(static_cast<float>(alpha));
        return;
    }
    float xs = d->xscale, ys = d->yscale;
    // Stretching replaces the element's own scale so that one copy spans the room: a room 1024
    // wide and a sprite 256 wide give 4. The size tests keep a zero out of the divisions.
    if (d->stretch && RunningRoom && sprite->width > 0 && sprite->height > 0) {
        xs = static_cast<float>(RunningRoom->width) / static_cast<float>(sprite->width);
        ys = static_cast<float>(RunningRoom->height) / static_cast<float>(sprite->height);
    }
    // The origin is zeroed for this one call, so that the layer's position is the tiles' corner.
    // The sprite object is the shared one found by index, so its origin has to be restored
    // straight after.
    const int32_t ox = sprite->xorigin, oy = sprite->yorigin;
    sprite->xorigin = sprite->yorigin = 0;
    // The view is passed on as left, top, width and height, not as two corners.
    sprite->DrawTiled(static_cast<int>(d->image_index), layer->x, layer->y, xs, ys, d->htiled, d->vtiled,
                      static_cast<float>(r[0]), static_cast<float>(r[1]), static_cast<float>(r[2] - r[0]),
                      static_cast<float>(r[3] - r[1]), d->blend & 0xFFFFFFu, d->alpha);
    sprite->xorigin = ox;
    sprite->yorigin = oy;
}

void DrawSprite(const CRoomLayer* layer, const CLayerSpriteElement* e) {
    if (CSprite* sprite = Sprite_Get(e->sprite_index))
        sprite->DrawExt(static_cast<int>(e->image_index), e->x + layer->x, e->y + layer->y, e->xscale, e->yscale,
                        e->angle, e->blend & 0xFFFFFFu, e->alpha);
}

void DrawTile(const int* r, const CRoomLayer* layer, const CLayerTileElement* e) {
    CSprite* sprite = e->visible ? Sprite_Get(e->sprite_index) : nullptr;
    if (!sprite) return;
    if (Culled(e->x, e->y, static_cast<float>(e->width) * e->xscale, static_cast<float>(e->height) * e->yscale, r))
        return;
    // A tile is a rectangle cut out of the sprite's image 0. Its left, top, width and height are
    // in unscaled sprite pixels.
    sprite->DrawPart(0, static_cast<float>(e->left), static_cast<float>(e->top), static_cast<float>(e->width),
                     static_cast<float>(e->height), e->x + layer->x, e->y + layer->y, e->xscale, e->yscale,
                     e->blend & 0xFFFFFFu, e->alpha);
}

void DrawTilemap(const int* r, const CRoomLayer* layer, const CLayerTilemapElement* e, float depth) {
    if (!e->cells) return;
    const TilemapLayerOffset offset{layer->x, layer->y};
    const TilemapDrawSource source{e->tileset, e->x, e->y, e->width, e->height, e->frame, e->cells, e->mask};
    Tilemap_Draw(r, &offset, &source, 0, 0, depth);
}

// Walks a visible layer between its shader and scripts, up to its first
// deactivated instance.
template <class Visit>
void WalkLayer(const CRoomLayer* layer, int type, int subtype, Visit visit) {
    // The shader goes on before the begin script and off after the end script, so both scripts
    // draw with it too.
    if (layer->shader != -1) Shader_Select(layer->shader);
    Layer_RunScript(layer, layer->begin_script, type, subtype);
    for (const CLayerElement *e = layer->elements.first, *next; e; e = next) {
        // Read before the visit, because an instance's event may take its own element out of the
        // list.
        next = e->next;
        // This leaves the loop only: the end script and the shader reset below still run.
        if (const CInstance* inst = Layer_InstanceOf(e); inst && inst->deactivated) break;
        visit(e);
    }
    Layer_RunScript(layer, layer->end_script, type, subtype);
    if (layer->shader != -1) Shader_Reset();
}

}  // namespace

void Layer_RunScript(const CRoomLayer* layer, int script, int type, int subtype) {
    if (!layer || script == -1 || !LayerScratchInstance) return;
    // The event globals are kept in locals, so a script run from inside another event, or from
    // another layer script, gives back exactly what its caller had.
    const int32_t object = CurrentEventObject, savedType = CurrentEventType, number = CurrentEventNumber;
    CurrentEventObject = layer->id;
    CurrentEventType = type;
    CurrentEventNumber = subtype;
    ScriptValue result;
    ScriptValue_InitUndefined(&result);
    Script_Execute(script, LayerScratchInstance, LayerScratchInstance, 0, &result, nullptr);
    ScriptValue_Free(&result);
    CurrentEventObject = object;
    CurrentEventType = savedType;
    CurrentEventNumber = number;
}

// Draws nothing without a running room.
void Room_DrawLayers(const int* r) {
    CRoomClass* room = RunningRoom;
    if (!room) return;
    for (CRoomLayer *layer = room->layer_state.layers.last, *prev; layer; layer = prev) {
        prev = layer->prev;
        if (!layer->visible) continue;
        const float depth = static_cast<float>(ForceDrawDepth ? ForcedDrawDepth : layer->depth);
        // Set ahead of the walk, so that whatever the begin script draws gets the layer's depth as
        // well.
        D3D_SetDepth(depth);
        WalkLayer(layer, EVENT_DRAW, DRAW_NORMAL, [&](const CLayerElement* e) {
            switch (e->type) {
                case LayerElementType::Background:
                    DrawBackground(r, layer, static_cast<const CLayerBackgroundElement*>(e));
                    break;
                case LayerElementType::Instance: {
                    CInstance* inst = Layer_InstanceOf(e);
                    // A destroyed instance can still be in the list at this point, so it is tested
                    // here, not assumed gone.
                    if (inst && !inst->destroyed && inst->visible && inst->object) Instance_Draw(inst);
                    break;
                }
                case LayerElementType::Sprite: DrawSprite(layer, static_cast<const CLayerSpriteElement*>(e)); break;
                case LayerElementType::Tilemap:
                    DrawTilemap(r, layer, static_cast<const CLayerTilemapElement*>(e), depth);
                    break;
                case LayerElementType::ParticleSystem:
                    // The particle drawing is an optional service: with none installed the element
                    // is skipped.
                    if (g_DrawServices.particleSystemDraw)
                        g_DrawServices.particleSystemDraw(static_cast<const CLayerParticleElement*>(e)->system);
                    break;
                case LayerElementType::Tile: DrawTile(r, layer, static_cast<const CLayerTileElement*>(e)); break;
                case LayerElementType::Reserved: break;
            }
        });
    }
    // Submits what is still batched, so that it is not drawn under state the caller sets next.
    Batch_Flush();
}

bool Room_PerformLayerEvent(int type, int subtype, bool clearFirst) {
    CRoomClass* room = RunningRoom;
    if (!room) return false;
    bool cleared = false;
    for (CRoomLayer *layer = room->layer_state.layers.last, *prev; layer; layer = prev) {
        prev = layer->prev;
        if (!layer->visible) continue;
        WalkLayer(layer, type, subtype, [&](const CLayerElement* e) {
            CInstance* inst = Layer_InstanceOf(e);
            // Handlers inherited from parent objects count as well. This test comes before the
            // clear, so a room in which no visible instance handles the event leaves the target
            // untouched and the result false.
            if (!inst || inst->destroyed || !inst->visible || !inst->object ||
                !inst->object->HasEventInherited(type, subtype))
                return;
            if (clearFirst && !cleared) {
                // The clear happens once per call, across all layers. The OR makes it opaque:
                // 0x00204060 becomes 0xFF204060.
                Draw_Clear(Window_GetColour() | 0xFF000000u);
                cleared = true;
            }
            Event_Perform(inst, inst, type, subtype);
        });
    }
    return cleared;
}
