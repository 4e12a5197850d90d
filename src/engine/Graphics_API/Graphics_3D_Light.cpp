/*
 * Keeps the lights in one shared record and mirrors definitions to the device's fixed-function
 * lighting. Each defining call fills either the direction or the position entry of its index,
 * zeroes the other, stores the colour and then calls SendLight, which reads that colour back from
 * the record; the colour must therefore be stored first. Device calls go through DeviceForLights,
 * which flushes the batch. With no device the record is still updated.
 */
#include "Graphics_API/Graphics_3D_Light.h"

#include <cmath>
#include <cstring>

#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/Graphics_Support.h"
#include "Graphics_API/RenderStateCache.h"
#include "Graphics_API/VertexBatch.h"

namespace {

LightState g_lights = {{}, {}, {}, {}, 0xFFFFFFFFu, false};

void ColourOf(uint32_t colour, float* out) {
    // The top byte is ignored: 0x0000FF80 becomes (0.502, 1, 0, 1).
    out[0] = static_cast<float>(colour & 0xFF) / 255.0f;
    out[1] = static_cast<float>((colour >> 8) & 0xFF) / 255.0f;
    out[2] = static_cast<float>((colour >> 16) & 0xFF) / 255.0f;
    out[3] = 1.0f;
}

// Vertices already batched were meant for the lights as they were.
GfxDevice* DeviceForLights() {
    GfxDevice* device = Graphics_Device();
    if (device) Batch_Flush();
    return device;
}

void SendLight(int index, GfxLight light) {
    const float* c = g_lights.colour[index];
    light.diffuse = {c[0], c[1], c[2], 1.0f};
    if (GfxDevice* device = DeviceForLights()) device->SetLight(index, light);
}

}  // namespace

const LightState& Light_State() { return g_lights; }

void Light_Reset() {
    // Clears the record alone; no device call is made here.
    std::memset(&g_lights, 0, sizeof g_lights);
    g_lights.ambient = 0xFFFFFFFFu;
}

bool Light_IndexValid(int index) { return index >= 0 && index < LIGHT_COUNT; }

void Light_DefineAmbient(uint32_t colour) {
    g_lights.ambient = colour;
    GfxDevice* device = DeviceForLights();
    if (!device) return;
    GfxMaterial material{};
    // A white material leaves the light and ambient colours unscaled when the device multiplies
    // them.
    material.diffuse = material.ambient = material.specular = {1.0f, 1.0f, 1.0f, 1.0f};
    material.power = 1.0f;
    device->SetMaterial(material);
    device->SetRenderState(GFXRS_AMBIENT, Colour_ToVertexARGB(colour, colour >> 24));
}

void Light_DefineDirection(int index, float dx, float dy, float dz, uint32_t colour) {
    if (!Light_IndexValid(index)) return;
    // A direction of no length lights nothing (dividing by it would give
    // the shaders and the device NaNs).
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    const float n[3] = {length > 0 ? dx / length : 0.0f, length > 0 ? dy / length : 0.0f,
                        length > 0 ? dz / length : 0.0f};
    float* d = g_lights.direction[index];
    // The device gets the direction of travel, the record its opposite: (0, 3, 4) is sent as (0,
    // 0.6, 0.8) and stored as (0, -0.6, -0.8, 1).
    d[0] = -n[0];
    d[1] = -n[1];
    d[2] = -n[2];
    d[3] = 1.0f;
    // An index that was a point light before must not keep its old position and range.
    std::memset(g_lights.posRange[index], 0, sizeof g_lights.posRange[index]);
    ColourOf(colour, g_lights.colour[index]);
    GfxLight light{};
    light.type = GFXLIGHT_DIRECTIONAL;
    std::memcpy(light.direction, n, sizeof n);
    SendLight(index, light);
}

void Light_DefinePoint(int index, float x, float y, float z, float range, uint32_t colour) {
    if (!Light_IndexValid(index)) return;
    float* p = g_lights.posRange[index];
    p[0] = x;
    p[1] = y;
    p[2] = z;
    p[3] = range;
    std::memset(g_lights.direction[index], 0, sizeof g_lights.direction[index]);
    ColourOf(colour, g_lights.colour[index]);
    GfxLight light{};
    light.type = GFXLIGHT_POINT;
    light.position[0] = x;
    light.position[1] = y;
    light.position[2] = z;
    light.range = range;
    light.attenuation0 = 1.0f;
    // The light fades as 1 / (1 + distance / range), so it is at half strength at the range
    // itself. A range of zero or less leaves it without fading.
    if (range > 0) light.attenuation1 = 1.0f / range;
    SendLight(index, light);
}

void Light_Enable(int index, bool on) {
    if (!Light_IndexValid(index)) return;
    // Defining a light does not switch it on; this flag is separate and survives a new definition.
    g_lights.enabled[index] = on ? 1.0f : 0.0f;
    if (GfxDevice* device = DeviceForLights()) device->LightEnable(index, on);
}

void Light_SetLighting(bool on) {
    g_lights.lighting = on;
    D3D_SetLighting(on);
}
