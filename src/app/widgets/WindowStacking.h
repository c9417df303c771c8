#pragma once
// How the window system stacks the application's windows, where it says so: under X11, the
// stacking a window manager publishes for the windows it manages. Elsewhere (the offscreen
// platform, a window system that keeps its stacking to itself) the application only knows what it
// asked for, which the window manager may have done otherwise.
#include <QList>

class QWidget;

namespace WindowStacking {

// The given windows as the window system stacks them, the bottom one first; empty where it does
// not tell, or tells of only some of them.
QList<QWidget *> bottomToTop(const QList<QWidget *> &windows);

} // namespace WindowStacking
