/*
 * Draws and caches one 14 by 14 status dot per status value: green filled for Available, amber
 * filled for PartiallyAvailable, and a grey unfilled ring for any other value. Each distinct value
 * is painted once, and later calls return the cached icon.
 */
#include "chat/ChatStatusImages.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>

QIcon ChatStatusImages::icon(int status)
{
    static QHash<int, QIcon> icons;
    const auto it = icons.constFind(status);
    if (it != icons.constEnd())
        return *it;
    QPixmap pixmap(14, 14);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // A 9-wide circle at 2.5 is centred at 7, the middle of the 14-pixel pixmap, leaving room for
    // the pen's width.
    const QRectF dot(2.5, 2.5, 9, 9);
    if (status == Available) {
        p.setPen(QColor(0x1e, 0x8e, 0x3e));
        p.setBrush(QColor(0x34, 0xc7, 0x59));
    } else if (status == PartiallyAvailable) {
        p.setPen(QColor(0xb0, 0x7d, 0x00));
        p.setBrush(QColor(0xff, 0xcc, 0x00));
    } else {
        p.setPen(QPen(QColor(0x8e, 0x8e, 0x93), 1.5));
        p.setBrush(Qt::NoBrush);
    }
    p.drawEllipse(dot);
    p.end();
    // insert returns an iterator to the stored icon, so the first call returns the same icon that
    // later calls find.
    return icons.insert(status, QIcon(pixmap)).value();
}
