// Where the held sword sits on the body: ahead of the hand by state,
// stance and attack frame, and at each state's hand height; the weapon
// type; the step between stances with its sounds.
#include <gtest/gtest.h>

#include "fencer/FencerStatesAndStances.h"
#include "fencer/WeaponTypeAndStancePositions.h"
#include "game/Level.h"

namespace {

using namespace gametest;
using namespace ksl;

// Both lookups return room coordinates, so the expectations below are built from this origin: an
// offset of 8 ahead means x 128, and a height of 25 above the feet means y 125.
constexpr double kX = 120, kY = 150;

// One fencer on a floor; the body runs in the game once it exists.
void WithFencer(const std::function<void(CInstance* man, CInstance* weapon, CInstance* flesh)>& body) {
    // The floor is put at the fencer's own y, so the feet rest on it and heights can be counted
    // from kY.
    RunGame(Playground(1, {Floor(kY), Put("YellowPlayer", kX, kY)}), [&] {
        CInstance* man = First(obj::YellowPlayer);
        // With a single fencer in the room, the first held weapon and the first flesh mask are
        // that fencer's own, so no search by owner is needed.
        body(man, First(obj::HeldWeapon), First(obj::FleshCollisionMask));
    });
}

// The order matters: the empty hand is read before a type is set, and destroying the weapon comes
// last because nothing can be held after it.
TEST(WeaponType, IsTheHeldSwordsAndFistsWithoutOne) {
    WithFencer([](CInstance* man, CInstance* weapon, CInstance*) {
        EXPECT_EQ(get_weapon_type(man, man), fistWeapon) << "a new fencer's hand is empty";
        set_weapon_type(man, man, swordWeapon);
        // The type lives on the weapon instance, not on the fencer, which is why the placement
        // tests below set it there directly.
        EXPECT_EQ(Real(weapon, kslVar_type), swordWeapon);
        EXPECT_EQ(get_weapon_type(man, man), swordWeapon);
        Call(kslFunc_instance_destroy, weapon, weapon);
        EXPECT_EQ(get_weapon_type(man, man), fistWeapon) << "no held sword";
    });
}

// Offsets ahead of the origin, facing right unless said; the body sprite
// sets how many attack frames there are.
TEST(WeaponPlacement, AheadOfTheHandByStateStanceAndAttackFrame) {
    // The offset `ahead` is signed and added to kX as it is: the low thrust to the left expects
    // 120 - 20 = 100.
    struct Case {
        const char* what;
        double state, type, stance, frame;
        // Goes to the flesh instance, whose sprite limits the attack frame. Frame 40 with the high
        // attack sprite is held to its last image and gives 10, while frame 17 with the collapse
        // sprite is allowed through, lies past the offset list and gives the plain 8.
        int32_t body;
        double facing, ahead;
    } const cases[] = {
        {"fencing", st::fencing, 2, st::hiStance, 5, spr::sManSwordStandHi, 1, 8},
        {"fencing, facing left", st::fencing, 2, st::medStance, 0, spr::sManSwordStandMed, -1, -8},
        {"down the stairs", 30, 2, st::medStance, 0, spr::sManDownStairsMed, 1, 10},
        {"up the stairs", 31, 2, st::medStance, 0, spr::sManUpStairsMed, 1, 6},
        {"down the stairs facing left", 30, 2, st::medStance, 0, spr::sManDownStairsMed, -1, -10},
        {"high thrust at full reach", st::lunging, 2, st::hiStance, 5, spr::sManSwordAttackHi, 1, 27},
        {"middle thrust at full reach", st::lunging, 2, st::medStance, 6.9, spr::sManSwordAttackMed, 1, 26},
        {"low thrust, left", st::lunging, 2, st::loStance, 3, spr::sManSwordAttackLo, -1, -20},
        {"thrust frame clamped to the last", st::lunging, 2, st::hiStance, 40, spr::sManSwordAttackHi, 1, 10},
        {"thrust frame below 0 takes the first", st::lunging, 2, st::medStance, -3, spr::sManSwordAttackMed,
         1, 12},
        {"thrust frame past the list", st::lunging, 2, st::hiStance, 17, spr::sManCollapse2, 1, 8},
        {"fists", st::unarmedStance, 1, st::hiStance, 6, spr::sManNoWeaponStand, 1, 13},
        {"fists past the list", st::unarmedStance, 1, st::hiStance, 14, spr::sManNoWeaponStand, 1, 8},
        {"another type", st::lunging, 3, st::hiStance, 5, spr::sManSwordAttackHi, 1, 8},
    };
    WithFencer([&](CInstance* man, CInstance* weapon, CInstance* flesh) {
        // All cases share one fencer, so each must set all six inputs or it would inherit values
        // from the case before. No game step runs between the sets and the lookup.
        for (const Case& c : cases) {
            Set(man, kslVar_state, c.state);
            Set(weapon, kslVar_type, c.type);
            Set(man, kslVar_stance, c.stance);
            Set(man, kslVar_frame, c.frame);
            Set(man, kslVar_facingXScale, c.facing);
            Set(flesh, kslVar_sprite_index, c.body);
            EXPECT_EQ(lookup_weapon_x_pos(man, man), kX + c.ahead) << c.what;
        }
    });
}

// Heights above the feet; the rows are tried in order.
TEST(WeaponPlacement, AtEachStatesHandHeight) {
    // `above` is subtracted, since y grows downward: fencing high expects 150 - 25 = 125. Several
    // rows fit more than one rule on purpose; the crouched airborne one gives 6, not 34, so
    // crouching is decided before being airborne.
    struct Case {
        const char* what;
        double type, state, onGround, stance, above;
    } const cases[] = {
        {"fists, even crouched", 1, st::crawl, 1, st::hiStance, 19},
        {"crouched, even airborne", 2, st::crawl, 0, st::hiStance, 6},
        {"airborne", 2, st::fencing, 0, st::loStance, 34},
        {"fencing high", 2, st::fencing, 1, st::hiStance, 25},
        {"fencing low", 2, st::fencing, 1, st::loStance, 12},
        {"fencing middle", 2, st::fencing, 1, st::medStance, 19},
        {"lunging high", 2, st::lunging, 1, st::hiStance, 25},
        {"lunging low", 2, st::lunging, 1, st::loStance, 12},
        {"down the stairs high", 2, 30, 1, st::hiStance, 14},
        {"down the stairs low", 2, 30, 1, st::loStance, 1},
        {"down the stairs middle", 2, 30, 1, st::medStance, 8},
        {"up the stairs high", 2, 31, 1, st::hiStance, 27},
        {"up the stairs low", 2, 31, 1, st::loStance, 12},
        {"up the stairs middle", 2, 31, 1, st::medStance, 19},
        {"cocked", 2, st::runWeaponCocked, 1, st::loStance, 34},
        {"running", 2, st::run, 1, st::hiStance, 19},
        {"another type", 3, st::fencing, 0, st::hiStance, 19},
        {"no stance", 2, st::fencing, 1, 7, 19},
    };
    // Created before the game starts, so that it is already listening when the lookups print.
    ConsoleLines console;
    WithFencer([&](CInstance* man, CInstance* weapon, CInstance*) {
        for (const Case& c : cases) {
            Set(weapon, kslVar_type, c.type);
            Set(man, kslVar_state, c.state);
            Set(man, kslVar_onGround, c.onGround);
            Set(man, kslVar_stance, c.stance);
            EXPECT_EQ(lookup_weapon_y_pos(man, man), kY - c.above) << c.what;
        }
        // Only the last case, with stance 7, reports an error, and it still gets the middle height
        // of 19. A count of 1 also shows that the other 17 cases print nothing.
        EXPECT_EQ(console.Count("stance value error"), 1);
    });
}

// A new fencer's empty hand sits 19 above the feet, so a sword already at y 131 does not move. The
// starting value of -1 cannot be mistaken for 131, so finding 131 afterwards proves that the
// lookup wrote it.
TEST(WeaponPlacement, KeepsTheSwordsHeightBeforeEvenWhenItStays) {
    WithFencer([](CInstance* man, CInstance* weapon, CInstance*) {
        Set(weapon, kslVar_y, kY - 19);
        Set(man, kslVar_weaponYPrevious, -1);
        EXPECT_EQ(lookup_weapon_y_pos(man, man), kY - 19);
        EXPECT_EQ(Real(man, kslVar_weaponYPrevious), kY - 19);
    });
}

// Each step may play any sound of a group, so the test checks membership rather than one fixed
// sound.
bool Among(double sound, std::initializer_list<int32_t> sounds) {
    for (int32_t s : sounds) {
        if (Eq(sound, s)) return true;
    }
    return false;
}

// One step per press with a change sound and a cloth sound; none at the
// top or bottom, nor for another button.
TEST(StanceShift, OneStepPerPressWithItsSounds) {
    // Button 2 raises the stance and button 3 lowers it. A case where `after` equals `stance`
    // expects no step, and with it no sound and no counter reset.
    struct Case {
        double stance, button, after;
    } const cases[] = {
        {st::medStance, 2, st::hiStance},  {st::loStance, 2, st::medStance}, {st::hiStance, 2, st::hiStance},
        {st::hiStance, 3, st::medStance},  {st::medStance, 3, st::loStance}, {st::loStance, 3, st::loStance},
        {st::medStance, 4, st::medStance},
    };
    WithFencer([&](CInstance* man, CInstance*, CInstance*) {
        for (const Case& c : cases) {
            Set(man, kslVar_stance, c.stance);
            // Any value but 0 would do: it makes the reset on a step visible, and its survival
            // when nothing moves.
            Set(man, kslVar_runButtonHeldCounter, 5);
            // The log goes on across cases, so without clearing it the sounds of earlier presses
            // would be counted again.
            g_StandInLog->clear();
            shift_weapon_stance(man, man, c.button);
            std::vector<double> sounds;
            for (const std::string& line : *g_StandInLog) {
                // The prefix with its space is 22 characters long, so the text from position 22 on
                // starts with the sound's number.
                if (line.rfind("playSoundAtLoopEffect ", 0) == 0)
                    sounds.push_back(std::stod(line.substr(22)));
            }
            const bool moved = c.after != c.stance;
            EXPECT_EQ(Real(man, kslVar_stance), c.after) << c.stance << " button " << c.button;
            EXPECT_EQ(Real(man, kslVar_runButtonHeldCounter), moved ? 0 : 5)
                << c.stance << " button " << c.button;
            // This has to be an ASSERT: the checks below index sounds[0] and sounds[1], which must
            // not be reached with fewer entries.
            ASSERT_EQ(sounds.size(), moved ? 2u : 0u) << c.stance << " button " << c.button;
            if (!moved) continue;
            // The order is checked too: the change sound is played first and the cloth sound
            // second.
            EXPECT_TRUE(Among(sounds[0], {snd::sfxChangeLevel1, snd::sfxChangeLevel2, snd::sfxChangeLevel3,
                                          snd::sfxChangeLevel4, snd::sfxChangeLevel5, snd::sfxChangeLevel6,
                                          snd::sfxChangeLevel7, snd::sfxChangeLevel8, snd::sfxChangeLevel9}));
            EXPECT_TRUE(Among(sounds[1], {snd::sfxClothLevel1, snd::sfxClothLevel2, snd::sfxClothLevel3}));
        }
    });
}

} // namespace
