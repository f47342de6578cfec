#pragma once

#include "opengl/photoeditor/gl_display.h"

namespace app {

/// The drawing surface of the GL view as the editor sees it: the size of the
/// view's framebuffer in pixels, the window's scale and the interface
/// orientation code (0 portrait, 1 landscape right, 2 landscape left, 3 upside
/// down). Written by the GL view on the main thread under its view lock.
class GLiPhoneDisplay final : public GLDisplay {
public:
    explicit GLiPhoneDisplay(int scale) : m_scale(scale) {}

    int getWidth() const override { return m_width; }
    int getHeight() const override { return m_height; }
    float getScale() const override { return static_cast<float>(m_scale); }

    void setSize(int width, int height)
    {
        m_width = width;
        m_height = height;
    }
    void setScale(int scale) { m_scale = scale; }
    int getOrientation() const { return m_orientation; }
    void setOrientation(int orientation) { m_orientation = orientation; }

private:
    int m_orientation = 0;
    int m_scale = 1;
    int m_width = 100;
    int m_height = 100;
};

}  // namespace app
