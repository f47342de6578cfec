/*
 * Sets up a menu tree on an offscreen target with a fake editor, then drives it with a clock that
 * moves only when a frame is run. The touch helpers run a frame before each event, so events are
 * spaced in time and reach a tree that is up to date. Finger positions are kept by id between
 * calls, and m_handled holds the answer to the latest event.
 */
#include "opengl/glmenucontrols/toolkit_fixture.h"

#include "opengl/glutils/my_gl.h"
#include "resources/resource_manager.h"
#include "resources/bundle.h"
#include "resources/texture_manager.h"

#include <fstream>
#include <iterator>

namespace toolkittest {
namespace {

constexpr double kFrame = 1.0 / 60.0;

}  // namespace

std::optional<std::vector<std::uint8_t>> TestUserInterface::loadBundleFile(const std::string& name)
{
    std::ifstream in(resources::bundleDirectory() / name, std::ios::binary);
    if (!in)
        return std::nullopt;
    // An empty file gives an empty vector, while one that cannot be opened gives nullopt.
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void ToolkitTest::SetUp()
{
    gltest::GLTest::SetUp();
    // A skip raised in the base SetUp returns only from that function, so it has to be tested
    // again here. TearDown still runs afterwards and finds m_delegate null.
    if (IsSkipped())
        return;
    gltest::installBundleResources();
    m_editor.ui = &m_ui;
    setToolkitEditor(&m_editor);
    m_screen = std::make_unique<gltest::OffscreenTarget>(m_editor.width, m_editor.height);
    m_screen->bind();
    m_delegate = new GLElementsDelegate;
    m_delegate->getRootElement();
    m_root = m_delegate->getRootMenu();
}

void ToolkitTest::TearDown()
{
    // The menu goes first, while the editor, the target and the base fixture's state are still
    // there for its destructors.
    delete m_delegate;
    m_delegate = nullptr;
    setToolkitEditor(nullptr);
    m_screen.reset();
    gltest::GLTest::TearDown();
}

void ToolkitTest::releaseScaledPictures()
{
    if (m_delegate) {
        delete m_delegate;
        // Nulled so that TearDown does not delete it a second time.
        m_delegate = nullptr;
        ResourceManagerImpl::instance()->releaseAll();
    }
    resources::setPictureNameSuffix("");
}

int ToolkitTest::picture(const std::string& name)
{
    const int index = ResourceManagerImpl::instance()->indexOf(name + ".png");
    // A failed expectation does not stop the test, so a missing picture still returns its negative
    // index.
    EXPECT_GE(index, 0) << name;
    return index;
}

GLSliderButton* ToolkitTest::makeSlider(const std::string& name, const std::string& icon)
{
    auto* slider = new GLSliderButton(name, 3, 0, 0, 0, 0);
    slider->addTexture(picture(icon), false);
    slider->addTexture(picture(icon + "_highlighted"), false);
    slider->addTexture(picture("empty_btn"), true);
    slider->addTexture(picture("empty_slider_highlighted"), false);
    // Textures are numbered in the order they were added: icon 0 is paired with background 2, and
    // highlighted icon 1 with 3.
    slider->setTextureBackground(0, 2);
    slider->setTextureBackground(1, 3);
    return slider;
}

GLCheckButton* ToolkitTest::makeButton(const std::string& name, const std::string& icon)
{
    auto* button = new GLCheckButton(name, 3, 0, 0, 0, 0);
    button->addTexture(picture(icon), false);
    button->addTexture(picture(icon + "_highlighted"), false);
    button->addTexture(picture("empty_btn"), true);
    button->addTexture(picture("empty_btn_highlighted"), false);
    button->setTextureBackground(0, 2);
    button->setTextureBackground(1, 3);
    return button;
}

bool ToolkitTest::frame()
{
    // Time advances even when nothing needs drawing.
    m_editor.time += kFrame;
    const bool needed = m_delegate->needsRedraw(m_editor.time);
    if (needed) {
        m_delegate->update(m_editor.time);
        m_delegate->draw(m_editor.time);
    }
    return needed;
}

void drawMenuInto(GLElementsDelegate& menu, double time, gltest::OffscreenTarget& target, std::uint32_t clearRGBA)
{
    target.bind(clearRGBA);
    MyGL::loadIdentity(MyGL::KProjection);
    // Bottom is the height and top is 0, which makes y grow downwards.
    MyGL::orthox(0, target.width() * MyGL::kFixedOne, target.height() * MyGL::kFixedOne, 0, -MyGL::kFixedOne,
                 MyGL::kFixedOne);
    menu.update(time);
    menu.draw(time);
}

void ToolkitTest::run(double seconds)
{
    // A part frame counts as a whole one: 0.04 s starts frames at 0, 1/60 and 2/60, so three run.
    // Zero runs none.
    for (double t = 0; t < seconds; t += kFrame)
        frame();
}

void ToolkitTest::down(int x, int y, int id)
{
    frame();
    m_handled = false;
    m_fingers[id] = {x, y};
    m_delegate->touchBegan(id, x, y, &m_handled);
}

void ToolkitTest::moveTo(int x, int y, int id)
{
    // These are references into the map, so each step also updates the stored position. Going from
    // (0, 0) to (20, 5) sends (8, 5), (8, 0) and (4, 0).
    auto& [px, py] = m_fingers[id];
    // Moves come in steps of at most 8 pixels, as a pointer reports them.
    while (px != x || py != y) {
        frame();
        const int sx = std::clamp(x - px, -8, 8);
        const int sy = std::clamp(y - py, -8, 8);
        px += sx;
        py += sy;
        m_handled = false;
        m_delegate->touchMoved(id, px, py, sx, sy, &m_handled);
    }
}

void ToolkitTest::up(int id)
{
    frame();
    // Copied out, so the finger lifts where it last was and its entry can then be erased.
    const auto [x, y] = m_fingers[id];
    m_handled = false;
    m_delegate->touchEnded(id, x, y, &m_handled);
    m_fingers.erase(id);
}

void ToolkitTest::tap(int x, int y, int id)
{
    down(x, y, id);
    up(id);
}

}  // namespace toolkittest
