// State and stance names, the state predicates and the state request.
#include <gtest/gtest.h>

#include "fencer/FencerStatesAndStances.h"
#include "fencer/StatePredicatesAndStateRequests.h"
#include "game/Level.h"
#include "support/DialogCapture.h"

namespace {

using namespace gametest;
using namespace ksl;

// The fraction is dropped before a name is looked up: 78.6 is still unarmedStance, though 79 has
// no name, and 2.99 is still loStance. A state without a name is printed as given, bare when whole
// (79) and with two decimals otherwise (3.5 becomes 3.50). Stances have names for 1 to 3 only, so
// 0 and 4 are both unknown.
TEST(FencerStatesAndStances, Names) {
    struct Case {
        double value;
        const char* state;
        const char* stance;
    } const cases[] = {
        {16, "DiveKickSkid", "unknown"},     {7.9, "craneStance", "unknown"},  {78.6, "unarmedStance", "unknown"},
        {79, "unknown: 79", "unknown"},      {12, "unknown: 12", "unknown"},   {1, "unknown: 1", "hiStance"},
        {2.99, "unknown: 2.99", "loStance"}, {3.5, "unknown: 3.50", "medStance"}, {0, "unknown: 0", "unknown"},
        {4, "unknown: 4", "unknown"},        {29, "fencing", "unknown"},       {-0.5, "unknown: -0.50", "unknown"},
    };
    InGame("", [&](CInstance* self) {
        for (const Case& c : cases) {
            // STREQ compares the characters; EXPECT_EQ on two char pointers would compare
            // addresses.
            EXPECT_STREQ(getStateString(self, self, Value(c.value)).Text(), c.state) << c.value;
            EXPECT_STREQ(getStanceString(c.value), c.stance) << c.value;
        }
    });
}

// The eleven predicates of one fencer in a state, with a request pending.
struct Row {
    // A Value rather than a double, because the last row puts a text in the state.
    Value state;
    // -1 means that no request is pending.
    double nextState;
    // collapsing, stabbed, attacking, knocked down, pushable, ducking,
    // crouched, rolling, running, state attacking
    const char* answers;
};

// Gives one digit per predicate, in the order of the list in Row, so the array and the rows'
// strings must change together. "1000100000" reads as collapsing and pushable, nothing else.
std::string Answers(CInstance* self, double man) {
    // The last four predicates take the instance and the others take the id in man, so man has to
    // be the id of this same fencer.
    CInstance* fencer = First(obj::YellowPlayer);
    bool a[] = {isAlreadyCollapsing(self, self, man), isAlreadyStabbed(self, self, man), isAttacking(self, self, man),
                isKnockedDown(self, self, man),       isPushable(self, self, man),       isDucking(self, self, man),
                isCrouched(fencer, self),             isRolling(fencer, self),           isRunning(fencer, self),
                isStateAttacking(fencer, self)};
    std::string s;
    for (bool b : a) s += b ? '1' : '0';
    return s;
}

// A pending request can count like the state itself: 29 alone is only pushable, but with 66
// requested it is also collapsing. State 39 is collapsing and stabbed with no request at all. The
// text "fencing" is not treated as the number 29: that row is not pushable, yet its request 26
// still makes it collapsing.
TEST(StatePredicates, OverStateAndRequest) {
    const Row rows[] = {
        {29, 66, "1000100000"}, {29, -1, "0000100000"}, {39, -1, "1100000000"}, {5, -1, "0100000000"},
        {37, -1, "0100000000"}, {60, 65, "0100000000"}, {47, -1, "0001001000"}, {61, -1, "0000001100"},
        {78, -1, "0000100001"}, {49, -1, "0010000000"}, {48, -1, "0010000001"}, {45, -1, "0010000000"},
        {9, -1, "0000011000"},  {58, -1, "0000011100"}, {70, -1, "0010001000"}, {52, -1, "0000000010"},
        {54, -1, "0000000010"}, {73, 24, "1010000000"}, {Value("fencing"), 26, "1000000000"},
    };
    for (const Row& r : rows) {
        // Starts empty, so a run that never reaches the lambda fails the comparison below.
        std::string answers;
        // Each row gets a game of its own, so no state or request is carried over from the row
        // before.
        RunGame(Playground(1, {Put("YellowPlayer", 100, 100)}), [&] {
            CInstance* fencer = First(obj::YellowPlayer);
            Set(fencer, kslVar_state, r.state);
            Set(fencer, kslVar_nextState, r.nextState);
            answers = Answers(System(), Id(fencer));
        });
        EXPECT_EQ(answers, r.answers) << "state " << r.state.Real() << " next " << r.nextState;
    }
}

// On the ground, with a sword, neither crawling nor sliding.
TEST(StatePredicates, OnGroundFencingInSomeWay) {
    // Each false case breaks one condition of a true one: 58 and 9 are the crawling or sliding
    // states, type 1 is a hand without a sword, and onGround 0 is the air.
    struct Case {
        double state, onGround, type;
        bool answer;
    } const cases[] = {{52, 1, 2, true},  {29, 1, 2, true},  {48, 1, 2, true}, {58, 1, 2, false},
                       {9, 1, 2, false},  {29, 1, 1, false}, {52, 1, 1, false}, {29, 0, 2, false}};
    for (const Case& c : cases) {
        // Begins as the wrong answer, so the check fails unless the lambda really ran.
        bool answer = !c.answer;
        RunGame(Playground(1, {Put("YellowPlayer", 100, 100)}), [&] {
            CInstance* fencer = First(obj::YellowPlayer);
            Set(fencer, kslVar_state, c.state);
            Set(fencer, kslVar_onGround, c.onGround);
            // The type belongs to the weapon instance; the fencer holds only its id.
            SetOf(Real(fencer, kslVar_weapon), kslVar_type, c.type);
            answer = isOnGroundFencingInSomeWay(System(), System(), obj::YellowPlayer);
        });
        EXPECT_EQ(answer, c.answer) << "state " << c.state << " on ground " << c.onGround << " type " << c.type;
    }
}

// A plain Man, or anything else that is no player's fencer, is no fencer
// to isDucking; a destroyed fencer answers nothing.
TEST(StatePredicates, WhatIsNoFencer) {
    ConsoleLines console;
    RunGame(Playground(1, {Put("Man", 100, 100), Put("YellowPlayer", 150, 100, "\"state\": 9")}), [&] {
        CInstance* self = System();
        // Drops what was printed while the game started, so that the count below covers only the
        // two calls that follow.
        ConsoleLines::Lines().clear();
        EXPECT_FALSE(isDucking(self, self, Id(First(obj::Man))));
        EXPECT_FALSE(isDucking(self, self, Id(First(obj::Block))));
        // One line for each refused id. The count is taken before the accepted calls.
        EXPECT_EQ(console.Count("bad mojo"), 2);
        EXPECT_TRUE(isDucking(self, self, obj::YellowPlayer)) << "a fencer object";
        EXPECT_TRUE(isDucking(self, self, Id(First(obj::YellowPlayer))));

        // The id is read while the instance still exists, since it is all that is left to ask with
        // afterwards.
        double fencer = Id(First(obj::YellowPlayer));
        // A living fencer in state 39 is both collapsing and stabbed, so those two answers turn
        // false only because the fencer is gone.
        Set(First(obj::YellowPlayer), kslVar_state, 39);
        Builtin("instance_destroy", fencer);
        EXPECT_FALSE(isAlreadyCollapsing(self, self, fencer));
        EXPECT_FALSE(isAlreadyStabbed(self, self, fencer));
        EXPECT_FALSE(isKnockedDown(self, self, fencer));
    });
}

// isDucking with other than one argument and isAlreadyCollapsing with none
// say so, and go on with their first argument.
TEST(StatePredicates, ArgumentCountMessages) {
    // The list is shared by the tests, so earlier dialogs must go first.
    ShownDialogs().clear();
    // -1 is neither true nor false and shows up if a call was never made.
    double ducking = -1, collapsing = -1;
    RunGame(Playground(1, {Put("YellowPlayer", 100, 100, "\"state\": 58")}), [&] {
        CInstance* self = System();
        // Called through the script index because the C++ function has a fixed parameter list and
        // could not be given a surplus 7.
        ducking = Script(ksl_Script_isDucking, self, self, Id(First(obj::YellowPlayer)), 7).Real();
        collapsing = Script(ksl_Script_isAlreadyCollapsing, self, self).Real();
    });
    EXPECT_EQ(ducking, 1);
    EXPECT_EQ(collapsing, 0);
    std::vector<std::string> texts;
    for (const ShownDialog& d : ShownDialogs()) texts.push_back(d.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"come on bro", "dduuuuuududdde"}));
}

// The last request before the fencer applies one wins; any value goes.
TEST(StateRequests, TheLastRequestWins) {
    RunGame(Playground(1, {Put("YellowPlayer", 100, 100)}), [] {
        CInstance* fencer = First(obj::YellowPlayer);
        EXPECT_EQ(Real(fencer, kslVar_nextState), -1);
        set_nextState(fencer, fencer, Value(st::run));
        set_nextState(fencer, fencer, Value(st::fencing));
        EXPECT_EQ(Real(fencer, kslVar_nextState), st::fencing);
        // No state has this number; the request is stored without being checked.
        Script(ksl_Script_set_nextState, fencer, fencer, 12345);
        EXPECT_EQ(Real(fencer, kslVar_nextState), 12345);
    });
}

}  // namespace
