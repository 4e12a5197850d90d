#include "zq/sessions/SecondInstanceCommandLine.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ksl {

namespace {

bool Has(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

}  // namespace

// The number is read as the engine's real would read it: leading spaces,
// then a decimal number; anything else gives 0.
ZqCommandLine zq_command_line(const std::vector<std::string>& all) {
    size_t n = all.size();
    if (n % 2 == 0) {
        const size_t k = n / 2;
        bool repeated = true;
        for (size_t i = 0; i < k && repeated; ++i) repeated = all[i] == all[i + k];
        if (repeated) n = k;
    }
    ZqCommandLine result;
    std::string line;
    for (size_t i = 0; i < n; ++i) {
        const std::string& item = all[i];
        if (Has(item, "-id")) {
            const std::string number = item.size() > 3 ? item.substr(3) : "";
            char* end = nullptr;
            const double value = std::strtod(number.c_str(), &end);
            result.id = std::isfinite(value) ? std::floor(value) : 0;
            continue;
        }
        if (!line.empty()) line += " ";
        line += Has(item, " ") ? "\"" + item + "\"" : item;
    }
    // Only the development runner is started this way: by its own name or
    // from its temporary folder. This build has no Steam layer, so no
    // sandbox prefix is put in front.
    if (n > 0 && (Has(all[0], "KestruneRunner.exe") || Has(all[0], "ks_ttt_"))) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, " -id%g", result.id + 1);
        result.next = line + suffix;
    }
    return result;
}

double zq_copy_path(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_copy_path");
    const double count = Call(kslFunc_parameter_count, self, other).Real();
    std::vector<std::string> items;
    for (double i = 0; i < count; ++i) items.push_back(Call(kslFunc_parameter_string, self, other, i).Text());
    const ZqCommandLine line = zq_command_line(items);
    if (!line.next.empty()) Call(kslFunc_clipboard_set_text, self, other, line.next.c_str());
    return line.id;
}

}  // namespace ksl

KSL_SCRIPT(zq_copy_path)
