// Input schemes: blank on creation, edited by id, copied apart from their
// source, and kept in ini sections that read back text for text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GameRun.h"
#include "support/ConsoleCapture.h"
#include "support/TempSandbox.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/expressions/InputNodes.h"
#include "zq/inputs/InputSchemes.h"
#include "zq/inputs/NamedInputs.h"

namespace {

using namespace ksl;

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = 0; (at = text.find(part, at)) != std::string::npos; ++at) ++n;
    return n;
}

std::string Text(const Value& v) { return v.IsString() ? v.Text() : "<undefined>"; }

// The game's buttons 0 to 10 (its two "jump" buttons share one name), and
// two axes and two positions of the test's own.
void DefineMore(CInstance* self) {
    zq_axis_define(self, self, 1, "Steer", "gx", 0.2, 100);
    zq_axis_define(self, self, 2, "Aim", "", 0.2, 100);
    zq_pos_define(self, self, 1, 0, 10, "Depth", "", 1);
    zq_pos_define(self, self, 2, 0, 10, "Zoom", "", 1);
}

// Every input as text, by kind and id.
struct Binding {
    Value (*get)(CInstance*, CInstance*, const Value&, const Value&);
    void (*set)(CInstance*, CInstance*, const Value&, const Value&, const Value&);
    double id;
    const char* text;
};
const std::vector<Binding>& Bindings() {
    static const std::vector<Binding> rows = {
        {zq_scheme_get_button, zq_scheme_set_button, 0, "left || gpl"},
        {zq_scheme_get_button, zq_scheme_set_button, 1, "right"},
        {zq_scheme_get_button, zq_scheme_set_button, 2, "'up'"},
        {zq_scheme_get_button, zq_scheme_set_button, 3, "down && !shift"},
        {zq_scheme_get_button, zq_scheme_set_button, 5, "does not parse ("},
        {zq_scheme_get_button, zq_scheme_set_button, 8, "space"},
        {zq_scheme_get_button, zq_scheme_set_button, 9, "escape"},
        {zq_scheme_get_button, zq_scheme_set_button, 10, "enter"},
        {zq_scheme_get_axis, zq_scheme_set_axis, 1, "g1alx"},
        {zq_scheme_get_axis, zq_scheme_set_axis, 2, "-mx"},
        {zq_scheme_get_pos, zq_scheme_set_pos, 1, "m1 - m2"},
        {zq_scheme_get_pos, zq_scheme_set_pos, 2, "mwheel"},
    };
    return rows;
}

// Written to a section of a file, closed, opened and read into a new
// scheme: every text comes back; the two "jump" buttons share their key,
// so both read what was written last (button 8's). A section that is not
// there, or keys that are not, read as empty texts.
TEST(ZqSchemes, AnIniRoundTripOfEveryInput) {
    TempSandbox sandbox;
    gametest::InGame("", [](CInstance* self) {
        DefineMore(self);
        Value scheme = zq_scheme_create(self, self);
        for (const Binding& b : Bindings()) b.set(self, self, scheme, b.id, b.text);
        zq_scheme_set_button(self, self, scheme, 4, "x");
        Call(kslFunc_ini_open, self, self, "controls.ini");
        zq_scheme_write_ini(self, self, scheme, "P1");
        zq_scheme_write_ini(self, self, zq_scheme_create(self, self), "P2");
        Call(kslFunc_ini_close, self, self);

        Call(kslFunc_ini_open, self, self, "controls.ini");
        Value back = zq_scheme_create(self, self);
        zq_scheme_read_ini(self, self, back, "P1");
        for (const Binding& b : Bindings()) EXPECT_EQ(Text(b.get(self, self, back, b.id)), b.text) << b.id;
        EXPECT_EQ(Text(zq_scheme_get_button(self, self, back, 4)), "space") << "the shared key holds the last text";
        EXPECT_TRUE(Call(kslFunc_ini_key_exists, self, self, "P2", "Zoom").True()) << "a blank scheme writes empty texts";

        Value blank = zq_scheme_copy(self, self, back);
        zq_scheme_read_ini(self, self, blank, "P9");
        for (const Binding& b : Bindings()) {
            EXPECT_EQ(Text(b.get(self, self, blank, b.id)), "") << b.id;
            EXPECT_EQ(zq_input_node_exec(self, self, zq_scheme_get_button_node(self, self, blank, 0), 0, 0).Real(), 0);
        }
        Call(kslFunc_ini_close, self, self);
    });
    EXPECT_EQ(TempSandbox::ReadFile(sandbox.save + "controls.ini").find("\r\nSteer=\"g1alx\"\r\n") != std::string::npos, true)
        << "the key is the display name, the value the text in quotes";
}

// A text holding a double quote (or a line break) would come back cut at
// it: its key is not written, with one warning, and the rest are.
TEST(ZqSchemes, AKeyThatWouldNotReadBackIsPassedOver) {
    TempSandbox sandbox;
    gametest::InGame("", [](CInstance* self) {
        DefineMore(self);
        Value scheme = zq_scheme_create(self, self);
        zq_scheme_set_axis(self, self, scheme, 1, "\"gx\"");
        zq_scheme_set_axis(self, self, scheme, 2, "gy");
        zq_scheme_set_pos(self, self, scheme, 1, "m1\n");
        ConsoleCapture console;
        Call(kslFunc_ini_open, self, self, "controls.ini");
        zq_scheme_write_ini(self, self, scheme, "P1");
        EXPECT_FALSE(Call(kslFunc_ini_key_exists, self, self, "P1", "Steer").True());
        EXPECT_FALSE(Call(kslFunc_ini_key_exists, self, self, "P1", "Depth").True());
        EXPECT_STREQ(Call(kslFunc_ini_read_string, self, self, "P1", "Aim", "").Text(), "gy");
        Call(kslFunc_ini_close, self, self);
        EXPECT_EQ(Count(console.text, "[zq:Warning] \"Steer\" is not written"), 1) << console.text;
        EXPECT_EQ(Count(console.text, "[zq:Warning] \"Depth\" is not written"), 1) << console.text;
    });
}

// A new scheme is blank; a copy shares no node and no data array with its
// source; a copy made after more inputs were defined has blank nodes for
// them, while the older scheme has none (get gives undefined, set and the
// ini pass it over).
TEST(ZqSchemes, BlankSchemesCopiesAndLaterInputs) {
    gametest::InGame("", [](CInstance* self) {
        Value source = zq_scheme_create(self, self);
        for (double id = 0; id <= 10; ++id) {
            if (id == 6 || id == 7) continue;  // no game input has these
            EXPECT_EQ(Text(zq_scheme_get_button(self, self, source, id)), "") << id;
        }
        EXPECT_EQ(zq_input_node_exec(self, self, zq_scheme_get_button_node(self, self, source, 0), 0, 0).Real(), 0);
        zq_scheme_set_button(self, self, source, 0, "a");
        zq_scheme_set_data(self, self, source, 2, "two");
        EXPECT_TRUE(zq_scheme_get_data(self, self, source, 7).IsUndefined()) << "past the end";

        zq_button_define(self, self, 30, "late", "b");
        Value copy = zq_scheme_copy(self, self, source);
        EXPECT_EQ(Text(zq_scheme_get_button(self, self, copy, 0)), "a");
        EXPECT_EQ(Text(zq_scheme_get_data(self, self, copy, 2)), "two");
        EXPECT_EQ(Text(zq_scheme_get_button(self, self, copy, 30)), "") << "a blank node for the later button";
        zq_scheme_set_button(self, self, copy, 0, "c");
        zq_scheme_set_button(self, self, source, 1, "d");
        zq_scheme_set_data(self, self, copy, 2, "changed");
        zq_scheme_set_data(self, self, copy, 4, "more");
        EXPECT_EQ(Text(zq_scheme_get_button(self, self, source, 0)), "a");
        EXPECT_EQ(Text(zq_scheme_get_button(self, self, copy, 1)), "");
        EXPECT_EQ(Text(zq_scheme_get_data(self, self, source, 2)), "two");
        EXPECT_TRUE(zq_scheme_get_data(self, self, source, 4).IsUndefined());
        EXPECT_FALSE(Same(zq_scheme_get_button_node(self, self, source, 0), zq_scheme_get_button_node(self, self, copy, 0)));
        // The node handed out is the scheme's own.
        zq_input_node_set_expr(self, self, zq_scheme_get_button_node(self, self, copy, 30), "e");
        EXPECT_EQ(Text(zq_scheme_get_button(self, self, copy, 30)), "e");
        // The source was made before the late button.
        ConsoleCapture console;
        EXPECT_TRUE(zq_scheme_get_button(self, self, source, 30).IsUndefined());
        zq_scheme_set_button(self, self, source, 30, "f");
        EXPECT_TRUE(zq_scheme_get_button_node(self, self, source, 30).IsUndefined());
        EXPECT_EQ(console.text, "") << "a known id: no warning";
    });
}

// An id the kind does not know: get and set warn once each while warnings
// are on and never while off; set changes nothing; the node getters are
// silent.
TEST(ZqSchemes, UnknownIds) {
    gametest::InGame("", [](CInstance* self) {
        DefineMore(self);
        Value scheme = zq_scheme_create(self, self);
        zq_scheme_set_pos(self, self, scheme, 1, "m1");
        ConsoleCapture console;
        EXPECT_TRUE(zq_scheme_get_axis(self, self, scheme, 9).IsUndefined());
        EXPECT_EQ(Count(console.text, "[zq:"), 1);
        EXPECT_EQ(Count(console.text, "[zq:Warning] \"9\" is not a known axis."), 1);
        console.Clear();
        zq_scheme_set_pos(self, self, scheme, 9, "m2");
        zq_scheme_set_button(self, self, scheme, 7, "m2");
        EXPECT_EQ(Count(console.text, "[zq:Warning] \"9\" is not a known position."), 1);
        EXPECT_EQ(Count(console.text, "[zq:Warning] \"7\" is not a known button."), 1);
        EXPECT_EQ(Text(zq_scheme_get_pos(self, self, scheme, 1)), "m1");
        EXPECT_EQ(Text(zq_scheme_get_pos(self, self, scheme, 2)), "");
        console.Clear();
        EXPECT_TRUE(zq_scheme_get_axis_node(self, self, scheme, 9).IsUndefined());
        EXPECT_TRUE(zq_scheme_get_pos_node(self, self, scheme, 9).IsUndefined());
        EXPECT_TRUE(zq_scheme_get_button_node(self, self, scheme, 7).IsUndefined());
        SetGlobal(kslVar_g_zq_debug_warnings, 0);
        EXPECT_TRUE(zq_scheme_get_axis(self, self, scheme, 9).IsUndefined());
        SetGlobal(kslVar_g_zq_debug_warnings, 1);
        EXPECT_EQ(console.text, "");
    });
}

}  // namespace
