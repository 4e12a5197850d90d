/*
 * Turns recipe text into a tree of statements. Lines are split into words, and a line whose first
 * word is on the caller's block list opens a nested list that the following lines fill until
 * "end". Two stacks kept in step follow the nesting, and a fault inside the text is thrown as a
 * RecipeError that starts with the file and line. Expressions and colours stay plain text at this
 * stage.
 */
#include "Recipe.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace art {

namespace {

std::vector<Word> SplitLine(const std::string& line, const std::string& where) {
    std::vector<Word> words;
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // A "#" that starts a word opens a comment only before a space, another "#" or the line's
        // end, so "#ff0000" stays a word.
        if (c == '#' && (i + 1 == line.size() || line[i + 1] == ' ' || line[i + 1] == '#')) break;
        Word w;
        if (c == '"') {
            size_t close = line.find('"', i + 1);
            if (close == std::string::npos) throw RecipeError(where + "a text lacks its closing quote");
            w.text = line.substr(i + 1, close - i - 1);
            w.quoted = true;
            i = close + 1;
        } else {
            // A word runs to the next blank outside parentheses, so that
            // "(a + b)" and "rgb(f * 2, 0, 0)" stay one word.
            int depth = 0;
            size_t start = i;
            for (; i < line.size(); ++i) {
                char d = line[i];
                if (depth == 0 && (d == ' ' || d == '\t' || d == '\r')) break;
                if (d == '(') ++depth;
                if (d == ')' && --depth < 0) throw RecipeError(where + "a \")\" has no \"(\"");
            }
            if (depth != 0) throw RecipeError(where + "a \"(\" is never closed");
            w.text = line.substr(start, i - start);
        }
        words.push_back(std::move(w));
    }
    return words;
}

}  // namespace

const std::vector<std::string>& ArtBlocks() {
    static const std::vector<std::string> blocks = {"sprite", "fencer", "background", "pose", "repeat", "if"};
    return blocks;
}

std::vector<Statement> ReadRecipeText(const std::string& text, const std::string& file,
                                      const std::vector<std::string>& blocks) {
    std::vector<Statement> top;
    // The open blocks, innermost last; each points at the list it fills.
    std::vector<std::vector<Statement>*> open{&top};
    // The pointers in both stacks stay valid because a list grows only while it is the innermost:
    // blocks inside it have been popped by then, so a reallocation moves nothing that is still
    // pointed at.
    std::vector<Statement*> owners;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::string where = file + ":" + std::to_string(number) + ": ";
        std::vector<Word> words = SplitLine(line, where);
        if (words.empty()) continue;
        const std::string& keyword = words[0].text;
        if (keyword == "end") {
            if (owners.empty()) throw RecipeError(where + "\"end\" closes no block");
            owners.pop_back();
            open.pop_back();
            continue;
        }
        if (keyword == "else") {
            // After one "else" the open list is no longer the body, so a second "else" is refused
            // too.
            if (owners.empty() || owners.back()->Keyword() != "if" || open.back() != &owners.back()->body)
                throw RecipeError(where + "\"else\" outside an \"if\"");
            open.back() = &owners.back()->otherwise;
            continue;
        }
        Statement s;
        s.file = file;
        s.line = number;
        s.words = std::move(words);
        open.back()->push_back(std::move(s));
        Statement* added = &open.back()->back();
        // `keyword` still refers to the first word: moving a vector hands over its elements in
        // place, and the string now lives in the added statement.
        if (std::find(blocks.begin(), blocks.end(), keyword) != blocks.end()) {
            owners.push_back(added);
            open.push_back(&added->body);
        }
    }
    if (!owners.empty())
        throw RecipeError(owners.back()->Where() + "\"" + owners.back()->Keyword() + "\" is never closed by \"end\"");
    return top;
}

std::vector<Statement> ReadRecipeFile(const std::string& path, const std::vector<std::string>& blocks) {
    // Read as raw bytes; the "\r" of a CRLF line end reaches SplitLine, which skips it as a blank.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw RecipeError(path + ": cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    return ReadRecipeText(text.str(), path, blocks);
}

}  // namespace art
