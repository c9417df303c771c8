#pragma once
// What the window tests under a window manager (tests/gui/under-window-manager.sh) ask the X
// display through its own tools, as a trader's desktop sees the windows: moved and raised by the
// window manager, stacked and made active by it.
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QWidget>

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

inline QString names(const QList<QWidget *> &windows)
{
    QStringList named;
    for (const QWidget *window : windows)
        named << window->objectName();
    return named.join(QStringLiteral(", "));
}

} // namespace tt::test
