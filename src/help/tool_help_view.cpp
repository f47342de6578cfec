/*
 * Builds a tool's help panel in one pass: the constructor calls viewDidLoad, which finds the
 * tool's rows in a fixed table, measures them and then places icons, labels and separators. The
 * rows are kept in parallel arrays of texts, icon names, row heights and text heights, matched by
 * index. Measuring depends on the panel's width, so the panel gets its natural frame before a row
 * is measured and its final height after the last one is placed. A touch or Escape takes the view
 * off its superview.
 */
#include "help/tool_help_view.h"

#include "platform/localization.h"
#include "settings/bundle_images.h"

#include <cmath>
#include <span>

namespace help {

namespace {

struct Row {
    const char* text;
    /// Blanks put after the localised text.
    const char* padding;
    const char* icon;
};

struct ToolRows {
    std::uint16_t tool;
    const char* title;
    std::vector<Row> rows;
};

constexpr const char* kNone = "";
constexpr const char* kFive = "     ";
constexpr const char* kSeven = "       ";

// The table is built on the first call and kept for the life of the program. Its strings are
// localisation keys, translated when a panel is made. A blank at the end of a key belongs to it:
// tool 3 uses "Make adjustments to it " and tool 7 the same words without the blank, so trimming
// one changes what is looked up.
const std::vector<ToolRows>& toolRows()
{
    static const std::vector<ToolRows> tools = {
        {1, "Retouch tool",
         {{"Mark the area or object", kNone, "help_mark_area.png"},
          {"To start retouching, tap the screen", kFive, "help_single_tap.png"}}},
        {2, "Magic Crop tool",
         {{"To crop/uncrop, drag the photo frame", kSeven, "help_drag_border.png"},
          {"To straighten, swipe outside the photo frame", kNone, "help_swipe.png"}}},
        {3, "Move Me tool",
         {{"Mark the object", kNone, "help_mark_area.png"},
          {"Move or copy it", kNone, "move_help_icon.png"},
          {"Make adjustments to it ", kNone, "edge_help_icon.png"},
          {"Merge it with the background, duplicate it, or move to another photo", kNone, "merge_help_icon.png"}}},
        {4, "Filters tool",
         {{"Select the filter", kNone, "filter_help_icon.png"},
          {"Make adjustments to it ", kNone, "strength_help_icon.png"},
          {"Apply the changes made", kSeven, "apply.png"}}},
        {5, "Tone&Color tool",
         {{"Select the adjustment", kNone, "auto_levels_help_icon.png"},
          {"Swipe right/left to increase/decrease it", kNone, "help_swipe.png"}}},
        {6, "Clone Stamp tool",
         {{"Select the source area", kFive, "source_area.png"}, {"Start cloning", kSeven, "start_clone.png"}}},
        {7, "Textures tool",
         {{"Select the texture", kNone, "tex_water.png"},
          {"Make adjustments to it", kNone, "transform_help_icon.png"},
          {"Apply the texture", kNone, "apply.png"}}},
        {8, "Frames tool",
         {{"Select the frame", kNone, "help_text_icon.png"},
          {"Make adjustments to it", kNone, "frame_size_help_icon.png"},
          {"Apply the changes made", kSeven, "apply.png"}}},
    };
    return tools;
}

}  // namespace

// The tool number and the tablet flag must be set before the body runs, since viewDidLoad picks
// the rows by the one and font() the text size by the other.
ToolHelpView::ToolHelpView(const ui::Rect& frame, std::uint16_t tool, bool tablet)
    : ui::View(frame), m_toolName(tool), m_tablet(tablet)
{
    viewDidLoad();
}

ui::Font ToolHelpView::font() const { return ui::Font::named("HelveticaNeue", m_tablet ? 16 : 14); }

// Leaves the result in m_imageHeight as well, which is where getRowHeight reads it. The row is not
// range-checked here.
double ToolHelpView::getImageSizeForRow(int row)
{
    m_imageHeight = settings::imageNamed(m_tableImgArray[static_cast<size_t>(row)]).size().height;
    return m_imageHeight;
}

double ToolHelpView::getTextHight(int row)
{
    const std::string& text = m_tableData[static_cast<size_t>(row)];
    if (text.empty()) {
        m_textHeight = 40;
        return m_textHeight;
    }
    ui::Label label;
    label.setFont(font());
    label.setNumberOfLines(0);
    label.setText(text);
    // Needs m_bgImgView to exist with its width set. The later change of the panel's frame keeps
    // that width, so calling this again after the build measures against the same value.
    const double width = 0.6 * m_bgImgView->frame().width;
    // The height is rounded up so that no part of a line is lost, then 20 is added: a measured
    // 33.4 becomes 34 + 20 = 54.
    m_textHeight = std::ceil(label.sizeThatFits({width, 1000}).height) + 20;
    return m_textHeight;
}

// Both calls are made for the members they set, not for their return values. An icon 64 high
// beside a text height of 54 gives a row of 64.
double ToolHelpView::getRowHeight(int row)
{
    getImageSizeForRow(row);
    getTextHight(row);
    return m_imageHeight > m_textHeight ? m_imageHeight : m_textHeight;
}

bool ToolHelpView::shouldAutorotateToInterfaceOrientation(int orientation) const
{
    return m_tablet || orientation == 1;
}

void ToolHelpView::viewDidLoad()
{
    // Keeps the size that was passed in but moves the view to its superview's origin.
    setFrame({0, 0, bounds().width, bounds().height});
    setBackgroundColor(ui::Color::white(0, 0.5));
    setAutoresizingMask(ui::KFlexibleSize);

    // When no entry has the number, the title and the arrays stay empty, the loops below do
    // nothing and the panel ends with height 0.
    for (const ToolRows& entry : toolRows()) {
        if (entry.tool != m_toolName)
            continue;
        m_toolStringName = platform::localized(entry.title);
        for (const Row& row : entry.rows) {
            // The padding is added after the lookup, so it never becomes part of the key.
            m_tableData.push_back(platform::localized(row.text) + row.padding);
            m_tableImgArray.emplace_back(row.icon);
        }
    }

    // The panel's picture stretches to the rows between its rounded ends.
    constexpr double kPanelCap = 16;
    const ui::Image background =
        settings::imageNamed("blue_bg.png").resizable({kPanelCap, kPanelCap, kPanelCap, kPanelCap});
    const ui::Size natural = background.size();
    m_bgImgView = ui::make<ui::ImageView>(background);
    // This first frame only has to supply the width for getTextHight; the height and position are
    // replaced once the rows are known.
    m_bgImgView->setFrame({std::trunc((bounds().width - natural.width) / 2), std::trunc((bounds().height - natural.height) / 2),
                           natural.width, natural.height});
    const double P = natural.width;
    for (int i = 0; i < int(m_tableData.size()); ++i) {
        m_rowArray.push_back(getRowHeight(i));
        m_textHeightArray.push_back(getTextHight(i));
    }
    // The gap comes from the same picture for every tool, whichever icons its rows use. A picture
    // 50 high gives 25 on a tablet and trunc(12.5) = 12 otherwise.
    const double g = std::trunc(settings::imageNamed("help_swipe.png").size().height * (m_tablet ? 0.5 : 0.25));
    const ui::Image line = settings::imageNamed("blue_line.png");
    double y = g;
    double total = 0;
    for (size_t i = 0; i < m_tableData.size(); ++i) {
        const ui::Image image = settings::imageNamed(m_tableImgArray[i]);
        auto icon = ui::make<ui::ImageView>(image);
        auto cell = ui::make<ui::View>(ui::Rect{0, std::trunc(y), 0.35 * P, image.size().height});
        icon->setFrame({std::trunc((cell->frame().width - image.size().width) / 2), 0, image.size().width,
                        image.size().height});
        cell->addSubview(icon);
        m_bgImgView->addSubview(cell);

        const ui::Rect c = cell->frame();
        // With P = 400 the cell is 140 wide and the label 400 - (140 + 21) = 239, close to the 240
        // that getTextHight measures with. A change to either share has to be matched in the
        // other.
        auto label = ui::make<ui::Label>(
            ui::Rect{std::trunc(c.x + c.width), std::trunc(y), P - (c.width + 0.15 * c.width), m_textHeightArray[i]});
        label->setFont(font());
        label->setTextColor(ui::Color::white(1));
        label->setTextShadow(ui::Color::white(0), {1, 1});
        label->setAlignment(ui::TextAlignment::KLeft);
        label->setNumberOfLines(0);
        label->setText(m_tableData[i]);
        m_bgImgView->addSubview(label);

        const ui::Rect l = label->frame();
        // The shorter of the two is centred against the taller: a cell 64 high beside a label 40
        // high moves the label down by 12.
        if (c.height > l.height)
            label->setFrame({std::trunc(l.x), std::trunc(l.y + (c.height - l.height) / 2), l.width, l.height});
        else
            cell->setFrame({std::trunc(c.x), std::trunc(c.y + std::trunc((l.height - c.height) / 2)), c.width, c.height});

        // A gap goes on each side of the separator. With g = 12 and rows of 60 and 40, the first
        // row starts at 12, the line lies at 84, the second row starts at 96 and the total is 84 +
        // 64 = 148.
        y += m_rowArray[i] + g;
        if (i + 1 < m_tableData.size()) {
            auto separator = ui::make<ui::ImageView>(line);
            separator->setFrame({0, std::trunc(y), P, line.size().height});
            m_bgImgView->addSubview(separator);
            m_separators.push_back(separator);
        }
        y += g;
        total += m_rowArray[i] + 2 * g;
        m_labels.push_back(label);
        m_cells.push_back(cell);
    }
    m_bgImgView->setFrame({0, 0, P, total});
    m_bgImgView->setCenter({bounds().width / 2, bounds().height / 2});
    const ui::Rect f = m_bgImgView->frame();
    // Centring can give half units, so the origin is cut back to whole ones: a panel 148 high in a
    // view 601 high moves from 226.5 to 226.
    m_bgImgView->setFrame({std::trunc(f.x), std::trunc(f.y), f.width, f.height});
    m_bgImgView->setAutoresizingMask(ui::KFlexibleMargins);
    addSubview(m_bgImgView);
}

void ToolHelpView::touchesBegan(const std::vector<ui::Touch>&) { removeFromSuperview(); }

bool ToolHelpView::wheel(const ui::WheelEvent&) { return true; }

void ToolHelpView::takeKey(const ui::KeyEvent& key)
{
    if (key.key == ui::Key::KEscape)
        removeFromSuperview();
}

}  // namespace help
