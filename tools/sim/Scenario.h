#pragma once
// A scenario of the simulation runner: a small JSON file that names the
// room to go to after the start-up room, the System's variables, the
// instances to create there with their variables, the input of each step,
// how many engine steps to run, and what a player must see on the way.
//
//   {"room": "rPlayground", "frames": 120,
//    "system": {"flow": 4, "turboMode": 1},
//    "instances": [{"object": "YellowPlayer", "x": 100, "y": 150, "weaponType": 2, "variables": {"state": 29}}],
//    "input": [{"step": 0, "player1": [0, 1, 0, 0, 0, 0], "player2": [0, 0, 0, 0, 0, 0], "keys": [27]}],
//    "expect": [{"step": 119, "var": "YellowPlayer.x", "is": 140, "within": 0.5}],
//    "recordings": ["turns/player_1_replay.txt", "turns/player_2_replay.txt"]}
//
// "game" names another game file to run, in the runner's own folder:
// "gorvath-test.kdat", the game with the test rooms added after its own.
// "startMatch": true starts a match as the menus do (the game's startMatch
// with the System's variables set, so "system" gives its "level"), in
// place of "room". "comment" holds a note for the reader (say there what
// the scenario shows and what it cannot show yet). An input entry holds
// from its step until the next entry: the buttons of each player (left,
// right, up, down, jump, attack, and optionally back and start: six or
// eight) and the keys held, as virtual key codes. Its "set" gives
// variables of instances, by Object.name or Object[n].name, set once just
// before its step: for what no button can bring about, such as a state
// that nothing in the game requests ({"set": {"YellowPlayer.nextState": 90}}).
// A held button is pressed as the key that the player's input manager binds
// to it: keys reach the game in step s itself, the managers poll them in
// their begin step (after the System's) and the netplay library reads the
// managers after that, so buttons given at step s are the match's input
// from the frame of step s + 1. A fencer's "weaponType" arms it: the type
// of its held sword, 1 an empty hand or 2 a sword.
//
// "recordings" names one input recording file of the game's input managers
// per player, from player 1, relative to the scenario's folder: every
// player's manager plays its recording from the first step, in place of
// its keys and pads (the runner's input for that player then changes
// nothing). A recording made in a live run and played in another gives
// that run's steps again.
//
// "arguments" lists words the game's command line gets after the runner's
// own, as a player would start it: ["-host", "0"] hosts on a port the
// system picks, straight from the logos to the multiplayer menu's lobby.
//
// "randomSeed", when given, is the seed the engine's generator starts the
// scenario from (it is seeded as the start-up room is set up, before the
// System's variables and the match), so that one scenario can play another
// of the game's random sequences; it is also the clock that the engine's
// randomize reads, so that a run that randomizes (a netplay session's start
// draws its seed so) gives the same steps every time. Without it the
// generator keeps the engine's own start-up seed and randomize reads 1.
//
// A variable's value (in "system", "variables" and "is") is a number, a
// text, or an asset by name: {"sprite": "sPassBlock"}, {"object": "Man"},
// {"room": "rPlayground"} or {"sound": "sndSnap"} stand for its index.
//
// "long": true marks a long run (computer against computer, a whole stage,
// a mode): `make determinism` compares it with a window over its first
// kSimWindowCheckSteps steps only (FULL=1 compares it whole), while its
// runs without a window, at either optimisation level, and the tests run
// it whole. A scenario of the game's fixtures longer than that is marked
// long.
//
// Each "expect" entry is checked once, after engine step "step" (counted
// from 0, as the runner prints them), or with "by": n in place of "step"
// after every step up to n until it is met (it fails when it is still
// unmet after step n; the runner names the first step that met it), in
// one of four forms:
//   {"step": s, "room": "rMenu"}                  the running room
//   {"step": s, "count": "Man", "is": 2}          instances of an object,
//                                                 its descendants counted
//   {"step": s, "var": "Man[1].y", "is": 152, "within": 0.5}
//                                                 a variable equal to a value,
//                                                 or a number within a tolerance
//   {"step": s, "sound": "sndSnap", "times": 1}   a sound effect the game's
//                                                 sound script was asked to
//                                                 play during that step ("times"
//                                                 omitted: at least once; 0: not
//                                                 at all), sound on or off alike;
//                                                 "times" goes with "step" only
// A variable reads Object.name, Object[n].name (the n-th instance from 0, in
// the room's instance order, descendants counted) or global.name, with an
// array element as name[i]: "System.flow", "MatchStats.kills[1]".
// Every expectation that fails is reported naming the scenario, step and
// field with the value expected and the value seen, and the run ends with
// code 3. Names of rooms, objects, variables, sprites and sounds are
// checked against the game when the run starts.

#include <string>
#include <vector>

namespace sim {

// A variable's value: a number, a text or an asset's name.
struct SimValue {
    enum Kind { Number, Text, Sprite, Object, Room, Sound } kind = Number;
    double number = 0;
    std::string text;  // a text, or the asset's name
};

// Where a variable is read: Object[n].name[i] or global.name[i].
struct SimVarRef {
    std::string object;  // "global" for a global variable
    int instance = 0;
    std::string name;
    int index = -1;  // the array element; -1: the variable itself
    std::string Text() const;
};

struct SimVariable {
    std::string name;
    SimValue value;
    std::string where;  // the field, for messages
};

struct SimInstance {
    std::string object;
    double x = 0, y = 0;
    std::vector<SimVariable> variables;
    int weaponType = 0;  // 0: as the fencer was made
    std::string where;
};

// The steps of a long scenario that `make determinism` compares with a
// window (gorvath-sim --first).
constexpr int kSimWindowCheckSteps = 600;

// A player's buttons: left, right, up, down, jump, attack, back, start.
constexpr int kSimButtons = 8;

// An instance's variable given a value before a step.
struct SimSet {
    SimVarRef var;
    SimValue value;
    std::string where;
};

struct SimInput {
    int step = 0;
    double buttons[2][kSimButtons] = {};
    std::vector<int> keys;
    std::vector<SimSet> set;
};

struct SimExpect {
    enum Kind { Room, Count, Var, Sound } kind = Room;
    int step = 0;      // the step it is checked after, or the last it may be met by
    bool by = false;   // "by": met at any step up to `step`
    std::string name;  // the room, the counted object or the sound
    SimVarRef var;
    SimValue is;
    double within = 0;
    int times = -1;  // a sound's starts; -1: at least one
    std::string where;
};

struct Scenario {
    std::string game;  // empty: the game's own data
    std::string room;  // empty: the game's own next room
    std::string roomWhere;
    bool startMatch = false;  // the game's startMatch at start-up, with the System's variables
    int frames = 1;
    bool isLong = false;  // "long": compared with a window over its first steps only
    long long randomSeed = 1;  // randomize's clock reading
    bool seedsGenerator = false;  // "randomSeed" given: the generator starts from it
    std::vector<SimVariable> system;
    std::vector<SimInstance> instances;
    std::vector<SimInput> input;  // by ascending step
    std::vector<SimExpect> expect;
    std::vector<std::string> recordings;  // player n's input recording (its file's bytes) at n - 1
    std::vector<std::string> arguments;   // the game's command line after the runner's own
};

// Reads a scenario; throws kdat::Error with a message that names the field.
Scenario Scenario_Parse(const std::string& name, const std::string& text);
Scenario Scenario_Load(const std::string& path);
// Reads "Object.name", "Object[n].name[i]" or "global.name"; throws
// kdat::Error naming `where`.
SimVarRef Scenario_ParseVar(const std::string& text, const std::string& where);

}  // namespace sim
