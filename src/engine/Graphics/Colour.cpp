/*
 * Converts engine colours to and from hue, saturation and value through byte triples, and blends
 * two colours channel by channel. Colour_ToHSV and Colour_FromHSV unpack or pack the colour around
 * the triple conversions, which work in floats and round back to bytes.
 */
#include "Graphics/Colour.h"

#include <cmath>


namespace {

uint8_t ClampByte(float v) {
    // Written as a negated test so that NaN also becomes 0. The final cast truncates, so callers
    // add 0.5 first to round.
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<uint8_t>(v);
}

uint8_t ToByte(float channel) { return ClampByte(channel * 255.0f + 0.5f); }

}  // namespace

ColourTriple Colour_RGBToHSV(ColourTriple rgb) {
    float r = rgb.b2 / 255.0f, g = rgb.b1 / 255.0f, b = rgb.b0 / 255.0f;
    float max = std::fmax(r, std::fmax(g, b)), min = std::fmin(r, std::fmin(g, b));
    float delta = max - min, hue = 0.0f, sat = 0.0f;
    if (max != 0.0f) {
        sat = delta / max;
        // Greys have a delta of 0; skipping them avoids dividing by it and leaves their hue at 0.
        if (sat != 0.0f) {
            if (r == max) hue = (g - b) * 60.0f / delta;
            else if (g == max) hue = (b - r) * 60.0f / delta + 120.0f;
            else hue = (r - g) * 60.0f / delta + 240.0f;
            if (hue < 0.0f) hue += 360.0f;
        }
    }
    // Pure green has hue 120, stored as 120 * 255 / 360 + 0.5 = 85.5, cut to 85.
    return {ClampByte(hue * 255.0f / 360.0f + 0.5f), ClampByte(sat * 255.0f + 0.5f), ClampByte(max * 255.0f + 0.5f)};
}

ColourTriple Colour_HSVToRGB(ColourTriple hsv) {
    float h = hsv.b0 * 360.0f / 255.0f;
    // Hue byte 255 is a full turn and must equal 0. Left at 360 it would reach the default case
    // with f = 0 and turn red into magenta.
    if (h == 360.0f) h = 0.0f;
    float s = hsv.b1 / 255.0f, v = hsv.b2 / 255.0f, r, g, b;
    if (s == 0.0f) {
        r = g = b = v;
    } else {
        h = h / 60.0f;
        // The sector of the colour wheel, 0 to 5. Hue byte 85 gives 120 degrees, sector 2 and f =
        // 0, so a full-strength colour comes out pure green.
        int i = static_cast<int>(h);
        float f = h - static_cast<float>(i);
        float p = (1.0f - s) * v, q = (1.0f - f * s) * v, t = (1.0f - (1.0f - f) * s) * v;
        switch (i) {
        case 0: r = v; g = t; b = p; break;
        case 1: r = q; g = v; b = p; break;
        case 2: r = p; g = v; b = t; break;
        case 3: r = p; g = q; b = v; break;
        case 4: r = t; g = p; b = v; break;
        default: r = v; g = p; b = q; break;
        }
    }
    return {ToByte(b), ToByte(g), ToByte(r)};
}

ColourTriple Colour_ToHSV(uint32_t c) {
    return Colour_RGBToHSV({static_cast<uint8_t>((c >> 16) & 255), static_cast<uint8_t>((c >> 8) & 255),
                            static_cast<uint8_t>(c & 255)});
}

uint32_t Colour_FromHSV(ColourTriple hsv) { return Colour_FromTriple(Colour_HSVToRGB(hsv)); }

// Amount 0 gives c1 and 1 gives c2. Channels 0 and 5 at 0.5 make 2.5, which rounds to 2. Bits
// 24-31 of the result are 0.
uint32_t Colour_Merge(uint32_t c1, uint32_t c2, float amount) {
    float u = 1.0f - amount;
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        float a = static_cast<float>((c1 >> shift) & 255), b = static_cast<float>((c2 >> shift) & 255);
        double v = std::nearbyint(static_cast<double>(a * u + b * amount));  // halves to even
        out |= (static_cast<uint32_t>(static_cast<int64_t>(v)) & 255) << shift;
    }
    return out;
}

ColourTriple Colour_MakeTriple(int a, int b, int c) {
    // The casts keep the low eight bits and do not clamp: 256 becomes 0 and -1 becomes 255.
    return {static_cast<uint8_t>(a), static_cast<uint8_t>(b), static_cast<uint8_t>(c)};
}

ColourTriple Colour_StoreTripleReversed(int a, int b, int c) { return Colour_MakeTriple(c, b, a); }

uint32_t Colour_FromTriple(ColourTriple t) {
    return static_cast<uint32_t>(t.b0) << 16 | static_cast<uint32_t>(t.b1) << 8 | t.b2;
}
