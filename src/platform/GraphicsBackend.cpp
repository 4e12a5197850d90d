#include "Graphics_API/GraphicsBackend.h"

#include "Graphics_API/NullDevice.h"
#include "platform/GLDevice.h"

// The device interface is the renderer's; which back end makes the device is
// the platform's choice, so that the interface never names a back end.

static GfxBackendKind g_backend = GFXBACKEND_GL;

void Gfx_SetBackend(GfxBackendKind kind) { g_backend = kind; }
GfxBackendKind Gfx_GetBackend() { return g_backend; }

GfxDevice* Gfx_CreateDevice(GraphicsWindow* window, GfxPresentParams* params, GfxResult* result) {
    if (g_backend == GFXBACKEND_NULL) return NullDevice_Create(params, result);
    return GLDevice_Create(window, params, result);
}
