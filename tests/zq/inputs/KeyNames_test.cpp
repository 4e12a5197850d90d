// Key names: every code 0 to 255 named, names and aliases back to codes,
// and every alias an input name of the expression language.
#include <gtest/gtest.h>

#include "game/GameRun.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/expressions/ExpressionParser.h"
#include "zq/expressions/ExpressionTree.h"
#include "zq/inputs/KeyNames.h"

namespace {

using namespace ksl;

TEST(ZqKeyNames, CodesNamesAndAliases) {
    gametest::InGame("", [](CInstance* self) {
        // Lookup ignores case, and several names may share a code. "key" with a number stands for
        // that code, so "key7" gives 7, but only up to 255: "key256" and the empty text give -1.
        struct Code {
            const char* name;
            double code;
        } const codes[] = {{"Escape", 27}, {"escape", 27}, {"esc", 27}, {"Enter", 13}, {"return", 13}, {"sysrq", 44},
                           {"/", 111}, {"?", 191}, {"-", 109}, {"_", 189}, {"0", 48}, {"num0", 96}, {"NUMPAD0", 96},
                           {"numperiod", 110}, {"key7", 7}, {"Key65", 65}, {"key256", -1}, {"", -1}, {"`", 192},
                           {"|", 220}, {"\"", 222}, {"digit5", 53}, {"F24", 135}};
        for (const Code& c : codes) EXPECT_EQ(zq_input_key_get_code(self, self, c.name), c.code) << c.name;
        // A code without a name of its own gets "Key" and its number, as 108 does. Outside the
        // table the word is in lower case, and a fraction shows two decimals: 2.5 gives "key2.50".
        struct Name {
            double code;
            const char* name;
        } const names[] = {{65, "A"}, {112, "F1"}, {135, "F24"}, {96, "Numpad0"}, {108, "Key108"}, {189, "Underscore"},
                           {0, "Key0"}, {255, "Key255"}, {256, "key256"}, {-1, "key-1"}, {2.5, "key2.50"}};
        for (const Name& n : names) EXPECT_STREQ(zq_input_key_get_name(self, self, n.code).Text(), n.name) << n.code;
        // Every code: a name of letters and digits that leads back to it.
        for (double code = 0; code <= 255; ++code) {
            // Copied into a string, as the Value that holds the text is a temporary and the name
            // is used again below.
            std::string name = zq_input_key_get_name(self, self, code).Text();
            ASSERT_FALSE(name.empty());
            // The cast matters because isalpha is undefined for negative char values.
            EXPECT_TRUE(isalpha(static_cast<unsigned char>(name[0]))) << name;
            EXPECT_EQ(zq_input_key_get_code(self, self, name.c_str()), code) << name;
        }
        // The list: 480 entries, "/" twice, from "escape" to "key255";
        // each alias (quoted) parses to its own key.
        Value list = Global(kslVar_g_zq_input_key_listLq);
        double n = gametest::Builtin("ds_list_size", list).Real();
        // An ASSERT, since the indexes below rest on this size: the last entry is at 479.
        ASSERT_EQ(n, 480);
        EXPECT_STREQ(gametest::Builtin("ds_list_find_value", list, 0).Text(), "escape");
        EXPECT_STREQ(gametest::Builtin("ds_list_find_value", list, 5).Text(), "return");
        EXPECT_STREQ(gametest::Builtin("ds_list_find_value", list, n - 1).Text(), "key255");
        for (double i = 0; i < n; ++i) {
            std::string alias = gametest::Builtin("ds_list_find_value", list, i).Text();
            // Quotes keep aliases such as "-" from being read as operators. The double quote
            // itself goes in single quotes, since it would end a text in double ones.
            std::string quoted = alias == "\"" ? "'\"'" : "\"" + alias + "\"";
            Value tree = zq_input_parse_text(self, self, quoted.c_str());
            EXPECT_TRUE(zq_input_leaf_equals(tree, zq_input_leaf_InKey(zq_input_key_get_code(self, self, alias.c_str()))))
                << alias;
        }
        // A second start frees the first one's tables and builds them anew.
        double tables = GlobalReal(kslVar_g_zq_input_key_names), aliases = GlobalReal(kslVar_g_zq_input_key_listLq);
        zq_input_key_init(self, self);
        double names2 = GlobalReal(kslVar_g_zq_input_key_names), aliases2 = GlobalReal(kslVar_g_zq_input_key_listLq);
        // A freed id may be handed out again, so an equal id passes; if the ids differ, the old
        // table must no longer exist.
        EXPECT_TRUE(names2 == tables || !gametest::Builtin("ds_exists", tables, 1).True());
        EXPECT_TRUE(aliases2 == aliases || !gametest::Builtin("ds_exists", aliases, 2).True());
        // Still 480 and not 960: the second start fills a fresh list and does not add to the old
        // one.
        EXPECT_EQ(gametest::Builtin("ds_list_size", Global(kslVar_g_zq_input_key_listLq)).Real(), 480);
        EXPECT_EQ(zq_input_key_get_code(self, self, "esc"), 27);
    });
}

}  // namespace
