#pragma once
// The graphics built-ins: the table of display, window, draw state, colour,
// shape, texture, text, sprite, background, tile, surface and skeleton
// built-ins, the camera and view built-ins, and the entries that compiled
// game code calls directly instead of through the built-in table (each does
// what its built-in does, with its arguments already converted).

#include <cstdint>

#include "Code/ScriptValue.h"

class CInstance;

// Registers the 302 graphics built-ins in their fixed order.
void Graphics_RegisterBuiltins();
// Registers the 33 camera_* and 14 view_* built-ins (at start-up).
void Camera_RegisterBuiltins();

// ---- Direct entries of compiled code ---------------------------------------------------------
void Window_SetCaption(const char* text);
void Draw_SetBlendMode(int mode);
void Draw_SetFont(int font);
void Draw_SetHAlign(int align);
void Draw_SetVAlign(int align);
// A negative subimage is the instance's image index truncated toward zero.
void Draw_Sprite(CInstance* self, int sprite, int subimg, float x, float y);
void Draw_SpriteExt(CInstance* self, int sprite, int subimg, float x, float y, float xscale, float yscale,
                    float angle, uint32_t colour, float alpha);
void Draw_Self(CInstance* self);
// surface_set_target on slot 0; true when the target was set.
bool Surface_SetTargetDirect(int surface);

// ---- Shared by the families ------------------------------------------------------------------
// Makes the result a new array of one row holding the values as reals.
void Graphics_ReturnRealArray(ScriptValue* result, const double* values, int count);
// The text form of any value ("5", "2.50", strings as they are); the caller
// frees it with MemFree.
char* Graphics_ValueToText(ScriptValue* value);
