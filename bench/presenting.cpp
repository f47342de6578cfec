// Presenting the canvas: reading the framebuffer back into the GL view's
// picture against the bare read, and painting the window with views over the
// canvas against painting the canvas alone.

#include "bench.h"

#include "platform/application.h"
#include "platform/gl_context.h"
#include "platform/ui/gl_view.h"
#include "platform/ui/label.h"
#include "platform/ui/window.h"

#include <GLES2/gl2.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1440;
constexpr int kHeight = 900;
constexpr int kRepeats = 7;

// Uses the process's application if there is one, else creates an offscreen one. Its ownership is
// released and it is never destroyed, so the reference stays valid until the process ends.
platform::Application& application()
{
    if (auto* existing = platform::Application::instance())
        return *existing;
    static platform::Application* const app = platform::Application::createOffscreen("brelvo-bench").release();
    return *app;
}

std::vector<bench::Figure> presenting()
{
    // Called for its effect: the application exists before the window and views are built.
    application();
    std::string error;
    auto context = platform::GLContext::create(error);
    if (!context || !context->makeCurrent()) {
        std::fprintf(stderr, "brelvo-bench: presenting needs OpenGL ES 2.0: %s\n", error.c_str());
        return {};
    }
    GLuint texture = 0;
    GLuint framebuffer = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The null pointer allocates storage without filling it; the clear below gives the pixels
    // their values.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // The framebuffer stays bound after this, and the bare read below takes its pixels from it.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glClearColor(0.1f, 0.2f, 0.4f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Finishes the clear now, so the first timed read does not wait for it.
    glFinish();

    ui::Window window({kWidth, kHeight});
    auto canvas = ui::make<ui::GLView>(ui::Rect{0, 0, kWidth, kHeight});
    window.rootView().addSubview(canvas);

    // 1440 * 900 * 4 = 5,184,000 bytes, allocated outside the timed work so the floor is the read
    // alone.
    std::vector<std::uint8_t> pixels(size_t(kWidth) * kHeight * 4);
    const double bareRead = bench::bestTime(kRepeats, [&] {
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    });
    const double present = bench::bestTime(kRepeats, [&] { canvas->presentFramebuffer(framebuffer, {0, 0, kWidth, kHeight}); });

    // Has to be measured before the panel joins the window, or the floor would include the views
    // it is meant to leave out. The canvas has been given its picture by the presenting runs
    // above.
    const double canvasOnly = bench::bestTime(kRepeats, [&] { (void)window.renderToImage(1.0); });
    // A translucent panel with a shadow and text, as the screens lay over the canvas.
    auto panel = ui::make<ui::View>(ui::Rect{400, 250, 640, 400});
    // At an alpha of 0.75 the canvas shows through, so the panel has to be blended with what lies
    // beneath it.
    panel->setBackgroundColor(ui::Color::rgb(22, 31, 62, 0.75));
    panel->setCornerRadius(18);
    panel->setShadow(ui::Color::white(0), 0.5, {0, 6}, 12);
    auto label = ui::make<ui::Label>(ui::Rect{20, 20, 600, 360});
    label->setNumberOfLines(0);
    label->setLineBreakMode(ui::LineBreakMode::KWordWrap);
    label->setTextColor(ui::Color::rgb(192, 222, 255));
    label->setText("Paint over the object you want to remove; the area fills from its surroundings. "
                   "Pinch or use the wheel to zoom, and drag with the middle button to move the photo.");
    panel->addSubview(label);
    window.rootView().addSubview(panel);
    // The same call on the same window as the canvas-only run; the panel, its shadow and its text
    // make the difference.
    const double withViews = bench::bestTime(kRepeats, [&] { (void)window.renderToImage(1.0); });

    // The GL objects are deleted before the context that owns them is released.
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
    context->release();
    // Each row sets a time against its own floor: if the canvas alone paints in 2 ms, painting
    // with the views may take up to 8 ms.
    return {
        {"present.readback", present, bareRead, 3.0},
        {"present.composite", withViews, canvasOnly, 4.0},
    };
}

}  // namespace

BRELVO_BENCH("presenting", presenting);
