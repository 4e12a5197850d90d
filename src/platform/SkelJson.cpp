/*
 * Turns a JSON skeleton text into a filled SkeletonData, or into null plus an error text.
 * ReadSkeletonData parses the whole text, then lets a Reader walk the tree in the order bones,
 * slots, skins, events, animations, because later passes look up names that earlier ones stored.
 * The helpers above the Reader fetch values, check type and range, and report a problem by
 * throwing Invalid. ReadSkeletonData catches that and discards the partly built data. Region and
 * mesh attachments keep a pointer to their atlas region.
 */
#include "platform/SkelJson.h"

#include <json-c/json.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

#include "platform/SkelAtlas.h"

namespace skel {

namespace {

constexpr size_t kMaxMeshIndices = 65535;  // one draw of the vertex batch

// Carries a failure from any depth of the reading to the one catch in ReadSkeletonData, which puts
// `why` behind a fixed prefix in error_. That catch takes no other exception type, so bad input
// must be found before a library call can throw over it.
struct Invalid {
    std::string why;
};

// Being noreturn, it lets a function such as NewAttachment end in a Throw without a return value.
[[noreturn]] void Throw(const std::string& why) { throw Invalid{why}; }

// An object whose keys must all be among `allowed`.
void CheckKeys(json_object* object, const char* what, std::initializer_list<const char*> allowed) {
    // A JSON null also fails here, since json-c represents it as a null pointer. Callers can
    // therefore read fields right after this check.
    if (!json_object_is_type(object, json_type_object)) Throw(std::string(what) + " is not an object");
    json_object_object_foreach(object, key, value) {
        (void)value;
        bool known = false;
        // Wrapping `k` in a std::string compares characters; comparing the two pointers would
        // compare addresses.
        for (const char* k : allowed) known = known || std::string(k) == key;
        if (!known) Throw("unknown key \"" + std::string(key) + "\" in " + what);
    }
}

// A missing key and a key set to JSON null both give nullptr. So "parent": null counts as no
// parent, and an optional value set to null takes its default.
json_object* Get(json_object* object, const char* key) {
    json_object* value = nullptr;
    return json_object_object_get_ex(object, key, &value) ? value : nullptr;
}

float Number(json_object* object, const char* key, float fallback, const std::string& what) {
    json_object* value = Get(object, key);
    if (!value) return fallback;
    // The type is tested first because json_object_get_double would also convert a text such as
    // "5".
    if (!json_object_is_type(value, json_type_double) && !json_object_is_type(value, json_type_int))
        Throw("\"" + std::string(key) + "\" of " + what + " is not a number");
    double d = json_object_get_double(value);
    // json-c accepts NaN and Infinity as numbers, and a finite double such as 1e39 lies beyond the
    // float limit of about 3.4e38. Both are refused here, before a cast that is undefined for
    // values out of range.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
        Throw("\"" + std::string(key) + "\" of " + what + " is out of range");
    return static_cast<float>(d);
}

int Integer(json_object* object, const char* key, const std::string& what) {
    float f = Number(object, key, 0, what);
    // 2147483520 is the largest float below 2^31, so what passes fits an int. 3.0 gives 3, 3.5 is
    // refused, and 2147483648 is refused before the cast could overflow. A missing key arrives as
    // 0 and passes.
    if (f != std::floor(f) || std::fabs(f) > 2147483520.0f)
        Throw("\"" + std::string(key) + "\" of " + what + " is not a whole number");
    return static_cast<int>(f);
}

// `required` decides only what a missing key does. A value that is present but not a text fails
// even when the key is optional.
std::string Text(json_object* object, const char* key, const std::string& what, bool required,
                 const std::string& fallback = "") {
    json_object* value = Get(object, key);
    if (!value) {
        if (required) Throw(what + " has no \"" + key + "\"");
        return fallback;
    }
    if (!json_object_is_type(value, json_type_string))
        Throw("\"" + std::string(key) + "\" of " + what + " is not a text");
    // The length is passed along so that a text with an embedded zero character is not cut short.
    return std::string(json_object_get_string(value), json_object_get_string_len(value));
}

// Gives null for a missing list and leaves the decision to the caller: Bones fails on it, Slots
// just returns. The list still belongs to the parsed tree and must not be released here.
json_object* Array(json_object* object, const char* key, const std::string& what) {
    json_object* value = Get(object, key);
    if (value && !json_object_is_type(value, json_type_array))
        Throw("\"" + std::string(key) + "\" of " + what + " is not a list");
    return value;
}

// A missing list and an empty one both come back as an empty vector, so callers that need values
// test the size.
std::vector<float> Numbers(json_object* object, const char* key, const std::string& what) {
    std::vector<float> out;
    json_object* list = Array(object, key, what);
    if (!list) return out;
    size_t n = json_object_array_length(list);
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        json_object* item = json_object_array_get_idx(list, i);
        if (!json_object_is_type(item, json_type_double) && !json_object_is_type(item, json_type_int))
            Throw("\"" + std::string(key) + "\" of " + what + " holds something that is not a number");
        double d = json_object_get_double(item);
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
            Throw("\"" + std::string(key) + "\" of " + what + " holds a number out of range");
        out.push_back(static_cast<float>(d));
    }
    return out;
}

// "rrggbbaa".
void Colour(json_object* object, const std::string& what, float rgba[4]) {
    json_object* value = Get(object, "color");
    // Leaves `rgba` untouched when there is no colour, so callers must fill in their default
    // beforehand.
    if (!value) return;
    std::string text = Text(object, "color", what, true);
    // This has to precede std::stoul, which throws std::invalid_argument on a text without digits,
    // and the handler in ReadSkeletonData does not take that type.
    if (text.size() != 8 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        Throw("\"color\" of " + what + " is not eight hex digits");
    // Two digits make one channel, scaled to 0..1: "ff800040" gives 1, 128/255 = 0.502, 0 and
    // 64/255 = 0.251.
    for (int i = 0; i < 4; ++i) rgba[i] = static_cast<float>(std::stoul(text.substr(2 * i, 2), nullptr, 16)) / 255.0f;
}

std::string Quote(const std::string& kind, const std::string& name) { return kind + " \"" + name + "\""; }

// Call it before the new item is appended, or the item would match itself. Unique names leave the
// later lookups by name with one possible answer.
template <typename List>
void RefuseDuplicate(const List& list, const std::string& name, const std::string& kind) {
    for (auto& item : list)
        if (item->name == name) Throw(Quote(kind, name) + " is defined twice");
}

// Borrows both pointers for one read and appends to `data` as it goes. Lookups on `data` see just
// what has been appended so far, which turns a reference to something later into an error.
struct Reader {
    // May be null. Bounding boxes still load then, while a region or mesh attachment fails in
    // Region.
    const Atlas* atlas;
    SkeletonData* data;

    void Bones(json_object* root) {
        json_object* list = Array(root, "bones", "the skeleton");
        if (!list || json_object_array_length(list) == 0) Throw("the skeleton has no bones");
        for (size_t i = 0; i < json_object_array_length(list); ++i) {
            json_object* b = json_object_array_get_idx(list, i);
            CheckKeys(b, "a bone", {"name", "parent", "length", "x", "y", "rotation", "scaleX", "scaleY"});
            auto bone = std::make_unique<BoneData>();
            bone->name = Text(b, "name", "a bone", true);
            std::string what = Quote("bone", bone->name);
            RefuseDuplicate(data->bones, bone->name, "bone");
            // Equals the position in data->bones, because an entry is either appended or ends the
            // read. Skeleton relies on this to pair its own bones with these.
            bone->index = static_cast<int>(i);
            if (Get(b, "parent")) {
                std::string parent = Text(b, "parent", what, true);
                // The bone itself is not in the list yet, so it can name neither itself nor a
                // later bone. For the first bone the list is empty, so a "parent" there fails as
                // well. The resulting parents-first order is what lets
                // Skeleton::UpdateWorldTransform work in a single pass.
                bone->parent = data->FindBone(parent);
                if (!bone->parent) Throw(what + " names parent \"" + parent + "\", which is not a bone before it");
            } else if (i > 0) {
                Throw(what + " has no parent; only the first bone is the root");
            }
            bone->length = Number(b, "length", 0, what);
            bone->x = Number(b, "x", 0, what);
            bone->y = Number(b, "y", 0, what);
            bone->rotation = Number(b, "rotation", 0, what);
            // A missing scale must mean 1, since 0 would collapse the bone and its children to a
            // point.
            bone->scaleX = Number(b, "scaleX", 1, what);
            bone->scaleY = Number(b, "scaleY", 1, what);
            data->bones.push_back(std::move(bone));
        }
    }

    void Slots(json_object* root) {
        json_object* list = Array(root, "slots", "the skeleton");
        if (!list) return;
        for (size_t i = 0; i < json_object_array_length(list); ++i) {
            json_object* s = json_object_array_get_idx(list, i);
            CheckKeys(s, "a slot", {"name", "bone", "attachment", "color"});
            auto slot = std::make_unique<SlotData>();
            slot->name = Text(s, "name", "a slot", true);
            std::string what = Quote("slot", slot->name);
            RefuseDuplicate(data->slots, slot->name, "slot");
            slot->index = static_cast<int>(i);
            std::string bone = Text(s, "bone", what, true);
            slot->boneData = data->FindBone(bone);
            if (!slot->boneData) Throw(what + " names bone \"" + bone + "\", which is not defined");
            // The name is not checked here because the skins are read after the slots. Without one
            // it stays empty, which Skeleton::SetSlotsToSetupPose takes as showing nothing.
            slot->attachmentName = Text(s, "attachment", what, false);
            float rgba[4] = {1, 1, 1, 1};
            Colour(s, what, rgba);
            slot->r = rgba[0], slot->g = rgba[1], slot->b = rgba[2], slot->a = rgba[3];
            data->slots.push_back(std::move(slot));
        }
    }

    // Throws instead of returning null, so callers may use the result at once.
    const AtlasRegion* Region(const std::string& path, const std::string& what) {
        const AtlasRegion* region = atlas ? atlas->FindRegion(path) : nullptr;
        if (!region) Throw(what + " shows region \"" + path + "\", which the atlas lacks");
        return region;
    }

    std::unique_ptr<Attachment> NewAttachment(json_object* a, const std::string& name, const std::string& what) {
        // The type is read before the keys are checked because the allowed keys depend on it. If
        // `a` is not an object, the lookup finds nothing, the type becomes "region", and CheckKeys
        // in that branch refuses it.
        std::string type = Text(a, "type", what, false, "region");
        if (type == "region") {
            CheckKeys(a, what.c_str(), {"type", "path", "x", "y", "scaleX", "scaleY", "rotation", "width", "height"});
            auto region = std::make_unique<RegionAttachment>();
            // Without a "path" the attachment's own name picks the region, so an attachment "head"
            // shows region "head".
            region->path = Text(a, "path", what, false, name);
            region->x = Number(a, "x", 0, what);
            region->y = Number(a, "y", 0, what);
            region->scaleX = Number(a, "scaleX", 1, what);
            region->scaleY = Number(a, "scaleY", 1, what);
            region->rotation = Number(a, "rotation", 0, what);
            region->width = Number(a, "width", 32, what);
            region->height = Number(a, "height", 32, what);
            const AtlasRegion* r = Region(region->path, what);
            // Only the pointer is kept, so the atlas region has to live as long as the attachment
            // that shows it.
            region->rendererObject = r;
            region->SetUVs(r->u, r->v, r->u2, r->v2);
            region->UpdateOffset();
            return region;
        }
        if (type == "mesh") {
            CheckKeys(a, what.c_str(), {"type", "path", "uvs", "triangles", "vertices"});
            auto mesh = std::make_unique<MeshAttachment>();
            mesh->path = Text(a, "path", what, false, name);
            mesh->vertices = Numbers(a, "vertices", what);
            mesh->regionUVs = Numbers(a, "uvs", what);
            // Six numbers make three vertices, the least a triangle can use; seven would leave an
            // x without its y.
            if (mesh->vertices.size() < 6 || mesh->vertices.size() % 2)
                Throw(what + " needs at least three x, y pairs of \"vertices\"");
            if (mesh->regionUVs.size() != mesh->vertices.size())
                Throw(what + " has " + std::to_string(mesh->regionUVs.size() / 2) + " uvs for " +
                      std::to_string(mesh->vertices.size() / 2) + " vertices");
            std::vector<float> triangles = Numbers(a, "triangles", what);
            // Three indices make one triangle, so a count of 7 is refused rather than having its
            // last index dropped.
            if (triangles.empty() || triangles.size() % 3) Throw(what + " needs whole \"triangles\"");
            if (triangles.size() > kMaxMeshIndices)
                Throw(what + " has " + std::to_string(triangles.size()) + " indices; at most 65535 are drawn");
            size_t vertexCount = mesh->vertices.size() / 2;
            for (float t : triangles) {
                // Each index must be whole and name an existing vertex. With 8 numbers in
                // "vertices" there are 4 vertices, so 0 to 3 pass, while 4, -1 and 1.5 fail.
                if (t < 0 || t != std::floor(t) || t >= static_cast<float>(vertexCount))
                    Throw(what + " has a triangle index outside its " + std::to_string(vertexCount) + " vertices");
                mesh->triangles.push_back(static_cast<uint16_t>(t));
            }
            mesh->rendererObject = Region(mesh->path, what);
            mesh->UpdateUVs();
            return mesh;
        }
        if (type == "boundingbox") {
            CheckKeys(a, what.c_str(), {"type", "vertices"});
            auto box = std::make_unique<BoundingBoxAttachment>();
            box->vertices = Numbers(a, "vertices", what);
            if (box->vertices.size() < 6 || box->vertices.size() % 2)
                Throw(what + " needs at least three x, y pairs of \"vertices\"");
            return box;
        }
        Throw(what + " is of unknown type \"" + type + "\"");
    }

    void Skins(json_object* root) {
        json_object* list = Array(root, "skins", "the skeleton");
        if (!list) return;
        for (size_t i = 0; i < json_object_array_length(list); ++i) {
            json_object* s = json_object_array_get_idx(list, i);
            CheckKeys(s, "a skin", {"name", "attachments"});
            auto skin = std::make_unique<Skin>();
            skin->name = Text(s, "name", "a skin", true);
            std::string what = Quote("skin", skin->name);
            RefuseDuplicate(data->skins, skin->name, "skin");
            if (json_object* slots = Get(s, "attachments")) {
                if (!json_object_is_type(slots, json_type_object)) Throw("\"attachments\" of " + what + " is not an object");
                json_object_object_foreach(slots, slotName, attachments) {
                    // Needs the slots pass to have run. The attachment is stored under this index
                    // and its name, the same pair that Skeleton::GetAttachment looks up.
                    int slot = data->FindSlotIndex(slotName);
                    if (slot < 0) Throw(what + " names slot \"" + std::string(slotName) + "\", which is not defined");
                    if (!json_object_is_type(attachments, json_type_object))
                        Throw("slot \"" + std::string(slotName) + "\" of " + what + " is not an object");
                    json_object_object_foreach(attachments, attachmentName, a) {
                        std::string aWhat = Quote("attachment", attachmentName) + " of " + what;
                        auto attachment = NewAttachment(a, attachmentName, aWhat);
                        attachment->name = attachmentName;
                        skin->AddAttachment(slot, std::move(attachment));
                    }
                }
            }
            // Must come before the move on the next line, which empties `skin`. The Skin object
            // keeps its address when its owner moves, so the pointer stays good while data->skins
            // grows.
            if (skin->name == "default") data->defaultSkin = skin.get();
            data->skins.push_back(std::move(skin));
        }
    }

    // The values read here serve as defaults; EventTimeline uses them where a key does not give
    // its own.
    void Events(json_object* root) {
        json_object* list = Array(root, "events", "the skeleton");
        if (!list) return;
        for (size_t i = 0; i < json_object_array_length(list); ++i) {
            json_object* e = json_object_array_get_idx(list, i);
            CheckKeys(e, "an event", {"name", "int", "float", "string"});
            auto event = std::make_unique<EventData>();
            event->name = Text(e, "name", "an event", true);
            std::string what = Quote("event", event->name);
            RefuseDuplicate(data->events, event->name, "event");
            event->intValue = Integer(e, "int", what);
            event->floatValue = Number(e, "float", 0, what);
            event->stringValue = Text(e, "string", what, false);
            data->events.push_back(std::move(event));
        }
    }

    // The keys of one timeline: each an object with "time" and the value
    // keys that `readKey` takes. Times never go back.
    template <typename ReadKey>
    void Keys(json_object* list, Timeline* timeline, const std::string& what,
              std::initializer_list<const char*> keys, bool curves, ReadKey readKey) {
        if (!json_object_is_type(list, json_type_array)) Throw(what + " is not a list");
        size_t n = json_object_array_length(list);
        // Animations calls times.back() on its timelines, which needs at least one key in each.
        if (n == 0) Throw(what + " has no keys");
        for (size_t i = 0; i < n; ++i) {
            json_object* k = json_object_array_get_idx(list, i);
            std::string kWhat = "key " + std::to_string(i) + " of " + what;
            CheckKeys(k, kWhat.c_str(), keys);
            float time = Number(k, "time", 0, kWhat);
            // Equal times are allowed. A missing "time" means 0, which suits a first key but fails
            // after a later one: 0, 0.5, 0.5 passes, while 0, 0.5 and then no time does not.
            if (time < 0 || (!timeline->times.empty() && time < timeline->times.back()))
                Throw(kWhat + " goes back in time");
            bool stepped = false;
            if (curves) {
                std::string curve = Text(k, "curve", kWhat, false, "linear");
                if (curve != "linear" && curve != "stepped") Throw(kWhat + " has unknown curve \"" + curve + "\"");
                stepped = curve == "stepped";
            }
            // The time is stored before readKey runs because the event reader takes it from
            // times.back(). `stepped` gets an entry even for timelines without curves, so both
            // lists keep one entry for each key.
            timeline->times.push_back(time);
            timeline->stepped.push_back(stepped);
            readKey(k, kWhat);
        }
    }

    void Animations(json_object* root) {
        json_object* list = Array(root, "animations", "the skeleton");
        if (!list) return;
        for (size_t i = 0; i < json_object_array_length(list); ++i) {
            json_object* an = json_object_array_get_idx(list, i);
            CheckKeys(an, "an animation", {"name", "bones", "slots", "events", "drawOrder"});
            auto animation = std::make_unique<Animation>();
            animation->name = Text(an, "name", "an animation", true);
            std::string what = Quote("animation", animation->name);
            RefuseDuplicate(data->animations, animation->name, "animation");
            BoneTimelines(an, animation.get(), what);
            SlotTimelines(an, animation.get(), what);
            EventTimeline(an, animation.get(), what);
            DrawOrderTimeline(an, animation.get(), what);
            // The animation lasts until the latest last key: a rotation ending at 0.5 and events
            // ending at 1.2 give 1.2. Times never decrease within a timeline, so its last entry is
            // its greatest.
            for (const Timeline& t : animation->timelines)
                animation->duration = std::max(animation->duration, t.times.back());
            data->animations.push_back(std::move(animation));
        }
    }

    void BoneTimelines(json_object* an, Animation* animation, const std::string& what) {
        json_object* bones = Get(an, "bones");
        if (!bones) return;
        if (!json_object_is_type(bones, json_type_object)) Throw("\"bones\" of " + what + " is not an object");
        json_object_object_foreach(bones, boneName, timelines) {
            int bone = data->FindBoneIndex(boneName);
            std::string bWhat = Quote("bone", boneName) + " in " + what;
            if (bone < 0) Throw(bWhat + ": no such bone");
            CheckKeys(timelines, bWhat.c_str(), {"rotate", "translate", "scale"});
            static const struct {
                const char* key;
                TimelineType type;
            } kKinds[3] = {{"rotate", TIMELINE_ROTATE}, {"translate", TIMELINE_TRANSLATE}, {"scale", TIMELINE_SCALE}};
            // Walking the table rather than the JSON object appends a bone's timelines as rotate,
            // translate, scale, whatever their order in the text.
            for (auto& kind : kKinds) {
                json_object* keys = Get(timelines, kind.key);
                if (!keys) continue;
                Timeline t;
                t.type = kind.type;
                t.target = bone;
                std::string tWhat = "\"" + std::string(kind.key) + "\" of " + bWhat;
                if (kind.type == TIMELINE_ROTATE) {
                    // One value is stored for each rotate key and two for each translate or scale
                    // key, so key i starts at values[i] or values[2 * i].
                    Keys(keys, &t, tWhat, {"time", "angle", "curve"}, true,
                         [&](json_object* k, const std::string& w) { t.values.push_back(Number(k, "angle", 0, w)); });
                } else {
                    // An axis left out keeps its neutral value: a key with only "x": 2 stores 2, 1
                    // for scale and 2, 0 for translate.
                    float fallback = kind.type == TIMELINE_SCALE ? 1.0f : 0.0f;
                    Keys(keys, &t, tWhat, {"time", "x", "y", "curve"}, true, [&](json_object* k, const std::string& w) {
                        t.values.push_back(Number(k, "x", fallback, w));
                        t.values.push_back(Number(k, "y", fallback, w));
                    });
                }
                // The move waits until Keys has returned, because the lambdas above write into `t`
                // by reference.
                animation->timelines.push_back(std::move(t));
            }
        }
    }

    void SlotTimelines(json_object* an, Animation* animation, const std::string& what) {
        json_object* slots = Get(an, "slots");
        if (!slots) return;
        if (!json_object_is_type(slots, json_type_object)) Throw("\"slots\" of " + what + " is not an object");
        json_object_object_foreach(slots, slotName, timelines) {
            int slot = data->FindSlotIndex(slotName);
            std::string sWhat = Quote("slot", slotName) + " in " + what;
            if (slot < 0) Throw(sWhat + ": no such slot");
            CheckKeys(timelines, sWhat.c_str(), {"attachment", "color"});
            if (json_object* keys = Get(timelines, "attachment")) {
                Timeline t;
                t.type = TIMELINE_ATTACHMENT;
                t.target = slot;
                // A key without "name" stores an empty text, so names stays in step with times.
                Keys(keys, &t, "\"attachment\" of " + sWhat, {"time", "name"}, false,
                     [&](json_object* k, const std::string& w) { t.names.push_back(Text(k, "name", w, false)); });
                animation->timelines.push_back(std::move(t));
            }
            if (json_object* keys = Get(timelines, "color")) {
                Timeline t;
                t.type = TIMELINE_COLOR;
                t.target = slot;
                Keys(keys, &t, "\"color\" of " + sWhat, {"time", "color", "curve"}, true,
                     [&](json_object* k, const std::string& w) {
                         // Starting from white for each key means that a key without "color"
                         // stores opaque white, not the colour of the key before it. The four
                         // channels of key i begin at values[4 * i].
                         float rgba[4] = {1, 1, 1, 1};
                         Colour(k, w, rgba);
                         t.values.insert(t.values.end(), rgba, rgba + 4);
                     });
                animation->timelines.push_back(std::move(t));
            }
        }
    }

    void EventTimeline(json_object* an, Animation* animation, const std::string& what) {
        json_object* keys = Get(an, "events");
        if (!keys) return;
        Timeline t;
        t.type = TIMELINE_EVENT;
        Keys(keys, &t, "\"events\" of " + what, {"time", "name", "int", "float", "string"}, false,
             [&](json_object* k, const std::string& w) {
                 std::string name = Text(k, "name", w, true);
                 Event e;
                 // Points at the definition made by the events pass, which therefore has to run
                 // before the animations.
                 e.data = data->FindEvent(name);
                 if (!e.data) Throw(w + " names event \"" + name + "\", which is not defined");
                 e.time = t.times.back();
                 // Integer always falls back to 0, so the key's presence is tested here. If the
                 // event defines 3, a key without "int" gets 3, while a key that says 0 gets 0.
                 e.intValue = Get(k, "int") ? Integer(k, "int", w) : e.data->intValue;
                 e.floatValue = Number(k, "float", e.data->floatValue, w);
                 e.stringValue = Text(k, "string", w, false, e.data->stringValue);
                 t.events.push_back(std::move(e));
             });
        animation->timelines.push_back(std::move(t));
    }

    void DrawOrderTimeline(json_object* an, Animation* animation, const std::string& what) {
        json_object* keys = Get(an, "drawOrder");
        if (!keys) return;
        Timeline t;
        t.type = TIMELINE_DRAW_ORDER;
        Keys(keys, &t, "\"drawOrder\" of " + what, {"time", "order"}, false, [&](json_object* k, const std::string& w) {
            std::vector<int> order;
            // A key without "order" stores an empty list, which keeps orders in step with times. A
            // list that is present must name the slots in full.
            if (json_object* names = Array(k, "order", w)) {
                std::vector<bool> used(data->slots.size());
                for (size_t j = 0; j < json_object_array_length(names); ++j) {
                    json_object* n = json_object_array_get_idx(names, j);
                    if (!json_object_is_type(n, json_type_string)) Throw("\"order\" of " + w + " holds a non-text");
                    int slot = data->FindSlotIndex(json_object_get_string(n));
                    // Refusing repeats here and a short list after the loop leaves exactly a
                    // permutation of the slots. With slots a, b, c, the order ["c", "a", "b"]
                    // becomes 2, 0, 1, and ["a", "a", "b"] fails at the second "a".
                    if (slot < 0 || used[slot]) Throw("\"order\" of " + w + " is not a list of every slot once");
                    used[slot] = true;
                    order.push_back(slot);
                }
                if (order.size() != data->slots.size()) Throw("\"order\" of " + w + " is not a list of every slot once");
            }
            t.orders.push_back(std::move(order));
        });
        animation->timelines.push_back(std::move(t));
    }
};

}  // namespace

std::unique_ptr<SkeletonData> SkeletonJson::ReadSkeletonData(const char* text, size_t length) {
    error_.clear();
    json_tokener* tokener = json_tokener_new();
    // json-c takes the length as an int, so a longer text counts as a failed parse instead of
    // being passed on with a wrapped length.
    json_object* root = length > static_cast<size_t>(std::numeric_limits<int>::max())
                            ? nullptr
                            : json_tokener_parse_ex(tokener, text, static_cast<int>(length));
    bool whole = root && json_tokener_get_error(tokener) == json_tokener_success;
    // The end position lives in the tokener and must be fetched before that is freed.
    size_t used = whole ? json_tokener_get_parse_end(tokener) : 0;
    json_tokener_free(tokener);
    // The parser stops after the first complete value, so the rest is checked by hand. A closing
    // newline is accepted, but a second value after the first leaves `used` short of `length` and
    // fails.
    while (whole && used < length && (text[used] == ' ' || text[used] == '\n' || text[used] == '\r' || text[used] == '\t'))
        ++used;
    if (!whole || used != length) {
        json_object_put(root);
        error_ = "Invalid skeleton JSON: the text is not one JSON value";
        return nullptr;
    }
    auto data = std::make_unique<SkeletonData>();
    try {
        // A complete JSON value may still be a list or a number; this is where those are refused.
        CheckKeys(root, "the skeleton", {"bones", "slots", "skins", "events", "animations"});
        Reader reader{atlas_, data.get()};
        reader.Bones(root);
        reader.Slots(root);
        reader.Skins(root);
        reader.Events(root);
        reader.Animations(root);
    } catch (const Invalid& invalid) {
        error_ = "Invalid skeleton JSON: " + invalid.why;
        // Drops whatever the passes had filled in, so the caller gets a full skeleton or null.
        data.reset();
    }
    // Success and failure both come through here to release the tree. The data may outlive it
    // because Text and Numbers made copies.
    json_object_put(root);
    return data;
}

std::unique_ptr<SkeletonData> SkeletonJson::ReadSkeletonDataFile(const std::string& path) {
    std::string text;
    // An unset readFile hook counts as a failed read. An empty file gets past this point and fails
    // in the parser instead.
    if (!g_AtlasHost.readFile || !g_AtlasHost.readFile(path, &text)) {
        error_ = "Unable to read skeleton file: " + path;
        return nullptr;
    }
    return ReadSkeletonData(text.data(), text.size());
}

// Unlike the reader, it answers a missing region or a null atlas with null instead of throwing. It
// sets no size or placement and does not call UpdateOffset, which leaves those to the caller.
std::unique_ptr<RegionAttachment> NewRegionAttachment(const Atlas* atlas, const std::string& name,
                                                      const std::string& path) {
    const AtlasRegion* region = atlas ? atlas->FindRegion(path) : nullptr;
    if (!region) return nullptr;
    auto attachment = std::make_unique<RegionAttachment>();
    attachment->name = name;
    attachment->path = path;
    attachment->rendererObject = region;
    attachment->SetUVs(region->u, region->v, region->u2, region->v2);
    return attachment;
}

}  // namespace skel
