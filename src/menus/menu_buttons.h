#pragma once

#include "opengl/glmenucontrols/gl_simple_menu.h"

#include <array>
#include <span>
#include <string>

class GLBrushPanel;
class GLCheckButton;
class GLElementsDelegate;
class GLElementsManagerIface;
class GLRadialSubMenu;

/// The resource index of the menu picture `name` ("name.png"). GL thread.
[[nodiscard]] int menuPicture(const std::string& name);

/// A button that stands centred on its place on a ring or a fan.
inline constexpr int kMenuItemAlignment = 3;

/// What a picture button of the tool menus shows: one picture for each of
/// its four states, then the background that gives the button its size, and
/// the lit form of that background.
struct MenuButtonPictures {
    std::array<std::string, 4> states;
    std::string background;
    std::string litBackground;
};

/// The usual pictures: `icon`, then its "_highlighted" form for the three
/// other states; an empty `litBackground` is the background's
/// "_highlighted" form.
[[nodiscard]] MenuButtonPictures iconButtonPictures(const std::string& icon,
                                                    const std::string& background = "empty_btn",
                                                    const std::string& litBackground = {});

/// A new button of `pictures`: the background lies under state 0 and its
/// lit form under the others. The caller hands it to a menu, which owns it.
template <class TButton>
TButton* makeMenuButton(const std::string& name, const MenuButtonPictures& pictures,
                        int alignment = kMenuItemAlignment)
{
    auto* button = new TButton(name, alignment, 0, 0, 0, 0);
    for (const std::string& state : pictures.states)
        button->addTexture(menuPicture(state), false);
    button->addTexture(menuPicture(pictures.background), true);
    button->addTexture(menuPicture(pictures.litBackground), false);
    button->setTextureBackground(0, 4);
    for (int state = 1; state <= 3; ++state)
        button->setTextureBackground(state, 5);
    return button;
}

/// `makeMenuButton` with `iconButtonPictures`.
template <class TButton>
TButton* makeIconButton(const std::string& name, const std::string& icon, const std::string& background = "empty_btn",
                        const std::string& litBackground = {}, int alignment = kMenuItemAlignment)
{
    return makeMenuButton<TButton>(name, iconButtonPictures(icon, background, litBackground), alignment);
}

/// How a tool's preferences button stands in the corner: centred across,
/// with its height following its picture.
inline constexpr int kCornerButtonAlignment = GLSimpleElement::KFollowHeight | GLSimpleElement::KCentreHorizontally;

/// A tool's preferences button in the screen's lower left corner: `picture`
/// at rest and `litPicture` in the three other states, without a tooltip,
/// placed at the toolkit's corner margins above the bottom of `root` (the
/// top of the screen without one). The caller hands it to a menu, which
/// owns it.
[[nodiscard]] GLCheckButton* makeCornerButton(const std::string& name, int picture, int litPicture,
                                              const GLSimpleElement* root);

/// `makeCornerButton` of the menu picture `icon` and its "_highlighted" form.
[[nodiscard]] GLCheckButton* makeCornerButton(const std::string& name, const std::string& icon,
                                              const GLSimpleElement* root);

/// Where the ring of a corner button has its centre and its background,
/// from the button's centre: towards the screen's corner, by fixed points
/// on a compact screen and by points of the display scale elsewhere.
[[nodiscard]] GLVec2 cornerRingOffset(bool compact);

/// Where a corner button's fan of items lies: the start of its arc and its
/// sweep in degrees, its radius as a factor of the button's, and the angle
/// from one item to the next.
struct CornerFanShape {
    float arcStart = 0.0f;
    float sweep = 0.0f;
    double radiusFactor = 1.0;
    float angleStep = 0.0f;
};

/// A fan over the corner button `button`, on the rings' background and
/// separators, centred at `cornerRingOffset`, without inertia. The button
/// owns it; the caller adds its items and listens to it.
[[nodiscard]] GLRadialSubMenu* makeCornerFan(GLCheckButton* button, GLElementsManagerIface* manager,
                                             const CornerFanShape& shape, bool compact);

/// A panel's menu events 1 to 4 as the shell's notices for panel `id`:
/// opening and closing show or hide the history, the ends of the
/// transitions report the panel's visibility.
void reportPanelVisibility(GLMenuEvent event, int id);

/// `reportPanelVisibility`, told to the tool in front as well.
void reportPanelVisibilityToHostAndTool(GLMenuEvent event, int id);

/// The name of the picture row that heads a tool's side panel; the menus
/// close the panel when it is clicked.
inline constexpr const char* kPanelHeaderName = "Hide panel";

/// The row that heads a side panel: the menu picture `picture` in every
/// state, disabled and without a tooltip, named `kPanelHeaderName` and
/// heard by `listener`. The caller hands it to the panel, which owns it.
[[nodiscard]] GLCheckButton* makePanelHeader(const std::string& picture, ElementEventListener* listener);

/// Gives each of `items` its tooltip and `listener`, then adds it to `ring`
/// in order.
void addRingItems(GLRadialSubMenu* ring, std::span<GLSimpleElement* const> items, ElementEventListener* listener);

/// The brush panel of a menu whose ring sizes a brush and an eraser: on the
/// right of the screen, heard by `listener`, in the menu's panel group. The
/// menu deletes it.
[[nodiscard]] GLBrushPanel* addBrushPanel(GLElementsDelegate& menu, MenuEventListener* listener);

/// Opens `panel` for the brush or eraser item `item` (a slider) with the
/// size preview; nothing when either is missing.
void showBrushPanelFor(GLBrushPanel* panel, GLSimpleElement* item, bool eraser);

/// The stroke radius that a brush or eraser item's value gives, half of it
/// times the side of the brush picture: 0 for an item that is no slider.
[[nodiscard]] int brushItemRadius(const GLSimpleElement* item, int brushImageSide);

/// `panel`'s menu events as the shell's notices for the brush panel (8) or
/// the eraser panel (9), after the kind it is showing.
void reportBrushPanelVisibility(GLMenuEvent event, const GLBrushPanel* panel);

/// Fades `button` out (alpha 0) or in (alpha 1) over the usual 0.25 s, the
/// step merged with an opposite one still queued, and dims or undims its
/// sub-menu with it: an open one always, a closed one only when
/// `closedSubMenuToo`. Null is ignored. GL thread.
void fadeMenuButton(GLSimpleElement* button, bool out, bool closedSubMenuToo);
