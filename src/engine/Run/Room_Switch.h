#pragma once
// The seams of a room: its end (Room End, carrying persistent instances
// out, keeping a persistent room) and its start (carrying them in, creation
// events and codes, Room Start), and the start and end of the game.

void Room_Switch(int index);
void Room_EndCurrent(bool endingGame);
void Room_Start(int index, bool startingGame);
void Game_Restart();
void Runner_EndGame();
// Copies of the persistent instances on their way to the next room.
int CarryList_Count();
void Instance_FreeCarried();
