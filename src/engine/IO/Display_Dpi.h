#pragma once
// The display queries that input and the platform family read.

// Dots per inch of the display, 96 when it gives none.
float Display_GetDpiX();
float Display_GetDpiY();
