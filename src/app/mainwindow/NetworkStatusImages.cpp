/*
 * Draws the connection images by name instead of loading image files: speed meters of four bars
 * with one to four lit, and round status dots, each in green, yellow or red. Each call paints a
 * fresh 18-pixel square on a transparent ground, and a name it does not know gives a null pixmap.
 */
#include "mainwindow/NetworkStatusImages.h"

#include <QHash>
#include <QPainter>

namespace {
constexpr int kSide = 18;

QPixmap speedBars(int lit, const QColor &colour)
{
    QPixmap image(kSide, kSide);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int bar = 0; bar < 4; ++bar) {
        // Bars grow by four pixels (4, 8, 12, 16) and stand on the bottom edge: bar 3 starts at x
        // 14.5 and spans y 1 to 17.
        const int height = 4 + bar * 4;
        const QRectF r(1 + bar * 4.5, kSide - 1 - height, 3.2, height);
        p.setPen(Qt::NoPen);
        // Unlit bars stay in translucent grey so the full meter still shows.
        p.setBrush(bar < lit ? colour : QColor(128, 128, 128, 90));
        p.drawRoundedRect(r, 1, 1);
    }
    return image;
}

QPixmap statusDot(const QColor &colour)
{
    QPixmap image(kSide, kSide);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour.darker(140), 1));
    p.setBrush(colour);
    // A three-pixel margin on each side leaves a 12-pixel circle.
    p.drawEllipse(QRectF(3, 3, kSide - 6, kSide - 6));
    return image;
}
} // namespace

QPixmap NetworkStatusImages::pixmap(const QString &name)
{
    const QColor green(52, 199, 89), yellow(255, 190, 40), red(230, 60, 50);
    if (name == QLatin1String("Network_Speed_Excellent.png")) return speedBars(4, green);
    if (name == QLatin1String("Network_Speed_Good.png")) return speedBars(3, green);
    if (name == QLatin1String("Network_Speed_Fair.png")) return speedBars(2, yellow);
    if (name == QLatin1String("Network_Speed_Poor.png")) return speedBars(1, red);
    if (name == QLatin1String("network-status-online.png")) return statusDot(green);
    if (name == QLatin1String("network-status-away.png")) return statusDot(yellow);
    if (name == QLatin1String("network-status-offline.png")) return statusDot(red);
    return {};
}
