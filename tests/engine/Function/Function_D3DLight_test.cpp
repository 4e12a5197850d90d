// The light built-ins on the null device: both names of each definition,
// what the getters read back, and the reports of bad indices and counts.
#include <string>

#include "Graphics_API/Graphics_3D_Light.h"
#include "engine/Function/GraphicsBuiltinsFixture.h"

namespace {

// The light state sits behind free functions and outlives a test object, so it is reset before the
// device comes up and again before it goes down. Registration comes next, and the messages are
// cleared last, so a test sees only what its own calls report.
class LightBuiltins : public NullGraphicsTest {
protected:
    void SetUp() override {
        Light_Reset();
        NullGraphicsTest::SetUp();
        D3DBuiltins_EnsureRegistered();
        GraphicsMessages().clear();
    }
    void TearDown() override {
        Light_Reset();
        NullGraphicsTest::TearDown();
    }
    static Val Call(const char* name, std::initializer_list<Val> args = {}) { return CallAs(nullptr, name, args); }
    // Copies the messages out and then empties the list, so each check covers just the calls made
    // since the previous one.
    static std::vector<std::string> Messages() {
        std::vector<std::string> out = GraphicsMessages();
        GraphicsMessages().clear();
        return out;
    }
};

TEST_F(LightBuiltins, EitherNameDefinesAndTheGettersReadBack) {
    EXPECT_EQ(Call("draw_light_get_ambient").Real(), 4294967295.0);  // white with full alpha
    Call("d3d_light_define_ambient", {0x102030});
    EXPECT_EQ(Call("draw_light_get_ambient").Real(), 0x102030);
    Call("draw_light_define_ambient", {0x405060});
    // Script colours hold red in the low byte and the device holds it in the third: 0x405060 has
    // red 0x60, green 0x50 and blue 0x40, which gives 0x00605040.
    EXPECT_EQ(dev->renderState[GFXRS_AMBIENT], 0x00605040u);

    // A direction gives its direction vector (towards the light, w 1) and
    // its colour rebuilt with a full alpha byte.
    Call("d3d_light_define_direction", {0, 0, 0, 1, 0x336699});
    Call("draw_light_enable", {0, 1});
    // The first cell is the enabled flag, and the second is 0 for a direction and 1 for a point.
    // The direction 0, 0, 1 comes back negated as 0, 0, -1.
    EXPECT_EQ(Reals(Call("draw_light_get", {0})), (std::vector<double>{1, 0, 0, 0, -1, 1, 0xFF336699u}));
    EXPECT_TRUE(dev->lightEnabled[0]);

    Call("draw_light_define_point", {1, 10, 20, 30, 40, 0xFF});
    // The first cell is 0 because defining a light does not enable it.
    EXPECT_EQ(Reals(Call("draw_light_get", {1})), (std::vector<double>{0, 1, 10, 20, 30, 40, 0xFF0000FFu}));
    Call("d3d_light_enable", {1, 1});
    Call("d3d_light_enable", {1, 0});
    EXPECT_EQ(Reals(Call("draw_light_get", {1}))[0], 0);

    EXPECT_EQ(Call("draw_get_lighting").Real(), 0);
    Call("d3d_set_lighting", {1});
    EXPECT_EQ(Call("draw_get_lighting").Real(), 1);
    EXPECT_EQ(RenderStateCache::GetState(RS_LIGHTING), 1u);
    Call("draw_set_lighting", {0});
    EXPECT_EQ(Call("draw_get_lighting").Real(), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{});
}

TEST_F(LightBuiltins, BadIndicesAndCountsAreReportedAndChangeNothing) {
    const std::string range = "Light index out of range - must be between 0 and 7 (inclusive)";
    struct Case {
        const char* name;
        std::vector<Val> args;
    } cases[] = {
        {"d3d_light_define_direction", {8, 0, 0, 1, 0xFFFFFF}},
        {"draw_light_define_direction", {-1, 0, 0, 1, 0xFFFFFF}},
        {"d3d_light_define_point", {8, 1, 2, 3, 10, 0xFFFFFF}},
        {"draw_light_enable", {8, 1}},
    };
    // Messages drains the list on each pass, so comparing with a one-element vector proves exactly
    // one report per call.
    for (const Case& c : cases) {
        CallAs(nullptr, c.name, c.args);
        EXPECT_EQ(Messages(), std::vector<std::string>{range}) << c.name;
    }
    EXPECT_EQ(dev->CountOps(NULLOP_LIGHT) + dev->CountOps(NULLOP_LIGHTENABLE), 0u);

    EXPECT_TRUE(Call("draw_light_get", {8}).IsUndefined());
    EXPECT_EQ(Messages(), std::vector<std::string>{"draw_light_get() - light index out of range"});
    EXPECT_TRUE(Call("draw_light_get").IsUndefined());
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"draw_light_get() - wrong number of arguments - should take light index"});
}

}  // namespace
