#pragma once
// 3D models: lists of drawing commands (primitive begin and end, vertices of
// the eight kinds, the six shapes) that scripts build, save and load as
// text, and draw at a position with a texture. The first draw with a
// texture replays the commands into a GraphicsRecorder; later draws with
// that texture draw the recording.
//
// Model text: line 1 "100", line 2 the command count, then one line per
// command: the type and its ten values. Lines end with any run of CR, LF and
// NUL characters.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GraphicsRecorder;

enum Model3DCommandType : int32_t {
    MODEL_PRIMITIVE_BEGIN, MODEL_PRIMITIVE_END,
    MODEL_VERTEX, MODEL_VERTEX_COLOUR, MODEL_VERTEX_TEXTURE, MODEL_VERTEX_TEXTURE_COLOUR,
    MODEL_VERTEX_NORMAL, MODEL_VERTEX_NORMAL_COLOUR, MODEL_VERTEX_NORMAL_TEXTURE,
    MODEL_VERTEX_NORMAL_TEXTURE_COLOUR,
    MODEL_BLOCK, MODEL_CYLINDER, MODEL_CONE, MODEL_ELLIPSOID, MODEL_WALL, MODEL_FLOOR,
    MODEL_COMMAND_TYPES
};

// Each cell is a float except the integer cells of its type (colours,
// closed, steps); cells a command does not use are 0.
union Model3DCell {
    float f;
    int32_t i;
};
struct Model3DCommand {
    int32_t type;
    Model3DCell c[10];
};
// Whether cell `cell` (0-based) of a command of `type` holds an integer.
bool Model3D_IsIntegerCell(int32_t type, int cell);

struct Model3D {
    std::vector<Model3DCommand> commands;
    std::vector<std::unique_ptr<GraphicsRecorder>> recorders;  // one per texture drawn with
    Model3D();
    ~Model3D();
};

// Operations on an index outside the table or an empty slot do nothing and
// return false.
int Model3D_Create();
bool Model3D_Destroy(int index);
bool Model3D_Clear(int index);
bool Model3D_AddCommand(int index, const Model3DCommand& command);
Model3D* Model3D_Get(int index);
// Frees every model: the game's end (and tests).
void Model3D_FreeAll();
// Releases every recording's device buffers (made again at their next
// draw): the renderer's end, before its device goes.
void Model3D_ReleaseBuffers();

// Files go through the sandbox: saved whole into the save area; loaded from
// the save area, else the program folder. A load that fails (no file, a
// first line other than "100", a missing or unreadable command line)
// leaves the model empty.
bool Model3D_Save(int index, const char* name);
bool Model3D_Load(int index, const char* name);
// Buffers: written at the buffer's position, each line a zero-terminated
// text, the position then set back to the start; read from the start up to
// the used size.
bool Model3D_SaveBuffer(int index, int buffer);
bool Model3D_LoadBuffer(int index, int buffer);
// The text of a model file (CR LF line ends), and the reader of both forms.
std::string Model3D_FileText(const Model3D& model);
bool Model3D_LoadText(int index, const uint8_t* data, size_t size);

// Draws the model at (x, y, z) with a script's texture value (-1: none).
bool Model3D_Draw(int index, float x, float y, float z, int64_t texture);
