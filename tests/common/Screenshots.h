#pragma once
// Pictures of windows for the screenshot script, which sets TT_SCREENSHOT_DIR and runs the
// window tests that save them under a virtual X display.
#include <QString>
#include <QTest>
#include <QWidget>

// Saves the window as <dir>/<name>.png once it has had time to paint.
inline void saveScreenshot(const QString &dir, QWidget *window, const char *name)
{
    QTest::qWait(300);
    window->grab().save(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}
