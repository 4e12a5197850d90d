#pragma once
// Statements of the sound recipes take their settings as keys after their
// leading words: "saw freq 220 110 decay 0.3 lowpass 900". A key runs to the
// next word that is a key; its values are expressions ("n") or texts ("t")
// as its entry in the table says.

#include <map>
#include <string>
#include <vector>

#include "art/Expr.h"
#include "art/Recipe.h"

namespace sfx {

struct KeySpec {
    const char* name;
    const char* kinds;  // one letter a value: n number, t text
    int least;          // values it needs at least
};

class Keys {
public:
    // Parses words[from ...] of the statement; throws art::RecipeError naming
    // the statement for an unknown key, a missing or extra value, or an
    // expression that does not parse.
    static Keys Parse(const art::Statement& s, size_t from, const std::vector<KeySpec>& table);

    bool Has(const std::string& key) const { return values_.count(key) != 0; }
    size_t Count(const std::string& key) const;
    // Value `index` of the key, or `fallback` when the key or that value is absent.
    double Number(const std::string& key, size_t index, const art::Scope& scope, double fallback) const;
    std::string Text(const std::string& key, size_t index, const std::string& fallback = "") const;

    std::string where;  // "file:line: " of the statement

private:
    struct Value {
        std::string text;
        bool isNumber = false;
        art::Expr expr = art::Expr::Number(0);
    };
    std::map<std::string, std::vector<Value>> values_;
};

// Evaluates one expression word of a statement, naming it on failure.
double EvalWord(const art::Statement& s, size_t index, const art::Scope& scope);

// The one "quoted text" a statement such as "by" takes.
std::string QuotedText(const art::Statement& s);

// Splits a text into words at blanks outside parentheses.
std::vector<std::string> SplitWords(const std::string& text);

// The cells of a pattern: words, without the "|" bar lines, "c*n" standing
// for n cells c. Throws art::RecipeError for a bad count.
std::vector<std::string> SplitCells(const std::string& text, const std::string& where);

[[noreturn]] void Fail(const std::string& where, const std::string& why);

}  // namespace sfx
