/*
 * Keeps one atomic flag, initially true, so setter and getter need no lock.
 */
#include "imageio/image_loader.h"

#include <atomic>

namespace {

std::atomic<bool> g_thumbnailLoad{true};

}  // namespace

void ImageLoader::enableThumbnailLoad(bool enabled) { g_thumbnailLoad.store(enabled); }

bool ImageLoader::isThumbnailLoadEnabled() { return g_thumbnailLoad.load(); }
