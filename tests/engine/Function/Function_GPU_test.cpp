// The gpu_* built-ins on the null device: what each writes into the state
// cache and reads back, their misuse texts, and snapshots through ds_maps.
#include <cstring>
#include <string>

#include "Core/RunFlags.h"
#include "Function/Function_D3D.h"
#include "Function/Function_Data_Structures.h"
#include "engine/Function/GraphicsBuiltinsFixture.h"

namespace {

// Render and Sampler read the cache itself, so a setter is checked by the value it stored and not
// just by the getter that belongs to it.
uint32_t Render(int id) { return RenderStateCache::GetState(id); }
uint32_t Sampler(int stage, int slot) { return RenderStateCache::GetSamplerState(stage, slot); }
// Float states sit in the cache as the 32 bits of the float. Copying the bytes keeps that pattern,
// while a cast would convert the number: 1.25f would turn into 1.
uint32_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

class GpuBuiltins : public NullGraphicsTest {
protected:
    // The message list is emptied last, so nothing logged during set-up can count against a test
    // that expects no messages.
    void SetUp() override {
        NullGraphicsTest::SetUp();
        D3DBuiltins_EnsureRegistered();
        Graphics_KeepLogKinds();
        GraphicsMessages().clear();
    }
    // The built-ins run here without an instance. The number is read straight from the value with
    // no check of its kind, so a test that cares about the kind calls CallAs itself.
    static double Real(const char* name, std::initializer_list<Val> args = {}) {
        return CallAs(nullptr, name, args).v.real;
    }
    // Hands over what was logged since the last call and empties the list. A second look therefore
    // sees just the newer messages, which lets one test check several groups of calls.
    static std::vector<std::string> Messages() {
        std::vector<std::string> out = GraphicsMessages();
        GraphicsMessages().clear();
        return out;
    }
};

TEST_F(GpuBuiltins, BlendModesAreReadBackFromTheirFactors) {
    // The setter itself returns -1. Mode 1 stores 5 as the source and 2 as the destination factor,
    // and the alpha factors are written along with the colour factors, although the script named
    // just one mode.
    EXPECT_EQ(Real("gpu_set_blendmode", {1}), -1);
    EXPECT_EQ(Real("gpu_get_blendmode"), 1);
    EXPECT_EQ(Render(RS_SRCBLEND), 5u);
    EXPECT_EQ(Render(RS_DESTBLENDALPHA), 2u);

    // With 5, 6 for colour and 2, 2 for alpha no single mode describes the state, so the plain
    // getter must answer -1 while the four-value getter still gives the factors in the order they
    // were passed.
    Real("gpu_set_blendmode_ext_sepalpha", {5, 6, 2, 2});
    EXPECT_EQ(Render(RS_SEPARATEALPHA), 1u);
    EXPECT_EQ(Real("gpu_get_blendmode"), -1);  // the alpha factors differ
    EXPECT_EQ(Reals(CallAs(nullptr, "gpu_get_blendmode_ext_sepalpha")), (std::vector<double>{5, 6, 2, 2}));

    // The 9 is ignored. The pair 1, 4 also replaces the alpha factors 2, 2 left by the step
    // before, which is why separate alpha goes back to 0 and the mode can be named again, as 3.
    Real("gpu_set_blendmode_ext", {RealArray({1, 4, 9})});  // an array of at least two values
    EXPECT_EQ(Render(RS_SEPARATEALPHA), 0u);
    EXPECT_EQ(Real("gpu_get_blendmode"), 3);
    EXPECT_EQ(Reals(CallAs(nullptr, "gpu_get_blendmode_ext")), (std::vector<double>{1, 4}));
    EXPECT_EQ(Real("gpu_get_blendmode_srcalpha"), 1);
    EXPECT_EQ(Real("gpu_get_blendmode_destalpha"), 4);

    Real("gpu_set_blendmode", {7});  // any other mode is the normal one
    EXPECT_EQ(Real("gpu_get_blendmode"), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{});
}

TEST_F(GpuBuiltins, FogTakesFourValuesOrOneArrayOfFour) {
    // Script colours hold red in the low byte and the cache holds it in the third, so 0x112233
    // comes back as 0xFF332211: red and blue trade places and the alpha byte is filled with 255.
    Real("gpu_set_fog", {1, 0x112233, 10.5, 200});
    EXPECT_EQ(Reals(CallAs(nullptr, "gpu_get_fog")), (std::vector<double>{1, 0xFF332211u, 10.5, 200}));

    // Switching it off keeps the colour and the range.
    Real("gpu_set_fog", {0, 0x445566, 1, 2});
    EXPECT_EQ(Reals(CallAs(nullptr, "gpu_get_fog")), (std::vector<double>{0, 0xFF332211u, 10.5, 200}));

    // One array takes the same path as four arguments: 0x0000FF, pure red, is stored as
    // 0xFFFF0000.
    Real("gpu_set_fog", {RealArray({1, 0x0000FF, 5, 50})});
    EXPECT_EQ(Reals(CallAs(nullptr, "gpu_get_fog")), (std::vector<double>{1, 0xFFFF0000u, 5, 50}));

    // The array must have exactly four values, so both three and five are refused. A lone number
    // is also reported as a bad array, and only the call with two arguments gets the text about
    // the number of parameters.
    Real("gpu_set_fog", {RealArray({0, 0, 0})});
    Real("gpu_set_fog", {RealArray({0, 0, 0, 0, 0})});
    Real("gpu_set_fog", {0});
    Real("gpu_set_fog", {0, 0});
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "gpu_set_fog() - invalid array (must be 4 values)",
                              "gpu_set_fog() - invalid array (must be 4 values)",
                              "gpu_set_fog() - invalid array (must be 4 values)",
                              "gpu_set_fog() - wrong number of parameters (parameters are (enable, color, start, end))",
                          }));
    // Each refused call asked for fog to be off. The 1 from the last good call shows that none of
    // them was applied in part.
    EXPECT_EQ(Render(RS_FOGENABLE), 1u);
}

TEST_F(GpuBuiltins, RenderStateSettersAndGettersMeetInTheCache) {
    // The value stored and the value read are separate columns because some getters reduce the
    // state to true or false: gpu_set_ztestenable with 3 keeps 3 in the cache, yet its getter
    // returns 1. The 0.7 for gpu_set_zwriteenable must become 1, where cutting off the fraction
    // would give 0.
    struct Case {
        const char* setter;
        double value;
        const char* getter;
        int id;
        uint32_t stored;
        double read;
    };
    const Case cases[] = {
        {"gpu_set_blendenable", 0, "gpu_get_blendenable", RS_ALPHABLEND, 0, 0},
        {"gpu_set_ztestenable", 3, "gpu_get_ztestenable", RS_ZENABLE, 3, 1},
        {"gpu_set_zfunc", 7, "gpu_get_zfunc", RS_ZFUNC, 7, 7},
        {"gpu_set_zwriteenable", 0.7, "gpu_get_zwriteenable", RS_ZWRITE, 1, 1},
        {"gpu_set_cullmode", 2, "gpu_get_cullmode", RS_CULLMODE, 2, 2},
        {"gpu_set_alphatestenable", 1, "gpu_get_alphatestenable", RS_ALPHATEST, 1, 1},
        {"gpu_set_alphatestref", 128, "gpu_get_alphatestref", RS_ALPHAREF, 128, 128},
        {"gpu_set_alphatestfunc", 6, "gpu_get_alphatestfunc", RS_ALPHAFUNC, 6, 6},
    };
    // The setter's name goes with each check, since a failing line number alone would not tell
    // which row it was.
    for (const Case& c : cases) {
        EXPECT_EQ(Real(c.setter, {c.value}), -1) << c.setter;
        EXPECT_EQ(Render(c.id), c.stored) << c.setter;
        EXPECT_EQ(Real(c.getter), c.read) << c.getter;
    }

    // The four flags become one mask with red as 1, green as 2, blue as 4 and alpha as 8, so {1,
    // 0, 1, 0} gives 1 + 4 = 5. Both spellings work on the same state, and the array form is
    // accepted too.
    Real("gpu_set_colourwriteenable", {1, 0, 1, 0});
    EXPECT_EQ(Render(RS_COLORWRITE), 5u);
    Real("gpu_set_colorwriteenable", {RealArray({0, 1, 0, 1})});
    EXPECT_EQ(Reals(CallAs(nullptr, "gpu_get_colorwriteenable")), (std::vector<double>{0, 1, 0, 1}));
    EXPECT_EQ(Messages(), std::vector<std::string>{});
}

TEST_F(GpuBuiltins, MisuseIsReportedAndChangesNothing) {
    // Failed calls do not share one result: some return -1 and others 0, so each row states its
    // own.
    struct Case {
        const char* name;
        std::vector<Val> args;
        const char* message;
        double result;
    };
    // The texts are compared whole, and the name inside them is not always the one called:
    // gpu_set_tex_max_aniso reports itself as gpu_set_texmaxaniso, and gpu_get_colourwriteenable
    // as gpu_get_colorwriteenable_r.
    const Case cases[] = {
        {"gpu_set_blendenable", {}, "gpu_set_blendenable() - wrong number of parameters (takes a single true\\false parameter)", -1},
        {"gpu_set_zfunc", {1, 2}, "gpu_set_zfunc() - should be passed a single parameter", -1},
        {"gpu_set_blendmode_ext", {5}, "gpu_set_blendmode_ext() - invalid array (must be 2 values)", -1},
        {"gpu_set_blendmode_ext", {5, 6, 7}, "gpu_set_blendmode_ext() - should be passed two parameters", -1},
        {"gpu_set_blendmode_ext_sepalpha", {RealArray({1, 2, 3})}, "gpu_set_blendmode_ext_sepalpha() - invalid array (must be 4 values)", -1},
        {"gpu_set_colourwriteenable", {0, 0}, "gpu_set_colourwriteenable() - should be passed four parameters", -1},
        {"gpu_set_texfilter_ext", {0}, "gpu_set_texfilter_ext() - incorrect number of parameters, should be (stage,linear)", -1},
        {"gpu_set_tex_max_aniso", {}, "gpu_set_texmaxaniso() - should be passed a single parameter", -1},
        {"gpu_get_zfunc", {1}, "gpu_get_zfunc() - shouldn't take any arguments", 0},
        {"gpu_get_blendmode", {1}, "gpu_get_blendmode() - shouldn't take any arguments", -1},
        {"gpu_get_blendmode_ext", {1}, "gpu_get_blendmode_ext() - shouldn't take any arguments", -1},
        {"gpu_get_colourwriteenable", {1}, "gpu_get_colorwriteenable_r() - shouldn't take any arguments", 0},
        {"gpu_get_tex_filter_ext", {}, "gpu_get_texfilter_ext() - wrong number of arguments - should take stage index", 0},
        {"gpu_get_tex_mip_bias", {0}, "gpu_get_texmipbias() - shouldn't take any parameters", -1},
        {"gpu_get_tex_max_aniso_ext", {}, "gpu_get_texmaxaniso_ext() - should take stage index", -1},
        {"gpu_set_state", {}, "gpu_set_state() - wrong number of arguments - should take ds_map", -1},
        {"gpu_set_state", {12345}, "gpu_set_state() - ds_map index is invalid", -1},
    };
    // The render states are copied as one block, so a refused call that touched an unrelated state
    // would be noticed as well.
    uint32_t before[RS_COUNT];
    std::memcpy(before, g_RenderStateCache.wantedRender, sizeof before);
    const uint32_t samplersBefore = Sampler(0, SS_MINLINEAR);
    for (const Case& c : cases) {
        // CallAs is used directly because the kind matters here: a refused call still returns a
        // real number and not undefined.
        Val result = CallAs(nullptr, c.name, c.args);
        EXPECT_EQ(result.Kind(), ValueKind::Real) << c.name;
        EXPECT_EQ(result.Real(), c.result) << c.name;
        // The comparison is with a list of one, so a row fails if its call logs nothing or logs
        // twice.
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message}) << c.name;
        EXPECT_EQ(LastGraphicsLogKind(), GFXLOG_ERROR) << c.name;
    }
    EXPECT_EQ(std::memcmp(before, g_RenderStateCache.wantedRender, sizeof before), 0);
    EXPECT_EQ(Sampler(0, SS_MINLINEAR), samplersBefore);

    // The argument-count texts the built-ins do not spell out are the family's.
    Real("gpu_set_alphatestref", {});
    Real("gpu_set_tex_mip_enable_ext", {1});
    EXPECT_EQ(Messages(), (std::vector<std::string>{"gpu_set_alphatestref: wrong number of arguments",
                                                    "gpu_set_tex_mip_enable_ext: wrong number of arguments"}));
}

TEST_F(GpuBuiltins, SamplerSettersReachAllStagesOrOne) {
    // The forms without a stage write every stage and the _ext forms just one. Where a pair sets
    // the same state the general call comes first, otherwise it would wipe out the exception.
    Real("gpu_set_tex_filter", {0});
    Real("gpu_set_texfilter_ext", {3, 1});
    Real("gpu_set_texrepeat", {1});
    Real("gpu_set_tex_repeat_ext", {5, 0});
    Real("gpu_set_tex_mip_bias", {-0.5});
    Real("gpu_set_tex_mip_bias_ext", {2, 1.25});
    Real("gpu_set_tex_max_mip_ext", {7, 4});
    Real("gpu_set_tex_mip_filter", {2});
    Real("gpu_set_tex_mip_enable_ext", {8, 0});  // no stage 8: nothing
    Real("gpu_set_tex_min_mip_ext", {-1, 3});    // nor stage -1
    for (int stage = 0; stage < SS_STAGES; ++stage) {
        SCOPED_TRACE(stage);
        // The script speaks of repeat and the cache of clamp, so the value is inverted: repeat 0
        // on stage 5 is stored as clamp 1. One filter call sets both min and mag, and one repeat
        // call sets both U and V.
        const uint32_t linear = stage == 3 ? 1 : 0, clamp = stage == 5 ? 1 : 0;
        EXPECT_EQ(Sampler(stage, SS_MINLINEAR), linear);
        EXPECT_EQ(Sampler(stage, SS_MAGLINEAR), linear);
        EXPECT_EQ(Sampler(stage, SS_CLAMPU), clamp);
        EXPECT_EQ(Sampler(stage, SS_CLAMPV), clamp);
        EXPECT_EQ(Sampler(stage, SS_MIPBIAS), Bits(stage == 2 ? 1.25f : -0.5f));
        // Stages other than 7 still hold the default of 16, kept as float bits like the mip bias.
        EXPECT_EQ(Sampler(stage, SS_MAXMIP), stage == 7 ? Bits(4) : Bits(16));
        EXPECT_EQ(Sampler(stage, SS_MIPFILTER), 2u);
        // 2 and, below, 0 are the values from before the test. They show that the calls for stages
        // 8 and -1 did not land on a neighbouring stage.
        EXPECT_EQ(Sampler(stage, SS_MIPENABLE), 2u);
        EXPECT_EQ(Sampler(stage, SS_MINMIP), 0u);
        EXPECT_EQ(Real("gpu_get_texfilter_ext", {stage}), linear);
        EXPECT_EQ(Real("gpu_get_texrepeat_ext", {stage}), 1 - clamp);
    }
    // The getters without a stage must give the general setting and not one of the exceptions on
    // stages 2, 3 and 5.
    EXPECT_EQ(Real("gpu_get_tex_filter"), 0);
    EXPECT_EQ(Real("gpu_get_tex_repeat"), 1);
    EXPECT_EQ(Real("gpu_get_tex_mip_bias"), -0.5);
    EXPECT_EQ(Real("gpu_get_tex_mip_bias_ext", {2}), 1.25);
    EXPECT_EQ(Real("gpu_get_tex_max_mip_ext", {7}), 4);
    EXPECT_EQ(Real("gpu_get_tex_mip_filter_ext", {1}), 2);
    // A stage outside 0..7 reads the default, without a message.
    EXPECT_EQ(Real("gpu_get_tex_mip_enable_ext", {8}), -1);
    // The default depends on the getter: -1 for mip enable, 0 for the filter.
    EXPECT_EQ(Real("gpu_get_texfilter_ext", {-1}), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    // texture_get_interpolation and texture_get_repeat follow the stage-0 settings.
    EXPECT_FALSE(Texture_GetInterpolation());
    EXPECT_TRUE(Texture_GetRepeat());
}

TEST_F(GpuBuiltins, AnisotropyOutside1To16IsRefused) {
    // 0 and 17 are the nearest whole numbers outside the range.
    for (double bad : {0.0, 17.0}) {
        Real("gpu_set_tex_max_aniso", {bad});
        Real("gpu_set_tex_max_aniso_ext", {1, bad});
        // Both setters log the same text, without _ext and with a line break at the end, hence two
        // equal strings. It is logged as a debug message, unlike the misuse errors.
        EXPECT_EQ(Messages(), std::vector<std::string>(2, "gpu_set_tex_max_aniso() - value must be between 1 and 16\n"));
        EXPECT_EQ(LastGraphicsLogKind(), GFXLOG_DEBUG);
    }
    // 16 is still the default, so none of the refused values was stored. The calls after it show
    // that both ends of the range, 1 and 16, are accepted.
    EXPECT_EQ(Real("gpu_get_tex_max_aniso"), 16);
    Real("gpu_set_tex_max_aniso", {1});
    Real("gpu_set_tex_max_aniso_ext", {6, 16});
    EXPECT_EQ(Real("gpu_get_tex_max_aniso_ext", {0}), 1);
    EXPECT_EQ(Real("gpu_get_tex_max_aniso_ext", {6}), 16);
    EXPECT_EQ(Messages(), std::vector<std::string>{});
}

TEST_F(GpuBuiltins, ASnapshotRestoresEveryStateItHolds) {
    // Fog with a colour whose alpha byte puts it above 2^31.
    Real("gpu_set_fog", {1, 0x808080, 3.5, 900});
    // Four different factors make a mix-up of source, destination, colour and alpha visible after
    // the restore.
    Real("gpu_set_blendmode_ext_sepalpha", {2, 3, 4, 5});
    Real("gpu_set_tex_mip_bias_ext", {4, 0.75});
    // The snapshot is an ordinary ds_map known by its index, and this test destroys it at the end.
    const int map = static_cast<int>(Real("gpu_get_state"));
    CDS_Map* snapshot = DsMap_Get(map);
    ASSERT_NE(snapshot, nullptr);
    // 18 is the length of the list of render states below, and 80 is ten sampler states for each
    // of the eight stages.
    EXPECT_EQ(snapshot->GetCount(), 18 + 80);

    // The expected values must be copied before the scramble, which overwrites the arrays they
    // come from.
    RenderStateCache::Entry wanted;
    std::memcpy(wanted.render, g_RenderStateCache.wantedRender, sizeof wanted.render);
    std::memcpy(wanted.sampler, g_RenderStateCache.wantedSampler, sizeof wanted.sampler);
    // Scramble every state a snapshot holds, then restore.
    const int ids[] = {12, 1, 9, 4, 13, 15, 17, 18, 8, 6, 7, 34, 35, 33, 24, 5, 10, 11};
    // Adding the id gives each state its own wrong value. In the sampler loop the quotient is the
    // stage and the remainder the slot, so index 23 is slot 3 of stage 2.
    for (int id : ids) RenderStateCache::SetState(id, 0xDEAD0000u + id);
    for (int i = 0; i < SS_STAGES * SS_COUNT; ++i) RenderStateCache::SetSamplerState(i / SS_COUNT, i % SS_COUNT, 99);
    EXPECT_EQ(Real("gpu_set_state", {map}), -1);
    for (int id : ids) EXPECT_EQ(Render(id), wanted.render[id]) << id;
    for (int i = 0; i < SS_STAGES * SS_COUNT; ++i)
        EXPECT_EQ(Sampler(i / SS_COUNT, i % SS_COUNT), wanted.sampler[i]) << i;
    // As a number this colour is 4286611584, too large for a signed 32-bit integer, so it must not
    // pass through one on its way into the map and back.
    EXPECT_EQ(Render(RS_FOGCOLOR), 0xFF808080u);
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    DsMap_DestroyById(map);
}

TEST_F(GpuBuiltins, SnapshotKeysNameAStageOrNone) {
    // Clamp on and linear off everywhere give a known background against which the few keys of the
    // map stand out.
    Real("gpu_set_texrepeat", {0});
    Real("gpu_set_texfilter", {0});
    const int map = DsMap_CreateEmpty();
    DsMap_AddReal(map, "maxaniso9", 3);    // no stage 9
    DsMap_AddReal(map, "addressu", 0);     // no number: stage 0
    DsMap_AddReal(map, "minfilter6", 1);   // slot 1 of stage 6
    DsMap_AddReal(map, "fogend", 12.25);   // a float key
    DsMap_AddReal(map, "nothing", 5);
    Real("gpu_set_state", {map});
    // Only the U direction of stage 0 changes. V and the other stages have no key in the map and
    // keep the clamp set above.
    EXPECT_EQ(Sampler(0, SS_CLAMPU), 0u);
    EXPECT_EQ(Sampler(0, SS_CLAMPV), 1u);
    EXPECT_EQ(Sampler(1, SS_CLAMPU), 1u);
    EXPECT_EQ(Sampler(6, 1), 1u);
    EXPECT_EQ(Sampler(6, 0), 0u);
    EXPECT_EQ(Render(RS_FOGEND), Bits(12.25f));
    // A stage number past the end is dropped and not wrapped: 9 modulo 8 would have put the 3 on
    // stage 1. The unknown key "nothing" is skipped in silence as well.
    for (int stage = 0; stage < SS_STAGES; ++stage) EXPECT_EQ(Sampler(stage, SS_MAXANISO), 16u);
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    DsMap_DestroyById(map);
}

TEST_F(GpuBuiltins, TheStateStackBringsBackPushedStates) {
    Real("gpu_set_zfunc", {3});
    Real("gpu_set_texfilter", {1});
    Real("gpu_push_state");
    Real("gpu_set_zfunc", {8});
    // Changing a single stage after the push checks that the pop restores sampler states stage by
    // stage, along with the render states.
    Real("gpu_set_texfilter_ext", {2, 0});
    Real("gpu_pop_state");
    EXPECT_EQ(Real("gpu_get_zfunc"), 3);
    EXPECT_EQ(Real("gpu_get_texfilter_ext", {2}), 1);
}

}  // namespace
