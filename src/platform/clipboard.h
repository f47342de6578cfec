#pragma once

#include "platform/ui/image.h"

#include <string>

namespace platform {

/// The desktop's clipboard as a source and destination of pictures, and
/// as the destination of a text. Main thread only.
bool clipboardHasImage();
/// The picture on the clipboard, or a null image when there is none.
ui::Image clipboardImage();
void setClipboardImage(const ui::Image& image);
void setClipboardText(const std::string& text);
/// The text on the clipboard; empty when there is none.
std::string clipboardText();

}  // namespace platform
