// The particle built-ins' bookkeeping: registration, the names they report
// without a world, bad buffers and lists, the group id table, pixels and
// degrees, flags, categories, colours and particle records in buffers.
#include <cmath>
#include <cstring>

#include "Buffer/Buffer_Manager.h"
#include "Buffer/IBuffer.h"
#include "Physics/ParticleSolver.h"
#include "Support/DS_Registry.h"
#include "engine/Physics/PhysicsFixture.h"

namespace {

using testgame::ObjDef;

// Adds the particle helpers to the shared physics fixture. They are static and keep nothing
// between calls, so whatever a group begin leaves behind lives in the code under test.
class PhysicsParticlesTest : public PhysicsTest {
protected:
    // Buffers the tests make are released before the base takes its own state down. The base call
    // has to stay, since the override replaces it.
    void TearDown() override {
        Buffer_DeleteAll();
        PhysicsTest::TearDown();
    }
    // Runs a built-in without a calling instance and reads its result as a number. A built-in that
    // sets no result gives the call's default, 0, so 0 alone does not prove that anything was
    // done.
    static double Call(const char* name, const std::vector<Val>& args = {}) {
        return CallAs(nullptr, name, args).Real();
    }
    // Begins a group at (x, y) turned by angle, with colour and category.
    static void Begin(float x, float y, float angle = 0, int colour = 0xFFFFFF, int category = 0,
                      double groupFlags = 0) {
        // Argument order: particle flags, group flags, x, y, angle, velocity x and y, turn rate,
        // colour, alpha, strength, category. The group starts at rest. Nothing is made until a
        // shape is given and the group is ended.
        Call("physics_particle_group_begin", {0, groupFlags, x, y, angle, 0, 0, 0, colour, 1, 1, category});
    }
    // Gives the new group's id, or -1 when nothing was made.
    static int End() { return static_cast<int>(Call("physics_particle_group_end")); }
    // With 0 as the second shape argument the particles are spaced by their own size, 0.75 of a
    // diameter apart. At the default radius of 10 pixels that is 15 pixels, so a circle of radius
    // 3 holds just its centre particle.
    static int CircleGroup(float x, float y, float r) {
        Begin(x, y);
        Call("physics_particle_group_circle", {r, 0});
        return End();
    }
    // The buffer's bytes from offset as 32-bit words.
    static uint32_t Word(IBuffer* b, int offset) {
        // Copied bytewise because an offset need not be aligned for a 32-bit read. Offsets count
        // from the start of the data, not from the seek position.
        uint32_t w;
        std::memcpy(&w, b->GetData() + offset, 4);
        return w;
    }
    static float Real32(IBuffer* b, int offset) {
        float f;
        std::memcpy(&f, b->GetData() + offset, 4);
        return f;
    }
};

// The index is part of what is pinned here: inserting a built-in in the middle shifts the rows
// after it and fails this test.
TEST_F(PhysicsParticlesTest, RegisteredAfterTheRigidBodyBuiltInsWithTheirCountsAndFlags) {
    // An assert rather than an expect: the rows index the table up to 97, so a shorter table must
    // stop the test before the loop reads past it.
    ASSERT_EQ(BuiltinCount, 98);
    const struct {
        int index;
        const char* name;
        int argc, flag;
    } rows[] = {
        {54, "physics_particle_create", 8, 1},
        {56, "physics_particle_delete_region_circle", 3, 0},
        {60, "physics_particle_set_category_flags", 2, 0},
        {62, "physics_particle_draw_ext", 9, 1},
        {65, "physics_particle_get_data_particle", 3, 1},
        {66, "physics_particle_group_begin", 12, 1},
        {67, "physics_particle_group_circle", 2, 1},
        {68, "physics_particle_group_box", 3, 1},
        {69, "physics_particle_group_polygon", 1, 1},
        {71, "physics_particle_group_end", 0, 1},
        {75, "physics_particle_group_get_data", 3, 1},
        {76, "physics_particle_group_get_mass", 1, 0},
        {85, "physics_particle_group_get_angle", 1, 0},
        {87, "physics_particle_get_group_flags", 1, 0},
        {88, "physics_particle_get_max_count", 0, 0},
        {92, "physics_particle_get_gravity_scale", 0, 0},
        {93, "physics_particle_set_max_count", 1, 0},
        {97, "physics_particle_set_gravity_scale", 1, 0},
    };
    for (const auto& r : rows) {
        EXPECT_STREQ(BuiltinTable[r.index].name, r.name);
        EXPECT_EQ(BuiltinTable[r.index].argumentCount, r.argc) << r.name;
        EXPECT_EQ(BuiltinTable[r.index].flag, r.flag) << r.name;
    }
}

TEST_F(PhysicsParticlesTest, WithoutAWorldEachReportsItsNameAndResultsAreMinusOne) {
    // The false leaves the room without a physics world, which is the state this test needs.
    StartWorld({ObjDef("o")}, false);
    std::vector<std::string> wrong;  // checked once the capture has ended
    {
    RuntimeErrorCapture errors;
    const char* const ownName[] = {
        "physics_particle_create", "physics_particle_delete", "physics_particle_delete_region_circle",
        "physics_particle_delete_region_box", "physics_particle_delete_region_poly", "physics_particle_set_flags",
        "physics_particle_set_category_flags", "physics_particle_count", "physics_particle_get_data_particle",
        "physics_particle_group_begin", "physics_particle_group_circle", "physics_particle_group_box",
        "physics_particle_group_polygon", "physics_particle_group_add_point", "physics_particle_group_end",
        "physics_particle_group_join", "physics_particle_group_delete", "physics_particle_group_count",
        "physics_particle_group_get_data", "physics_particle_group_get_mass", "physics_particle_group_get_inertia",
        "physics_particle_group_get_centre_x", "physics_particle_group_get_centre_y",
        "physics_particle_group_get_vel_x", "physics_particle_group_get_vel_y", "physics_particle_group_get_ang_vel",
        "physics_particle_group_get_x", "physics_particle_group_get_y", "physics_particle_group_get_angle",
        "physics_particle_set_group_flags", "physics_particle_get_group_flags", "physics_particle_set_max_count",
        "physics_particle_set_radius", "physics_particle_set_density", "physics_particle_set_damping",
        "physics_particle_set_gravity_scale",
    };
    // These eight report a name other than the one they are called by, and the two draw built-ins
    // share one. The expected text uses the second column, the lookup the first.
    const struct {
        const char* builtin;
        const char* reported;
    } renamed[] = {
        {"physics_particle_draw", "physics_particles_draw"},
        {"physics_particle_draw_ext", "physics_particles_draw"},
        {"physics_particle_get_data", "physics_particle_data"},
        {"physics_particle_get_max_count", "physics_particle_max_count"},
        {"physics_particle_get_radius", "physics_particle_radius"},
        {"physics_particle_get_density", "physics_particle_density"},
        {"physics_particle_get_damping", "physics_particle_damping"},
        {"physics_particle_get_gravity_scale", "physics_particle_gravity_scale"},
    };
    const std::string noWorld = "() The current room does not have a physics world representation";
    std::vector<std::pair<std::string, std::string>> all;
    for (const char* n : ownName) all.emplace_back(n, n);
    for (const auto& r : renamed) all.emplace_back(r.builtin, r.reported);
    // 36 own names and 8 renamed ones, as many as the table indices 54 to 97. A name dropped from
    // a list fails here instead of going unchecked.
    ASSERT_EQ(all.size(), 44u);
    for (const auto& [builtin, reported] : all) {
        // Drops the previous built-in's message, so that a built-in which reports nothing cannot
        // pass on the text of the one before.
        errors.Clear();
        const int index = Builtin_FindIndex(builtin.c_str());
        ASSERT_GE(index, 0) << builtin;
        // As many zeros as the table declares, so the argument count is right for every built-in
        // and the missing world is what gets reported.
        std::vector<Val> args(BuiltinTable[index].argumentCount, Val(0));
        Val r;
        // A value that is neither -1 nor 0, so a result slot that the call leaves untouched shows
        // up as a mismatch.
        ScriptValue_SetReal(&r.v, 12345);
        // Points into args, so args must already have its final size: growing it afterwards would
        // leave these pointers dangling.
        std::vector<ScriptValue*> pointers;
        for (Val& a : args) pointers.push_back(&a.v);
        Builtin_CallById(nullptr, nullptr, &r.v, static_cast<int>(pointers.size()), index, pointers.data(),
                         builtin.c_str());
        const std::string message = errors.Take();
        if (message != reported + noWorld) wrong.push_back(builtin + ": " + message);
        // Those with a result give -1; the others the call's default, 0.
        const bool hasResult = !builtin.starts_with("physics_particle_set_") &&
                               (builtin.find("_get_") != std::string::npos || builtin.ends_with("_count") ||
                                builtin.ends_with("_create") || builtin.ends_with("_end"));
        if (r.Real() != (hasResult ? -1 : 0)) wrong.push_back(builtin + " gives " + std::to_string(r.Real()));
    }
    }
    EXPECT_EQ(wrong, std::vector<std::string>{});
}

TEST_F(PhysicsParticlesTest, BadBuffersAndListsAreReported) {
    StartWorld({ObjDef("o")});
    RuntimeErrorCapture errors;
    // Makes group 0 and particle 0 exist, so the leading 0 in the cases below is a valid index and
    // buffer 7, never created, is the one bad argument.
    CircleGroup(50, 50, 20);
    const struct {
        const char* builtin;
        std::vector<Val> args;
    } cases[] = {
        {"physics_particle_get_data", {7, 2}},
        {"physics_particle_get_data_particle", {0, 7, 2}},
        {"physics_particle_group_get_data", {0, 7, 2}},
    };
    for (const auto& c : cases) {
        errors.Clear();
        EXPECT_EQ(CallAs(nullptr, c.builtin, c.args).Real(), -1) << c.builtin;
        EXPECT_EQ(errors.Take(), "Illegal Buffer Index") << c.builtin;
    }
    errors.Clear();
    // No list has been created in this test, so 3 names none.
    Call("physics_particle_delete_region_poly", {3});
    EXPECT_EQ(errors.Take(), "Data structure with index does not exist.");
}

TEST_F(PhysicsParticlesTest, TheGroupTableGrowsByHalfAndReusesTheFirstFreeSlot) {
    StartWorld({ObjDef("o")});
    // The table's size after each group is added. The numbers fit (size + 1) * 3 / 2 in whole
    // numbers, applied when the table is full: 0 to 1, 1 to 3, 3 to 6, 6 to 10, 10 to 16. Id 6,
    // for example, finds six slots taken and brings the size to 10.
    const size_t capacities[] = {1, 3, 3, 6, 6, 6, 10, 10, 10, 10, 16};
    for (int id = 0; id < 11; id++) {
        EXPECT_EQ(CircleGroup(10.0f * id, 0, 3), id);
        EXPECT_EQ(World()->particleGroups.size(), capacities[id]) << id;
    }
    // Freed in the order 4, 2 and handed out again as 2, 4: the lowest free slot wins, not the one
    // freed last. The ids are free at once, without a world step. With the gaps filled, the next
    // id is 11, which still fits the 16 slots.
    Call("physics_particle_group_delete", {4});
    Call("physics_particle_group_delete", {2});
    EXPECT_EQ(CircleGroup(0, 0, 3), 2);
    EXPECT_EQ(CircleGroup(0, 0, 3), 4);
    EXPECT_EQ(CircleGroup(0, 0, 3), 11);
    EXPECT_EQ(World()->particleGroups.size(), 16u);
}

TEST_F(PhysicsParticlesTest, GroupsAreFilledOnTheGridAndReadBackInPixelsAndDegrees) {
    StartWorld({ObjDef("o")});
    Call("physics_particle_set_radius", {4});  // 0.4 m: grid points 0.6 m (6 pixels) apart
    EXPECT_FLOAT_EQ(Call("physics_particle_get_radius"), 4);
    EXPECT_FLOAT_EQ(World()->particleSystem->Radius(), 0.4f);

    // A 30 x 18 pixel box (3 x 1.8 m): grid columns -1.2 .. 1.2 m and rows
    // -0.6 .. 0.6 m (a point on the edge is inside): 5 x 3 particles.
    Call("physics_particle_group_begin", {0, 0, 100, 50, 90, 20, -10, 45, 0xFFFFFF, 1, 1, 0});
    // The box is given by half its width and height. The half width of 1.5 m reaches two grid
    // steps of 0.6 m to either side, the half height of 0.9 m reaches one, hence 5 x 3.
    Call("physics_particle_group_box", {15, 9, 0});
    const int g = End();
    ASSERT_EQ(g, 0);
    EXPECT_EQ(Call("physics_particle_group_count", {g}), 15);
    EXPECT_EQ(Call("physics_particle_count"), 15);
    EXPECT_NEAR(Call("physics_particle_group_get_x", {g}), 100, 1e-4);
    EXPECT_NEAR(Call("physics_particle_group_get_y", {g}), 50, 1e-4);
    // Turned by -90 degrees: the long side stands up.
    EXPECT_NEAR(Call("physics_particle_group_get_angle", {g}), -90, 1e-3);
    // The grid lies evenly around the group's position, so the centre of mass falls on that same
    // point.
    EXPECT_NEAR(Call("physics_particle_group_get_centre_x", {g}), 100, 1e-3);
    EXPECT_NEAR(Call("physics_particle_group_get_centre_y", {g}), 50, 1e-3);
    // y grows downwards, so the top is the smallest y. The start values lie far outside the group
    // and are replaced by the first particle.
    float top = 1e9f, bottom = -1e9f;
    for (const PhysicsParticle& p : World()->particles) top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    // Five particles along the long side leave four gaps of 6 pixels, so 24. Without the turn the
    // three rows would span 12. Dividing by kScale turns metres back into pixels.
    EXPECT_NEAR((bottom - top) / kScale, 24, 1e-3);
    // The group's velocity and its turn rate (not negated) read back.
    EXPECT_NEAR(Call("physics_particle_group_get_vel_x", {g}), 20, 1e-3);
    EXPECT_NEAR(Call("physics_particle_group_get_vel_y", {g}), -10, 1e-3);
    EXPECT_NEAR(Call("physics_particle_group_get_ang_vel", {g}), 45, 1e-2);
    // Mass: density x (0.75 diameter)^2 a particle; inertia about the centre.
    EXPECT_NEAR(Call("physics_particle_group_get_mass", {g}), 15 * 0.36, 1e-4);
    // The sum of squared distances from the centre. The columns at 1.2 and 0.6 m on both sides of
    // 3 rows give 10.8, the rows at 0.6 m on both sides of 5 columns give 3.6, together 14.4.
    // Times 0.36 a particle that is an inertia of 5.184.
    const double r2 = 3 * 2 * (1.2 * 1.2 + 0.6 * 0.6) + 5 * 2 * 0.6 * 0.6;
    EXPECT_NEAR(Call("physics_particle_group_get_inertia", {g}), 0.36 * r2, 1e-3);

    // Circles take the radius's size; polygons their points.
    Begin(0, 0);
    // A negative radius counts by its size, 7. The diagonal grid points lie about 8.5 pixels out
    // and are left off.
    Call("physics_particle_group_circle", {-7, 0});
    EXPECT_EQ(Call("physics_particle_group_count", {End()}), 5);  // the centre and four 6 pixels off it
    Begin(0, 0);
    Call("physics_particle_group_polygon", {0});
    // The legs are 13 rather than 12 pixels so that no grid point falls on the slanted edge, where
    // rounding could decide. The points 0, 6 and 12 along each leg have a sum of at most 12, which
    // is inside.
    for (const auto& p : {std::pair{0, 0}, {13, 0}, {0, 13}}) Call("physics_particle_group_add_point", {p.first, p.second, 0});
    EXPECT_EQ(Call("physics_particle_group_count", {End()}), 6);  // rows of 3, 2 and 1

    // Bad groups: nothing, 0.
    for (const char* q : {"physics_particle_group_count", "physics_particle_group_get_mass",
                          "physics_particle_group_get_x", "physics_particle_group_get_angle",
                          "physics_particle_get_group_flags"})
        for (int bad : {-1, 99}) EXPECT_EQ(Call(q, {bad}), 0) << q << " " << bad;
}

TEST_F(PhysicsParticlesTest, GroupEndsThatMakeNothingGiveMinusOne) {
    StartWorld({ObjDef("o")});
    // No shape yet on a fresh world.
    Begin(0, 0);
    // A begin without a shape is not enough to make a group.
    EXPECT_EQ(End(), -1);
    // Polygons of fewer than three usable points.
    const std::vector<std::vector<std::pair<float, float>>> polygons = {
        {}, {{0, 0}, {10, 0}}, {{0, 0}, {10, 0}, {20, 0}}, {{0, 0}, {10, 0}, {10.0001f, 0}}};
    // No points, two points, three on one line, and three of which two are 0.0001 pixels apart. No
    // round calls begin again; they all go on from the one above.
    for (const auto& points : polygons) {
        Call("physics_particle_group_polygon", {0});
        for (const auto& p : points) Call("physics_particle_group_add_point", {p.first, p.second, 0});
        EXPECT_EQ(End(), -1) << points.size();
    }
    // Past the maximum count nothing is made; a single particle alike.
    Call("physics_particle_set_max_count", {10});
    EXPECT_EQ(Call("physics_particle_get_max_count"), 10);
    // At the default radius the grid is 15 pixels, so this circle would need 37 particles. The
    // group is refused whole, not cut down to the ten allowed, which is why the count below is
    // still 0.
    EXPECT_EQ(CircleGroup(0, 0, 50), -1);
    EXPECT_EQ(Call("physics_particle_count"), 0);
    // The result is the particle's index, counting up from 0. The tenth fills the limit exactly
    // and the next one is refused.
    for (int i = 0; i < 10; i++) EXPECT_EQ(Call("physics_particle_create", {0, i, 0, 0, 0, 0, 1, 0}), i);
    EXPECT_EQ(Call("physics_particle_create", {0, 0, 0, 0, 0, 0, 1, 0}), -1);
    EXPECT_EQ(Call("physics_particle_count"), 10);
    // A radius that is not above 0 is not taken.
    Call("physics_particle_set_radius", {0});
    Call("physics_particle_set_radius", {-3});
    // The default is still in place after both refused values.
    EXPECT_FLOAT_EQ(Call("physics_particle_get_radius"), 10);
}

// Each new value differs from the fresh one, so a setter that does nothing fails. A fresh maximum
// of 0 means no limit: the other tests create particles without setting one.
TEST_F(PhysicsParticlesTest, SettingsReadBackAsGiven) {
    StartWorld({ObjDef("o")});
    const struct {
        const char *set, *get;
        double fresh, value;
    } settings[] = {
        {"physics_particle_set_max_count", "physics_particle_get_max_count", 0, 500},
        {"physics_particle_set_radius", "physics_particle_get_radius", 10, 2.5},
        {"physics_particle_set_density", "physics_particle_get_density", 1, 3},
        {"physics_particle_set_damping", "physics_particle_get_damping", 1, 0.25},
        {"physics_particle_set_gravity_scale", "physics_particle_get_gravity_scale", 1, -2},
    };
    for (const auto& s : settings) {
        EXPECT_FLOAT_EQ(Call(s.get), s.fresh) << s.get;
        Call(s.set, {s.value});
        EXPECT_FLOAT_EQ(Call(s.get), s.value) << s.get;
    }
}

TEST_F(PhysicsParticlesTest, ParticleRecordsGoToTheBufferWithItsPositionKept) {
    StartWorld({ObjDef("o")});
    // Flags 5, position, velocity, colour, alpha and category, with a different value in each
    // field so that a swapped pair would be seen. The second particle is pure red with a negative
    // category.
    Call("physics_particle_create", {5, 30, 40, 10, -20, 0x00FF80, 0.5, 7});
    Call("physics_particle_create", {0, -8, 2.5, 0, 0, 255, 1, -3});
    const int id = static_cast<int>(Buffer_Create(64, buffer_grow, 1));
    IBuffer* b = Buffer_Get(id);
    // Starting at 4 rather than 0 tells a position that is kept from one that is reset to the
    // start.
    b->Seek(0, 4);
    // Bytes per particle by data flags.
    const struct {
        int flags;
        int bytes;
    } sizes[] = {{0, 0}, {1, 4}, {2, 8}, {4, 8}, {8, 4}, {16, 4}, {31, 28}, {32, 0}};
    // Bit 1 is the flags word, 2 the position, 4 the velocity, 8 the colour and 16 the category.
    // All five make 4 + 8 + 8 + 4 + 4 = 28 bytes; 32 selects no field.
    for (const auto& s : sizes) {
        // The whole buffer is refilled each round, so bytes from an earlier, longer record cannot
        // pass for new ones. The longest case ends at 4 + 2 * 28 = 60, still inside the 64 bytes,
        // so the byte after it can be read.
        std::memset(b->GetData(), 0xEE, 64);
        b->Seek(0, 4);
        // -1 comes back after a successful write too, so the result cannot tell a good buffer from
        // a bad one; the reported error does.
        EXPECT_EQ(Call("physics_particle_get_data", {id, s.flags}), -1);
        EXPECT_EQ(b->GetPosition(), 4) << s.flags;
        // Two records end where the fill starts (no record's last byte is 0xEE).
        const int end = 4 + 2 * s.bytes;
        // With no bytes written, end is 4 and the byte before it is still fill, so this check
        // would fail. The one below holds in both cases.
        if (s.bytes > 0) {
            EXPECT_NE(b->GetData()[end - 1], 0xEE) << s.flags;
        }
        EXPECT_EQ(b->GetData()[end], 0xEE) << s.flags;
    }
    // Every field, in order, for the first particle.
    b->Seek(0, 0);
    // The particle's index comes first here, before the buffer. Its record is written at the seek
    // position, now 0, so the offsets below are those within one record.
    Call("physics_particle_get_data_particle", {0, id, 31});
    EXPECT_EQ(Word(b, 0), 5u);
    EXPECT_FLOAT_EQ(Real32(b, 4), 30);
    EXPECT_FLOAT_EQ(Real32(b, 8), 40);
    EXPECT_FLOAT_EQ(Real32(b, 12), 10);
    EXPECT_FLOAT_EQ(Real32(b, 16), -20);
    // Red sits in the low byte of the colour as given and in the third byte of the word written.
    // An alpha of 0.5 is 127.5 of 255 and is cut, not rounded up.
    EXPECT_EQ(Word(b, 20), 0x7F80FF00u);  // alpha 127, red 0x80, green 0xFF, blue 0
    EXPECT_EQ(Word(b, 24), 7u);
    // Pure red, alpha 1; a negative category as a signed word.
    Call("physics_particle_get_data_particle", {1, id, 24});
    // Flags 24 are 8 + 16: the colour comes first and the category follows directly, with no gap
    // for the fields left out. The word is 0xFFFF0000.
    EXPECT_EQ(Word(b, 0), 4294901760u);
    EXPECT_EQ(static_cast<int32_t>(Word(b, 4)), -3);
    // Out of range, the last int too (the end one past it): nothing written.
    std::memset(b->GetData(), 0xEE, 64);
    for (double bad : {-1.0, 2.0, 2147483647.0}) Call("physics_particle_get_data_particle", {bad, id, 31});
    EXPECT_EQ(Word(b, 0), 0xEEEEEEEEu);

    // A full fixed buffer stops where it fills.
    const int fixed = static_cast<int>(Buffer_Create(10, buffer_fixed, 1));
    // A position record takes 8 bytes, so the first one fits in the ten and the 2 left over cannot
    // hold even one float of the second.
    Call("physics_particle_get_data", {fixed, 2});
    IBuffer* f = Buffer_Get(fixed);
    EXPECT_EQ(f->GetPosition(), 0);
    EXPECT_FLOAT_EQ(Real32(f, 0), 30);
    EXPECT_FLOAT_EQ(Real32(f, 4), 40);
}

TEST_F(PhysicsParticlesTest, FlagsAndCategories) {
    StartWorld({ObjDef("o")});
    // Categories alternate 1, 2, 1, 2, so category 2 means the particles at indices 1 and 3.
    for (int i = 0; i < 4; i++) Call("physics_particle_create", {0, i, 0, 0, 0, 0, 1, i % 2 + 1});
    // Reads the flags afresh at every call, so each check sees the state left by the calls just
    // before it.
    auto flags = [] {
        std::vector<uint32_t> f;
        for (const PhysicsParticle& p : World()->particles) f.push_back(p.flags);
        return f;
    };
    Call("physics_particle_set_flags", {2, 64});
    Call("physics_particle_set_flags", {4, 64});
    // With four particles, 4 and -1 are both out of range and are ignored without touching a
    // neighbour; index 2 alone changes.
    Call("physics_particle_set_flags", {-1, 64});
    EXPECT_EQ(flags(), (std::vector<uint32_t>{0, 0, 64, 0}));
    Call("physics_particle_set_category_flags", {2, 32});
    EXPECT_EQ(flags(), (std::vector<uint32_t>{0, 32, 64, 32}));
    // Category 0 selects every particle. The value has all 32 bits set, so it must go from double
    // to unsigned without passing through a signed int.
    Call("physics_particle_set_category_flags", {0, 4294967295.0});
    EXPECT_EQ(flags(), (std::vector<uint32_t>{~0u, ~0u, ~0u, ~0u}));

    const int g = CircleGroup(0, 0, 3);
    Call("physics_particle_set_group_flags", {g, 3});
    EXPECT_EQ(Call("physics_particle_get_group_flags", {g}), 3);
    // No group has this id: setting its flags is ignored and reading them gives 0.
    Call("physics_particle_set_group_flags", {g + 1, 3});
    EXPECT_EQ(Call("physics_particle_get_group_flags", {g + 1}), 0);
}

TEST_F(PhysicsParticlesTest, DeletedParticlesLeaveAtTheNextStep) {
    StartWorld({ObjDef("o")});
    World()->SetGravity(0, 0);
    // The particles stand at x = 100, 130 up to 370. Each has its index as category, so the
    // survivors can still be told apart once the indices have shifted.
    for (int i = 0; i < 10; i++) Call("physics_particle_create", {0, 100 + 30 * i, 100, 0, 0, 0, 1, i});
    Call("physics_particle_delete", {3});
    Call("physics_particle_delete", {10});
    Call("physics_particle_delete", {-1});
    Call("physics_particle_delete_region_circle", {100, 100, 5});      // 0
    // Half sizes again: x from 219 to 281 takes in the particles at 220, 250 and 280.
    Call("physics_particle_delete_region_box", {250, 110, 31, 20});    // 4, 5, 6
    const int list = DsList_CreateEmpty();
    // Four corners as x, y pairs, a square from (360, 90) to (400, 130) around the last particle
    // at 370. The ninth value has no partner and must not become a corner.
    for (double v : {360, 90, 400, 90, 400, 130, 360, 130, 999}) {
        Val value(v);
        g_DsLists.Get(list)->Add(&value.v);
    }
    Call("physics_particle_delete_region_poly", {list});               // 9
    // Still there within the step, by the same indices.
    EXPECT_EQ(Call("physics_particle_count"), 10);
    // The deletions take effect in this step. 0, 3, 4, 5, 6 and 9 go, and the rest close up in
    // their old order.
    World()->Update(30, false);
    std::vector<int> left;
    for (const PhysicsParticle& p : World()->particles) left.push_back(p.category);
    EXPECT_EQ(left, (std::vector<int>{1, 2, 7, 8}));
}

TEST_F(PhysicsParticlesTest, JoiningMovesTheSecondGroupAfterTheFirstAndFreesItsId) {
    StartWorld({ObjDef("o")});
    World()->SetGravity(0, 0);
    Call("physics_particle_set_radius", {4});
    Begin(0, 0, 0, 0xFFFFFF, 1);
    Call("physics_particle_group_circle", {7, 0});
    const int a = End();
    // A particle in no group, placed between the two groups, shows that the join also shifts what
    // lies between them. The categories 1, 9 and 2 mark where each particle came from.
    Call("physics_particle_create", {0, 500, 500, 0, 0, 0, 1, 9});
    Begin(200, 0, 0, 0xFFFFFF, 2, double(kParticleGroupRigid));
    Call("physics_particle_group_circle", {7, 0});
    const int b = End();
    ASSERT_EQ(b, 1);
    // Joined the other way round: group 1's particles come first now.
    Call("physics_particle_group_join", {b, a});
    std::vector<int> order;
    for (const PhysicsParticle& p : World()->particles) order.push_back(p.category);
    EXPECT_EQ(order, (std::vector<int>{9, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1}));
    // Five from each circle, all under the id of the group named first; the other id holds nothing
    // from here on.
    EXPECT_EQ(Call("physics_particle_group_count", {b}), 10);
    EXPECT_EQ(Call("physics_particle_group_count", {a}), 0);
    // The lone particle has moved to index 0, so the joined group starts right behind it. It also
    // keeps the flags of the group named first.
    EXPECT_EQ(World()->particleGroups[b]->firstIndex, 1);
    EXPECT_EQ(Call("physics_particle_get_group_flags", {b}), double(kParticleGroupRigid));
    // Joining a group with itself, or with a free id, does nothing.
    Call("physics_particle_group_join", {b, b});
    Call("physics_particle_group_join", {b, a});
    EXPECT_EQ(Call("physics_particle_group_count", {b}), 10);
    EXPECT_EQ(CircleGroup(0, 0, 3), a);
    // A deleted group's particles go at the next step, even with new flags.
    Call("physics_particle_group_delete", {b});
    Call("physics_particle_set_category_flags", {0, 0});
    // One lone particle, ten joined and the one just made. Setting the flags to 0 must not wipe
    // out the pending deletion, so two are left after the step.
    EXPECT_EQ(Call("physics_particle_count"), 12);
    World()->Update(30, false);
    EXPECT_EQ(Call("physics_particle_count"), 2);
}

}  // namespace
