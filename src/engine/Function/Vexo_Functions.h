#pragma once
// The display queries of the platform family that other areas read.

// Dots per inch of the display, 96 when it gives none.
float Display_GetDpiX();
float Display_GetDpiY();
