#pragma once
// The recipe files: lines of words, blocks opened by a keyword and closed by
// "end". A word may be a (parenthesised expression) with spaces inside, a
// "quoted text" or a #rrggbb colour; "# " starts a comment.

#include <stdexcept>
#include <string>
#include <vector>

namespace art {

// A fault in a recipe: the message already names the file, the line and,
// where there is one, the sprite.
struct RecipeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Word {
    std::string text;
    bool quoted = false;
};

struct Statement {
    std::string file;
    int line = 0;
    std::vector<Word> words;          // words[0] is the keyword
    std::vector<Statement> body;      // of a block
    std::vector<Statement> otherwise; // the "else" part of an "if"

    const std::string& Keyword() const { return words[0].text; }
    // "<file>:<line>: " for messages.
    std::string Where() const { return file + ":" + std::to_string(line) + ": "; }
};

// The keywords that open a block ("if" also takes an "else"); the art
// recipes' by default, the sound program passes its own.
const std::vector<std::string>& ArtBlocks();

// Reads one recipe file into its top-level statements; throws RecipeError.
std::vector<Statement> ReadRecipeFile(const std::string& path, const std::vector<std::string>& blocks = ArtBlocks());
// The same from text (tests), `file` naming it in messages.
std::vector<Statement> ReadRecipeText(const std::string& text, const std::string& file,
                                      const std::vector<std::string>& blocks = ArtBlocks());

}  // namespace art
