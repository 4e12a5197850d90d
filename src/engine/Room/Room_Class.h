#pragma once
// A room: its settings, eight legacy backgrounds and views, the records of
// the instances and tiles its author placed, its creation code and, while
// it runs, its live instances and tiles.

#include <cstdint>

#include "Object/Instance_Main.h"
#include "Room/Room_Layers.h"

class CCode;
class CInstance;
class CPhysicsWorldClass;

// A room's physics world belongs to the physics module, which fills these
// at start-up; without them rooms have no worlds.
struct RoomPhysicsServices {
    CPhysicsWorldClass* (*create)(float scale, int32_t updateSpeed, float gravityX, float gravityY) = nullptr;
    CPhysicsWorldClass* (*copy)(const CPhysicsWorldClass* from) = nullptr;
    void (*destroy)(CPhysicsWorldClass* world) = nullptr;
};
extern RoomPhysicsServices g_RoomPhysics;

// What rooms ask of the sprites and backgrounds their layers and legacy
// backgrounds show; the asset areas fill these when the program starts. An
// unset entry answers as an asset that is not there.
struct RoomAssetServices {
    // The frame count an animation index wraps at: 1 for a skeleton; false
    // when the sprite does not exist.
    bool (*spriteFrames)(int32_t sprite, float* frames) = nullptr;
    // False when the background does not exist.
    bool (*backgroundSize)(int32_t background, int32_t* width, int32_t* height) = nullptr;
    // A tile set's frame time (microseconds) and frames per tile; false when
    // the background does not exist.
    bool (*tilesetTiming)(int32_t background, uint64_t* frameTime, uint32_t* framesPerTile) = nullptr;
};
extern RoomAssetServices g_RoomAssets;

struct RoomBackground {
    bool visible = false;
    bool foreground = false;
    int32_t index = -1;
    float x = 0, y = 0;
    bool htiled = true, vtiled = true;
    float hspeed = 0, vspeed = 0;
    float xscale = 1, yscale = 1;
    uint32_t blend = 0xFFFFFF;
    float alpha = 1;
};

struct RoomView {
    bool visible = false;
    float xview = 0, yview = 0, wview = 640, hview = 480;
    int32_t xport = 0, yport = 0, wport = 640, hport = 480;
    float angle = 0;
    int32_t hborder = 32, vborder = 32;
    int32_t hspeed = -1, vspeed = -1;
    int32_t object = -1;
    int32_t surface_id = -1;  // the surface the view draws into, -1 the screen
    int32_t camera = -1;
};

// The engine's own copy of an instance record. The codes are slots of the
// code list (-1 none); the game data itself is never rewritten.
struct RoomInstanceRecord {
    int32_t x, y;
    int32_t object_index;
    int32_t id;
    int32_t creation_code;
    float xscale, yscale;
    uint32_t colour;
    float angle;
    int32_t pre_creation_code;
};

struct RoomTileRecord {
    int32_t x, y;
    int32_t background;
    int32_t left, top, width, height;
    int32_t depth;
    int32_t id;
    float xscale, yscale;
    uint32_t colour;
};

struct RoomTile {
    float x, y;
    int32_t background;
    int32_t left, top, width, height;
    float depth;
    int32_t id;
    float xscale, yscale;
    uint32_t blend;
    float alpha;
    bool visible;
};

template <class T>
struct RecordList {
    int32_t count = 0;
    T* records = nullptr;
    int32_t capacity = 0;  // records the block has room for
    // Room for n records in all, so that n appends copy nothing.
    void Reserve(int32_t n);
    void Append(const T& record);
    void CopyFrom(const RecordList& other);
    void Free();
};

class CRoomClass {
public:
    int32_t tile_cache = -1;
    char* caption = nullptr;
    int32_t speed = 30;
    int32_t width = 640, height = 480;
    bool persistent = false;
    uint32_t colour = 0xC0C0C0;
    bool show_colour = true;
    RoomBackground backgrounds[8];
    bool views_enabled = false;
    bool clear_window = false;
    bool clear_display = false;
    RoomView views[8];
    char* code_name = nullptr;
    CCode* creation_code = nullptr;  // owned by the code list
    bool physics = false;
    int32_t gravity_x = 0, gravity_y = 0;
    float pixels_to_metres = 0;
    CPhysicsWorldClass* physics_world = nullptr;  // owned; null without physics
    InstanceList instances;
    InstanceList deactivated_instances;
    int32_t* created_ids = nullptr;
    int32_t created_count = 0;
    // The template: whether the room has one (rooms of the data and rooms
    // made at run time do), its instance and tile records.
    bool has_template = false;
    RecordList<RoomInstanceRecord> template_instances;
    // The tile records. The game data's are copied in at the first call,
    // left in the data at load (a game's rooms hold tens of thousands of
    // tiles, and a run visits few of its rooms).
    const RecordList<RoomTileRecord>& TemplateTiles() const;
    // The game data's tile records of this room: an offset list (checked at
    // load) in `base`, whose records are copied in at the first use.
    void SetPendingTiles(const uint8_t* base, size_t list, int32_t count);
    int32_t tile_count = 0, tile_capacity = 0;
    RoomTile* tiles = nullptr;
    char* name = nullptr;
    bool owns_template = false;
    RoomLayerState layer_state;  // its layers, by depth, and their maps

    CRoomClass();
    ~CRoomClass();

    void SetDefaults();
    void DestroyPhysicsWorld();
    void SetName(const char* text);
    void SetCaption(const char* text);
    void CopyFrom(const CRoomClass* source, bool createInstances);

    CInstance* CreateInstance(float x, float y, int objectIndex);
    CInstance* CreateInstanceAtDepth(float x, float y, float depth, int objectIndex);
    // Null, and nothing made, without a layer.
    CInstance* AddInstanceOnLayer(float x, float y, CRoomLayer* layer, int objectIndex);
    void RemoveInstance(CInstance* inst);
    void CleanUpPersistent();

    int AddInstance(float x, float y, int objectIndex);  // room_instance_add
    void ClearInstances();                               // room_instance_clear
    int AddTile(int background, int left, int top, int width, int height, float x, float y, int depth,
                float xscale, float yscale, uint32_t colour);
    void ClearTiles();

    int AddRuntimeTile(const RoomTile& tile);
    int FindTile(int id);
    void DeleteTile(int index);
    int FindTileAt(float depth, float x, float y) const;
    void DeleteTileLayerAt(float depth, float x, float y);
    void DeleteTileLayer(float depth);
    void HideTileLayer(float depth);
    void ShowTileLayer(float depth);
    void ShiftTileLayer(float depth, float dx, float dy);
    void SetTileLayerDepth(float depth, float newDepth);
    void SortTilesByDepth();

private:
    CInstance* NewInstance(float x, float y, int objectIndex, const float* depth, CRoomLayer* layer);
    void DeleteAllInstances(InstanceList& list);
    void FreeTiles();
    mutable RecordList<RoomTileRecord> template_tiles;
    mutable const uint8_t* pending_tile_base = nullptr;
    mutable size_t pending_tile_list = 0;
    mutable int32_t pending_tile_count = 0;
};
