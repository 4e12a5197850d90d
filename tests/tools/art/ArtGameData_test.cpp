// The game data the build embeds carries the art: every sprite of the list
// under its index, none missing and none extra, as the art program drew it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Sprite/SpriteFixture.h"
#include "kdat/Json.h"
#include "support/BuildPaths.h"

namespace {

std::vector<std::string> ListedGameDataNames() {
    std::ifstream in(SourceDir() + "/data/art/sprites.txt");
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string name;
        if (words >> name && name[0] != '#') names.push_back(name);
    }
    return names;
}

class ArtGameData : public SpriteDataTest {};

TEST_F(ArtGameData, TheEmbeddedGameHoldsEverySpriteOfTheListUnderItsIndex) {
    std::ifstream in(BinaryDir() + "/generated/gorvath_game/game.kdat", std::ios::binary);
    ASSERT_TRUE(in.good());
    ASSERT_TRUE(Load(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())));
    std::vector<std::string> names = ListedGameDataNames();
    ASSERT_EQ(Sprite_Count(), static_cast<int>(names.size()));
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(Sprite_Find(names[i].c_str()), static_cast<int>(i));
        const CSprite* s = Sprite_Get(static_cast<int>(i));
        ASSERT_NE(s, nullptr);
        kdat::JsonDoc built(BinaryDir() + "/art/sprites/" + names[i] + ".json");
        EXPECT_EQ(s->frame_count, built.Root().Int("frameCount", 1));
        EXPECT_EQ(s->xorigin, built.Root().Need("origin").At(0).AsInt32());
        EXPECT_EQ(s->precise, built.Root().Bool("precise", false));
    }
    // The rules read the fencer's mask by its number.
    EXPECT_EQ(Sprite_Find("sManMask"), 270);
    EXPECT_EQ(Sprite_Get(270)->height, 26);
}

}  // namespace
