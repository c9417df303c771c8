/*
 * Holds the one opener the shell installs, as a bare pointer it never deletes.
 */
#include "widgets/WindowOpener.h"

namespace {

WindowOpener *installed = nullptr;

} // namespace

WindowOpener *WindowOpener::current()
{
    return installed;
}

void WindowOpener::setCurrent(WindowOpener *opener)
{
    installed = opener;
}
