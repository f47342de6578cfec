/*
 * Builds the controls around the box of item buttons once, in the constructor, and afterwards only
 * changes their alpha and hidden flags and, on phones, the layout of the box. The start runs from
 * RemoveSplashAnimated through a delay to FirstShowFirstScreenButtons, which either stands back
 * for a photo that is already opening or goes on to ShowFirstScreenButtons. Taps lead to the roads
 * given at construction: the buttons call their own copies, while the box comes back through the
 * delegate methods at the end. The roads also decide which controls may be seen, so they have to
 * be complete before the object is built.
 */
#include "app/welcome_screen.h"

#include "app/window_orientation.h"

#include "opengl/photoeditor/photo_editor_action_id.h"
#include "opengl/photoeditor/photo_editor_user_interface.h"
#include "platform/ui/animation.h"
#include "settings/bundle_images.h"
#include "settings/sys_info.h"

#include <cmath>

namespace app {

namespace {

constexpr double kFadeSeconds = 0.3;
constexpr double kFirstShowDelay = 0.5;
constexpr double kTabletInset = 35;
// The flexible margins are the ones that may stretch, so a control keeps its distance from the
// other two edges: flexible right and bottom margins hold it at the top left.
constexpr unsigned kTopLeft = ui::KFlexibleRightMargin | ui::KFlexibleBottomMargin;
constexpr unsigned kTopRight = ui::KFlexibleLeftMargin | ui::KFlexibleBottomMargin;
constexpr unsigned kBottomRight = ui::KFlexibleLeftMargin | ui::KFlexibleTopMargin;
constexpr unsigned kBottomLeft = ui::KFlexibleRightMargin | ui::KFlexibleTopMargin;

}  // namespace

ui::Image WelcomeScreen::picture(const char* name) const
{
    return settings::imageNamed(name, {m_device.tablet, m_device.retina});
}

std::shared_ptr<ui::ImageView> WelcomeScreen::pictureView(const char* name, unsigned mask) const
{
    const ui::Image image = picture(name);
    auto view = ui::make<ui::ImageView>(image);
    view->setFrame({0, 0, image.size().width, image.size().height});
    view->setAutoresizingMask(mask);
    view->setUserInteractionEnabled(false);
    return view;
}

// The frame takes the size of the normal picture, and the highlighted one is shown in that same
// frame. The tap handler holds a copy of the road, so changing m_roads later would not reach the
// button; an empty road gets no handler at all.
std::shared_ptr<ui::Button> WelcomeScreen::pictureButton(const char* normal, const char* highlighted, unsigned mask,
                                                        const std::function<void()>& road) const
{
    const ui::Image image = picture(normal);
    auto button = ui::make<ui::Button>(ui::Rect{0, 0, image.size().width, image.size().height});
    button->setBackgroundImage(image, ui::KStateNormal);
    button->setBackgroundImage(picture(highlighted), ui::KStateHighlighted);
    button->setAutoresizingMask(mask);
    if (road)
        button->onTap([road] { road(); });
    return button;
}

namespace {

void moveTo(ui::View& view, double x, double y)
{
    const ui::Rect frame = view.frame();
    view.setFrame({x, y, frame.width, frame.height});
}

/// Single precision, halves away from zero.
double roundPoint(double v) { return double(std::lround(float(v))); }

}  // namespace

WelcomeScreen::Margins WelcomeScreen::Margins::from(PhotoEditorUserInterface& host)
{
    return {host.performUIAction(PhotoEditorActionId::KGetDeviceMetric, 1, 0),
            host.performUIAction(PhotoEditorActionId::KGetDeviceMetric, 2, 0)};
}

WelcomeScreen::WelcomeScreen(ui::View& mainView, Margins margins, Roads roads, const WelcomeDevice& device)
    : m_roads(std::move(roads)), m_device(device), m_tablet(device.tablet)
{
    initFirstScreenControls(mainView, margins);
}

WelcomeScreen::~WelcomeScreen()
{
    // The main view was handed the box too and may keep it after this object is gone, so the box
    // must forget its delegate. The buttons hold copies of the roads and not this object.
    if (m_firstScreenMenuView)
        m_firstScreenMenuView->setDelegate(nullptr);
}

// These are the codes of FirstScreenView, not the 0 and 2 of interfaceOrientationFor. A square
// window counts as portrait: 800 by 800 gives 1, 801 by 800 gives 3.
int WelcomeScreen::orientationFor(ui::Size size)
{
    return isLandscapeWindow(size) ? FirstScreenView::kLandscapeRight : FirstScreenView::kPortrait;
}

void WelcomeScreen::initFirstScreenControls(ui::View& mainView, Margins margins)
{
    double leftMargin = margins.left;
    double bottomMargin = margins.bottom;
    // Only the phone layout uses these margins; a metric of 20 becomes 10 on a retina screen.
    if (m_device.retina) {
        leftMargin /= 2;
        bottomMargin /= 2;
    }

    m_logoImgView = pictureView("hand.png", kTopLeft);
    m_logoTextImgView = pictureView("logo_2.png", kTopLeft);
    m_orientation = orientationFor(mainView.bounds().size());
    m_firstScreenMenuView = ui::make<FirstScreenView>(mainView.frame(), m_orientation, this, m_device);
    const ui::Rect bounds = mainView.bounds();
    // The centre is given in the main view's own coordinates, hence its bounds and not its frame.
    m_firstScreenMenuView->setCenter({bounds.width / 2, bounds.height / 2});
    m_firstScreenMenuView->setAutoresizingMask(ui::KFlexibleMargins);
    m_helpBtn = m_tablet ? pictureButton("about_btn_2.png", "about_btn_2_highlighted.png", kTopRight, m_roads.about)
                         : pictureButton("about_btn.png", "about_btn_highlighted.png", kTopRight, m_roads.about);
    m_rateBtn = pictureButton("rate_single_btn.png", "rate_single_btn_highlighted.png", kBottomRight, m_roads.rate);
    m_doublePanelSocialView = pictureView("double_panel_2.png", kBottomLeft);
    m_facebookBtn =
        pictureButton("facebook_btn_2.png", "facebook_btn_2_highlighted.png", kBottomLeft, m_roads.facebook);
    m_twitterBtn = pictureButton("twitter_btn_2.png", "twitter_btn_2_highlighted.png", kBottomLeft, m_roads.twitter);

    const ui::Size view = mainView.frame().size();
    if (m_tablet)
        placeTabletControls(view);
    else
        placePhoneControls(view, leftMargin, bottomMargin);

    for (ui::View* control : {static_cast<ui::View*>(m_logoImgView.get()), static_cast<ui::View*>(m_logoTextImgView.get()),
                              static_cast<ui::View*>(m_helpBtn.get()), static_cast<ui::View*>(m_rateBtn.get()),
                              static_cast<ui::View*>(m_doublePanelSocialView.get()),
                              static_cast<ui::View*>(m_facebookBtn.get()), static_cast<ui::View*>(m_twitterBtn.get())})
        control->setAlpha(0);
    // Until a road is given for them, the controls that would lead nowhere
    // stay out of sight.
    m_helpBtn->setHidden(!m_roads.about);
    m_rateBtn->setHidden(!m_roads.rate);
    // The panel lies behind both social buttons, so one of the two roads is enough to show it.
    // shownControls repeats these conditions and must be changed together with them, because
    // ShowFirstScreenButtons unhides whatever it lists.
    m_facebookBtn->setHidden(m_tablet || !m_roads.facebook);
    m_twitterBtn->setHidden(m_tablet || !m_roads.twitter);
    m_doublePanelSocialView->setHidden(m_tablet || (!m_roads.facebook && !m_roads.twitter));

    mainView.addSubview(m_logoImgView);
    mainView.addSubview(m_logoTextImgView);
    mainView.addSubview(m_firstScreenMenuView);
    mainView.addSubview(m_helpBtn);
    mainView.addSubview(m_rateBtn);
    // The panel goes in before its two buttons so that they lie on top of it.
    mainView.addSubview(m_doublePanelSocialView);
    mainView.addSubview(m_facebookBtn);
    mainView.addSubview(m_twitterBtn);
}

// Distances follow from the picture sizes. A mark of 100 by 100 lands at 20, 20, and the name at x
// = 20 + 100 + 20 = 140 and y = 20 + 50 = 70, its top edge level with the middle of the mark.
void WelcomeScreen::placeTabletControls(ui::Size view)
{
    const ui::Size logo = m_logoImgView->frame().size();
    moveTo(*m_logoImgView, int(logo.width / 5), int(logo.height / 5));
    const ui::Rect l = m_logoImgView->frame();
    moveTo(*m_logoTextImgView, l.x + logo.width + 0.2 * logo.width, int(l.y + logo.height / 2));
    const ui::Size about = m_helpBtn->frame().size();
    moveTo(*m_helpBtn, int(view.width - about.width - kTabletInset), kTabletInset);
    const ui::Size rate = m_rateBtn->frame().size();
    moveTo(*m_rateBtn, int(view.width - rate.width - kTabletInset), int(view.height - rate.height - kTabletInset));
}

void WelcomeScreen::placePhoneControls(ui::Size view, double leftMargin, double bottomMargin)
{
    moveTo(*m_logoImgView, 12, 8);
    const ui::Rect l = m_logoImgView->frame();
    moveTo(*m_logoTextImgView, l.x + l.width + 6, int(l.y + l.height / 2 - 2));
    const ui::Size about = m_helpBtn->frame().size();
    // The gap to the right edge is a quarter of the button's width: a button 40 wide in a view 320
    // wide starts at 320 - 40 - 10 = 270.
    moveTo(*m_helpBtn, int(view.width - about.width - about.width / 4), 6);
    const ui::Size rate = m_rateBtn->frame().size();
    moveTo(*m_rateBtn, int(view.width - rate.width - rate.width / 4), int(view.height - rate.height - 6));

    const ui::Size panel = m_doublePanelSocialView->frame().size();
    // The panel has to be placed first, since both buttons are positioned from its frame.
    moveTo(*m_doublePanelSocialView, leftMargin, view.height - panel.height - bottomMargin);
    const ui::Rect p = m_doublePanelSocialView->frame();
    const ui::Size facebook = m_facebookBtn->frame().size();
    const ui::Size twitter = m_twitterBtn->frame().size();
    // The gift picture is only measured here. Its width and that of the rate button set the gap
    // before the twitter button, so exchanging either picture moves that button.
    const double gift = picture("gift.png").size().width;
    // Shares the free width among three gaps: a panel of 202 with two buttons of 40 leaves 122,
    // and 122 / 3 rounds to 41.
    const double s = roundPoint((panel.width - facebook.width - twitter.width) / 3);
    const double g = roundPoint((panel.width - rate.width - gift) / 3);
    moveTo(*m_facebookBtn, p.x + s, p.y + (panel.height - facebook.height) / 2);
    moveTo(*m_twitterBtn, m_facebookBtn->frame().x + facebook.width + g + 4, p.y + (panel.height - twitter.height) / 2);
}

// The box is not in the list, because it is shown without a fade. The pointers are borrowed from
// the members and are meant for immediate use.
std::vector<ui::View*> WelcomeScreen::shownControls() const
{
    std::vector<ui::View*> controls{m_logoImgView.get(), m_logoTextImgView.get()};
    if (m_roads.about)
        controls.push_back(m_helpBtn.get());
    if (m_roads.rate)
        controls.push_back(m_rateBtn.get());
    if (!m_tablet) {
        if (m_roads.facebook || m_roads.twitter)
            controls.push_back(m_doublePanelSocialView.get());
        if (m_roads.facebook)
            controls.push_back(m_facebookBtn.get());
        if (m_roads.twitter)
            controls.push_back(m_twitterBtn.get());
    }
    return controls;
}

// Showing and hiding.

void WelcomeScreen::RemoveSplashAnimated(ui::View* splash)
{
    if (splash)
        ui::animate(kFadeSeconds, [splash] { splash->setAlpha(0); });
    // The delay counts from the start of the fade, not from its end, so 0.2 seconds pass between
    // the splash vanishing and the controls. Without a splash the wait is the same.
    m_delayed.after(kFirstShowDelay, [this] { FirstShowFirstScreenButtons(); });
}

void WelcomeScreen::FirstShowFirstScreenButtons()
{
    // Asked before the flag is tested, because asking also forgets the file. Inside the condition
    // below, a set flag would skip the call and the stale answer would suppress a later showing.
    const bool handedOver = m_roads.takeHandedOverFile && m_roads.takeHandedOverFile();
    if (m_wasHandledOuterImage || handedOver) {
        // The flag counts for one showing only; the next call shows the controls.
        m_wasHandledOuterImage = false;
        return;
    }
    ShowFirstScreenButtons();
}

void WelcomeScreen::ShowFirstScreenButtons()
{
    const std::vector<ui::View*> controls = shownControls();
    // Starting from alpha 0 makes the fade run in full even when the controls were already
    // visible.
    for (ui::View* control : controls) {
        control->setHidden(false);
        control->setAlpha(0);
    }
    // In landscape on a phone the name is unhidden like the rest but stays at alpha 0, so
    // rotateFirstScreenView can bring it back through alpha alone.
    const bool landscapePhone = !m_tablet && m_orientation != FirstScreenView::kPortrait;
    // The block refers to local variables, so it relies on animate running it before it returns.
    ui::animate(kFadeSeconds, [&] {
        for (ui::View* control : controls)
            control->setAlpha(control == m_logoTextImgView.get() && landscapePhone ? 0 : 1);
    });
    m_firstScreenMenuView->setHidden(false);
}

// Alpha is left as it is, so a rotation while the screen is hidden may change the name's alpha
// without making it appear.
void WelcomeScreen::HideFirstScreenButtons()
{
    for (ui::View* control : {static_cast<ui::View*>(m_logoImgView.get()), static_cast<ui::View*>(m_logoTextImgView.get()),
                              static_cast<ui::View*>(m_firstScreenMenuView.get()), static_cast<ui::View*>(m_helpBtn.get()),
                              static_cast<ui::View*>(m_doublePanelSocialView.get()),
                              static_cast<ui::View*>(m_facebookBtn.get()), static_cast<ui::View*>(m_twitterBtn.get()),
                              static_cast<ui::View*>(m_rateBtn.get())})
        control->setHidden(true);
}

void WelcomeScreen::rotateFirstScreenView(int orientation)
{
    // Recorded even while the controls are hidden, because the next ShowFirstScreenButtons reads
    // it. Any value but kPortrait is treated as landscape in both places.
    m_orientation = orientation;
    if (m_tablet)
        return;
    m_logoTextImgView->setAlpha(orientation == FirstScreenView::kPortrait ? 1 : 0);
    m_firstScreenMenuView->updateTextBlocksPosWithOrientation(orientation);
}

// The box's questions.

bool WelcomeScreen::shouldShowContinueButton_2() { return m_roads.continueEditing && m_roads.canContinue && m_roads.canContinue(); }

// Picks the road first and calls it in one place, where an empty one is ignored. Paste has no
// road, and a number outside the enumeration matches no case, so both do nothing.
void WelcomeScreen::onMainMenuPress_2(std::uint16_t item)
{
    const std::function<void()>* road = nullptr;
    switch (static_cast<MainMenuItemId>(item)) {
    case MainMenuItemId::KGallery:
        road = &m_roads.gallery;
        break;
    case MainMenuItemId::KCamera:
        road = &m_roads.camera;
        break;
    case MainMenuItemId::KTutorials:
        road = &m_roads.tutorials;
        break;
    case MainMenuItemId::KContinue:
        road = &m_roads.continueEditing;
        break;
    case MainMenuItemId::KPaste:
        break;
    }
    if (road && *road)
        (*road)();
}

bool WelcomeScreen::canOpenFrom(MainMenuItemId item)
{
    switch (item) {
    case MainMenuItemId::KGallery:
        return bool(m_roads.gallery);
    case MainMenuItemId::KCamera:
        // A missing cameraAvailable counts as no camera.
        return m_roads.camera && m_roads.cameraAvailable && m_roads.cameraAvailable();
    case MainMenuItemId::KTutorials:
        return bool(m_roads.tutorials);
    case MainMenuItemId::KContinue:
        // Tells only whether the road exists; whether there is something to continue is answered
        // by shouldShowContinueButton_2.
        return bool(m_roads.continueEditing);
    case MainMenuItemId::KPaste:
        return false;
    }
    // Reached only by a value outside the enumeration. Without a default case the compiler can
    // warn when a new item is not handled above.
    return false;
}

}  // namespace app
