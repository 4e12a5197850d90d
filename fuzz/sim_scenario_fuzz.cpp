// Scenarios of the simulation runner: any text is read or refused with a
// message, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "kdat/Json.h"
#include "sim/Scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    try {
        sim::Scenario s = sim::Scenario_Parse("fuzz", text);
        (void)s;
    } catch (const kdat::Error&) {
    }
    return 0;
}
