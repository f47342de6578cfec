/*
 * Slides a column or row of controls in from one side of its owner, together with a Hide strip and
 * a textured frame. Element 0 is the internal Hide button and the controls follow from index 1,
 * with m_spacings running parallel to the element list. Layout works out the closed position and
 * the slide offset; opening and closing queue that offset as keyframes on every element, and
 * update() reports the end of the slide. The frame is drawn from the elements' current screen
 * positions, so it travels with them.
 */
#include "opengl/glmenucontrols/gl_panel_menu.h"

#include "base/log.h"
#include "opengl/glmenucontrols/gl_check_button.h"
#include "opengl/glmenucontrols/gl_slider_button.h"
#include "opengl/glmenucontrols/gl_toolkit_editor.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/glutils/my_gl_draw.h"
#include "resources/resource_manager.h"

#include <algorithm>
#include <cfloat>

namespace {

constexpr const char* kHeaderImage = "additional_panel_top.png";
constexpr const char* kBackgroundImage = "additional_panel_tile.png";
constexpr const char* kHideHeaderImage = "additional_panel_corner.png";
constexpr const char* kHideBackgroundImage = "additional_panel_second_tile.png";
constexpr const char* kHideArrowImage = "additional_panel_arrow.png";
constexpr const char* kHideName = "Hide";

// The gap between stacked controls and the frame's margin above the first
// control are shares of the frame's width (13 and 1 of 61).
constexpr float kGapShare = 13.0f / 61.0f;
constexpr float kFrameTopShare = 1.0f / 61.0f;
// A column short of room may narrow its gaps to this share of the set gap.
constexpr float kNarrowestGapShare = 0.25f;

// Drops the fraction, then scales to 16.16 fixed point: 12.9 becomes 12 and then 786432. Pieces
// therefore start on whole pixels and have whole sizes.
int32_t fixedInt(float v) { return static_cast<int32_t>(v) * 65536; }

uint16_t alignmentFor(uint16_t side)
{
    switch (side) {
    case KPanelLeft:
        return 11;
    case KPanelTop:
        return 7;
    case KPanelRight:
        return 14;
    case KPanelBottom:
        return 13;
    default:
        return side;
    }
}

int resource(const char* name) { return ResourceManagerImpl::instance()->indexOf(name); }

// Filter and wrap modes belong to the bound texture object, so the bind has to come first.
void bindForFrame(const GLElementTexture& t, GLenum wrapS, GLenum wrapT)
{
    MyGL::bindTexture(GL_TEXTURE_2D, t.m_tex);
    MYGL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR));
    MYGL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR));
    MYGL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(wrapS)));
    MYGL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(wrapT)));
}

/// Draws `t` over (x, y, w, h), mirrored left-right and/or top-bottom.
void drawPiece(const GLElementTexture& t, float x, float y, float w, float h, bool mirrorX, bool mirrorY)
{
    // Mirroring swaps the ends of the texture range and leaves the rectangle on screen unchanged.
    int32_t u0 = 0, v0 = 0, u1 = t.extentU, v1 = t.extentV;
    if (mirrorX)
        std::swap(u0, u1);
    if (mirrorY)
        std::swap(v0, v1);
    MyGL::drawTexRectx(fixedInt(x), fixedInt(y), fixedInt(w), fixedInt(h), 0, u0, v0, u1, v1, KSingleTextureProgram, 0);
}

} // namespace

// The textures must be loaded before the gap and the inset are worked out, since both can depend
// on their draw sizes. The Hide button is added last and becomes element 0, which the rest of the
// class relies on.
GLPanelMenu::GLPanelMenu(GLSimpleElement* owner, GLElementsManagerIface* manager, uint16_t side)
    : GLSimpleMenu(owner, manager)
    , m_side(side)
    , m_elementAlignment(alignmentFor(side))
{
    if (owner) {
        owner->setEnabled(false);
        owner->setResizedWithParent(true);
        owner->setAlignment(GLSimpleElement::KFill);
    }
    setOpened(false);
    m_headerTex.loadResource(resource(kHeaderImage));
    m_backgroundTex.loadResource(resource(kBackgroundImage));
    m_hideHeaderTex.loadResource(resource(kHideHeaderImage));
    m_hideBackgroundTex.loadResource(resource(kHideBackgroundImage));
    // A header 61 wide gives a gap of 13.
    m_gap = m_headerTex.drawSize.x * kGapShare;
    // The column lines up with the main menu's button; without a main menu
    // to answer, it stands beside the Hide strip.
    GLToolkitEditor* editor = toolkitEditor();
    const double centre = editor ? editor->performAction(PhotoEditorActionId::KGetTextureListCentre, 0, 0) : DBL_MAX;
    const float ownerWidth = owner ? owner->getSize().x : 0.0f;
    // The inset is the distance from the panel's edge of the owner to the middle of the open
    // column. An owner 1000 wide with the centre at 900 gives 100. DBL_MAX means that nobody
    // answered; a header 60 wide and a strip 20 wide then give 50.
    m_inset = centre != DBL_MAX ? ownerWidth - static_cast<float>(centre)
                                : m_headerTex.drawSize.x / 2 + m_hideHeaderTex.drawSize.x;

    auto* hide = new GLCheckButton(kHideName, GLSimpleElement::KCentreHorizontally | GLSimpleElement::KCentreVertically, 0, 0, 0, 0);
    const int arrow = resource(kHideArrowImage);
    for (int i = 0; i < 4; ++i) {
        hide->addTexture(arrow, false);
        if (side == KPanelRight)
            hide->getTextureEntry(i)->orientation = 1;
    }
    addElement(hide);
    // This has to follow addElement, which turns the tooltip on for whatever it adds.
    hide->setTooltipEnabled(false);
}

GLPanelMenu::~GLPanelMenu()
{
    m_headerTex.releaseResource();
    m_backgroundTex.releaseResource();
    m_hideHeaderTex.releaseResource();
    m_hideBackgroundTex.releaseResource();
}

GLCheckButton* GLPanelMenu::hideButton() const { return dynamic_cast<GLCheckButton*>(getElement(0)); }

// Elements start invisible, and the opening slide raises them to full visibility. The spacing must
// be stored before the layout runs, because the layout reads one entry of m_spacings for each
// element.
void GLPanelMenu::addWithSpacing(GLSimpleElement* element, GLVec2 spacing)
{
    GLSimpleMenu::addElement(element);
    element->setVisibility(0);
    element->setAlignment(m_elementAlignment);
    element->setTooltipEnabled(true);
    m_spacings.push_back(spacing);
    layoutElements();
}

void GLPanelMenu::addElement(GLSimpleElement* element) { addWithSpacing(element, {}); }

void GLPanelMenu::addElementWithSpacing(GLSimpleElement* element, float dx, float dy) { addWithSpacing(element, {dx, dy}); }

// Removes a control without deleting it. The index is looked up before the base class drops the
// element, as the matching spacing could not be found afterwards. The Hide button at index 0 is
// refused, and an element that is not in the menu is ignored.
void GLPanelMenu::removeElement(GLSimpleElement* element)
{
    const int index = indexOf(element);
    if (index == 0) {
        BRELVO_WARN("Cannot remove internal button from GLPanelMenu");
        return;
    }
    if (index < 0)
        return;
    GLSimpleMenu::removeElement(element);
    m_spacings.erase(m_spacings.begin() + index);
    layoutElements();
}

// Deletes the controls from the end and keeps the Hide button. It calls the base class's removal
// directly, so the layout runs once at the end and not for each control; the spacings are cut to
// the Hide button's entry before that.
void GLPanelMenu::deleteAllElements()
{
    while (getElementCount() > 1) {
        GLSimpleElement* last = getElement(getElementCount() - 1);
        GLSimpleMenu::removeElement(last);
        delete last;
    }
    m_spacings.resize(std::min<std::size_t>(m_spacings.size(), 1));
    m_contentSize = {};
    layoutElements();
}

// Every element, the Hide button included, gets the same keyframe, so the panel moves as one
// piece. Closing uses the negated offset and so brings the elements back to where opening started.
void GLPanelMenu::queueSlide(bool in)
{
    GLElementKeyframe k = GLElementKeyframe::of(GLElementKeyframeKind::KSlideByHome);
    k.visibilityTarget = in ? 255 : 0;
    k.positionDelta = in ? m_slideOffset : GLVec2{-m_slideOffset.x, -m_slideOffset.y};
    for (GLSimpleElement* element : elements())
        element->addKeyframe(k, kKeyframeCancelOpposite);
}

void GLPanelMenu::showElements()
{
    // Needs at least one control besides the Hide button.
    if (getElementCount() < 2 || isOpened())
        return;
    m_pendingTransition = 1;
    queueSlide(true);
    setOpened(true);
}

void GLPanelMenu::hideElements()
{
    if (getElementCount() < 2 || !isOpened())
        return;
    m_pendingTransition = -1;
    queueSlide(false);
    setOpened(false);
}

// KOpened is sent at once, while the slide is only queued; KOpenFinished follows from update()
// when the slide is over. close() works the same way.
void GLPanelMenu::open()
{
    if (isOpened())
        return;
    showElements();
    notify(GLMenuEvent::KOpened, 0, 0);
}

void GLPanelMenu::close()
{
    if (!isOpened())
        return;
    hideElements();
    notify(GLMenuEvent::KClosed, 0, 0);
}

void GLPanelMenu::update(double time)
{
    GLSimpleMenu::update(time);
    // The position depends on the owner's size, so a resized owner, for example after a rotation
    // of the screen, brings a new layout.
    if (getOwner() && getOwner()->getScaledSize() != m_laidOutOwnerSize)
        layoutElements();
    GLSimpleElement* hide = getElement(0);
    // The Hide button stands for the whole panel here, since it is given the same slide as the
    // controls.
    if (m_pendingTransition != 0 && hide && !hide->isAnimating()) {
        const GLMenuEvent event = m_pendingTransition > 0 ? GLMenuEvent::KOpenFinished : GLMenuEvent::KCloseFinished;
        // Cleared before the listener is called, so that a listener which opens or closes the
        // panel again does not have its new transition wiped out.
        m_pendingTransition = 0;
        notify(event, 0, 0);
    }
}

void GLPanelMenu::setGap(float gap)
{
    m_gap = gap;
    layoutElements();
}

void GLPanelMenu::setInset(float inset)
{
    m_inset = inset;
    layoutElements();
}

void GLPanelMenu::setOffset(const GLVec2& offset)
{
    m_userOffset = offset;
    layoutElements();
}

void GLPanelMenu::setClearance(float top)
{
    m_clearance = std::max(0.0f, top);
    layoutElements();
}

/// Where a column `height` high (its gaps of `*gap` included) starts so
/// that it and its frame, `margin` beyond it, keep clear of the top band;
/// `*gap` narrows when the room below the band is short. `centred` is its
/// top when centred on the owner.
float GLPanelMenu::columnTop(float centred, float height, float margin, float* gap) const
{
    // Example: an owner 400 high, a band of 100, a margin of 10 and five controls 300 high in all
    // with gaps of 20. The room is 400 - 100 - 20 = 280, so 20 must be saved over four gaps; each
    // narrows to 15 and the column starts at 110.
    const float owner = getOwner() ? getOwner()->getScaledSize().y : 0.0f;
    if (m_clearance <= 0 || centred - margin >= m_clearance)
        return centred;
    const float room = owner - m_clearance - 2 * margin;
    // The Hide button is not part of the column, and the remaining n - 1 controls have n - 2 gaps
    // between them.
    const int gaps = std::max(0, getElementCount() - 2);
    if (height > room && gaps > 0 && *gap > 0) {
        // Gaps stop at a quarter of their size. A column that is still too high then starts right
        // at the margin below the band and runs on downwards.
        const float narrowed = std::max(*gap * kNarrowestGapShare, *gap - (height - room) / static_cast<float>(gaps));
        height -= (*gap - narrowed) * static_cast<float>(gaps);
        *gap = narrowed;
    }
    // A gap's worth of space under the band, where the room allows it.
    return m_clearance + margin + std::clamp(room - height, 0.0f, *gap);
}

// Measures the controls, finds the closed position and the slide offset, then places everything.
// It may run at any time, open or closed. m_contentSize and m_slideOffset must be set before
// placeHideButton, which reads both.
void GLPanelMenu::layoutElements()
{
    const std::vector<GLSimpleElement*>& all = elements();
    const int n = static_cast<int>(all.size());
    const bool vertical = isVertical();
    float g = m_gap;
    const float hW = m_headerTex.drawSize.x;
    const GLVec2 owner = getOwner() ? getOwner()->getScaledSize() : GLVec2{};
    m_laidOutOwnerSize = owner;

    // Measure.
    int W = 0;
    // Index 0 is skipped because the Hide button has its own place. Along the panel sizes and gaps
    // add up, and across it the largest counts. Two controls 40 high with a gap of 10 give H =
    // 100; an element of zero length adds nothing.
    int H = 0;
    for (int i = 1; i < n; ++i) {
        const GLVec2 s = all[static_cast<std::size_t>(i)]->getScaledSize();
        const GLVec2 d = m_spacings[static_cast<std::size_t>(i)];
        if (vertical) {
            W = std::max(W, static_cast<int>(s.x + d.x));
            H = static_cast<int>(static_cast<float>(H) + (s.y != 0 ? s.y + d.y + g : 0));
        } else {
            W = static_cast<int>(static_cast<float>(W) + (s.x != 0 ? s.x + d.x + g : 0));
            H = std::max(H, static_cast<int>(s.y + d.y));
        }
    }
    const float w = static_cast<float>(W);
    const float h = static_cast<float>(H);
    m_contentSize = {w, h};
    // The sum holds a gap after the last control too, which is not part of the content: 100
    // becomes 90 in a column with gaps of 10.
    if (n >= 2)
        m_contentSize = vertical ? GLVec2{w, h - g} : GLVec2{w - g, h};
    // The space left on either side of the controls inside a frame as wide as the header: 10 for a
    // header of 61 and controls of 41, and 0 when the controls are wider.
    const float m = std::max(0.0f, (hW - (vertical ? w : h)) / 2);
    const float g0 = g;
    const float top =
        vertical ? columnTop((owner.y - h) / 2, m_contentSize.y, m + hW * kFrameTopShare, &g) : 0.0f;
    // columnTop may have narrowed the gaps, so the content shrinks by the same amount: four gaps
    // going from 20 to 15 take off 20.
    if (n >= 2 && g != g0)
        m_contentSize.y -= (g0 - g) * static_cast<float>(n - 2);

    // Closed position and the slide that opens the panel.
    float x0 = 0;
    float y0 = 0;
    const float i = m_inset;
    switch (m_side) {
    case KPanelLeft:
        // Closed, the controls and their margin lie just outside the owner. With w = 40, m = 10
        // and an inset of 50 the column waits at -50 and slides by 80 to 30, which puts its middle
        // at 50. The other sides follow the same pattern, with negative slides for right and
        // bottom.
        x0 = -w - m;
        y0 = top;
        m_slideOffset = {W >= 1 ? m + w / 2 + i : 0.0f, 0.0f};
        break;
    case KPanelTop:
        x0 = (owner.x - w) / 2;
        y0 = -h - m;
        m_slideOffset = {0.0f, H >= 1 ? m + h / 2 + i : 0.0f};
        break;
    case KPanelRight:
        x0 = owner.x + m;
        y0 = top;
        m_slideOffset = {W >= 1 ? -w / 2 - i - m : 0.0f, 0.0f};
        break;
    case KPanelBottom:
        x0 = (owner.x - w) / 2;
        y0 = owner.y + m;
        m_slideOffset = {0.0f, H >= 1 ? -h / 2 - i - m : 0.0f};
        break;
    default:
        break;
    }
    const float X = x0 + m_userOffset.x;
    const float Y = y0 + m_userOffset.y;

    // An open panel keeps its elements where the slide took them; a running
    // slide jumps to its end first.
    const GLVec2 shown = isOpened() ? m_slideOffset : GLVec2{};
    auto place = [&](GLSimpleElement* e, float x, float y) {
        e->completeAnimationSteps();
        e->setPosition(true, x + shown.x, y + shown.y);
    };
    float x = X;
    float y = Y;
    for (int k = 1; k < n; ++k) {
        GLSimpleElement* e = all[static_cast<std::size_t>(k)];
        const GLVec2 s = e->getScaledSize();
        const GLVec2 d = m_spacings[static_cast<std::size_t>(k)];
        // Spacings add up along the way: an offset given to one control also shifts all those
        // after it. With dx = 5 on two controls of a column, the second stands 10 to the right of
        // X.
        x += d.x;
        y += d.y;
        place(e, x, y);
        if (vertical)
            y += s.y != 0 ? s.y + g : 0;
        else
            x += s.x != 0 ? s.x + g : 0;
    }
    if (n >= 1) {
        // This ends a running slide of the Hide button; its real position and size come from
        // placeHideButton, which does not stop animations itself.
        place(all[0], 0, 0);
        placeHideButton(X, Y, m);
    }
    onLayoutChanged();
}

// Lays the Hide button along the owner's edge, between the two end caps of the frame. Its closed
// position has the slide taken off, so the common slide brings it flush with the edge. On the
// right, with an owner of 400, a strip of 20 and a slide of -80, it waits at 460 and opens at 380.
void GLPanelMenu::placeHideButton(float X, float Y, float m)
{
    auto* hide = dynamic_cast<GLDrawableElement*>(getElement(0));
    if (!hide)
        return;
    const float hH = m_headerTex.drawSize.y;
    const float cW = m_hideHeaderTex.drawSize.x;
    const GLVec2 owner = getOwner() ? getOwner()->getScaledSize() : GLVec2{};
    const GLVec2 ofs = m_slideOffset;
    const GLVec2 shown = isOpened() ? ofs : GLVec2{};
    // The framed length without its two caps: content of 280, a margin of 10 and caps of 30 give
    // 280 - 60 + 20 = 240. It does not go below zero for a short panel.
    const float along = std::max(0.0f, (isVertical() ? m_contentSize.y : m_contentSize.x) - 2 * hH + 2 * m);
    GLVec2 position{};
    GLVec2 size{};
    switch (m_side) {
    case KPanelLeft:
        position = {-ofs.x, Y + hH - m};
        size = {cW, along};
        break;
    case KPanelRight:
        position = {owner.x - cW - ofs.x, Y + hH - m};
        size = {cW, along};
        break;
    case KPanelTop:
        position = {X + hH - m, -ofs.y};
        size = {along, cW};
        break;
    case KPanelBottom:
        position = {X + hH - m, owner.y - cW - ofs.y};
        size = {along, cW};
        break;
    default:
        break;
    }
    hide->setSize(true, size.x, size.y);
    hide->setPosition(true, position.x + shown.x, position.y + shown.y);
    const GLVec2 b = hide->getScaledSize();
    // The arrow is centred in each texture entry, which needs the button's new size: an arrow 10
    // wide in a button 20 wide is offset by 5.
    for (int t = 0; t < 4 && t < hide->getTextureCount(); ++t) {
        GLElementTexture* entry = hide->getTextureEntry(t);
        entry->backgroundOffset = {static_cast<int>(b.x / 2 - entry->drawSize.x / 2),
            static_cast<int>(b.y / 2 - entry->drawSize.y / 2)};
    }
}

void GLPanelMenu::renderUnderlays(double time)
{
    GLSimpleMenu::renderUnderlays(time);
    if (getElementCount() < 2)
        return;
    drawFrame();
}

// Builds the frame from a top cap, the same image mirrored as the bottom cap, and a tile between
// them. Position and opacity come from the first control, so the frame slides and fades with it;
// its height also stands for that of the last control when the bottom edge is found.
void GLPanelMenu::drawFrame()
{
    const GLSimpleElement* first = getElement(1);
    const GLSimpleElement* last = getElement(getElementCount() - 1);
    const float a = static_cast<float>(first->getVisibility()) * first->getAlpha();
    if (a == 0)
        return;
    const GLVec2 p1 = first->getScreenPosition();
    const GLVec2 s1 = first->getScaledSize();
    const float yl = last->getScreenPosition().y;
    const float hW = m_headerTex.drawSize.x;
    const float hH = m_headerTex.drawSize.y;
    // Centres the frame's width on the first control.
    const float hInset = (hW - s1.x) / 2;
    const float vInset = hW * kFrameTopShare + hInset;
    const float left = static_cast<float>(static_cast<int>(p1.x - hInset));
    const float top = static_cast<float>(static_cast<int>(p1.y - vInset));
    const float bottom = yl + s1.y + vInset;
    const float bottomCap = static_cast<float>(static_cast<int>(bottom - hH));

    MYGL_CHECK(glEnable(GL_BLEND));
    MYGL_CHECK(glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
    MYGL_CHECK(glActiveTexture(GL_TEXTURE0));
    MyGL::color4ub(255, 255, 255, static_cast<int>(a));
    bindForFrame(m_headerTex, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE);
    drawPiece(m_headerTex, left, top, hW, hH, false, false);
    drawPiece(m_headerTex, left, bottomCap, hW, hH, false, true);
    const float middle = bottomCap - static_cast<float>(static_cast<int>(p1.y - vInset + hH));
    // In a short column the caps meet or overlap and there is no middle to fill. With the top at
    // 99, caps of 30 and the bottom cap at 200, the tile covers 71 from 129 on.
    if (middle > 0) {
        bindForFrame(m_backgroundTex, GL_CLAMP_TO_EDGE, GL_REPEAT);
        drawPiece(m_backgroundTex, left, bottomCap - middle, hW, middle, false, false);
    }
    // Must come before the state is reset below, as the strip is drawn with the blending and
    // opacity set here.
    drawHideColumn();
    MyGL::color4ub(255, 255, 255, 255);
    MYGL_CHECK(glDisable(GL_BLEND));
    MyGL::bindTexture(GL_TEXTURE_2D, 0);
}

// Draws the strip behind the Hide button over that button's own height, again as two caps and a
// middle. A button 240 high with caps of 30 has its lower cap 210 below the top and a middle of
// 180.
void GLPanelMenu::drawHideColumn()
{
    const GLSimpleElement* hide = getElement(0);
    const GLVec2 p = hide->getScreenPosition();
    const float hb = hide->getScaledSize().y;
    const float cW = m_hideHeaderTex.drawSize.x;
    const float cH = m_hideHeaderTex.drawSize.y;
    const float x = static_cast<float>(static_cast<int>(p.x));
    const float y = static_cast<float>(static_cast<int>(p.y));
    bindForFrame(m_hideHeaderTex, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE);
    drawPiece(m_hideHeaderTex, x, y, cW, cH, true, false);
    drawPiece(m_hideHeaderTex, x, y + static_cast<float>(static_cast<int>(hb - cH)), cW, cH, true, true);
    const float middle = static_cast<float>(static_cast<int>(hb - 2 * static_cast<float>(static_cast<int>(cH))));
    if (middle > 0) {
        bindForFrame(m_hideBackgroundTex, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE);
        drawPiece(m_hideBackgroundTex, x, y + static_cast<float>(static_cast<int>(cH)), m_hideBackgroundTex.drawSize.x,
            middle, true, false);
    }
}

// Offers the wheel to the base menu first, then to a slider under the pointer. The result tells
// the caller whether the wheel was used up; a closed panel does not take it for its sliders.
bool GLPanelMenu::wheel(int x, int y, float notches, bool precise)
{
    if (GLSimpleMenu::wheel(x, y, notches, precise))
        return true;
    if (!isOpened() || notches == 0.0f)
        return false;
    // The hit test works in the menu's own frame, so the display position is converted first.
    const auto p = toMenuFrame(x, y);
    auto* slider = dynamic_cast<GLSliderButton*>(elementAt(p.x, p.y));
    if (!slider)
        return false;
    // A button with a value and two or more states is not turned by the wheel, although it is a
    // slider by type.
    if (const auto* switchButton = dynamic_cast<GLCheckButtonWithValue*>(slider);
        switchButton && switchButton->getStateCount() >= 2)
        return false;
    return slider->turnByWheel(notches);
}
