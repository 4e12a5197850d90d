#pragma once
// The mouse and pointer devices in the room: their window positions mapped
// through the views drawn in the last frame (Graphics/Graphics_Window.h).

// A device's position in the room; its window position while no room runs.
void Input_DeviceToRoom(int device, int* x, int* y);
int Input_MouseRoomX(int device);
int Input_MouseRoomY(int device);
// The mouse's position in view `view`.
int Window_ViewMouseX(int view);
int Window_ViewMouseY(int view);
// The mouse's window position.
int Window_GetMouseX();
int Window_GetMouseY();
