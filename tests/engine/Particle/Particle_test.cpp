// Particle types, systems and emitters: random ranges, the colour and
// alpha rules, making particles, the step (ageing, spawning, motion,
// appearance, streams) and emitter regions, on a seeded generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Graphics/Colour.h"
#include "engine/Particle/ParticleFixture.h"
#include "support/ConsoleCapture.h"
#include "support/RuntimeErrorCapture.h"

namespace {

// Colours keep red in the low byte, green in the next and blue above it, so 0x0000FF is red and
// 0xFF0000 is blue. The components 10, 20 and 30 make 10 | 20 << 8 | 30 << 16.
constexpr uint32_t kRed = 0x0000FF;

// Takes 20000 values between 10 and 40 for each distribution and counts those from 20 up to 30. An
// even spread puts about a third there, the Gaussian one about two thirds and the inverse one
// almost none. The fixture's fixed seed makes the shares the same on each run, so the limits
// cannot fail by chance.
TEST_F(ParticleTest, RandomRangesStayInsideAndClusterByDistribution) {
    struct Case {
        int distribution;
        double middleLeast, middleMost;  // share of values in the middle third
    };
    const Case cases[] = {
        {PS_DISTR_LINEAR, 0.30, 0.37}, {PS_DISTR_GAUSSIAN, 0.62, 0.74}, {PS_DISTR_INVGAUSSIAN, 0.0, 0.08}};
    for (const Case& c : cases) {
        int middle = 0;
        const int n = 20000;
        for (int i = 0; i < n; ++i) {
            const float v = Particle_RandomInRange(10, 40, c.distribution);
            ASSERT_TRUE(v >= 10 && v <= 40) << c.distribution << ": " << v;
            middle += v >= 20 && v < 30;
        }
        EXPECT_GE(middle / double(n), c.middleLeast) << c.distribution;
        EXPECT_LE(middle / double(n), c.middleMost) << c.distribution;
    }
    // An empty or reversed range gives its minimum and draws nothing.
    const GeneratorState before = Generator();
    EXPECT_EQ(Particle_RandomInRange(0.4f, 0.3f, PS_DISTR_GAUSSIAN), 0.4f);
    EXPECT_EQ(Particle_RandomInRange(5, 5, PS_DISTR_LINEAR), 5.0f);
    // Comparing the whole generator state also catches a draw whose value was thrown away. Such a
    // draw would shift all the values drawn after it.
    EXPECT_TRUE(Generator() == before);
}

TEST_F(ParticleTest, ANewTypeMakesWhitePixelsThatRestAHundredSteps) {
    const int system = ParticleSystem_Create(-1, true), type = ParticleType_Create();
    ParticleSystem_CreateParticles(system, 5, 6, type, 1);
    const Particle& p = Only(system);
    const ParticleType& t = *ParticleType_Get(type);
    EXPECT_EQ(t.shape, PT_SHAPE_PIXEL);
    EXPECT_EQ(t.sprite, -1);
    EXPECT_EQ(t.gravityAmount, 0);
    // Directions are in degrees: 0 points right and 270 points down the screen, where y grows.
    EXPECT_EQ(t.gravityDirection, 270);
    EXPECT_FALSE(t.additive);
    EXPECT_EQ(p.size, 1);
    EXPECT_EQ(p.lifetime, 100);
    EXPECT_EQ(p.speed, 0);
    EXPECT_EQ(p.alpha, 1);
    EXPECT_EQ(p.colour, 0xFFFFFFu);
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 6);
}

TEST_F(ParticleTest, TypeSettersClearAndSlots) {
    const int a = ParticleType_Create(), b = ParticleType_Create(), c = ParticleType_Create();
    EXPECT_EQ(std::vector<int>({a, b, c}), std::vector<int>({0, 1, 2}));
    // Empties the middle slot of three, so the next type shows whether the gap is filled or a new
    // slot is added at the end.
    ParticleType_Destroy(b);
    EXPECT_FALSE(ParticleType_Exists(b));
    EXPECT_EQ(ParticleType_Create(), b) << "the first empty slot";

    // The shape wins over an earlier sprite; a later sprite keeps the shape.
    ParticleType_SetSprite(a, 3, false, false, false);
    ParticleType_SetShape(a, PT_SHAPE_STAR);
    EXPECT_EQ(ParticleType_Get(a)->sprite, -1);
    ParticleType_SetSprite(a, 3, true, true, true);
    EXPECT_EQ(ParticleType_Get(a)->sprite, 3);
    EXPECT_EQ(ParticleType_Get(a)->shape, PT_SHAPE_STAR);

    // Clearing keeps the blend and the colour parameters past the third.
    ParticleType_SetBlend(a, true);
    // The six numbers land in colour[0] to colour[5] in argument order. After the clear the first
    // three are white again, while 4, 5 and 6 are still there.
    ParticleType_SetColourRGB(a, 1, 2, 3, 4, 5, 6);
    ParticleType_SetLife(a, 7, 8);
    ParticleType_Clear(a);
    const ParticleType& t = *ParticleType_Get(a);
    EXPECT_TRUE(t.additive);
    EXPECT_EQ(std::vector<int>(t.colour, t.colour + 6), std::vector<int>({0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 4, 5, 6}));
    EXPECT_EQ(t.colourMode, PT_COLOUR_ONE);
    EXPECT_EQ(t.lifeMax, 100);
    EXPECT_EQ(t.shape, PT_SHAPE_PIXEL);

    // Bad ids do nothing.
    ParticleType_SetLife(-1, 1, 1);
    // One id lies below the table and one past its end. There is nothing to compare afterwards;
    // the test only has to get through both calls.
    ParticleType_SetLife(99, 1, 1);
    EXPECT_FALSE(ParticleType_Exists(-1));
}

// Fades follow the age; RGB, HSV and mix colours are chosen once, at
// birth.
TEST_F(ParticleTest, ColourModes) {
    // The fades are tested on a type and a particle that belong to no system, since
    // Particle_UpdateColour needs just the particle's age and lifetime and the type's colours.
    ParticleType t;
    Particle p{};
    p.lifetime = 10;
    struct Fade {
        int mode, age;
        uint32_t want;
    };
    const uint32_t c1 = 0, c2 = 100, c3 = 200;  // shades of red
    // The lifetime is 10. Two colours blend over all of it: age 5 is halfway from 0 to 100, so 50.
    // Three colours change over at half the life: age 2 is 2/5 of the way to 100, so 40, and age 8
    // is 3/5 of the way from 100 to 200, so 160. Past the lifetime the last colour holds, as at
    // ages 15 and 11.
    const Fade fades[] = {
        {PT_COLOUR_FADE2, 0, c1},  {PT_COLOUR_FADE2, 5, 50},  {PT_COLOUR_FADE2, 15, c2},
        {PT_COLOUR_FADE3, 0, c1},  {PT_COLOUR_FADE3, 2, 40},  {PT_COLOUR_FADE3, 5, c2},
        {PT_COLOUR_FADE3, 8, 160}, {PT_COLOUR_FADE3, 11, c3},
    };
    for (const Fade& f : fades) {
        t.colourMode = f.mode;
        t.colour[0] = c1;
        t.colour[1] = c2;
        t.colour[2] = c3;
        p.age = f.age;
        Particle_UpdateColour(&p, t);
        EXPECT_EQ(p.colour, f.want) << "mode " << f.mode << " at age " << f.age;
    }

    const int system = ParticleSystem_Create(-1, true), type = ParticleType_Create();
    ParticleType_SetColourRGB(type, 10, 10, 20, 20, 30, 30);
    ParticleSystem_CreateParticles(system, 0, 0, type, 1);
    EXPECT_EQ(Only(system).colour, 10u | 20u << 8 | 30u << 16) << "equal bounds give exactly that colour";
    ParticleSystem_ClearParticles(system);

    // The plus sign turns each lambda into a plain function pointer; without it the three would
    // have different types and could not share one list.
    auto setters = {+[](int id) { ParticleType_SetColourRGB(id, 0, 255, 0, 255, 0, 255); },
                    +[](int id) { ParticleType_SetColourHSV(id, 0, 255, 100, 255, 100, 255); },
                    +[](int id) { ParticleType_SetColourMix(id, kRed, 0xFF0000); }};
    for (auto set : setters) {
        set(type);
        // Two particles of one type, made in one call, show that the colour is chosen for each
        // particle and not once for the call.
        ParticleSystem_CreateParticles(system, 0, 0, type, 2);
        const ParticleSystem* ps = ParticleSystem_Get(system);
        const uint32_t first = ps->particles[0].colour, second = ps->particles[1].colour;
        EXPECT_NE(first, second) << "each particle its own";
        // Three steps would change a colour that followed the age. The type's default life of 100
        // keeps both particles alive, so they stay at indices 0 and 1.
        for (int i = 0; i < 3; ++i) ParticleSystem_Update(system);
        EXPECT_EQ(ps->particles[0].colour, first);
        EXPECT_EQ(ps->particles[1].colour, second);
        ParticleSystem_ClearParticles(system);
    }
}

// Alpha: birth, half life, end; and a given colour holds until a fade
// takes over at the next step.
TEST_F(ParticleTest, AlphaAndGivenColourOverTheLife) {
    const int system = ParticleSystem_Create(-1, true), type = ParticleType_Create();
    ParticleType_SetAlpha2(type, 1, 0);
    ParticleType_SetLife(type, 10, 10);
    ParticleType_SetColour2(type, 0, 200);
    ParticleSystem_CreateParticlesColour(system, 0, 0, type, 0xABCDEF, 1);
    EXPECT_EQ(Only(system).alpha, 1);
    EXPECT_EQ(Only(system).colour, 0xABCDEFu);
    // Five of ten steps is half the life: alpha is halfway from 1 to 0, and the colour is halfway
    // from 0 to 200, so 100. The given colour is gone by then.
    for (int i = 0; i < 5; ++i) ParticleSystem_Update(system);
    EXPECT_FLOAT_EQ(Only(system).alpha, 0.5f);
    EXPECT_EQ(Only(system).colour, 100u);
    // A particle is removed when its age reaches its lifetime, so alpha at age 10 cannot be read
    // from the system and is computed directly.
    EXPECT_FLOAT_EQ(Particle_AlphaAt(*ParticleType_Get(type), 10, 10), 0);
}

// A particle's values are drawn in a fixed order: speed, direction, angle,
// life, colour, size, start frame, wiggle seed.
TEST_F(ParticleTest, AParticleDrawsItsValuesInOrder) {
    // Each range below is open, because one with equal ends draws nothing and its value would not
    // show its place in the order. A new value drawn between these would shift all the later ones
    // and fail the comparisons after it.
    const int system = ParticleSystem_Create(-1, true), type = ParticleType_Create();
    ParticleType_SetSpeed(type, 1, 3, 0, 0);
    ParticleType_SetDirection(type, 10, 20, 0, 0);
    ParticleType_SetOrientation(type, 0, 90, 0, 0, false);
    ParticleType_SetLife(type, 10, 20);
    ParticleType_SetColourMix(type, 0, 0xFFFFFF);
    ParticleType_SetSize(type, 1, 2, 0, 0);
    ParticleType_SetSprite(type, 0, true, false, true);
    ParticleSystem_CreateParticles(system, 0, 0, type, 1);
    const Particle p = Only(system);

    // Going back to the seed of SetUp replays the same numbers. This works only because neither
    // creating the system and type nor the setters draw anything before the particle is made.
    Random_SetSeed(kSeed);
    // Each call moves the generator on, so the expectations below must stay in the order in which
    // the particle draws. The value is narrowed to float before the arithmetic, as the comparisons
    // are exact.
    auto real = [] { return static_cast<float>(Random_Real(1.0)); };
    EXPECT_EQ(p.speed, 1 + real() * 2);
    EXPECT_EQ(p.direction, 10 + real() * 10);
    EXPECT_EQ(p.angle, 0 + real() * 90);
    // The life is cut to a whole number: a draw of 0.57 gives 15.7 and so 15 steps.
    EXPECT_EQ(p.lifetime, static_cast<int>(10 + real() * 10));
    EXPECT_EQ(p.colour, Colour_Merge(0, 0xFFFFFF, real()));
    EXPECT_EQ(p.size, 1 + real() * 1);
    EXPECT_EQ(p.startFrame, Random_Int(10000));
    EXPECT_EQ(p.seed, Random_Int(100000));
}

TEST_F(ParticleTest, DeathSpawningAndLifetimeOne) {
    const int system = ParticleSystem_Create(-1, true);
    const int brief = ParticleType_Create(), child = ParticleType_Create();
    ParticleType_SetLife(brief, 1, 1);
    ParticleType_SetLife(child, 50, 50);
    const ParticleSystem* ps = ParticleSystem_Get(system);

    struct Case {
        int number;
        int least, most;  // children of 300 deaths
    };
    // A positive number is made at each death, so 3 gives 900 from 300 deaths. A negative one
    // makes a single child with a chance of one in that number: -1 always does, and -4 gives about
    // 75 of 300, for which 45 to 110 leaves room. Zero makes none.
    for (const Case& c : {Case{-1, 300, 300}, Case{-4, 45, 110}, Case{3, 900, 900}, Case{0, 0, 0}}) {
        ParticleType_SetDeath(brief, c.number, child);
        ParticleSystem_CreateParticles(system, 7, 8, brief, 300);
        ParticleSystem_Update(system);  // a lifetime of 1 ends at the first update
        int children = 0;
        // Counts only children that stand where their parent died, at (7, 8). The count must equal
        // the size of the list, so no parent may be left either.
        for (const Particle& p : ps->particles) children += p.type == child && p.x == 7 && p.y == 8;
        EXPECT_EQ(children, static_cast<int>(ps->particles.size())) << c.number;
        EXPECT_GE(children, c.least) << c.number;
        EXPECT_LE(children, c.most) << c.number;
        ParticleSystem_ClearParticles(system);
    }

    // Children made in the ageing pass are aged in it: with a lifetime of 1
    // they are gone in the step that made them.
    ParticleType_SetLife(child, 1, 1);
    ParticleType_SetDeath(brief, 2, child);
    // Five deaths make ten children. The same pass goes on to reach them, and their lifetime of 1
    // ends there, so nothing is left.
    ParticleSystem_CreateParticles(system, 0, 0, brief, 5);
    ParticleSystem_Update(system);
    EXPECT_EQ(ParticleSystem_ParticleCount(system), 0);
}

TEST_F(ParticleTest, StepSpawningAndItsOwnTypeRefused) {
    const int system = ParticleSystem_Create(-1, true);
    const int parent = ParticleType_Create(), child = ParticleType_Create();
    ParticleType_SetStep(parent, 2, child);
    ParticleSystem_CreateParticles(system, 0, 0, parent, 1);
    ParticleSystem_Update(system);
    ParticleSystem_Update(system);
    // One parent and two steps of two children. The children's type spawns nothing itself, and its
    // default life keeps them all alive.
    EXPECT_EQ(ParticleSystem_ParticleCount(system), 5) << "two a step, children aged in the pass";

    RuntimeErrorCapture errors;
    ParticleSystem_ClearParticles(system);
    // Only spawning at each step refuses the particle's own type. Spawning at death accepts it, as
    // the cycle test below relies on.
    ParticleType_SetStep(parent, 1, parent);
    ParticleSystem_CreateParticles(system, 0, 0, parent, 1);
    ParticleSystem_Update(system);
    EXPECT_EQ(errors.Take(), "Error: a particle cannot spawn another of the same type");
    // The second update is there to raise the error again, after its text was taken from the
    // first.
    ParticleSystem_Update(system);
    EXPECT_TRUE(errors.Raised()) << "every step";
    EXPECT_EQ(ParticleSystem_ParticleCount(system), 1) << "the particle lives on";
}

// Types that spawn each other within one pass would never end it: the
// pass stops spawning and says so.
TEST_F(ParticleTest, ASpawningCycleEndsThePass) {
    ConsoleCapture console;
    const int system = ParticleSystem_Create(-1, true), type = ParticleType_Create();
    ParticleType_SetLife(type, 1, 1);
    // Each death makes a particle of lifetime 1, which dies in the same pass and makes the next
    // one. Without a limit on spawning this single update would never return.
    ParticleType_SetDeath(type, 1, type);
    ParticleSystem_CreateParticles(system, 0, 0, type, 1);
    ParticleSystem_Update(system);
    EXPECT_TRUE(console.Contains("spawning cut short")) << console.text;
    EXPECT_EQ(ParticleSystem_ParticleCount(system), 0);
}

TEST_F(ParticleTest, GravityAndWiggles) {
    const int system = ParticleSystem_Create(-1, true), type = ParticleType_Create();
    // Starts at rest, so all the speed comes from gravity: 0.5 more each step, in gravity's own
    // direction.
    ParticleType_SetGravity(type, 0.5f, 270);
    ParticleSystem_CreateParticles(system, 0, 0, type, 1);
    for (int step = 1; step <= 4; ++step) {
        ParticleSystem_Update(system);
        EXPECT_NEAR(Only(system).speed, 0.5 * step, 1e-5);
        EXPECT_EQ(Only(system).direction, 270);
    }
    // The moves are 0.5, 1, 1.5 and 2, together 5. The first step already moves by 0.5, so gravity
    // is added to the speed before the particle moves.
    EXPECT_NEAR(Only(system).y, 0.5 + 1 + 1.5 + 2, 1e-4) << "down the screen";

    // Direction wiggle 10 at speed 2 moving right: a sway of 24 steps.
    ParticleSystem_ClearParticles(system);
    ParticleType_SetGravity(type, 0, 270);
    ParticleType_SetSpeed(type, 2, 2, 0, 0);
    ParticleType_SetDirection(type, 0, 0, 0, 10);
    ParticleSystem_CreateParticles(system, 0, 0, type, 1);
    std::vector<float> ys;
    // 48 steps are two full sways, so the second half can be compared with the first. The default
    // life of 100 outlasts them.
    for (int step = 0; step < 48; ++step) {
        ParticleSystem_Update(system);
        ys.push_back(Only(system).y);
        // The wiggle bends only the step's movement. If it were added to the stored direction, the
        // sway would pile up from step to step.
        EXPECT_EQ(Only(system).direction, 0) << "the stored direction keeps";
    }
    // The heights themselves repeat, not just the changes between them, so a full sway brings the
    // particle back to the same y.
    for (int t = 0; t < 24; ++t) EXPECT_NEAR(ys[t + 24], ys[t], 1e-3) << "the same sway every 24 steps";
    // A particle that never swayed would pass the check above; this one asks for a real movement
    // up and down.
    EXPECT_GT(*std::max_element(ys.begin(), ys.end()) - *std::min_element(ys.begin(), ys.end()), 0.5f);
    EXPECT_NEAR(Only(system).x, 48 * 2, 0.5) << "moving right at about its speed";
}

// Particles of a destroyed type age and go, but neither move nor change.
TEST_F(ParticleTest, ADestroyedTypeLeavesItsParticlesToAge) {
    const int system = ParticleSystem_Create(-1, true), type = ParticleType_Create();
    ParticleType_SetSpeed(type, 3, 3, 0, 0);
    ParticleType_SetLife(type, 3, 3);
    ParticleSystem_CreateParticles(system, 0, 0, type, 1);
    // The lifetime was drawn at birth and is kept in the particle, so the particle can still end
    // after 3 steps without its type. Its speed of 3 is kept too, yet x stays 0, as movement needs
    // the type.
    ParticleType_Destroy(type);
    ParticleSystem_Update(system);
    ParticleSystem_Update(system);
    EXPECT_EQ(Only(system).x, 0);
    EXPECT_EQ(Only(system).age, 2);
    ParticleSystem_Update(system);
    EXPECT_EQ(ParticleSystem_ParticleCount(system), 0);
}

TEST_F(ParticleTest, EmitterRegionsOfEveryShape) {
    struct Case {
        int shape, distribution;
    };
    const Case cases[] = {{PS_SHAPE_RECTANGLE, PS_DISTR_LINEAR},    {PS_SHAPE_ELLIPSE, PS_DISTR_LINEAR},
                          {PS_SHAPE_ELLIPSE, PS_DISTR_INVGAUSSIAN}, {PS_SHAPE_DIAMOND, PS_DISTR_GAUSSIAN},
                          {PS_SHAPE_LINE, PS_DISTR_LINEAR},         {PS_SHAPE_LINE, PS_DISTR_INVGAUSSIAN}};
    const int type = ParticleType_Create();
    // Bursts 500 particles over a region 40 wide and 20 high with its corner at (10, 100), then
    // tests each point in coordinates that run from 0 to 1 across the region. The point (30, 110)
    // becomes (0.5, 0.5), the centre.
    for (const Case& c : cases) {
        int emitter = -1;
        const int system = SystemWithEmitter(&emitter, 10, 50, 100, 120, c.shape, c.distribution);
        ParticleEmitter_Burst(system, emitter, type, 500);
        const ParticleSystem* ps = ParticleSystem_Get(system);
        ASSERT_EQ(ps->particles.size(), 500u);
        for (const Particle& p : ps->particles) {
            const float u = (p.x - 10) / 40, v = (p.y - 100) / 20;  // within the region, 0 to 1
            ASSERT_TRUE(u >= 0 && u <= 1 && v >= 0 && v <= 1) << c.shape << ": " << p.x << ", " << p.y;
            // Scaled this way the ellipse is a circle of radius 0.5, so the squared distance from
            // the centre is at most 0.25. The small extra allows for float rounding.
            if (c.shape == PS_SHAPE_ELLIPSE) ASSERT_LE((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f), 0.25f + 1e-5f);
            // For the diamond the two distances from the centre add up to at most 0.5, which
            // touches the middle of each side of the region.
            if (c.shape == PS_SHAPE_DIAMOND) ASSERT_LE(std::fabs(u - 0.5f) + std::fabs(v - 0.5f), 0.5f + 1e-5f);
            // A line runs from (xmin, ymin) to (xmax, ymax), so both coordinates are the same
            // share of the way, whatever the distribution.
            if (c.shape == PS_SHAPE_LINE) ASSERT_NEAR(u, v, 1e-5) << "on the diagonal";
        }
        ParticleSystem_Destroy(system);
    }
}

TEST_F(ParticleTest, ANegativeBurstMakesOneWithItsChance) {
    int emitter = -1;
    const int system = SystemWithEmitter(&emitter, 0, 10, 0, 10, PS_SHAPE_RECTANGLE, PS_DISTR_LINEAR);
    const int type = ParticleType_Create();
    int made = 0;
    // With -3 a call makes one particle with a chance of one in three, so about 1000 come from
    // 3000 calls, and the limits leave 150 on either side. The system is never updated, so no
    // particle dies and the count only grows.
    for (int call = 0; call < 3000; ++call) {
        const int before = ParticleSystem_ParticleCount(system);
        ParticleEmitter_Burst(system, emitter, type, -3);
        const int now = ParticleSystem_ParticleCount(system) - before;
        ASSERT_LE(now, 1);
        made += now;
    }
    EXPECT_GT(made, 850);
    EXPECT_LT(made, 1150);
}

// A stream bursts after the step's moves: its particles start unaged.
TEST_F(ParticleTest, StreamsAndEmitterIds) {
    int emitter = -1;
    const int system = SystemWithEmitter(&emitter, 0, 10, 0, 10, PS_SHAPE_RECTANGLE, PS_DISTR_LINEAR);
    const int type = ParticleType_Create();
    // Setting the stream makes nothing yet. Each of the two updates below adds a burst of 2, which
    // gives the 4 particles.
    ParticleEmitter_Stream(system, emitter, type, 2);
    ParticleSystem_Update(system);
    ParticleSystem_Update(system);
    const ParticleSystem* ps = ParticleSystem_Get(system);
    ASSERT_EQ(ps->particles.size(), 4u);
    // Index 1 is from the first burst and was aged by the second update; index 3 came at the end
    // of that update and has not been aged.
    EXPECT_EQ(ps->particles[1].age, 1);
    EXPECT_EQ(ps->particles[3].age, 0);
    ParticleEmitter_Clear(system, emitter);
    ParticleSystem_Update(system);
    EXPECT_EQ(ps->particles.size(), 4u) << "a cleared emitter streams nothing";

    // Clearing the emitter did not free its slot: it keeps id 0, and the new ones get 1 and 2.
    const int second = ParticleEmitter_Create(system), third = ParticleEmitter_Create(system);
    EXPECT_EQ(std::vector<int>({emitter, second, third}), std::vector<int>({0, 1, 2}));
    ParticleEmitter_Destroy(system, second);
    EXPECT_FALSE(ParticleEmitter_Exists(system, second));
    EXPECT_EQ(ParticleEmitter_Create(system), second) << "the first free slot";
    EXPECT_EQ(ParticleEmitter_Create(99), -1);

    // The capture starts after the failed create above, since the whole text is compared and must
    // hold these four lines alone, in the order of the calls.
    ConsoleCapture console;
    ParticleEmitter_Stream(99, 0, type, 1);
    // The system exists this time but has only emitters 0 to 2, so the second of the two checks
    // speaks. The two calls below do the same for the system and the particle type.
    ParticleEmitter_Stream(system, 7, type, 1);
    ParticleSystem_CreateParticles(99, 0, 0, type, 1);
    ParticleSystem_CreateParticles(system, 0, 0, 99, 1);
    EXPECT_EQ(console.text,
              "part_emitter_stream :: particle system does not exist!\n"
              "part_emitter_stream :: specified emitter does not exist\n"
              "part_particles_create :: particle system does not exist!\n"
              "part_particles_create :: particle type does not exist!\n");

    // Clearing the system takes its particles and emitters.
    ParticleSystem_Reset(system);
    EXPECT_EQ(ParticleSystem_ParticleCount(system), 0);
    EXPECT_FALSE(ParticleEmitter_Exists(system, 0));
    // The system itself keeps its id, unlike after ParticleSystem_Destroy.
    EXPECT_TRUE(ParticleSystem_Exists(system));
}

// The end-of-step update steps only the systems left on automatic.
TEST_F(ParticleTest, TheEndOfStepUpdateStepsAutomaticSystems) {
    const int automatic = ParticleSystem_Create(-1, true), manual = ParticleSystem_Create(-1, true);
    const int type = ParticleType_Create();
    ParticleSystem_SetAutoUpdate(manual, false);
    ParticleSystem_CreateParticles(automatic, 0, 0, type, 1);
    ParticleSystem_CreateParticles(manual, 0, 0, type, 1);
    ParticleSystems_UpdateAll();
    EXPECT_EQ(Only(automatic).age, 1);
    EXPECT_EQ(Only(manual).age, 0);
    // The automatic system was made first and holds the lower slot, while the manual one stays in
    // use above it. Getting the same id again shows that the gap is filled and no slot is added at
    // the end.
    ParticleSystem_Destroy(automatic);
    EXPECT_EQ(ParticleSystem_Create(-1, true), automatic) << "the first free slot";
}

}  // namespace
