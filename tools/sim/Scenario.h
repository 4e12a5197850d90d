#pragma once
// A scenario of the simulation runner: a small JSON file that names the
// room to go to after the start-up room, the System's variables, the
// instances to create there with their variables, the input of each step
// and how many engine steps to run.
//
//   {"room": "rPlayground", "frames": 120,
//    "system": {"flow": 4, "turboMode": 1},
//    "instances": [{"object": "YellowPlayer", "x": 100, "y": 150, "variables": {"state": 29}}],
//    "input": [{"step": 0, "player1": [0, 1, 0, 0, 0, 0], "player2": [0, 0, 0, 0, 0, 0], "keys": [27]}]}
//
// An input entry holds from its step until the next entry: the six buttons
// of each player (left, right, up, down, jump, attack) and the keys held,
// as virtual key codes. Buttons enter at the netplay library's input
// handler, which polls after the System's begin step: buttons given at step
// s are the match's input from the frame of step s + 1. Names of rooms, objects and variables are checked
// against the game when the run starts.

#include <string>
#include <vector>

namespace sim {

// A variable's value: a number or a text.
struct SimValue {
    bool isText = false;
    double number = 0;
    std::string text;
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
    std::string where;
};

struct SimInput {
    int step = 0;
    double buttons[2][6] = {};
    std::vector<int> keys;
};

struct Scenario {
    std::string room;  // empty: the game's own next room
    std::string roomWhere;
    int frames = 1;
    std::vector<SimVariable> system;
    std::vector<SimInstance> instances;
    std::vector<SimInput> input;  // by ascending step
};

// Reads a scenario; throws kdat::Error with a message that names the field.
Scenario Scenario_Parse(const std::string& name, const std::string& text);
Scenario Scenario_Load(const std::string& path);

}  // namespace sim
