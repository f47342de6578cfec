#pragma once

#include "opengl/glmenucontrols/gl_radial_angle.h"
#include "opengl/glmenucontrols/gl_radial_rotation.h"
#include "opengl/glmenucontrols/gl_simple_menu.h"

#include <GLES2/gl2.h>

#include <map>
#include <vector>

class GLRadialMenu;

/// A divider sprite between two neighbouring items of a ring: it sits at an
/// angular offset from its item's angle, on the rim of the ring's
/// background, and points at the ring's centre shifted by its target offset.
/// An offset of 0 hides it.
class GLMenuSeparator {
public:
    virtual ~GLMenuSeparator() = default;
    [[nodiscard]] virtual const GLVec2& getTargetOffset() const = 0;
    [[nodiscard]] virtual float getScale() const = 0;
    [[nodiscard]] virtual float getAngularOffset() const = 0;
    virtual void setTargetOffset(float x, float y) = 0;
    virtual void setScale(float scale) = 0;
    virtual void setAngularOffset(float degrees) = 0;
};

/// The separator a radial menu makes; a change repositions it through its owner.
class GLMenuSeparatorImpl final : public GLMenuSeparator {
public:
    GLMenuSeparatorImpl(GLRadialMenu* owner, float angularOffset);

    [[nodiscard]] const GLVec2& getTargetOffset() const override { return m_targetOffset; }
    [[nodiscard]] float getScale() const override { return m_scale; }
    [[nodiscard]] float getAngularOffset() const override { return m_angularOffset; }
    void setTargetOffset(float x, float y) override;
    void setScale(float scale) override;
    void setAngularOffset(float degrees) override;

    /// The owner's positioning writes these: the sprite's turn (radians) and top left.
    float angle = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    GLRadialMenu* owner;

private:
    void reposition();

    float m_angularOffset;
    GLVec2 m_targetOffset{};
    float m_scale = 1.0f;
};

/// A sprite of the resource manager held by a menu: one reference, given back
/// when replaced or when the menu goes.
struct GLMenuSprite {
    int resourceIndex = -1;
    GLuint texture = 0;
    int width = 0;
    int height = 0;

    /// Takes `index` (nothing when it is held already), giving back the old one.
    void set(int index);
    void release();
};

/// A menu whose items sit on an arc about its owner element. A click on the
/// owner opens it: the items fly out from the owner's centre to their places
/// while they grow and fade in, and fly back when it closes. A finger on the
/// menu's disc turns the items about the centre, with inertia after a flick,
/// damping past the chain's ends and snapping back inside the arc. A
/// background sprite may lie behind the items and separator sprites between
/// them.
///
/// Items keep an angle (degrees counter-clockwise from the positive x axis,
/// wrapped by the arc's period) and a radius each; both lists follow the
/// element list. Without an angle step the items spread over the arc as
/// they are added; with one they form a chain from the arc start.
///
/// Main thread only. The menu owns its elements, its separators (unless the
/// owns-separators flag is cleared) and one reference on each sprite.
class GLRadialMenu : public GLSimpleMenu {
public:
    GLRadialMenu(GLSimpleElement* owner, GLElementsManagerIface* manager, const GLRadialAngle& arcStart,
        float arcSweep, float radiusFactor);
    ~GLRadialMenu() override;

    void addElement(GLSimpleElement* element) override;
    void removeElement(GLSimpleElement* element) override;
    void deleteAllElements() override;
    void onMenuEvent(GLMenuEvent event, double a, double b) override;
    void open() override;
    void close() override;
    void applyTransition(GLMenuTransition kind, double progress) override;
    [[nodiscard]] bool needsRedraw(double time) override;
    void render(double time) override;
    GLSimpleElement* touchBegan(int x, int y, int touchId, bool* handled) override;
    GLSimpleElement* touchMoved(int x, int y, int dx, int dy, int touchId, bool* handled) override;
    GLSimpleElement* touchEnded(int x, int y, int touchId, bool* handled) override;
    /// After the menus of its items, an open ring that turns takes the wheel
    /// over its disc or its items: a notch turns it by an item's spacing as
    /// a requested snap, a touchpad's scroll turns it at once, and either
    /// stops at the chain's ends.
    bool wheel(int x, int y, float notches, bool precise) override;
    [[nodiscard]] bool isTransitionRunning(double time) const override;
    void finishTransition(GLMenuTransition kind) override;

    [[nodiscard]] std::optional<GLVec2> radialCentre() const override;
    [[nodiscard]] GLVec2 radialCentreOffset() const override { return m_centreOffset; }
    [[nodiscard]] std::optional<GLVec2> radialBackgroundCentre() const override;

    virtual void addElementAtAngle(GLSimpleElement* element, const GLRadialAngle& angle);
    virtual void addElementAtAngleAndRadius(GLSimpleElement* element, const GLRadialAngle& angle, float radius);
    /// A factor of exactly -1 keeps the radius. Deletes every element.
    virtual void resetArc(const GLRadialAngle& start, float sweep, float radiusFactor);
    [[nodiscard]] virtual GLRadialAngle getItemAngle(int index) const;
    [[nodiscard]] virtual float getItemRadius(int index) const;
    virtual void setArc(const GLRadialAngle& start, float sweep);
    virtual void setAngleStep(float step) { m_angleStep = step; }
    [[nodiscard]] float getAngleStep() const { return m_angleStep; }
    virtual void setRotatable(bool rotatable) { m_rotatable = rotatable; }
    [[nodiscard]] bool isRotatable() const { return m_rotatable; }
    virtual void setInertia(bool on) { m_rotation.setInertia(on); }
    virtual void setRubberBand(bool on) { m_rotation.setRubberBand(on); }
    [[nodiscard]] virtual GLRadialAngle getArcStart() const { return m_arcStart; }
    [[nodiscard]] virtual float getArcSweep() const { return m_arcSweep; }
    virtual void setItemAngle(int index, const GLRadialAngle& angle);
    virtual void setItemRadius(int index, float radius);
    virtual void setItemAngleAndRadius(int index, const GLRadialAngle& angle, float radius);
    virtual void setBackgroundVisible(bool visible) { m_backgroundOn = visible; }
    /// Radius := the owner's unscaled diagonal × factor; -1 picks 1.2 on
    /// compact screens and 1.5 elsewhere.
    virtual void computeRadius(double factor);
    [[nodiscard]] virtual int getRadius() const { return static_cast<int>(m_radius); }
    /// Opens from (closes to) 60 % of the radius.
    virtual void openShort();
    virtual void closeShort();
    /// One step of the turning state machine; the degrees to turn by.
    virtual float rotationStep(base::BasicPoint<int> point, float delta);
    virtual void rotateBy(const GLRadialAngle& delta);
    [[nodiscard]] virtual bool hasPendingSnap() const { return m_rotation.hasPendingSnap(); }
    /// Degrees that bring the end items inside the arc; 0 when they are.
    [[nodiscard]] virtual float getOvershoot();
    /// An animated turn by exactly `degrees`.
    virtual void snapBy(float degrees);
    /// The turns (lower, upper, degrees) after which the chain's end items
    /// still lie where the drag's end snapping leaves them.
    [[nodiscard]] virtual std::pair<float, float> turnLimits() const;
    /// The whole turn, from the items' angles now, that `notches` of the
    /// wheel ask for when the running snap has `pending` degrees to go.
    [[nodiscard]] virtual float wheelTurn(float notches, float pending) const;
    /// An animated turn by `degrees` from the items' angles now, stopped at
    /// the chain's ends; a running snap is carried on towards the new end
    /// point. False when the chain cannot move that way.
    bool snapWithinEnds(float degrees);
    /// Degrees between neighbouring items: the angle step, or the spacing of
    /// the first two items of a spread ring; 0 for fewer than two.
    [[nodiscard]] float itemSpacing() const;
    virtual void endSmoothPositioning();
    [[nodiscard]] virtual bool isRotating() const { return m_rotation.isRotating(); }
    virtual void stepRotation(double time);
    virtual void alignChainToEnd();
    virtual void alignChainToStart();
    [[nodiscard]] virtual GLVec2 getBackgroundSize() const;
    /// The owner's screen centre; (0, 0) without owner.
    [[nodiscard]] virtual GLVec2 getCentre() const;
    [[nodiscard]] virtual GLVec2 getBackgroundCentre() const;
    [[nodiscard]] virtual const GLVec2& getCentreOffset() const { return m_centreOffset; }
    virtual void setCentreOffset(float x, float y) { m_centreOffset = {x, y}; }
    virtual void setBackgroundTexture(int resourceIndex) { m_background.set(resourceIndex); }
    /// The background's radius: the picture's width (a ring picture's width
    /// is its radius) unless set, which draws the picture scaled to it and
    /// puts the separators on its rim. 0 goes back to the picture's width.
    void setBackgroundRadius(float radius) { m_backgroundRadius = radius; }
    [[nodiscard]] float getBackgroundRadius() const
    {
        return m_backgroundRadius > 0.0f ? m_backgroundRadius : static_cast<float>(m_background.width);
    }
    virtual void setSeparatorTexture(int resourceIndex) { m_separator.set(resourceIndex); }
    virtual void setBackgroundOffset(float x, float y) { m_backgroundOffset = {x, y}; }
    virtual void findEndItems();
    [[nodiscard]] virtual bool hasSeparators() const { return m_separatorsOn; }
    virtual void setSeparators(bool on);
    [[nodiscard]] virtual GLMenuSeparator* getSeparatorBefore(int index) const;
    [[nodiscard]] virtual GLMenuSeparator* getSeparatorAfter(int index) const;
    virtual void positionAllItems();
    virtual void positionItem(int index);
    /// The spread layout: the items share the arc.
    virtual void arrangeItems();
    virtual void getEndItemAngles(GLRadialAngle& nearest, GLRadialAngle& farthest) const;
    virtual void drawBackground(double time);
    virtual void drawSeparators(double time);
    virtual void createSeparators();
    virtual void deleteSeparators();
    virtual void positionSeparators(int index);
    virtual void setSeparatorSpacing(float step);

    [[nodiscard]] float getOpenFactor() const { return m_openFactor; }
    [[nodiscard]] float getOuterExtent() const { return m_outerExtent; }
    [[nodiscard]] int getNearestItem() const { return m_nearest; }
    [[nodiscard]] int getFarthestItem() const { return m_farthest; }
    [[nodiscard]] GLRadialRotation::State rotationState() const { return m_rotation.state(); }
    void setRotationState(GLRadialRotation::State state) { m_rotation.setState(state); }
    [[nodiscard]] bool isEndSnapping() const { return m_endSnapping; }
    void setEndSnapping(bool on) { m_endSnapping = on; }
    [[nodiscard]] const GLMenuSprite& backgroundSprite() const { return m_background; }
    [[nodiscard]] const GLMenuSprite& separatorSprite() const { return m_separator; }
    [[nodiscard]] const GLVec2& getBackgroundOffset() const { return m_backgroundOffset; }
    [[nodiscard]] bool isBackgroundVisible() const { return m_backgroundOn; }
    [[nodiscard]] float getRadiusValue() const { return m_radius; }

protected:
    /// Opens the owner's sub-menu on a click of the owner.
    class RatialOwnerEventListener : public ElementEventListener {
    public:
        void onElementEvent(GLSimpleElement* element, GLElementEvent event, double a, double b) override;
    };

    /// The arc's end angle.
    [[nodiscard]] float arcEnd() const;
    [[nodiscard]] std::vector<GLMenuSeparatorImpl*>& separators() { return m_separators; }
    [[nodiscard]] const std::vector<GLMenuSeparatorImpl*>& separators() const { return m_separators; }
    void setOwnsSeparators(bool owns) { m_ownsSeparators = owns; }
    [[nodiscard]] bool ownsSeparators() const { return m_ownsSeparators; }
    /// The angle and radius lists, for menus that manage items themselves.
    std::vector<GLRadialAngle>& itemAngles() { return m_angles; }
    std::vector<float>& itemRadii() { return m_radii; }
    void setOpenFactor(float f) { m_openFactor = f; }
    void setEndItems(int nearest, int farthest)
    {
        m_nearest = nearest;
        m_farthest = farthest;
    }
    void setRadiusValue(float r) { m_radius = r; }
    /// Appends angle, radius and, with separators on, two separators for an
    /// element the base menu already holds.
    void appendItemEntries(const GLRadialAngle& angle, float radius);
    /// Appends the item lists and writes the step layout for the new last item.
    void placeChainItem();
    /// Places the separators of item `index` `inset` pixels inside the
    /// background's rim.
    void placeSeparators(int index, float inset);
    /// Whether separator `j` (of item j / 2) is drawn; all of them here.
    [[nodiscard]] virtual bool isSeparatorDrawn(int) const { return true; }
    /// Binds `texture` on unit 0 with linear filtering and clamped edges.
    static void bindSprite(GLuint texture);
    /// Draws a sprite over (0, 0, w, h) with the single-texture program.
    static void drawSprite(GLuint texture, float w, float h, int alpha);
    /// Alpha byte of the first element's look (255 without elements).
    [[nodiscard]] int firstElementAlpha() const;
    /// Whether the touch went down on the menu's disc and turns the items.
    [[nodiscard]] bool isRotationTouch(int touchId) const
    {
        const auto record = m_rotationTouches.find(touchId);
        return record != m_rotationTouches.end() && record->second;
    }

private:
    void drawOneSeparator(const GLMenuSeparatorImpl& separator, const GLSimpleElement& item, float w, float h);
    void queueRadialKeyframes(GLElementKeyframeKind kind, int visibility, float scale);
    void resetMoveRecord(int x, int y);

    int m_nearest = -1;
    int m_farthest = -1;
    GLRadialAngle m_arcStart;
    float m_arcSweep;
    float m_radius = 0.0f;
    float m_largestItemRadius = 0.0f;
    float m_angleStep = 0.0f;
    float m_outerExtent = 0.0f;
    std::vector<GLRadialAngle> m_angles;
    std::vector<float> m_radii;
    float m_openFactor = 0.0f;
    std::vector<GLMenuSeparatorImpl*> m_separators;
    bool m_separatorsOn = true;
    bool m_ownsSeparators = true;
    int m_rotatingTouch = -1;
    std::map<int, bool> m_rotationTouches;
    bool m_rotatable = true;
    bool m_endSnapping = true;
    bool m_dragging = false;
    bool m_wasDragging = false;
    /// The running snap was started by the wheel: the user turns the ring,
    /// so its steps are reported as a turn's, not as a requested snap's.
    bool m_wheelTurning = false;
    GLRadialRotation m_rotation;
    GLMenuSprite m_background;
    GLMenuSprite m_separator;
    GLVec2 m_backgroundOffset{};
    float m_backgroundRadius = 0.0f;
    GLVec2 m_centreOffset{};
    bool m_backgroundOn = true;
    bool m_smoothPositioning = false;
    RatialOwnerEventListener m_ownerListener;
};

/// A radial menu whose items form a radio group: a click selects the clicked
/// item, deselects the others and stores its index. Opening the menu selects
/// (and clicks) the stored item again.
class GLRadialMenuWithCheckButton : public GLRadialMenu {
public:
    GLRadialMenuWithCheckButton(GLSimpleElement* owner, GLElementsManagerIface* manager,
        const GLRadialAngle& arcStart, float arcSweep, float radiusFactor);
    ~GLRadialMenuWithCheckButton() override;

    void addElement(GLSimpleElement* element) override;
    void addElementAtAngle(GLSimpleElement* element, const GLRadialAngle& angle) override;
    void addElementAtAngleAndRadius(GLSimpleElement* element, const GLRadialAngle& angle, float radius) override;
    void removeElement(GLSimpleElement* element) override;
    void deleteAllElements() override;
    void onMenuEvent(GLMenuEvent event, double a, double b) override;

    [[nodiscard]] int getSelectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(int index) { m_selectedIndex = index; }
    [[nodiscard]] bool isRadioGroup() const { return m_radioGroup; }
    void setRadioGroup(bool on) { m_radioGroup = on; }

protected:
    class CheckButtonEventListener : public ElementEventListener {
    public:
        void onElementEvent(GLSimpleElement* element, GLElementEvent event, double a, double b) override;
    };
    [[nodiscard]] ElementEventListener* checkListener() { return &m_checkListener; }
    void registerCheckListener(GLSimpleElement* element);

private:
    CheckButtonEventListener m_checkListener;
    int m_selectedIndex = -1;
    bool m_radioGroup = true;
};
