#pragma once

#include "platform/run_loop.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"
#include "settings/bundle_images.h"

#include <memory>
#include <optional>
#include <string>

namespace settings {

/// The icon shown before a text of the information panel.
enum InfoIcon : int {
    KInfoIconNone = 0,
    KInfoIconZoom = 1,   ///< a zoom percentage
    KInfoIconRatio = 2,  ///< a size in pixels, "width x height"
    KInfoIconAngle = 3,  ///< an angle in degrees
};

/// The pictures of one form of the panel.
struct InfoPanelPictures {
    /// The stretchable background: its ends and the middle between them.
    const char* leftSide;
    const char* rightSide;
    const char* centre;
    /// Fixed backgrounds: one text after a zoom or angle icon, one text after
    /// a size icon, and two texts.
    const char* smallPanel;
    const char* bigPanel;
    const char* twoTexts;
};

/// What both forms of the translucent information panel over the canvas
/// share: one or two short texts, each with an optional icon, on a
/// background that is stretched for one text without icon and is a fixed
/// picture otherwise; a fade in and a hide after a delay. The forms differ
/// in their pictures, their type, where the texts stand and how the panel
/// comes and goes.
///
/// Main thread. The delayed hide is a timer of the main run loop that the
/// next show cancels.
class InfoPanel : public ui::View {
public:
    /// One text. A delay of 0 keeps the panel up until it is hidden.
    void showViewWithText(const std::string& text, int icon, bool animated, double delay = 0);
    /// Two texts; without `second` this is the one-text form.
    virtual void showViewWithFirstText(const std::string& first, int firstIcon,
                                       const std::optional<std::string>& second, int secondIcon, bool animated,
                                       double delay = 0) = 0;
    void hideViewAnimated(bool animated);
    virtual void needHideView() = 0;
    virtual void needHideViewAnimated() = 0;

    /// Sizes the panel to its text: one text without icon gets a background
    /// just wide enough, centred in the superview.
    void setAutoResizingByText(bool enabled);
    bool isAutoResizingByTextEnabled() const { return m_autoResizingByText; }

    // What is shown, for the screens' tests.
    const ui::Label& firstLabel() const { return *m_textLabel1; }
    const ui::Label& secondLabel() const { return *m_textLabel2; }
    const ui::ImageView& firstIconView() const { return *m_iconView1; }
    const ui::ImageView& secondIconView() const { return *m_iconView2; }
    /// The background in one fixed picture rather than stretched.
    bool isPanelMode() const { return m_leftBgView->isHidden(); }
    const ui::ImageView& background() const { return *m_centreBgView; }
    bool isHideScheduled() const { return !m_delayed.isEmpty(); }

protected:
    /// Keeps the frame's origin and width; the height is the background's.
    /// The labels are the frame's size, centred; the form gives them their type.
    InfoPanel(const ui::Rect& frame, const InfoPanelPictures& pictures, const PictureDevice& device);

    /// The texts; the second label shows only with a second text.
    void setTexts(const std::string& first, const std::optional<std::string>& second);
    /// The icons' pictures and the background that goes with them.
    void reloadIcon();
    /// Sizes the panel to its one text, when it has one.
    void doAutoResize();
    /// The form's own sizing to a first text of `text`'s size.
    virtual void resizeToText(ui::Size text) = 0;
    /// Shows the panel transparent when it was hidden.
    void unhideTransparent();
    /// Cancels a pending hide and, for a delay other than 0, hides again after it.
    void scheduleHide(double delay, bool animated);
    /// Whether a show of these icons sizes the panel to its text.
    bool resizesFor(int firstIcon, int secondIcon, bool twoTexts) const;
    double superviewWidth() const;
    /// The ends' and the middle's background at the panel's width.
    void stretchCentre();

    PictureDevice m_device;
    InfoPanelPictures m_pictures;
    std::shared_ptr<ui::ImageView> m_leftBgView;
    std::shared_ptr<ui::ImageView> m_rightBgView;
    std::shared_ptr<ui::ImageView> m_centreBgView;
    std::shared_ptr<ui::Label> m_textLabel1;
    std::shared_ptr<ui::Label> m_textLabel2;
    std::shared_ptr<ui::ImageView> m_iconView1;
    std::shared_ptr<ui::ImageView> m_iconView2;
    bool m_autoResizingByText = false;
    int m_icon1 = KInfoIconNone;
    int m_icon2 = KInfoIconNone;
    platform::DelayedCalls m_delayed;
};

}  // namespace settings
