#pragma once

#include "opengl/glmenucontrols/gl_drawable_element.h"
#include "opengl/glmenucontrols/gl_radial_chain_menu.h"

#include <GLES2/gl2.h>

#include <array>
#include <limits>
#include <string>
#include <vector>

class GLTabbedRadialSubMenu;

/// One tab of a tabbed sub-menu: its own items and separators, the arc they
/// lie on, and what the user left it at (the angle it was turned to and the
/// item chosen). The tab owns its elements and separators while the menu
/// shows another tab.
class GLMenuTab {
public:
    virtual ~GLMenuTab() = default;

    [[nodiscard]] virtual int getElementCount() const = 0;
    /// Null out of range.
    [[nodiscard]] virtual GLSimpleElement* getElement(int index) const = 0;
    /// The first element of that name; null when none.
    [[nodiscard]] virtual GLSimpleElement* findElement(const std::string& name) const = 0;
    /// Takes ownership; null and elements already held are ignored. The
    /// element's parent is left alone: the menu sets it when it shows the tab.
    virtual void addElement(GLSimpleElement* element) = 0;
    /// Gives ownership back to the caller; the element's parent is cleared.
    virtual void removeElement(GLSimpleElement* element) = 0;
    [[nodiscard]] virtual const GLRadialAngle& getArcStart() const = 0;
    virtual void setArcStart(const GLRadialAngle& start) = 0;
    [[nodiscard]] virtual float getSweep() const = 0;
    virtual void setSweep(float sweep) = 0;
    [[nodiscard]] virtual float getAngleStep() const = 0;
    virtual void setAngleStep(float step) = 0;
    [[nodiscard]] virtual GLSimpleElement* getRememberedElement() const = 0;
    virtual void setRememberedElement(GLSimpleElement* element) = 0;
    /// The name of the tab's touch and hint target.
    virtual void setTabName(const std::string& name) = 0;
    /// The tab's icon on the ring, plain and while the tab is shown or touched.
    virtual void setIcons(int normalResource, int activeResource) = 0;
};

/// The tab a tabbed sub-menu makes.
class GLMenuTabImpl : public GLMenuTab {
public:
    explicit GLMenuTabImpl(GLTabbedRadialSubMenu* owner);
    ~GLMenuTabImpl() override;
    GLMenuTabImpl(const GLMenuTabImpl&) = delete;
    GLMenuTabImpl& operator=(const GLMenuTabImpl&) = delete;

    [[nodiscard]] int getElementCount() const override { return static_cast<int>(m_elements.size()); }
    [[nodiscard]] GLSimpleElement* getElement(int index) const override;
    [[nodiscard]] GLSimpleElement* findElement(const std::string& name) const override;
    void addElement(GLSimpleElement* element) override;
    void removeElement(GLSimpleElement* element) override;
    [[nodiscard]] const GLRadialAngle& getArcStart() const override { return m_arcStart; }
    void setArcStart(const GLRadialAngle& start) override { m_arcStart = start; }
    [[nodiscard]] float getSweep() const override { return m_sweep; }
    void setSweep(float sweep) override { m_sweep = sweep; }
    [[nodiscard]] float getAngleStep() const override { return m_angleStep; }
    void setAngleStep(float step) override { m_angleStep = step; }
    [[nodiscard]] GLSimpleElement* getRememberedElement() const override { return m_rememberedElement; }
    void setRememberedElement(GLSimpleElement* element) override { m_rememberedElement = element; }
    void setTabName(const std::string& name) override { m_tabElement.setName(name); }
    void setIcons(int normalResource, int activeResource) override;

    /// The angle the user last turned the tab to, when one is remembered.
    [[nodiscard]] bool hasRememberedAngle() const { return m_rememberedAngle.angle != kNoAngle; }
    [[nodiscard]] const GLRadialAngle& getRememberedAngle() const { return m_rememberedAngle; }
    void setRememberedAngle(const GLRadialAngle& angle) { m_rememberedAngle = angle; }
    [[nodiscard]] const GLElementTexture& normalIcon() const { return m_normalIcon; }
    [[nodiscard]] const GLElementTexture& activeIcon() const { return m_activeIcon; }
    [[nodiscard]] GLSimpleElement& tabElement() { return m_tabElement; }
    /// Two per element (before, after) once the menu has shown the tab.
    [[nodiscard]] std::vector<GLMenuSeparatorImpl*>& separators() { return m_separators; }
    [[nodiscard]] const std::vector<GLSimpleElement*>& elements() const { return m_elements; }
    [[nodiscard]] GLTabbedRadialSubMenu* owner() const { return m_owner; }

private:
    /// Marks "no angle remembered": no turn lands exactly there.
    static constexpr float kNoAngle = std::numeric_limits<float>::min();

    GLTabbedRadialSubMenu* m_owner;
    std::vector<GLSimpleElement*> m_elements;
    GLElementTexture m_normalIcon;
    GLElementTexture m_activeIcon;
    GLRadialAngle m_arcStart{0.0f, 360.0f};
    float m_sweep = 0.0f;
    float m_angleStep = 0.0f;
    GLRadialAngle m_rememberedAngle{kNoAngle, 360.0f};
    GLSimpleElement* m_rememberedElement = nullptr;
    std::vector<GLMenuSeparatorImpl*> m_separators;
    GLSimpleElement m_tabElement{"tab", GLSimpleElement::KFill, 0, 0, 0, 0};
};

/// A radial sub-menu whose items are grouped in two or three tabs. The tabs
/// are a ring of sectors about the menu's centre, each with an icon; a tap on
/// a sector switches tabs: the old items slide in towards the ring and fade
/// while the new ones slide out. The menu shows only the current tab's items
/// (both tabs' during a switch); the others stay in their tabs.
///
/// The background with its tab ring goes through a program of its own over
/// the whole disc, so once the menu is fully open it is drawn once into a
/// texture and only that texture is drawn afterwards, until a tab is touched
/// or switched. Opening and closing draw it directly.
///
/// Main thread only, GL thread for drawing. The menu owns its tabs (and
/// through them every item and separator), the cache texture and its
/// framebuffer, and one reference on the tab-ring picture.
class GLTabbedRadialSubMenu : public GLRadialSubMenu {
public:
    static constexpr int kMaxTabs = 3;

    GLTabbedRadialSubMenu(GLSimpleElement* owner, GLElementsManagerIface* manager, const GLRadialAngle& arcStart,
        float sweep, float radiusFactor);
    ~GLTabbedRadialSubMenu() override;

    [[nodiscard]] int getInternalElementCount() const override;
    [[nodiscard]] GLSimpleElement* getInternalElement(int index) const override;
    void applyTransition(GLMenuTransition kind, double progress) override;
    GLSimpleElement* touchBegan(int x, int y, int touchId, bool* handled) override;
    GLSimpleElement* touchEnded(int x, int y, int touchId, bool* handled) override;
    [[nodiscard]] bool isTransitionRunning(double time) const override;
    void drawBackground(double time) override;

    /// Draws the background and the tab ring into the current target at (0, 0).
    virtual void drawBackgroundContent(const int size[2]);
    /// A new empty tab, appended and owned by the menu.
    virtual GLMenuTab* createTab();
    /// Null out of range.
    [[nodiscard]] virtual GLMenuTab* getTab(int index) const;
    /// Takes the tab out and deletes it with its items. When it was the
    /// current tab, the tab that takes its place (or the previous one, when
    /// it was the last) is shown at once.
    virtual void removeTab(int index);
    [[nodiscard]] virtual int getTabCount() const { return static_cast<int>(m_tabs.size()); }
    virtual void deleteAllTabs();
    [[nodiscard]] virtual int getCurrentTab() const { return m_currentTab; }
    /// Shows tab `index`, sliding the items when `animated`. Menu events 16
    /// and 17 bracket the switch.
    virtual void selectTab(int index, bool animated);
    [[nodiscard]] virtual bool areTabsVisible() const { return m_tabsVisible; }
    /// Needs at least two tabs; lays the ring out.
    virtual void setTabsVisible(bool visible);
    [[nodiscard]] virtual float getInnerTabRadius() const { return m_innerTabRadius; }
    virtual void setInnerTabRadius(float radius);
    [[nodiscard]] virtual float getOuterTabRadius() const { return m_outerTabRadius; }
    virtual void setOuterTabRadius(float radius);
    [[nodiscard]] virtual float getRingRatio() const { return m_ringRatio; }
    virtual void setRingRatio(float ratio);
    virtual void setTabTexture(int resourceIndex);
    [[nodiscard]] virtual bool isSwitching() const { return m_switching; }
    /// True while a switch that a tap on the tab ring asked for starts:
    /// the host names only a tab that the user chose, not one that the
    /// menu shows on its own (refilled after Undo, or a new item's controls).
    [[nodiscard]] bool isSwitchChosenByTouch() const { return m_switchByTouch; }

    /// A sector of the ring: radians counter-clockwise from the right,
    /// before the ring's rotation.
    struct Sector {
        float start = 0.0f;
        float end = 0.0f;
    };
    [[nodiscard]] const std::array<Sector, kMaxTabs>& sectors() const { return m_sectors; }
    [[nodiscard]] const Sector& freeSector() const { return m_freeSector; }
    [[nodiscard]] float getRingRotation() const { return m_ringRotation; }
    /// Icon centres relative to the background centre, y up.
    [[nodiscard]] const std::vector<GLVec2>& tabIconPositions() const { return m_iconPositions; }
    [[nodiscard]] int getTouchedTab() const { return m_touchedTab; }
    [[nodiscard]] double getSwitchProgress() const { return m_switchProgress; }
    [[nodiscard]] bool isCached() const { return m_cached; }
    [[nodiscard]] bool isCacheStale() const { return m_cacheStale; }
    [[nodiscard]] GLuint cacheTexture() const { return m_cacheTexture; }
    /// How often the background went into the cache texture.
    [[nodiscard]] int cacheDrawCount() const { return m_cacheDraws; }
    [[nodiscard]] const GLMenuSprite& tabSprite() const { return m_tabTexture; }

private:
    void layOutTabRing();
    /// The tab whose sector holds the point, -1 when none; `inRing` tells
    /// whether the point lies on the ring at all.
    [[nodiscard]] int tabAt(int x, int y, bool& inRing) const;
    void completeRunningChanges();
    void rememberCurrentTabState();
    void showTabAnimated(GLMenuTabImpl& tab, const GLRadialAngle& start, float step);
    void showTabImmediately(GLMenuTabImpl& tab, const GLRadialAngle& start, float sweep, float step);
    void detachShownElements();
    void completeTap(GLSimpleElement* element);
    void redrawCache(int n);
    void drawTabRing(int n);
    void drawTabIcons();

    std::vector<GLMenuTabImpl*> m_tabs;
    int m_currentTab = -1;
    bool m_tabsVisible = false;
    float m_innerTabRadius = 0.0f;
    float m_outerTabRadius = 0.0f;
    float m_sectorWidth = 0.0f;
    float m_ringRotation = 0.0f;
    float m_sectorGap = 0.0f;
    Sector m_freeSector{};
    std::vector<GLVec2> m_iconPositions;
    GLMenuSprite m_tabTexture;
    int m_touchedTab = -1;
    std::array<Sector, kMaxTabs> m_sectors{};
    int m_firstLeavingItem = 0;
    int m_leavingItemCount = 0;
    bool m_switching = false;
    bool m_switchByTouch = false;
    double m_switchProgress = 1.0;
    float m_switchInnerRadius = 0.0f;
    float m_ringRatio = 0.615f;
    GLuint m_cacheTexture = 0;
    std::array<int, 2> m_cacheSize{};
    GLuint m_proxy_framebuffer = 0;
    bool m_cached = false;
    bool m_cacheStale = false;
    bool m_drawingIntoCache = false;
    int m_cacheDraws = 0;
};

/// Base of the item listeners of tabbed tool menus: a click on one of the
/// tab's items puts that item's icon pair on the tab.
class TabbedEventListener : public ElementEventListener {
public:
    void onElementEvent(GLSimpleElement* element, GLElementEvent event, double a, double b) override;

    GLMenuTab* tab = nullptr;
    /// Normal and active icon resource of each element of the tab, in order.
    std::vector<std::array<int, 2>> icons;
    GLSimpleElement* lastClicked = nullptr;
};

/// Base of the menu listeners of tabbed tool menus: tells the editor and the
/// host when the menu opens, settles, closes and switches tabs; the value is
/// 3 while the first tab is shown and 1 otherwise.
class TabbedMenuEventListener : public MenuEventListener {
public:
    void onMenuEvent(GLMenu* menu, GLMenuEvent event, double a, double b) override;
};

/// Chooses a tab's arc from its item count and the side of the screen the
/// menu opens towards; with `setStep` also its angle step. Nothing for a
/// null tab.
void arrangeTabbedSubMenuArc(GLMenuTab* tab, int side, bool setStep);
