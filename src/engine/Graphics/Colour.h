#pragma once
// Engine colours (red in bits 0-7, green 8-15, blue 16-23), their hue,
// saturation and value, and the merge of two colours.

#include <cstdint>

// Byte triples: an RGB triple is stored blue, green, red; an HSV triple hue,
// saturation, value (hue 0..255 for 0..360 degrees).
struct ColourTriple {
    uint8_t b0, b1, b2;
};

ColourTriple Colour_ToHSV(uint32_t colour);
ColourTriple Colour_RGBToHSV(ColourTriple rgb);
ColourTriple Colour_HSVToRGB(ColourTriple hsv);
uint32_t Colour_FromHSV(ColourTriple hsv);
uint32_t Colour_Merge(uint32_t c1, uint32_t c2, float amount);
ColourTriple Colour_MakeTriple(int a, int b, int c);
ColourTriple Colour_StoreTripleReversed(int a, int b, int c);
uint32_t Colour_FromTriple(ColourTriple t);
