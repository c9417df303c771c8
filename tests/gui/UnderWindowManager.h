#pragma once
// What the window tests under a window manager (tests/gui/under-window-manager.sh) ask the X
// display through its own tools, as a trader's desktop sees the windows: moved and raised by the
// window manager, stacked and made active by it.
#include "TestWait.h"

#include <QApplication>
#include <QList>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

// Skips the test where it does not run on an X display, which tests/gui/under-window-manager.sh
// gives it with a window manager.
#define TT_SKIP_WITHOUT_WINDOW_MANAGER()                                                                    \
    if (QGuiApplication::platformName() != QLatin1String("xcb"))                                           \
    GTEST_SKIP() << "needs an X display with a window manager: tests/gui/under-window-manager.sh"

namespace tt::test {

// The output of one of the display's tools; empty when it failed or hung.
inline QString xtool(const QString &program, const QStringList &arguments)
{
    QProcess tool;
    tool.start(program, arguments);
    if (!tool.waitForFinished(10000)) {
        tool.kill();
        tool.waitForFinished();
        return {};
    }
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return {};
    return QString::fromLatin1(tool.readAllStandardOutput());
}

// The window system's tool for moving, sizing and activating windows; false when it failed or hung.
inline bool xdotool(const QStringList &arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(10000)) {
        tool.kill();
        tool.waitForFinished();
        return false;
    }
    return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

// The windows of a property of the root window that lists them, as "NAME(WINDOW): window id # 0x400007,
// 0x600003, ..." says them.
inline QList<WId> rootWindowList(const char *property)
{
    const QString out = xtool(QStringLiteral("xprop"), {QStringLiteral("-root"), QString::fromLatin1(property)});
    QList<WId> ids;
    for (const QString &id : out.section(u'#', 1).split(u',', Qt::SkipEmptyParts))
        ids.append(id.trimmed().toULongLong(nullptr, 16));
    return ids;
}

// Every window the window manager manages, as it stacks them, the bottom one first.
inline QList<WId> stackedIds() { return rootWindowList("_NET_CLIENT_LIST_STACKING"); }

// The given windows as the window manager stacks them, the bottom one first.
inline QList<QWidget *> stacking(const QList<QWidget *> &windows)
{
    QList<QWidget *> stacked;
    for (WId id : stackedIds())
        for (QWidget *window : windows)
            if (window->winId() == id)
                stacked.append(window);
    return stacked;
}

// The window the window manager holds active; 0 when none.
inline WId activeWindowId()
{
    const QList<WId> active = rootWindowList("_NET_ACTIVE_WINDOW");
    return active.isEmpty() ? 0 : active.first();
}

// The window without its frame, where the display shows it; empty when the display does not know it.
inline QRect windowOnDisplay(WId id)
{
    const QString window = xtool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(id)});
    const auto value = [&window](const char *name) {
        const QRegularExpressionMatch match
            = QRegularExpression(QStringLiteral("%1:\\s*(-?\\d+)").arg(QLatin1String(name))).match(window);
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    };
    if (value("Width") < 0)
        return {};
    return QRect(value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height"));
}

// The window with the frame the window manager put around it, where the display shows it; empty
// while the window manager has not framed it.
inline QRect frameOnDisplay(WId id)
{
    // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"
    const QStringList extents = xtool(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(id),
                                                                QStringLiteral("_NET_FRAME_EXTENTS")})
                                    .section(u'=', 1)
                                    .split(u',', Qt::SkipEmptyParts);
    const QRect inner = windowOnDisplay(id);
    if (extents.size() != 4 || inner.isEmpty())
        return {};
    return inner.marginsAdded(QMargins(extents.at(0).trimmed().toInt(), extents.at(2).trimmed().toInt(),
                                       extents.at(1).trimmed().toInt(), extents.at(3).trimmed().toInt()));
}

// The shown window of the given name, once exposed; null otherwise.
inline QWidget *shownWindow(const QString &name)
{
    QWidget *found = nullptr;
    waitUntil(
        [&] {
            for (QWidget *window : QApplication::topLevelWidgets())
                if (window->isVisible() && window->objectName() == name)
                    found = window;
            return found != nullptr;
        },
        10000);
    return found && QTest::qWaitForWindowExposed(found, 10000) ? found : nullptr;
}

// True once the window manager holds the window active and stacks it over the other.
inline bool activeOver(const QWidget *window, const QWidget *other)
{
    return waitUntil(
        [&] {
            const QList<WId> stacked = stackedIds();
            return activeWindowId() == window->winId() && QApplication::activeWindow() == window
                && stacked.indexOf(window->winId()) > stacked.indexOf(other->winId());
        },
        10000);
}

inline QString names(const QList<QWidget *> &windows)
{
    QStringList named;
    for (const QWidget *window : windows)
        named << window->objectName();
    return named.join(QStringLiteral(", "));
}

} // namespace tt::test
