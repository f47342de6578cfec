#include "platform/ui/gl_view.h"

#include "platform/ui/painter.h"
#include "platform/ui/qt_bridge.h"
#include "platform/ui/window.h"

#include <GLES2/gl2.h>
#include <QPainter>

#include <cmath>

namespace ui {

GLView::GLView() { setBackgroundColor(Color::rgb(0, 0, 0)); }

GLView::GLView(const Rect& frame) : View(frame) { setBackgroundColor(Color::rgb(0, 0, 0)); }

GLView::~GLView() = default;

double GLView::drawableScale() const { return window() ? window()->scale() : 1.0; }

base::IntSize GLView::drawableSize() const
{
    const double s = drawableScale();
    return {int(std::lround(bounds().width * s)), int(std::lround(bounds().height * s))};
}

bool GLView::presentFramebuffer(unsigned framebuffer, const base::IntRect& pixels)
{
    if (pixels.isEmpty())
        return false;
    while (glGetError() != GL_NO_ERROR) {
    }
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    QImage image(pixels.width, pixels.height, QImage::Format_RGBX8888);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(pixels.x, pixels.y, pixels.width, pixels.height, GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    if (glGetError() != GL_NO_ERROR)
        return false;
    // GL rows run bottom up.
    image.mirror(false, true);
    setPicture(imageFromQt(std::move(image), drawableScale()));
    return true;
}

void GLView::setPicture(Image picture)
{
    m_picture = std::move(picture);
    setNeedsDisplay();
}

void GLView::startFrameTicks(std::function<void()> tick) { m_ticks.start(kFrameInterval, true, std::move(tick)); }

void GLView::draw(Painter& painter, const Rect&)
{
    if (m_picture.isNull())
        return;
    // A picture drawn at its own pixel size needs no filtering.
    const bool exact = m_picture.size() == bounds().size();
    painter.qt().setRenderHint(QPainter::SmoothPixmapTransform, !exact);
    painter.qt().drawImage(toQt(bounds()), qtImage(m_picture));
}

}  // namespace ui
