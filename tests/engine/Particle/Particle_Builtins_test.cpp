// The part_* and effect built-ins: their registration (order, shared
// colour and alpha setters, the layer three only in layer mode) and what
// their calls reach.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Code/BuiltinTable.h"
#include "Room/Room_Layers.h"
#include "engine/Particle/ParticleFixture.h"
#include "engine/Run/TestGame.h"
#include "support/BuiltinCall.h"
#include "support/ConsoleCapture.h"

namespace {

// Layer mode is on only while Particle_RegisterFunctions runs, so the argument decides whether the
// layer three get into the table and nothing else. It is off again on return: a test that wants
// layer mode during its calls must turn it on itself afterwards. The table is emptied first, so an
// entry's index is its place in the registration order.
std::vector<std::string> Register(bool layers) {
    UseLayerMode(layers);
    Builtin_FreeTable();
    Particle_RegisterFunctions();
    UseLayerMode(false);
    std::vector<std::string> names;
    for (int i = 0; i < BuiltinCount; ++i) {
        names.push_back(BuiltinTable[i].name);
        EXPECT_EQ(BuiltinTable[i].flag, 1) << BuiltinTable[i].name;
    }
    return names;
}

// The index is used unchecked, and Builtin_FindIndex answers -1 for a name it does not know, so
// ask only for names registered by an earlier Register call.
BuiltinFunction FunctionOf(const char* name) { return BuiltinTable[Builtin_FindIndex(name)].function; }

class ParticleBuiltinsTest : public ParticleTest {
protected:
    // Layer mode goes off first, so both the game's reset and the particle reset of the base class
    // run without it.
    void TearDown() override {
        UseLayerMode(false);
        testgame::Reset();
        ParticleTest::TearDown();
    }
};

TEST_F(ParticleBuiltinsTest, RegisteredInOrderWithTheLayerThreeOnlyInLayerMode) {
    const std::vector<std::string> names = Register(false);
    ASSERT_EQ(names.size(), 61u);
    // Entries 15 to 28 are fourteen names: the seven "color" spellings, then the same seven
    // spelled "colour".
    const std::vector<std::string> colours(names.begin() + 15, names.begin() + 29);
    EXPECT_EQ(colours, (std::vector<std::string>{
                           "part_type_color_mix", "part_type_color_rgb", "part_type_color_hsv", "part_type_color1",
                           "part_type_color2", "part_type_color3", "part_type_color", "part_type_colour_mix",
                           "part_type_colour_rgb", "part_type_colour_hsv", "part_type_colour1", "part_type_colour2",
                           "part_type_colour3", "part_type_colour"}));
    EXPECT_EQ(names.front(), "part_type_create");
    EXPECT_EQ(names[44], "part_system_drawit");
    EXPECT_EQ(names[45], "part_particles_create");
    EXPECT_EQ(names.back(), "effect_clear");
    // The name without a digit is the three-value setter under another name, for colour here and
    // for alpha below. Comparing function pointers shows that they share one implementation,
    // whichever spelling a script uses.
    EXPECT_EQ(FunctionOf("part_type_color"), FunctionOf("part_type_colour3"));
    EXPECT_EQ(FunctionOf("part_type_color_rgb"), FunctionOf("part_type_colour_rgb"));
    EXPECT_EQ(FunctionOf("part_type_alpha"), FunctionOf("part_type_alpha3"));
    EXPECT_EQ(Builtin_FindIndex("part_system_layer"), -1);

    const std::vector<std::string> layered = Register(true);
    // Three more than the 61 above. They start at index 45, where part_particles_create stood
    // without layer mode, directly after part_system_drawit at 44.
    ASSERT_EQ(layered.size(), 64u);
    EXPECT_EQ(std::vector<std::string>(layered.begin() + 45, layered.begin() + 48),
              (std::vector<std::string>{"part_system_create_layer", "part_system_get_layer", "part_system_layer"}));
}

// Each call goes through the table by name, and its effect is read back from the module where an
// accessor exists, so a name bound to the wrong function shows up here.
TEST_F(ParticleBuiltinsTest, CallsReachTheModule) {
    Register(false);
    const int system = static_cast<int>(CallAs(nullptr, "part_system_create").Real());
    const int type = static_cast<int>(CallAs(nullptr, "part_type_create").Real());
    CallAs(nullptr, "part_type_colour", {type, 1, 2, 3});
    // Three colours select the three-colour fade, so the mode tells which setter the name reached.
    EXPECT_EQ(ParticleType_Get(type)->colourMode, PT_COLOUR_FADE3);
    CallAs(nullptr, "part_type_alpha", {type, 0.1, 0.2, 0.3});
    EXPECT_EQ(ParticleType_Get(type)->alpha3, 0.3f);
    CallAs(nullptr, "part_particles_create_colour", {system, 5, 6, type, 0xFF, 3});
    EXPECT_EQ(CallAs(nullptr, "part_particles_count", {system}).Real(), 3);
    // The colour passed with the call wins at birth over the type's own first colour, which was
    // set to 1 above.
    EXPECT_EQ(ParticleSystem_Get(system)->particles[0].colour, 0xFFu);

    const int emitter = static_cast<int>(CallAs(nullptr, "part_emitter_create", {system}).Real());
    EXPECT_EQ(CallAs(nullptr, "part_emitter_exists", {system, emitter}).Real(), 1);
    CallAs(nullptr, "part_emitter_destroy", {system, emitter});
    EXPECT_EQ(CallAs(nullptr, "part_emitter_exists", {system, emitter}).Real(), 0);
    CallAs(nullptr, "part_type_destroy", {type});
    EXPECT_EQ(CallAs(nullptr, "part_type_exists", {type}).Real(), 0);
    CallAs(nullptr, "part_system_clear", {system});
    EXPECT_EQ(CallAs(nullptr, "part_particles_count", {system}).Real(), 0);
    CallAs(nullptr, "effect_create_above", {EF_RING, 1, 2, 0, 0});
    EXPECT_EQ(ParticleSystem_ParticleCount(Effect_AboveSystem()), 1);
    CallAs(nullptr, "effect_clear");
    EXPECT_EQ(ParticleSystem_ParticleCount(Effect_AboveSystem()), 0);
}

// A script's count (1e9, 2^31 - 1) makes no more than a system holds, a
// million live particles, and a console line names the built-in; a
// stream, which bursts every step, fills the system without a line.
TEST_F(ParticleBuiltinsTest, ScriptSizedCountsStopAtTheSystemsMillion) {
    Register(false);
    const double system = CallAs(nullptr, "part_system_create").Real();
    const double type = CallAs(nullptr, "part_type_create").Real();
    const double emitter = CallAs(nullptr, "part_emitter_create", {system}).Real();
    CallAs(nullptr, "part_emitter_region", {system, emitter, 0, 10, 0, 10, 1, 0});  // an ellipse
    struct Case {
        const char* name;
        std::vector<Val> args;
        // Whether the built-in writes the console line about the particles it could not make.
        bool told;
    };
    const Case cases[] = {
        {"part_particles_create", {system, 1, 2, type, 1e9}, true},
        {"part_particles_create_color", {system, 1, 2, type, 0xFF, 2147483647.0}, true},
        {"part_particles_create_colour", {system, 1, 2, type, 0xFF, 1e9}, true},
        {"part_emitter_burst", {system, emitter, type, 2147483647.0}, true},
        {"part_emitter_stream", {system, emitter, type, 1e9}, false},
    };
    for (const Case& c : cases) {
        CallAs(nullptr, "part_particles_clear", {system});
        ConsoleCapture console;
        // The first call fills the system from empty to 1000000. Only the second finds no room
        // left, which is why the line looked for below says that 0 more are made. The stream needs
        // one round, as it is expected to stay silent.
        for (int call = 0; call < (c.told ? 2 : 1); call++) {  // a full system makes none more
            CallAs(nullptr, c.name, c.args);
            // part_emitter_stream only records the count; the particles come with the update's
            // burst.
            if (!c.told) CallAs(nullptr, "part_system_update", {system});
            EXPECT_EQ(CallAs(nullptr, "part_particles_count", {system}).Real(), 1000000) << c.name;
        }
        // The count is the last argument of each case. 2147483647 is above 1e9 and picks the first
        // text, while 1e9 itself is not above it and picks "1000000000".
        const std::string line = std::string(c.name) + ": ";
        EXPECT_EQ(console.Contains(line + (c.args.back().Real() > 1e9 ? "2147483647" : "1000000000") +
                                   " particles asked for; a system holds at most 1000000, so 0 more are made"),
                  c.told)
            << console.text;
        // Looks for the built-in's name alone, so a stream may not write a line with other numbers
        // either.
        EXPECT_EQ(console.Contains(line), c.told) << console.text;
    }
    // The count goes back to 0 and the million particles are dropped, so the test does not end
    // with a full system.
    CallAs(nullptr, "part_emitter_stream", {system, emitter, type, 0});
    CallAs(nullptr, "part_particles_clear", {system});
}

// The layer built-ins find a layer by name or id; moving a system answers
// -1 all the same.
TEST_F(ParticleBuiltinsTest, LayerBuiltinsInALayerRoom) {
    Register(true);
    // Register leaves layer mode off, so it is turned on again here, before the room starts and
    // the systems are made.
    UseLayerMode(true);
    std::string error;
    ASSERT_TRUE(testgame::Start(testgame::Build({testgame::ObjDef("o")}, {testgame::RoomDef("r")}), &error)) << error;
    CRoomLayer* back = Layer_Create(RunningRoom, 100, "back");
    // An unknown layer name gives -1 in place of a system id.
    EXPECT_EQ(CallAs(nullptr, "part_system_create_layer", {"nowhere", 1}).Real(), -1);
    const int system = static_cast<int>(CallAs(nullptr, "part_system_create_layer", {"back", 1}).Real());
    ASSERT_GE(system, 0);
    EXPECT_EQ(CallAs(nullptr, "part_system_get_layer", {system}).Real(), back->id);
    CRoomLayer* front = Layer_Create(RunningRoom, -100, "front");
    // The answer is -1 although the move succeeds, so it says nothing about success. The checks
    // below ask the built-in getter and then the room itself.
    EXPECT_EQ(CallAs(nullptr, "part_system_layer", {system, front->id}).Real(), -1);
    EXPECT_EQ(CallAs(nullptr, "part_system_get_layer", {system}).Real(), front->id);
    // Starts as null, so it can equal the front layer only if the search found the system's
    // element there.
    CRoomLayer* holder = nullptr;
    Layer_FindElement(RunningRoom, ParticleSystem_Get(system)->elementId, &holder);
    EXPECT_EQ(holder, front);
}

}  // namespace
