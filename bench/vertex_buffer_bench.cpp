// Vertex buffers filled through the built-in table on the null device:
// 100,000 vertices of position, colour and texture coordinate (three writer
// calls each) between vertex_begin and vertex_end. Goals per element call:
// release mode at most 25 ns, the validating writers at most twice that.
#include <benchmark/benchmark.h>

#include "NullDeviceFrames.h"
#include "Buffer/Buffer_Vertex.h"
#include "Code/BuiltinTable.h"
#include "Graphics_API/Graphics_Display.h"

namespace {

// At three writer calls a vertex, one pass makes 300,000 calls, so 25 ns a call comes to 7.5 ms a
// pass.
constexpr int kVertices = 100000;

// A built-in call prepared in advance: the id is looked up once and the arguments stay in place
// between calls. The built-in must be registered before construction, and at most five values fit.
// `pointers` refers to this object's own `args`, so a copy would still point into the original.
struct Call {
    int32_t id;
    ScriptValue args[5];
    ScriptValue* pointers[5];
    int argc;
    Call(const char* name, std::initializer_list<double> values) : id(Builtin_FindIndex(name)), argc(0) {
        for (double v : values) {
            ScriptValue_InitReal(&args[argc], v);
            pointers[argc] = &args[argc];
            ++argc;
        }
    }
    void operator()(ScriptValue* result) { Builtin_CallById(nullptr, nullptr, result, argc, id, pointers); }
};

void FillVertices(benchmark::State& state, bool validating) {
    if (!StartNullDevice(state, 640, 480)) return;
    // Both benchmarks share one built-in table, so the second finds the name and skips
    // registration.
    if (Builtin_FindIndex("vertex_format_begin") < 0) {
        VertexFormat_RegisterBuiltins();
        VertexBuffer_RegisterBuiltins();
    }
    // Chosen before the calls below look up their ids.
    VertexBuffer_SelectWriterBuiltins(validating);
    ScriptValue result;
    ScriptValue_InitUndefined(&result);
    // Each step is a temporary called once. They share `result`, so after the loop it holds what
    // `vertex_format_end` returned, the format's id.
    for (const char* step : {"vertex_format_begin", "vertex_format_add_position", "vertex_format_add_colour",
                             "vertex_format_add_texcoord", "vertex_format_end"})
        Call(step, {})(&result);
    const double format = result.real;
    Call("vertex_create_buffer", {})(&result);
    const double vb = result.real;
    Call begin("vertex_begin", {vb, format}), end("vertex_end", {vb});
    Call position("vertex_position", {vb, 10, 20}), colour("vertex_colour", {vb, 0xFFFFFF, 1}),
        texcoord("vertex_texcoord", {vb, 0.5, 0.5});
    for (auto _ : state) {
        begin(&result);
        for (int i = 0; i < kVertices; ++i) {
            // Only x changes, written straight into the prepared argument: vertex 5 goes to (5,
            // 20). Index 0 is the buffer, and assigning `real` alone is enough because the
            // constructor already made the value a real.
            position.args[1].real = i;
            position(&result);
            colour(&result);
            texcoord(&result);
        }
        end(&result);
    }
    // Counts writer calls, not vertices, so the reported rate can be compared with the goal per
    // element call; begin and end are timed but not counted.
    state.SetItemsProcessed(state.iterations() * kVertices * 3);
    ScriptValue_Free(&result);
    // The writer choice outlasts this function, so the validating set is selected again whichever
    // mode ran. Buffers and formats are freed before the device shuts down.
    VertexBuffer_SelectWriterBuiltins(true);
    VertexBuffer_FreeAll();
    VertexFormat_FreeAll();
    Graphics_Shutdown();
}

void BM_VertexWriters100k_Release_NullDevice(benchmark::State& state) { FillVertices(state, false); }
void BM_VertexWriters100k_Validating_NullDevice(benchmark::State& state) { FillVertices(state, true); }
BENCHMARK(BM_VertexWriters100k_Release_NullDevice)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VertexWriters100k_Validating_NullDevice)->Unit(benchmark::kMillisecond);

}  // namespace
