#include "StateHash.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "GameCode.h"
#include "Function/Function_Data_Structures.h"
#include "Object/Object_Class.h"
#include "Object/Object_Main.h"
#include "Platform/Random.h"
#include "Room/Room_Main.h"
#include "Variable/BuiltinVar_Global.h"
#include "Variable/VariableNames.h"
#include "FnvBlocks.h"
#include "HashOptimised.h"

SIM_HASH_OPTIMISED_BEGIN

namespace sim {

// The bytes of one stretch of the state, hashed as one when it ends.
class StateBytes {
public:
    explicit StateBytes(std::vector<uint8_t>& buffer) : buffer_(buffer) {}
    void Bytes(const void* data, size_t n) {
        if (n == 0) return;  // data may be null then
        if (size_ + n > capacity_) Grow(n);
        std::memcpy(data_ + size_, data, n);
        size_ += n;
    }
    // A fixed size, so that the copy is a move or two; inlined even at -O0,
    // where a template compiles as the build does.
    template <class T>
    [[gnu::always_inline]] void Of(const T& v) {
        if (size_ + sizeof v > capacity_) Grow(sizeof v);
        std::memcpy(data_ + size_, &v, sizeof v);
        size_ += sizeof v;
    }
    const uint8_t* Data() const { return data_; }
    size_t Size() const { return size_; }
    void Clear() { size_ = 0; }

private:
    void Grow(size_t n) {
        buffer_.resize(2 * (size_ + n));
        data_ = buffer_.data();
        capacity_ = buffer_.size();
    }

    std::vector<uint8_t>& buffer_;
    uint8_t* data_ = buffer_.data();
    size_t size_ = 0, capacity_ = buffer_.size();
};

namespace {

// The objects whose instances the hash covers, with their descendants: the
// Match and what its frame steps or reads, the moving platforms that carry
// fencers, and the effects and overlays that draw from the shared generator
// or count the game's steps. Later match objects join here.
const int32_t kMatchObjects[] = {
    obj::Match,         obj::Man,            obj::HeldWeapon,     obj::FleshCollisionMask, obj::FlyingWeapon,
    obj::DroppedWeapon, obj::PickupContainer, obj::Brain,         obj::ClashPosition,      obj::Doorway,
    obj::Smoosher,      obj::SpikeSmoosher,  obj::NewCloudBlock,  obj::CloudPoof,          obj::FakeCloudPoof,
    obj::Grass,         obj::MatchStats,     obj::PauseController, obj::o_block_moving, obj::Head,
    obj::Arrow,         obj::DefensiveBlock,
    // Effects and overlays.
    obj::Flash,         obj::GlassFragment,  obj::o_blood,        obj::Trail,              obj::Paper,
    obj::BloodEffect,   obj::ParallaxObject, obj::NewDrop,        obj::LastScreenText,     obj::Letter,
    obj::Sentence,      obj::DemoText,       obj::ScorePopup};

// Clock- and device-driven variables, left out: the frame-rate average,
// the voice a looping sound plays on (only a sound device gives one; the
// match plays alike without), the netplay library's clock readings (its
// frame pacing, a start's time) and the mouse it follows, which a window
// has and a run without one lacks.
const char* const kClockDriven[] = {"fpsAvg",
                                    "soundLoop",
                                    "g_zq_flow_timeNext",
                                    "g_zq_flow_f_wait_time",
                                    "g_zq_net_server_start_offset",
                                    "g_zq_mouse_moved",
                                    "g_zq_mouse_pos_x",
                                    "g_zq_mouse_pos_y",
                                    "g_zq_mouse_wheelDelta",
                                    "g_zq_mouse_wheelDeltaNext"};

void HashValue(StateBytes& f, const ScriptValue* v, int depth = 0) {
    const ValueKind kind = v->kind;
    f.Of(static_cast<uint32_t>(kind));
    switch (kind) {
    case ValueKind::Real:
    case ValueKind::Bool: f.Of(v->real); break;
    case ValueKind::Int32: f.Of(v->i32); break;
    case ValueKind::Int64: f.Of(v->i64); break;
    case ValueKind::String: {
        const char* text = ScriptValue_GetText(v);
        size_t n = text ? std::strlen(text) : 0;
        f.Of(n);
        f.Bytes(text, n);
        break;
    }
    case ValueKind::Array: {
        const ScriptArray* a = v->arr;
        int32_t rows = a && depth < 8 ? a->rowCount : 0;
        f.Of(rows);
        for (int32_t r = 0; r < rows; ++r) {
            f.Of(a->rows[r].length);
            for (int32_t c = 0; c < a->rows[r].length; ++c) HashValue(f, &a->rows[r].values[c], depth + 1);
        }
        break;
    }
    default: break;  // undefined, unset, pointers: the kind alone
    }
}

bool IsMatchObject(int32_t index, const CObjectClass* object) {
    for (int32_t match : kMatchObjects) {
        if (index == match || (object && object->HasAncestor(match))) return true;
    }
    return false;
}

// A grid of the six buttons' states by its cells, not its id. The caller
// holds the structures' lock. The grid's own fields are read here, not its
// inline accessors: those compile as the build does, and an -O0 build would
// call each for every cell of every recorded frame at every step.
void HashButtonGrid(StateBytes& f, double grid) {
    const int32_t id = ksl::Int(grid);
    const CDS_Grid* g = id >= 0 && id < g_DsGrids.count ? g_DsGrids.slots[id] : nullptr;
    if (!g || g->m_height <= 0) return;
    const int32_t buttons = g->m_width < 6 ? g->m_width : 6;
    for (int32_t b = 0; b < buttons; ++b) HashValue(f, &g->m_cells[b]);
}

// A list by its values in order, not its id.
void HashList(StateBytes& f, double list) {
    ksl::DsLock lock;
    for (double i = 0;; ++i) {
        const ScriptValue* v = ksl::Ds_ListValue(list, i);
        if (!v) break;
        HashValue(f, v);
    }
}

// A map of frame numbers to input grids: its keys in ascending order, each
// with its grid's cells.
void HashInputMap(StateBytes& f, double map, std::vector<InputMapOrder::Entry>& entries, InputMapOrder& order) {
    const CDS_Map* m = g_DsMaps.Get(static_cast<int32_t>(map));
    if (!m) return;
    ksl::DsLock lock;
    // Raw pointers, not the vectors' operators: an -O0 build calls each.
    entries.resize(m->GetCount());
    InputMapOrder::Entry* out = entries.data();
    size_t n = 0;
    for (const DsMapEntry* e = m->Next(nullptr); e; e = m->Next(e)) {
        if (e->key.kind == ValueKind::Real && e->value.kind == ValueKind::Real) out[n++] = {e->key.real, e->value.real};
    }
    entries.resize(n);
    const std::vector<InputMapOrder::Entry>& sorted = order.Sorted(entries);
    const InputMapOrder::Entry* in = sorted.data();
    for (size_t i = 0; i < n; ++i) {
        f.Of(in[i].first);
        HashButtonGrid(f, in[i].second);
    }
}

}  // namespace

StateHasher::StateHasher(bool online) : skipped_(std::size(kClockDriven), -1), online_(online) {
    for (int i = 0; i < Object_Count(); ++i) covered_.push_back(IsMatchObject(i, Object_Get(i)));
    LookUpSkipped();
}

void StateHasher::LookUpSkipped() {
    bool found = false;
    for (size_t i = 0; i < skipped_.size(); ++i) {
        if (skipped_[i] < 0) {
            skipped_[i] = Variable_FindInstanceSlot(kClockDriven[i]);
            found |= skipped_[i] >= 0;
        }
    }
    if (found) {
        int32_t last = -1;
        for (int32_t slot : skipped_) last = slot > last ? slot : last;
        skip_.assign(last + 1, 0);
        for (int32_t slot : skipped_) {
            if (slot >= 0) skip_[slot] = 1;
        }
    }
    if (gridSlot_ < 0) gridSlot_ = Variable_FindInstanceSlot("grid");
    const char* const lists[] = {"fistX", "swordX"};
    for (int i = 0; i < 2; ++i) {
        if (listSlots_[i] < 0) listSlots_[i] = Variable_FindInstanceSlot(lists[i]);
    }
}

bool StateHasher::LibraryGlobal(int32_t slot) {
    if (!online_) return false;
    if (slot >= static_cast<int32_t>(library_.size())) library_.resize(slot + 1, -1);
    if (library_[slot] < 0) {
        const char* name = Variable_NameOfScopedId(nullptr, VARIABLE_SCOPE_SELF, slot + VARIABLE_ID_USER_BASE);
        library_[slot] = std::strncmp(name, "g_zq_", 5) == 0 ? 1 : 0;
    }
    return library_[slot] == 1;
}

bool StateHasher::Skipped(int32_t slot) const {
    return slot >= 0 && slot < static_cast<int32_t>(skip_.size()) && skip_[slot];
}

bool StateHasher::Covers(const CInstance* inst) const {
    const int32_t index = inst->object_index;
    if (index >= 0 && index < static_cast<int32_t>(covered_.size()) && inst->object == Object_Get(index))
        return covered_[index];
    return IsMatchObject(index, inst->object);
}

void StateHasher::HashInstance(StateBytes& f, CInstance* inst, bool brain) {
    f.Of(inst->id);
    f.Of(inst->object_index);
    for (float v : {inst->x, inst->y, inst->xprevious, inst->yprevious, inst->image_index, inst->image_speed,
                    inst->image_xscale, inst->image_yscale, inst->image_angle, inst->image_alpha, inst->depth,
                    inst->hspeed, inst->vspeed, inst->direction, inst->speed}) {
        f.Of(v);
    }
    f.Of(inst->image_blend);
    f.Of(inst->sprite_index);
    f.Of(inst->visible);
    f.Bytes(inst->alarm, sizeof inst->alarm);

    auto slot = [&](int32_t slot, const ScriptValue* value) {
        if (value->kind == ValueKind::Unset || Skipped(slot) || (brain && slot == gridSlot_)) return;
        f.Of(slot);
        if (online_ && (slot == listSlots_[0] || slot == listSlots_[1]) && value->kind == ValueKind::Real) {
            HashList(f, value->real);
            return;
        }
        HashValue(f, value);
    };
    if (inst->slots) {
        for (int32_t i = 0; i < inst->slot_capacity; ++i) slot(i, &inst->slots[i]);
    } else if (inst->slot_map) {
        slots_.clear();
        inst->slot_map->ForEach([&](int key, ScriptValue* cell) { slots_.emplace_back(key, cell); });
        std::sort(slots_.begin(), slots_.end());
        for (const auto& [key, value] : slots_) slot(key, value);
    }
}

// The state goes through the hash in stretches, each with its own blocks:
// a stretch that grows or shrinks (a map, a string, an instance made)
// moves no other stretch's bytes.
void StateHasher::EndStretch(Fnv& f, StateBytes& bytes, size_t& stretch) {
    if (stretch == stretches_.size()) stretches_.emplace_back();
    stretches_[stretch++].Feed(f, bytes.Data(), bytes.Size());
    bytes.Clear();
}

uint64_t StateHasher::Hash() {
    Fnv f;
    StateBytes bytes(buffer_);
    size_t stretch = 0;
    uint32_t state[16], index = 0;
    Random_GetState(state, &index);
    bytes.Of(state);
    bytes.Of(index);
    for (const CompiledNameCell* var : {&kslVar_frame, &kslVar_metaFrame}) {
        ksl::Value v = ksl::Of(obj::System, *var);
        HashValue(bytes, &v.v);
    }
    if (CInstance* globals = GlobalVariablesObject) {
        LookUpSkipped();
        for (int32_t i = 0; i < globals->slot_capacity; ++i) {
            if (Skipped(i) || LibraryGlobal(i)) continue;
            // Online, a slot never set does not count: which names the
            // global object has made room for follows each side's own road.
            if (online_ && globals->GetSlot(i)->kind == ValueKind::Unset) continue;
            HashValue(bytes, globals->GetSlot(i));
        }
    }
    // The camera's place: the current view, which the match frame moves.
    if (RunningRoom && ViewCurrent >= 0 && ViewCurrent < 8) {
        const RoomView& view = RunningRoom->views[ViewCurrent];
        bytes.Of(view.xview);
        bytes.Of(view.yview);
    }
    EndStretch(f, bytes, stretch);
    // A brain's button grid goes in by its cells, not its id: grid ids come
    // from a pool that the sound records share, and those live as long as
    // their sound plays, so ids differ with sound and without.
    for (CInstance* inst = RunningRoom ? RunningRoom->instances.head : nullptr; inst; inst = inst->next) {
        if (inst->destroyed || !Covers(inst)) continue;
        const bool brain = inst->object_index == obj::Brain;
        HashInstance(bytes, inst, brain);
        if (brain) {
            ksl::DsLock lock;
            HashButtonGrid(bytes, ksl::Real(inst, kslVar_grid));
        }
        if (inst->object_index == obj::Match) {
            EndStretch(f, bytes, stretch);
            for (int player = 1; player <= 2; ++player) {
                HashInputMap(bytes, ksl::Get(inst, kslVar_inputMap, ksl::At(player)).Real(), mapEntries_,
                             mapOrder_[player - 1]);
                EndStretch(f, bytes, stretch);
            }
        }
    }
    EndStretch(f, bytes, stretch);
    return f.h;
}

}  // namespace sim

SIM_HASH_OPTIMISED_END
