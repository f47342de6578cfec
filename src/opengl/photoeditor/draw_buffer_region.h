#pragma once

#include "opengl/photoeditor/session/session_object.h"

#include <string>

/// The picture region last copied into the editor's draw buffer, in picture
/// coordinates of the tiled image it came from. Saved with the editor.
class TDrawBufferRegion final : public SessionObject {
public:
    TDrawBufferRegion() = default;
    TDrawBufferRegion(int x_, int y_, int w_, int h_) : x(x_), y(y_), w(w_), h(h_) {}

    const std::string& getTypeName() const override;
    /// "draw_buffer_x", "draw_buffer_y", "draw_buffer_w", "draw_buffer_h".
    void serialize(SessionStorage* storage) override;

    bool operator==(const TDrawBufferRegion& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }

    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};
