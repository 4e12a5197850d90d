// The body's animation (frameSpeedLoop), the pose table (stateGraphic) and
// the pose itself (pose_flesh).
#include <gtest/gtest.h>

#include <cmath>

#include "fencer/BodyPose.h"
#include "fencer/FencerStatesAndStances.h"
#include "fencer/SpritePerState.h"
#include "game/fencer/Duel.h"
#include "support/DialogCapture.h"

namespace {

using namespace gametest;
using namespace ksl;

// The image count comes from the running engine, so the expected images below follow the sprite
// data instead of repeating it; call it only while a game runs.
double Images(double sprite) { return Builtin("sprite_get_number", sprite).Real(); }
// Sprite, image and scale live on a second instance whose id the fencer keeps in flesh, so this
// reads through that id; reading the same variable on the fencer itself would miss the pose.
double Flesh(CInstance* fencer, const CompiledNameCell& var) { return RealOf(Real(fencer, kslVar_flesh), var); }

// The end is passed only when frame plus speed is strictly above the last image's index: with 8
// images, 6 + 1 = 7 is no end yet, 6.5 + 1 = 7.5 is. Looping then subtracts that index, 7, and not
// the count, so 7.5 becomes 0.5 and 0 + 20 becomes 13. With one image the index is 0: looping
// leaves 0.5 as it is, holding pulls it back to 0.
TEST(FrameSpeedLoop, WrapsOrHoldsAtTheLastImage) {
    struct Case {
        double sprite, frame, speed;
        bool loop;
        double frameAfter;
        bool ended;
    } const cases[] = {
        {spr::sManUpStairsMed, 6.5, 1, true, 0.5, true},  // 8 images
        {spr::sManUpStairsMed, 6.5, 1, false, 7, true},
        {spr::sManUpStairsMed, 6, 1, true, 7, false},
        {spr::sManUpStairsMed, 7, 0, false, 7, false},
        {spr::sManUpStairsMed, 0, 20, true, 13, true},  // one wrap per call
        {spr::sManMask, 0.5, 0, true, 0.5, true},        // one image
        {spr::sManMask, 0.5, 0, false, 0, true},
        {spr::sManMask, 0, 0, false, 0, false},
    };
    for (const Case& c : cases) {
        InDuel([&](Duel& d) {
            CInstance* y = d.yellow;
            // The image count is taken from the flesh's sprite while the frame counter is the
            // fencer's own, so both instances need setting up before the call.
            SetOf(Real(y, kslVar_flesh), kslVar_sprite_index, c.sprite);
            Set(y, kslVar_frame, c.frame);
            EXPECT_EQ(frameSpeedLoop(y, y, c.speed, c.loop), c.ended) << c.frame << " + " << c.speed;
            EXPECT_DOUBLE_EQ(Real(y, kslVar_frame), c.frameAfter) << c.frame << " + " << c.speed;
        });
    }
}

// Held on the last image, the end is reported again in every later call.
TEST(FrameSpeedLoop, AHeldEndIsReportedAgain) {
    InDuel([](Duel& d) {
        CInstance* y = d.yellow;
        SetOf(Real(y, kslVar_flesh), kslVar_sprite_index, spr::sManUpStairsMed);
        Set(y, kslVar_frame, 6.9);
        // The first call goes 6.9 + 0.5 = 7.4 and is cut to 7; the next ones start at 7, reach 7.5
        // and pass the end again. At speed 0 a frame resting on 7 reports no end, as the fourth
        // row above shows.
        for (int call = 0; call < 3; ++call) EXPECT_TRUE(frameSpeedLoop(y, y, 0.5, false)) << call;
        EXPECT_EQ(Real(y, kslVar_frame), 7);
    });
}

// Fewer than two arguments: the message, and nothing changes.
TEST(FrameSpeedLoop, TooFewArguments) {
    // The list of dialogs outlives a single duel, so it is emptied first for the count of one
    // below to hold.
    ShownDialogs().clear();
    InDuel([](Duel& d) {
        Set(d.yellow, kslVar_frame, 2);
        // Called through the script table, which takes a variable number of arguments. The 30 is
        // the speed alone, without the loop flag; had it been applied, the frame could not still
        // be 2.
        EXPECT_EQ(Script(ksl_Script_frameSpeedLoop, d.yellow, d.yellow, 30).Real(), 0);
        EXPECT_EQ(Real(d.yellow, kslVar_frame), 2);
    });
    // An assertion that stops the test, since the next line reads element 0 and must not do so on
    // an empty list.
    ASSERT_EQ(ShownDialogs().size(), 1u);
    EXPECT_EQ(ShownDialogs()[0].text, "not enough, brah!");
}

struct PoseCase {
    double state;
    // Written as JSON members, without the enclosing braces, and handed to the duel as yellow's
    // starting variables.
    const char* yellow;  // the fencer's variables
    int32_t sprite;
    // Two readings differ from a plain image number: -1 stands for half of sManSwordForwardMed's
    // count, and for sManJumpUp the value is a fraction of that sprite's count.
    double image;        // before the wrap into the sprite's images
    double hasSword;
};

// Each row is stateGraphic of the state with the variables: the flesh
// shows the sprite at the image wrapped into its count.
TEST(StateGraphic, PosesByState) {
    // In the slow jump, rising gives |vspd| / 8 x 0.5 of the images, so -8 gives 0.5 and -0.1
    // gives 0.00625. From vspd 0 on it starts at 0.5 and reaches 1 at 8, which is the full count
    // and wraps to image 0.
    const PoseCase cases[] = {
        {st::fencing, "\"hspd\": 1.5, \"stance\": 2", spr::sManSwordForwardLo, -1, 0},
        {st::fencing, "\"hspd\": 0, \"stance\": 1, \"frame\": 2", spr::sManSwordStandHi, 2, 0},
        {32, "\"hspd\": 0, \"frame\": 3", spr::sManStandBlockDive, 0, 1},
        {32, "\"hspd\": -1", spr::sManWeaponCockedForward, 0, 1},
        {st::jumpUp, "\"hspd\": 0.5, \"vspd\": -8", spr::sManJumpUp, 0.5, 1},
        {st::jumpUp, "\"hspd\": 0.5, \"vspd\": -0.1", spr::sManJumpUp, 0.1 / 8 * 0.5, 1},
        {st::jumpUp, "\"hspd\": 0.5, \"vspd\": 0", spr::sManJumpUp, 0.5, 1},
        {st::jumpUp, "\"hspd\": 0.5, \"vspd\": 8", spr::sManJumpUp, 1, 1},
        {st::jumpUp, "\"hspd\": 2.5, \"vspd\": 3, \"frame\": 1", spr::sManJumpRoll, 1, 1},
        {st::jumpUp, "\"hspd\": -2.5, \"vspd\": 4, \"frame\": 1", spr::sManJumpForward, 1, 1},
        {st::jumpUp, "\"hspd\": 1.5, \"frame\": 2", spr::sManJump, 2, 1},
        {st::run, "\"hspd\": 0, \"frame\": 1", spr::sManStandResting, 1, 1},
        {st::run, "\"hspd\": 2.3, \"frame\": 1", spr::sManRun, 1, 1},
        {st::run, "\"hspd\": -1, \"frame\": 1", spr::sManRunHunched, 1, 1},
        {st::enteringScreen, "\"hspd\": 2.25, \"frame\": 1", spr::sManRunHunched, 1, 1},
        {st::lunging, "\"stance\": 3, \"frame\": 1", spr::sManSwordAttackMed, 1, 0},
        {st::stabbedStanding, "\"stance\": 1", spr::sManHitHi, 0, 0},
        {st::standingCollapse, "", 0, 0, 0},  // the sprite collapseAnimation holds
        {st::unarmedStance, "\"hspd\": 1", spr::sManNoWeaponForward, 0, 0},
        {st::dropDownWeaponCocked, "\"frame\": 2", spr::sManThrowMidAir, 0, 1},
    };
    for (const PoseCase& c : cases) {
        InDuel(
            [&](Duel& d) {
                CInstance* y = d.yellow;
                double sprite = c.sprite, image = c.image;
                // The sprite of this state is the fencer's own choice, kept in collapseAnimation,
                // so the row's 0 is replaced here and the same value is both set and expected.
                if (c.state == st::standingCollapse) {
                    sprite = spr::sManCollapse3;
                    Set(y, kslVar_collapseAnimation, sprite);
                }
                // The count is the medium stance's sprite even though the row expects the low one
                // to be shown; the wrap below still uses the sprite shown.
                if (c.image == -1) image = 0.5 * Images(spr::sManSwordForwardMed);
                if (c.state == st::jumpUp && c.sprite == spr::sManJumpUp) image *= Images(spr::sManJumpUp);
                Set(y, kslVar_facingXScale, -1);
                stateGraphic(y, y, c.state);
                EXPECT_EQ(Flesh(y, kslVar_sprite_index), sprite) << c.state << " " << c.yellow;
                EXPECT_NEAR(Flesh(y, kslVar_image_single), std::fmod(image, Images(sprite)), 1e-9)
                    << c.state << " " << c.yellow;
                EXPECT_EQ(Flesh(y, kslVar_image_xscale), -1);
                // has_sword comes with the pose and varies by row; hasSword, checked in the next
                // test, is a separate variable on the same flesh. Mixing up the two spellings
                // changes what is tested.
                EXPECT_EQ(Flesh(y, kslVar_has_sword), c.hasSword) << c.state << " " << c.yellow;
            },
            c.yellow);
    }
}

// A state without a pose, or a stance without one, only sets hasSword.
TEST(StateGraphic, WithoutAPoseOnlyTheSwordFlag) {
    for (auto [state, stance] : {std::pair{13.0, 3.0}, {st::lunging, 0.0}, {st::fencing, 4.0}}) {
        // Copied in: older compilers cannot capture a structured binding.
        InDuel([&, state = state, stance = stance](Duel& d) {
            CInstance* y = d.yellow;
            const double flesh = Real(y, kslVar_flesh);
            Set(y, kslVar_stance, stance);
            // Cleared first so that the 1 found afterwards must come from the call.
            SetOf(flesh, kslVar_hasSword, 0);
            stateGraphic(y, y, state);
            // Nothing here sets this sprite: it is the one the flesh already shows in the duel, so
            // finding it unchanged proves that no pose was applied.
            EXPECT_EQ(RealOf(flesh, kslVar_sprite_index), spr::sManHitHi) << state;
            EXPECT_EQ(RealOf(flesh, kslVar_hasSword), 1) << state;
        });
    }
}

// Braking against the run (left held while moving right) shows the skid
// at an image by speed.
TEST(StateGraphic, RunBrakingShowsTheSkid) {
    // Braking depends on a held button as well as on hspd, so this runs a whole scenario with
    // player input instead of setting variables in a duel.
    for (bool braking : {false, true}) {
        const std::string scenario = "{\"room\": \"rPlayground\", \"frames\": 3, \"instances\": [" + Floor(150) +
                                     ", " + Put("YellowPlayer", 150, 150) + "], \"input\": [{\"step\": 0, " +
                                     "\"player1\": [" + (braking ? "1" : "0") + ", 0, 0, 0, 0, 0]}]}";
        double sprite = -1, image = -1, skidImages = 0;
        gametest::Run run = RunGame(scenario, {}, [&](const sim::SimStep& s) {
            // Step 2 is the last of the three frames, with the input of step 0 still held. If it
            // were never reached, sprite would stay -1 and the check below would fail.
            if (s.step != 2) return;
            CInstance* y = First(obj::YellowPlayer);
            Arm(y);
            Set(y, kslVar_hspd, 3);
            Set(y, kslVar_frame, 1);
            stateGraphic(y, y, st::run);
            sprite = Flesh(y, kslVar_sprite_index);
            image = Flesh(y, kslVar_image_single);
            skidImages = Images(spr::sManSkid);
        });
        EXPECT_EQ(run.code, 0) << run.error;
        EXPECT_EQ(sprite, braking ? spr::sManSkid : spr::sManRun);
        // At hspd 3 the skid's position is 1.2 times its image count, which wraps to 0.2 of the
        // count; without braking the image is simply the frame, 1.
        EXPECT_NEAR(image, braking ? std::fmod(1.2 * skidImages, skidImages) : 1, 1e-6);
    }
}

TEST(PoseFlesh, ImageScaleAndSwordFlag) {
    ConsoleLines console;
    InDuel([](Duel& d) {
        CInstance* y = d.yellow;
        const double flesh = Real(y, kslVar_flesh);
        struct Case {
            double position, image;
        } const cases[] = {{9.5, 1.5}, {8, 0}, {-1, -1}, {15.25, 7.25}};
        // With 8 images, 9.5 wraps to 1.5 and 15.25 to 7.25. A negative position keeps its sign,
        // as a remainder does, so -1 stays -1 and is not turned into image 7.
        for (const Case& c : cases) {
            Script(ksl_Script_pose_flesh, y, y, spr::sManUpStairsMed, c.position, -1);
            EXPECT_EQ(RealOf(flesh, kslVar_image_single), c.image) << c.position;
        }
        EXPECT_EQ(RealOf(flesh, kslVar_image_xscale), -1);
        EXPECT_EQ(RealOf(flesh, kslVar_has_sword), 0);
        // The fifth argument is the sword flag. Leaving it out, as below, writes 0 over the 1 set
        // here; it does not keep the earlier value.
        Script(ksl_Script_pose_flesh, y, y, spr::sManUpStairsMed, 0, 1, 7, 1);
        EXPECT_EQ(RealOf(flesh, kslVar_has_sword), 1);
        Script(ksl_Script_pose_flesh, y, y, spr::sManUpStairsMed, 0, 1, 7);
        EXPECT_EQ(RealOf(flesh, kslVar_has_sword), 0) << "four arguments";
    });
    // The count before the bad sprite is the baseline: the single message found at the end can
    // then only come from the call with 999.
    EXPECT_EQ(console.Count("sprite 999don't exist.."), 0);
    InDuel([](Duel& d) {
        Script(ksl_Script_pose_flesh, d.yellow, d.yellow, 999, 3, 1);
        EXPECT_EQ(Flesh(d.yellow, kslVar_sprite_index), 999) << "set all the same";
        EXPECT_EQ(Flesh(d.yellow, kslVar_image_single), 0) << "no images: image 0";
    });
    EXPECT_EQ(console.Count("sprite 999don't exist.."), 1);
}

}  // namespace
