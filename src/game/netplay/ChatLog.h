#pragma once
// The chat log of online play.

#include "GameCode.h"

namespace ksl {

// As long as a chat line may be, typed or from a peer.
constexpr double kChatLineChars = 100;

// Adds a line to the chat log, with the sender's player index (from 0)
// when given, cut to 100 characters and kept to one line; 1.
double addToChatLog(CInstance* self, CInstance* other, const Value& text, const Value& sender);

}  // namespace ksl
