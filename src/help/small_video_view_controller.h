#pragma once

#include "help/tutorial_screen.h"

namespace help {

/// Told when the tutorials screen turns, so that the screen under it can
/// lay itself out for the new orientation (1 portrait, 3 landscape).
class SmallAboutViewDelegate {
public:
    virtual ~SmallAboutViewDelegate() = default;
    virtual void rotateFirstScreenView(int orientation) = 0;
};

/// The phone's "Tutorials" screen: a dark header bar with the title and a
/// close button, one tutorial per page (the picture with its tool icon over
/// it, the title and the description below it in portrait, beside it in
/// landscape) and page dots. Tapping a picture marks it for 0.8 s, then
/// opens the tutorial's guide page. The screen keeps the timed usage event
/// of the tutorials opened while it is shown.
class SmallVideoViewController final : public TutorialScreen {
public:
    SmallVideoViewController();
    ~SmallVideoViewController() override;

    SmallAboutViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(SmallAboutViewDelegate* delegate) { m_delegate = delegate; }

    const std::vector<std::shared_ptr<ui::ImageView>>& toolIcons() const { return m_toolIconsArray; }
    const ui::Button& closeButton() const { return *m_closeButton; }
    const ui::Label& titleLabel() const { return *m_titleLabel; }
    const TutorialsUsage& usage() const { return m_usage; }
    bool isLandscape() const { return m_landscape; }

    void tutorialBtnPressed(int tag) override;
    void backToMainMenuPressed() override;

protected:
    void viewDidLoad() override;
    void buildHeader(ui::View& view) override;
    void layOut(ui::Size size) override;
    std::shared_ptr<settings::PageControl> makePageDots(ui::Size size) override;
    void rotated(ui::Size size) override;

private:
    void fitToScreen(ui::Size size);
    void fitToScreenInLandscapeMode(ui::Size size);

    std::vector<std::shared_ptr<ui::ImageView>> m_toolIconsArray;
    std::shared_ptr<ui::Button> m_closeButton;
    std::shared_ptr<ui::Label> m_titleLabel;
    TutorialsUsage m_usage;
    SmallAboutViewDelegate* m_delegate = nullptr;
    bool m_landscape = false;
    bool m_opening = false;
};

}  // namespace help
