#pragma once

#include "opengl/glmenucontrols/gl_drawable_element.h"
#include "opengl/glmenucontrols/gl_simple_menu.h"

#include <cstdint>
#include <vector>

class GLCheckButton;

/// The edge of its owner a panel slides in from.
enum GLPanelSide : uint16_t {
    KPanelLeft = 1,
    KPanelTop = 2,
    KPanelRight = 4,
    KPanelBottom = 8,
};

/// A column (or row) of controls that slides in from an edge of its owner
/// over the photo, framed by a drawn background, with a "Hide" strip at the
/// edge that closes it. Element 0 is that strip, a button the menu makes and
/// keeps; the content follows in the order added. The content is laid out
/// again at once whenever an element comes or goes, a spacing, gap, inset or
/// offset changes, or the owner changes size; an open panel stays open.
///
/// Main thread only. Constructed with an owner, the menu becomes its
/// sub-menu; the owner stops taking touches itself and follows its parent's
/// size.
class GLPanelMenu : public GLSimpleMenu {
public:
    GLPanelMenu(GLSimpleElement* owner, GLElementsManagerIface* manager, uint16_t side);
    ~GLPanelMenu() override;

    void addElement(GLSimpleElement* element) override;
    /// The Hide strip cannot be removed.
    void removeElement(GLSimpleElement* element) override;
    /// Deletes the content and keeps the Hide strip.
    void deleteAllElements() override;
    /// Slides the content in (menu event 1, then 2 when it arrived).
    void open() override;
    /// Slides it out (menu event 3, then 4).
    void close() override;
    void update(double time) override;
    /// The sub-menus of the elements, then the frame.
    void renderUnderlays(double time) override;
    [[nodiscard]] bool keepsVerticalPositions() const override { return true; }
    /// After the menus of its elements, a dial of the open panel under the
    /// pointer takes the wheel; two-state switches do not.
    bool wheel(int x, int y, float notches, bool precise) override;

    /// Called at the end of every layout.
    virtual void onLayoutChanged() {}
    virtual void showElements();
    virtual void hideElements();
    /// As `addElement`, moved by (dx, dy) from its place in the column.
    virtual void addElementWithSpacing(GLSimpleElement* element, float dx, float dy);
    virtual void layoutElements();
    [[nodiscard]] virtual float getGap() const { return m_gap; }
    virtual void setGap(float gap);
    /// Distance from the owner's edge to the centre line of the content.
    [[nodiscard]] virtual float getInset() const { return m_inset; }
    virtual void setInset(float inset);
    [[nodiscard]] virtual const GLVec2& getOffset() const { return m_userOffset; }
    virtual void setOffset(const GLVec2& offset);
    /// The owner's top band, in its pixels, that a column sliding in from
    /// the left or the right keeps clear of, its frame included. The column
    /// stays centred on the owner while that clears the band; otherwise it
    /// hangs a gap below the band, which leaves the owner's lower corner
    /// free, with its gaps narrowed where the room below is short. 0, the
    /// default, keeps nothing clear.
    [[nodiscard]] float getClearance() const { return m_clearance; }
    void setClearance(float top);

    [[nodiscard]] uint16_t side() const { return m_side; }
    [[nodiscard]] GLVec2 getContentSize() const { return m_contentSize; }
    [[nodiscard]] GLVec2 getSlideOffset() const { return m_slideOffset; }
    [[nodiscard]] GLCheckButton* hideButton() const;

private:
    [[nodiscard]] bool isVertical() const { return m_side == KPanelLeft || m_side == KPanelRight; }
    void addWithSpacing(GLSimpleElement* element, GLVec2 spacing);
    void queueSlide(bool in);
    void placeHideButton(float x, float y, float margin);
    [[nodiscard]] float columnTop(float centred, float height, float margin, float* gap) const;
    void drawFrame();
    void drawHideColumn();

    uint16_t m_side;
    uint16_t m_elementAlignment;
    GLVec2 m_contentSize{};
    GLVec2 m_slideOffset{};
    GLVec2 m_userOffset{};
    std::vector<GLVec2> m_spacings;
    GLElementTexture m_headerTex;
    GLElementTexture m_backgroundTex;
    GLElementTexture m_hideHeaderTex;
    GLElementTexture m_hideBackgroundTex;
    float m_gap = 0;
    float m_inset = 0;
    float m_clearance = 0;
    int m_pendingTransition = 0;
    GLVec2 m_laidOutOwnerSize{};
};
