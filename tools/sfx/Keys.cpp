/*
 * Reads the settings of recipe statements and splits pattern texts. Keys::Parse groups the words
 * after the leading ones by key and parses the number expressions, while Number evaluates them
 * later against the caller's scope. Errors in expressions are caught and raised again through
 * Fail, which puts the statement's place in front. SplitCells builds on SplitWords to expand
 * repeated cells.
 */
#include "Keys.h"

#include <cstring>
#include <stdexcept>

namespace sfx {

// `where` must bring its own separator, as nothing is put between the two texts. Since this never
// returns, functions that end in a call to it need no return value there.
void Fail(const std::string& where, const std::string& why) { throw art::RecipeError(where + why); }

// With `from` 1, "saw freq 220 110 decay 0.3" gives freq two values and decay one: "decay" ends
// the run of freq because it is in the table.
Keys Keys::Parse(const art::Statement& s, size_t from, const std::vector<KeySpec>& table) {
    auto find = [&](const std::string& word) -> const KeySpec* {
        for (const KeySpec& k : table) {
            if (word == k.name) return &k;
        }
        return nullptr;
    };
    Keys keys;
    keys.where = s.Where();
    size_t i = from;
    while (i < s.words.size()) {
        const art::Word& word = s.words[i];
        // A quoted word is never a key, so a text value may be spelt like one.
        const KeySpec* spec = word.quoted ? nullptr : find(word.text);
        if (spec == nullptr) Fail(keys.where, "\"" + word.text + "\" is not a setting of \"" + s.Keyword() + "\"");
        if (keys.Has(spec->name)) Fail(keys.where, "\"" + word.text + "\" is given twice");
        // Creates the entry even if no value follows, so that Has finds a key that takes none. The
        // test for a repeated key must therefore come before this.
        std::vector<Value>& values = keys.values_[spec->name];
        const size_t most = std::strlen(spec->kinds);
        // Leaves i on the next key or at the end, which is why the outer loop does not advance it.
        for (++i; i < s.words.size() && (s.words[i].quoted || find(s.words[i].text) == nullptr); ++i) {
            // Tested before `kinds` is indexed below, so each value has its letter.
            if (values.size() == most) Fail(keys.where, "\"" + word.text + "\" takes at most " + std::to_string(most) + " values");
            Value v;
            v.text = s.words[i].text;
            v.isNumber = spec->kinds[values.size()] == 'n';
            if (v.isNumber) {
                // Parsing now reports a malformed expression even if its value is never asked for.
                try {
                    v.expr = art::Expr::Parse(v.text);
                } catch (const std::runtime_error& e) {
                    Fail(keys.where, "\"" + word.text + "\": " + e.what());
                }
            }
            values.push_back(std::move(v));
        }
        if (values.size() < static_cast<size_t>(spec->least))
            Fail(keys.where, "\"" + word.text + "\" needs " + std::to_string(spec->least) + " values");
    }
    return keys;
}

// Gives 0 both for an absent key and for one without values; Has tells them apart.
size_t Keys::Count(const std::string& key) const {
    auto found = values_.find(key);
    return found == values_.end() ? 0 : found->second.size();
}

double Keys::Number(const std::string& key, size_t index, const art::Scope& scope, double fallback) const {
    auto found = values_.find(key);
    if (found == values_.end() || index >= found->second.size()) return fallback;
    try {
        // Evaluated anew on each call, so the result follows the scope passed in. A text value
        // keeps its default expression and yields 0, not the fallback.
        return found->second[index].expr.Eval(scope);
    } catch (const std::runtime_error& e) {
        Fail(where, "\"" + key + "\": " + e.what());
    }
}

std::string Keys::Text(const std::string& key, size_t index, const std::string& fallback) const {
    auto found = values_.find(key);
    if (found == values_.end() || index >= found->second.size()) return fallback;
    // The word as written, also for a number: its expression is not evaluated.
    return found->second[index].text;
}

// Index 0 is the keyword, so the first value is at 1. The word is parsed on each call, unlike the
// values held in Keys.
double EvalWord(const art::Statement& s, size_t index, const art::Scope& scope) {
    if (index >= s.words.size()) Fail(s.Where(), "\"" + s.Keyword() + "\" lacks a value");
    try {
        return art::Expr::Parse(s.words[index].text).Eval(scope);
    } catch (const std::runtime_error& e) {
        Fail(s.Where(), "\"" + s.Keyword() + "\": " + e.what());
    }
}

std::string QuotedText(const art::Statement& s) {
    if (s.words.size() != 2 || !s.words[1].quoted) Fail(s.Where(), "\"" + s.Keyword() + "\" takes one \"quoted text\"");
    return s.words[1].text;
}

std::vector<std::string> SplitWords(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    int depth = 0;
    for (char c : text) {
        // Blanks inside parentheses stay in the word: "a f(1, 2) b" splits into "a", "f(1, 2)" and
        // "b".
        if (c == '(') ++depth;
        if (c == ')') --depth;
        if (depth == 0 && (c == ' ' || c == '\t')) {
            // A run of blanks gives no empty words.
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    // The last word has no blank after it to close it.
    if (!word.empty()) words.push_back(word);
    return words;
}

std::vector<std::string> SplitCells(const std::string& text, const std::string& where) {
    std::vector<std::string> cells;
    for (const std::string& word : SplitWords(text)) {
        if (word == "|") continue;
        const size_t star = word.find('*');
        if (star == std::string::npos) {
            cells.push_back(word);
            continue;
        }
        const std::string count = word.substr(star + 1);
        // At most three digits keeps the count within 999, so std::stoi cannot overflow. "*4",
        // "A4*" and "A4*2*3" are refused, the last because its count would be "2*3".
        if (star == 0 || count.empty() || count.size() > 3 || count.find_first_not_of("0123456789") != std::string::npos)
            Fail(where, "\"" + word + "\" is not a cell repeated a number of times");
        // "A4*3" adds three cells "A4"; a count of 0 adds none.
        cells.insert(cells.end(), static_cast<size_t>(std::stoi(count)), word.substr(0, star));
    }
    return cells;
}

}  // namespace sfx
