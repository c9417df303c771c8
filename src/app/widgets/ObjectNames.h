#pragma once
// Gives a window's controls their members' names, so that tests and style sheets can find a
// control by the name it has in the code while the window keeps its members private.
#include <QLatin1String>
#include <QObject>

#include <initializer_list>
#include <utility>

inline void nameObjects(std::initializer_list<std::pair<QObject *, const char *>> controls)
{
    for (const auto &[control, name] : controls)
        if (control)
            control->setObjectName(QLatin1String(name));
}
