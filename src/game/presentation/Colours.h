#pragma once
// The colours the game draws with, as the scripts write them (BGR).

namespace ksl {

constexpr double kBlack = 0, kRed = 255, kGreen = 65280, kYellow = 65535, kOrange = 4235519;
constexpr double kWhite = 16777215;

}  // namespace ksl
