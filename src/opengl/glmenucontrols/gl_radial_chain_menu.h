#pragma once

#include "opengl/glmenucontrols/gl_radial_menu.h"

#include <optional>
#include <string>
#include <vector>

class GLCaption;
class GLDrawableElement;

/// The small fan of options that opens from a tool's button. With auto arc
/// (the default) it chooses its own arc from its item count; every item sits
/// in the middle of an equal share of the arc, so the arc's ends stay free.
class GLRadialSubMenu : public GLRadialMenuWithCheckButton {
public:
    GLRadialSubMenu(GLSimpleElement* owner, GLElementsManagerIface* manager, const GLRadialAngle& arcStart,
        float arcSweep, float radiusFactor);

    void arrangeItems() override;

    /// Kept for the menus that build the fan; nothing here reads it.
    virtual void setReferenceAngle(const GLRadialAngle& angle) { m_referenceAngle = angle; }
    [[nodiscard]] const GLRadialAngle& getReferenceAngle() const { return m_referenceAngle; }
    [[nodiscard]] virtual bool isAutoArc() const { return m_autoArc; }
    virtual void setAutoArc(bool on);

private:
    GLRadialAngle m_referenceAngle{0.0f, 360.0f};
    bool m_autoArc = true;
};

/// Chooses a sub-menu's arc from its item count and the side of the screen
/// it opens towards; with `setStep` also its angle step. Does not re-arrange
/// the items. Nothing for a null menu.
void arrangeSubMenuArc(GLRadialMenu* menu, int side, bool setStep);

/// A long chain of items on a large circle of which only an arc is shown:
/// the finger turns the chain, and only the items inside a window reaching
/// 45 degrees past each end of the arc are drawn and touchable. Items can
/// grow towards the middle of the arc, and in centre mode a click glides the
/// clicked item to the middle.
class GLRadialChainMenu : public GLRadialMenuWithCheckButton {
public:
    GLRadialChainMenu(GLSimpleElement* owner, GLElementsManagerIface* manager, const GLRadialAngle& arcStart,
        float arcSweep, float radiusFactor, float period);

    void onMenuEvent(GLMenuEvent event, double a, double b) override;
    void render(double time) override;
    [[nodiscard]] float getOvershoot() override;
    void positionItem(int index) override;
    void drawSeparators(double time) override;
    /// A chain without ends to snap to (centre mode) turns until its first
    /// or its last item sits mid-arc; one that closes into a loop, for ever.
    [[nodiscard]] std::pair<float, float> turnLimits() const override;
    /// Whether the items go all round the chain's period a step apart.
    [[nodiscard]] bool isEndless() const;
    /// In centre mode a notch brings the next item to the middle of the arc.
    [[nodiscard]] float wheelTurn(float notches, float pending) const override;
    /// Lays the chain out again from its start on a circle `ratio` times as
    /// large, the step between items divided by the same ratio so that they
    /// keep their distance along the arc. For a chain that a menu sizes to
    /// its window after its items are in; the background and the names are
    /// fitted to the items afterwards.
    void rescaleChain(float ratio);

    virtual void setItemScaling(double minScale, double maxScale);
    virtual void setCentreMode(bool on) { m_centreMode = on; }
    [[nodiscard]] bool isCentreMode() const { return m_centreMode; }
    /// In centre mode: turns the chain at once so that the item sits mid-arc.
    virtual void centreOnItem(int index);
    /// The item nearest to the middle of the arc; -1 without items.
    [[nodiscard]] int nearestItemIndex() const;
    /// Whether an angle lies inside the drawn window.
    [[nodiscard]] bool isInsideWindow(const GLRadialAngle& angle) const;
    /// Degrees an angle lies past the nearer end of the arc; 0 on the arc.
    [[nodiscard]] float pastArc(const GLRadialAngle& angle) const;
    /// Whether a screen point lies in the drawing rectangle (the part of the
    /// canvas the window shows); true without a root.
    [[nodiscard]] bool isOnScreen(GLVec2 point) const;
    /// The share of its look a caption of the chain shows with: a caption
    /// names the item beside it, so it shows whole on the arc and while that
    /// item shows whole on screen, fades out just past the arc's ends
    /// otherwise (within an eighth of the item spacing), and is not drawn
    /// while any corner of it lies beyond the window's edge.
    [[nodiscard]] float captionShare(const GLCaption& caption, const GLRadialAngle& angle) const;
    /// The item (no caption) within half a step of `angle`, the nearest; null
    /// where there is none.
    [[nodiscard]] const GLSimpleElement* itemNamedBy(const GLRadialAngle& angle) const;

protected:
    /// The turn that brings item `index` to the middle of the arc.
    [[nodiscard]] float turnToMiddle(int index) const;
    /// Only separators inside the window are drawn.
    [[nodiscard]] bool isSeparatorDrawn(int j) const override;

private:
    [[nodiscard]] float arcMiddle() const;

    GLRadialAngle m_windowStart;
    float m_windowLength;
    bool m_itemScaling = false;
    double m_minScale = 1.0;
    double m_maxScale = 1.0;
    bool m_centreMode = false;
};

/// The ring of tools of the main menu. It draws its own background beneath
/// every other control, closes on a touch that misses it, and answers its
/// outer radius for the layout around it.
class MainMenu : public GLRadialChainMenu {
public:
    MainMenu(GLSimpleElement* owner, GLElementsManagerIface* manager, const GLRadialAngle& arcStart,
        bool compactScreen, float arcSweep, float radiusFactor, float period);

    void onMenuEvent(GLMenuEvent event, double a, double b) override;
    void renderUnderlays(double time) override;
    GLSimpleElement* touchBegan(int x, int y, int touchId, bool* handled) override;
    void computeRadius(double factor) override;
    void positionSeparators(int index) override;

    /// The largest radius plus 2.5 (wide ring) or 2 times a quarter of the
    /// first item's width and height.
    [[nodiscard]] int outerRadius() const;

protected:
    /// A divider shows only while the tools on both of its sides show in
    /// the window: one whose other side lies beyond the window's edge would
    /// stand alone there.
    [[nodiscard]] bool isSeparatorDrawn(int j) const override;

private:
    float m_largestRadius = 0.0f;
    bool m_wideRing;
};

/// The category chooser of the Filters and Textures menus: it highlights the
/// chosen category and, while it is closed, shows a round preview of the
/// chosen category's picture above its owner.
class GLCategoryMenu : public GLRadialChainMenu {
public:
    GLCategoryMenu(GLSimpleElement* owner, GLElementsManagerIface* manager, const GLRadialAngle& arcStart,
        float arcSweep, float radiusFactor, float period);

    void onMenuEvent(GLMenuEvent event, double a, double b) override;
    void applyTransition(GLMenuTransition kind, double progress) override;
    [[nodiscard]] bool needsRedraw(double time) override;
    void render(double time) override;
    void finishTransition(GLMenuTransition kind) override;
    [[nodiscard]] float getOvershoot() override { return 0.0f; }

    /// Fits the background disc to the item buttons: it reaches as far past
    /// them as the picture does at the regular size (room for the names),
    /// and the separators stand on its rim against the buttons.
    void fitBackgroundToItems();
    /// Keeps the items, their names and the disc's rim around them below
    /// `top` (screen pixels, downwards) all along the arc: on a window too
    /// short for the chain, its circle shrinks (`rescaleChain`). Call it once
    /// the items are in, before `fitBackgroundToItems` and `addItemNames`.
    void keepBelow(float top);
    /// Lays each name along the arc just outside the item button of the same
    /// index, reading clockwise and turning with it.
    void addItemNames(const std::vector<std::string>& names);
    virtual void drawPreview(double time);
    virtual void showPreview(bool animated);
    virtual void hidePreview(bool animated);

    void setSelectableCount(int count) { m_selectableCount = count; }
    [[nodiscard]] int getSelectableCount() const { return m_selectableCount; }
    [[nodiscard]] GLDrawableElement* getPreviewedElement() const { return m_previewed; }
    [[nodiscard]] GLSimpleElement* getChosenElement() const { return m_selected; }
    /// No item is marked as chosen any more.
    void clearChosenElement();
    [[nodiscard]] float getPreviewFade() const { return m_fade; }

private:
    enum class Fade : int { KStill = 0, KOut = 1, KIn = 2 };

    GLDrawableElement* m_previewed = nullptr;
    GLSimpleElement* m_pressed = nullptr;
    GLSimpleElement* m_selected = nullptr;
    int m_selectableCount = 0;
    float m_previewAlpha = 1.0f;
    float m_fade = 1.0f;
    Fade m_fadeDirection = Fade::KStill;
};
