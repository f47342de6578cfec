/*
 * Shows a titled column of choices and reports one answer. The constructor does the whole layout:
 * it measures the title, derives the list's top and height from it and from the button picture,
 * and sizes the panel to fit. The dialog is its own table's data source and delegate, so a tapped
 * row ends in choose. Both choose and touchesBegan check and set m_answered, so whichever comes
 * first gives the answer and later touches are ignored.
 */
#include "settings/legacy/dialog_box.h"

#include "platform/ui/animation.h"
#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "settings/bundle_images.h"

#include <cmath>

namespace settings {

namespace {

constexpr double kTitleInset = 30;
constexpr double kTitleTop = 28;
constexpr double kFadeIn = 0.3;

}  // namespace

DialogBox::DialogBox(const ui::Rect& frame, std::vector<std::string> data, std::string title)
    : ui::View(frame), m_tableData(std::move(data)), m_tableTitle(std::move(title))
{
    // Keeps the size given but moves the origin to that of the bounds, so the dialog covers its
    // host from the corner.
    setFrame(bounds());
    setBackgroundColor(ui::Color::clear());
    auto top = ui::make<ui::ImageView>(imageNamed("dialog_bg_top.png"));
    const ui::Size topSize = top->sizeThatFits({});
    top->setFrame({0, 0, topSize.width, topSize.height});

    auto titleLabel = ui::make<ui::Label>(ui::Rect{kTitleInset, kTitleTop, topSize.width - 2 * kTitleInset, 0});
    titleLabel->setFont(ui::Font::named("HelveticaNeue-Bold", 14));
    titleLabel->setTextColor(ui::Color::white(1));
    titleLabel->setTextShadow(ui::Color::white(0), {1, 1});
    titleLabel->setNumberOfLines(0);
    titleLabel->setAlignment(ui::TextAlignment::KCenter);
    titleLabel->setText(m_tableTitle);
    // Measured at the label's full width with practically no height limit, so a long title wraps
    // over as many lines as it needs.
    const ui::Size fitted = titleLabel->sizeThatFits({topSize.width - 2 * kTitleInset, 1e6});
    // The y where the list begins: a title 33.4 points high gives 34 + 28 = 62.
    const float d = static_cast<float>(std::ceil(fitted.height) + kTitleTop);

    const ui::Size button = imageNamed("dialog_btn.png").size();
    // The 10 extra points are the gap between buttons; cellForRow places the picture 5 points
    // down, which splits them evenly.
    const double rowHeight = button.height + 10;
    const double listHeight = rowHeight * static_cast<double>(m_tableData.size());
    // With the list at 62 and three buttons 40 high, the rows take 3 * 50 = 150 and the panel is
    // 62 + 150 + 35 = 247 points high.
    m_panel = ui::make<ui::View>(ui::Rect{0, 0, topSize.width, d + listHeight + 35});
    m_panel->setAutoresizingMask(ui::KFlexibleMargins);
    m_panel->setCenter(bounds().center());
    addSubview(m_panel);
    auto bottom = ui::make<ui::ImageView>(imageNamed("dialog_bg_bottom.png"));
    const ui::Size bottomSize = bottom->sizeThatFits({});
    const double panelHeight = m_panel->bounds().height;
    bottom->setFrame({0, panelHeight - bottomSize.height, bottomSize.width, bottomSize.height});
    auto middle = ui::make<ui::ImageView>(imageNamed("dialog_bg_middle.png"));
    // Fills what the top and bottom pictures leave. A panel shorter than the two together gets a
    // middle of height 0, not a negative one.
    middle->setFrame({0, topSize.height, topSize.width, std::max(0.0, panelHeight - topSize.height - bottomSize.height)});
    m_panel->addSubview(top);
    m_panel->addSubview(bottom);
    m_panel->addSubview(middle);
    titleLabel->setFrame({std::trunc((topSize.width - std::ceil(fitted.width)) / 2), kTitleTop, std::ceil(fitted.width),
                          std::ceil(fitted.height)});
    // Added after the three background pictures so that the title is drawn over them.
    m_panel->addSubview(titleLabel);

    m_table = ui::make<ui::TableView>(ui::Rect{30, d, topSize.width - 60, listHeight}, ui::TableStyle::KPlain);
    // The table is exactly as high as its rows together, so there is nothing to scroll to.
    m_table->setScrollEnabled(false);
    m_table->setBackgroundColor(ui::Color::clear());
    m_table->setSeparatorColor(ui::Color::clear());
    m_table->setRowHeight(rowHeight);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_panel->addSubview(m_table);
    m_table->reloadData();
}

DialogBox::~DialogBox()
{
    // The constructor always makes the table, so no null check is needed. The links are cut
    // because the shared table may outlive the dialog.
    m_table->setDataSource(nullptr);
    m_table->setDelegate(nullptr);
}

std::shared_ptr<ui::TableViewCell> DialogBox::cellForRow(ui::TableView& table, ui::IndexPath path)
{
    // The identifier is unique to a row, so a reused cell already carries the right text and is
    // returned untouched. A common identifier would bring back another row's label.
    const std::string identifier = "row" + std::to_string(path.row) + "section" + std::to_string(path.section);
    if (std::shared_ptr<ui::TableViewCell> reused = table.dequeueReusableCell(identifier))
        return reused;
    auto cell = ui::make<ui::TableViewCell>(identifier);
    cell->setSelectedBackgroundColor(ui::Color::clear());
    auto picture = ui::make<ui::ImageView>(imageNamed("dialog_btn.png"));
    picture->setHighlightedImage(imageNamed("dialog_btn_pressed2.png"));
    const ui::Size size = picture->sizeThatFits({});
    const double width = table.bounds().width;
    // Placed in the row's own points: the cell's content takes the row's size only when it is laid out.
    picture->setFrame({std::trunc((width - size.width) / 2), 5, size.width, size.height});
    auto label = ui::make<ui::Label>(picture->bounds());
    label->setFont(ui::Font::named("HelveticaNeue-Bold", 14));
    label->setTextColor(ui::Color::white(0.27));
    label->setTextShadow(ui::Color::white(1), {1, 1});
    label->setAdjustsFontSizeToFitWidth(true);
    label->setAlignment(ui::TextAlignment::KCenter);
    label->setText(m_tableData[static_cast<std::size_t>(path.row)]);
    picture->addSubview(label);
    cell->contentView().addSubview(picture);
    return cell;
}

void DialogBox::ShowViewAnimatedInView(ui::View& view)
{
    // The starting alpha is set outside any running animation, so the fade begins from 0.
    // shared_from_this requires the dialog to be owned by a shared pointer.
    ui::performWithoutAnimation([this] { setAlpha(0); });
    view.addSubview(shared_from_this());
    ui::animate(kFadeIn, [this] { setAlpha(1); });
}

void DialogBox::choose(int row)
{
    if (m_answered)
        return;
    // Set before the delegate is called, so a second tap during the closing animation, or from
    // within the callback, is not reported.
    m_answered = true;
    if (m_delegate)
        m_delegate->DidSelectElementInDialogBox(tag(), row);
    // The completion blocks carry this reference, which keeps the view alive through both steps,
    // 0.1 and then 0.25 seconds, until it is removed.
    const std::shared_ptr<ui::View> self = shared_from_this();
    ui::animate(0.1, [this] {
        setAlpha(0.65);
        setTransform(ui::Transform::scale(0.95, 0.95));
    }, [self](bool) {
        ui::animate(0.25, [self] {
            self->setAlpha(0);
            self->setTransform(ui::Transform::scale(1.3, 1.3));
        }, [self](bool) { self->removeFromSuperview(); });
    });
}

void DialogBox::touchesBegan(const std::vector<ui::Touch>&)
{
    if (!m_hideOnTouch || m_answered)
        return;
    m_answered = true;
    // Taken before the callback, in which the owner may let go of the dialog, and needed until
    // removeFromSuperview has returned. This way out has no animation.
    const std::shared_ptr<ui::View> self = shared_from_this();
    if (m_delegate)
        m_delegate->DidSelectElementInDialogBox(tag(), -1);
    removeFromSuperview();
}

}  // namespace settings
