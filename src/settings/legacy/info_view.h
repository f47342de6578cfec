#pragma once

#include "platform/run_loop.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

#include <memory>
#include <optional>
#include <string>

namespace settings {

/// The first form of the canvas information panel: a translucent bubble
/// with one text, or two texts one under the other, each with an optional
/// icon (the icon codes of the information panel). It fades in, stays for
/// the given delay and fades out; it never slides. One text without icon
/// sits on a background stretched to its width; otherwise the bubble takes
/// the size of a fixed background picture. Main thread.
class InfoView final : public ui::View {
public:
    /// Keeps the frame's origin and width; the height is the background's.
    explicit InfoView(const ui::Rect& frame);

    void showViewWithText(const std::string& text, int icon, bool animated, double delay = 0);
    void showViewWithFirstText(const std::string& first, int firstIcon, const std::optional<std::string>& second,
                               int secondIcon, bool animated, double delay = 0);
    void hideViewAnimated(bool animated);
    void needHideView();
    void needHideViewAnimated();
    void setAutoResizingByText(bool enabled);
    bool isAutoResizingByTextEnabled() const { return m_autoResizingByText; }

    const ui::Label& firstLabel() const { return *m_textLabel1; }
    const ui::Label& secondLabel() const { return *m_textLabel2; }
    const ui::ImageView& firstIconView() const { return *m_iconView1; }
    const ui::ImageView& secondIconView() const { return *m_iconView2; }
    /// The background in one fixed picture rather than stretched.
    bool isPanelMode() const { return m_leftBgView->isHidden(); }
    const ui::ImageView& background() const { return *m_centreBgView; }

private:
    void reloadIcon();
    void doAutoResize();
    void reArrangeViews();
    std::shared_ptr<ui::Label> makeLabel() const;
    double superviewWidth() const;

    std::shared_ptr<ui::ImageView> m_leftBgView;
    std::shared_ptr<ui::ImageView> m_rightBgView;
    std::shared_ptr<ui::ImageView> m_centreBgView;
    std::shared_ptr<ui::Label> m_textLabel1;
    std::shared_ptr<ui::Label> m_textLabel2;
    std::shared_ptr<ui::ImageView> m_iconView1;
    std::shared_ptr<ui::ImageView> m_iconView2;
    bool m_autoResizingByText = false;
    int m_icon1 = 0;
    int m_icon2 = 0;
    platform::DelayedCalls m_delayed;
};

}  // namespace settings
