/*
 * Implements a button that opens a list of items sliding out of it, a variant that marks the
 * chosen item, and a group in which opening one list closes the others. The list is a menu held as
 * a member of the box. Its items rest hidden at the box's origin, and opening moves each by its
 * home position, so layout only has to set homes; their y is negative because the list grows
 * upwards. Clicks in the list come back through a menu listener that sets the box's value. A list
 * at rest is drawn in the overlay pass with matrices kept from the normal pass.
 */
#include "opengl/glmenucontrols/gl_combo_box.h"

#include "opengl/glmenucontrols/gl_toolkit_editor.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/glutils/my_gl_draw.h"
#include "opengl/photoeditor/photo_editor_user_interface.h"
#include "resources/resource_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

// Columns stand this many item gaps apart.
constexpr float kColumnGapShare = 1.2f;

int32_t fixed(float v) { return static_cast<int32_t>(v * 65536.0f); }

// The side of the power of two texture that holds a picture of v pixels: 300 gives 512, and 0
// gives 1.
float powerOfTwoAtLeast(int v)
{
    int p = 1;
    while (p < v)
        p *= 2;
    return static_cast<float>(p);
}

} // namespace

GLComboBoxMenu::GLComboBoxMenu(GLComboBox* box)
    : GLSimpleMenu(box, nullptr)
    , m_box(box)
{
}

// Dimming and undimming do nothing while the box is closed. closeList() clears the open flag at
// once, so a list still sliding shut already counts as closed.
void GLComboBoxMenu::undim()
{
    if (m_box->isOpen())
        GLSimpleMenu::undim();
}

void GLComboBoxMenu::dim()
{
    if (m_box->isOpen())
        GLSimpleMenu::dim();
}

void GLComboBoxMenu::onMenuEvent(GLMenuEvent event, double a, double b)
{
    // The open state lives in the box, so the box is told first, and then the base class handles
    // the same event.
    if (event == GLMenuEvent::KCloseRequest)
        m_box->closeSubMenu();
    GLSimpleMenu::onMenuEvent(event, a, b);
}

bool GLComboBoxMenu::isMoving(double time) const
{
    // queueSlide() starts all items together, so the first one stands for the whole list. An empty
    // list has no first item and depends on the transition alone.
    const GLSimpleElement* first = getElement(0);
    return (first && first->isAnimating()) || isTransitionRunning(time);
}

void GLComboBoxMenu::render(double time)
{
    // A moving list is drawn in this pass. One at rest only records the matrices here and is drawn
    // by renderOverlays(), which tests the same condition, so for a given time just one of the two
    // passes draws.
    if (isMoving(time)) {
        GLSimpleMenu::render(time);
        return;
    }
    m_projection = MyGL::getProjectionMatrix();
    m_modelView = MyGL::getModelViewMatrix();
    clearNeedsRedraw();
}

void GLComboBoxMenu::renderOverlays(double time)
{
    if (isMoving(time)) {
        GLSimpleMenu::renderOverlays(time);
        return;
    }
    // The overlay pass may run under other matrices. Those recorded by render() put the items
    // where the box is, so render() must have run before; the current ones are put back for
    // whatever is drawn next.
    const Matrix4 projection = MyGL::getProjectionMatrix();
    const Matrix4 modelView = MyGL::getModelViewMatrix();
    MyGL::loadProjectionMatrix(m_projection);
    MyGL::loadModelViewMatrix(m_modelView);
    GLSimpleMenu::render(time);
    MyGL::loadProjectionMatrix(projection);
    MyGL::loadModelViewMatrix(modelView);
}

GLComboBox::GLComboBox(const std::string& name, int alignmentFlags, float x, float y, float width, float height)
    : GLCheckButtonWithValue(name, alignmentFlags, x, y, width, height)
    , m_list(this)
{
    setFollowsScaling(false);
    setShowValue(false);
    m_list.addListener(&m_listListener);
}

GLComboBox::~GLComboBox()
{
    // The list is a member: it must not be deleted as the sub-menu too.
    setSubMenu(nullptr);
    releaseListTexture(m_listBackground);
    releaseListTexture(m_listCap);
}

void GLComboBox::addItem(GLSimpleElement* item)
{
    const GLVec2 size = item->getScaledSize();
    // The height so far is also the distance of this item's top edge above the box. With a gap of
    // 10, items 30 and 20 high get home y −40 and −70.
    m_listHeight += size.y + m_itemGap;
    item->setPosition(true, 0, 0);
    item->setVisibility(0);
    item->setHomePosition(0, -m_listHeight);
    m_list.addElement(item);
    // With columns a new item can change the tallest column and thereby the other homes, so the
    // whole layout is done again.
    if (m_itemsPerColumn >= 1)
        layoutItems();
}

void GLComboBox::removeItem(GLSimpleElement* item)
{
    m_list.removeElement(item);
    m_listHeight -= item->getScaledSize().y;
}

void GLComboBox::deleteAllItems()
{
    m_list.deleteAllElements();
    m_listHeight = 0;
}

void GLComboBox::detachAllItems()
{
    m_list.detachAllElements();
    m_listHeight = 0;
}

void GLComboBox::recomputeListHeight()
{
    m_listHeight = 0;
    for (int i = 0; i < getItemCount(); ++i)
        m_listHeight += getItem(i)->getScaledSize().y;
}

void GLComboBox::layoutItems()
{
    // Slides are computed from the homes, so an open list is closed before they change and opened
    // again afterwards. Listeners therefore see both events on each new layout of an open list.
    const bool wasOpen = m_open;
    if (m_open)
        closeList();
    m_listHeight = 0;
    const int n = getItemCount();
    // An empty list ends here with height 0, and stays closed even if it was open.
    if (n == 0)
        return;
    // Every item goes back to the hidden rest position at the origin, from which openList()
    // measures its slide.
    auto rest = [](GLSimpleElement* item, float x, float y) {
        item->setPosition(true, 0, 0);
        item->setVisibility(0);
        item->setHomePosition(x, y);
    };
    if (m_itemsPerColumn <= 0) {
        for (int i = 0; i < n; ++i) {
            GLSimpleElement* item = getItem(i);
            m_listHeight += item->getScaledSize().y + m_itemGap;
            rest(item, 0, -m_listHeight);
        }
    } else {
        const int k = m_itemsPerColumn;
        // Rounds up: 7 items at 3 per column give 6 / 3 + 1 = 3 columns.
        const int columns = (n - 1) / k + 1;
        std::vector<float> heights(static_cast<std::size_t>(columns), 0.0f);
        for (int i = 0; i < n; ++i)
            heights[static_cast<std::size_t>(i / k)] += getItem(i)->getScaledSize().y + m_itemGap;
        m_listHeight = *std::max_element(heights.begin(), heights.end());
        float x = 0;
        for (int c = 0; c < columns; ++c) {
            const int first = c * k;
            const int last = std::min(n, first + k);
            float widest = 0;
            // The order snakes: even columns fill upwards, odd ones downwards, so the first item
            // of an odd column stands beside the last of the column before. An even column shorter
            // than the tallest starts higher by the difference, which lines up all tops: heights
            // 120 and 80 start it at 40.
            if (c % 2 == 0) {
                float y = m_listHeight - heights[static_cast<std::size_t>(c)];
                for (int i = first; i < last; ++i) {
                    GLSimpleElement* item = getItem(i);
                    y += item->getScaledSize().y + m_itemGap;
                    rest(item, x, -y);
                    widest = std::max(widest, item->getScaledSize().x);
                }
            } else {
                float y = m_listHeight;
                for (int i = first; i < last; ++i) {
                    GLSimpleElement* item = getItem(i);
                    // y is a top edge, so stepping down subtracts the height of the item above,
                    // not that of this one.
                    if (i > first)
                        y -= getItem(i - 1)->getScaledSize().y + m_itemGap;
                    rest(item, x, -y);
                    widest = std::max(widest, item->getScaledSize().x);
                }
            }
            // With a widest item of 50 and a gap of 10 the next column starts 62 further right.
            x += widest + kColumnGapShare * m_itemGap;
        }
    }
    if (wasOpen)
        openList();
}

void GLComboBox::setItemGap(float gap)
{
    m_itemGap = gap;
    layoutItems();
}

void GLComboBox::setItemsPerColumn(int count)
{
    m_itemsPerColumn = count;
    layoutItems();
}

void GLComboBox::queueSlide(bool opening)
{
    for (int i = 0; i < getItemCount(); ++i) {
        GLSimpleElement* item = getItem(i);
        GLElementKeyframe k = GLElementKeyframe::of(GLElementKeyframeKind::KSlideByHome);
        // Items fade while they slide, from hidden to 255 and back.
        k.visibilityTarget = opening ? 255 : 0;
        const GLVec2 home = item->getHomePosition();
        // The move is relative: a home of (0, −40) is added on opening and taken off on closing.
        // Homes must not change between the two, or the items would miss the origin.
        k.positionDelta = opening ? home : GLVec2{-home.x, -home.y};
        item->addKeyframe(k, kKeyframeCancelOpposite);
    }
}

void GLComboBox::openList()
{
    // A second relative slide would carry the items a whole home distance too far.
    if (m_open)
        return;
    queueSlide(true);
    // Set before the notification, so listeners that ask the box find it open. GLGroupComboBox
    // answers this event by closing its other boxes.
    m_open = true;
    notify(GLElementEvent::KListOpened, 0, 0);
    if (PhotoEditorUserInterface* ui = toolkitUserInterface())
        ui->performUIAction(PhotoEditorActionId::KCollapseHistory, 0, 0);
}

void GLComboBox::closeList()
{
    // Needed because GLGroupComboBox calls this on every other box, open or not; sliding a closed
    // list would push its items past the origin to the far side.
    if (!m_open)
        return;
    queueSlide(false);
    m_open = false;
    notify(GLElementEvent::KListClosed, 0, 0);
}

void GLComboBox::setAutoHint(bool autoHint)
{
    if (m_autoHint == autoHint)
        return;
    m_autoHint = autoHint;
    // With the hint on, a click in the list shows the box's caption as a tooltip, so the items'
    // own are switched off. Only items present now are changed, so add the items before calling
    // this.
    for (int i = 0; i < getItemCount(); ++i)
        getItem(i)->setTooltipEnabled(!autoHint);
    setShowValue(autoHint);
    if (autoHint)
        setUnit("");
}

void GLComboBox::setListAngle(float radians)
{
    m_listAngle = radians;
    m_list.setAngle(radians);
    // The list turns about the middle of the box as it lies on the screen at this moment: a box at
    // (100, 400) of 60 by 40 gives (130, 420).
    const GLVec2 p = getScreenPosition();
    const GLVec2 s = getSize();
    m_list.setDrawingCentre(p.x + s.x / 2, p.y + s.y / 2);
}

void GLComboBox::onEvent(GLElementEvent event, double a, double b)
{
    // Releases go straight to the check button, past the slider's own handling.
    if (event == GLElementEvent::KTouchUp) {
        GLCheckButton::onEvent(event, a, b);
        return;
    }
    // The click ends here and only toggles the list; passed on to the check button it would step
    // the state.
    if (event == GLElementEvent::KClick) {
        if (m_open)
            closeList();
        else
            openList();
        markChanged();
        return;
    }
    GLSliderButton::onEvent(event, a, b);
}

// Rewrites the one stored caption on each call, so the returned reference changes with the next.
// Argument 0 is the name, and argument i + 1 is the label of the labelled value i.
PreLocalizedString& GLComboBox::getCaption()
{
    PreLocalizedString& caption = GLCheckButton::getCaption();
    if (!isValueShown()) {
        caption.setFormat("%s", 1);
        caption.setArgumentOrder(0, 0);
        return caption;
    }
    const float v = static_cast<float>(getValueAt(0));
    const auto& values = labelledValues();
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Both sides are narrowed to float, so a label value such as 0.1, which float can't hold
        // exactly, still matches. The first match wins.
        if (static_cast<float>(values[i]) != v)
            continue;
        const std::string* name = caption.argument(0);
        const bool named = caption.argument(0) && !name->empty();
        caption.setArgumentOrder(0, 0);
        // A box without a name shows the label alone, without a leading colon.
        if (named) {
            caption.setFormat("%s: %s", 2);
            caption.setArgumentOrder(1, static_cast<int>(i) + 1);
        } else {
            caption.setFormat("%s", 1);
            caption.setArgumentOrder(0, static_cast<int>(i) + 1);
        }
        return caption;
    }
    char number[64];
    // Values count from 0 but are shown from 1, so value 2 reads as 3. The fraction is cut off.
    std::snprintf(number, sizeof number, "%d%s", static_cast<int>(v + 1), unit().c_str());
    caption.setFormat(std::string("%s ") + number, 1);
    caption.setArgumentOrder(0, 0);
    return caption;
}

void GLComboBox::takeListTexture(ListTexture& record, int resourceIndex)
{
    BrelvoResourceManager* resources = ResourceManagerImpl::instance();
    int w = 0;
    int h = 0;
    // Fetched before the old texture is released, so setting the same resource again never drops
    // its last reference in between.
    GLuint texture = resources->getTexture(resourceIndex, &w, &h, true);
    releaseListTexture(record);
    // Both sizes are kept because the picture may fill only part of its texture: 300 pixels in 512
    // are drawn up to coordinate 0.586.
    record = {texture, powerOfTwoAtLeast(w), powerOfTwoAtLeast(h), static_cast<float>(w), static_cast<float>(h)};
    // getTexture counted one reference for us: that is the one the box holds.
}

void GLComboBox::releaseListTexture(ListTexture& record)
{
    if (record.texture != 0)
        ResourceManagerImpl::instance()->release(record.texture);
    // The cleared record makes a second release harmless, and drawListBackground() reads texture 0
    // as not set.
    record = {};
}

void GLComboBox::setListBackground(int resourceIndex) { takeListTexture(m_listBackground, resourceIndex); }

void GLComboBox::setListCap(int resourceIndex) { takeListTexture(m_listCap, resourceIndex); }

void GLComboBox::render(double now)
{
    const GLVec2 p = getScreenPosition();
    const GLVec2 s = getSize();
    // Worked out on each render, as the box may have moved since the last one.
    m_list.setTouchCentre(p.x + s.x / 2, p.y + s.y / 2);
    // Comes before the base class drawing, so the backing lies beneath the button.
    drawListBackground();
    GLCheckButtonWithValue::render(now);
}

void GLComboBox::drawListBackground()
{
    if (getItemCount() == 0 || !isVisible() || (m_listBackground.texture == 0 && m_listCap.texture == 0))
        return;
    const GLVec2 size = getSize();
    GLVec2 p = getPosition();
    if (!isSmoothPositioning())
        p = {std::round(p.x), std::round(p.y)};
    MyGL::pushMatrix();
    MyGL::translatef(p.x, p.y, 0);
    // These steps turn the drawing about the middle of the box and then go back half its width, so
    // the origin ends on the left edge at half height.
    MyGL::translatef(0, size.y / 2, 0);
    MyGL::translatef(size.x / 2, 0, 0);
    MyGL::rotatef(MyGL::KModelView, static_cast<float>(m_listAngle * 180.0 / std::numbers::pi));
    MyGL::translatef(-size.x / 2, 0, 0);
    const GLSimpleElement* last = getItem(getItemCount() - 1);
    MYGL_CHECK(glEnable(GL_BLEND));
    MYGL_CHECK(glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
    // The backing borrows the fade of the last item, so it appears and vanishes together with the
    // items.
    const int alpha = static_cast<int>(last->getVisibility() * last->getAlpha());
    auto drawStrip = [&](const ListTexture& t, float height) {
        MyGL::bindTexture(GL_TEXTURE_2D, t.texture);
        MyGL::setClampedSampling(GL_LINEAR);
        MyGL::color4ub(255, 255, 255, alpha);
        MyGL::drawTexRectx(0, 0, fixed(size.x), fixed(height), 0, 0, 0, fixed(t.width / t.potWidth),
            fixed(t.height / t.potHeight), KSingleTextureProgram, 0);
    };
    const bool background = m_listBackground.texture != 0;
    const int n = getItemCount();
    // A single column counts as holding all n items, so the loop over further columns does not
    // run.
    const int perColumn = m_itemsPerColumn > 0 ? m_itemsPerColumn : n;
    if (background) {
        // Every further column is backed from above its top item to below
        // its lowest, so that it reads as part of the list and not as loose
        // controls over the photo. Item positions are taken from the box's
        // top; the drawing origin is the box's middle.
        for (int first = perColumn; first < n; first += perColumn) {
            float top = 0;
            float bottom = 0;
            float x = 0;
            for (int i = first; i < std::min(n, first + perColumn); ++i) {
                const GLSimpleElement* item = getItem(i);
                const GLVec2 at = item->getPosition();
                // Half a gap is added above and below. An item 30 high at y = −70 with a gap of 10
                // is backed from −75 to −35. Current positions are used, not homes, so the backing
                // follows the slide.
                const float y0 = at.y - m_itemGap / 2;
                const float y1 = at.y + item->getScaledSize().y + m_itemGap / 2;
                top = i == first ? y0 : std::min(top, y0);
                bottom = i == first ? y1 : std::max(bottom, y1);
                x = at.x;
            }
            MyGL::pushMatrix();
            // top is measured from the box's top edge and the origin lies at half height, hence
            // the shift: −75 in a box 40 high becomes −95.
            MyGL::translatef(x, top - size.y / 2, 0);
            drawStrip(m_listBackground, bottom - top);
            MyGL::popMatrix();
        }
    }
    // The first column's backing reaches from the box's middle to under its
    // top item, and the cap sits on it.
    const GLSimpleElement* head = getItem(perColumn - 1);
    const float f = head->getPosition().y;
    const float g = head->getScaledSize().y;
    if (background) {
        // Reaches up to a point g / 1.2 below the top of the head item. With a box 40 high, f =
        // −100 and g = 30, l is 20 − 25 + 100 = 95, which ends 5 pixels above that item's lower
        // edge.
        const float l = static_cast<float>(std::floor(size.y * 0.5 + (g / -1.2 - f)));
        // Stays pushed until after the cap, which is placed from the strip's upper end; the later
        // pop under the same condition matches it.
        MyGL::pushMatrix();
        MyGL::translatef(0, -l, 0);
        drawStrip(m_listBackground, l);
    }
    if (m_listCap.texture != 0) {
        MyGL::translatef(0, -m_listCap.height, 0);
        drawStrip(m_listCap, m_listCap.height);
    }
    if (background)
        MyGL::popMatrix();
    MyGL::color4ub(255, 255, 255, 255);
    MyGL::bindTexture(GL_TEXTURE_2D, 0);
    MYGL_CHECK(glDisable(GL_BLEND));
    MyGL::popMatrix();
}

void GLComboBox::ComboBoxEventListener::onMenuEvent(GLMenu* menu, GLMenuEvent event, double, double b)
{
    auto* box = dynamic_cast<GLComboBox*>(menu->getOwner());
    if (!box)
        return;
    if (event == GLMenuEvent::KElementClicked) {
        if (box->isAutoClose())
            box->closeSubMenu();
        if (box->isAutoHint()) {
            if (PhotoEditorUserInterface* ui = toolkitUserInterface())
                ui->showTooltip(box->getCaption(), 0);
        }
        // The click's second number becomes the value. The call is virtual, so GLColorComboBox
        // picks up its new colour here as well.
        box->setValue(b);
    } else if (event == GLMenuEvent::KTouchMissed) {
        // A touch beside the list closes it and leaves the value alone.
        box->closeSubMenu();
    }
}

void GLComboBoxWithCheckButton::addItem(GLSimpleElement* item)
{
    GLComboBox::addItem(item);
    // Only check buttons are listened to; other elements can stand in the list but never become
    // the chosen item.
    if (dynamic_cast<GLCheckButton*>(item))
        item->addListener(this, false);
}

void GLComboBoxWithCheckButton::onItemEvent(GLSimpleElement* element, GLElementEvent event)
{
    if (event == GLElementEvent::KClick) {
        auto* button = dynamic_cast<GLCheckButton*>(element);
        if (button && button != m_chosen) {
            // All items are reset before the new one is marked, so at most one looks chosen.
            for (int i = 0; i < getItemCount(); ++i) {
                if (auto* item = dynamic_cast<GLCheckButton*>(getItem(i)))
                    item->setState(0);
            }
            m_chosen = button;
        }
        // Sent for a click on the item already chosen too, so listeners must not take it as proof
        // of a change.
        notify(GLElementEvent::KChosenItemChanged, 0, 0);
        // A click steps the button's own state, so the mark is set again each time, even when the
        // choice is the same. The state count applies: a two-state GLColorButton ends in state 1.
        if (m_chosen)
            m_chosen->setState(3);
    } else if (event == GLElementEvent::KTouchUp) {
        // Restores the mark after a release as well, without notifying anyone.
        if (m_chosen)
            m_chosen->setState(3);
    }
}

// A choice made by code takes the path of a click, so the item is marked and KChosenItemChanged
// goes out.
void GLComboBoxWithCheckButton::setState(int state)
{
    GLComboBox::setState(state);
    if (state <= getItemCount())
        onItemEvent(getItem(state), GLElementEvent::KClick);
}

// Members hold this group as a listener and would otherwise call a destroyed object. The group
// does not own them, so a member that is deleted earlier must be removed first.
GLGroupComboBox::~GLGroupComboBox() { clear(); }

void GLGroupComboBox::addElement(GLSimpleElement* element)
{
    // Adding a member twice is ignored, so the group registers with it only once.
    if (std::find(m_members.begin(), m_members.end(), element) != m_members.end())
        return;
    element->addListener(this, false);
    m_members.push_back(element);
}

void GLGroupComboBox::removeElement(GLSimpleElement* element)
{
    const auto it = std::find(m_members.begin(), m_members.end(), element);
    if (it == m_members.end())
        return;
    element->removeListener(this);
    m_members.erase(it);
}

void GLGroupComboBox::clear()
{
    for (GLSimpleElement* member : m_members)
        member->removeListener(this);
    m_members.clear();
}

void GLGroupComboBox::onElementEvent(GLSimpleElement* element, GLElementEvent event, double, double)
{
    // closeList() sends KListClosed, which is ignored here, so closing the other boxes does not
    // set off a new round.
    if (event != GLElementEvent::KListOpened)
        return;
    for (GLSimpleElement* member : m_members) {
        if (member == element)
            continue;
        if (auto* box = dynamic_cast<GLComboBox*>(member))
            box->closeList();
    }
}
