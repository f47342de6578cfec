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

/// The small translucent panel over the top of the canvas that briefly shows
/// one or two short texts, each with an optional icon: the zoom while
/// zooming, a crop size and angle, a tool's name, "Original Image". It fades
/// in, stays for the given delay and fades out by itself; on a tablet it also
/// slides down from above its place as it comes and back up as it goes.
///
/// One text without icon sits on a background stretched to the panel's
/// width; with an icon, or with two texts, the panel takes the size of a
/// fixed background picture and centres itself in its superview.
///
/// Main thread. The delayed hide is a timer of the main run loop that the
/// next show cancels.
class InfoView2 final : public ui::View {
public:
    /// Keeps the frame's origin and width; the height is the background's.
    explicit InfoView2(const ui::Rect& frame, const PictureDevice& device = PictureDevice::current());

    /// One text. A delay of 0 keeps the panel up until it is hidden.
    void showViewWithText(const std::string& text, int icon, bool animated, double delay = 0);
    /// Two texts; without `second` this is the one-text form.
    void showViewWithFirstText(const std::string& first, int firstIcon, const std::optional<std::string>& second,
                               int secondIcon, bool animated, double delay = 0);
    /// Fades out over 0.3 s when animated, else turns transparent at once.
    void hideViewAnimated(bool animated);
    void needHideView();
    void needHideViewAnimated();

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
    /// The width kept for the first text when two are shown.
    double textWidth1() const { return m_textWidth1; }
    bool isHideScheduled() const { return !m_delayed.isEmpty(); }

private:
    void reloadIcon();
    void doAutoResize();
    void reArrangeViews();
    /// Fits the first label to its text inside the bounds; its width.
    double fitFirstLabel();
    double superviewWidth() const;
    std::shared_ptr<ui::Label> makeLabel() const;

    PictureDevice m_device;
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
    double m_textWidth1 = 0;
    /// How far the panel stands above its place while it slides (tablet).
    double m_lifted = 0;
    platform::DelayedCalls m_delayed;
};

}  // namespace settings
