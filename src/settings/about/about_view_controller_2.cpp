/*
 * Builds the screen around an AboutView_2 and keeps that view in place when the window changes
 * size. The tablet flag is fixed at construction and picks one of two layouts when the view loads;
 * both add the shared header first and then hand the controller to the About view as its delegate.
 * Positions worked out while building, such as the version line's height and the top of the
 * phone's column, are kept as members, because later resizes compute from them. Closing goes
 * through one guarded method that ends the usage event before the screen is dismissed.
 */
#include "settings/about/about_view_controller_2.h"

#include "platform/ui/palette.h"
#include "platform/ui/window.h"
#include "settings/about/about_widgets.h"
#include "settings/sys_info.h"

#include <cmath>

namespace settings::about {

namespace {

constexpr double kCloseInset = 35;
constexpr double kPanelDrop = 30;
constexpr double kVersionBottom = 5;
/// The least room between the ring and the version line under it.
constexpr double kVersionGap = 4;
constexpr double kPhoneScrollWidth = 320;

}  // namespace

AboutViewController_2::AboutViewController_2() : AboutViewController_2(SysInfo::sharedInfo().getIsiPadDevice()) {}

AboutViewController_2::AboutViewController_2(bool tablet) : m_tablet(tablet) {}

AboutViewController_2::~AboutViewController_2()
{
    // The view is shared and holds the delegate as a raw pointer, so it must forget this
    // controller in case it outlives it. The pointer is null if the screen was never loaded.
    if (m_aboutView)
        m_aboutView->setDelegate(nullptr);
}

void AboutViewController_2::viewDidLoad()
{
    ui::View& root = view();
    // The builders measure from the root's bounds, so the window's size has to be set before
    // either runs.
    if (ui::Window* window = ui::Window::main())
        root.setFrame(window->rootView().bounds());
    root.setBackgroundColor(ui::palette::kNavy);
    if (m_tablet)
        buildTablet(root);
    else
        buildPhone(root);
}

ui::Rect AboutViewController_2::addHeader(ui::View& root, const char* close, ui::Point closeOrigin)
{
    root.addSubview(cornerButton(close, closeOrigin, [this] { cancelButtonPressed(); }));
    const ui::Size h = picture("hand.png").size();
    // Whole points: a mark 52 high starts at 10, not 10.4.
    auto hand = pictureView("hand.png", {double(int(h.width / 5)), double(int(h.height / 5))});
    hand->setAutoresizingMask(ui::KFlexibleRightMargin | ui::KFlexibleBottomMargin);
    const ui::Rect hf = hand->frame();
    // The factor 1.2 leaves a fifth of the mark's width between the two: a mark at 20 that is 100
    // wide ends at 120, and the name starts at 140.
    auto logo = pictureView("logo_2.png", {hf.x + 1.2 * hf.width, double(int(hf.y + hf.height / 2))});
    logo->setAutoresizingMask(ui::KFlexibleRightMargin | ui::KFlexibleBottomMargin);
    root.addSubview(hand);
    root.addSubview(logo);
    return hf;
}

void AboutViewController_2::buildTablet(ui::View& root)
{
    const ui::Rect bounds = root.bounds();
    const ui::Size c = picture("close_btn_ipad.png").size();
    addHeader(root, "close_btn_ipad.png", {bounds.width - (c.width + kCloseInset), kCloseInset});

    m_aboutView = ui::make<AboutView_2>(ui::Rect{0, 0, bounds.width, bounds.height}, true);
    m_aboutView->setDelegate(this);
    m_aboutView->setAutoresizingMask(ui::KFlexibleMargins);
    root.addSubview(m_aboutView);

    auto version = textLabel(versionLine(), ui::Font::named(kLightFont, 16), captionColor(), ui::TextAlignment::KCenter);
    version->setNumberOfLines(1);
    const ui::Size s = version->sizeThatFits({bounds.width, 1000});
    // Must be set before tabletPanelCentre runs, which subtracts it to find the top of the version
    // line; this is why the panel is centred last.
    m_versionHeight = std::ceil(s.height);
    version->setFrame({std::round((bounds.width - std::ceil(s.width)) / 2), bounds.height - m_versionHeight - kVersionBottom,
                       std::ceil(s.width), m_versionHeight});
    version->setAutoresizingMask(ui::KFlexibleLeftMargin | ui::KFlexibleRightMargin | ui::KFlexibleTopMargin);
    root.addSubview(version);
    m_aboutView->setCenter(tabletPanelCentre(bounds.size()));
}

ui::Point AboutViewController_2::tabletPanelCentre(ui::Size size) const
{
    // 30 points below the middle; a window too short for that raises the
    // ring just enough to clear the version line.
    const double versionTop = size.height - m_versionHeight - kVersionBottom;
    const double lowest = versionTop - kVersionGap - m_aboutView->frame().height / 2;
    return {size.width / 2, std::min(size.height / 2 + kPanelDrop, std::trunc(lowest))};
}

void AboutViewController_2::buildPhone(ui::View& root)
{
    const ui::Rect bounds = root.bounds();
    const ui::Size c = picture("close_btn_2.png").size();
    const ui::Rect hf = addHeader(root, "close_btn_2.png", {bounds.width - c.width - c.width / 3, c.height / 4});

    const bool portrait = bounds.height >= bounds.width;
    // Taken from the shape the window has at loading and not computed again on a turn;
    // placePhoneScroll only shifts it.
    m_aboutTop = hf.bottom() + (portrait ? c.height : c.height / 4);
    m_aboutView = ui::make<AboutView_2>(ui::Rect{0, 0, kPhoneScrollWidth, AboutView_2::kPhoneHeight}, false);
    m_aboutView->setDelegate(this);
    m_aboutView->setBackgroundColor(ui::Color::clear());
    m_scrollViewContainer = ui::make<ui::ScrollView>();
    m_scrollViewContainer->setBackgroundColor(ui::Color::clear());
    m_scrollViewContainer->addSubview(m_aboutView);
    root.addSubview(m_scrollViewContainer);
    placePhoneScroll(bounds.size());
}

void AboutViewController_2::placePhoneScroll(ui::Size size)
{
    // The column keeps its width and scrolls under the header in what is
    // left of the window.
    const ui::Size about = m_aboutView->frame().size();
    const bool portrait = size.height >= size.width;
    const double top = portrait ? m_aboutTop : m_aboutTop - 20;
    // A turn changes the visible height, so the column starts from its top again.
    m_scrollViewContainer->setContentOffset({0, 0});
    // A window lower than the column's top gets a height of zero instead of a negative one. For a
    // column 320 wide in a window of 375, the left edge is 27.5 cut to 27.
    m_scrollViewContainer->setFrame({double(int((size.width - about.width) / 2)), top, about.width,
                                     std::max(0.0, size.height - top)});
    m_scrollViewContainer->setContentSize(about);
}

void AboutViewController_2::viewWillTransitionToSize(ui::Size size)
{
    // A resize can come before loading, when the views placed below do not exist yet.
    if (!isViewLoaded())
        return;
    if (m_tablet)
        // Margins that grow unevenly would move the panel off its place.
        m_aboutView->setCenter(tabletPanelCentre(size));
    else
        placePhoneScroll(size);
}

void AboutViewController_2::cancelButtonPressed()
{
    // A second press during the closing must not end the usage event twice.
    if (m_closed)
        return;
    m_closed = true;
    m_aboutView->sendEndUsageStatsEventWithAboutViewDictionary();
    dismissViewController(true);
}

void AboutViewController_2::emailUs() { composeSupportMail(MailReport::KFull); }

}  // namespace settings::about
