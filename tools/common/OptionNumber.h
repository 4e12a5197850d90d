#pragma once
// A command-line option's number: the whole text must be one, within
// [low, high].
#include <cstdlib>
#include <string>

inline bool OptionNumber(const std::string& text, double low, double high, double* out) {
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !(v >= low && v <= high)) return false;
    *out = v;
    return true;
}
