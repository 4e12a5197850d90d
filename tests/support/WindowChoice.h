#pragma once
// Which cases that ask for a game window get one. The plain step gives
// every such case its window; the sanitizer step (scripts/run-tests sets
// KESTRUNE_TEST_WINDOWS=checked for it) gives one only to a case that
// checks the window itself: what it shows (pixels read back) or what it
// does (its own events and focus, the OpenGL device). Such a case says so
// first thing, before it starts a game:
//
//     ChecksTheWindow();
//
// Every other case runs its frames on the null device there: software
// OpenGL under the sanitizers is most of its cost, and what it asserts
// (state, hashes, sounds, input it feeds the game) holds without a window.
// The harness asks WindowGiven() wherever a game would open its window
// (gametest::RunGame, OnOwnDisplay, RunnerTestState::UseRealWindow). Tests
// of the window or the device themselves that make theirs directly
// (support/GLPixelFixture.h, TestWindow_CreateHidden, Window_Create) keep it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace window_choice {
// The case that called ChecksTheWindow() last (GoogleTest keeps each
// case's record for the whole run, so no other case can match it).
inline const testing::TestInfo*& Marked() {
    static const testing::TestInfo* marked = nullptr;
    return marked;
}
}  // namespace window_choice

inline void ChecksTheWindow() { window_choice::Marked() = testing::UnitTest::GetInstance()->current_test_info(); }

inline bool WindowGiven() {
    const char* only = std::getenv("KESTRUNE_TEST_WINDOWS");
    if (!only || std::strcmp(only, "checked") != 0) return true;
    const testing::TestInfo* current = testing::UnitTest::GetInstance()->current_test_info();
    return current && window_choice::Marked() == current;
}
