// The 3D built-ins. A stand-in until the shaders and 3D built-ins land:
// the six world-transform built-ins that the game calls, over the world
// transform and its stack.
#include "Function/Function_D3D.h"

#include "Code/BuiltinArgs.h"
#include "Code/BuiltinTable.h"
#include "Graphics/Graphics_3D.h"

namespace {

float F(int argc, ScriptValue* args, int i) { return static_cast<float>(Arg_GetReal(argc, args, i)); }

void d3d_transform_set_identity(ScriptValue* result, CInstance*, CInstance*, int, ScriptValue*) {
    D3D_TransformSetIdentity();
    ScriptValue_SetReal(result, 0);
}
void d3d_transform_add_translation(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    D3D_TransformAddTranslation(F(argc, args, 0), F(argc, args, 1), F(argc, args, 2));
    ScriptValue_SetReal(result, 0);
}
void d3d_transform_add_scaling(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    D3D_TransformAddScaling(F(argc, args, 0), F(argc, args, 1), F(argc, args, 2));
    ScriptValue_SetReal(result, 0);
}
void d3d_transform_add_rotation_z(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    D3D_TransformAddRotationZ(F(argc, args, 0));
    ScriptValue_SetReal(result, 0);
}
// The stack operations answer whether they could push or pop.
void d3d_transform_stack_push(ScriptValue* result, CInstance*, CInstance*, int, ScriptValue*) {
    ScriptValue_SetReal(result, D3D_TransformStackPush() ? 1 : 0);
}
void d3d_transform_stack_pop(ScriptValue* result, CInstance*, CInstance*, int, ScriptValue*) {
    ScriptValue_SetReal(result, D3D_TransformStackPop() ? 1 : 0);
}

}  // namespace

void D3D_RegisterFunctions() {
    Builtin_Register("d3d_transform_set_identity", d3d_transform_set_identity, 0, 0);
    Builtin_Register("d3d_transform_add_translation", d3d_transform_add_translation, 3, 0);
    Builtin_Register("d3d_transform_add_scaling", d3d_transform_add_scaling, 3, 0);
    Builtin_Register("d3d_transform_add_rotation_z", d3d_transform_add_rotation_z, 1, 0);
    Builtin_Register("d3d_transform_stack_push", d3d_transform_stack_push, 0, 0);
    Builtin_Register("d3d_transform_stack_pop", d3d_transform_stack_pop, 0, 0);
}
