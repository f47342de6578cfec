/*
 * Builds the About screen once, in viewDidLoad, and afterwards switches between two ready-made
 * contents, a list and a landscape panel, by showing one and hiding the other. The orientation is
 * derived from the view's size, and a size change refreshes the flag, the visible content and the
 * list's rows in that order. The header comes first because the list takes its top edge from the
 * header's invisible mark. Taps from the panel are forwarded to the same methods that serve the
 * list's items, which open a page or compose a mail. Closing ends the usage event before the
 * screen is dismissed.
 */
#include "settings/about/small_about_view_controller.h"

#include "platform/ui/animation.h"
#include "platform/ui/image_view.h"
#include "platform/ui/palette.h"
#include "platform/ui/window.h"
#include "settings/about/about_widgets.h"
#include "settings/sys_info.h"

#include <algorithm>

namespace settings::about {

namespace {

// Used three ways that must agree: the height of the clear strip on a phone, the panel's top edge,
// and the amount taken off the panel's height.
constexpr double kPanelTop = 44;
constexpr double kListGap = 4;
constexpr double kCloseInset = 5;
constexpr double kFlashPause = 0.3;
constexpr double kFlash = 0.3;
/// The list reloads twice after turning to portrait.
constexpr double kFirstReload = 0.15;
constexpr double kSecondReload = 0.2;
const ui::Color kHeaderStrip = ui::Color::rgb(10, 45, 91);

// Any value other than 3 or 4 counts as portrait, including 0 and 2.
bool isLandscape(int orientation) { return orientation == 3 || orientation == 4; }
bool phone() { return !SysInfo::sharedInfo().getIsiPadDevice(); }

}  // namespace

// The value given here holds only until viewDidLoad, which works the orientation out again from
// the view's real size.
SmallAboutViewController::SmallAboutViewController(int orientation) : m_isPortaitOrientation(!isLandscape(orientation))
{
}

SmallAboutViewController::~SmallAboutViewController()
{
    // The table refers to this object through both pointers and is held by shared_ptr, so it may
    // outlive the controller; clearing them keeps it from calling a destroyed object.
    if (m_tableView) {
        m_tableView->setDelegate(nullptr);
        m_tableView->setDataSource(nullptr);
    }
}

ui::Rect SmallAboutViewController::getScreenSize() const
{
    const base::Size size = SysInfo::sharedInfo().screenSize();
    return {0, 0, size.width, size.height};
}

// Gives the shorter side for true and the longer for false, whichever way the screen is turned: a
// 568 by 320 view gives 320 and 568.
double SmallAboutViewController::getSmallScreenSideWidth(bool smaller) const
{
    const ui::Rect frame = const_cast<SmallAboutViewController*>(this)->view().frame();
    return smaller ? std::min(frame.width, frame.height) : std::max(frame.width, frame.height);
}

// Compares the longer side, so the answer stays the same when the phone turns. The limit is
// strict: 480 is not tall, 568 is, and a tablet never counts as tall.
bool SmallAboutViewController::tallScreen() const
{
    const ui::Rect screen = getScreenSize();
    return phone() && std::max(screen.width, screen.height) > 480;
}

void SmallAboutViewController::viewDidLoad()
{
    ui::View& root = view();
    if (ui::Window* window = ui::Window::main())
        root.setFrame(window->rootView().bounds());
    root.setBackgroundColor(ui::palette::kNavy);
    const ui::Size size = root.bounds().size();
    m_lastSize = size;
    // A square view counts as portrait; viewWillTransitionToSize uses the same test, so the two
    // agree.
    m_isPortaitOrientation = size.height >= size.width;
    // The order matters: makeList reads the frame of m_spacer, which makeHeader creates, and
    // showOrientation touches both the list and the panel.
    makeHeader(root, phone());
    makeList(root);
    makePanel(root);
    showOrientation();
    m_visit.start();
    m_visitRunning = true;
}

void SmallAboutViewController::makeHeader(ui::View& root, bool onPhone)
{
    const double width = root.bounds().width;
    const ui::Image close = picture(onPhone ? "close_picker_btn.png" : "close_btn_ipad.png");
    const ui::Size c = close.size();
    // The strips follow the window's width whatever size it had first.
    constexpr unsigned kTopStrip = ui::KFlexibleWidth | ui::KFlexibleBottomMargin;
    // The strips are added before the button, the mark and the logo, so they lie beneath them.
    if (onPhone) {
        auto clearStrip = ui::make<ui::View>(ui::Rect{0, 0, width, kPanelTop});
        clearStrip->setBackgroundColor(ui::Color::clear());
        clearStrip->setAutoresizingMask(kTopStrip);
        root.addSubview(clearStrip);
        auto strip = ui::make<ui::View>(ui::Rect{0, 0, width, c.height});
        strip->setBackgroundColor(kHeaderStrip);
        strip->setAutoresizingMask(kTopStrip);
        root.addSubview(strip);
    }

    // On a phone the button touches the top and stays 5 from the right edge: with a width of 320
    // and a picture 40 wide, x is 275. On a tablet the margins are a third of the picture's own
    // width and height.
    auto closeButton = cornerButton(onPhone ? "close_picker_btn.png" : "close_btn_ipad.png",
                                    onPhone ? ui::Point{width - c.width - kCloseInset, 0}
                                            : ui::Point{width - c.width - c.width / 3, c.height / 3},
                                    [this] { cancelButtonPressed(); });

    // The invisible mark fixes the height of the header area.
    const ui::Size h = picture("hand.png").size();
    // The int casts cut positions down to whole points, which keeps the pictures from lying
    // between pixels.
    m_spacer = pictureView("hand.png", onPhone ? ui::Point{double(int(h.width / 5)), 2}
                                               : ui::Point{double(int(h.width / 5)), double(int(h.height / 5))});
    m_spacer->setAlpha(0);
    m_spacer->setAutoresizingMask(ui::KFlexibleRightMargin | ui::KFlexibleBottomMargin);

    const ui::Size l = picture("logo_2.png").size();
    const ui::Rect s = m_spacer->frame();
    // On a phone the logo is centred on the mark's height and moved down by 3: heights 44 and 21
    // give 11.5, cut to 11, so y is 14. On a tablet its top edge starts 4 below the mark's middle.
    auto logo = pictureView("logo_2.png", onPhone ? ui::Point{20, double(int((s.height - l.height) * 0.5) + 3)}
                                                  : ui::Point{10, double(int(s.height * 0.5 + s.y + 4))});
    logo->setAutoresizingMask(ui::KFlexibleRightMargin | ui::KFlexibleBottomMargin);

    root.addSubview(closeButton);
    root.addSubview(m_spacer);
    root.addSubview(logo);
}

void SmallAboutViewController::makeList(ui::View& root)
{
    const ui::Rect bounds = root.bounds();
    // Only the mark's height counts here, not its y, so a mark 40 high puts the list's top at 44.
    // The list takes all the height that remains below.
    const double top = m_spacer->frame().height + kListGap;
    m_tableView = ui::make<ui::TableView>(ui::Rect{0, top, bounds.width, bounds.height - top}, ui::TableStyle::KGrouped);
    m_tableView->setAutoresizingMask(ui::KFlexibleSize);
    m_tableView->setBackgroundColor(ui::Color::clear());
    m_tableView->setSeparatorsHidden(true);
    double inset = 30;
    static constexpr const char* kShortInsetLanguages[] = {"en", "ja", "uk", "pt-PT", "pt", "zh-Hans"};
    // A tall phone gets 40 whatever the language; the language matters only on other screens,
    // where the listed ones get 20 and the rest keep 30.
    if (tallScreen())
        inset = 40;
    else if (std::ranges::find(kShortInsetLanguages, firstLanguage()) != std::end(kShortInsetLanguages))
        inset = 20;
    m_tableView->setContentInset({inset, 0, 0, 0});
    m_tableView->setDelegate(this);
    m_tableView->setDataSource(this);
    root.addSubview(m_tableView);
}

// Can run again after a resize, so the previous panel is taken off the view first; otherwise both
// would stay on screen.
void SmallAboutViewController::makePanel(ui::View& root)
{
    if (m_horizontalAboutView)
        m_horizontalAboutView->removeFromSuperview();
    // The panel always has the landscape width and the shorter side less
    // the header as its height.
    const ui::Size size = root.bounds().size();
    // Sorting the sides lets the panel be built while the screen is still in portrait: 320 by 480
    // gives a panel 480 wide and 276 high.
    const double longer = std::max(size.width, size.height);
    const double shorter = std::min(size.width, size.height);
    m_horizontalAboutView = ui::make<SmallHorizontalAboutView>(ui::Rect{0, kPanelTop, longer, shorter - kPanelTop});
    m_horizontalAboutView->setAboutDelegate(this);
    root.addSubview(m_horizontalAboutView);
}

void SmallAboutViewController::showOrientation()
{
    m_horizontalAboutView->setAlpha(m_isPortaitOrientation ? 0 : 1);
    m_horizontalAboutView->setHidden(m_isPortaitOrientation);
    m_tableView->setAlpha(m_isPortaitOrientation ? 1 : 0);
    m_tableView->setHidden(!m_isPortaitOrientation);
}

void SmallAboutViewController::viewWillAppear(bool)
{
    if (!isViewLoaded())
        return;
    const ui::Size size = view().bounds().size();
    m_isPortaitOrientation = size.height >= size.width;
    m_tableView->reloadData();
}

void SmallAboutViewController::viewWillTransitionToSize(ui::Size size)
{
    // The list and the panel exist only once the view is loaded. A repeated size is dropped so
    // that it causes no needless rebuild or reload.
    if (!isViewLoaded() || size == m_lastSize)
        return;
    m_lastSize = size;
    const bool portrait = size.height >= size.width;
    // Must be compared before the member is overwritten on the next line, or a turn would never be
    // noticed.
    const bool turned = portrait != m_isPortaitOrientation;
    m_isPortaitOrientation = portrait;
    // The presenter hears only of real turns, not of resizes within one orientation. A size can't
    // tell the two landscape directions apart, so 3 stands for both.
    if (turned && phone() && m_delegate)
        m_delegate->rotateFirstScreenView(portrait ? 1 : 3);
    // A window resized to another landscape size gets a panel of that size.
    if (!portrait && m_horizontalAboutView->frame().size() != ui::Size{size.width, size.height - kPanelTop})
        makePanel(view());
    // Has to follow makePanel, because a new panel has not yet been given the alpha and hidden
    // state of the current orientation.
    showOrientation();
    m_tableView->reloadData();
    if (turned && portrait)
        reloadLater();
}

void SmallAboutViewController::reloadLater()
{
    // Both delays count from the same moment, so the second reload comes 0.05 s after the first.
    // They add to the immediate reload made by the caller.
    for (const double delay : {kFirstReload, kSecondReload})
        m_delayed.after(delay, [this] {
            if (m_tableView)
                m_tableView->reloadData();
        });
}

void SmallAboutViewController::cancelButtonPressed()
{
    // The flag lets the event end only once, even if the close button is pressed again while the
    // screen is going away.
    if (m_visitRunning) {
        m_visit.end();
        m_visitRunning = false;
    }
    // Reloads still waiting from a recent turn are dropped, as the list is about to disappear.
    m_delayed.cancelAll();
    dismissViewController(true);
}

// The items.

void SmallAboutViewController::goToFacebookPage()
{
    m_visit.record(AboutItem::KFacebook);
    openPage(AboutItem::KFacebook);
}

void SmallAboutViewController::goToTwitterPage()
{
    m_visit.record(AboutItem::KTwitter);
    openPage(AboutItem::KTwitter);
}

// The panel's callbacks go through the list's own methods, so an item is recorded and opened alike
// in both orientations.
void SmallAboutViewController::visitFacebookSite() { goToFacebookPage(); }
void SmallAboutViewController::visitTwitterSite() { goToTwitterPage(); }
void SmallAboutViewController::visitCompanySite() { webLblPressed(); }
void SmallAboutViewController::sendEmailToDevelopers() { contactDevelopers(); }

void SmallAboutViewController::webLblPressed()
{
    m_visit.record(AboutItem::KCompanyWebsite);
    openAfterFlash(AboutItem::KCompanyWebsite);
}

void SmallAboutViewController::showPrivacyPolicy() { openAfterFlash(AboutItem::KPrivacyPolicy); }

// The use is recorded first, then the mail is composed through emailUs, which the social buttons
// call directly.
void SmallAboutViewController::contactDevelopers()
{
    m_visit.record(AboutItem::KEmailUs);
    emailUs();
}

void SmallAboutViewController::emailUs() { composeSupportMail(MailReport::KFull); }

void SmallAboutViewController::openAfterFlash(AboutItem item)
{
    // The links of this screen have no highlighted look of their own, so the
    // flash is a pause before the page opens.
    ui::AnimationOptions easeOut;
    easeOut.curve = ui::AnimationCurve::KEaseOut;
    // The second pause starts in the first one's completion, so the delays add up to 0.6 s. The
    // first ignores its finished flag; only an interrupted second pause stops the page from
    // opening. The closures hold the item by value and not the controller, so they don't depend on
    // its lifetime.
    ui::animate(kFlashPause, [] {}, [item, easeOut](bool) {
        ui::animate(kFlash, [] {}, [item](bool finished) {
            if (finished)
                openPage(item);
        }, easeOut);
    });
}

}  // namespace settings::about
