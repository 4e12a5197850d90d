#pragma once
// Arithmetic of the recipes: numbers, named values (the frame f, the frame
// count n, loop counters ...), + - * / %, comparisons, && || ! and a few
// functions. Angles are degrees. rand() draws from the sprite's own seeded
// generator, so a recipe draws the same pixels on every build.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace art {

// A deterministic generator (SplitMix64): no clock, no global state.
class Random {
public:
    explicit Random(uint64_t seed = 0) : state_(seed) {}
    uint64_t Next();
    double Uniform(double lo, double hi);  // [lo, hi)

private:
    uint64_t state_;
};

// Stable across runs and platforms (FNV-1a), for seeds made from names.
uint64_t HashName(const std::string& text);

struct Scope {
    std::map<std::string, double> values;
    Random* random = nullptr;
};

class Expr {
public:
    // Parses `text`; throws std::runtime_error with the reason.
    static Expr Parse(const std::string& text);
    static Expr Number(double value);

    // Throws std::runtime_error naming an unknown value or function.
    double Eval(const Scope& scope) const;

    struct Node;  // the parsed tree, private to Expr.cpp

private:
    std::shared_ptr<const Node> root_;
};

}  // namespace art
