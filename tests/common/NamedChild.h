#pragma once
// A window's control as the window tests reach it: by its object name, so the window can keep
// its widgets private. A missing control fails the test here rather than crashing it later.
#include <QObject>
#include <QString>
#include <gtest/gtest.h>

namespace tt::test {

template <typename T>
T *namedChild(const QObject *window, const char *name)
{
    T *found = window ? window->findChild<T *>(QString::fromLatin1(name)) : nullptr;
    EXPECT_NE(found, nullptr) << "no control named " << name;
    return found;
}

// A window's controls gathered in one struct: each member is found by name as the struct is made.
struct NamedControls {
    explicit NamedControls(const QObject *window) : named_(window) {}

    template <typename T>
    T *find(const char *name) const
    {
        return namedChild<T>(named_, name);
    }

    const QObject *named_;
};

} // namespace tt::test
