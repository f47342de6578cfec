#pragma once

#include "platform/ui/image.h"

namespace platform {

/// The desktop's clipboard as a source and destination of pictures.
/// Main thread only.
bool clipboardHasImage();
/// The picture on the clipboard, or a null image when there is none.
ui::Image clipboardImage();
void setClipboardImage(const ui::Image& image);

}  // namespace platform
