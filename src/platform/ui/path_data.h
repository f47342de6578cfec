#pragma once

// The platform outline behind a toolkit path. Toolkit sources only.

#include "platform/ui/painter.h"

#include <QPainterPath>

namespace ui {

struct Path::Data {
    QPainterPath path;
};

}  // namespace ui
