#pragma once
// The drag-and-drop action built-ins (action_*), and the five that
// compiled code calls directly.

class CInstance;

// Registers the 136 action_* built-ins in their fixed order.
void Action_RegisterFunctions();

// As action_create_object, action_kill_object, action_next_room,
// action_set_alarm and action_end_game, the relative flag included.
void Action_CreateObject(CInstance* self, int object, float x, float y);
void Action_KillObject(CInstance* self);
void Action_NextRoom();
void Action_SetAlarm(CInstance* self, int steps, int alarm);
void Action_EndGame();
