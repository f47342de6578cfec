#pragma once

namespace app {

/// Lets the image providers open every picture the desktop's image plug-ins
/// read (GIF, BMP, WebP, ...) and the files their own decoders refuse.
/// Called once at start, before the first photo opens.
void installPlatformImageDecoder();

}  // namespace app
