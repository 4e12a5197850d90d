#pragma once
// The graphics and camera built-ins on the null device: registered once,
// called by name as compiled code calls them, with a self instance when
// one is given.

#include <initializer_list>
#include <vector>

#include "Code/BuiltinTable.h"
#include "Core/RunFlags.h"
#include "Function/Function_D3D.h"
#include "Function/Function_Graphics.h"
#include "engine/Graphics_API/NullGraphicsFixture.h"
#include "support/BuiltinCall.h"
#include "support/ScriptCall.h"

inline void GraphicsBuiltins_EnsureRegistered() {
    if (Builtin_FindIndex("display_get_width") < 0) Graphics_RegisterBuiltins();
    if (Builtin_FindIndex("camera_create") < 0) Camera_RegisterBuiltins();
}

// The 3D family registers by data version: register it once under each
// mode (the built-ins both modes register then appear twice; a call finds
// the first).
inline void D3DBuiltins_EnsureRegistered() {
    if (Builtin_FindIndex("gpu_set_fog") >= 0) return;
    const bool was = LayerMode;
    LayerMode = true;
    D3D_RegisterBuiltins();
    LayerMode = false;
    D3D_RegisterBuiltins();
    LayerMode = was;
}

// Collects the renderer's messages as the null-device fixture does, and
// keeps the kind of the last one (fatal errors are told apart).
inline GraphicsLogKind& LastGraphicsLogKind() {
    static GraphicsLogKind kind = GFXLOG_DEBUG;
    return kind;
}
inline void Graphics_KeepLogKinds() {
    LastGraphicsLogKind() = GFXLOG_DEBUG;
    Graphics_SetLogSink([](GraphicsLogKind kind, const char* text) {
        LastGraphicsLogKind() = kind;
        GraphicsMessages().push_back(text);
    });
}

// A one-row array of reals, as scripts pass matrices and value lists.
inline Val RealArray(const std::vector<double>& values) {
    Val v;
    Graphics_ReturnRealArray(&v.v, values.data(), static_cast<int>(values.size()));
    return v;
}

// The reals of a one-row array result.
inline std::vector<double> Reals(const Val& v) {
    std::vector<double> out;
    if (v.Kind() != ValueKind::Array || !v.v.arr || v.v.arr->rowCount < 1) return out;
    const ArrayRow& row = v.v.arr->rows[0];
    for (int i = 0; i < row.length; ++i) out.push_back(row.values[i].real);
    return out;
}

class GraphicsBuiltinsTest : public NullGraphicsTest {
protected:
    void SetUp() override {
        NullGraphicsTest::SetUp();
        GraphicsBuiltins_EnsureRegistered();
    }
};
