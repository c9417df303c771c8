/*
 * Unpacks the server's 0xRRGGBB integer into opaque channels in 0..1; 0xFF8000 gives red 1, green
 * 128/255, blue 0.
 */
#include "model/SessionSettings.h"

SessionColor SessionColor::fromRgb(int64_t rgb)
{
    SessionColor c;
    c.red = float((rgb >> 16) & 255) / 255.0f;
    c.green = float((rgb >> 8) & 255) / 255.0f;
    c.blue = float(rgb & 255) / 255.0f;
    c.alpha = 1.0f;
    return c;
}
