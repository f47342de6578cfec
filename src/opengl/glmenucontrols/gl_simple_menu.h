#pragma once

#include "opengl/glmenucontrols/gl_simple_element.h"

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

class GLElementsManagerIface;
class GLMenu;

/// Events a menu reports to its listeners. For the element events (10 to
/// 12) only the second number carries a value: the element's index.
enum class GLMenuEvent : int {
    KCloseRequest = 0,          ///< a combo box list closes itself on it
    KOpened = 1,
    KOpenFinished = 2,          ///< an opening transition ended
    KClosed = 3,
    KCloseFinished = 4,         ///< a closing transition ended
    KRotationStarted = 5,       ///< radial menus: a finger starts turning the menu
    KRotated = 6,               ///< radial menus: a finger move turned it
    KRotationStep = 7,          ///< radial menus: one step of inertia or snapping
    KSnapStep = 8,              ///< radial menus: one step of a requested snap
    KOpenSettled = 9,           ///< radial menus: the items reached their places
    KElementClicked = 10,
    KElementPressed = 11,
    KElementReleased = 12,
    KTouchMissed = 13,          ///< a touch began that no element of the menu took
    KAlignChainToEnd = 14,      ///< chain menus, given to the hook only
    KAlignChainToStart = 15,
    KTabSwitchStarted = 16,     ///< tabbed sub-menus
    KTabSwitchFinished = 17,
};

/// Transitions a menu queues; 1/2, 3/4 and 5/6 are opposites.
enum class GLMenuTransition : int {
    KNone = 0,
    KOpen = 1,
    KClose = 2,
    KShortOpen = 3,
    KShortClose = 4,
    KUnfold = 5,
    KFold = 6,
    KTabSwitch = 7,
};

/// The length of a menu transition.
inline constexpr double kMenuTransitionSeconds = 0.25;

class MenuEventListener {
public:
    virtual ~MenuEventListener() = default;
    virtual void onMenuEvent(GLMenu* menu, GLMenuEvent event, double a, double b) = 0;
};

/// Keeps one radio button of a menu on: registered on `GLRadioButton`s, it
/// turns the others of the same menu off when one turns on.
class RadioButtonElementEventListener : public ElementEventListener {
public:
    void onElementEvent(GLSimpleElement* element, GLElementEvent event, double a, double b) override;
};

/// The container half of the element tree: a menu belongs to one element
/// (its owner), holds an ordered list of elements and routes touches to
/// them. See `GLSimpleMenu` for the behaviour every menu shares.
class GLMenu {
public:
    virtual ~GLMenu() = default;

    [[nodiscard]] virtual GLElementsManagerIface* getManager() const = 0;
    /// Takes ownership.
    virtual void addElement(GLSimpleElement* element) = 0;
    /// Gives ownership back to the caller; unknown elements are ignored.
    virtual void removeElement(GLSimpleElement* element) = 0;
    virtual void deleteAllElements() = 0;
    /// Empties the menu without deleting the elements.
    virtual void detachAllElements() = 0;
    [[nodiscard]] virtual GLSimpleElement* getOwner() const = 0;
    [[nodiscard]] virtual GLSimpleElement* getRootOwner() const = 0;
    [[nodiscard]] virtual int getInternalElementCount() const = 0;
    [[nodiscard]] virtual GLSimpleElement* getInternalElement(int index) const = 0;
    [[nodiscard]] virtual int getElementCount() const = 0;
    [[nodiscard]] virtual GLSimpleElement* getElement(int index) const = 0;
    [[nodiscard]] virtual GLSimpleElement* findElement(const std::string& name) const = 0;
    [[nodiscard]] virtual int indexOf(const GLSimpleElement* element) const = 0;
    [[nodiscard]] virtual GLSimpleElement* findElementRecursive(const std::string& name) const = 0;
    [[nodiscard]] virtual GLSimpleElement* getSelectedElement() const = 0;
    virtual void setDrawOrder(int index, int order) = 0;
    virtual void setDrawOrderByName(const std::string& name, int order) = 0;
    virtual void notify(GLMenuEvent event, double a, double b) = 0;
    virtual void onMenuEvent(GLMenuEvent event, double a, double b) = 0;
    virtual void addListener(MenuEventListener* listener) = 0;
    virtual void removeListener(MenuEventListener* listener) = 0;
    [[nodiscard]] virtual bool isOpened() const = 0;
    virtual void open() = 0;
    virtual void close() = 0;
    [[nodiscard]] virtual bool isDimmed() const = 0;
    virtual void undim() = 0;
    virtual void dim() = 0;
    virtual void queueTransition(GLMenuTransition kind) = 0;
    virtual void update(double time) = 0;
    virtual void applyTransition(GLMenuTransition kind, double progress) = 0;
    [[nodiscard]] virtual bool needsRedraw(double time) = 0;
    virtual void renderOverlays(double time) = 0;
    virtual void render(double time) = 0;
    virtual void renderUnderlays(double time) = 0;
    [[nodiscard]] virtual GLSimpleElement* elementAt(int x, int y) const = 0;
    [[nodiscard]] virtual GLSimpleElement* elementAtRecursive(int x, int y) const = 0;
    virtual GLSimpleElement* touchBegan(int x, int y, int touchId, bool* handled) = 0;
    virtual GLSimpleElement* touchMoved(int x, int y, int dx, int dy, int touchId, bool* handled) = 0;
    virtual GLSimpleElement* touchEnded(int x, int y, int touchId, bool* handled) = 0;
    virtual void longPress(int x, int y, bool* handled) = 0;
    virtual void multiTouchBegan(int x, int y, int touchId, bool* handled, int touchCount) = 0;
    virtual void multiTouchMoved(int x, int y, int dx, int dy, int touchId, bool* handled, int touchCount) = 0;
    virtual void multiTouchEnded(int x, int y, int touchId, bool* handled, int touchCount) = 0;
    [[nodiscard]] virtual RadioButtonElementEventListener* getRadioListener() = 0;
    [[nodiscard]] virtual bool isTransitionRunning(double time) const = 0;
    virtual void finishTransition(GLMenuTransition kind) = 0;
    virtual bool startNextTransition(double time) = 0;
    virtual void showTooltip(GLSimpleElement* element) = 0;

    /// The mouse wheel or a touchpad's scroll at (x, y): `notches` are wheel
    /// notches, positive away from the user, fractions for a touchpad's
    /// `precise` pixels. A ring or strip under the point turns and answers
    /// true; anything else answers false and the photo zooms.
    virtual bool wheel(int, int, float, bool) { return false; }
    /// Panel menus keep their elements' heights when the owner is resized.
    [[nodiscard]] virtual bool keepsVerticalPositions() const { return false; }
    /// Radial menus answer the screen point their items turn about (captions
    /// that follow the menu face it), the offset of their captions' circle
    /// and the centre of their background; other menus answer nothing.
    [[nodiscard]] virtual std::optional<GLVec2> radialCentre() const { return std::nullopt; }
    [[nodiscard]] virtual GLVec2 radialCentreOffset() const { return {}; }
    [[nodiscard]] virtual std::optional<GLVec2> radialBackgroundCentre() const { return std::nullopt; }
};

/// The one base implementation of menus: the element list and a separate
/// drawing order; opening, closing, dimming with 0.25 s keyframes; a queue
/// of 0.25 s transitions that subclasses animate in `applyTransition`; the
/// three drawing passes; touch routing that turns finger activity into
/// element and menu events and hands what it does not take to the menus of
/// its elements; and a rotation of the whole menu about a centre.
///
/// Main thread only. The menu owns its elements; it does not own its owner,
/// its manager or its listeners. Constructed with an owner, it becomes that
/// owner's sub-menu.
class GLSimpleMenu : public GLMenu {
public:
    GLSimpleMenu(GLSimpleElement* owner, GLElementsManagerIface* manager);
    ~GLSimpleMenu() override;
    GLSimpleMenu(const GLSimpleMenu&) = delete;
    GLSimpleMenu& operator=(const GLSimpleMenu&) = delete;

    [[nodiscard]] GLElementsManagerIface* getManager() const override { return m_manager; }
    void addElement(GLSimpleElement* element) override;
    void removeElement(GLSimpleElement* element) override;
    void deleteAllElements() override;
    void detachAllElements() override;
    [[nodiscard]] GLSimpleElement* getOwner() const override { return m_owner; }
    [[nodiscard]] GLSimpleElement* getRootOwner() const override;
    [[nodiscard]] int getInternalElementCount() const override { return 0; }
    [[nodiscard]] GLSimpleElement* getInternalElement(int) const override { return nullptr; }
    [[nodiscard]] int getElementCount() const override { return static_cast<int>(m_elements.size()); }
    [[nodiscard]] GLSimpleElement* getElement(int index) const override;
    [[nodiscard]] GLSimpleElement* findElement(const std::string& name) const override;
    [[nodiscard]] int indexOf(const GLSimpleElement* element) const override;
    [[nodiscard]] GLSimpleElement* findElementRecursive(const std::string& name) const override;
    [[nodiscard]] GLSimpleElement* getSelectedElement() const override;
    void setDrawOrder(int index, int order) override;
    void setDrawOrderByName(const std::string& name, int order) override;
    void notify(GLMenuEvent event, double a, double b) override;
    void onMenuEvent(GLMenuEvent event, double a, double b) override;
    void addListener(MenuEventListener* listener) override { m_listeners.push_back(listener); }
    void removeListener(MenuEventListener* listener) override;
    [[nodiscard]] bool isOpened() const override { return m_opened; }
    void open() override;
    void close() override;
    [[nodiscard]] bool isDimmed() const override { return m_dimmed; }
    void undim() override;
    void dim() override;
    void queueTransition(GLMenuTransition kind) override;
    void update(double time) override;
    void applyTransition(GLMenuTransition, double) override {}
    [[nodiscard]] bool needsRedraw(double time) override;
    void renderOverlays(double time) override;
    void render(double time) override;
    void renderUnderlays(double time) override;
    [[nodiscard]] GLSimpleElement* elementAt(int x, int y) const override;
    [[nodiscard]] GLSimpleElement* elementAtRecursive(int x, int y) const override;
    GLSimpleElement* touchBegan(int x, int y, int touchId, bool* handled) override;
    GLSimpleElement* touchMoved(int x, int y, int dx, int dy, int touchId, bool* handled) override;
    GLSimpleElement* touchEnded(int x, int y, int touchId, bool* handled) override;
    void longPress(int x, int y, bool* handled) override;
    /// Offers the wheel to the menus of its elements, the last drawn first.
    bool wheel(int x, int y, float notches, bool precise) override;
    void multiTouchBegan(int x, int y, int touchId, bool* handled, int touchCount) override;
    void multiTouchMoved(int x, int y, int dx, int dy, int touchId, bool* handled, int touchCount) override;
    void multiTouchEnded(int x, int y, int touchId, bool* handled, int touchCount) override;
    [[nodiscard]] RadioButtonElementEventListener* getRadioListener() override { return &m_radioListener; }
    [[nodiscard]] bool isTransitionRunning(double time) const override;
    void finishTransition(GLMenuTransition) override {}
    bool startNextTransition(double time) override;
    void showTooltip(GLSimpleElement* element) override;

    /// Rotation of the whole menu (radians) and the centres it turns about.
    void setAngle(float radians) { m_angle = radians; }
    [[nodiscard]] float getAngle() const { return m_angle; }
    void setTouchCentre(float x, float y) { m_touchCentre = {x, y}; }
    void setDrawingCentre(float x, float y) { m_drawingCentre = {x, y}; }
    [[nodiscard]] GLSimpleElement* getPressedElement() const { return m_pressed; }
    [[nodiscard]] GLMenuTransition getTransitionKind() const { return m_transitionKind; }
    [[nodiscard]] const std::deque<GLMenuTransition>& pendingTransitions() const { return m_pending; }
    /// Element indices in the order they are drawn.
    [[nodiscard]] std::vector<int> drawingOrder() const;

    /// The rotation angle (degrees) of a two-finger gesture between the
    /// previous and current positions of the fingers with the two smallest ids.
    struct GesturePoint {
        int x = -1;
        int y = -1;
        int previousX = -1;
        int previousY = -1;
    };
    [[nodiscard]] static float gestureRotation(const std::map<int, GesturePoint>& points);

protected:
    /// For menus that open and close in their own way.
    void setOpened(bool opened) { m_opened = opened; }
    /// Turns a touch point into the menu's (possibly rotated) frame.
    [[nodiscard]] base::BasicPoint<int> toMenuFrame(int x, int y) const;
    void setFinishedTransition(GLMenuTransition kind) { m_finishedTransition = kind; }
    /// For menus that open and close in their own way.
    void setOpenedFlag(bool opened) { m_opened = opened; }
    /// Applies the menu's own rotation about its drawing centre to the model-view matrix.
    void turnAboutDrawingCentre() const;
    void setNeedsRedraw() { m_needsRedraw = true; }
    void clearNeedsRedraw() { m_needsRedraw = false; }
    [[nodiscard]] double frameTime() const { return m_frameTime; }
    [[nodiscard]] double previousFrameTime() const { return m_previousFrameTime; }
    [[nodiscard]] double transitionStart() const { return m_transitionStart; }
    [[nodiscard]] double transitionEnd() const { return m_transitionEnd; }
    /// The elements, in index order (for subclasses that lay them out).
    [[nodiscard]] const std::vector<GLSimpleElement*>& elements() const { return m_elements; }

private:
    struct DrawEntry {
        int order = 0;
        int index = 0;
    };
    void sortDrawingOrder();
    void queueOnElements(GLElementKeyframeKind kind, int visibility, float alpha);

    GLElementsManagerIface* m_manager;
    RadioButtonElementEventListener m_radioListener;
    std::vector<GLSimpleElement*> m_elements;
    GLSimpleElement* m_owner;
    std::vector<MenuEventListener*> m_listeners;
    GLSimpleElement* m_pressed = nullptr;
    GLSimpleElement* m_gestureElement = nullptr;
    bool m_pressedInside = false;
    std::map<int, double> m_travelled;
    std::map<int, GesturePoint> m_gesturePoints;
    bool m_needsRedraw = false;
    double m_frameTime = 0.0;
    double m_previousFrameTime = 0.0;
    double m_transitionTime = 0.0;
    double m_transitionStart = 0.0;
    double m_transitionEnd = 0.0;
    GLMenuTransition m_transitionKind = GLMenuTransition::KNone;
    std::deque<GLMenuTransition> m_pending;
    std::vector<DrawEntry> m_drawingOrder;
    GLMenuTransition m_finishedTransition = GLMenuTransition::KNone;
    float m_angle = 0.0f;
    GLVec2 m_touchCentre{};
    GLVec2 m_drawingCentre{};
    bool m_opened = false;
    bool m_dimmed = false;
};
