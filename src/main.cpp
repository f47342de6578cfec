// Until the application shell takes over, the window shows the canvas
// machinery at work: a picture drawn with GL into the offscreen framebuffer
// and presented through read-back, a translucent animated panel above it,
// and a worker that holds the GL context for a while during the animation.

#include "platform/application.h"
#include "platform/gl_context.h"
#include "platform/launch_options.h"
#include "platform/run_loop.h"
#include "platform/ui/animation.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/gl_view.h"
#include "platform/ui/painter.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"

#include <GLES2/gl2.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* kProgram = "brelvo";
constexpr const char* kVersion = "0.1.0";
constexpr ui::Size kWindowSize{1280, 800};
constexpr ui::Size kMinimumTabletWindow{1024, 720};
constexpr ui::Color kNavy = ui::Color::rgb(22, 31, 62);
constexpr ui::Color kPaleBlue = ui::Color::rgb(192, 222, 255);
constexpr double kWorkerStart = 1.0;    // seconds into the animation
constexpr double kWorkerHold = 2.5;     // seconds the worker keeps the context
constexpr double kAnimationCycle = 1.2;
constexpr int kAnimationCycles = 6;

const char* kVertexShader = R"(
attribute highp vec2 position;
varying highp vec2 place;
void main() {
    place = position;
    gl_Position = vec4(position, 0.0, 1.0);
}
)";

const char* kFragmentShader = R"(
precision highp float;
varying highp vec2 place;
uniform highp float phase;
uniform highp float aspect;
void main() {
    vec2 p = vec2(place.x * aspect, place.y);
    float rings = 0.5 + 0.5 * cos(length(p) * 18.0 - phase);
    float sweep = 0.5 + 0.5 * sin(atan(p.y, p.x) * 3.0 + phase * 0.5);
    vec3 deep = vec3(22.0, 31.0, 62.0) / 255.0;
    vec3 pale = vec3(192.0, 222.0, 255.0) / 255.0;
    gl_FragColor = vec4(mix(deep, pale, 0.35 * rings * sweep + 0.1 * rings), 1.0);
}
)";

/// The GL side of the picture: a program, a quad and a framebuffer object
/// sized to the view. Used only by whoever holds `lock`.
class Canvas {
public:
    std::mutex lock;

    bool prepare(std::string& error)
    {
        const GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader, error);
        const GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader, error);
        if (!vs || !fs)
            return false;
        m_program = glCreateProgram();
        glAttachShader(m_program, vs);
        glAttachShader(m_program, fs);
        glBindAttribLocation(m_program, 0, "position");
        glLinkProgram(m_program);
        GLint linked = 0;
        glGetProgramiv(m_program, GL_LINK_STATUS, &linked);
        glDeleteShader(vs);
        glDeleteShader(fs);
        if (!linked) {
            error = "the canvas program does not link";
            return false;
        }
        const GLfloat quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
        glGenBuffers(1, &m_quad);
        glBindBuffer(GL_ARRAY_BUFFER, m_quad);
        glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
        return true;
    }

    /// Makes the framebuffer `size` pixels; false when it cannot be complete.
    bool resize(base::IntSize size)
    {
        if (size == m_size && m_framebuffer)
            return true;
        if (m_framebuffer) {
            glDeleteFramebuffers(1, &m_framebuffer);
            glDeleteTextures(1, &m_texture);
        }
        m_size = size;
        glGenTextures(1, &m_texture);
        glBindTexture(GL_TEXTURE_2D, m_texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size.width, size.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glGenFramebuffers(1, &m_framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_texture, 0);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }

    void draw(float phase, int passes = 1)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        glViewport(0, 0, m_size.width, m_size.height);
        glUseProgram(m_program);
        glUniform1f(glGetUniformLocation(m_program, "phase"), phase);
        glUniform1f(glGetUniformLocation(m_program, "aspect"), float(m_size.width) / float(std::max(1, m_size.height)));
        glBindBuffer(GL_ARRAY_BUFFER, m_quad);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        for (int i = 0; i < passes; ++i)
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glFinish();
    }

    GLuint framebuffer() const { return m_framebuffer; }
    base::IntSize size() const { return m_size; }

private:
    static GLuint compile(GLenum type, const char* source, std::string& error)
    {
        const GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        GLint ok = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[512] = {};
            glGetShaderInfoLog(shader, sizeof log, nullptr, log);
            error = std::string("a canvas shader does not compile: ") + log;
            glDeleteShader(shader);
            return 0;
        }
        return shader;
    }

    GLuint m_program = 0;
    GLuint m_quad = 0;
    GLuint m_texture = 0;
    GLuint m_framebuffer = 0;
    base::IntSize m_size;
};

/// A translucent rounded panel with a caption and a pulsing ring.
class Panel final : public ui::View {
public:
    std::shared_ptr<ui::View> ring = ui::make<ui::View>(ui::Rect{0, 0, 56, 56});
    std::string caption = "Working with the canvas in the background";

    Panel()
    {
        setBackgroundColor(kNavy.withAlpha(0.72));
        setCornerRadius(18);
        setBorder(1, ui::Color::rgb(79, 93, 114));
        setShadow(ui::Color::rgb(0, 0, 0), 0.5, {0, 6}, 12);
        ring->setBorder(4, kPaleBlue);
        ring->setCornerRadius(28);
        ring->setBackgroundColor(kPaleBlue.withAlpha(0.15));
        addSubview(ring);
    }

protected:
    void layoutSubviews() override { ring->setCenter({bounds().width / 2, 64}); }

    void draw(ui::Painter& painter, const ui::Rect&) override
    {
        ui::TextStyle title;
        title.font = ui::Font::named("NeoSansW1G-Medium", 26.5);
        title.color = kPaleBlue;
        title.alignment = ui::TextAlignment::KCenter;
        ui::TextLayout heading("Brelvo", title, bounds().width);
        heading.draw(painter, {0, 108});
        ui::TextStyle body = title;
        body.font = ui::Font::named("NeoSansW1G-Regular", 15);
        body.maxLines = 0;
        body.lineBreak = ui::LineBreakMode::KWordWrap;
        ui::TextLayout text(caption, body, bounds().width - 40);
        text.draw(painter, {20, 150});
    }
};

struct Demo {
    platform::GLContext& context;
    Canvas canvas;
    std::shared_ptr<ui::GLView> glView;
    std::shared_ptr<Panel> panel;
    std::thread worker;
    std::atomic<bool> workerDone{false};
    bool dirty = true;
    float phase = 0.6f;
    platform::TimerHandle workerStart;

    explicit Demo(platform::GLContext& c) : context(c) {}

    ~Demo()
    {
        if (worker.joinable())
            worker.join();
    }

    void tick()
    {
        std::unique_lock held(canvas.lock, std::try_to_lock);
        if (!held)
            return;  // the worker has the context: skip the frame, the views go on
        if (workerDone.exchange(false)) {
            worker.join();
            dirty = true;
        }
        const base::IntSize size = glView->drawableSize();
        if (size.isEmpty())
            return;
        if (!dirty && size == canvas.size())
            return;
        if (!context.makeCurrent())
            return;
        const bool resized = size != canvas.size();
        if (canvas.resize(size)) {
            if (dirty || resized)
                canvas.draw(phase);
            glView->presentFramebuffer(canvas.framebuffer(), {0, 0, size.width, size.height});
        }
        context.release();
        dirty = false;
    }

    void startWorker()
    {
        if (worker.joinable())
            return;
        panel->caption = "A worker holds the canvas; the panel keeps moving";
        panel->setNeedsDisplay();
        worker = std::thread([this] {
            {
                const std::lock_guard held(canvas.lock);
                if (context.makeCurrent()) {
                    // A long GL job: repeated full passes until the time is up.
                    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(kWorkerHold);
                    phase += 2.1f;
                    while (std::chrono::steady_clock::now() < until)
                        canvas.draw(phase, 8);
                    context.release();
                }
            }
            platform::RunLoop::main().post([this] {
                panel->caption = "The worker is done. Click the panel to run it again";
                panel->setNeedsDisplay();
            });
            workerDone = true;
        });
    }

    void animate()
    {
        ui::KeyframeAnimation pulse;
        pulse.property = ui::AnimatedProperty::KTransform;
        pulse.values = {ui::Transform::identity(), ui::Transform::scale(1.35, 1.35), ui::Transform::identity()};
        pulse.keyTimes = {0, 0.5, 1};
        pulse.duration = kAnimationCycle;
        pulse.curve = ui::AnimationCurve::KEaseInOut;
        pulse.repeatCount = kAnimationCycles;
        panel->ring->addAnimation(pulse, "pulse");
        ui::KeyframeAnimation glow = ui::KeyframeAnimation::between(ui::AnimatedProperty::KOpacity, 1.0, 0.35,
                                                                    kAnimationCycle / 2);
        glow.autoreverse = true;
        glow.repeatCount = kAnimationCycles;
        glow.curve = ui::AnimationCurve::KEaseInOut;
        panel->ring->addAnimation(glow, "glow");
        const ui::Point home = panel->center();
        ui::AnimationOptions drift;
        drift.autoreverse = true;
        drift.repeatCount = kAnimationCycles / 2.0;
        ui::animate(
            kAnimationCycle, [&] { panel->setCenter({home.x + 60, home.y}); },
            [this, home](bool) { panel->setCenter(home); }, drift);
        workerStart = platform::RunLoop::main().after(kWorkerStart, [this] { startWorker(); });
    }
};

int fail(const std::string& message)
{
    std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string error;
    const auto options = platform::parseLaunchOptions(arguments, error);
    if (!options)
        return fail(error + " (see --help)");
    if (options->showHelp) {
        std::fputs(platform::launchUsage(kProgram).c_str(), stdout);
        return 0;
    }
    if (options->showVersion) {
        std::printf("%s %s\n", kProgram, kVersion);
        return 0;
    }

    auto application = platform::Application::create(argc, argv, kProgram, error);
    if (!application)
        return fail(error);
    auto context = platform::GLContext::create(error);
    if (!context)
        return fail("cannot start OpenGL ES 2.0: " + error);

    Demo demo(*context);
    if (!context->makeCurrent() || !demo.canvas.prepare(error))
        return fail(error.empty() ? "cannot use the OpenGL ES 2.0 context" : error);
    context->release();

    ui::Window window(kWindowSize, "Brelvo");
    window.setMinimumSize(kMinimumTabletWindow);
    window.onKey = [&](const ui::KeyEvent& key) {
        if (key.pressed && key.key == ui::Key::KEscape) {
            application->quit();
            return true;
        }
        return false;
    };
    window.onCloseRequest = [&] { application->quit(); };

    demo.glView = ui::make<ui::GLView>(window.rootView().bounds());
    demo.glView->setAutoresizingMask(ui::KFlexibleSize);
    window.rootView().addSubview(demo.glView);

    demo.panel = ui::make<Panel>();
    demo.panel->setFrame({0, 0, 360, 210});
    demo.panel->setCenter({kWindowSize.width / 2, kWindowSize.height / 2});
    demo.panel->setAutoresizingMask(ui::KFlexibleMargins);
    window.rootView().addSubview(demo.panel);
    demo.panel->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([&](ui::GestureRecognizer& tap) {
        if (tap.state() == ui::GestureState::KEnded && !demo.panel->hasAnimations())
            demo.animate();
    }));

    demo.glView->startFrameTicks([&] { demo.tick(); });
    window.show();
    demo.animate();
    const int status = application->exec();
    demo.glView->stopFrameTicks();
    return status;
}
