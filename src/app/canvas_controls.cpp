/*
 * Looks after the controls that float over the canvas: the undo and redo strip, the rest picture
 * at its right edge on a phone, and the short information texts. The strip is built and placed
 * hidden, and opening a photo reveals it; most entry points do nothing until it exists. Editor
 * events then enable, refresh, fade or hide it, and a phone's rotation lays it out again. The
 * strip and its rest picture move together, starting from one remembered position. Calls into the
 * editor for its scale or history are made under the GL lock.
 */
#include "app/canvas_controls.h"
#include "app/radius_indicator.h"

#include "app/main_view_controller.h"
#include "app/retouch_photo_editor_user_interface.h"
#include "app/textures_list.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/photo_editor.h"
#include "platform/localization.h"
#include "platform/ui/animation.h"
#include "platform/ui/image_view.h"
#include "settings/bundle_images.h"
#include "settings/settings.h"
#include "settings/sys_info.h"

#include <cmath>
#include <cstdio>

namespace app {

using enum PhotoEditorActionId;

namespace {

/// How long a text of the information panel stays before it fades.
constexpr double kInfoDelay = 2.4;
constexpr double kFadeDuration = 0.3;
/// Each half of the strip's fade around a turn of a phone.
constexpr double kRotationFade = 0.25;
constexpr double kInfoInitialSide = 100;
/// On a phone the information panel sits this many panel heights below the
/// history panel's top.
constexpr float kInfoBelowHistory = 1.1f;
/// The first tablet draws too slowly for fading over the canvas.
constexpr int kFirstTabletDeviceType = 7;

std::string localized(const char* key) { return platform::Localization::shared().localizedString(key); }

}  // namespace

CanvasControls::CanvasControls(MainViewController& controller) : m_controller(controller) {}

// The history keeps plain access to the panel owned here, so it is detached before the members are
// destroyed. The main controller is held by reference and must still be alive at this point.
CanvasControls::~CanvasControls()
{
    m_controller.history().setPanel(nullptr);
    removeRestPanel();
    if (m_infoView)
        m_infoView->removeFromSuperview();
}

// The order matters: the strip is made, then placed, and only then do the history, the rest
// picture and the information panel read its position or frame. The rest picture starts hidden
// because the strip does too.
void CanvasControls::viewDidLoad(ui::View& host)
{
    m_radius = std::make_unique<RadiusIndicator>(host);
    HistoryPanelDevice device = HistoryPanelDevice::current();
    device.isPortrait = [this] {
        const int orientation = m_controller.getInterfaceOrientation();
        return orientation == 0 || orientation == 1;
    };
    m_history = std::make_unique<HistoryMenuViewController>(&m_controller.history(), std::move(device));
    placeHistoryPanel(host);
    m_controller.history().setPanel(m_history.get());
    m_controller.history().setHistoryPosition(m_historyPosition);
    if (!Settings::sharedSettings().historyEnabled())
        m_history->hideHistoryButtonAnimated(false);
    // A phone held upright rests the strip at the left edge, with its tab.
    const int orientation = m_controller.getInterfaceOrientation();
    if (!SysInfo::sharedInfo().getIsiPadDevice() && orientation != 2 && orientation != 3)
        makeRestPanel(host, 1, true);

    const bool tablet = SysInfo::sharedInfo().getIsiPadDevice();
    const ui::Rect panel = m_history->view().frame();
    // On a phone, a strip at y = 10 with a height of 40 puts the text at about 10 + 1.1 * 40 = 54.
    const double y = tablet ? 0 : panel.y + kInfoBelowHistory * static_cast<float>(panel.height);
    // Truncation keeps the left edge on a whole coordinate: a host 375 wide gives trunc(137.5) =
    // 137.
    m_infoView = ui::make<settings::InfoView2>(
        ui::Rect{std::trunc((host.bounds().width - kInfoInitialSide) / 2), y, kInfoInitialSide, kInfoInitialSide});
    m_infoView->setAutoresizingMask(ui::KFlexibleLeftMargin | ui::KFlexibleRightMargin | ui::KFlexibleBottomMargin);
    m_infoView->setAutoResizingByText(true);
    host.addSubview(m_infoView);
}

// Reads the strip's frame to sit flush with its right edge, so the strip must exist and be in its
// final place before the call.
void CanvasControls::makeRestPanel(ui::View& host, double alpha, bool hidden)
{
    const ui::Rect panel = m_history->view().frame();
    m_restPanel = ui::make<ui::ImageView>(settings::imageNamed("rest_ur_panel.png"));
    const ui::Size size = m_restPanel->image().size();
    m_restPanel->setFrame({panel.x + panel.width, panel.y, size.width, size.height});
    m_restPanel->setAutoresizingMask(ui::KFlexibleRightMargin | ui::KFlexibleBottomMargin);
    m_restPanel->setUserInteractionEnabled(false);
    m_restPanel->setAlpha(alpha);
    m_restPanel->setHidden(hidden);
    host.addSubview(m_restPanel);
    m_controller.history().setRestHandle(m_restPanel);
}

void CanvasControls::removeRestPanel()
{
    if (!m_restPanel)
        return;
    m_restPanel->removeFromSuperview();
    m_restPanel.reset();
    m_controller.history().setRestHandle(nullptr);
}

// Undoes a move of the strip but keeps its present size, then sets the rest picture against the
// new right edge. The control areas are refreshed because both frames may have changed. Callers
// check first that the strip exists.
void CanvasControls::putHistoryPanelBack()
{
    ui::View& view = m_history->view();
    const ui::Rect f = view.frame();
    view.setFrame({m_historyPosition.x, m_historyPosition.y, f.width, f.height});
    if (m_restPanel) {
        const ui::Rect r = m_restPanel->frame();
        m_restPanel->setFrame({m_historyPosition.x + f.width, m_historyPosition.y, r.width, r.height});
    }
    m_controller.userInterface()->refreshShellControlAreas();
}

void CanvasControls::setHistoryPanelShown(bool shown)
{
    if (!m_history)
        return;
    m_history->view().setHidden(!shown);
    if (m_restPanel)
        m_restPanel->setHidden(!shown);
}

void CanvasControls::placeHistoryPanel(ui::View& host)
{
    // The device table's margins put the strip in the top left corner.
    const RetouchPhotoEditorUserInterface& ui = *m_controller.userInterface();
    const double m1 = ui.deviceQuery(1);
    const double m2 = ui.deviceQuery(2);
    const SysInfo& info = SysInfo::sharedInfo();
    ui::Point position;
    if (info.getIsiPadDevice() && info.getIsRetinaDisplay()) {
        position = {std::trunc(m1 * 0.5 - 10), std::trunc(m2 * 0.5)};
    } else if (info.getIsiPadDevice()) {
        position = {std::trunc(m1 - 5), std::trunc(m2)};
    } else {
        const double mark = settings::imageNamed("main_brelvo.png").size().height;
        const double strip = settings::imageNamed("ur_panel.png").size().height;
        position = {std::trunc(m1 * 0.5 - 3), std::trunc(m2 * 0.5 + (mark - strip) * 0.5 + 1)};
    }
    ui::View& view = m_history->view();
    const ui::Rect f = view.frame();
    // The margins are added to the origin the view already has, so this is meant to run once per
    // view; a second call would shift the strip again.
    view.setFrame({f.x + position.x, f.y + position.y, f.width, f.height});
    view.setAutoresizingMask(ui::KFlexibleRightMargin | ui::KFlexibleBottomMargin);
    view.setHidden(true);
    host.addSubview(m_history->viewPointer());
    // Shown and hidden again, it comes back to where it was put.
    m_historyPosition = view.frame().origin();
}

// The editor's history.

void CanvasControls::setUndoRedoEnabled(bool undo, bool redo)
{
    if (!m_history)
        return;
    m_history->setUndoEnabled(undo);
    m_history->setRedoEnabled(redo);
}

void CanvasControls::onStartDrawing()
{
    if (m_history)
        m_history->disableAllcontrols();
}

void CanvasControls::onFinishDrawing()
{
    if (m_history)
        m_history->enableAllControls();
}

void CanvasControls::onCleanHistory()
{
    if (PhotoEditor* editor = m_controller.editor()) {
        // The lock covers just the editor call and is released before the panel refreshes, which
        // happens even without an editor.
        const GLLock::Scope gl;
        editor->clearHistory();
    }
    if (m_history)
        m_history->refreshHistory();
}

void CanvasControls::afterOpeningImage()
{
    if (!m_history)
        return;
    // From here on the strip may be shown; afterSaving, fadeUIControls and revealDeferredHistory
    // test this flag so that none of them brings it up before a photo is open.
    m_hasPhoto = true;
    ui::View& view = m_history->view();
    // A slide off the edge that the welcome screen began is over.
    putHistoryPanelBack();
    if (view.isHidden()) {
        view.setAlpha(1);
        view.setHidden(false);
        if (m_restPanel)
            m_restPanel->setHidden(false);
    }
    m_history->collapseWithAnimation(false);
    // Refreshed again, since the strip's visibility and its collapse came after the refresh made
    // while putting it back.
    m_controller.userInterface()->refreshShellControlAreas();
    m_history->refreshHistory();
}

void CanvasControls::afterSaving()
{
    if (!m_history)
        return;
    m_history->refreshHistory();
    if (m_hasPhoto)
        m_history->view().setHidden(false);
}

// Changes opacity alone. A strip that is hidden stays hidden, so fading in before a photo is open
// shows nothing.
void CanvasControls::fadeHistoryPanel(double alpha, double seconds)
{
    if (!m_history)
        return;
    ui::View& view = m_history->view();
    ui::animate(seconds, [&] { view.setAlpha(alpha); });
}

// Moves the strip out of the way while the hint covers it and brings it back afterwards. The first
// tablet switches visibility at once; other devices fade.
void CanvasControls::onHintPosChanged(const ui::Rect& hint)
{
    constexpr double kHintFadeSeconds = 0.3;
    if (Settings::sharedSettings().hideMenuOnDrawing() || !m_history)
        return;
    ui::View& view = m_history->view();
    const ui::Rect f = view.frame();
    // Touching edges count as apart.
    const auto apart = [](double p, double length, double start, double extent) {
        // With a strip spanning 0 to 100, a hint from 100 to 150 is apart, while one from 99 to
        // 149 is not. The frames overlap only if neither axis is apart.
        return (p < start && p + length <= start) || (p >= start + extent && p + length >= start + extent);
    };
    const bool overlap = !apart(hint.x, hint.width, f.x, f.width) && !apart(hint.y, hint.height, f.y, f.height);
    if (static_cast<int>(SysInfo::sharedInfo().getDeviceType()) == kFirstTabletDeviceType) {
        view.setHidden(overlap);
        return;
    }
    const HintFade wanted = overlap ? HintFade::KOut : HintFade::KIn;
    // The hint's position can change many times during one fade, so a fade already heading the
    // same way is left to finish instead of being started over.
    if (m_hintFade == wanted)
        return;
    m_hintFade = wanted;
    ui::animate(kHintFadeSeconds, [&view, overlap] { view.setAlpha(overlap ? 0 : 1); },
                [this, wanted](bool) {
                    // If the opposite fade has begun meanwhile, the state belongs to that one and
                    // this completion must not clear it.
                    if (m_hintFade == wanted)
                        m_hintFade = HintFade::KIdle;
                });
}

void CanvasControls::fadeUIControls(bool hide)
{
    if (m_history) {
        // Hidden is set directly here, so the photo has to be checked too; the fading branch needs
        // no check because it leaves the hidden state alone.
        if (static_cast<int>(SysInfo::sharedInfo().getDeviceType()) == kFirstTabletDeviceType)
            m_history->view().setHidden(hide || !m_hasPhoto);
        else
            fadeHistoryPanel(hide ? 0 : 1, kFadeDuration);
    }
    m_controller.performPhotoEditorAction(hide ? KHideControls : KShowControls);
}

void CanvasControls::didRotate(bool portrait, bool firstScreen, ui::View* blackView)
{
    if (!m_history || SysInfo::sharedInfo().getIsiPadDevice())
        return;
    m_controller.texturesList().rotateToPortrait(portrait);
    ui::View& view = m_history->view();
    const bool shown = !view.isHidden() && view.alpha() > 0;
    if (shown) {
        // Out, a new layout while it cannot be seen, and back in.
        ui::KeyframeAnimation blink = ui::KeyframeAnimation::between(ui::AnimatedProperty::KOpacity, view.alpha(), 0.0,
                                                                     kRotationFade);
        // Three values at key times 0, 0.5 and 1 over 0.5 seconds bring the opacity to zero at
        // 0.25 seconds, the moment the delayed resize is due. The last value restores the opacity
        // the strip had.
        blink.values.push_back(view.alpha());
        blink.keyTimes = {0, 0.5, 1};
        blink.duration = 2 * kRotationFade;
        view.addAnimation(blink, "rotation");
        m_delayed.after(kRotationFade, [this] { m_history->resizeUndoPanel(); });
        if (m_restPanel)
            ui::animate(kRotationFade, [this] { m_restPanel->setAlpha(0); });
    }
    if (portrait) {
        ui::View* host = view.superview();
        if (!m_restPanel && host) {
            // Partly off the left edge, the panel goes just off it, the rest
            // picture with it.
            const ui::Rect f = view.frame();
            const double restWidth = settings::imageNamed("rest_ur_panel.png").size().width;
            // With x = -30, a width of 100 and a rest picture 20 wide, the sum is 90, so the strip
            // moves to -120 and ends at -20. The rest picture made next then spans -20 to 0, which
            // is why the strip has to move first.
            if (f.x < 0 && f.x + f.width + restWidth >= 0)
                view.setFrame({f.x - (f.x + f.width + restWidth), f.y, f.width, f.height});
            makeRestPanel(*host, 0, view.isHidden());
        }
        // A new rest picture is added on top of the host's views, so the black view is raised
        // again to cover it.
        if (blackView && blackView->superview())
            blackView->superview()->bringSubviewToFront(blackView);
        if (shown && m_restPanel) {
            ui::AnimationOptions later;
            // The delay lets the fade out end before the fade in starts. A picture just made has
            // an opacity of 0 and simply waits.
            later.delay = kRotationFade;
            later.curve = ui::AnimationCurve::KLinear;
            ui::animate(kRotationFade, [this] { m_restPanel->setAlpha(1); }, {}, later);
        }
    } else {
        removeRestPanel();
    }
    if (firstScreen)
        m_history->resizeUndoPanel();
    if (portrait && m_history->isHistoryExpanded())
        m_controller.performPhotoEditorAction(KHideControls);
}

void CanvasControls::revealDeferredHistory()
{
    if (!m_history || !m_hasPhoto)
        return;
    putHistoryPanelBack();
    setHistoryPanelShown(true);
}

// Information texts.

void CanvasControls::ZoomInAction()
{
    PhotoEditor* editor = m_controller.editor();
    if (!editor || !m_infoView)
        return;
    double scale = 0;
    {
        const GLLock::Scope gl;
        scale = editor->getScale();
    }
    // The scale is a factor and is shown as a rounded percentage: 1.5 becomes "150%" and 0.333
    // becomes "33%".
    char text[32];
    std::snprintf(text, sizeof text, "%.0f%%", scale * 100);
    m_infoView->showViewWithText(text, settings::KInfoIconZoom, true, kInfoDelay);
}

void CanvasControls::ShowTooltip(const std::string& text, int icon)
{
    if (m_infoView)
        m_infoView->showViewWithText(text, icon, true, kInfoDelay);
}

void CanvasControls::showTexts(const std::string& first, int firstIcon, const std::optional<std::string>& second,
                               int secondIcon)
{
    if (m_infoView)
        m_infoView->showViewWithFirstText(first, firstIcon, second, secondIcon, true, kInfoDelay);
}

void CanvasControls::hideVisibleTooltip(bool animated)
{
    if (m_infoView)
        m_infoView->hideViewAnimated(animated);
}

void CanvasControls::onResetParameters() { ShowTooltip(localized("Reset"), settings::KInfoIconNone); }

void CanvasControls::showOriginalCaption() { ShowTooltip(localized("Original Image"), settings::KInfoIconNone); }

void CanvasControls::hideOriginalCaption() { hideVisibleTooltip(); }

}  // namespace app
