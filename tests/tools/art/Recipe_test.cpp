// The recipe language: arithmetic, shapes on exact pixels, and faults that
// stop the build naming the file, the line and the sprite.
#include <gtest/gtest.h>

#include <string>

#include "art/Art.h"
#include "art/Expr.h"
#include "support/TempSandbox.h"

namespace {

TEST(ArtExpr, Evaluates) {
    art::Scope scope;
    scope.values = {{"f", 3}, {"n", 8}};
    // With f = 3 and n = 8, most rows pin a rule of precedence or of a function. Minus binds to f
    // alone, so "-f + 10" is 7, where -(f + 10) would be -13. Comparisons and "!" give 1 or 0 as
    // plain numbers, round takes 2.5 up to 3, and cos reads degrees.
    const std::pair<const char*, double> cases[] = {
        {"1 + 2 * 3", 7},     {"(1 + 2) * 3", 9},  {"-f + 10", 7},       {"f % 2", 1},
        {"f >= 3 && f <= 5", 1}, {"f < 3 || n == 8", 1}, {"!f", 0},       {"f == 2 ? 10 : 20", 20},
        {"max(f, n) - min(f, n)", 5}, {"clamp(12, 0, n)", 8}, {"round(2.5)", 3}, {"cos(180)", -1},
    };
    for (auto [text, value] : cases) EXPECT_NEAR(art::Expr::Parse(text).Eval(scope), value, 1e-12) << text;
}

TEST(ArtExpr, RejectsWhatItCannotRead) {
    art::Scope scope;
    // These four fail in Parse itself, before a scope comes into play: an open bracket, a missing
    // operand, an unknown character and a choice without its second branch.
    for (const char* text : {"(1 + 2", "1 +", "3 $ 4", "f ? 1"}) EXPECT_THROW(art::Expr::Parse(text), std::runtime_error) << text;
    // Parse and Eval share one statement here, so either may throw. The empty scope holds no g,
    // and sin is given one argument too many.
    EXPECT_THROW(art::Expr::Parse("g + 1").Eval(scope), std::runtime_error);
    EXPECT_THROW(art::Expr::Parse("sin(1, 2)").Eval(scope), std::runtime_error);
    EXPECT_THROW(art::Expr::Parse("rand(0, 1)").Eval(scope), std::runtime_error);  // no generator here
}

// A folder of recipes for MakeArt: a list and one recipe file.
std::string Folder(TempSandbox& box, const std::string& list, const std::string& recipe) {
    // Both paths are fixed, so a box holds one recipe folder at a time. The background test calls
    // this twice on one box to swap in its second recipe.
    TempSandbox::WriteFile(box.root + "/art/sprites.txt", list);
    TempSandbox::WriteFile(box.root + "/art/test.art", recipe);
    return box.root + "/art";
}

// Joints are x and y from the origin with y growing downwards, so the head at -23 is above the
// foot at -1. The text must stay four lines long, because the fault test adds 4 to the line
// numbers it expects.
const char* const kPose =
    "pose stand\n"
    "  head 0 -23 neck 0 -20 hip 0 -12 elbowF 1 -14 handF 2 -9 elbowB -1 -14\n"
    "  handB -1 -9 kneeF 1 -6 footF 1 -1 kneeB -1 -6 footB -2 -1\n"
    "end\n";

TEST(ArtRecipe, AFaultNamesTheFileTheLineAndTheSprite) {
    struct Case {
        const char* list;
        const char* recipe;
        const char* message;  // what the error must hold
    };
    // Line numbers here count from the start of the case's own recipe. A message may be given in
    // part, since it is searched for in the error and not compared whole.
    const Case cases[] = {
        {"sA\n", "sprite sA\n  size 4 4\n  blob 1 2\nend\n", "test.art:3: sprite sA: knows no statement \"blob\""},
        {"sA\n", "sprite sA\n  size 4 4\n  rect 0 0 2 2 mauve\nend\n", "test.art:3: sprite sA: knows no colour \"mauve\""},
        {"sA\n", "sprite sA\n  size 4 4\n  disc (1 +) 1 1 #ffffff\nend\n", "test.art:3: sprite sA:"},
        {"sA\n", "sprite sA\n  size 4 4\n  rect 0 0 2 #ffffff\nend\n", "test.art:3: sprite sA: \"rect\" takes"},
        {"sA\n", "sprite sA\n  frames 2\nend\n", "test.art:1: sprite sA: needs a \"size\""},
        {"sA\n", "sprite sA\n  size 4 4\n", "test.art:1: \"sprite\" is never closed"},
        {"sA\n", "sprite sA\n  size 4 4\nend\nend\n", "test.art:4: \"end\" closes no block"},
        {"sA\nsB\n", "sprite sA\n  size 4 4\nend\n", "sprites.txt: lists sB, which no recipe makes"},
        {"sA\n", "sprite sA\n  size 4 4\nend\nsprite sB\n  size 4 4\nend\n", "test.art:4: sprite sB: is made but missing"},
        {"sA\nsA\n", "sprite sA\n  size 4 4\nend\n", "sprites.txt:2: lists sA a second time"},
        {"sM\n", "fencer sM\n  frames 2\n  hand med\n  key 0 crouchy\nend\n", "test.art:4: sprite sM: names the pose \"crouchy\""},
        {"sM\n", "fencer sM\n  frames 2\n  hand med\n  key 0 stand at 0 20\nend\n", "sprite sM: frame 0: the hand (8, -19)"},
        {"sM\n", "fencer sM\n  frames 2\n  hand sideways\n  key 0 stand\nend\n", "test.art:3: sprite sM: \"hand\" takes"},
        {"sM\n", "fencer sM\n  frames 2\n  hand med\n  key 1 stand\nend\n", "sprite sM: needs a first key at frame 0"},
    };
    for (const Case& c : cases) {
        TempSandbox box;
        // The pose goes before every recipe, even those that use none, so that one shift fits all
        // cases.
        std::string dir = Folder(box, c.list, std::string(kPose) + c.recipe);
        try {
            art::MakeArt(dir);
            ADD_FAILURE() << "no error for: " << c.recipe;
        } catch (const art::RecipeError& e) {
            // The pose takes the recipe's first four lines.
            std::string want = c.message, got = e.what();
            // Moves each expected line number past the pose: "test.art:3:" becomes "test.art:7:".
            // The 9 skips the length of "test.art:", and a colon must follow the number. Numbers
            // after "sprites.txt:" stay, as nothing is put before the list.
            for (size_t at = want.find("test.art:"); at != std::string::npos; at = want.find("test.art:", at + 1)) {
                size_t digits = at + 9, end = want.find(':', digits);
                want.replace(digits, end - digits, std::to_string(std::stoi(want.substr(digits, end - digits)) + 4));
            }
            EXPECT_NE(got.find(want), std::string::npos) << got << "\n  wanted: " << want;
        }
    }
}

// A shape lands on exactly the pixels it names, mirrored and turned maps
// included, and a fencer's hand sits where its rule puts it.
TEST(ArtRecipe, ShapesAndHandsLandOnTheirPixels) {
    TempSandbox box;
    std::string dir = Folder(box, "sR\nsM\nsT\n",
                             std::string(kPose) +
                                 "sprite sR\n  size 6 4\n  frames 2\n  if f == 1\n    mirror 2.5\n  end\n  rect 0 1 2 2 #ff0000\nend\n"
                                 "sprite sT\n  size 5 5\n  turn 90 2 2\n  line 2 2 4 2 #00ff00\nend\n"
                                 "fencer sM\n  frames 2\n  hand lunge-med\n  key 0 stand at 6 0\nend\n");
    // Results come in the order of the list, sR, sM, sT, although the recipe makes sT before sM.
    std::vector<art::SpriteArt> sprites = art::MakeArt(dir);
    ASSERT_EQ(sprites.size(), 3u);
    const art::SpriteArt& r = sprites[0];
    for (int f = 0; f < 2; ++f)
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) {
                // Mirroring about 2.5 sends column x to 5 - x, so in frame 1 columns 0 and 1 land
                // on 5 and 4. The "if" leaves frame 0 as drawn.
                bool inside = y >= 1 && y <= 2 && (f == 0 ? x <= 1 : x >= 4);
                EXPECT_EQ(r.frames[static_cast<size_t>(f)].Opaque(x, y), inside) << f << " " << x << "," << y;
            }
    // Turned a quarter counter-clockwise, a line to the right points up.
    const art::SpriteArt& t = sprites[2];
    // Turning about (2, 2) sends (3, 2) to (2, 1) and (4, 2) to (2, 0).
    EXPECT_TRUE(t.frames[0].Opaque(2, 0) && t.frames[0].Opaque(2, 1) && t.frames[0].Opaque(2, 2));
    EXPECT_FALSE(t.frames[0].Opaque(3, 2) || t.frames[0].Opaque(4, 2));
    // The thrust puts the hand 8 + 3 + 1 ahead in frame 0, 8 + 5 + 1 in frame 1.
    const art::SpriteArt& m = sprites[1];
    // One key at frame 0 still yields a hand for both frames. The pose stands 6 to the right, yet
    // that adds nothing to the hands' x, since the rule counts from the origin and not from the
    // body.
    ASSERT_EQ(m.hands.size(), 2u);
    EXPECT_DOUBLE_EQ(m.hands[0].x, 12);
    EXPECT_DOUBLE_EQ(m.hands[1].x, 14);
    EXPECT_DOUBLE_EQ(m.hands[1].y, -19);
}

// A background is drawn from shapes like a sprite, needs no list entry,
// keeps to one frame and is written with the source kdat reads.
TEST(ArtRecipe, BackgroundsAreOneFramePictures) {
    TempSandbox box;
    std::string dir = Folder(box, "sA\n",
                             "sprite sA\n  size 2 2\nend\n"
                             "background bMap\n  size 8 5\n  rect 0 0 8 5 #102030\n  rect 2 1 1 1 #ffffff\nend\n");
    // MakeArt returns the sprite alone and does not object that bMap is missing from the list, as
    // it would for a sprite.
    EXPECT_EQ(art::MakeArt(dir).size(), 1u);
    std::vector<art::SpriteArt> backgrounds = art::MakeBackgrounds(dir);
    ASSERT_EQ(backgrounds.size(), 1u);
    EXPECT_EQ(backgrounds[0].name, "bMap");
    ASSERT_EQ(backgrounds[0].frames.size(), 1u);
    EXPECT_TRUE(backgrounds[0].frames[0].Opaque(7, 4));
    art::WriteBackgrounds(backgrounds, box.root + "/out");
    EXPECT_EQ(TempSandbox::ReadFile(box.root + "/out/backgrounds/bMap.json"),
              "{\n  \"image\": \"backgrounds/bMap.png\"\n}\n");

    std::string twice = Folder(box, "sA\n", "sprite sA\n  size 2 2\nend\nbackground bMap\n  size 4 4\n  frames 2\nend\n");
    EXPECT_THROW(art::MakeBackgrounds(twice), art::RecipeError);
}

}  // namespace
