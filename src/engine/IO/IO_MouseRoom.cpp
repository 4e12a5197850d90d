/*
 * Answers pointer queries by converting the step state's window positions anew on each call, and
 * holds no state of its own.
 */
#include "IO/IO_MouseRoom.h"

#include "Graphics/Graphics_Window.h"
#include "IO/IO_Main.h"

// Both outputs are zeroed before the index check, so a device outside 0 to 9 gives (0, 0) and
// callers may pass uninitialised variables.
void Input_DeviceToRoom(int device, int* x, int* y) {
    *x = *y = 0;
    if (device < 0 || device >= IO_DEVICE_COUNT) return;
    if (Window_HasRoom())
        Window_WindowToRoom(IO_DeviceX[device], IO_DeviceY[device], x, y);
    else {
        *x = IO_DeviceX[device];
        *y = IO_DeviceY[device];
    }
}

int Input_MouseRoomX(int device) {
    int x, y;
    Input_DeviceToRoom(device, &x, &y);
    return x;
}

int Input_MouseRoomY(int device) {
    int x, y;
    Input_DeviceToRoom(device, &x, &y);
    return y;
}

int Window_ViewMouseX(int view) {
    int x = 0, y = 0;
    Window_WindowToView(view, IO_DeviceX[0], IO_DeviceY[0], &x, &y);
    return x;
}

int Window_ViewMouseY(int view) {
    int x = 0, y = 0;
    Window_WindowToView(view, IO_DeviceX[0], IO_DeviceY[0], &x, &y);
    return y;
}

int Window_GetMouseX() { return IO_DeviceX[0]; }
int Window_GetMouseY() { return IO_DeviceY[0]; }
