#include "modes/CabinetCoinsAndEarnings.h"

#include <cmath>
#include <cstring>

namespace ksl {

namespace {

constexpr const char* kLedger = "earnings.txt";

Value Text(CInstance* self, CInstance* other, const Value& v) { return Call(kslFunc_string, self, other, v); }

void Debug(CInstance* self, CInstance* other, const Value& line) {
    Call(kslFunc_show_debug_message, self, other, line);
}

Value Today(CInstance* self, CInstance* other) {
    return Call(kslFunc_date_date_string, self, other, Call(kslFunc_date_current_datetime, self, other));
}

// Rewrites the ledger with this period's line ending at `end`: the lines
// the file holds (without this period's own line, when an earlier booking
// of this run wrote one), the total on line 1. With `echo` every written
// line goes to the debug output.
void BookPeriod(CInstance* system, CInstance* other, const Value& fileName, const Value& end, bool echo) {
    Value lines = Call(kslFunc_ds_list_create, system, other);
    if (Call(kslFunc_file_exists, system, other, fileName).True()) {
        Value file = Call(kslFunc_file_text_open_read, system, other, fileName);
        while (!Call(kslFunc_file_text_eof, system, other, file).True()) {
            Call(kslFunc_ds_list_add, system, other, lines, Call(kslFunc_file_text_read_string, system, other, file));
            Call(kslFunc_file_text_readln, system, other, file);
        }
        Call(kslFunc_file_text_close, system, other, file);
    }
    double size = Call(kslFunc_ds_list_size, system, other, lines).Real();
    if (Is(system, kslVar_earningsBooked) && size > 1) Call(kslFunc_ds_list_delete, system, other, lines, --size);
    if (size < 1) Call(kslFunc_ds_list_add, system, other, lines, 0);
    Call(kslFunc_ds_list_replace, system, other, lines, 0, Text(system, other, Get(system, kslVar_totalCoinsCollected)));
    Value period = Get(system, kslVar_powerOnDate);
    period += Value(" - ");
    period += end;
    period += Value(" = ");
    period += Text(system, other, Get(system, kslVar_coinsCollected));
    Call(kslFunc_ds_list_add, system, other, lines, period);

    Value file = Call(kslFunc_file_text_open_write, system, other, fileName);
    size = Call(kslFunc_ds_list_size, system, other, lines).Real();
    for (double i = 0; i < size; ++i) {
        Value line = Call(kslFunc_ds_list_find_value, system, other, lines, i);
        if (echo) Debug(system, other, line);
        Call(kslFunc_file_text_write_string, system, other, file, line);
        Call(kslFunc_file_text_writeln, system, other, file);
    }
    // Only a ledger that reached the disk holds this period's line.
    if (Eq(Call(kslFunc_file_text_close, system, other, file).Real(), 0)) Set(system, kslVar_earningsBooked, 1);
    Call(kslFunc_ds_list_destroy, system, other, lines);
}

}  // namespace

void readEarnings(CInstance* self, CInstance* other, const Value& fileName) {
    ScriptTraceScope trace("ksl_Script_readEarnings");
    for (With w(self, other, obj::System); w.Next();) {
        if (!Call(kslFunc_file_exists, self, other, fileName).True()) continue;
        Value file = Call(kslFunc_file_text_open_read, self, other, fileName);
        Set(self, kslVar_totalCoinsCollected, Call(kslFunc_file_text_read_real, self, other, file));
        Call(kslFunc_file_text_close, self, other, file);
    }
}

void writeEarnings(CInstance* self, CInstance* other, const Value& fileName) {
    ScriptTraceScope trace("ksl_Script_writeEarnings");
    for (With w(self, other, obj::System); w.Next();) {
        Value line("writing earnings to ");
        line += fileName;
        Debug(self, other, line);
        Set(self, kslVar_powerOffDate, Today(self, other));
        BookPeriod(self, other, fileName, Get(self, kslVar_powerOffDate), true);
    }
}

// The ledger is rewritten with every coin, so that a cabinet switched off
// at the mains keeps what it took; the booking at the end replaces it.
void insertCoin(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_insertCoin");
    for (With w(self, other, obj::System); w.Next();) {
        for (const CompiledNameCell* var : {&kslVar_coins, &kslVar_coinsCollected, &kslVar_totalCoinsCollected}) {
            Add(self, *var, 1);
        }
        Value line("added a coin! now at ");
        line += Text(self, other, Get(self, kslVar_coins));
        Debug(self, other, line);
        BookPeriod(self, other, kLedger, Today(self, other), false);
    }
}

bool hasEnoughCoins(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_hasEnoughCoins");
    for (With w(self, other, obj::System); w.Next();) {
        return Ge(Real(self, kslVar_coins), Real(self, kslVar_coinsPerPlay));
    }
    return false;
}

// The balance is not checked: callers ask hasEnoughCoins first.
void spendCoins(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_spendCoins");
    for (With w(self, other, obj::System); w.Next();) Add(self, kslVar_coins, -Real(self, kslVar_coinsPerPlay));
}

// string() writes a whole real without decimals, any other with two: a
// "." marks a quotient that is not whole. Fractions are not reduced.
Value fraction(CInstance* self, CInstance* other, double a, double b) {
    ScriptTraceScope trace("ksl_Script_fraction");
    Value quotient = Text(self, other, a / b);
    if (!std::strchr(quotient.Text(), '.')) return quotient;
    Value out;
    if (Le(a, b)) {
        out = Text(self, other, a);
    } else {
        const double whole = std::floor(a / b);
        out = Text(self, other, whole);
        out += Value(" ");
        out += Text(self, other, a - b * whole);
    }
    out += Value("/");
    out += Text(self, other, b);
    return out;
}

Value pressStart(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_pressStart");
    for (With w(self, other, obj::System); w.Next();) {
        if (!Is(self, kslVar_arcadeCabinet)) continue;
        Value credits = fraction(self, other, Real(self, kslVar_coins), Real(self, kslVar_coinsPerPlay));
        if (hasEnoughCoins(self, other)) {
            Value prompt("press start##credits ");
            prompt += credits;
            return prompt;
        }
        Value prompt("insert coin#");
        prompt += credits;
        prompt += Value(" credits");
        return prompt;
    }
    return Value("press start");
}

}  // namespace ksl

KSL_SCRIPT(readEarnings)
KSL_SCRIPT(writeEarnings)
KSL_SCRIPT(insertCoin)
KSL_SCRIPT(hasEnoughCoins)
KSL_SCRIPT(spendCoins)
KSL_SCRIPT(fraction)
KSL_SCRIPT(pressStart)
