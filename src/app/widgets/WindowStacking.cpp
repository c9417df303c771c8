#include "widgets/WindowStacking.h"

#include <QGuiApplication>
#include <QHash>
#include <QWidget>
#include <QtGui/qtguiglobal.h>

// The stacking is read through Qt's own X11 connection: that takes libxcb and a Qt built with its
// X11 platform, which not every Qt on a machine with libxcb is.
#if defined(TT_HAVE_XCB) && QT_CONFIG(xcb)
#define TT_READS_X11_STACKING 1
#endif

#ifdef TT_READS_X11_STACKING
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>
#endif

namespace {

#ifdef TT_READS_X11_STACKING
// The root window's list of the windows the window manager manages, the bottom one first; empty
// without a window manager that keeps it (one after the EWMH).
QList<xcb_window_t> managedStacking(xcb_connection_t *connection, xcb_window_t anyWindow)
{
    static constexpr char kName[] = "_NET_CLIENT_LIST_STACKING";
    xcb_intern_atom_reply_t *atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, std::strlen(kName), kName), nullptr);
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, anyWindow), nullptr);
    QList<xcb_window_t> stacked;
    if (atom && atom->atom != XCB_ATOM_NONE && tree) {
        // A long list in 32-bit units: far more windows than any desktop holds.
        constexpr uint32_t kMostWindows = 1u << 16;
        xcb_get_property_reply_t *list = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, tree->root, atom->atom, XCB_ATOM_WINDOW, 0, kMostWindows),
            nullptr);
        if (list && list->format == 32) {
            const auto *ids = static_cast<const xcb_window_t *>(xcb_get_property_value(list));
            const int count = xcb_get_property_value_length(list) / int(sizeof(xcb_window_t));
            stacked = QList<xcb_window_t>(ids, ids + count);
        }
        std::free(list);
    }
    std::free(tree);
    std::free(atom);
    return stacked;
}
#endif

} // namespace

QList<QWidget *> WindowStacking::bottomToTop(const QList<QWidget *> &windows)
{
#ifdef TT_READS_X11_STACKING
    // The offscreen platform answers for X11 too, with no connection.
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection || QGuiApplication::platformName() != QLatin1String("xcb") || windows.isEmpty())
        return {};
    QHash<xcb_window_t, QWidget *> byId;
    for (QWidget *window : windows) {
        // A window not yet made in the window system is in none of its lists.
        const WId id = window->internalWinId();
        if (!id)
            return {};
        byId.insert(xcb_window_t(id), window);
    }
    QList<QWidget *> stacked;
    for (xcb_window_t id : managedStacking(connection, byId.constBegin().key()))
        if (QWidget *window = byId.value(id))
            stacked.append(window);
    if (stacked.size() != windows.size())
        return {};
    return stacked;
#else
    Q_UNUSED(windows);
    return {};
#endif
}
