#include "platform/ui/gl_view.h"

#include "base/log.h"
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
    // An error still pending comes from a drawing call nobody checked: it is
    // reported, not taken for a refused read.
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError())
        BRELVO_ERROR("glError (0x%x) left by an unchecked call, seen before the picture was read back", error);
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // The last picture's pixels are reused when nobody else holds them.
    QImage image;
    if (m_picture.data() && m_picture.data().use_count() == 1) {
        QImage& last = std::const_pointer_cast<Image::Data>(m_picture.data())->image;
        if (last.width() == pixels.width && last.height() == pixels.height && last.format() == QImage::Format_RGBX8888)
            image = std::move(last);
    }
    if (image.isNull())
        image = QImage(pixels.width, pixels.height, QImage::Format_RGBX8888);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(pixels.x, pixels.y, pixels.width, pixels.height, GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
        BRELVO_ERROR("glError (0x%x): the picture could not be read back", error);
        while (glGetError() != GL_NO_ERROR) {
        }
        // A refused read writes nothing: the old picture stays as it was.
        if (m_picture.data() && m_picture.data()->image.isNull())
            std::const_pointer_cast<Image::Data>(m_picture.data())->image = std::move(image);
        return false;
    }
    // GL rows run bottom up; the picture is drawn turned over rather than copied.
    m_picture = imageFromQt(std::move(image), drawableScale());
    m_bottomUp = true;
    setNeedsDisplay();
    return true;
}

void GLView::setPicture(Image picture)
{
    m_picture = std::move(picture);
    m_bottomUp = false;
    setNeedsDisplay();
}

Image GLView::picture() const
{
    if (!m_bottomUp || m_picture.isNull())
        return m_picture;
    return imageFromQt(qtImage(m_picture).mirrored(false, true), m_picture.scale());
}

void GLView::startFrameTicks(std::function<void()> tick) { m_ticks.start(kFrameInterval, true, std::move(tick)); }

void GLView::draw(Painter& painter, const Rect&)
{
    if (m_picture.isNull())
        return;
    // A picture drawn at its own pixel size needs no filtering.
    const bool exact = m_picture.size() == bounds().size();
    painter.qt().setRenderHint(QPainter::SmoothPixmapTransform, !exact);
    const Rect b = bounds();
    if (m_bottomUp) {
        painter.translate(0, b.y * 2 + b.height);
        painter.scale(1, -1);
    }
    painter.qt().drawImage(toQt(b), qtImage(m_picture));
}

}  // namespace ui
