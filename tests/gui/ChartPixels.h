#pragma once
// Counting a chart image's pixels for the window tests that judge what a chart draws.
#include <QColor>
#include <QImage>

namespace tt::test {

// Pixels of the live bid and ask tags' colours in a chart image's right margin, where the tags stand.
inline int tagPixels(const QImage &image)
{
    int coloured = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = image.width() - 58; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            coloured += c == QColor(208, 51, 43) || c == QColor(40, 107, 158);
        }
    return coloured;
}

} // namespace tt::test
