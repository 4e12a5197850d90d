// The camera and view built-ins: cameras of the camera manager by id, and
// the function forms of the per-view built-in variables. Every built-in
// answers -1 unless it finds what it works on; an unknown camera id is not
// an error.
#include <cstdio>

#include "Code/BuiltinArgs.h"
#include "Code/BuiltinTable.h"
#include "Code/Error.h"
#include "Code/ErrorReport.h"
#include "Function/Function_Graphics.h"
#include "Function/Function_GraphicsBuiltins.h"
#include "Graphics/Graphics_Camera.h"
#include "Variable/BuiltinVar.h"

namespace {

// Gives the script-side name for messages. Outside a built-in Builtin_Current is null, and the
// word "camera" keeps the "name() - text" form intact.
const char* CurrentName() { return Builtin_Current ? Builtin_Current->name : "camera"; }

// Shown (and the built-in does nothing) when a call passed another count.
void ShowError(const char* what) {
    // snprintf stops at the buffer's size and ends the text with a null, so a long name or message
    // is cut at 159 characters instead of overrunning.
    char text[160];
    std::snprintf(text, sizeof text, "%s() - %s", CurrentName(), what);
    Error_Show(text, false);
}

// Sets the result to -1; false after the message when the count is wrong.
bool Start(ScriptValue* result, int argc, int wanted) {
    // The -1 goes in before the count is looked at, so each later early return already has its
    // answer. Built-ins that write no result of their own, such as the setters, keep this -1 even
    // when they did their work.
    ScriptValue_SetReal(result, -1);
    if (argc == wanted) return true;
    ShowError("wrong number of arguments");
    return false;
}

// Reads args[0] without looking at the count, so it must run after Start has accepted the call.
// CAMERA_OR_RETURN keeps that order.
CCamera* CameraArg(ScriptValue* args) { return g_CameraManager.GetCamera(Arg_GetInt32(args, 0)); }

// The camera of a built-in of `count` arguments; null when the count is
// wrong or no camera has the id.
#define CAMERA_OR_RETURN(count)                       \
    if (!Start(result, argc, count)) return;          \
    CCamera* camera = CameraArg(args);                \
    if (!camera) return

// A 16-number matrix from the first row of an array value; false after
// the run-time error.
bool ReadMatrix(ScriptValue* v, float out[16], bool raise) {
    // The tests run from the outside in: the kind and the pointer first, then the row count, and
    // only then rows[0]. The length must be exactly 16 in the first row, so a matrix given as 4
    // rows of 4 is refused because its first row has length 4.
    const char* problem = nullptr;
    if (v->kind != ValueKind::Array || !v->arr) problem = "array invalid (has it been created properly?)";
    else if (v->arr->rowCount < 1 || v->arr->rows[0].length != 16) problem = "must be 16 entries in array";
    if (problem) {
        char text[160];
        std::snprintf(text, sizeof text, "%s() - %s", CurrentName(), problem);
        // The text goes through "%s" so that a percent sign in it is not read as a format. `raise`
        // picks which of the two error calls gets the message: camera_set_view_mat passes false,
        // camera_set_proj_mat passes true.
        if (raise) Error_Runtime("%s", text);
        else Error_ReportRuntime(text, false);
        return false;
    }
    // `out` is written only once the checks have passed, so a caller must not read it after false.
    // The numbers are narrowed to float here.
    for (int i = 0; i < 16; ++i) out[i] = static_cast<float>(ScriptValue_ToReal(&v->arr->rows[0].values[i]));
    return true;
}

// Widens the floats to doubles for Graphics_ReturnRealArray, in the same order as ReadMatrix takes
// them, so element i of the answer is m[i].
void ReturnMatrix(ScriptValue* result, const float* m) {
    double values[16];
    for (int i = 0; i < 16; ++i) values[i] = m[i];
    Graphics_ReturnRealArray(result, values, 16);
}

// ---- Cameras ---------------------------------------------------------------------------------

GFX_BUILTIN(camera_create) {
    ScriptValue_SetReal(result, -1);
    // ShowError returns void, so returning its call shows the message and leaves in one statement,
    // with the -1 still in the result.
    if (argc != 0) return ShowError("doesn't take any arguments");
    ScriptValue_SetReal(result, g_CameraManager.AddCamera()->GetID());
}

// (x, y, width, height [, angle, target, speed x, speed y, border x, border y])
GFX_BUILTIN(camera_create_view) {
    ScriptValue_SetReal(result, -1);
    // Checked before AddCamera, so a call with too few arguments leaves no half-made camera
    // behind. There is no upper check: arguments past the tenth are not read.
    if (argc < 4) return ShowError("must have at least 4 arguments");
    CCamera* camera = g_CameraManager.AddCamera();
    camera->viewX = Arg_GetFloat(args, 0);
    camera->viewY = Arg_GetFloat(args, 1);
    camera->viewWidth = Arg_GetFloat(args, 2);
    camera->viewHeight = Arg_GetFloat(args, 3);
    // Argument i is read only when argc > i, which keeps the reads inside what was passed. With 6
    // arguments the angle and target come from the call, both speeds become -1 and both borders 0.
    camera->angle = argc > 4 ? Arg_GetFloat(args, 4) : 0.0f;
    camera->target = argc > 5 ? Arg_GetInt32(args, 5) : -1;
    camera->speedX = argc > 6 ? Arg_GetFloat(args, 6) : -1.0f;
    camera->speedY = argc > 7 ? Arg_GetFloat(args, 7) : -1.0f;
    camera->borderX = argc > 8 ? Arg_GetFloat(args, 8) : 0.0f;
    camera->borderY = argc > 9 ? Arg_GetFloat(args, 9) : 0.0f;
    // The builders take the middle of the view, not its corner: x 100 with width 640 gives 420,
    // and y 50 with height 480 gives 290. The fields above must therefore be set first.
    float cx = camera->viewX + camera->viewWidth / 2, cy = camera->viewY + camera->viewHeight / 2;
    // Element 11 is the term that makes w depend on depth. It is 0 in an orthographic matrix and
    // non-zero in a perspective one, so the new camera keeps the kind of projection it already
    // has.
    if (camera->projection[11] != 0.0f) camera->BuildPerspective(cx, cy);
    else camera->BuildOrthographic(cx, cy);
    ScriptValue_SetReal(result, camera->GetID());
}

GFX_BUILTIN(camera_destroy) {
    // The macro expands to several statements and declares `camera` in the built-in's own scope,
    // so it has to stand alone at the top of a body and cannot be the branch of an if without
    // braces.
    CAMERA_OR_RETURN(1);
    g_CameraManager.DestroyCamera(camera->GetID());
}

GFX_BUILTIN(camera_apply) {
    CAMERA_OR_RETURN(1);
    camera->Apply();
}

GFX_BUILTIN(camera_get_active) {
    if (!Start(result, argc, 0)) return;
    // With no active camera the -1 from Start remains.
    if (const CCamera* camera = g_CameraManager.GetActiveCamera()) ScriptValue_SetReal(result, camera->GetID());
}

GFX_BUILTIN(camera_get_default) {
    if (!Start(result, argc, 0)) return;
    // The default is held as an id, not a pointer, so it is looked up before it is answered; an id
    // that no longer has a camera gives -1.
    if (g_CameraManager.GetCamera(g_DefaultCamera)) ScriptValue_SetReal(result, g_DefaultCamera);
}

GFX_BUILTIN(camera_set_default) {
    CAMERA_OR_RETURN(1);
    // Reached only for an id that has a camera, so an unknown id leaves the former default in
    // place.
    g_DefaultCamera = camera->GetID();
}

GFX_BUILTIN(camera_set_view_mat) {
    CAMERA_OR_RETURN(2);
    float m[16];
    // `m` is uninitialised until ReadMatrix answers true, and a refused array leaves the camera's
    // view matrix as it was.
    if (ReadMatrix(&args[1], m, false)) camera->SetViewMatrix(m);
}

GFX_BUILTIN(camera_set_proj_mat) {
    CAMERA_OR_RETURN(2);
    float m[16];
    if (ReadMatrix(&args[1], m, true)) camera->SetProjectionMatrix(m);
}

GFX_BUILTIN(camera_set_update_script) {
    CAMERA_OR_RETURN(2);
    // The script index is stored as given, without a check here that such a script exists. The
    // begin and end scripts are treated the same way.
    camera->updateScript = Arg_GetInt32(args, 1);
}
GFX_BUILTIN(camera_set_begin_script) {
    CAMERA_OR_RETURN(2);
    camera->beginScript = Arg_GetInt32(args, 1);
}
GFX_BUILTIN(camera_set_end_script) {
    CAMERA_OR_RETURN(2);
    camera->endScript = Arg_GetInt32(args, 1);
}

GFX_BUILTIN(camera_set_view_pos) {
    CAMERA_OR_RETURN(3);
    // Position, size and angle go through methods of the camera, while speed, border and target
    // are plain field writes. Keep to the method where there is one.
    camera->SetViewPos(Arg_GetFloat(args, 1), Arg_GetFloat(args, 2));
}
GFX_BUILTIN(camera_set_view_size) {
    CAMERA_OR_RETURN(3);
    camera->SetViewSize(Arg_GetFloat(args, 1), Arg_GetFloat(args, 2));
}
GFX_BUILTIN(camera_set_view_speed) {
    CAMERA_OR_RETURN(3);
    camera->speedX = Arg_GetFloat(args, 1);
    camera->speedY = Arg_GetFloat(args, 2);
}
GFX_BUILTIN(camera_set_view_border) {
    CAMERA_OR_RETURN(3);
    camera->borderX = Arg_GetFloat(args, 1);
    camera->borderY = Arg_GetFloat(args, 2);
}
GFX_BUILTIN(camera_set_view_angle) {
    CAMERA_OR_RETURN(2);
    camera->SetViewAngle(Arg_GetFloat(args, 1));
}
GFX_BUILTIN(camera_set_view_target) {
    CAMERA_OR_RETURN(2);
    // Stored unchecked; -1 is what camera_create_view puts here when no target is passed.
    camera->target = Arg_GetInt32(args, 1);
}

GFX_BUILTIN(camera_get_view_mat) {
    CAMERA_OR_RETURN(1);
    ReturnMatrix(result, camera->view);
}
GFX_BUILTIN(camera_get_proj_mat) {
    CAMERA_OR_RETURN(1);
    ReturnMatrix(result, camera->projection);
}

// The getters of one camera field.
#define CAMERA_GETTER(name, expression) \
    GFX_BUILTIN(name) {                 \
        CAMERA_OR_RETURN(1);            \
        ScriptValue_SetReal(result, expression); \
    }
// Each line makes a whole built-in, and its expression can name `camera` because CAMERA_OR_RETURN
// declares it in the same body. A -1 answer can be the field's own value: a camera made from 4
// arguments has speeds and target of -1, which looks the same as an unknown id.
CAMERA_GETTER(camera_get_update_script, camera->updateScript)
CAMERA_GETTER(camera_get_begin_script, camera->beginScript)
CAMERA_GETTER(camera_get_end_script, camera->endScript)
CAMERA_GETTER(camera_get_view_x, camera->viewX)
CAMERA_GETTER(camera_get_view_y, camera->viewY)
CAMERA_GETTER(camera_get_view_width, camera->viewWidth)
CAMERA_GETTER(camera_get_view_height, camera->viewHeight)
CAMERA_GETTER(camera_get_view_speed_x, camera->speedX)
CAMERA_GETTER(camera_get_view_speed_y, camera->speedY)
CAMERA_GETTER(camera_get_view_border_x, camera->borderX)
CAMERA_GETTER(camera_get_view_border_y, camera->borderY)
CAMERA_GETTER(camera_get_view_angle, camera->angle)
CAMERA_GETTER(camera_get_view_target, camera->target)
#undef CAMERA_GETTER

// ---- Views -----------------------------------------------------------------------------------

// The view built-ins go through the view variables' getters and setters,
// which address view 0 for an index outside 0..7 and round what they store.
void ViewGet(ScriptValue* result, int argc, ScriptValue* args, const char* variable) {
    if (!Start(result, argc, 1)) return;
    int id = BuiltinVar_Find(variable);
    // The variable is found by name on each call. A name that is not found, or one without a
    // getter, leaves the -1 from Start.
    if (id >= 0 && BuiltinVarTable[id].getter) BuiltinVarTable[id].getter(nullptr, Arg_GetInt32(args, 0), result);
}

void ViewSet(ScriptValue* result, int argc, ScriptValue* args, const char* variable) {
    if (!Start(result, argc, 2)) return;
    int id = BuiltinVar_Find(variable);
    ScriptValue value;
    ScriptValue_InitReal(&value, Arg_GetReal(args, 1));
    // args[0] is the view index and args[1] the value, already turned into a real. The result is
    // not touched, so a set answers -1 whether or not the variable was found.
    if (id >= 0 && BuiltinVarTable[id].setter) BuiltinVarTable[id].setter(nullptr, Arg_GetInt32(args, 0), &value);
}

// One field name makes both functions and the variable's name: xport gives view_get_xport,
// view_set_xport and the string "view_xport".
#define VIEW_BUILTINS(field)                                                         \
    GFX_BUILTIN(view_get_##field) { ViewGet(result, argc, args, "view_" #field); } \
    GFX_BUILTIN(view_set_##field) { ViewSet(result, argc, args, "view_" #field); }
// The field must spell a variable that BuiltinVar_Find knows. A misspelt one still compiles, and
// its built-ins then just answer -1.
VIEW_BUILTINS(camera)
VIEW_BUILTINS(visible)
VIEW_BUILTINS(xport)
VIEW_BUILTINS(yport)
VIEW_BUILTINS(wport)
VIEW_BUILTINS(hport)
VIEW_BUILTINS(surface_id)
#undef VIEW_BUILTINS

}  // namespace

void Camera_RegisterBuiltins() {
    // The functions above are local to this file, so this table is how scripts reach them: a new
    // built-in needs a row here as well as a body. The last column repeats the count the body
    // checks, except that camera_create_view lists its minimum of 4 and accepts more.
    static const BuiltinSpec kTable[] = {
        {"camera_create", camera_create, 0},
        {"camera_create_view", camera_create_view, 4},
        {"camera_destroy", camera_destroy, 1},
        {"camera_apply", camera_apply, 1},
        {"camera_get_active", camera_get_active, 0},
        {"camera_get_default", camera_get_default, 0},
        {"camera_set_default", camera_set_default, 1},
        {"camera_set_view_mat", camera_set_view_mat, 2},
        {"camera_set_proj_mat", camera_set_proj_mat, 2},
        {"camera_set_update_script", camera_set_update_script, 2},
        {"camera_set_begin_script", camera_set_begin_script, 2},
        {"camera_set_end_script", camera_set_end_script, 2},
        {"camera_set_view_pos", camera_set_view_pos, 3},
        {"camera_set_view_size", camera_set_view_size, 3},
        {"camera_set_view_speed", camera_set_view_speed, 3},
        {"camera_set_view_border", camera_set_view_border, 3},
        {"camera_set_view_angle", camera_set_view_angle, 2},
        {"camera_set_view_target", camera_set_view_target, 2},
        {"camera_get_view_mat", camera_get_view_mat, 1},
        {"camera_get_proj_mat", camera_get_proj_mat, 1},
        {"camera_get_update_script", camera_get_update_script, 1},
        {"camera_get_begin_script", camera_get_begin_script, 1},
        {"camera_get_end_script", camera_get_end_script, 1},
        {"camera_get_view_x", camera_get_view_x, 1},
        {"camera_get_view_y", camera_get_view_y, 1},
        {"camera_get_view_width", camera_get_view_width, 1},
        {"camera_get_view_height", camera_get_view_height, 1},
        {"camera_get_view_speed_x", camera_get_view_speed_x, 1},
        {"camera_get_view_speed_y", camera_get_view_speed_y, 1},
        {"camera_get_view_border_x", camera_get_view_border_x, 1},
        {"camera_get_view_border_y", camera_get_view_border_y, 1},
        {"camera_get_view_angle", camera_get_view_angle, 1},
        {"camera_get_view_target", camera_get_view_target, 1},
        {"view_get_camera", view_get_camera, 1},
        {"view_get_visible", view_get_visible, 1},
        {"view_get_xport", view_get_xport, 1},
        {"view_get_yport", view_get_yport, 1},
        {"view_get_wport", view_get_wport, 1},
        {"view_get_hport", view_get_hport, 1},
        {"view_get_surface_id", view_get_surface_id, 1},
        {"view_set_camera", view_set_camera, 2},
        {"view_set_visible", view_set_visible, 2},
        {"view_set_xport", view_set_xport, 2},
        {"view_set_yport", view_set_yport, 2},
        {"view_set_wport", view_set_wport, 2},
        {"view_set_hport", view_set_hport, 2},
        {"view_set_surface_id", view_set_surface_id, 2},
    };
    Builtin_RegisterTable(kTable);
}
