// The action built-in table: every entry of ACTION_BUILTIN_TABLE in its
// order. Each action is a thin wrapper over an operation of the instance,
// room, sound, drawing, particle, window or file code; the families live
// in Function_Action*.cpp.
#include "Core/RunFlags.h"
#include "Function/Function_Action.h"

#include "Function/Function_ActionBuiltins.h"
#include "Function/Function_Graphics.h"
#include "Platform/MemoryManager.h"
#include "Platform/Text.h"

namespace act {

ActionText::ActionText(int argc, ScriptValue* args, int i) {
    if (i >= argc) return;
    m_text = Graphics_ValueToText(&args[i]);
    if (m_text != nullptr) Text_ConvertHashNewlines(m_text, LayerMode);
}
ActionText::~ActionText() {
    if (m_text != nullptr) MemFree(m_text);
}

// Names kept for old games; they do nothing.
ACTION_BUILTIN(action_nothing) {}

// Applies to the following actions of the running event only: the event
// dispatch clears the flag for each event's code and puts it back after.
ACTION_BUILTIN(action_set_relative) { ActionRelative = B(argc, args, 0); }

}  // namespace act

void Action_RegisterFunctions() {
#define ACTION_ENTRY(name, function, count) {#name, act::function, count},
    static const BuiltinSpec kTable[] = {ACTION_BUILTIN_TABLE(ACTION_ENTRY)};
#undef ACTION_ENTRY
    Builtin_RegisterTable(kTable);
}
