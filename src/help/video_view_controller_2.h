#pragma once

#include "help/tutorial_screen.h"
#include "settings/widgets/page_control.h"

namespace help {

/// Page dots drawn as filled, bordered circles in two blues: the current
/// page lighter, the others darker.
class VideoPageControl final : public settings::PageControl {
public:
    explicit VideoPageControl(const ui::Rect& frame);

    static constexpr ui::Color kCurrent = ui::Color::rgb(53, 105, 155);
    static constexpr ui::Color kOther = ui::Color::rgb(24, 63, 102);
    static constexpr double kBorder = 4;

protected:
    void drawDot(ui::Painter& painter, ui::Point center, bool current) override;
    double spacing() const override { return 22; }
};

/// The tutorial pages screen: the ten tutorials with the older texts of the
/// tutorial table, in columns as on the tablet's tutorials screen (three a
/// page when higher than wide, four otherwise; one a page on a phone).
/// Tapping a picture opens the guide page at once; nothing is recorded.
class VideoViewController_2 final : public TutorialScreen {
public:
    explicit VideoViewController_2(bool tablet);

    void tutorialBtnPressed(int tag) override;
    void fitToScreen(ui::Size size);

protected:
    void viewDidLoad() override;
    void buildHeader(ui::View& view) override;
    void layOut(ui::Size size) override { fitToScreen(size); }
    std::shared_ptr<settings::PageControl> makePageDots(ui::Size size) override;

private:
    bool m_tablet;
};

}  // namespace help
