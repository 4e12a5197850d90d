#pragma once
// Programs built from a game's GLSL 3.30 sources on the OpenGL back end.
//
// The device adds "#version 330 core" and a prelude to each source and
// renames the source's main, so its own main runs around it:
// - vertex: after the source's main, gl_Position (written against the
//   engine's Direct3D-style matrices) gets the device's half-pixel shift,
//   target flip and 0..1 depth mapping, as the fixed-function program's does;
// - fragment: the source writes the colour to ks_FragColour (declared by the
//   prelude); the alpha test runs on it before it reaches the target.
// Vertex inputs bind by fixed names, one per usage and index, at the
// locations the fixed-function program reads (see the README). Uniforms named ks_Device_* belong to the
// device and are not in the program's list.
#include <string>
#include <vector>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include "Graphics_API/GraphicsDevice.h"

// Attribute locations, shared with the fixed-function program.
enum GLAttributeLocation : GLuint {
    GLATTR_POSITION = 0, GLATTR_COLOUR = 1, GLATTR_TEXCOORD = 2, GLATTR_NORMAL = 3, GLATTR_COUNT = 16
};
// The location of a declaration element's usage and index, -1 for one no
// program reads.
int GLProgram_AttributeLocation(GfxDeclUsage usage, int index);

// GLSL text of bool ks_Device_AlphaPasses(int function, float alpha255,
// float reference), the alpha test of every fragment program.
const char* GLProgram_AlphaTestSource();

// What the device's part of a program needs at each draw.
struct GLProgramDeviceState {
    float halfPixelX, halfPixelY;  // 1 / viewport width and height
    bool alphaTest;
    uint32_t alphaFunc, alphaRef;  // compare function 1..8 and reference 0..255
};

class GLProgram : public GfxProgram {
public:
    ~GLProgram() override;
    int UniformCount() const override { return static_cast<int>(m_entries.size()); }
    const GfxUniform& Uniform(int index) const override { return m_entries[index].uniform; }

    // Keeps `count` registers of 4 words from `firstRegister` for the next
    // Use. Registers of no value uniform, and a float upload to an integer or
    // boolean uniform (or the reverse), change nothing: those are separate
    // register files on the device the engine was written for.
    void SetRegisters(GfxUniformKind kind, int firstRegister, const void* values, int count);
    // Binds the program and uploads what changed since the last Use.
    void Use(const GLProgramDeviceState& state);

private:
    friend GLProgram* GLProgram_Create(const char*, const char*, GfxProgramError*);
    struct Entry {
        GfxUniform uniform;
        std::string name;
        GLint location;
        GLenum type;
        std::vector<uint32_t> shadow;  // 4 words per register
        bool dirty;
    };
    GLuint m_id = 0;
    GLint m_halfPixel = -1, m_alphaTest = -1, m_alphaRef = -1;
    std::vector<Entry> m_entries;
    std::vector<int> m_registerOwner;  // register -> entry
    bool m_dirty = false;
};

// Compiles and links; null with the info log and stage in *error on failure
// (a link failure counts as the fragment stage).
GLProgram* GLProgram_Create(const char* vertex, const char* fragment, GfxProgramError* error);
