/*
 * Keeps 3D models as lists of drawing commands, reads and writes them as text, and draws them
 * through recordings. The first draw with a texture replays the commands while the primitive sink
 * points at a new recorder; later draws with that texture reuse the recorder, recolouring it when
 * the draw colour has changed. Clearing or loading a model drops its recorders along with its
 * commands. Handles are indices into one global list, and the operations that take a handle look
 * it up through Model3D_Get.
 */
#include "Graphics/Graphics_3D_Model.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "Base/LoadSave.h"
#include "Buffer/Buffer_Manager.h"
#include "Buffer/IBuffer.h"
#include "Code/ScriptValue.h"
#include "Graphics/Graphics_3D_Primitive.h"
#include "Graphics/Graphics_Draw.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics_API/GraphicsRecorder.h"
#include "Graphics_API/Graphics_Display.h"
#include "Platform/MemoryManager.h"
#include "Platform/ServiceTable.h"

namespace {

// Destroying a model empties its slot and does not shift the others, so the remaining handles stay
// valid.
std::vector<std::unique_ptr<Model3D>> g_Models;  // index = script handle; null = empty slot

constexpr int kVersion = 100;

// Bit n set: cell n of the type holds an integer.
constexpr uint16_t kIntegerCells[MODEL_COMMAND_TYPES] = {
    0, 0, 0, 1 << 3, 0, 1 << 5, 0, 1 << 6, 0, 1 << 8,  // the colours
    0, 1 << 8 | 1 << 9, 1 << 8 | 1 << 9, 1 << 8, 0, 0,  // closed and steps
};

// Commands whose vertices take the draw colour when replayed.
bool TakesDrawColour(int32_t type) {
    // These types carry no colour cell of their own. The range check relies on the shape types
    // lying together from MODEL_BLOCK to MODEL_FLOOR in the enum.
    return type == MODEL_VERTEX || type == MODEL_VERTEX_TEXTURE || type == MODEL_VERTEX_NORMAL ||
           type == MODEL_VERTEX_NORMAL_TEXTURE || (type >= MODEL_BLOCK && type <= MODEL_FLOOR);
}

double CellValue(const Model3DCommand& c, int cell) {
    // Both kinds of cell fit a double exactly, so one printf format serves them all; an integer
    // 255 is written as 255.0000.
    return Model3D_IsIntegerCell(c.type, cell) ? c.c[cell].i : c.c[cell].f;
}

// ---- Reading ----------------------------------------------------------------

bool IsLineEnd(char c) { return c == '\r' || c == '\n' || c == '\0'; }

// The lines of a text: each up to the next CR, LF or NUL (or the end); a run
// of those characters ends one line.
struct LineReader {
    const char* p;
    const char* end;
    // The view points into the text itself, so it lasts only as long as the data does. Skipping
    // runs of line ends makes CR LF and plain LF read alike, and blank lines vanish:
    // "100\r\n\r\n2" gives "100" and "2".
    bool Next(std::string_view* line) {
        while (p < end && IsLineEnd(*p)) ++p;
        if (p == end) return false;
        const char* start = p;
        while (p < end && !IsLineEnd(*p)) ++p;
        *line = std::string_view(start, static_cast<size_t>(p - start));
        return true;
    }
};

// Reads the next space-separated number of a line as scanf's "%d" or "%f"
// would; false when there is none.
template <typename T>
bool ReadNumber(std::string_view& line, T* out) {
    size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    // std::from_chars does not accept a leading plus sign, which scanf does, so it is skipped
    // here.
    if (i < line.size() && line[i] == '+') ++i;
    const char* first = line.data() + i;
    const char* last = line.data() + line.size();
    std::from_chars_result r = std::from_chars(first, last, *out);
    if (r.ec != std::errc() || r.ptr == first) return false;
    // Only a successful read consumes text. After a failure the line stays where it was, so the
    // later cells of that line fail at the same spot and keep their earlier values.
    line.remove_prefix(static_cast<size_t>(r.ptr - line.data()));
    return true;
}

// Reads "100", the count and that many command lines into `out`. A number
// missing from a command line takes the value read at its place on the line
// before; a missing line or a line without a type fails the whole text.
bool ParseText(const uint8_t* data, size_t size, std::vector<Model3DCommand>* out) {
    LineReader lines{reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size};
    std::string_view line;
    // The version line must be exactly "100"; null data or an empty text fails here too.
    if (!data || !lines.Next(&line) || line != "100") return false;
    int count = 0;
    // A missing or unreadable count is taken as 0, which loads as an empty model rather than
    // failing.
    if (lines.Next(&line) && !ReadNumber(line, &count)) count = 0;
    // Starts at zero, so cells missing from the first command are 0. After a line "2 1 2 3", the
    // line "2 5" gives a command with cells 5, 2, 3 and zeros.
    double previous[10] = {};
    for (int n = 0; n < count; ++n) {
        Model3DCommand command{};
        if (!lines.Next(&line) || !ReadNumber(line, &command.type)) return false;
        for (int cell = 0; cell < 10; ++cell) {
            // Read as a double because a float holds whole numbers exactly only up to 2^24, and a
            // 32-bit integer cell could lose its low bits before truncation.
            double value;
            if (ReadNumber(line, &value)) previous[cell] = value;
            if (Model3D_IsIntegerCell(command.type, cell)) command.c[cell].i = Real_TruncateInt32(previous[cell]);
            else command.c[cell].f = static_cast<float>(previous[cell]);
        }
        out->push_back(command);
    }
    return true;
}

// ---- Writing ----------------------------------------------------------------

// One command's line: the type, then each value in `valueFormat`.
std::string CommandLine(const Model3DCommand& c, const char* valueFormat, const char* end) {
    // Room for the longest cell: the largest float has 39 digits before the point, and with a
    // space, a sign, the point and four decimals that makes 46 characters.
    char number[64];
    std::snprintf(number, sizeof number, "%d", c.type);
    std::string line = number;
    for (int cell = 0; cell < 10; ++cell) {
        std::snprintf(number, sizeof number, valueFormat, CellValue(c, cell));
        line += number;
    }
    return line + end;
}

// ---- Replaying ----------------------------------------------------------------

GraphicsRecorder* g_Recording = nullptr;

void RecordPrimitive(int kind, int count, const D3DVertex* vertices) {
    // The sink's signature has no place for a recorder, so the target comes from g_Recording,
    // which Record sets for the length of the replay.
    g_Recording->AddPrimitive(kind, count, vertices);
}

// The primitive kind is stored in a float cell, so it is rounded before use: 3.9999 gives 4, where
// plain truncation would give 3.
int NearestInt(float f) { return Real_TruncateInt32(std::round(static_cast<double>(f))); }

// Runs one command with texture t.
void Replay(const Model3DCommand& command, int64_t t) {
    const Model3DCell* c = command.c;
    // The meaning of a cell depends on the type, and the integer reads here must agree with
    // kIntegerCells, which decides how loading fills and saving reads each cell. The texture is
    // not part of a command; it comes from the draw call, so one model can be replayed with
    // different textures.
    switch (command.type) {
    case MODEL_PRIMITIVE_BEGIN: D3DPrimitive_Begin(NearestInt(c[0].f), t); break;
    case MODEL_PRIMITIVE_END: D3DPrimitive_End(); break;
    case MODEL_VERTEX: D3DPrimitive_Vertex(c[0].f, c[1].f, c[2].f); break;
    case MODEL_VERTEX_COLOUR:
        D3DPrimitive_VertexColour(c[0].f, c[1].f, c[2].f, static_cast<uint32_t>(c[3].i), c[4].f);
        break;
    case MODEL_VERTEX_TEXTURE: D3DPrimitive_VertexTexture(c[0].f, c[1].f, c[2].f, c[3].f, c[4].f); break;
    case MODEL_VERTEX_TEXTURE_COLOUR:
        D3DPrimitive_VertexTextureColour(c[0].f, c[1].f, c[2].f, c[3].f, c[4].f, static_cast<uint32_t>(c[5].i),
                                         c[6].f);
        break;
    case MODEL_VERTEX_NORMAL: D3DPrimitive_VertexNormal(c[0].f, c[1].f, c[2].f, c[3].f, c[4].f, c[5].f); break;
    case MODEL_VERTEX_NORMAL_COLOUR:
        D3DPrimitive_VertexNormalColour(c[0].f, c[1].f, c[2].f, c[3].f, c[4].f, c[5].f,
                                        static_cast<uint32_t>(c[6].i), c[7].f);
        break;
    case MODEL_VERTEX_NORMAL_TEXTURE:
        D3DPrimitive_VertexNormalTexture(c[0].f, c[1].f, c[2].f, c[3].f, c[4].f, c[5].f, c[6].f, c[7].f);
        break;
    case MODEL_VERTEX_NORMAL_TEXTURE_COLOUR:
        D3DPrimitive_VertexNormalTextureColour(c[0].f, c[1].f, c[2].f, c[3].f, c[4].f, c[5].f, c[6].f, c[7].f,
                                               static_cast<uint32_t>(c[8].i), c[9].f);
        break;
    case MODEL_BLOCK: D3DShape_Block(c[0].f, c[1].f, c[2].f, c[3].f, c[4].f, c[5].f, t, c[6].f, c[7].f); break;
    case MODEL_CYLINDER:
        D3DShape_Cylinder(c[0].f, c[1].f, c[2].f, c[3].f, c[4].f, c[5].f, t, c[6].f, c[7].f, c[8].i != 0, c[9].i);
        break;
    case MODEL_CONE:
        D3DShape_Cone(c[0].f, c[1].f, c[2].f, c[3].f, c[4].f, c[5].f, t, c[6].f, c[7].f, c[8].i != 0, c[9].i);
        break;
    case MODEL_ELLIPSOID:
        // Here cell 8 is the step count, while for the cylinder and the cone it is the closed flag
        // and the steps are in cell 9.
        D3DShape_Ellipsoid(c[0].f, c[1].f, c[2].f, c[3].f, c[4].f, c[5].f, t, c[6].f, c[7].f, c[8].i);
        break;
    case MODEL_WALL: D3DShape_Wall(c[0].f, c[1].f, c[2].f, c[3].f, c[4].f, c[5].f, t, c[6].f, c[7].f); break;
    case MODEL_FLOOR: D3DShape_Floor(c[0].f, c[1].f, c[2].f, c[3].f, c[4].f, c[5].f, t, c[6].f, c[7].f); break;
    default: break;  // a type no command has: nothing
    }
}

// Replays the model's commands into a new recorder for texture t.
GraphicsRecorder* Record(Model3D& model, int64_t t) {
    DeviceTexture* device = nullptr;
    TexturePageEntry* entry = nullptr;
    Texture_ResolveScriptValue(t, &device, &entry);  // a value naming nothing: no texture
    // The colour is masked just as in Model3D_Draw, which compares the two. With the mask on one
    // side only, a colour with its lowest bit set would differ on every draw.
    model.recorders.push_back(std::make_unique<GraphicsRecorder>(t, device, Draw_GetVertexColour() & ~1u));
    // The vector owns the recorder through a unique_ptr, so this pointer stays good when the
    // vector grows.
    GraphicsRecorder* recorder = model.recorders.back().get();

    // The recorder is set before the sink is installed and cleared after the sink is removed, so
    // RecordPrimitive never runs without a target. Leaving the sink in place would send later
    // primitives into this recording.
    g_Recording = recorder;
    g_D3DPrimitiveSink = RecordPrimitive;
    bool drawColour = false;
    for (const Model3DCommand& command : model.commands) {
        Replay(command, t);
        drawColour = drawColour || TakesDrawColour(command.type);
    }
    g_D3DPrimitiveSink = nullptr;
    g_Recording = nullptr;
    // Reached with drawColour false when no command takes the draw colour, which includes a model
    // without commands.
    if (!drawColour) recorder->colour = 0;
    return recorder;
}

// A recording still draws what texture t names now when t resolves to the
// same device texture (none for -1): a freed and remade texture, or a page
// entry whose page went, records again rather than draw with a texture that
// is gone.
bool StillValid(const GraphicsRecorder& recorder, int64_t t) {
    DeviceTexture* device = nullptr;
    TexturePageEntry* entry = nullptr;
    Texture_ResolveScriptValue(t, &device, &entry);
    return device == recorder.texture;
}

}  // namespace

Model3D::Model3D() = default;
Model3D::~Model3D() = default;

bool Model3D_IsIntegerCell(int32_t type, int cell) {
    // The range checks come before the table lookup because a loaded file can hold any type
    // number; the cells of an unknown type count as floats.
    return type >= 0 && type < MODEL_COMMAND_TYPES && cell >= 0 && cell < 10 && (kIntegerCells[type] >> cell & 1);
}

// Null for an index out of range and for an emptied slot alike. The list keeps ownership, so the
// pointer is good only until the model is destroyed.
Model3D* Model3D_Get(int index) {
    return index >= 0 && index < static_cast<int>(g_Models.size()) ? g_Models[index].get() : nullptr;
}

int Model3D_Create() {
    // The lowest empty slot is reused first: with 0, 1 and 2 in use, destroying 1 makes the next
    // model 1 again. An old handle kept by a script would then name the new model.
    for (size_t i = 0; i < g_Models.size(); ++i) {
        if (!g_Models[i]) {
            g_Models[i] = std::make_unique<Model3D>();
            return static_cast<int>(i);
        }
    }
    if (g_Models.size() == g_Models.capacity()) g_Models.reserve(g_Models.size() + 16);
    g_Models.push_back(std::make_unique<Model3D>());
    return static_cast<int>(g_Models.size() - 1);
}

bool Model3D_Destroy(int index) {
    if (!Model3D_Get(index)) return false;
    g_Models[index].reset();
    return true;
}

bool Model3D_Clear(int index) {
    Model3D* model = Model3D_Get(index);
    if (!model) return false;
    model->commands = {};
    // The recordings were made from the commands just dropped, so they must go as well, or the
    // model would go on drawing its old shape.
    model->recorders.clear();
    return true;
}

// The slots go too, so handles start again from 0.
void Model3D_FreeAll() { g_Models.clear(); }

void Model3D_ReleaseBuffers() {
    // The recorders stay in their models; only their buffers are released. Empty slots are
    // skipped.
    for (const auto& model : g_Models)
        if (model)
            for (const auto& recorder : model->recorders) recorder->ReleaseBuffers();
}

bool Model3D_AddCommand(int index, const Model3DCommand& command) {
    Model3D* model = Model3D_Get(index);
    if (!model) return false;
    if (model->commands.empty()) model->commands.reserve(32);
    model->commands.push_back(command);
    return true;
}

std::string Model3D_FileText(const Model3D& model) {
    std::string text = "100\r\n" + std::to_string(model.commands.size()) + "\r\n";
    // Values keep four decimals, so finer detail is lost in a save: 0.00001 comes back as 0. An
    // empty model gives the version line and a count of 0.
    for (const Model3DCommand& command : model.commands) text += CommandLine(command, " %10.4f", "\r\n");
    return text;
}

bool Model3D_Save(int index, const char* name) {
    const Model3D* model = Model3D_Get(index);
    if (!model) return false;
    const std::string text = Model3D_FileText(*model);
    return LoadSave_WriteSaveFile(name, text.data(), static_cast<int>(text.size()));
}

bool Model3D_SaveBuffer(int index, int id) {
    const Model3D* model = Model3D_Get(index);
    IBuffer* buffer = Buffer_Get(id);
    if (!model || !buffer) return false;
    // WriteString returns 0 on success. The chain and the loop below stop at the first failure,
    // and what was written before it stays in the buffer.
    bool written = buffer->WriteString("100\n") == 0 &&
                   buffer->WriteString((std::to_string(model->commands.size()) + "\n").c_str()) == 0;
    for (size_t i = 0; written && i < model->commands.size(); ++i)
        written = buffer->WriteString(CommandLine(model->commands[i], " %.4f", "\n").c_str()) == 0;
    // Done after a failure as well, so the buffer is back at its start either way.
    buffer->Seek(0, 0);
    return written;
}

bool Model3D_LoadText(int index, const uint8_t* data, size_t size) {
    Model3D* model = Model3D_Get(index);
    if (!model) return false;
    // The old contents go before parsing, so a text that fails leaves an empty model, not the
    // previous one.
    Model3D_Clear(index);
    // Parsed into a local list, so the commands read before a bad line never reach the model.
    std::vector<Model3DCommand> commands;
    if (!ParseText(data, size, &commands)) return false;
    model->commands = std::move(commands);
    return true;
}

bool Model3D_Load(int index, const char* name) {
    if (!Model3D_Get(index)) return false;
    int size = 0;
    uint8_t* data = LoadSave_ReadSaveFile(name, &size);
    // The save area comes first and the bundle is the fallback, so a saved file hides a bundled
    // one of the same name. If neither has it, the null data makes Model3D_LoadText clear the
    // model and return false.
    if (!data) data = LoadSave_ReadBundleFile(name, &size);
    const bool loaded = Model3D_LoadText(index, data, data ? static_cast<size_t>(size) : 0);
    MemFree(data);
    return loaded;
}

bool Model3D_LoadBuffer(int index, int id) {
    const IBuffer* buffer = Buffer_Get(id);
    if (!Model3D_Get(index)) return false;
    // A missing buffer still clears the model, as a file that cannot be read does.
    if (!buffer) return Model3D_LoadText(index, nullptr, 0);
    const int32_t used = buffer->GetUsedSize();
    return Model3D_LoadText(index, buffer->GetData(), used > 0 ? static_cast<size_t>(used) : 0);
}

bool Model3D_Draw(int index, float x, float y, float z, int64_t texture) {
    Model3D* model = Model3D_Get(index);
    if (!model) return false;
    GraphicsRecorder* recorder = nullptr;
    for (auto it = model->recorders.begin(); it != model->recorders.end(); ++it) {
        if ((*it)->textureArg != texture) continue;
        // At most one recorder exists per texture value, so the search ends at the first match.
        // The break also matters after the erase, which leaves the iterator invalid.
        if (StillValid(**it, texture)) recorder = it->get();
        else model->recorders.erase(it);
        break;
    }
    if (!recorder) {
        recorder = Record(*model, texture);
    } else {
        const uint32_t colour = Draw_GetVertexColour() & ~1u;
        // Only a reused recorder needs this check, since a new one was just recorded with the
        // current colour.
        if (recorder->colour != colour) recorder->Recolour(colour);
    }
    // The position is given at draw time and is not part of the recording, so moving a model does
    // not cause a new one.
    recorder->Draw(x, y, z);
    return true;
}

namespace {
// The device manager releases the models' buffers from the start of the program.
const ServiceInstaller s_graphics3DModelServices([] {
    g_DisplayServices.modelsReleaseBuffers = Model3D_ReleaseBuffers;
});
}  // namespace
