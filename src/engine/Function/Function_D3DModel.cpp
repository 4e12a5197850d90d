// The 3D model built-ins. Each command built-in takes the model and then
// the command's values in the order of its cells.
#include "Base/LoadSave.h"
#include "Code/Console.h"
#include "Function/Function_D3DBuiltins.h"
#include "Graphics/Graphics_3D_Model.h"

namespace {

// Values each command type takes after the model index.
constexpr int kCellCount[MODEL_COMMAND_TYPES] = {1, 0, 3, 5, 5, 7, 6, 8, 8, 10, 8, 10, 10, 9, 8, 8};

// Whether the cell is the closed flag of a cylinder or cone (read as a bool).
bool IsClosedCell(int type, int cell) { return (type == MODEL_CYLINDER || type == MODEL_CONE) && cell == 8; }

// Adds the command of `type` built from args[1..]: floats, integers (colours,
// steps), the closed flag as 0 or 1, a primitive kind as an integer kept as
// a float.
void AddCommand(int argc, ScriptValue* args, int type) {
    const int cells = kCellCount[type];
    GFX_NEED(1 + cells);
    Model3DCommand command{};
    command.type = type;
    for (int cell = 0; cell < cells; ++cell) {
        ScriptValue* a = args + 1;
        if (IsClosedCell(type, cell)) command.c[cell].i = gfx::B(a, cell) ? 1 : 0;
        else if (Model3D_IsIntegerCell(type, cell)) command.c[cell].i = gfx::I(a, cell);
        else if (type == MODEL_PRIMITIVE_BEGIN) command.c[cell].f = static_cast<float>(gfx::I(a, cell));
        else command.c[cell].f = gfx::F(a, cell);
    }
    Model3D_AddCommand(gfx::I(args, 0), command);
}

}  // namespace

namespace gfx {

GFX_BUILTIN(d3d_model_create) { ScriptValue_SetReal(result, Model3D_Create()); }

GFX_BUILTIN(d3d_model_destroy) {
    GFX_NEED(1);
    Model3D_Destroy(I(args, 0));
}

GFX_BUILTIN(d3d_model_clear) {
    GFX_NEED(1);
    Model3D_Clear(I(args, 0));
}

GFX_BUILTIN(d3d_model_load) {
    ScriptValue_SetReal(result, 0);
    GFX_NEED(2);
    const int model = I(args, 0);
    const char* name = Arg_GetString(args, 1);
    if (!Model3D_Get(model)) return;
    if (!LoadSave_SaveFileExists(name) && !LoadSave_BundleFileExists(name)) {
        g_OutputConsole.Output("d3d_model_load - unable to find file %s\n", name ? name : "");
        return;
    }
    ScriptValue_SetReal(result, Model3D_Load(model, name) ? 1 : 0);
}

GFX_BUILTIN(d3d_model_save) {
    GFX_NEED(2);
    Model3D_Save(I(args, 0), Arg_GetString(args, 1));
}

GFX_BUILTIN(d3d_model_load_buffer) {
    GFX_NEED(2);
    g_OutputConsole.Output("Calling d3d_model_load_buffer");
    Model3D_LoadBuffer(I(args, 0), I(args, 1));
}

GFX_BUILTIN(d3d_model_save_buffer) {
    GFX_NEED(2);
    Model3D_SaveBuffer(I(args, 0), I(args, 1));
}

GFX_BUILTIN(d3d_model_draw) {
    GFX_NEED(5);
    Model3D_Draw(I(args, 0), F(args, 1), F(args, 2), F(args, 3), Arg_GetInt64(args, 4));
}

GFX_BUILTIN(d3d_model_primitive_begin) { AddCommand(argc, args, MODEL_PRIMITIVE_BEGIN); }
GFX_BUILTIN(d3d_model_primitive_end) { AddCommand(argc, args, MODEL_PRIMITIVE_END); }
GFX_BUILTIN(d3d_model_vertex) { AddCommand(argc, args, MODEL_VERTEX); }
GFX_BUILTIN(d3d_model_vertex_colour) { AddCommand(argc, args, MODEL_VERTEX_COLOUR); }
GFX_BUILTIN(d3d_model_vertex_texture) { AddCommand(argc, args, MODEL_VERTEX_TEXTURE); }
GFX_BUILTIN(d3d_model_vertex_texture_colour) { AddCommand(argc, args, MODEL_VERTEX_TEXTURE_COLOUR); }
GFX_BUILTIN(d3d_model_vertex_normal) { AddCommand(argc, args, MODEL_VERTEX_NORMAL); }
GFX_BUILTIN(d3d_model_vertex_normal_colour) { AddCommand(argc, args, MODEL_VERTEX_NORMAL_COLOUR); }
GFX_BUILTIN(d3d_model_vertex_normal_texture) { AddCommand(argc, args, MODEL_VERTEX_NORMAL_TEXTURE); }
GFX_BUILTIN(d3d_model_vertex_normal_texture_colour) { AddCommand(argc, args, MODEL_VERTEX_NORMAL_TEXTURE_COLOUR); }
GFX_BUILTIN(d3d_model_block) { AddCommand(argc, args, MODEL_BLOCK); }
GFX_BUILTIN(d3d_model_cylinder) { AddCommand(argc, args, MODEL_CYLINDER); }
GFX_BUILTIN(d3d_model_cone) { AddCommand(argc, args, MODEL_CONE); }
GFX_BUILTIN(d3d_model_ellipsoid) { AddCommand(argc, args, MODEL_ELLIPSOID); }
GFX_BUILTIN(d3d_model_wall) { AddCommand(argc, args, MODEL_WALL); }
GFX_BUILTIN(d3d_model_floor) { AddCommand(argc, args, MODEL_FLOOR); }

}  // namespace gfx
