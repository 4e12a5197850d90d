#pragma once
// The layer family of built-ins: layers, their elements and tilemaps in the
// target room (layer_set_target_room, else the running room).

#include <cstdint>
#include <string>

struct ScriptValue;
class CRoomClass;
struct CRoomLayer;
struct CLayerElement;
enum class LayerElementType : int32_t;

// A layer argument: looked up by name when it is a string, else by id.
CRoomLayer* Layer_FromArg(CRoomClass* room, ScriptValue* args, int index);
// The element whose id is argument `index`, in the target room, when it is
// of that kind, else null; `layer` (if given) gets the layer of the element
// with that id, whatever its kind.
CLayerElement* Layer_ElementArg(ScriptValue* args, int index, LayerElementType type, CRoomLayer** layer = nullptr);
// A wrong argument count raises the message (no abort): false.
bool Layer_ArgCount(int argc, int n, const std::string& message);
// The usual message: the built-in's name and "() - wrong number of arguments".
std::string Layer_WrongCount(const char* name);
// Adds a new element to the layer of argument 0 in the target room,
// prepared when that room runs: its id. Without the layer the element goes
// back to its pool and the message is raised (`missingIsError`) or written
// to the debug console: -1.
double Layer_AddToLayerArg(ScriptValue* args, CLayerElement* element, const char* missing, bool missingIsError);
// The destroy built-in of every element kind, `name` its name: the element
// of argument 0 goes, and a dynamic layer left empty with it. The result is -1.
void Layer_DestroyElementArg(ScriptValue* result, int argc, ScriptValue* args, const char* name);

// Registers the whole family, tilemaps and tiles included.
void Layer_RegisterFunctions();
// The tilemap, tile value and single-tile built-ins; Layer_RegisterFunctions
// calls it at their place in the family's order.
void Tilemap_RegisterFunctions();
