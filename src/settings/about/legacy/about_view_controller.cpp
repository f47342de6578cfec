/*
 * Builds the full-screen About view once, on load, placing the back button, mark, product name and
 * list by the size of their pictures and of the window. The list reports a chosen row to `chosen`,
 * which opens a page or composes the mail. A turn changes the list's orientation first and reloads
 * the table later through delayed calls, which closing the screen cancels.
 */
#include "settings/about/legacy/about_view_controller.h"

#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/window.h"
#include "settings/about/about_visit.h"
#include "settings/about/about_widgets.h"
#include "settings/sys_info.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace settings::about {

namespace {

const ui::Color kBackground{0.031, 0.145, 0.368, 1};
const ui::Color kGradientTint = ui::Color::rgb(6, 40, 88);
/// The list reloads twice after a turn.
constexpr double kFirstReload = 0.15;
constexpr double kSecondReload = 0.2;

/// The picture multiplied by `tint` over a fill of it: opaque, the tint
/// where the picture is clear and the product of the two where it is not.
ui::Image tinted(const ui::Image& image, const ui::Color& tint)
{
    if (image.isNull())
        return image;
    std::vector<std::uint8_t> rgba = image.toRGBA();
    const double channel[3] = {tint.r, tint.g, tint.b};
    // The bound takes whole four-byte pixels only, so leftover bytes at the end are not touched.
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const double alpha = rgba[i + 3] / 255.0;
        for (size_t c = 0; c < 3; ++c) {
            const double picture = rgba[i + c] / 255.0;
            // Colour is weighted by alpha here, so the bytes count as not yet multiplied by it.
            // For a tint of 0.5 and a picture value of 0.4, an opaque pixel gives 51, a clear one
            // 128 and a half-clear one 89.
            rgba[i + c] = std::uint8_t(std::lround(255 * channel[c] * (picture * alpha + 1 - alpha)));
        }
        rgba[i + 3] = 255;
    }
    const base::IntSize pixels = image.pixelSize();
    // Passing the scale on keeps the picture's size in points.
    return ui::Image::fromRGBA(pixels.width, pixels.height, rgba, image.scale());
}

}  // namespace

AboutViewController::AboutViewController()
    : m_list(FirstGenerationAboutList::Kind::KScreen, [this](std::optional<AboutItem> item) { chosen(item); })
{
}

// The table exists only once the view has loaded. It outlives the list among the members, so its
// pointers are cleared first.
AboutViewController::~AboutViewController()
{
    if (m_tableView) {
        m_tableView->setDelegate(nullptr);
        m_tableView->setDataSource(nullptr);
    }
}

void AboutViewController::viewDidLoad()
{
    ui::View& root = view();
    // Everything below is placed from the root's bounds, so the window's size has to be taken
    // before they are read.
    if (ui::Window* window = ui::Window::main())
        root.setFrame(window->rootView().bounds());
    root.setBackgroundColor(kBackground);
    const ui::Rect bounds = root.bounds();
    const bool onTablet = SysInfo::sharedInfo().getIsiPadDevice();

    auto gradient = ui::make<ui::ImageView>(tinted(picture("bg_gradient.png"), kGradientTint));
    gradient->setFrame(bounds);
    gradient->setContentMode(ui::ContentMode::KScaleToFill);
    gradient->setAutoresizingMask(ui::KFlexibleSize);
    root.addSubview(gradient);

    const ui::Image back = picture("back_btn.png");
    const ui::Size b = back.size();
    // Leaves a third of the button's width at the right edge: 60 points wide in 320 gives x = 320
    // - 60 - 20 = 240.
    auto backButton = ui::make<ui::Button>(ui::Rect{double(int(bounds.width - b.width - b.width / 3)),
                                                    double(int(onTablet ? b.height * 0.5 : b.height / 3)), b.width,
                                                    b.height});
    // Free left and bottom margins hold the button at the top right corner when the root resizes;
    // the mark and the name do the same at the top left.
    backButton->setAutoresizingMask(ui::KFlexibleLeftMargin | ui::KFlexibleBottomMargin);
    backButton->setBackgroundImage(back, ui::KStateNormal);
    backButton->setBackgroundImage(picture("back_btn_highlighted.png"), ui::KStateHighlighted);
    backButton->onTap([this] { cancelButtonPressed(); });
    root.addSubview(backButton);

    const ui::Size h = picture("hand.png").size();
    auto hand = pictureView("hand.png", {double(int(h.width / 5)), double(int(onTablet ? h.height / 5 : h.height * 0.25))});
    hand->setAutoresizingMask(ui::KFlexibleRightMargin | ui::KFlexibleBottomMargin);
    root.addSubview(hand);
    const ui::Rect hf = hand->frame();
    auto logo = pictureView("brelvo_logo2.png", {double(int(hf.x + hf.width * 1.1)), double(int(hf.y + hf.height / 2.5))});
    logo->setAutoresizingMask(ui::KFlexibleRightMargin | ui::KFlexibleBottomMargin);
    root.addSubview(logo);

    // The list starts under the back button, and under the mark where the
    // mark reaches lower.
    const double top = std::max(backButton->frame().y + backButton->frame().height * 1.3, hf.bottom() + 4);
    m_tableView = ui::make<ui::TableView>(ui::Rect{0, top, bounds.width, bounds.height - h.height * 1.5},
                                          ui::TableStyle::KGrouped);
    m_tableView->setAutoresizingMask(ui::KFlexibleSize);
    m_tableView->setBackgroundColor(ui::Color::clear());
    m_tableView->setSeparatorsHidden(true);
    // Set before the table gets its data source, since the description's height depends on it. A
    // square counts as portrait.
    m_list.setPortrait(bounds.height >= bounds.width);
    m_tableView->setDelegate(&m_list);
    m_tableView->setDataSource(&m_list);
    root.addSubview(m_tableView);
}

void AboutViewController::viewWillTransitionToSize(ui::Size size)
{
    const bool portrait = size.height >= size.width;
    // Before loading there is nothing to lay out, and `viewDidLoad` reads the orientation itself.
    // A resize that keeps the orientation needs no reload.
    if (!isViewLoaded() || portrait == m_list.isPortrait())
        return;
    m_list.setPortrait(portrait);
    // Heights and cells are measured from the table's bounds, so a reload before the table has its
    // new width would measure the old one.
    for (const double delay : {kFirstReload, kSecondReload})
        m_delayed.after(delay, [this] {
            if (m_tableView)
                m_tableView->reloadData();
        });
}

void AboutViewController::cancelButtonPressed()
{
    // The pending reloads hold a plain pointer to this controller, so they are dropped before the
    // screen goes.
    m_delayed.cancelAll();
    dismissViewController(true);
}

void AboutViewController::contactDevelopers() { composeSupportMail(MailReport::KShort); }

void AboutViewController::chosen(std::optional<AboutItem> item)
{
    // The description leads nowhere on the screen, while on the panel it opens the web site.
    if (!item)
        return;
    if (*item == AboutItem::KEmailUs)
        contactDevelopers();
    else
        openPage(*item);
}

}  // namespace settings::about
