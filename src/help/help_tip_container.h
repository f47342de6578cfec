#pragma once

#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace help {

/// The bubble picture of a tip.
enum class HelpTipBubbleType : std::uint16_t {
    KBlueBig = 0,
    KBlueMedium = 1,
    KBlueSmall = 2,
    KRedBig = 3,
    KRedMedium = 4,
    KRedSmall = 5,
};

/// How a tip is tied to the control it explains: 0 to 8 by an arrow (the
/// arrow's corner and the bubble's side differ), 9 by a gesture icon over a
/// bubble centred on the rectangle's origin, 10 and 11 a plain bubble so
/// centred.
enum class HelpTipPlacement : std::uint16_t {
    KArrowRightBelow = 0,
    KArrowLeftBelow = 1,
    KArrowLeftBelowSteep = 2,
    KArrowUnder = 3,
    KArrowRightAbove = 4,
    KArrowRightAboveLow = 5,
    KDoubleArrowRightAbove = 6,
    KArrowLeftAbove = 7,
    KArrowOver = 8,
    KWithIcon = 9,
    KPlain = 10,
    KPlainSmall = 11,
};

/// The gesture icon of placement 9; `setIndexForBubbleWithIcon` chooses
/// between two icons for kinds 1, 2 and 8.
enum class HelpTipIconKind : std::uint16_t {
    KTap = 0,
    KSwipeOrMark = 1,
    KSwipeOrDragBorder = 2,
    KCursor = 3,
    KSingleTap = 4,
    KSingleTap2 = 5,
    KMark = 6,
    KMark2 = 7,
    KDoubleTapOrMark = 8,
};

/// How `HelpTip` lays its text into the bubble; also the label's tag.
enum class HelpTipTextLayout : int {
    KFull = 0,
    KFullWide = 1,
    KInCircle = 2,
    KBelowArrow = 3,
    KAboveArrow = 4,
    KBelowIcon = 5,
};

/// The show and hide mode that fades the gesture icon with the bubble; any
/// other mode fades the arrow with it.
inline constexpr int kTipModeIcon = 4;

/// The body of a tip: the bubble picture and its text.
class HelpTip : public ui::View {
public:
    HelpTip() = default;
    explicit HelpTip(const ui::Rect& frame) : ui::View(frame) {}

    /// Takes the picture's size at (x, y) and shows the picture; a null
    /// picture leaves the view as it is.
    void initWithImage(const ui::Image& image, int x, int y);
    /// The rectangle the text is wrapped in for `layout`.
    [[nodiscard]] ui::Rect defineTextBlockFrameByTipType(HelpTipTextLayout layout) const;
    /// Makes the text label and places it for `layout`.
    void setText(const std::string& text, HelpTipTextLayout layout);
    /// Shows the text inside the circle of the bubble instead, below four
    /// empty lines.
    void setRoundedText(const std::string& text);

    /// The text label; null before `setText`.
    ui::Label* textBlockLabel() const { return m_textBlockLabel.get(); }

private:
    std::shared_ptr<ui::Label> m_textBlockLabel;
};

/// Text drawn inside a circle: each line as wide as the circle's chord at
/// its height. The circle is the view's centred square, 20 points inside on
/// every side.
class CTCircleView : public ui::View {
public:
    explicit CTCircleView(std::string text);
    const std::string& string() const { return m_string; }
    void setString(std::string text);

protected:
    void draw(ui::Painter& painter, const ui::Rect& dirty) override;

private:
    std::string m_string;
};

/// One hint on screen: a bubble with a short text, tied to a control by an
/// arrow or, for a gesture, by an icon over the bubble. The container covers
/// its owner's whole frame, so every rectangle it is given is in the owner's
/// points; it takes no touches unless its owner turns them on.
///
/// Built once with `initHelpTip`, transparent until `showHelpTip`; hiding
/// leaves it in place, and its owner removes it. Main thread.
class HelpTipContainer : public ui::View {
public:
    explicit HelpTipContainer(const ui::Rect& ownerFrame);

    /// Chooses between the two icons of some icon kinds; before `initHelpTip`.
    void setIndexForBubbleWithIcon(int index) { m_bubbleWithIconIndex = index; }
    /// Builds the tip for the control at `source`: the bubble of `bubble`
    /// with `text`, tied to it as `placement` says. A placement above 11
    /// builds nothing.
    void initHelpTip(HelpTipIconKind icon, HelpTipBubbleType bubble, const std::string& text,
                     HelpTipPlacement placement, const ui::Rect& source);
    /// Moves the bubble off `controls` along its arrow, which grows so that
    /// it still runs from the control to the bubble. Where that cannot clear
    /// it inside the container, the nearest clear place with the arrow
    /// stretched one way only, or shortened by up to half, is taken; failing
    /// that, the nearest clear place right beside the control, where the
    /// arrow is dropped. A bubble that no such place clears stays where it
    /// was built. A tip without an arrow moves, with its icon, to the nearest
    /// clear place. A place must also pass `alsoClear`, when given, which
    /// sees the bubble's frame there. Says whether the bubble ends clear.
    bool keepClearOf(std::span<const ui::Rect> controls,
                     const std::function<bool(const ui::Rect&)>& alsoClear = {});
    /// What another bubble must leave uncovered for this tip to be read:
    /// its text's lines and its gesture icon, in the container's points.
    [[nodiscard]] std::vector<ui::Rect> readableParts() const;
    /// Mode `kTipModeIcon` fades in the bubble and its icon, any other mode
    /// the bubble and its arrow. The tool number is not used.
    void showHelpTip(int mode, int tool = 0);
    void hideHelpTip(int mode);

    void showArrowAndBubble();
    void showIconAndBubble();
    void hideArrowAndBubble();
    void hideIconAndBubble();
    /// The bubble pops in, or shrinks away.
    void animateShow();
    void animateHide();
    void animateIconSingleTap();
    void animateIconDoubleTap();
    void animateIconLeftAndRight();
    void removeAnimationIconLeftAndRight();
    /// Replaces the bubble with an empty one at the container's centre.
    void initMainMenuTip();

    /// True from creation until a show sequence has ended, and again once an
    /// icon animation starts.
    [[nodiscard]] bool checkIfAnimationIsInProgress() const { return m_animationInProgress; }
    void setAnimationInProgress(bool value) { m_animationInProgress = value; }

    HelpTip* helpTipView() const { return m_helpTipView.get(); }
    ui::ImageView* tipArrowView() const { return m_tipArrowView.get(); }
    ui::ImageView* helpTipIconView() const { return m_helpTipIconView.get(); }
    const ui::Rect& sourceObjectRect() const { return m_sourceObjectRect; }

    /// Removes the container (when its owner lets it take touches).
    void touchesBegan(const std::vector<ui::Touch>& touches) override;

private:
    void buildWithArrow(HelpTipPlacement placement, const ui::Image& bubble, const std::string& text);
    void buildWithIcon(const ui::Image& icon, const ui::Image& bubble, const std::string& text);
    void buildPlain(const ui::Image& bubble, const std::string& text, HelpTipTextLayout layout);
    ui::Image iconFor(HelpTipIconKind kind, bool* buildsNothing) const;
    void setQuadrantMasks(ui::Point origin);
    void keepBubbleInside();
    /// Moves the bubble and its icon together; the arrow stays.
    void moveBubbleBy(double dx, double dy);
    /// Moves the bubble and its icon to the nearest place that `clear`
    /// accepts; leaves them where nothing near is, and says whether they moved.
    bool moveToNearestClearPlace(std::span<const ui::Rect> controls,
                                 const std::function<bool(const ui::Rect&)>& clear);

    std::shared_ptr<HelpTip> m_helpTipView;
    std::shared_ptr<ui::ImageView> m_tipArrowView;
    std::shared_ptr<ui::ImageView> m_helpTipIconView;
    ui::Rect m_sourceObjectRect;
    int m_bubbleWithIconIndex = 0;
    bool m_animationInProgress = true;
};

}  // namespace help
