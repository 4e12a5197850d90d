#pragma once
// The legacy drag-and-drop action built-ins.

// Registers the action_* built-ins.
void Action_RegisterFunctions();
