#include "imageio/raw_mutex.h"

#include <memory>
#include <mutex>

namespace {

/// Guards the making and forgetting of the RAW mutex itself.
std::mutex g_rawMutexGuard;
std::shared_ptr<std::mutex> g_rawMutex;

std::shared_ptr<std::mutex> rawMutex()
{
    const std::lock_guard guard(g_rawMutexGuard);
    if (!g_rawMutex)
        g_rawMutex = std::make_shared<std::mutex>();
    return g_rawMutex;
}

}  // namespace

void lockRawMutex() { rawMutex()->lock(); }

void unlockRawMutex() { rawMutex()->unlock(); }

void destroyRawMutex()
{
    const std::lock_guard guard(g_rawMutexGuard);
    g_rawMutex.reset();
}
