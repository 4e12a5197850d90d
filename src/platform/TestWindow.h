#pragma once
// A hidden GL-capable window for tests and benchmarks that draw through the
// OpenGL back end. Null when there is no display (tests then skip).

struct GraphicsWindow;

GraphicsWindow* TestWindow_CreateHidden(int width, int height);
void TestWindow_Destroy(GraphicsWindow* window);
