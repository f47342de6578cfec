#pragma once

#include "help/tutorial_screen.h"

namespace help {

/// The tablet's "Tutorials" screen: the mark and the "Tutorials" title at the
/// top left, a close button at the top right, and the ten tutorials in
/// columns of picture, title and description, two columns a page when the
/// window is higher than wide and three otherwise, a lone last column
/// centred. Tapping a picture opens the tutorial's guide page at once. The
/// screen keeps the timed usage event of the tutorials opened.
class VideoTutorialsController final : public TutorialScreen {
public:
    VideoTutorialsController();
    ~VideoTutorialsController() override;

    static constexpr double kColumnWidth = 256;
    static constexpr double kColumnGap = 52;
    static constexpr double kPictureInset = 50;
    static constexpr double kDescriptionInset = 24;

    const ui::Button& closeButton() const { return *m_closeButton; }
    const ui::ImageView& logo() const { return *m_logo; }
    const TutorialsUsage& usage() const { return m_usage; }

    void tutorialBtnPressed(int tag) override;
    void backToMainMenuPressed() override;
    /// Lays the columns out for a screen of `size`.
    void fitToScreen(ui::Size size);

protected:
    void viewDidLoad() override;
    void buildHeader(ui::View& view) override;
    void layOut(ui::Size size) override { fitToScreen(size); }
    std::shared_ptr<settings::PageControl> makePageDots(ui::Size size) override;

private:
    std::shared_ptr<ui::Button> m_closeButton;
    std::shared_ptr<ui::ImageView> m_hand;
    std::shared_ptr<ui::ImageView> m_logo;
    TutorialsUsage m_usage;
};

/// Lays out columns of entries page by page, as the tablet's tutorial
/// screens do: `perPage` columns of `step` points from `x0` on each page of
/// `pageWidth`, and a lone entry on the last page centred for a column of
/// `columnWidth`. Returns each entry's column left.
[[nodiscard]] std::vector<double> columnLefts(int count, int perPage, double x0, double step, double pageWidth,
                                              double columnWidth);

}  // namespace help
