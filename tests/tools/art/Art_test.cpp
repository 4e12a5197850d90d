// The art the build writes into build/art: its geometry against the table
// in data/art, the masks, the sword overlays and hands as the game uses
// them, and the same bytes from every run.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "art/Art.h"
#include "kdat/Images.h"
#include "kdat/Json.h"
#include "support/BuildPaths.h"
#include "support/TempSandbox.h"

namespace {

const std::string kRecipes = SourceDir() + "/data/art";
const std::string kBuilt = BinaryDir() + "/art";

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

std::vector<std::string> ListedNames() {
    std::ifstream in(kRecipes + "/sprites.txt");
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> w = Words(line);
        if (!w.empty() && w[0][0] != '#') names.push_back(w[0]);
    }
    return names;
}

// One built sprite as kdat will read it.
struct Built {
    int frames = 0, width = 0, height = 0, xorigin = 0, yorigin = 0;
    std::string boxMode;
    std::vector<int> box;
    bool precise = false;
    kdat::Image strip;

    const uint8_t* Pixel(int frame, int x, int y) const {
        return &strip.rgba[(static_cast<size_t>(y) * strip.width + frame * width + x) * 4];
    }
};

Built Load(const std::string& name) {
    kdat::JsonDoc doc(kBuilt + "/sprites/" + name + ".json");
    kdat::Node j = doc.Root();
    Built b;
    b.frames = j.Int("frameCount", 1);
    b.xorigin = j.Need("origin").At(0).AsInt32();
    b.yorigin = j.Need("origin").At(1).AsInt32();
    b.boxMode = j.String("bboxMode", "automatic");
    if (j.Has("bbox"))
        for (size_t i = 0; i < 4; ++i) b.box.push_back(j.Get("bbox").At(i).AsInt32());
    b.precise = j.Bool("precise", false);
    b.strip = kdat::ReadPng(kBuilt + "/" + j.Need("strip").AsString());
    b.width = b.strip.width / b.frames;
    b.height = b.strip.height;
    return b;
}

// points.txt: "hand <body> <frame> x y" and "hilt <overlay> <frame> x y".
std::map<std::string, std::map<int, std::pair<double, double>>> Points(const std::string& kind) {
    std::ifstream in(kBuilt + "/points.txt");
    std::map<std::string, std::map<int, std::pair<double, double>>> points;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> w = Words(line);
        if (w.size() == 5 && w[0] == kind) points[w[1]][std::stoi(w[2])] = {std::stod(w[3]), std::stod(w[4])};
    }
    return points;
}

// The held sword's placement (x ahead of the origin, height above it) by
// the rules of the weapon placement, written here afresh from the rules so
// that the program and this test cannot share one mistake.
bool Placement(const std::string& rule, int f, double* x, double* height) {
    static const int swordX[16] = {3, 5, 7, 11, 13, 17, 17, 17, 17, 13, 11, 7, 5, 3, 0, 0};
    static const int fistX[14] = {0, 1, 2, 3, 4, 4, 5, 5, 5, 5, 4, 4, 3, 0};
    static const std::map<std::string, std::pair<double, double>> fixed = {
        {"hi", {8, 25}},          {"med", {8, 19}},   {"lo", {8, 12}},    {"crouch", {8, 6}}, {"raised", {8, 34}},
        {"down-stairs", {10, 8}}, {"up-hi", {6, 27}}, {"up-med", {6, 19}}};
    if (fixed.count(rule)) {
        *x = fixed.at(rule).first, *height = fixed.at(rule).second;
        return true;
    }
    if (rule == "fist") {
        *x = 8 + (f < 14 ? fistX[f] : 0), *height = 19;
        return true;
    }
    if (rule.rfind("lunge-", 0) == 0) {
        std::string stance = rule.substr(6);
        *height = stance == "hi" ? 25 : stance == "med" ? 19 : 12;
        *x = 8 + (f < 16 ? swordX[f] + (stance == "hi" ? 2 : 1) : 0);
        return true;
    }
    return false;
}

// The body sprites and the sword each one shows over itself.
const std::pair<const char*, const char*> kOverlays[] = {
    {"sManCatchFalling", "sSwordCatchFalling"},
    {"sManDiveKick", "sSwordDiveKick"},
    {"sManStandBlockDive", "sSwordStandBlockDive"},
    {"sManStandNStab", "sSwordStandNStab"},
    {"sManSweepTheLeg", "sSwordSweepTheLeg"},
    {"sManThrowMidAir", "sSwordThrowStanding"},
    {"sManThrowStanding", "sSwordThrowStanding"},
    {"sManSabreStandMed", "sSabreStandMed"},
    {"sManSpinSword", "sSwordSpin"},
    {"sManWeaponCockedForward", "sSwordThrowStanding"},
    {"sManFallOverForward", "sSwordFallOverForward"},
    {"sManGetUp", "sSwordGetUp"},
    {"sManHitByFlying", "sSwordHitByFlying"},
    {"sManMidairHitByFlying", "sSwordMidAirHitByFlying"},
    {"sManStomping", "sSwordStomping"},
    {"sManBackflip", "sSwordBackflip"},
    {"sManCrawl", "sSwordCrawl"},
    {"sManCrouchFall", "sSwordCrouchFall"},
    {"sManCrouchJump", "sSwordCrouchJump"},
    {"sManDiveKickSkid", "sSwordDivekickSkid"},
    {"sManEdgeJump", "sSwordEdgeJump"},
    {"sManFall", "sSwordFall"},
    {"sManHangOnEdgeFromMisJump", "sSwordHangOnEdgeFromMisJump"},
    {"sManHangOnEdgeFromRunUpWall", "sSwordHangOnEdgeFromRunUpWall"},
    {"sManHangOnEdgeIdle", "sSwordHangOnEdgeIdle"},
    {"sManHangOnEdgeLookUp", "sSwordHangOnEdgeLookUp"},
    {"sManHangOnEdgePreBackflip", "sSwordHangOnEdgePreBackflip"},
    {"sManJump", "sSwordJump"},
    {"sManJumpForward", "sSwordJumpForward"},
    {"sManJumpRoll", "sSwordJumpRoll"},
    {"sManJumpUp", "sSwordJumpUp"},
    {"sManRun", "sSwordRun"},
    {"sManRunCocked", "sSwordRunCocked"},
    {"sManRunHunched", "sSwordRunHunched"},
    {"sManRunUpWall", "sSwordRunUpWall"},
    {"sManSkid", "sSwordSkid"},
    {"sManSlide", "sSwordRoll"},
    {"sManSlideCancel", "sSwordSlideCancel"},
    {"sManSlideDownWall", "sSwordSlideDownWall"},
    {"sManSlideIntro", "sSwordSlideIntro"},
    {"sManSlideJump", "sSwordSlideJump"},
    {"sManStandResting", "sSwordStandResting"},
    {"sManStartRunning", "sSwordStartRunning"},
};

TEST(Art, EveryListedSpriteIsBuiltAndTheIndicesTheRulesReadHold) {
    std::vector<std::string> names = ListedNames();
    ASSERT_GE(names.size(), 271u);
    const std::pair<int, const char*> fixed[] = {
        {163, "sManGroundPound"}, {165, "sManNoWeaponAttackPunch"}, {174, "sManThrowMidAir"},
        {226, "sManLieOnBack"},   {245, "sManHangOnEdgeFromMisJump"}, {256, "sManRun"},
        {260, "sManSkid"},        {268, "sManStartRunning"},          {270, "sManMask"}};
    for (auto [index, name] : fixed) EXPECT_EQ(names[static_cast<size_t>(index)], name);
    for (const std::string& name : names) {
        std::ifstream json(kBuilt + "/sprites/" + name + ".json"), png(kBuilt + "/sprites/" + name + ".png");
        EXPECT_TRUE(json.good() && png.good()) << name;
    }
}

// Frame counts set the game's timing and sizes its collisions: a recipe
// change must not move them unnoticed.
TEST(Art, SpritesMatchTheGeometryTable) {
    std::ifstream in(kRecipes + "/geometry.txt");
    ASSERT_TRUE(in.good());
    int rows = 0;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> w = Words(line);
        if (w.empty() || w[0][0] == '#') continue;
        ASSERT_EQ(w.size(), 6u) << line;
        SCOPED_TRACE(w[0]);
        Built b = Load(w[0]);
        ++rows;
        if (w[1] != "-") {
            EXPECT_EQ(b.frames, std::stoi(w[1]));
        }
        if (w[2] != "-") {
            size_t x = w[2].find('x');
            EXPECT_EQ(b.width, std::stoi(w[2].substr(0, x)));
            if (w[2].substr(x + 1) != "-") {
                EXPECT_EQ(b.height, std::stoi(w[2].substr(x + 1)));
            }
        }
        if (w[3] != "-") {
            size_t comma = w[3].find(',');
            EXPECT_EQ(b.xorigin, std::stoi(w[3].substr(0, comma)));
            EXPECT_EQ(b.yorigin, std::stoi(w[3].substr(comma + 1)));
        }
        if (w[4] == "full") {
            EXPECT_EQ(b.boxMode, "full");
        } else if (w[4] != "-") {
            std::vector<int> box;
            std::stringstream parts(w[4]);
            for (std::string p; std::getline(parts, p, ',');) box.push_back(std::stoi(p));
            EXPECT_EQ(b.boxMode, "manual");
            EXPECT_EQ(b.box, box);
        }
    }
    EXPECT_GT(rows, 200);
}

TEST(Art, EveryFrameOfAPreciseSpriteHasAMask) {
    int precise = 0;
    for (const std::string& name : ListedNames()) {
        Built b = Load(name);
        if (!b.precise) continue;
        ++precise;
        for (int f = 0; f < b.frames; ++f) {
            bool any = false;
            for (int y = 0; y < b.height && !any; ++y)
                for (int x = 0; x < b.width && !any; ++x) any = b.Pixel(f, x, y)[3] >= 1;
            EXPECT_TRUE(any) << name << " frame " << f;
        }
    }
    EXPECT_GT(precise, 90);  // every body of the fencer is precise
}

// The sword overlay is drawn at the body's frame: it needs that many
// frames, and its hilt must sit in the body's hand on each of them.
TEST(Art, SwordOverlaysCoverTheirBodiesWithTheHiltInTheHand) {
    auto hands = Points("hand"), hilts = Points("hilt");
    for (auto [body, sword] : kOverlays) {
        SCOPED_TRACE(std::string(body) + " / " + sword);
        Built b = Load(body), o = Load(sword);
        EXPECT_GE(o.frames, b.frames);
        EXPECT_EQ(o.xorigin, b.xorigin);
        EXPECT_EQ(o.yorigin, b.yorigin);
        ASSERT_EQ(hands[body].size(), static_cast<size_t>(b.frames));
        EXPECT_FALSE(hilts[sword].empty());
        for (auto [f, hilt] : hilts[sword]) {
            if (f >= b.frames) continue;
            auto hand = hands[body][f];
            EXPECT_LE(std::hypot(hilt.first - hand.first, hilt.second - hand.second), 1.0) << "frame " << f;
        }
    }
}

// Where the game holds the sword, the body's hand is: within a pixel.
TEST(Art, HandsStandWhereTheGameHoldsTheSword) {
    auto hands = Points("hand");
    std::ifstream in(kRecipes + "/geometry.txt");
    int placed = 0;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> w = Words(line);
        if (w.size() != 6 || w[0][0] == '#' || w[5] == "-" || w[5] == "free") continue;
        SCOPED_TRACE(w[0] + " " + w[5]);
        ASSERT_FALSE(hands[w[0]].empty());
        for (auto [f, hand] : hands[w[0]]) {
            double x = 0, height = 0;
            ASSERT_TRUE(Placement(w[5], f, &x, &height));
            EXPECT_LE(std::hypot(hand.first - x, hand.second + height), 1.0) << "frame " << f;
            ++placed;
        }
    }
    EXPECT_GT(placed, 300);
}

// The door's masks come from its picture: inside its box (x 14 to 18) the
// picture is exactly the hinge post, wider at the hinges (rows 4-9, 22-27)
// when the door stands open.
TEST(Art, TheDoorIsSolidOnlyAtItsPostWithinItsBox) {
    Built door = Load("sDoorway");
    ASSERT_EQ(door.frames, 13);
    ASSERT_TRUE(door.precise);
    for (int f = 0; f < 13; ++f)
        for (int y = 0; y < 32; ++y) {
            bool hinge = (y >= 4 && y <= 9) || (y >= 22 && y <= 27);
            int first = f <= 6 ? 14 : 15, last = f <= 2 ? (hinge ? 16 : 15) : f <= 5 ? 16 : f == 6 ? 17 : 18;
            if (f >= 10 && !hinge) first = 16;
            for (int x = 14; x <= 18; ++x)
                EXPECT_EQ(door.Pixel(f, x, y)[3] >= 1, x >= first && x <= last) << "frame " << f << " at " << x << "," << y;
        }
}

// A background that is the whole picture of its room, over the room's
// black, shows a black hole wherever it leaves a pixel empty.
TEST(Art, RoomFillingBackgroundsLeaveNoPixelEmpty) {
    for (const char* name : {"bLevelSelect"}) {
        const kdat::Image image = kdat::ReadPng(kBuilt + "/backgrounds/" + name + ".png");
        ASSERT_GT(image.width * image.height, 0) << name;
        int empty = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                if (image.rgba[(static_cast<size_t>(y) * image.width + x) * 4 + 3] == 255) continue;
                if (empty++ == 0) firstX = x, firstY = y;
            }
        EXPECT_EQ(empty, 0) << name << ": the first at " << firstX << "," << firstY;
    }
}

// Nothing in the art depends on the clock, the run or the compiler:
// drawing it again in this process writes the very bytes the build wrote
// (in a build by another compiler, the bytes it copied from the plain
// build, random numbers drawn in the same order).
TEST(Art, TwoRunsWriteTheSameBytes) {
    TempSandbox box;
    art::WriteArt(art::MakeArt(kRecipes), box.root + "/art");
    art::WriteBackgrounds(art::MakeBackgrounds(kRecipes), box.root + "/art");
    std::vector<std::string> files = {"points.txt", "contact-sheet.png", "duel.png"};
    for (const std::string& name : ListedNames()) {
        files.push_back("sprites/" + name + ".png");
        files.push_back("sprites/" + name + ".json");
    }
    for (const auto& entry : std::filesystem::directory_iterator(kBuilt + "/backgrounds"))
        files.push_back("backgrounds/" + entry.path().filename().string());
    EXPECT_GT(files.size(), ListedNames().size() * 2 + 3) << "no backgrounds were compared";
    for (const std::string& file : files)
        EXPECT_EQ(TempSandbox::ReadFile(box.root + "/art/" + file), TempSandbox::ReadFile(kBuilt + "/" + file)) << file;
}

}  // namespace
