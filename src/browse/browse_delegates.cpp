/*
 * Passes the program's return on to the one screen registered, held unowned.
 */
#include "browse/browse_delegates.h"

namespace browse {

namespace {

ResignDelegate* g_current = nullptr;

}  // namespace

ResignDelegate::~ResignDelegate() { resignCurrent(this); }

void ResignDelegate::becomeCurrent(ResignDelegate* screen) { g_current = screen; }

void ResignDelegate::resignCurrent(ResignDelegate* screen)
{
    // A screen resigning after its successor registered leaves the successor in place.
    if (g_current == screen)
        g_current = nullptr;
}

void ResignDelegate::notifyDidBecomeActive()
{
    if (g_current)
        g_current->applicationDidBecomeActive();
}

}  // namespace browse
