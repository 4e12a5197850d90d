#include "Scenario.h"

#include <fstream>
#include <sstream>

#include "kdat/Json.h"

namespace sim {

namespace {

using kdat::Node;

constexpr int kMaxSteps = 10000000;

SimValue ReadValue(const Node& n) {
    SimValue v;
    if (n.IsString()) {
        v.isText = true;
        v.text = n.AsString();
    } else {
        v.number = n.AsDouble();
    }
    return v;
}

std::vector<SimVariable> ReadVariables(const Node& object) {
    std::vector<SimVariable> list;
    if (object.IsNull()) return list;
    if (!object.IsObject()) object.Fail("is not an object of variables");
    for (const std::string& name : object.Keys()) {
        Node n = object.Get(name.c_str());
        list.push_back({name, ReadValue(n), n.Path()});
    }
    return list;
}

void ReadButtons(const Node& list, double out[6]) {
    if (list.IsNull()) return;
    if (list.Size() != 6) list.Fail("must hold six buttons: left, right, up, down, jump, attack");
    for (size_t b = 0; b < 6; ++b) out[b] = list.At(b).AsInt(0, 1);
}

}  // namespace

Scenario Scenario_Parse(const std::string& name, const std::string& text) {
    kdat::JsonDoc doc(name, text);
    Node root = doc.Root();
    root.AllowOnly({"room", "frames", "system", "instances", "input"});
    Scenario s;
    if (root.Has("room")) {
        s.room = root.Get("room").AsString();
        s.roomWhere = root.Get("room").Path();
    }
    s.frames = static_cast<int>(root.Need("frames").AsInt(1, kMaxSteps));
    s.system = ReadVariables(root.Get("system"));
    Node instances = root.Get("instances");
    for (size_t i = 0; !instances.IsNull() && i < instances.Size(); ++i) {
        Node n = instances.At(i);
        n.AllowOnly({"object", "x", "y", "variables"});
        SimInstance inst;
        inst.object = n.Need("object").AsString();
        inst.x = n.Double("x", 0);
        inst.y = n.Double("y", 0);
        inst.variables = ReadVariables(n.Get("variables"));
        inst.where = n.Path();
        s.instances.push_back(inst);
    }
    Node input = root.Get("input");
    for (size_t i = 0; !input.IsNull() && i < input.Size(); ++i) {
        Node n = input.At(i);
        n.AllowOnly({"step", "player1", "player2", "keys"});
        SimInput in;
        in.step = static_cast<int>(n.Need("step").AsInt(0, kMaxSteps));
        if (!s.input.empty() && in.step <= s.input.back().step) n.Get("step").Fail("must come after the step before it");
        ReadButtons(n.Get("player1"), in.buttons[0]);
        ReadButtons(n.Get("player2"), in.buttons[1]);
        Node keys = n.Get("keys");
        for (size_t k = 0; !keys.IsNull() && k < keys.Size(); ++k) {
            in.keys.push_back(static_cast<int>(keys.At(k).AsInt(1, 255)));
        }
        s.input.push_back(in);
    }
    return s;
}

Scenario Scenario_Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw kdat::Error(path + ": cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    return Scenario_Parse(path, text.str());
}

}  // namespace sim
