#pragma once

#include "help/key_takers.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace help {

/// A short help panel for one tool over the dimmed screen: the tool's steps
/// in rows, an icon on the left and the text on the right, a thin line
/// between rows, the panel centred. A click anywhere, or Escape, takes it
/// away at once; wheel turns and other keys stop at it. Built completely
/// when made. Main thread.
class ToolHelpView final : public ui::View, public KeyTaker {
public:
    /// Tools 1 Retouch, 2 Magic Crop, 3 Move Me, 4 Filters, 5 Tone & Color,
    /// 6 Clone Stamp, 7 Textures, 8 Frames; any other number gives an empty
    /// panel. `tablet` picks the tablet's fonts and spacing.
    ToolHelpView(const ui::Rect& frame, std::uint16_t tool, bool tablet);

    std::uint16_t toolName() const { return m_toolName; }
    const std::string& toolStringName() const { return m_toolStringName; }
    const std::vector<std::string>& rowTexts() const { return m_tableData; }
    const std::vector<double>& rowHeights() const { return m_rowArray; }
    const std::vector<double>& textHeights() const { return m_textHeightArray; }
    ui::ImageView& panel() const { return *m_bgImgView; }
    const std::vector<std::shared_ptr<ui::Label>>& labels() const { return m_labels; }
    const std::vector<std::shared_ptr<ui::View>>& iconCells() const { return m_cells; }
    const std::vector<std::shared_ptr<ui::ImageView>>& separators() const { return m_separators; }

    /// The natural height of row `row`'s icon.
    double getImageSizeForRow(int row);
    /// The measured height of row `row`'s text: 40 for no text, else its
    /// height in 0.6 of the panel's width plus 20.
    double getTextHight(int row);
    /// The larger of the two.
    double getRowHeight(int row);
    /// A phone's panel is laid out for portrait only.
    bool shouldAutorotateToInterfaceOrientation(int orientation) const;

    void touchesBegan(const std::vector<ui::Touch>& touches) override;
    bool wheel(const ui::WheelEvent& event) override;
    void takeKey(const ui::KeyEvent& key) override;
    bool takesKeys() const override { return window() != nullptr; }

private:
    void viewDidLoad();
    ui::Font font() const;

    std::uint16_t m_toolName = 0;
    bool m_tablet = true;
    double m_textHeight = 0;
    double m_imageHeight = 0;
    std::string m_toolStringName;
    std::vector<double> m_rowArray;
    std::vector<double> m_textHeightArray;
    std::vector<std::string> m_tableData;
    std::vector<std::string> m_tableImgArray;
    std::shared_ptr<ui::ImageView> m_bgImgView;
    std::vector<std::shared_ptr<ui::Label>> m_labels;
    std::vector<std::shared_ptr<ui::View>> m_cells;
    std::vector<std::shared_ptr<ui::ImageView>> m_separators;
};

}  // namespace help
