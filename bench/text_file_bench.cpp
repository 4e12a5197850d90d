// A text file written line by line through the script built-ins
// (file_text_write_string, file_text_writeln), then closed, which writes it
// out: the time per line must not grow with the file. The goal: a line of a
// 10^5-line file within 1.5x of a line of a 10^4-line file.
#include <benchmark/benchmark.h>

#include "Function/Function_File.h"
#include "RatioSummary.h"
#include "support/ScriptCall.h"
#include "support/TempSandbox.h"

namespace {

void BM_TextFileLines(benchmark::State& state) {
    if (Builtin_FindIndex("file_text_open_write") < 0) File_RegisterFunctions();
    TempSandbox box;
    const int64_t lines = state.range(0);
    const Val line("a line of a text file, some forty bytes");
    for (auto _ : state) {
        Val file = Call("file_text_open_write", {"lines.txt"});
        for (int64_t i = 0; i < lines; ++i) {
            Call("file_text_write_string", {file, line});
            Call("file_text_writeln", {file});
        }
        Call("file_text_close", {file});
    }
}

}  // namespace

BENCHMARK(BM_TextFileLines)->Name("TextFileLines")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return RatioSummary_Main(argc, argv,
                             {{"line 1e5", "TextFileLines/100000", "TextFileLines/10000", 1e5, 1.5, false, 1e4}});
}
