// The layer built-ins: the target room and the forced drawing depth, layers,
// elements in general, background and sprite elements, and the instances of
// a layer. Each reads its room through Layer_GetTargetRoom; a missing layer
// or element leaves the default result (-1 unless stated), with a debug
// console line where the built-in has one.
#include "Function/Function_Layer.h"

#include <string>
#include <vector>

#include "Code/BuiltinArgs.h"
#include "Code/BuiltinTable.h"
#include "Code/Console.h"
#include "Code/ErrorReport.h"
#include "Function/Function_Graphics.h"
#include "Function/Function_Shorthand.h"
#include "Object/Instance_Class.h"
#include "Object/Instance_Main.h"
#include "Object/Object_Class.h"
#include "Platform/MemoryManager.h"
#include "Room/Room_Class.h"
#include "Room/Room_Layers.h"
#include "Room/Room_Main.h"

using namespace shorthand;

CRoomLayer* Layer_FromArg(CRoomClass* room, ScriptValue* args, int index) {
    // The argument's kind chooses the lookup: any string is taken as a name, so "12" looks for a
    // layer named 12, while the number 12 looks for the id. A null room gives a null layer, which
    // lets callers test once for both.
    if (!room) return nullptr;
    if (args[index].kind == ValueKind::String) return Layer_FindByName(room, Arg_GetString(args, index));
    return Layer_FindById(room, Arg_GetInt32(args, index));
}

CLayerElement* Layer_ElementArg(ScriptValue* args, int index, LayerElementType type, CRoomLayer** layer) {
    // The lookup gets `layer` before the type is tested, so callers should go by the returned
    // pointer and not by what was stored there. The type test is what makes the callers'
    // static_cast to the concrete element class valid.
    CLayerElement* e = Layer_FindElement(Layer_GetTargetRoom(), Arg_GetInt32(args, index), layer);
    return e && e->type == type ? e : nullptr;
}

bool Layer_ArgCount(int argc, int n, const std::string& message) {
    // The count must match exactly. On false the message has already been shown, so the caller
    // just returns with whatever default result it set before.
    if (argc == n) return true;
    Error_Show(message.c_str(), false);
    return false;
}

std::string Layer_WrongCount(const char* name) { return std::string(name) + "() - wrong number of arguments"; }

double Layer_AddToLayerArg(ScriptValue* args, CLayerElement* element, const char* missing, bool missingIsError) {
    // The caller has already made the element, so a missing layer does not return early: the
    // element still goes to Layer_AddElement, which disposes of it. missingIsError chooses between
    // an error message and a line on the debug console, and the return value is what the script
    // gets as the id.
    CRoomClass* room = Layer_GetTargetRoom();
    CRoomLayer* layer = Layer_FromArg(room, args, 0);
    if (!layer) {
        if (missingIsError) Error_Show(missing, false);
        else g_DebugConsole.Output("%s", missing);
    }
    return Layer_AddElement(room, layer, element, room == RunningRoom);  // frees the element it refuses
}

void Layer_DestroyElementArg(ScriptValue* result, int argc, ScriptValue* args, const char* name) {
    // The result stays -1 after a successful removal too, so a script cannot tell from it whether
    // the element existed. The name serves only the message about the argument count.
    Real(result, -1);
    if (!Layer_ArgCount(argc, 1, Layer_WrongCount(name))) return;
    Layer_RemoveElementById(Layer_GetTargetRoom(), Arg_GetInt32(args, 0), true, false);
}

namespace {

void Debug(const char* text) { g_DebugConsole.Output("%s", text); }

CRoomLayer* LayerArg(ScriptValue* args, int i = 0) { return Layer_FromArg(Layer_GetTargetRoom(), args, i); }

LayerBackgroundData* BackgroundArg(ScriptValue* args) {
    auto* e = static_cast<CLayerBackgroundElement*>(Layer_ElementArg(args, 0, LayerElementType::Background));
    // Null covers an unknown id, an element of another type and an element without data, so the
    // setters and getters below need a single test.
    return e ? e->data : nullptr;
}
CLayerSpriteElement* SpriteArg(ScriptValue* args) {
    return static_cast<CLayerSpriteElement*>(Layer_ElementArg(args, 0, LayerElementType::Sprite));
}

void ReturnIds(ScriptValue* result, const std::vector<double>& ids) {
    Graphics_ReturnRealArray(result, ids.data(), static_cast<int>(ids.size()));
}

}  // namespace

// Sets -1 as the default and leaves the built-in when the count is wrong. It expects result, argc
// and args in scope, and it takes the script-visible name from __func__, so it belongs directly in
// a built-in's body; in a helper the message would name the helper. It expands to several
// statements, so it cannot be the body of an if without braces.
#define NEED(n) \
    Real(result, -1); \
    if (!Layer_ArgCount(argc, n, Layer_WrongCount(__func__))) return

namespace layers {

// ---- Target room and forced depth ------------------------------------------------------

BUILTIN(layer_set_target_room) {
    if (argc < 1) return Error_Show("layer_set_target_room() - wrong number of arguments", false);
    // Only the index is stored. It is not checked here; each later built-in resolves it through
    // Layer_GetTargetRoom, so a bad index shows up there.
    TargetRoomIndex = Arg_GetInt32(args, 0);
}
BUILTIN(layer_get_target_room) { Real(result, TargetRoomIndex); }
// Back to -1, which layer_get_target_room then reports.
BUILTIN(layer_reset_target_room) { TargetRoomIndex = -1; }
BUILTIN(layer_force_draw_depth) {
    if (!Layer_ArgCount(argc, 2, "layer_force_draw_depth() - takes two parameters")) return;
    // Flag and depth are stored together, even when the flag is off: after
    // layer_force_draw_depth(false, 50) the forced test gives 0 while layer_get_forced_depth still
    // gives 50.
    ForceDrawDepth = Arg_GetBool(args, 0);
    ForcedDrawDepth = Arg_GetInt32(args, 1);
}
BUILTIN(layer_is_draw_depth_forced) { Real(result, ForceDrawDepth ? 1 : 0); }
BUILTIN(layer_get_forced_depth) { Real(result, ForcedDrawDepth); }

// ---- Layers -----------------------------------------------------------------------------

BUILTIN(layer_get_id) {
    NEED(1);
    // Unlike most layer built-ins this one takes a name only; a number is not tried as an id.
    CRoomLayer* layer = Layer_FindByName(Layer_GetTargetRoom(), Arg_GetString(args, 0));
    if (layer) Real(result, layer->id);
}
BUILTIN(layer_get_id_at_depth) {
    // The result is an array in each case: layers 3 and 7 at depth 100 give [3, 7], while no
    // match, no room or a wrong argument count gives [-1]. Dynamic layers are included here,
    // whereas layer_get_all leaves them out.
    std::vector<double> ids;
    CRoomClass* room = Layer_GetTargetRoom();
    if (argc != 1) {
        Error_Show("layer_get_id_at_depth() - takes a single argument", false);
    } else if (room) {
        const int32_t depth = Arg_GetInt32(args, 0);
        for (CRoomLayer* l = room->layer_state.layers.first; l; l = l->next)
            if (l->depth == depth) ids.push_back(l->id);
    }
    if (ids.empty()) ids.push_back(-1);
    ReturnIds(result, ids);
}
BUILTIN(layer_get_all) {
    // Without a room the result is the plain number -1, not an array. A room whose layers are all
    // dynamic gives an empty array.
    Real(result, -1);
    if (!Layer_ArgCount(argc, 0, "layer_get_all() - doesn't take any arguments")) return;
    CRoomClass* room = Layer_GetTargetRoom();
    if (!room) return;
    std::vector<double> ids;
    for (CRoomLayer* l = room->layer_state.layers.first; l; l = l->next)
        if (!l->dynamic) ids.push_back(l->id);
    ReturnIds(result, ids);
}
BUILTIN(layer_get_depth) {
    NEED(1);
    if (CRoomLayer* l = LayerArg(args)) Real(result, l->depth);
    else Debug("layer_get_depth() - layer not found in current room\n");
}
BUILTIN(layer_create) {
    Real(result, -1);
    if (argc < 1) return Error_Show("layer_create() - must have at least 1 argument", false);
    // The depth comes first and the name second. Without a name a null pointer is passed on, so
    // Layer_Create has to deal with an unnamed layer.
    const char* name = argc >= 2 ? Arg_GetString(args, 1) : nullptr;
    if (CRoomLayer* l = Layer_Create(Layer_GetTargetRoom(), Arg_GetInt32(args, 0), name)) Real(result, l->id);
}
BUILTIN(layer_destroy) {
    NEED(1);
    CRoomLayer* l = LayerArg(args);
    if (!l) return Debug("layer_destroy() - layer not found in current room\n");
    // The layer may have been given by name, so its id is read from the layer that was found.
    Layer_Destroy(Layer_GetTargetRoom(), l->id);
}
BUILTIN(layer_destroy_instances) {
    Real(result, -1);
    if (!Layer_ArgCount(argc, 1, "layer_destroy_instances() - takes one argument")) return;
    CRoomClass* room = Layer_GetTargetRoom();
    CRoomLayer* l = Layer_FromArg(room, args, 0);
    if (!l) return Debug("layer_destroy_instances() - can't find specified layer\n");
    // Deleting an element takes it out of the list being walked, so the walk resumes from its
    // predecessor, or from the head when there was none. With a background, A and B on the layer,
    // deleting A leaves B as the background's next, and B is handled in the following round.
    for (CLayerElement* e = l->elements.first; e;) {
        if (e->type != LayerElementType::Instance) {
            e = e->next;
            continue;
        }
        CLayerElement* before = e->prev;
        Layer_DeleteElement(room, l, e, true);
        e = before ? before->next : l->elements.first;
    }
}
BUILTIN(layer_add_instance) {
    NEED(2);
    CRoomClass* room = Layer_GetTargetRoom();
    CRoomLayer* l = Layer_FromArg(room, args, 0);
    if (!l) return Error_Show("layer_add_instance() - could not find specified layer in current room", false);
    const int32_t id = Arg_GetInt32(args, 1);
    // In the running room the instance exists, so it is taken off its present layer before it
    // joins the new one; the order keeps it from standing on two layers. The result stays -1 on
    // success as well.
    if (room == RunningRoom) {
        CInstance* inst = Instance_FindById(id);
        if (!inst) return Error_Show("layer_add_instance() - could not find specified instance", false);
        Layer_RemoveInstance(room, inst);
        Layer_AddInstance(room, l, inst);
        return;
    }
    // Another room: an unbound element, bound when that room starts.
    if (CLayerElement* old = room->layer_state.instance_element_map.Find(id); old && old->layer)
        Layer_RemoveInstanceElement(room, old->layer, id);
    // Only the id is recorded and the instance is not looked up, so a wrong id goes unnoticed
    // here. An element that already stood for this id on some layer was removed just above, which
    // keeps one element to an id.
    auto* e = static_cast<CLayerInstanceElement*>(Layer_NewElement(LayerElementType::Instance));
    e->instance_id = id;
    Layer_AddElement(room, l, e, false);
}
BUILTIN(layer_has_instance) {
    NEED(2);
    CRoomLayer* l = LayerArg(args);
    if (!l) return Debug("layer_has_instance() - could not find specified layer in current room\n");
    const int32_t n = Arg_GetInt32(args, 1);
    // The size of the number decides its meaning: 100005 is an instance id, 12 an object index. An
    // instance id is answered from the instance's own layer fields, without walking the elements.
    if (n > 99999) {
        CInstance* inst = Instance_FindById(n);
        if (!inst) return Debug("layer_has_instance() - could not find specified instance\n");
        if (inst->on_layer && inst->layer_id == l->id) Real(result, 1);
        return;
    }
    for (CLayerElement* e = l->elements.first; e; e = e->next) {
        if (e->type != LayerElementType::Instance) continue;
        const CInstance* inst = static_cast<CLayerInstanceElement*>(e)->instance;
        // An object index matches instances of that object and of its descendants, so asking for a
        // parent object finds its children. Elements not yet bound to an instance are passed over,
        // and no match leaves -1 rather than 0.
        if (inst && (inst->object_index == n || (inst->object && inst->object->HasAncestor(n))))
            return Real(result, 1);
    }
}
BUILTIN(layer_exists) {
    NEED(1);
    // A missing layer gives 0 here, while a wrong argument count gives -1.
    Real(result, LayerArg(args) ? 1 : 0);
}
BUILTIN(layer_set_visible) {
    NEED(2);
    if (CRoomLayer* l = LayerArg(args)) l->visible = Arg_GetBool(args, 1);
    else Debug("layer_set_visible() - could not find specified layer in current room\n");
}
BUILTIN(layer_get_visible) {
    NEED(1);
    // Replaces the -1 from the count check, so a layer that is not found reads as not visible.
    Real(result, 0);
    if (CRoomLayer* l = LayerArg(args)) Real(result, l->visible ? 1 : 0);
    else Debug("layer_get_visible() - could not find specified layer in current room\n");
}

// Makes a setter for one layer field; `read` is the Arg_ function that converts argument 1 to the
// field's type. A missing layer is passed over without a message, and the result is -1 whether or
// not the field was set.
#define LAYER_SET(name, field, read)                                  \
    BUILTIN(name) {                                                  \
        NEED(2);                                                     \
        if (CRoomLayer* l = LayerArg(args)) l->field = read(args, 1); \
    }
// Makes the matching getter. The fallback replaces -1 only after the count check, so layer_get_x
// on a missing layer gives 0 but a call with the wrong number of arguments gives -1.
#define LAYER_GET(name, field, fallback)                              \
    BUILTIN(name) {                                                  \
        NEED(1);                                                     \
        Real(result, fallback);                                      \
        if (CRoomLayer* l = LayerArg(args)) Real(result, l->field);  \
    }
// The names without "get" are the setters. Positions and speeds fall back to 0, scripts and
// shaders to -1.
LAYER_SET(layer_x, x, Arg_GetFloat)
LAYER_SET(layer_y, y, Arg_GetFloat)
LAYER_SET(layer_hspeed, hspeed, Arg_GetFloat)
LAYER_SET(layer_vspeed, vspeed, Arg_GetFloat)
LAYER_GET(layer_get_x, x, 0)
LAYER_GET(layer_get_y, y, 0)
LAYER_GET(layer_get_hspeed, hspeed, 0)
LAYER_GET(layer_get_vspeed, vspeed, 0)
LAYER_SET(layer_script_begin, begin_script, Arg_GetInt32)
LAYER_SET(layer_script_end, end_script, Arg_GetInt32)
LAYER_SET(layer_shader, shader, Arg_GetInt32)
LAYER_GET(layer_get_script_begin, begin_script, -1)
LAYER_GET(layer_get_script_end, end_script, -1)
LAYER_GET(layer_get_shader, shader, -1)

BUILTIN(layer_get_all_elements) {
    Real(result, -1);
    if (!Layer_ArgCount(argc, 1, "layer_get_all_elements() - takes one argument")) return;
    CRoomLayer* l = LayerArg(args);
    if (!l) return Debug("layer_get_all_elements() - can't find specified layer\n");
    // Elements of all types are listed in layer order, so a caller that wants one kind has to ask
    // layer_get_element_type for each id.
    std::vector<double> ids;
    for (CLayerElement* e = l->elements.first; e; e = e->next) ids.push_back(e->id);
    ReturnIds(result, ids);
}
BUILTIN(layer_get_name) {
    Real(result, -1);
    if (!Layer_ArgCount(argc, 1, "layer_get_name() - takes a layer name or ID")) return;
    // A layer without a name gives an empty string, whereas a layer that is not found leaves the
    // number -1.
    if (CRoomLayer* l = LayerArg(args)) Text(result, l->name ? l->name : "");
}
BUILTIN(layer_depth) {
    Real(result, -1);
    if (!Layer_ArgCount(argc, 2, "layer_depth() - wrong number of parameters")) return;
    CRoomClass* room = Layer_GetTargetRoom();
    if (!room) return;
    CRoomLayer* l = Layer_FromArg(room, args, 0);
    if (!l) return Debug("layer_depth() - can't find specified layer\n");
    const int32_t depth = Arg_GetInt32(args, 1);
    // An unchanged depth stops here, so neither the layer order nor the instances are touched.
    if (depth == l->depth) return;
    Layer_SetDepth(room, l, depth, false);
    // The instances keep a depth of their own, which has to follow the layer's. Each changed one
    // is entered in DepthChangedList; elements without an instance are skipped.
    for (CLayerElement* e = l->elements.first; e; e = e->next) {
        CInstance* inst = Layer_InstanceOf(e);
        if (!inst) continue;
        inst->depth = static_cast<float>(depth);
        DepthChangedList.AddOnce(inst);
    }
}

// ---- Elements in general ----------------------------------------------------------------

// The element of argument 0 with its layer; null after the built-in's lines.
CLayerElement* FoundElement(int argc, ScriptValue* args, ScriptValue* result, const char* name, int count,
                            CRoomLayer** layer) {
    // Sets the default result itself, so the callers only write on success. Wrong count, missing
    // room and missing element each get their own message under the built-in's name, which is
    // passed in because __func__ would name this helper. The wording of the count message covers
    // only counts of one and two.
    Real(result, -1);
    const std::string prefix = std::string(name) + "() - ";
    if (!Layer_ArgCount(argc, count, prefix + (count == 1 ? "takes a single parameter" : "takes two parameters"))) return nullptr;
    CRoomClass* room = Layer_GetTargetRoom();
    if (!room) {
        g_DebugConsole.Output("%sroom is invalid\n", prefix.c_str());
        return nullptr;
    }
    CLayerElement* e = Layer_FindElement(room, Arg_GetInt32(args, 0), layer);
    if (!e) g_DebugConsole.Output("%scan't find specified element\n", prefix.c_str());
    return e;
}
BUILTIN(layer_get_element_layer) {
    CRoomLayer* l = nullptr;
    if (!FoundElement(argc, args, result, __func__, 1, &l)) return;
    // The element can be found while no layer came back with it; that case has its own message and
    // keeps -1.
    if (l) Real(result, l->id);
    else Debug("layer_get_element_layer() - element is not on a valid layer\n");
}
BUILTIN(layer_get_element_type) {
    CRoomLayer* l = nullptr;
    if (CLayerElement* e = FoundElement(argc, args, result, __func__, 1, &l)) Real(result, static_cast<int>(e->type));
}
BUILTIN(layer_element_move) {
    CRoomLayer* l = nullptr;
    CLayerElement* e = FoundElement(argc, args, result, __func__, 2, &l);
    if (!e) return;
    CRoomClass* room = Layer_GetTargetRoom();
    // The target is looked up by id only; a layer name does not work here, although it does for
    // the built-ins that go through Layer_FromArg. The room is the one FoundElement searched, so
    // element and target belong together.
    CRoomLayer* target = Layer_FindById(room, Arg_GetInt32(args, 1));
    if (!target) return Debug("layer_element_move() - can't find target layer\n");
    Layer_MoveElement(room, e, target);
}
BUILTIN(layer_instance_get_instance) {
    NEED(1);
    // Once the count is right the fallback is -4, given for an unknown element and for one of
    // another type. The id comes from the element itself, so an element not yet bound to an
    // instance still answers.
    Real(result, -4);
    if (auto* e = static_cast<CLayerInstanceElement*>(Layer_ElementArg(args, 0, LayerElementType::Instance)))
        Real(result, e->instance_id);
}

// ---- Background elements ------------------------------------------------------------------

BUILTIN(layer_background_get_id) {
    NEED(1);
    CRoomLayer* l = LayerArg(args);
    // The background is found by the layer's own name: the built-in looks on the layer for an
    // element called the same as the layer, and answers only if that element is a background.
    CLayerElement* e = l ? Layer_FindElementByName(l, l->name) : nullptr;
    if (e && e->type == LayerElementType::Background) Real(result, e->id);
}
static void KindExists(ScriptValue* result, int argc, ScriptValue* args, const char* name, LayerElementType type) {
    // The default is 0, so a wrong count also reads as "does not exist", unlike layer_exists. The
    // search stays within the given layer: an element of the right type on another layer gives 0.
    Real(result, 0);
    if (!Layer_ArgCount(argc, 2, Layer_WrongCount(name))) return;
    CLayerElement* e = Layer_FindElementInLayer(LayerArg(args), Arg_GetInt32(args, 1));
    Real(result, e && e->type == type ? 1 : 0);
}
BUILTIN(layer_background_exists) { KindExists(result, argc, args, __func__, LayerElementType::Background); }
BUILTIN(layer_sprite_exists) { KindExists(result, argc, args, __func__, LayerElementType::Sprite); }
BUILTIN(layer_background_create) {
    // The count is checked before anything is allocated; from then on the element must reach
    // Layer_AddToLayerArg, which hands it to a layer or has it freed.
    NEED(2);
    auto* e = static_cast<CLayerBackgroundElement*>(Layer_NewElement(LayerElementType::Background));
    // The raw memory is filled by one positional assignment, with the sprite from argument 1 in
    // third place. Reordering or inserting fields in LayerBackgroundData would silently shift
    // these starting values.
    auto* d = static_cast<LayerBackgroundData*>(MemAlloc(sizeof(LayerBackgroundData)));
    *d = LayerBackgroundData{true, false, Arg_GetInt32(args, 1), false, false, 1, 1, false, 0xFFFFFFFFu, 1, 0, 1, 0};
    e->data = d;
    Real(result, Layer_AddToLayerArg(args, e, "layer_background_create() - could not find specified layer in current room",
                               true));
}
BUILTIN(layer_background_destroy) { Layer_DestroyElementArg(result, argc, args, __func__); }
BUILTIN(layer_sprite_destroy) { Layer_DestroyElementArg(result, argc, args, __func__); }

// Same pattern as LAYER_SET, but on the element's data: an unknown id or an element of another
// type is ignored without a message, and the result stays -1.
#define BACKGROUND_SET(name, field, read)                                          \
    BUILTIN(name) {                                                               \
        NEED(2);                                                                  \
        if (LayerBackgroundData* d = BackgroundArg(args)) d->field = read(args, 1); \
    }
// Takes an expression in `d` rather than a field name, because flags are returned as 1 or 0 and
// the blend colour needs a cast. A missing element leaves -1.
#define BACKGROUND_GET(name, expression)                                           \
    BUILTIN(name) {                                                               \
        NEED(1);                                                                  \
        if (LayerBackgroundData* d = BackgroundArg(args)) Real(result, expression); \
    }
// layer_background_sprite changes which sprite is shown, layer_background_index the image within
// it. The blend getter casts to a signed 32-bit number, so a stored 0xFFFFFFFF reads back as -1.
BACKGROUND_SET(layer_background_visible, visible, Arg_GetBool)
BACKGROUND_SET(layer_background_htiled, htiled, Arg_GetBool)
BACKGROUND_SET(layer_background_vtiled, vtiled, Arg_GetBool)
BACKGROUND_SET(layer_background_stretch, stretch, Arg_GetBool)
BACKGROUND_SET(layer_background_xscale, xscale, Arg_GetFloat)
BACKGROUND_SET(layer_background_yscale, yscale, Arg_GetFloat)
BACKGROUND_SET(layer_background_alpha, alpha, Arg_GetFloat)
BACKGROUND_SET(layer_background_index, image_index, Arg_GetFloat)
BACKGROUND_SET(layer_background_speed, image_speed, Arg_GetFloat)
BACKGROUND_SET(layer_background_blend, blend, Arg_GetUInt32)
BACKGROUND_SET(layer_background_sprite, sprite_index, Arg_GetInt32)
BACKGROUND_GET(layer_background_get_visible, d->visible ? 1 : 0)
BACKGROUND_GET(layer_background_get_htiled, d->htiled ? 1 : 0)
BACKGROUND_GET(layer_background_get_vtiled, d->vtiled ? 1 : 0)
BACKGROUND_GET(layer_background_get_stretch, d->stretch ? 1 : 0)
BACKGROUND_GET(layer_background_get_sprite, d->sprite_index)
BACKGROUND_GET(layer_background_get_xscale, d->xscale)
BACKGROUND_GET(layer_background_get_yscale, d->yscale)
BACKGROUND_GET(layer_background_get_alpha, d->alpha)
BACKGROUND_GET(layer_background_get_index, d->image_index)
BACKGROUND_GET(layer_background_get_speed, d->image_speed)
BACKGROUND_GET(layer_background_get_blend, static_cast<int32_t>(d->blend))

// ---- Sprite elements ----------------------------------------------------------------------

BUILTIN(layer_sprite_get_id) {
    NEED(2);
    // The name is searched on the given layer only, and a match of another type counts as not
    // found.
    CLayerElement* e = Layer_FindElementByName(LayerArg(args), Arg_GetString(args, 1));
    if (e && e->type == LayerElementType::Sprite) Real(result, e->id);
}
BUILTIN(layer_sprite_create) {
    NEED(4);
    auto* s = static_cast<CLayerSpriteElement*>(Layer_NewElement(LayerElementType::Sprite));
    // Only position and sprite are set here; scale, angle, alpha and the rest keep what
    // Layer_NewElement gave them. A missing layer is reported on the debug console, not as an
    // error as for backgrounds.
    s->x = Arg_GetFloat(args, 1);
    s->y = Arg_GetFloat(args, 2);
    s->sprite_index = Arg_GetInt32(args, 3);
    Real(result, Layer_AddToLayerArg(args, s, "layer_sprite_create() - could not find specified layer in current room\n",
                               false));
}
// The sprite fields sit in the element itself, without a separate data block, so the setter writes
// straight to it.
#define SPRITE_SET(name, field, read)                                          \
    BUILTIN(name) {                                                           \
        NEED(2);                                                              \
        if (CLayerSpriteElement* s = SpriteArg(args)) s->field = read(args, 1); \
    }
#define SPRITE_GET(name, expression)                                           \
    BUILTIN(name) {                                                           \
        NEED(1);                                                              \
        if (CLayerSpriteElement* s = SpriteArg(args)) Real(result, expression); \
    }
// The names are easy to mix up: layer_sprite_change sets the sprite, while layer_sprite_index sets
// the image within the sprite.
SPRITE_SET(layer_sprite_change, sprite_index, Arg_GetInt32)
SPRITE_SET(layer_sprite_index, image_index, Arg_GetFloat)
SPRITE_SET(layer_sprite_speed, image_speed, Arg_GetFloat)
SPRITE_SET(layer_sprite_xscale, xscale, Arg_GetFloat)
SPRITE_SET(layer_sprite_yscale, yscale, Arg_GetFloat)
SPRITE_SET(layer_sprite_angle, angle, Arg_GetFloat)
SPRITE_SET(layer_sprite_alpha, alpha, Arg_GetFloat)
SPRITE_SET(layer_sprite_x, x, Arg_GetFloat)
SPRITE_SET(layer_sprite_y, y, Arg_GetFloat)
SPRITE_SET(layer_sprite_blend, blend, Arg_GetUInt32)
SPRITE_GET(layer_sprite_get_sprite, s->sprite_index)
SPRITE_GET(layer_sprite_get_index, s->image_index)
SPRITE_GET(layer_sprite_get_speed, s->image_speed)
SPRITE_GET(layer_sprite_get_xscale, s->xscale)
SPRITE_GET(layer_sprite_get_yscale, s->yscale)
SPRITE_GET(layer_sprite_get_angle, s->angle)
SPRITE_GET(layer_sprite_get_alpha, s->alpha)
SPRITE_GET(layer_sprite_get_x, s->x)
SPRITE_GET(layer_sprite_get_y, s->y)
SPRITE_GET(layer_sprite_get_blend, static_cast<double>(s->blend))

// ---- Instances of a layer -----------------------------------------------------------------

BUILTIN(instance_deactivate_layer) {
    NEED(1);
    Real(result, 0);
    CRoomLayer* l = LayerArg(args);
    if (!l) return;
    // Deactivated instances move to the end: collect first, then change.
    std::vector<CInstance*> found;
    // Relies on the active instances standing before the deactivated ones. With A and B active and
    // C deactivated, A and B are collected and the walk ends at C. Elements without an instance do
    // not end it.
    for (CLayerElement* e = l->elements.first; e; e = e->next) {
        CInstance* inst = Layer_InstanceOf(e);
        if (!inst) continue;
        if (inst->deactivated) break;
        found.push_back(inst);
    }
    for (CInstance* inst : found) inst->SetDeactivated(true);
}
BUILTIN(instance_activate_layer) {
    NEED(1);
    Real(result, 0);
    CRoomLayer* l = LayerArg(args);
    if (!l) return;
    std::vector<CInstance*> found;
    // The mirror of the deactivation: it walks back from the end, where the deactivated instances
    // stand, and stops at the first active one. With A active and B and C deactivated, C and then
    // B are collected, and they are reactivated in that order after the walk.
    for (CLayerElement* e = l->elements.last; e; e = e->prev) {
        CInstance* inst = Layer_InstanceOf(e);
        if (!inst) continue;
        if (!inst->deactivated) break;
        found.push_back(inst);
    }
    for (CInstance* inst : found) inst->SetDeactivated(false);
}

}  // namespace layers

// One table in the family's fixed order; the tilemap and tile rows come
// between the layer instances and the instance element's getter.
// layer_background_change is a second name of layer_background_sprite.
void Layer_RegisterFunctions() {
// Builds the script name and the function from one word, so a built-in's C++ name must equal its
// script name. A second name for the same function needs a row written out, as for
// layer_background_change.
#define L(name, count) {#name, layers::name, count},
    static const BuiltinSpec kLayers[] = {
        L(layer_get_id, 1) L(layer_get_id_at_depth, 1) L(layer_get_depth, 1) L(layer_create, 2)
        L(layer_destroy, 1) L(layer_destroy_instances, 1) L(layer_add_instance, 2) L(layer_has_instance, 2)
        L(layer_set_visible, 2) L(layer_get_visible, 1) L(layer_exists, 1) L(layer_x, 2) L(layer_y, 2)
        L(layer_get_x, 1) L(layer_get_y, 1) L(layer_hspeed, 2) L(layer_vspeed, 2) L(layer_get_hspeed, 1)
        L(layer_get_vspeed, 1) L(layer_script_begin, 2) L(layer_script_end, 2) L(layer_shader, 2)
        L(layer_get_script_begin, 1) L(layer_get_script_end, 1) L(layer_get_shader, 1)
        L(layer_set_target_room, 1) L(layer_get_target_room, 0) L(layer_reset_target_room, 0)
        L(layer_get_all, 0) L(layer_get_all_elements, 1) L(layer_get_name, 1) L(layer_depth, 2)
        L(layer_get_element_layer, 1) L(layer_get_element_type, 1) L(layer_element_move, 2)
        L(layer_force_draw_depth, 2) L(layer_is_draw_depth_forced, 0) L(layer_get_forced_depth, 0)
        L(layer_background_get_id, 1) L(layer_background_exists, 2) L(layer_background_create, 2)
        L(layer_background_destroy, 1) L(layer_background_visible, 2) L(layer_background_htiled, 2)
        L(layer_background_vtiled, 2) L(layer_background_xscale, 2) L(layer_background_yscale, 2)
        L(layer_background_stretch, 2) L(layer_background_blend, 2) L(layer_background_alpha, 2)
        L(layer_background_index, 2) L(layer_background_speed, 2) L(layer_background_sprite, 2)
        {"layer_background_change", layers::layer_background_sprite, 2},
        L(layer_background_get_visible, 1) L(layer_background_get_sprite, 1)
        L(layer_background_get_htiled, 1) L(layer_background_get_vtiled, 1) L(layer_background_get_xscale, 1)
        L(layer_background_get_yscale, 1) L(layer_background_get_stretch, 1) L(layer_background_get_blend, 1)
        L(layer_background_get_alpha, 1) L(layer_background_get_index, 1) L(layer_background_get_speed, 1)
        L(layer_sprite_get_id, 2) L(layer_sprite_exists, 2) L(layer_sprite_create, 4) L(layer_sprite_destroy, 1)
        L(layer_sprite_change, 2) L(layer_sprite_index, 2) L(layer_sprite_speed, 2) L(layer_sprite_xscale, 2)
        L(layer_sprite_yscale, 2) L(layer_sprite_angle, 2) L(layer_sprite_blend, 2) L(layer_sprite_alpha, 2)
        L(layer_sprite_x, 2) L(layer_sprite_y, 2) L(layer_sprite_get_sprite, 1) L(layer_sprite_get_index, 1)
        L(layer_sprite_get_speed, 1) L(layer_sprite_get_xscale, 1) L(layer_sprite_get_yscale, 1)
        L(layer_sprite_get_angle, 1) L(layer_sprite_get_blend, 1) L(layer_sprite_get_alpha, 1)
        L(layer_sprite_get_x, 1) L(layer_sprite_get_y, 1)
        L(instance_activate_layer, 1) L(instance_deactivate_layer, 1)
    };
    // A table of its own, because the tilemap registration has to run between the two.
    static const BuiltinSpec kLast[] = {L(layer_instance_get_instance, 1)};
#undef L
    Builtin_RegisterTable(kLayers, 1);
    Tilemap_RegisterFunctions();
    Builtin_RegisterTable(kLast, 1);
}

#undef NEED
