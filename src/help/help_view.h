#pragma once

#include "help/key_takers.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

#include <memory>
#include <string>

namespace help {

/// A full-screen overlay that explains one tool: the screen dims, a
/// translucent box in the middle holds the tool's name and a short
/// instruction, and animated gesture pictures around the box show what to
/// do (a swipe, a pinch, taps, an arc; for Magic Crop a border handle and a
/// swipe of its own). A click anywhere fades it out and removes it; Escape
/// does the same, and wheel turns and other keys stop at it. Main thread.
class HelpView final : public ui::View, public KeyTaker {
public:
    /// Help types 0 Magic Crop, 1 Tone & Color, 2 Retouch, 3 Clone Stamp,
    /// 4 Move Me, 5 Filters, 6 Textures, 7 Frames; others show an empty
    /// box. `param1` is the x at which Magic Crop's border picture sits.
    HelpView(const ui::Rect& frame, int type, double param1, bool tablet);

    void showSwipe();
    void showPinch();
    void showSingleTap();
    void showDoubleTap();
    void showArc();
    void showMagicropHelp();
    void showMagicCropBorder();
    void showMagicCropSwipe();
    void closeView();

    static std::string getTitleForHelpType(int type);
    static std::string getTextForHelpType(int type);

    int helpType() const { return m_helpType; }
    double param1() const { return m_param1; }
    void setParam1(double value) { m_param1 = value; }
    /// Where later gesture pictures go; not owned, and not added.
    ui::View* contentView() const { return m_contentView; }
    void setContentView(ui::View* view) { m_contentView = view; }
    const ui::View& dimming() const { return *m_blackBackground; }
    const ui::ImageView& infoBox() const { return *m_backgroundImageView; }
    const ui::Label& titleLabel() const { return *m_titleLabel; }
    const ui::Label& textLabel() const { return *m_textLabel; }

    void touchesBegan(const std::vector<ui::Touch>& touches) override;
    void touchesEnded(const std::vector<ui::Touch>&) override {}
    bool wheel(const ui::WheelEvent& event) override;
    void takeKey(const ui::KeyEvent& key) override;
    bool takesKeys() const override { return window() != nullptr && !m_closing; }

    /// The box's width, and its height over the texts'.
    static constexpr double kBoxWidth = 330;
    static constexpr double kTextWidth = 270;

private:
    void showTextInfo();
    std::shared_ptr<ui::ImageView> hintPicture(const char* name, ui::Point center, double alpha);

    int m_helpType = 0;
    bool m_tablet = true;
    bool m_closing = false;
    double m_param1 = 0;
    std::shared_ptr<ui::View> m_blackBackground;
    std::shared_ptr<ui::ImageView> m_backgroundImageView;
    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::Label> m_textLabel;
    std::shared_ptr<ui::View> m_ownContent;
    ui::View* m_contentView = nullptr;
};

}  // namespace help
