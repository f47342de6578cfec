/*
 * Tests captions, the texts of the menus that take no touches, against a host that answers each
 * text request with a white picture of known size. The fixture puts that host into the editor, and
 * adding text to a caption makes it ask the host. The tests then read back the recorded request,
 * the caption's size, the touch result or the drawn pixels.
 */
#include "opengl/glmenucontrols/gl_caption.h"
#include "opengl/glmenucontrols/toolkit_fixture.h"

#include "opengl/glutils/my_gl.h"

#include <gtest/gtest.h>

using namespace toolkittest;

namespace {

/// A host whose texts are white rectangles of the size asked for.
class TextHost : public TestUserInterface {
public:
    int lastMaxWidth = -1;
    float lastRadius = 0;

    HostTexture getGLText(const std::string&, int width, int height) override
    {
        return {whiteTexture(), static_cast<float>(width), static_cast<float>(height)};
    }
    HostCircularText getGLCircularText(const std::string&, int maxWidth, bool, bool, float radius) override
    {
        lastMaxWidth = maxWidth;
        lastRadius = radius;
        // The sizes are at twice the canvas scale: the caption halves them into a text centre of
        // 50, 150 and a size of 100 by 200.
        return {whiteTexture(), 100.0f, 300.0f, 200.0f, 400.0f};
    }

private:
    static GLuint whiteTexture()
    {
        const std::vector<uint8_t> white(4 * 4 * 4, 255);
        return gltest::makeTexture(4, 4, white);
    }
};

}  // namespace

class Captions : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        m_editor.ui = &m_host;
    }
    TextHost m_host;
};

TEST_F(Captions, CircularTextsAskForTheirArcAtTwiceTheSizeUpToALimit)
{
    GLRoundedCaption caption("c", 0, 0, 0, 0, 0);
    caption.addCircularText("Frames", true, true, 100, 120);
    // The arc of 120 degrees at radius 100 is about 209.4 long, twice that is 418.9, and the
    // fraction is dropped.
    EXPECT_EQ(m_host.lastMaxWidth, 418);
    EXPECT_EQ(m_host.lastRadius, 200);
    EXPECT_EQ(caption.getSize(), (GLVec2{100, 200}));
    EXPECT_EQ(caption.getHalfSize(), (GLVec2{50, 150})) << "the text centre, at canvas size";
    caption.addCircularText("Frames", false, true, 200, 360);
    // A full circle at radius 200 would ask for about 2513, so the limit is passed on instead.
    EXPECT_EQ(m_host.lastMaxWidth, kMaxCircularTextWidth);
}

TEST_F(Captions, TouchesPassThroughACaption)
{
    auto* caption = new GLCaption("c", 0, 100, 100, 0, 0);
    caption->addText("Retouch", true, 80, 20);
    m_root->addElement(caption);
    EXPECT_EQ(caption->getSize(), (GLVec2{80, 20}));
    tap(120, 110);
    EXPECT_FALSE(m_handled);
}

TEST_F(Captions, ACaptionThatFollowsARadialMenuOutsideOneIsNotDrawn)
{
    auto* shown = new GLCaption("shown", 0, 10, 10, 0, 0);
    shown->addText("Apply", true, 20, 20);
    auto* follower = new GLCaption("follower", 0, 50, 10, 0, 0);
    follower->addText("Apply", true, 20, 20);
    follower->followsRadialMenu = true;
    m_root->addElement(shown);
    m_root->addElement(follower);

    gltest::OffscreenTarget target(80, 40);
    target.bind(0x000000ff);
    MyGL::loadIdentity(MyGL::KProjection);
    MyGL::orthox(0, 80 * MyGL::kFixedOne, 40 * MyGL::kFixedOne, 0, -MyGL::kFixedOne, MyGL::kFixedOne);
    m_delegate->draw(m_editor.time);
    // The captions cover x 10 to 30 and 50 to 70 on black, so these two pixels are their centres.
    EXPECT_EQ(gltest::channel(target.pixel(20, 40 - 20), 0), 255);
    EXPECT_EQ(gltest::channel(target.pixel(60, 40 - 20), 0), 0);
}
