#include "Run/SaveGame.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Base/LoadSave.h"
#include "Buffer/Buffer_Manager.h"
#include "Buffer/IBuffer.h"
#include "Code/Console.h"
#include "Code/Error.h"
#include "Code/ErrorReport.h"
#include "Code/VM_Debugger.h"
#include "Core/GameData.h"
#include "IO/IO_Main.h"
#include "Object/Instance_Class.h"
#include "Object/Instance_Main.h"
#include "Object/Object_Main.h"
#include "Platform/LittleEndian.h"
#include "Platform/MemoryManager.h"
#include "Room/InstanceTree.h"
#include "Room/Room_LayerSave.h"
#include "Room/Room_Main.h"
#include "Run/Run_Command.h"
#include "Run/Run_Main.h"
#include "Variable/RunState.h"
#include "Variable/Variable_Access.h"

SaveGameCameraServices g_SaveGameCameras;
int32_t LoadedSaveVersion = 0;

namespace {

// The load waiting for the next step: the file that game_load read, or
// the id of a script's buffer (looked up again when the load is applied:
// the script may delete the buffer in between).
IBuffer* g_QueuedFile = nullptr;
int32_t g_QueuedBufferId = -1;

// ---- Writing ---------------------------------------------------------------------------

struct Writer {
    IBuffer* b;
    // Every number goes through the buffer's own typed write.
    void Number(int type, double v) {
        ScriptValue s;
        ScriptValue_InitReal(&s, v);
        b->Write(type, &s);
    }
    void S32(int32_t v) { Number(buffer_s32, v); }
    void U32(uint32_t v) { Number(buffer_u32, v); }
    void Bool(bool v) { S32(v ? 1 : 0); }
    void F32(float v) { Number(buffer_f32, v); }
    void F64(double v) { Number(buffer_f64, v); }
    void Text(const char* text) {
        ScriptValue s;
        ScriptValue_InitUndefined(&s);
        ScriptValue_SetString(&s, text ? text : "");
        b->Write(buffer_string, &s);
        ScriptValue_Free(&s);
    }
};

void WriteHeader(Writer& w) {
    w.S32(kSaveGameVersion);
    w.S32(GameData_Header().gameId);
    w.S32(CurrentRoomIndex);
    w.S32(PendingRoomCode);
    w.S32(TransitionKind);
    w.S32(Score);
    w.Bool(ShowScore);
    w.Bool(CaptionSet);
    w.Text(CaptionScore ? CaptionScore->text : "");
    w.S32(Lives);
    w.Bool(ShowLives);
    w.Text(CaptionLives ? CaptionLives->text : "");
    w.F64(Health);
    w.Bool(ShowHealth);
    w.Text(CaptionHealth ? CaptionHealth->text : "");
    w.S32(CursorSprite);
    w.S32(StepCounter);
    w.Bool(DrawEventsEnabled);
}

void WriteGlobals(Writer& w) {
    int count = Variable_GlobalCount();
    CInstance* g = GlobalVariablesObject;
    w.S32(count);
    for (int i = 0; i < count; i++) {
        ScriptValue* slot = g ? g->GetSlot(i) : nullptr;
        ScriptValue unset;
        ScriptValue_InitUnset(&unset);
        ScriptValue_WriteToBuffer(slot ? slot : &unset, w.b);
    }
    int flags = Variable_GlobalVarFlagCount();
    w.S32(flags);
    for (int i = 0; i < flags; i++) w.S32(Variable_GlobalVarFlag(i) ? 1 : 0);
}

void WriteInstance(Writer& w, CInstance* inst) {
    inst->RefreshBoundingBox();
    w.S32(inst->id);
    w.Bool(inst->deactivated);
    w.S32(inst->object_index);
    w.S32(inst->sprite_index);
    w.F32(inst->image_index);
    w.F32(inst->image_speed);
    w.F32(inst->image_xscale);
    w.F32(inst->image_yscale);
    w.F32(inst->image_angle);
    w.F32(inst->image_alpha);
    w.U32(inst->image_blend);
    w.S32(inst->mask_index);
    w.F32(inst->depth);
    w.Bool(inst->precise);
    for (float f : {inst->x, inst->y, inst->xstart, inst->ystart, inst->xprevious, inst->yprevious, inst->direction,
                    inst->speed, inst->friction, inst->gravity_direction, inst->gravity, inst->hspeed, inst->vspeed})
        w.F32(f);
    for (int32_t e : {inst->bbox_left, inst->bbox_right, inst->bbox_top, inst->bbox_bottom}) w.S32(e);
    w.Bool(inst->visible);
    w.Bool(inst->solid);
    w.Bool(inst->persistent);
    for (int32_t a : inst->alarm) w.S32(a);
    w.Bool(inst->destroyed);
    w.S32(inst->path_index);
    for (float f : {inst->path_position, inst->path_positionprevious, inst->path_speed, inst->path_scale,
                    inst->path_orientation})
        w.F32(f);
    w.S32(inst->path_endaction);
    w.F32(inst->path_xstart);
    w.F32(inst->path_ystart);
    w.S32(inst->timeline_index);
    w.F32(inst->timeline_prevposition);
    w.F32(inst->timeline_position);
    w.F32(inst->timeline_speed);
    w.Bool(inst->timeline_running);
    w.Bool(inst->timeline_loop);
    w.Bool(inst->outside_room);
    w.S32(inst->layer_id);
    if (inst->slot_count != 0) {
        int n = CInstance::s_VariableCount;
        w.S32(n);
        for (int i = 0; i < n; i++) ScriptValue_WriteToBuffer(inst->GetSlot(i), w.b);
    }
}

// The elements of one kind, in list order.
template <class T, class Fn>
void WriteElements(Writer& w, const CRoomLayer* l, LayerElementType type, Fn write) {
    auto wanted = [&](const CLayerElement* e) {
        return e->type == type &&
               (type != LayerElementType::Background || static_cast<const CLayerBackgroundElement*>(e)->data);
    };
    int32_t n = 0;
    for (const CLayerElement* e = l->elements.first; e; e = e->next) n += wanted(e) ? 1 : 0;
    w.S32(n);
    for (const CLayerElement* e = l->elements.first; e; e = e->next)
        if (wanted(e)) write(*static_cast<const T*>(e));
}

void WriteLayer(Writer& w, const CRoomLayer* l) {
    w.S32(l->id);
    w.Text(l->name);
    w.S32(l->depth);
    for (float f : {l->x, l->y, l->hspeed, l->vspeed}) w.F32(f);
    w.Bool(l->visible);
    w.Bool(l->dynamic);
    for (int32_t v : {l->begin_script, l->end_script, l->shader}) w.S32(v);
    WriteElements<CLayerBackgroundElement>(w, l, LayerElementType::Background, [&](const CLayerBackgroundElement& e) {
        const LayerBackgroundData& d = *e.data;
        for (int32_t v : {int32_t{d.visible}, int32_t{d.foreground}, d.sprite_index, int32_t{d.htiled}, int32_t{d.vtiled}})
            w.S32(v);
        w.F32(d.xscale);
        w.F32(d.yscale);
        w.Bool(d.stretch);
        w.S32(static_cast<int32_t>(d.blend));
        for (float f : {d.alpha, d.image_index, d.image_speed}) w.F32(f);
        w.S32(d.speed_type);
    });
    WriteElements<CLayerTilemapElement>(w, l, LayerElementType::Tilemap, [&](const CLayerTilemapElement& m) {
        w.S32(m.tileset);
        w.Text(m.name);
        w.F32(m.x);
        w.F32(m.y);
        w.S32(m.width);
        w.S32(m.height);
        w.F32(m.frame);
        if (m.width >= 1)
            for (int64_t i = 0, n = static_cast<int64_t>(m.width) * m.height; i < n; ++i) w.U32(m.cells ? m.cells[i] : 0);
        w.U32(m.mask);
    });
    WriteElements<CLayerSpriteElement>(w, l, LayerElementType::Sprite, [&](const CLayerSpriteElement& s) {
        w.S32(s.sprite_index);
        w.F32(s.image_speed);
        w.S32(s.speed_type);
        for (float f : {s.xscale, s.yscale, s.angle}) w.F32(f);
        w.U32(s.blend);
        for (float f : {s.alpha, s.x, s.y}) w.F32(f);
    });
    WriteElements<CLayerTileElement>(w, l, LayerElementType::Tile, [&](const CLayerTileElement& t) {
        w.Bool(t.visible);
        w.S32(t.sprite_index);
        w.F32(t.x);
        w.F32(t.y);
        w.S32(t.width);
        w.S32(t.height);
        for (float f : {t.xscale, t.yscale, t.reserved}) w.F32(f);
        w.U32(t.blend);
        w.F32(t.alpha);
        w.S32(t.left);
        w.S32(t.top);
    });
}

void WriteRoom(Writer& w, CRoomClass* room) {
    if (room->physics) Error_Show("ERROR: game_save unavailable for rooms using physics", true);
    w.Text(room->caption);
    w.S32(room->width);
    w.S32(room->height);
    w.S32(room->speed);
    w.Bool(room->persistent);
    w.U32(room->colour);
    w.Bool(room->show_colour);
    w.Text(room->code_name);
    for (const RoomBackground& b : room->backgrounds) {
        w.S32(b.visible);
        w.S32(b.foreground);
        w.S32(b.index);
        w.F32(b.x);
        w.F32(b.y);
        w.S32(b.htiled);
        w.S32(b.vtiled);
        w.F32(b.hspeed);
        w.F32(b.vspeed);
        w.F32(b.xscale);
        w.F32(b.yscale);
        w.S32((int32_t)b.blend);
        w.F32(b.alpha);
    }
    w.Bool(room->views_enabled);
    for (const RoomView& v : room->views) {
        w.S32(v.visible);
        for (float f : {v.xview, v.yview, v.wview, v.hview}) w.S32((int32_t)f);
        for (int32_t i : {v.xport, v.yport, v.wport, v.hport}) w.S32(i);
        w.F32(v.angle);
        for (int32_t i : {v.hborder, v.vborder, v.hspeed, v.vspeed, v.object, v.surface_id, v.camera}) w.S32(i);
    }
    w.S32(room->tile_count);
    for (int i = 0; i < room->tile_count; i++) {
        const RoomTile& t = room->tiles[i];
        w.F32(t.x);
        w.F32(t.y);
        for (int32_t v : {t.background, t.left, t.top, t.width, t.height}) w.S32(v);
        w.F32(t.depth);
        w.S32(t.id);
        w.F32(t.xscale);
        w.F32(t.yscale);
        w.S32((int32_t)t.blend);
        w.F32(t.alpha);
        w.S32(t.visible);
    }
    w.S32(room->layer_state.layers.count);
    for (const CRoomLayer* l = room->layer_state.layers.first; l; l = l->next) WriteLayer(w, l);
    w.S32(room->instances.count);
    for (CInstance* inst = room->instances.head; inst; inst = inst->next) WriteInstance(w, inst);
    w.S32(room->deactivated_instances.count);
    for (CInstance* inst = room->deactivated_instances.head; inst; inst = inst->next) WriteInstance(w, inst);
}

void WriteRooms(Writer& w) {
    int n = RoomStates_Count();
    w.S32(n);
    w.S32(NextInstanceId);
    w.S32(NextTileId);
    for (int i = 0; i < n; i++) {
        CRoomClass* room = RoomStates_Get(i);
        w.Bool(room != nullptr);
        if (room) WriteRoom(w, room);
    }
}

// ---- Reading: the whole image into a model first ------------------------------------

struct SavedInstance {
    int32_t id, object_index, sprite_index, mask_index, path_index, path_endaction, timeline_index, layer_id;
    bool deactivated, precise, visible, solid, persistent, destroyed, timeline_running, timeline_loop, outside_room;
    float image_index, image_speed, image_xscale, image_yscale, image_angle, image_alpha, depth;
    uint32_t image_blend;
    float x, y, xstart, ystart, xprevious, yprevious, direction, speed, friction, gravity_direction, gravity;
    float hspeed, vspeed;
    int32_t bbox[4];
    int32_t alarm[12];
    float path_position, path_positionprevious, path_speed, path_scale, path_orientation, path_xstart, path_ystart;
    float timeline_prevposition, timeline_position, timeline_speed;
    bool hasSlots = false;
    std::vector<ScriptValue> slots;
};

struct SavedRoom {
    std::string caption, code_name;
    int32_t width, height, speed;
    bool persistent, show_colour, views_enabled;
    uint32_t colour;
    RoomBackground backgrounds[8];
    RoomView views[8];
    std::vector<RoomTile> tiles;
    std::vector<SavedLayer> layers;
    std::vector<SavedInstance> active, deactivated;
};

struct SavedGame {
    int32_t gameId, room, pendingRoom, transition, score, lives, cursor, stepCounter;
    bool showScore, captionSet, showLives, showHealth, drawEvents;
    std::string captionScore, captionLives, captionHealth;
    double health;
    std::vector<ScriptValue> globals;
    std::vector<uint8_t> globalVarFlags;
    int32_t cameraAt = -1;  // position of the camera block
    int32_t roomCount, nextInstanceId, nextTileId;
    std::vector<std::unique_ptr<SavedRoom>> rooms;  // null: slot absent
    int32_t virtualKeysAt = -1;

    ~SavedGame() {
        for (ScriptValue& v : globals) ScriptValue_Free(&v);
        for (auto& r : rooms)
            if (r)
                for (auto* list : {&r->active, &r->deactivated})
                    for (SavedInstance& i : *list)
                        for (ScriptValue& v : i.slots) ScriptValue_Free(&v);
    }
};

// Typed reads that remember the first failure; counts are checked against
// the bytes left before anything is made for them.
struct Reader {
    IBuffer* b;
    const char* error = nullptr;

    bool Fail(const char* what) {
        if (!error) error = what;
        return false;
    }
    int64_t Left() const { return (int64_t)b->GetSize() - b->GetPosition(); }
    double Number(int32_t type, const char* what) {
        ScriptValue v;
        ScriptValue_InitUndefined(&v);
        if (error || b->Read(type, &v) != 0) {
            ScriptValue_Free(&v);
            Fail(what);
            return 0;
        }
        double d = ScriptValue_ToReal(&v);
        ScriptValue_Free(&v);
        return d;
    }
    int32_t S32(const char* what) { return (int32_t)Number(buffer_s32, what); }
    uint32_t U32(const char* what) { return (uint32_t)Number(buffer_u32, what); }
    bool Bool(const char* what) { return S32(what) != 0; }
    float F32(const char* what) { return (float)Number(buffer_f32, what); }
    double F64(const char* what) { return Number(buffer_f64, what); }
    std::string Text(const char* what) {
        ScriptValue v;
        ScriptValue_InitUndefined(&v);
        if (error || b->Read(buffer_string, &v) != 0 || v.kind != ValueKind::String) {
            ScriptValue_Free(&v);
            Fail(what);
            return std::string();
        }
        std::string s = ScriptValue_GetText(&v) ? ScriptValue_GetText(&v) : "";
        ScriptValue_Free(&v);
        return s;
    }
    bool Value(ScriptValue* out, const char* what) {
        ScriptValue_InitUndefined(out);
        if (error) return false;
        if (!ScriptValue_ReadFromBuffer(out, b)) return Fail(what);
        return true;
    }
    // A count of items that take at least `minBytes` each must fit in what is left.
    // (Divided, not multiplied: the product of two file numbers can overflow.)
    bool Count(int32_t n, int64_t minBytes, const char* what) {
        if (error) return false;
        if (n < 0 || minBytes < 0) return Fail(what);
        if (minBytes > 0 && n > Left() / minBytes) return Fail(what);
        return true;
    }
    // Skips raw bytes (blocks not read through typed reads).
    bool Skip(int64_t bytes, const char* what) {
        if (error) return false;
        if (bytes < 0 || bytes > Left()) return Fail(what);
        b->Seek(0, b->GetPosition() + (int32_t)bytes);
        return true;
    }
};

constexpr int64_t kInstanceMinBytes = 256;
constexpr int64_t kTileBytes = 56;
constexpr int64_t kRoomMinBytes = 2 + 7 * 4 + 8 * 52 + 4 + 8 * 68 + 4 * 4;
constexpr int64_t kCameraWords = 1 + 16 * 6 + 9 + 4 + 2;
constexpr int64_t kVirtualKeyRecordBytes = 44;

bool ReadInstance(Reader& r, SavedInstance& s) {
    s.id = r.S32("instance id");
    s.deactivated = r.Bool("instance");
    s.object_index = r.S32("instance");
    s.sprite_index = r.S32("instance");
    s.image_index = r.F32("instance");
    s.image_speed = r.F32("instance");
    s.image_xscale = r.F32("instance");
    s.image_yscale = r.F32("instance");
    s.image_angle = r.F32("instance");
    s.image_alpha = r.F32("instance");
    s.image_blend = r.U32("instance");
    s.mask_index = r.S32("instance");
    s.depth = r.F32("instance");
    s.precise = r.Bool("instance");
    for (float* f : {&s.x, &s.y, &s.xstart, &s.ystart, &s.xprevious, &s.yprevious, &s.direction, &s.speed,
                     &s.friction, &s.gravity_direction, &s.gravity, &s.hspeed, &s.vspeed})
        *f = r.F32("instance motion");
    for (int32_t& e : s.bbox) e = r.S32("instance box");
    s.visible = r.Bool("instance");
    s.solid = r.Bool("instance");
    s.persistent = r.Bool("instance");
    for (int32_t& a : s.alarm) a = r.S32("instance alarms");
    s.destroyed = r.Bool("instance");
    s.path_index = r.S32("instance path");
    for (float* f : {&s.path_position, &s.path_positionprevious, &s.path_speed, &s.path_scale, &s.path_orientation})
        *f = r.F32("instance path");
    s.path_endaction = r.S32("instance path");
    s.path_xstart = r.F32("instance path");
    s.path_ystart = r.F32("instance path");
    s.timeline_index = r.S32("instance time line");
    s.timeline_prevposition = r.F32("instance time line");
    s.timeline_position = r.F32("instance time line");
    s.timeline_speed = r.F32("instance time line");
    s.timeline_running = r.Bool("instance time line");
    s.timeline_loop = r.Bool("instance time line");
    s.outside_room = r.Bool("instance");
    s.layer_id = r.S32("instance layer");
    if (CInstance::s_VariableCount != 0) {
        int32_t n = r.S32("instance variable count");
        if (!r.Count(n, 1, "instance variable count")) return false;
        s.hasSlots = true;
        s.slots.resize((size_t)n);
        for (ScriptValue& v : s.slots) ScriptValue_InitUndefined(&v);
        for (ScriptValue& v : s.slots)
            if (!r.Value(&v, "instance variable")) return false;
    }
    return !r.error;
}

bool ReadInstances(Reader& r, std::vector<SavedInstance>& out) {
    int32_t n = r.S32("instance count");
    if (!r.Count(n, kInstanceMinBytes, "instance count")) return false;
    out.resize((size_t)n);
    for (SavedInstance& s : out)
        if (!ReadInstance(r, s)) return false;
    return true;
}

bool ReadLayer(Reader& r, SavedLayer& l) {
    l.id = r.S32("layer");
    l.name = r.Text("layer name");
    l.depth = r.S32("layer");
    for (float* f : {&l.x, &l.y, &l.hspeed, &l.vspeed}) *f = r.F32("layer");
    l.visible = r.S32("layer") != 0;
    l.dynamic = r.S32("layer") != 0;
    for (int32_t* v : {&l.begin_script, &l.end_script, &l.shader}) *v = r.S32("layer");
    // Background, tilemap, sprite and tile elements, each kind counted.
    int32_t n = r.S32("layer backgrounds");
    if (!r.Count(n, 13 * 4, "layer backgrounds")) return false;
    l.backgrounds.resize(static_cast<size_t>(n));
    for (LayerBackgroundData& d : l.backgrounds) {
        d.visible = r.S32("layer background") != 0;
        d.foreground = r.S32("layer background") != 0;
        d.sprite_index = r.S32("layer background");
        d.htiled = r.S32("layer background") != 0;
        d.vtiled = r.S32("layer background") != 0;
        d.xscale = r.F32("layer background");
        d.yscale = r.F32("layer background");
        d.stretch = r.S32("layer background") != 0;
        d.blend = static_cast<uint32_t>(r.S32("layer background"));
        d.alpha = r.F32("layer background");
        d.image_index = r.F32("layer background");
        d.image_speed = r.F32("layer background");
        d.speed_type = r.S32("layer background");
    }
    n = r.S32("layer tilemaps");
    if (!r.Count(n, 7 * 4 + 1, "layer tilemaps")) return false;
    l.tilemaps.resize(static_cast<size_t>(n));
    for (SavedLayerTilemap& m : l.tilemaps) {
        m.tileset = r.S32("tilemap");
        m.name = r.Text("tilemap name");
        m.x = r.F32("tilemap");
        m.y = r.F32("tilemap");
        m.width = r.S32("tilemap width");
        m.height = r.S32("tilemap height");
        m.frame = r.F32("tilemap");
        if (m.width >= 1) {
            if (m.height < 0 || !r.Count(m.width, static_cast<int64_t>(m.height) * 4, "tilemap cells")) return false;
            m.cells.resize(static_cast<size_t>(static_cast<int64_t>(m.width) * m.height));
            for (uint32_t& c : m.cells) c = r.U32("tilemap cell");
        }
        m.mask = r.U32("tilemap mask");
    }
    n = r.S32("layer sprites");
    if (!r.Count(n, 10 * 4, "layer sprites")) return false;
    l.sprites.resize(static_cast<size_t>(n));
    for (CLayerSpriteElement& s : l.sprites) {
        s.sprite_index = r.S32("layer sprite");
        s.image_speed = r.F32("layer sprite");
        s.speed_type = r.S32("layer sprite");
        for (float* f : {&s.xscale, &s.yscale, &s.angle}) *f = r.F32("layer sprite");
        s.blend = r.U32("layer sprite");
        for (float* f : {&s.alpha, &s.x, &s.y}) *f = r.F32("layer sprite");
    }
    n = r.S32("layer tiles");
    if (!r.Count(n, 13 * 4, "layer tiles")) return false;
    l.tiles.resize(static_cast<size_t>(n));
    for (CLayerTileElement& t : l.tiles) {
        t.visible = r.S32("layer tile") != 0;
        t.sprite_index = r.S32("layer tile");
        t.x = r.F32("layer tile");
        t.y = r.F32("layer tile");
        t.width = r.S32("layer tile");
        t.height = r.S32("layer tile");
        for (float* f : {&t.xscale, &t.yscale, &t.reserved}) *f = r.F32("layer tile");
        t.blend = r.U32("layer tile");
        t.alpha = r.F32("layer tile");
        t.left = r.S32("layer tile");
        t.top = r.S32("layer tile");
    }
    return !r.error;
}

bool ReadRoom(Reader& r, SavedRoom& room) {
    room.caption = r.Text("room caption");
    room.width = r.S32("room");
    room.height = r.S32("room");
    room.speed = r.S32("room");
    room.persistent = r.Bool("room");
    room.colour = r.U32("room");
    room.show_colour = r.Bool("room");
    room.code_name = r.Text("room code name");
    for (RoomBackground& b : room.backgrounds) {
        b.visible = r.S32("background") != 0;
        b.foreground = r.S32("background") != 0;
        b.index = r.S32("background");
        b.x = r.F32("background");
        b.y = r.F32("background");
        b.htiled = r.S32("background") != 0;
        b.vtiled = r.S32("background") != 0;
        b.hspeed = r.F32("background");
        b.vspeed = r.F32("background");
        b.xscale = r.F32("background");
        b.yscale = r.F32("background");
        b.blend = (uint32_t)r.S32("background");
        b.alpha = r.F32("background");
    }
    room.views_enabled = r.Bool("room");
    for (RoomView& v : room.views) {
        v.visible = r.S32("view") != 0;
        for (float* f : {&v.xview, &v.yview, &v.wview, &v.hview}) *f = (float)r.S32("view");
        for (int32_t* i : {&v.xport, &v.yport, &v.wport, &v.hport}) *i = r.S32("view");
        v.angle = r.F32("view");
        for (int32_t* i : {&v.hborder, &v.vborder, &v.hspeed, &v.vspeed, &v.object, &v.surface_id, &v.camera})
            *i = r.S32("view");
    }
    int32_t tiles = r.S32("tile count");
    if (!r.Count(tiles, kTileBytes, "tile count")) return false;
    room.tiles.resize((size_t)tiles);
    for (RoomTile& t : room.tiles) {
        t.x = r.F32("tile");
        t.y = r.F32("tile");
        for (int32_t* v : {&t.background, &t.left, &t.top, &t.width, &t.height}) *v = r.S32("tile");
        t.depth = r.F32("tile");
        t.id = r.S32("tile");
        t.xscale = r.F32("tile");
        t.yscale = r.F32("tile");
        t.blend = (uint32_t)r.S32("tile");
        t.alpha = r.F32("tile");
        t.visible = r.S32("tile") != 0;
    }
    int32_t layers = r.S32("layer count");
    if (!r.Count(layers, 16 * 4, "layer count")) return false;
    room.layers.resize(static_cast<size_t>(layers));
    for (SavedLayer& l : room.layers)
        if (!ReadLayer(r, l)) return false;
    return ReadInstances(r, room.active) && ReadInstances(r, room.deactivated);
}

bool ReadImage(IBuffer* buffer, SavedGame& g, const char** error) {
    Reader r{buffer};
    LoadedSaveVersion = r.S32("header");
    if (r.error || LoadedSaveVersion != kSaveGameVersion) {
        *error = r.error ? r.error : "not a saved game of this version";
        return false;
    }
    g.gameId = r.S32("header");
    g.room = r.S32("header");
    g.pendingRoom = r.S32("header");
    g.transition = r.S32("header");
    g.score = r.S32("header");
    g.showScore = r.Bool("header");
    g.captionSet = r.Bool("header");
    g.captionScore = r.Text("header");
    g.lives = r.S32("header");
    g.showLives = r.Bool("header");
    g.captionLives = r.Text("header");
    g.health = r.F64("header");
    g.showHealth = r.Bool("header");
    g.captionHealth = r.Text("header");
    g.cursor = r.S32("header");
    g.stepCounter = r.S32("header");
    g.drawEvents = r.Bool("header");

    int32_t globals = r.S32("global count");
    if (!r.error && globals != Variable_GlobalCount()) {
        Error_Runtime("Save game format has changed");
        *error = "the game's global variables differ";
        return false;
    }
    if (!r.Count(globals, 1, "global count")) {
        *error = r.error;
        return false;
    }
    g.globals.resize((size_t)globals);
    for (ScriptValue& v : g.globals) ScriptValue_InitUndefined(&v);
    for (ScriptValue& v : g.globals)
        if (!r.Value(&v, "global variable")) break;
    int32_t flags = r.S32("globalvar flags");
    if (r.Count(flags, 4, "globalvar flags")) {
        g.globalVarFlags.resize((size_t)flags);
        for (uint8_t& f : g.globalVarFlags) f = r.S32("globalvar flag") > 0 ? 1 : 0;
    }

    g.cameraAt = buffer->GetPosition();
    int32_t cameras = r.S32("camera count");
    if (r.Count(cameras, 4, "camera count"))
        for (int i = 0; i < cameras && !r.error; i++)
            if (r.S32("camera") != 0) r.Skip(kCameraWords * 4, "camera");

    g.roomCount = r.S32("room count");
    g.nextInstanceId = r.S32("header");
    g.nextTileId = r.S32("header");
    if (r.Count(g.roomCount, 4, "room count")) {
        g.rooms.resize((size_t)g.roomCount);
        for (int i = 0; i < g.roomCount && !r.error; i++) {
            if (!r.Bool("room present")) continue;
            if (!r.Count(1, kRoomMinBytes, "room")) break;
            g.rooms[(size_t)i].reset(new SavedRoom());
            ReadRoom(r, *g.rooms[(size_t)i]);
        }
    }

    g.virtualKeysAt = buffer->GetPosition();
    if (!r.error) {
        uint8_t head[8];
        if (r.Left() < 8 || buffer->ReadBytes(head, 1, 8) != 8) {
            r.Fail("virtual keys");
        } else {
            int32_t version = (int32_t)LittleEndian_Read32(head);
            int32_t count = (int32_t)LittleEndian_Read32(head + 4);
            if (version != kSaveGameVersion || count > IO_VIRTUAL_KEYS || !r.Count(count, kVirtualKeyRecordBytes, "virtual keys"))
                r.Fail("virtual keys");
        }
    }
    *error = r.error;
    return !r.error;
}

// ---- Applying a checked image -------------------------------------------------------------

// A slot takes a saved value with the saved flags as they stand.
void RestoreSlot(ScriptValue* slot, const ScriptValue& saved) {
    ScriptValue_Free(slot);
    ScriptValue_CopyNew(slot, &saved);
    slot->flags = saved.flags;
}

CInstance* MakeInstance(const SavedInstance& s, bool join) {
    auto* inst = new CInstance(0, 0, 0, 0, false);
    inst->id = s.id;
    inst->deactivated = s.deactivated;
    inst->SetObject(s.object_index, join && !s.deactivated);
    inst->sprite_index = s.sprite_index;
    inst->image_index = s.image_index;
    inst->image_speed = s.image_speed;
    inst->image_xscale = s.image_xscale;
    inst->image_yscale = s.image_yscale;
    inst->image_angle = s.image_angle;
    inst->image_alpha = s.image_alpha;
    inst->image_blend = s.image_blend;
    inst->mask_index = s.mask_index;
    inst->depth = s.depth;
    inst->precise = s.precise;
    inst->x = s.x;
    inst->y = s.y;
    inst->xstart = s.xstart;
    inst->ystart = s.ystart;
    inst->xprevious = s.xprevious;
    inst->yprevious = s.yprevious;
    inst->direction = s.direction;
    inst->speed = s.speed;
    inst->friction = s.friction;
    inst->gravity_direction = s.gravity_direction;
    inst->gravity = s.gravity;
    inst->hspeed = s.hspeed;
    inst->vspeed = s.vspeed;
    inst->bbox_left = s.bbox[0];
    inst->bbox_right = s.bbox[1];
    inst->bbox_top = s.bbox[2];
    inst->bbox_bottom = s.bbox[3];
    inst->bbox_dirty = false;
    inst->TouchBoxLists();
    inst->visible = s.visible;
    inst->solid = s.solid;
    inst->persistent = s.persistent;
    memcpy(inst->alarm, s.alarm, sizeof s.alarm);
    inst->destroyed = s.destroyed;
    inst->path_index = s.path_index;
    inst->path_position = s.path_position;
    inst->path_positionprevious = s.path_positionprevious;
    inst->path_speed = s.path_speed;
    inst->path_scale = s.path_scale;
    inst->path_orientation = s.path_orientation;
    inst->path_endaction = s.path_endaction;
    inst->path_xstart = s.path_xstart;
    inst->path_ystart = s.path_ystart;
    inst->timeline_index = s.timeline_index;
    inst->timeline_prevposition = s.timeline_prevposition;
    inst->timeline_position = s.timeline_position;
    inst->timeline_speed = s.timeline_speed;
    inst->timeline_running = s.timeline_running;
    inst->timeline_loop = s.timeline_loop;
    inst->outside_room = s.outside_room;
    inst->layer_id = s.layer_id;
    if (s.hasSlots) {
        if ((int)s.slots.size() != CInstance::s_VariableCount)
            g_OutputConsole.Output("WARNING! game_load variable mismatch - unpredictable results!\n");
        for (size_t i = 0; i < s.slots.size(); i++) RestoreSlot(inst->GetSlot((int)i), s.slots[i]);
    }
    return inst;
}

CRoomClass* MakeRoom(const SavedRoom& s, bool isCurrent) {
    auto* room = new CRoomClass();
    // Instance operations of the new room act on it while it is filled.
    CRoomClass* running = RunningRoom;
    RunningRoom = room;
    room->SetCaption(s.caption.c_str());
    room->width = s.width;
    room->height = s.height;
    room->speed = s.speed;
    room->persistent = s.persistent;
    room->colour = s.colour;
    room->show_colour = s.show_colour;
    if (!s.code_name.empty()) {
        room->code_name = (char*)MemAlloc(s.code_name.size() + 1);
        memcpy(room->code_name, s.code_name.c_str(), s.code_name.size() + 1);
    }
    for (int i = 0; i < 8; i++) {
        room->backgrounds[i] = s.backgrounds[i];
        room->views[i] = s.views[i];
    }
    room->views_enabled = s.views_enabled;
    for (const RoomTile& t : s.tiles) {
        int at = room->AddRuntimeTile(t);
        room->tiles[at].id = t.id;
    }
    for (const SavedLayer& l : s.layers) Layer_ReadFromSave(room, l, isCurrent);
    for (const SavedInstance& si : s.active) {
        CInstance* inst = MakeInstance(si, isCurrent);
        InstanceList_Insert(&room->instances, inst);
        if (!isCurrent) continue;
        InstanceIdMap_Insert(inst);
        Layer_PlaceInstance(room, inst);
    }
    for (const SavedInstance& si : s.deactivated) {
        CInstance* inst = MakeInstance(si, false);
        InstanceList_Append(&room->deactivated_instances, inst);
        if (isCurrent) InstanceIdMap_Insert(inst);
    }
    RunningRoom = running;
    return room;
}

void Apply(const SavedGame& g, IBuffer* buffer) {
    // Header.
    CurrentRoomIndex = g.room;
    PendingRoomCode = g.pendingRoom;
    TransitionKind = g.transition;
    Score = g.score;
    ShowScore = g.showScore;
    CaptionSet = g.captionSet;
    RunState_SetCaption(&CaptionScore, g.captionScore.c_str());
    Lives = g.lives;
    ShowLives = g.showLives;
    RunState_SetCaption(&CaptionLives, g.captionLives.c_str());
    Health = g.health;
    ShowHealth = g.showHealth;
    RunState_SetCaption(&CaptionHealth, g.captionHealth.c_str());
    CursorSprite = g.cursor;
    StepCounter = g.stepCounter;
    DrawEventsEnabled = g.drawEvents;

    // Globals.
    if (CInstance* global = GlobalVariablesObject)
        for (size_t i = 0; i < g.globals.size(); i++) RestoreSlot(global->GetSlot((int)i), g.globals[i]);
    Variable_SetGlobalVarFlags(g.globalVarFlags.data(), (int)g.globalVarFlags.size());

    if (g_SaveGameCameras.read) {
        buffer->Seek(0, g.cameraAt);
        g_SaveGameCameras.read(buffer);
    }

    // Rooms: the running game's instances go, the saved rooms come.
    if (RunningRoom) RunningRoom->SetDefaults();
    Object_ClearInstanceLists();
    Instance_FreeAll();
    ChangedObjectList.Clear();
    DepthChangedList.Clear();
    ActivationList.Clear();
    RoomStates_Reset(0);
    RunningRoom = nullptr;
    NextInstanceId = g.nextInstanceId;
    for (int i = 0; i < g.roomCount; i++) {
        RoomStates_Set(i, nullptr);
        if (g.rooms[(size_t)i]) RoomStates_Set(i, MakeRoom(*g.rooms[(size_t)i], i == CurrentRoomIndex));
    }
    NextTileId = g.nextTileId;
    RunningRoom = RoomStates_Get(CurrentRoomIndex);
    if (InstanceTree_Enabled()) InstanceTree_Rebuild();

    buffer->Seek(0, g.virtualKeysAt);
    VirtualKey_Load(buffer);
}

}  // namespace

// ---- Saving ---------------------------------------------------------------------------------

void SaveGame_WriteToBuffer(IBuffer* buffer) {
    Writer w{buffer};
    WriteHeader(w);
    WriteGlobals(w);
    if (g_SaveGameCameras.write)
        g_SaveGameCameras.write(buffer);
    else
        w.S32(0);
    WriteRooms(w);
    VirtualKey_Save(buffer);
    Debugger_FrameEvent(2, "Save game");
}

bool SaveGame_WriteToBufferId(int id) {
    IBuffer* buffer = Buffer_Get(id);
    if (!buffer) return false;
    SaveGame_WriteToBuffer(buffer);
    return true;
}

bool SaveGame_SaveFile(const char* name) {
    if (!name) return false;
    IBuffer buffer(131072, buffer_grow, 1);
    buffer.Seek(0, 0);
    SaveGame_WriteToBuffer(&buffer);
    return LoadSave_WriteSaveFile(name, buffer.GetData(), buffer.GetPosition());
}

// ---- Loading ----------------------------------------------------------------------------------

void SaveGame_ClearQueue() {
    delete g_QueuedFile;
    g_QueuedFile = nullptr;
    g_QueuedBufferId = -1;
}

static bool RefuseWhileAFileWaits() {
    if (!g_QueuedFile) return false;
    g_DebugConsole.Output("WARNING: Load game being ignored due to load game already queued\n");
    return true;
}

void SaveGame_LoadFile(const char* name) {
    if (!name) {
        g_DebugConsole.Output("WARNING: Game load failed, null filename passed\n");
        return;
    }
    // Names go through the sandbox: the save area first, then the program folder.
    int size = 0;
    uint8_t* data = LoadSave_ReadSaveOrBundleFile(name, &size);
    if (!data) {
        g_DebugConsole.Output("WARNING: Game load failed, %s not found\n", name);
        return;
    }
    auto* buffer = new IBuffer(data, size, buffer_grow, 1, true);
    if (RefuseWhileAFileWaits()) {
        delete buffer;
        return;
    }
    g_QueuedFile = buffer;
    g_QueuedBufferId = -1;
    Debugger_FrameEvent(2, "Load game");
}

bool SaveGame_QueueLoadBuffer(int id) {
    if (RefuseWhileAFileWaits()) return false;
    if (!Buffer_Get(id)) {
        g_DebugConsole.Output("WARNING: No buffer available for %d\n", id);
        return false;
    }
    // A buffer queued earlier in the same step is replaced.
    g_QueuedBufferId = id;
    Debugger_FrameEvent(2, "Load game");
    return true;
}

bool SaveGame_Load(IBuffer* buffer) {
    SavedGame image;
    const char* error = nullptr;
    if (!ReadImage(buffer, image, &error)) {
        if (LoadedSaveVersion == kSaveGameVersion)
            g_DebugConsole.Output("WARNING: Game load failed, the saved game is damaged (%s)\n",
                                  error ? error : "unreadable");
        return false;
    }
    Apply(image, buffer);
    return true;
}

bool SaveGame_ApplyQueued() {
    std::unique_ptr<IBuffer> file(g_QueuedFile);
    const int32_t id = g_QueuedBufferId;
    g_QueuedFile = nullptr;
    g_QueuedBufferId = -1;
    if (file) return SaveGame_Load(file.get());
    if (id < 0) return false;
    IBuffer* buffer = Buffer_Get(id);
    if (!buffer) {
        g_DebugConsole.Output("WARNING: No buffer available for %d\n", id);
        return false;
    }
    return SaveGame_Load(buffer);
}
