// The matrix built-ins on the null device: builders against the support
// module's rotations, products and points, the device's matrices read and
// set, the script-side stack with its limits, the frustum's planes, and
// each error with its kind (fatal or not).
#include <cmath>
#include <string>
#include <vector>

#include "Graphics/Graphics_3D_Matrix.h"
#include "Graphics_API/Graphics_Support.h"
#include "Graphics_API/Graphics_Transforms.h"
#include "engine/Function/GraphicsBuiltinsFixture.h"

namespace {

using Matrix = std::vector<double>;

// Widens sixteen floats to doubles; m must point to at least that many.
Matrix FromFloats(const float* m) { return Matrix(m, m + 16); }

Matrix Identity() {
    float m[16];
    Matrix_Identity(m);
    return FromFloats(m);
}

// With row vectors the offset sits in the fourth row, elements 12 to 14, so a point's x becomes x
// + m[12].
Matrix Translation(double x, double y, double z) {
    Matrix m = Identity();
    m[12] = x, m[13] = y, m[14] = z;
    return m;
}

class MatrixBuiltins : public GraphicsBuiltinsTest {
protected:
    void SetUp() override {
        GraphicsBuiltinsTest::SetUp();
        D3DBuiltins_EnsureRegistered();
        // The script-side stack is shared by all tests in the process, so it has to be emptied
        // here before depths and tops can be compared with fixed values.
        MatrixStack_Clear();
        Graphics_KeepLogKinds();
        GraphicsMessages().clear();  // what start-up wrote
    }
    static Matrix Get(const char* name, std::initializer_list<Val> args = {}) {
        return Reals(CallAs(nullptr, name, args));
    }
    // Reads the number without checking the value's type, so it suits only built-ins that return a
    // real.
    static double Real(const char* name, std::initializer_list<Val> args = {}) {
        return CallAs(nullptr, name, args).v.real;
    }
    // The one message since the last look, with its kind; empty when none.
    static std::string Said(GraphicsLogKind* kind = nullptr) {
        // One message comes back bare, while several are joined in brackets and so cannot pass for
        // a single expected text. The list is emptied either way. The kind is not reset, so after
        // a silent call it is still that of an earlier report.
        std::string text;
        if (GraphicsMessages().size() == 1) text = GraphicsMessages()[0];
        else
            for (const std::string& m : GraphicsMessages()) text += "[" + m + "]";
        if (kind) *kind = LastGraphicsLogKind();
        GraphicsMessages().clear();
        return text;
    }
};

// A failed ASSERT_EQ leaves only this helper, not the calling test. It is there to keep the loop
// from indexing past the end of a shorter result.
void ExpectNear(const Matrix& got, const Matrix& want, double tolerance = 1e-6) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], tolerance) << "element " << i;
}

TEST_F(MatrixBuiltins, BuildersFollowTheRowVectorConvention) {
    ExpectNear(Get("matrix_build_identity"), Identity());
    // The nine arguments are position, rotation in degrees and scale, three of each.
    ExpectNear(Get("matrix_build", {1, 2, 3, 0, 0, 0, 1, 1, 1}), Translation(1, 2, 3));

    // A quarter turn about z takes the row vector (1, 0, 0) to the first row, (0, -1, 0), and (0,
    // 1, 0) to (1, 0, 0). The cosine cells are only nearly zero in floats, hence the tolerance on
    // them.
    Matrix turned = Get("matrix_build", {0, 0, 0, 0, 0, 90, 1, 1, 1});
    EXPECT_NEAR(turned[0], 0, 1e-6);
    EXPECT_EQ(turned[1], -1);
    EXPECT_EQ(turned[4], 1);
    EXPECT_NEAR(turned[5], 0, 1e-6);

    // Every rotation and scale at once: RotY x RotX x RotZ x Scale, then the
    // translation.
    float ry[16], rx[16], rz[16], yx[16], yxz[16], scale[16], want[16];
    Matrix_BuildRotationY(ry, 40);
    Matrix_BuildRotationX(rx, 30);
    Matrix_BuildRotationZ(rz, 50);
    Matrix_Identity(scale);
    scale[0] = 2, scale[5] = 3, scale[10] = 4;
    // Matrix_Multiply writes left times right into its first argument, so the leftmost factor is
    // the first one applied to a point.
    Matrix_Multiply(yx, ry, rx);
    Matrix_Multiply(yxz, yx, rz);
    Matrix_Multiply(want, yxz, scale);
    // Written in after the products, so the position is neither turned nor scaled. Multiplying it
    // in earlier would turn 5, 6, 7 into other numbers.
    want[12] = 5, want[13] = 6, want[14] = 7;
    // The rotation arguments run x 30, y 40, z 50, although y is applied first. The tolerance is
    // wider here because float rounding adds up over three products.
    ExpectNear(Get("matrix_build", {5, 6, 7, 30, 40, 50, 2, 3, 4}), FromFloats(want), 1e-5);

    // The eye looks straight along +z with +y up, so the view needs no rotation and is just a
    // translation by the negated eye position.
    Matrix look = Get("matrix_build_lookat", {320, 240, -16000, 320, 240, 0, 0, 1, 0});
    Matrix lookWant = Translation(-320, -240, 16000);
    ExpectNear(look, lookWant);

    Matrix ortho = Get("matrix_build_projection_ortho", {640, 480, 1, 32000});
    EXPECT_FLOAT_EQ(ortho[0], 2.0f / 640);
    EXPECT_FLOAT_EQ(ortho[5], 2.0f / 480);
    Matrix perspective = Get("matrix_build_projection_perspective", {2, 4, 1, 11});
    // With width 2, height 4, near 1 and far 11: 2 x 1 / 2 = 1, 2 x 1 / 4 = 0.5, 11 / (11 - 1) =
    // 1.1, and -1 x 11 / 10 = -1.1.
    EXPECT_FLOAT_EQ(perspective[0], 1.0f);
    EXPECT_FLOAT_EQ(perspective[5], 0.5f);
    EXPECT_FLOAT_EQ(perspective[10], 1.1f);
    EXPECT_FLOAT_EQ(perspective[14], -1.1f);
    Matrix fov = Get("matrix_build_projection_perspective_fov", {90, 2, 1, 100});
    // The angle is the vertical one: 1 / tan(45 degrees) = 1 for y, and x is that divided by the
    // aspect of 2.
    EXPECT_NEAR(fov[5], 1, 1e-6);
    EXPECT_NEAR(fov[0], 0.5, 1e-6);
    // A 1 in element 11 copies z into w, which is what makes this a perspective matrix.
    EXPECT_EQ(fov[11], 1);
    EXPECT_EQ(Said(), "");
}

TEST_F(MatrixBuiltins, ProductsAndPoints) {
    Matrix scale = Identity();
    scale[0] = 2, scale[5] = 3, scale[10] = 4;
    // Applying A x B applies A first: translate, then scale.
    Matrix product = Get("matrix_multiply", {RealArray(Translation(1, 2, 3)), RealArray(scale)});
    Matrix want = scale;
    // The offset 1, 2, 3 is scaled by 2, 3, 4 because the translation comes first. In the other
    // order it would stay 1, 2, 3.
    want[12] = 2, want[13] = 6, want[14] = 12;
    ExpectNear(product, want);

    EXPECT_EQ(Get("matrix_transform_vertex", {RealArray(Translation(10, 20, 30)), 1, 2, 3}),
              (Matrix{11, 22, 33}));
    // No division by w: a perspective matrix leaves the point unprojected.
    Matrix perspective = Get("matrix_build_projection_perspective", {2, 2, 1, 11});
    EXPECT_EQ(Get("matrix_transform_vertex", {RealArray(perspective), 1, 1, 2}).size(), 3u);
    // The x scale is 2 x 1 / 2 = 1, so x stays 1. Here w would be z = 2, and a division by it
    // would give 0.5 instead.
    EXPECT_FLOAT_EQ(Get("matrix_transform_vertex", {RealArray(perspective), 1, 1, 2})[0], 1.0f);
    EXPECT_EQ(Said(), "");
}

// A refused call returns no array; the kind is the report's road.
TEST_F(MatrixBuiltins, RefusedCallsReportAndReturnNothing) {
    // One element short of the sixteen that a matrix must have.
    const Matrix short15(15, 0.0);
    struct Case {
        const char* name;
        std::vector<Val> args;
        const char* message;  // "" = refused without a message
        GraphicsLogKind kind;
    } cases[] = {
        {"matrix_build", {0, 0, 0, 0, 0, 0, 1, 1}, "Illegal argument count or type", GFXLOG_FATAL},
        {"matrix_build_projection_ortho", {0, 480, 1, 100}, "", GFXLOG_DEBUG},
        {"matrix_build_projection_ortho", {640, 480, 5, 5}, "", GFXLOG_DEBUG},
        {"matrix_build_projection_perspective", {640, 0, 1, 100},
         "matrix_build_projection_perspective() - can't have width or height of zero", GFXLOG_FATAL},
        {"matrix_build_projection_perspective_fov", {0, 1, 1, 100},
         "matrix_build_projection_perspective_fov() - can't have fov or aspect of zero", GFXLOG_FATAL},
        {"matrix_build_projection_perspective_fov", {60, 0, 1, 100},
         "matrix_build_projection_perspective_fov() - can't have fov or aspect of zero", GFXLOG_FATAL},
        {"matrix_multiply", {RealArray(Identity())}, "Illegal argument count", GFXLOG_FATAL},
        {"matrix_multiply", {RealArray(Identity()), 3}, "Illegal argument type", GFXLOG_FATAL},
        {"matrix_multiply", {RealArray(short15), RealArray(Identity())}, "Illegal matrix", GFXLOG_FATAL},
        {"matrix_transform_vertex", {5, 1, 2, 3}, "Illegal argument type", GFXLOG_FATAL},
        {"matrix_transform_vertex", {RealArray(short15), 1, 2, 3}, "Illegal matrix", GFXLOG_FATAL},
        {"matrix_get", {3}, "Illegal matrix type", GFXLOG_FATAL},
        {"matrix_get", {-1}, "Illegal matrix type", GFXLOG_FATAL},
    };
    for (const Case& c : cases) {
        // Planted before each call, since the kind survives from the previous row. The two silent
        // orthographic refusals, zero width and near equal to far, must leave it at debug, while
        // the other rows must overwrite it.
        LastGraphicsLogKind() = GFXLOG_DEBUG;
        Val got = CallAs(nullptr, c.name, c.args);
        GraphicsLogKind kind;
        EXPECT_EQ(Said(&kind), c.message) << c.name;
        EXPECT_EQ(kind, c.kind) << c.name;
        EXPECT_TRUE(got.IsUndefined()) << c.name;
    }
}

TEST_F(MatrixBuiltins, DeviceMatricesReadAndSet) {
    // Brings the cull bounds up to date first, so that the dirty flag checked below can be put
    // down to matrix_set.
    Graphics_UpdateCullBounds();
    CallAs(nullptr, "matrix_set", {MATRIX_WORLD, RealArray(Translation(5, 6, 7))});
    EXPECT_TRUE(g_Transforms.cullDirty);
    ExpectNear(Get("matrix_get", {MATRIX_WORLD}), Translation(5, 6, 7));
    Matrix view = Get("matrix_build_lookat", {0, 0, -10, 0, 0, 0, 0, 1, 0});
    CallAs(nullptr, "matrix_set", {MATRIX_VIEW, RealArray(view)});
    ExpectNear(Get("matrix_get", {MATRIX_VIEW}), view);
    float device[16];
    // Reads the view a second time without going through the built-in, so a set and a get that
    // merely agree with each other would not be enough to pass.
    Graphics_GetMatrix(MATRIX_VIEW, device);
    ExpectNear(FromFloats(device), view);
    EXPECT_EQ(Said(), "");

    // Refused: nothing set.
    struct Case {
        std::vector<Val> args;
        const char* message;
    } cases[] = {
        {{3, RealArray(Identity())}, "Illegal matrix type"},
        {{MATRIX_WORLD, 12}, "Illegal matrix"},
        {{MATRIX_WORLD, RealArray(Matrix(15, 0.0))}, "Illegal matrix"},
    };
    for (const Case& c : cases) {
        CallAs(nullptr, "matrix_set", c.args);
        GraphicsLogKind kind;
        EXPECT_EQ(Said(&kind), c.message);
        EXPECT_EQ(kind, GFXLOG_FATAL);
        // The world translation set at the top of the test must survive each refused call.
        ExpectNear(Get("matrix_get", {MATRIX_WORLD}), Translation(5, 6, 7));
    }
}

// Depth counts pushes, not slots: below the fifty pushed matrices lies a base slot that is there
// even when the stack is empty. Setting the top, pushing, popping and clearing are followed
// through that base slot and up to the limit.
TEST_F(MatrixBuiltins, StackHoldsFiftyPushesAndResetsWhenPoppedEmpty) {
    EXPECT_EQ(Real("matrix_stack_is_empty"), 1);
    ExpectNear(Get("matrix_stack_top"), Identity());
    // A pushed matrix multiplies the slot below; a plain push copies it.
    CallAs(nullptr, "matrix_stack_set", {RealArray(Translation(1, 0, 0))});
    Matrix scale = Identity();
    scale[0] = 2;
    CallAs(nullptr, "matrix_stack_push", {RealArray(scale)});
    Matrix want = scale;  // scale first, then the translation below
    // A point's x becomes 2x + 1, so the offset stays 1. With the factors swapped it would be 2(x
    // + 1), and this cell would hold 2.
    want[12] = 1;
    ExpectNear(Get("matrix_stack_top"), want);
    EXPECT_EQ(Real("matrix_stack_is_empty"), 0);
    // Starts at 2 because the push of the scale was the first. These pushes only copy, so the top
    // at depth 50 still equals the matrix pushed there.
    for (int i = 2; i <= 50; ++i) CallAs(nullptr, "matrix_stack_push");
    EXPECT_EQ(MatrixStack_Depth(), 50);
    EXPECT_EQ(Said(), "");
    ExpectNear(Get("matrix_stack_top"), want);

    GraphicsLogKind kind;
    // The fifty-first push is refused with a fatal report, and the depth stays at 50.
    CallAs(nullptr, "matrix_stack_push");
    EXPECT_EQ(Said(&kind), "matrix_stack_push() - stack is full");
    EXPECT_EQ(kind, GFXLOG_FATAL);
    EXPECT_EQ(MatrixStack_Depth(), 50);

    for (int i = 0; i < 50; ++i) CallAs(nullptr, "matrix_stack_pop");
    EXPECT_EQ(Real("matrix_stack_is_empty"), 1);
    ExpectNear(Get("matrix_stack_top"), Translation(1, 0, 0));
    // The depth stays at 0, but the base slot goes back to the identity, which loses the
    // translation set earlier. No message is written, as the last check of the test confirms.
    CallAs(nullptr, "matrix_stack_pop");  // popping the empty stack resets it
    EXPECT_EQ(Real("matrix_stack_is_empty"), 1);
    ExpectNear(Get("matrix_stack_top"), Identity());

    CallAs(nullptr, "matrix_stack_push");
    CallAs(nullptr, "matrix_stack_set", {RealArray(Translation(3, 3, 3))});
    CallAs(nullptr, "matrix_stack_clear");
    EXPECT_EQ(Real("matrix_stack_is_empty"), 1);
    ExpectNear(Get("matrix_stack_top"), Identity());
    EXPECT_EQ(Said(), "");
}

TEST_F(MatrixBuiltins, RefusedStackArguments) {
    struct Case {
        const char* name;
        std::vector<Val> args;
        const char* message;
        GraphicsLogKind kind;
        int depth;  // after the call
    } cases[] = {
        // A refused matrix still pushes, keeping pushes and pops paired.
        {"matrix_stack_push", {7}, "matrix_stack_push() - argument must be matrix", GFXLOG_ERROR, 1},
        {"matrix_stack_push", {RealArray(Matrix(4, 1.0))}, "matrix_stack_multiply() - matrix not valid", GFXLOG_FATAL, 1},
        {"matrix_stack_set", {7}, "matrix_stack_set() - expects matrix", GFXLOG_ERROR, 0},
        {"matrix_stack_set", {}, "matrix_stack_set() - expects matrix", GFXLOG_ERROR, 0},
        {"matrix_stack_set", {RealArray(Matrix(17, 1.0))}, "matrix_stack_set() - Illegal matrix", GFXLOG_FATAL, 0},
    };
    for (const Case& c : cases) {
        // Each row starts from an empty stack, so the expected depth is the effect of its one
        // call.
        MatrixStack_Clear();
        CallAs(nullptr, c.name, c.args);
        GraphicsLogKind kind;
        EXPECT_EQ(Said(&kind), c.message) << c.name;
        EXPECT_EQ(kind, c.kind) << c.name;
        EXPECT_EQ(MatrixStack_Depth(), c.depth) << c.name;
        // A refused set must leave the base slot as the identity. For the two refused pushes only
        // the depth is checked, not what the new top holds.
        if (c.depth == 0) ExpectNear(Get("matrix_stack_top"), Identity());
    }
}

TEST_F(MatrixBuiltins, FrustumOfAnOrthographicViewTestsSpheres) {
    CallAs(nullptr, "matrix_set", {MATRIX_VIEW, RealArray(Identity())});
    // Switched off only while the projection is set, then switched on again, because the flag is
    // global and other code reads it too.
    g_Transforms.halfPixelOffset = false;  // the box's edges exactly at +-320, +-240
    CallAs(nullptr, "matrix_set", {MATRIX_PROJECTION, RealArray(Get("matrix_build_projection_ortho", {640, 480, 1, 32000}))});
    g_Transforms.halfPixelOffset = true;
    // A return of 0 goes with a frustum that is ready for the sphere tests below.
    EXPECT_EQ(Real("frustum_build"), 0);

    // The planes have unit normals: radii count in world units.
    struct Case {
        double x, y, z, radius;
        int inside;
    } cases[] = {
        {0, 0, 0, 1, 1},       {5000, 0, 100, 1, 0},  {330, 0, 100, 11, 1}, {330, 0, 100, 9, 0},
        {-330, 0, 100, 9, 0},  {0, 250, 100, 9, 0},   {0, -250, 100, 11, 1}, {0, 0, -5, 1, 0},
        {0, 0, 32010, 11, 1},  {0, 0, 32010, 9, 0},
    };
    // The spheres at 330, 250 and 32010 lie 10 units outside the edges at 320, 240 and 32000, so
    // radius 11 reaches in and radius 9 does not. The sphere at the origin with radius 1 just
    // touches the near plane at z = 1 and counts as inside.
    for (const Case& c : cases)
        EXPECT_EQ(Real("frustum_test_sphere", {c.x, c.y, c.z, c.radius}), c.inside)
            << c.x << "," << c.y << "," << c.z << " r " << c.radius;
}

}  // namespace
