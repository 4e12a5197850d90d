/*
 * Builds GL programs from a caller's vertex and fragment source and feeds their uniforms through
 * numbered registers of four 32-bit words. Each source is wrapped so that a device main runs the
 * caller's main and then converts the position or applies the alpha test. GLProgram_Create lists
 * the linked uniforms as entries and maps registers to them. SetRegisters changes just the shadow
 * copies, and Use binds the program and uploads the changed ones, so values for a draw must be set
 * before Use. All but SetRegisters and the plain lookups need a current GL context.
 */
#include "platform/GLProgram.h"

#include <cstdio>
#include <cstring>

namespace {

// One input per location, named by its usage and index.
struct Attribute {
    const char* name;
    GfxDeclUsage usage;
    int index;
};
// The index in this table is the attribute location, so moving a row moves its input: TEXCOORD 1
// sits at index 4 and is bound to location 4.
const Attribute kAttributes[GLATTR_COUNT] = {
    {"ks_Position", GFXDECLUSAGE_POSITION, 0},   {"ks_Colour", GFXDECLUSAGE_COLOR, 0},
    {"ks_TexCoord", GFXDECLUSAGE_TEXCOORD, 0},   {"ks_Normal", GFXDECLUSAGE_NORMAL, 0},
    {"ks_TexCoord1", GFXDECLUSAGE_TEXCOORD, 1},  {"ks_Colour1", GFXDECLUSAGE_COLOR, 1},
    {"ks_TexCoord2", GFXDECLUSAGE_TEXCOORD, 2},  {"ks_TexCoord3", GFXDECLUSAGE_TEXCOORD, 3},
    {"ks_BlendWeight", GFXDECLUSAGE_BLENDWEIGHT, 0}, {"ks_BlendIndices", GFXDECLUSAGE_BLENDINDICES, 0},
    {"ks_Tangent", GFXDECLUSAGE_TANGENT, 0},     {"ks_Binormal", GFXDECLUSAGE_BINORMAL, 0},
    {"ks_PointSize", GFXDECLUSAGE_PSIZE, 0},     {"ks_Fog", GFXDECLUSAGE_FOG, 0},
    {"ks_Depth", GFXDECLUSAGE_DEPTH, 0},         {"ks_Sample", GFXDECLUSAGE_SAMPLE, 0},
};

// The define renames the caller's main so that the epilogue can supply the real one, and #line
// makes compile errors count from the caller's first line. #version must come first in a shader,
// so the caller's source can't bring its own.
const char* const kVertexPrelude = "#version 330 core\n#define main ks_UserMain\n#line 1\n";
// The offsets are multiplied by w so that the perspective divide leaves a constant shift. Then y
// is flipped and depth goes from 0..w to GL's -w..w: z = 0 becomes -w and z = w stays w.
const char* const kVertexEpilogue = R"(
#undef main
uniform vec2 ks_Device_HalfPixel;
void main() {
    ks_UserMain();
    vec4 p = gl_Position;
    p.x += ks_Device_HalfPixel.x * p.w;
    p.y -= ks_Device_HalfPixel.y * p.w;
    gl_Position = vec4(p.x, -p.y, p.z * 2.0 - p.w, p.w);
}
)";
// The alpha test's compare functions 1..8 as Direct3D numbers them.
const char* const kAlphaTest = R"(
bool ks_Device_AlphaPasses(int f, float a, float r) {
    if (f == 1) return false;
    if (f == 2) return a < r;
    if (f == 3) return a == r;
    if (f == 4) return a <= r;
    if (f == 5) return a > r;
    if (f == 6) return a != r;
    if (f == 7) return a >= r;
    return true;
}
)";
// The caller's shader writes ks_FragColour, a plain global, so that the epilogue can test its
// alpha before setting the real output.
const char* const kFragmentPrelude = "#version 330 core\nvec4 ks_FragColour;\n#define main ks_UserMain\n#line 1\n";
// Alpha is rounded to the 0..255 scale of the reference, so the equality tests compare whole
// numbers: 0.5 gives floor(127.5 + 0.5) = 128. ks_FragColour is zeroed first because a global that
// is never written is undefined in GLSL.
const char* const kFragmentEpilogue = R"(
#undef main
uniform ivec2 ks_Device_AlphaTest;  // on, compare function
uniform float ks_Device_AlphaRef;
out vec4 ks_Device_Colour;
void main() {
    ks_FragColour = vec4(0.0);
    ks_UserMain();
    if (ks_Device_AlphaTest.x != 0 &&
        !ks_Device_AlphaPasses(ks_Device_AlphaTest.y, floor(ks_FragColour.a * 255.0 + 0.5), ks_Device_AlphaRef))
        discard;
    ks_Device_Colour = ks_FragColour;
}
)";

// How a GL uniform type spreads over registers. GL_FLOAT_MAT2x3 has two columns of three values,
// so it uses 3 values from each of 2 registers.
struct UniformShape {
    GLenum type;
    GfxUniformKind kind;
    int columns, rows;  // values per register, registers per element
};
// A matrix uploads one register per GL column.
const UniformShape kShapes[] = {
    {GL_FLOAT, GFXUNIFORM_FLOAT, 1, 1},        {GL_FLOAT_VEC2, GFXUNIFORM_FLOAT, 2, 1},
    {GL_FLOAT_VEC3, GFXUNIFORM_FLOAT, 3, 1},   {GL_FLOAT_VEC4, GFXUNIFORM_FLOAT, 4, 1},
    {GL_INT, GFXUNIFORM_INT, 1, 1},            {GL_INT_VEC2, GFXUNIFORM_INT, 2, 1},
    {GL_INT_VEC3, GFXUNIFORM_INT, 3, 1},       {GL_INT_VEC4, GFXUNIFORM_INT, 4, 1},
    {GL_UNSIGNED_INT, GFXUNIFORM_INT, 1, 1},   {GL_UNSIGNED_INT_VEC2, GFXUNIFORM_INT, 2, 1},
    {GL_UNSIGNED_INT_VEC3, GFXUNIFORM_INT, 3, 1}, {GL_UNSIGNED_INT_VEC4, GFXUNIFORM_INT, 4, 1},
    {GL_BOOL, GFXUNIFORM_BOOL, 1, 1},          {GL_BOOL_VEC2, GFXUNIFORM_BOOL, 2, 1},
    {GL_BOOL_VEC3, GFXUNIFORM_BOOL, 3, 1},     {GL_BOOL_VEC4, GFXUNIFORM_BOOL, 4, 1},
    {GL_FLOAT_MAT2, GFXUNIFORM_FLOAT, 2, 2},   {GL_FLOAT_MAT3, GFXUNIFORM_FLOAT, 3, 3},
    {GL_FLOAT_MAT4, GFXUNIFORM_FLOAT, 4, 4},   {GL_FLOAT_MAT2x3, GFXUNIFORM_FLOAT, 3, 2},
    {GL_FLOAT_MAT2x4, GFXUNIFORM_FLOAT, 4, 2}, {GL_FLOAT_MAT3x2, GFXUNIFORM_FLOAT, 2, 3},
    {GL_FLOAT_MAT3x4, GFXUNIFORM_FLOAT, 4, 3}, {GL_FLOAT_MAT4x2, GFXUNIFORM_FLOAT, 2, 4},
    {GL_FLOAT_MAT4x3, GFXUNIFORM_FLOAT, 3, 4},
    {GL_SAMPLER_1D, GFXUNIFORM_SAMPLER, 1, 1}, {GL_SAMPLER_2D, GFXUNIFORM_SAMPLER, 1, 1},
    {GL_SAMPLER_3D, GFXUNIFORM_SAMPLER, 1, 1}, {GL_SAMPLER_CUBE, GFXUNIFORM_SAMPLER, 1, 1},
    {GL_SAMPLER_2D_SHADOW, GFXUNIFORM_SAMPLER, 1, 1}, {GL_INT_SAMPLER_2D, GFXUNIFORM_SAMPLER, 1, 1},
    {GL_UNSIGNED_INT_SAMPLER_2D, GFXUNIFORM_SAMPLER, 1, 1},
};

// On null GLProgram_Create leaves the uniform out, so a type without a row in kShapes can't be set
// through registers.
const UniformShape* ShapeOf(GLenum type) {
    for (const UniformShape& s : kShapes) {
        if (s.type == type) return &s;
    }
    return nullptr;
}

bool IsDeviceUniform(const char* name) {
    return std::strncmp(name, "ks_Device_", 10) == 0;
}

// Compiles one stage from four strings that GL joins in order. On failure the log and stage go to
// error, the shader is deleted and 0 comes back, so the caller has nothing to free for this stage.
GLuint CompileStage(GLenum kind, const char* prelude, const char* source, const char* epilogue,
                    GfxProgramError* error, int stage) {
    // The alpha test function must stand before the epilogue that calls it.
    const char* parts[4] = {prelude, source, stage == 1 ? kAlphaTest : "", epilogue};
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 4, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok) return s;
    glGetShaderInfoLog(s, sizeof error->text, nullptr, error->text);
    error->stage = stage;
    glDeleteShader(s);
    return 0;
}

// Packs an entry's shadow registers, `columns` values from each.
std::vector<uint32_t> Packed(const std::vector<uint32_t>& shadow, int columns) {
    std::vector<uint32_t> out;
    out.reserve(shadow.size() / 4 * columns);
    // GL wants array elements tightly packed, while a register spans four words: two vec3 elements
    // held as a b c _ and d e f _ become a b c d e f.
    for (size_t r = 0; r < shadow.size(); r += 4)
        out.insert(out.end(), shadow.begin() + r, shadow.begin() + r + columns);
    return out;
}

// Sends a whole entry, with all its array elements, to the program in use. The words keep their
// bits and are just viewed as the type the GL call takes; a call that doesn't fit the declared
// type is a GL error and leaves the uniform unchanged.
void UploadEntry(GLint location, GLenum type, int columns, int elements, const std::vector<uint32_t>& shadow) {
    const std::vector<uint32_t> v = Packed(shadow, columns);
    const auto* f = reinterpret_cast<const GLfloat*>(v.data());
    const auto* i = reinterpret_cast<const GLint*>(v.data());
    const auto* u = reinterpret_cast<const GLuint*>(v.data());
    switch (type) {
    case GL_FLOAT: glUniform1fv(location, elements, f); break;
    case GL_FLOAT_VEC2: glUniform2fv(location, elements, f); break;
    case GL_FLOAT_VEC3: glUniform3fv(location, elements, f); break;
    case GL_FLOAT_VEC4: glUniform4fv(location, elements, f); break;
    // GL accepts bools through the integer calls and turns nonzero into true.
    case GL_INT: case GL_BOOL: glUniform1iv(location, elements, i); break;
    case GL_INT_VEC2: case GL_BOOL_VEC2: glUniform2iv(location, elements, i); break;
    case GL_INT_VEC3: case GL_BOOL_VEC3: glUniform3iv(location, elements, i); break;
    case GL_INT_VEC4: case GL_BOOL_VEC4: glUniform4iv(location, elements, i); break;
    case GL_UNSIGNED_INT: glUniform1uiv(location, elements, u); break;
    case GL_UNSIGNED_INT_VEC2: glUniform2uiv(location, elements, u); break;
    case GL_UNSIGNED_INT_VEC3: glUniform3uiv(location, elements, u); break;
    case GL_UNSIGNED_INT_VEC4: glUniform4uiv(location, elements, u); break;
    // No transpose, as each register already holds one GL column.
    case GL_FLOAT_MAT2: glUniformMatrix2fv(location, elements, GL_FALSE, f); break;
    case GL_FLOAT_MAT3: glUniformMatrix3fv(location, elements, GL_FALSE, f); break;
    case GL_FLOAT_MAT4: glUniformMatrix4fv(location, elements, GL_FALSE, f); break;
    case GL_FLOAT_MAT2x3: glUniformMatrix2x3fv(location, elements, GL_FALSE, f); break;
    case GL_FLOAT_MAT2x4: glUniformMatrix2x4fv(location, elements, GL_FALSE, f); break;
    case GL_FLOAT_MAT3x2: glUniformMatrix3x2fv(location, elements, GL_FALSE, f); break;
    case GL_FLOAT_MAT3x4: glUniformMatrix3x4fv(location, elements, GL_FALSE, f); break;
    case GL_FLOAT_MAT4x2: glUniformMatrix4x2fv(location, elements, GL_FALSE, f); break;
    case GL_FLOAT_MAT4x3: glUniformMatrix4x3fv(location, elements, GL_FALSE, f); break;
    default: break;
    }
}

}  // namespace

// Gives the function's text alone, with no #version line and no main, so a shader built from it
// has to supply both.
const char* GLProgram_AlphaTestSource() {
    return kAlphaTest;
}

// Gives -1 when the table has no row for this usage and index.
int GLProgram_AttributeLocation(GfxDeclUsage usage, int index) {
    for (GLuint a = 0; a < GLATTR_COUNT; ++a) {
        if (kAttributes[a].usage == usage && kAttributes[a].index == index) return static_cast<int>(a);
    }
    return -1;
}

// Returns a new program that the caller owns, or null with the GL objects made so far released.
// error is written right away, so it must not be null, and its text stays empty if nothing fails.
GLProgram* GLProgram_Create(const char* vertex, const char* fragment, GfxProgramError* error) {
    error->text[0] = 0;
    error->stage = 0;
    GLuint vs = CompileStage(GL_VERTEX_SHADER, kVertexPrelude, vertex, kVertexEpilogue, error, 0);
    if (!vs) return nullptr;
    GLuint fs = CompileStage(GL_FRAGMENT_SHADER, kFragmentPrelude, fragment, kFragmentEpilogue, error, 1);
    if (!fs) {
        glDeleteShader(vs);
        return nullptr;
    }
    GLuint id = glCreateProgram();
    glAttachShader(id, vs);
    glAttachShader(id, fs);
    // Bound locations take effect at the next link, so this has to precede glLinkProgram. Binding
    // a name the shader lacks is allowed.
    for (GLuint a = 0; a < GLATTR_COUNT; ++a)
        glBindAttribLocation(id, a, kAttributes[a].name);
    glBindFragDataLocation(id, 0, "ks_Device_Colour");
    glLinkProgram(id);
    // Attached shaders are just flagged for deletion and go away with the program, so this suits
    // both outcomes of the link.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        glGetProgramInfoLog(id, sizeof error->text, nullptr, error->text);
        error->stage = 1;
        glDeleteProgram(id);
        return nullptr;
    }

    auto* p = new GLProgram;
    p->m_id = id;
    p->m_halfPixel = glGetUniformLocation(id, "ks_Device_HalfPixel");
    p->m_alphaTest = glGetUniformLocation(id, "ks_Device_AlphaTest");
    p->m_alphaRef = glGetUniformLocation(id, "ks_Device_AlphaRef");
    GLint count = 0;
    glGetProgramiv(id, GL_ACTIVE_UNIFORMS, &count);
    for (GLuint i = 0; i < static_cast<GLuint>(count); ++i) {
        char name[256];
        GLint size = 0, block = -1;
        GLenum type = 0;
        glGetActiveUniform(id, i, sizeof name, nullptr, &size, &type, name);
        glGetActiveUniformsiv(id, 1, &i, GL_UNIFORM_BLOCK_INDEX, &block);
        const UniformShape* shape = ShapeOf(type);
        // Members of uniform blocks have no location and read from buffers, and the ks_Device_
        // uniforms are set by Use, so neither may take up registers.
        if (!shape || block != -1 || IsDeviceUniform(name)) continue;
        // GL reports an array as values[0], and the suffix is cut to give the plain name. It goes
        // only at the very end: lights[0].colour stays as it is.
        if (char* bracket = std::strstr(name, "[0]"); bracket && bracket[3] == 0) *bracket = 0;
        GLProgram::Entry e{};
        e.name = name;
        e.location = glGetUniformLocation(id, name);
        e.type = type;
        e.uniform = {nullptr, shape->kind, 0, 0, shape->columns, shape->rows, size};
        p->m_entries.push_back(std::move(e));
    }
    std::vector<GfxUniform> uniforms;
    for (auto& e : p->m_entries)
        uniforms.push_back(e.uniform);
    Gfx_NumberUniformRegisters(uniforms.data(), static_cast<int>(uniforms.size()));
    // glUniform calls act on the program in use, so it is bound for the sampler units below, and
    // it stays bound on return.
    glUseProgram(id);
    for (size_t k = 0; k < p->m_entries.size(); ++k) {
        GLProgram::Entry& e = p->m_entries[k];
        e.uniform = uniforms[k];
        // Set only now because growing m_entries moves the strings, and with them the characters
        // of short ones. The pointer holds as long as the entries stay in place.
        e.uniform.name = e.name.c_str();
        if (e.uniform.kind == GFXUNIFORM_SAMPLER) {
            // Samplers read the units in order: the unit is the stage.
            std::vector<GLint> units(e.uniform.elements);
            for (int el = 0; el < e.uniform.elements; ++el)
                units[el] = e.uniform.registerIndex + el;
            glUniform1iv(e.location, e.uniform.elements, units.data());
            continue;
        }
        // The zeros match what GL gives a uniform without an initialiser.
        e.shadow.assign(4 * static_cast<size_t>(e.uniform.registerCount), 0);
        // New slots get this entry's index and older ones keep theirs, which relies on registers
        // numbered in entry order without gaps: entries of 2 and 1 registers at 0 and 2 give
        // owners 0, 0, 1.
        p->m_registerOwner.resize(e.uniform.registerIndex + e.uniform.registerCount, static_cast<int>(k));
    }
    return p;
}

GLProgram::~GLProgram() {
    if (m_id) glDeleteProgram(m_id);
}

// Makes no GL call, so the program needn't be in use. values holds four words per register even
// where the uniform uses fewer, and one call may span several entries.
void GLProgram::SetRegisters(GfxUniformKind kind, int firstRegister, const void* values, int count) {
    const auto* words = static_cast<const uint32_t*>(values);
    for (int k = 0; k < count; ++k) {
        const int reg = firstRegister + k;
        // Registers outside the program's range are skipped singly, so a block longer than the
        // program uses still sets the part that fits.
        if (reg < 0 || reg >= static_cast<int>(m_registerOwner.size())) continue;
        Entry& e = m_entries[m_registerOwner[reg]];
        // Words are copied as raw bits, so float data must not land in an integer uniform or the
        // reverse. Ints and bools may stand in for each other.
        if ((kind == GFXUNIFORM_FLOAT) != (e.uniform.kind == GFXUNIFORM_FLOAT)) continue;
        // Register 7 of an entry that starts at 5 fills words 8 to 11 of its shadow.
        std::memcpy(&e.shadow[4 * static_cast<size_t>(reg - e.uniform.registerIndex)], words + 4 * k, 16);
        e.dirty = m_dirty = true;
    }
}

// Device state is sent on every call, while the caller's uniforms go out only if changed since the
// last Use. glUseProgram comes first because the uploads act on the bound program.
void GLProgram::Use(const GLProgramDeviceState& state) {
    glUseProgram(m_id);
    glUniform2f(m_halfPixel, state.halfPixelX, state.halfPixelY);
    glUniform2i(m_alphaTest, state.alphaTest ? 1 : 0, static_cast<GLint>(state.alphaFunc));
    // Just the low byte counts, to match the shader's 0..255 alpha: 0x180 compares as 128.
    glUniform1f(m_alphaRef, static_cast<float>(state.alphaRef & 0xFF));
    if (!m_dirty) return;
    m_dirty = false;
    for (Entry& e : m_entries) {
        if (!e.dirty) continue;
        e.dirty = false;
        // The flag covers a whole entry, so one changed register of an array sends all its
        // elements again.
        UploadEntry(e.location, e.type, e.uniform.columns, e.uniform.elements, e.shadow);
    }
}
