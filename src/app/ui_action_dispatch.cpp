// The engine's command channel towards the shell: which action ids the
// shell takes, what each ends in and what it answers. Ids that move to the
// main thread are posted there and answer at once; the others run on the
// caller's thread.

#include "app/layer_picture.h"
#include "app/library_save_target.h"
#include "app/main_view_controller.h"
#include "app/presets.h"
#include "app/save_road.h"
#include "app/share_road.h"
#include "app/open_gl_retouch_view.h"
#include "app/retouch_photo_editor_user_interface.h"
#include "app/textures_list.h"
#include "opengl/photoeditor/photo_editor.h"
#include "platform/localization.h"
#include "platform/run_loop.h"
#include "platform/ui/alert_view.h"
#include "settings/settings.h"
#include "settings/sys_info.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace app {

using enum PhotoEditorActionId;

namespace {

// Leaves the main loop a turn between putting up the cursor and starting the action, which would
// otherwise hold the thread before the cursor is drawn.
constexpr double kWaitCursorDelay = 0.01;

// Cuts the fraction off towards zero and holds the result within the 32-bit range: -2.7 gives -2
// and 3e9 gives 2147483647.
std::int32_t asInt(double v)
{
    // NaN is the one value that does not equal itself. It is answered here because converting it
    // to an integer is undefined.
    if (!(v == v))
        return 0;
    const double t = std::trunc(v);
    // Both limits are tested before the cast, as casting a double outside the integer's range is
    // undefined too.
    if (t >= 2147483647.0)
        return std::numeric_limits<std::int32_t>::max();
    if (t <= -2147483648.0)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(t);
}

// The unsigned counterpart of asInt: 7.9 gives 7, -3 gives 0 and 5e9 gives 4294967295. An argument
// that may be negative has to go through asInt instead.
std::uint32_t asUnsigned(double v)
{
    // Written as a negation so that NaN, for which every comparison is false, ends here along with
    // zero and the negatives.
    if (!(v > 0))
        return 0;
    const double t = std::trunc(v);
    return t >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(t);
}

double flag(bool v) { return v ? 1.0 : 0.0; }

/// A text the engine passes as the 64 bits of a value: the address of a
/// UTF-8 string, copied at once, as the engine's buffer may go.
std::string asText(double v)
{
    // The cast needs a double and a pointer of the same size, so this builds only for 64-bit
    // targets. A value of 0.0 has all bits clear, reads as a null pointer and gives an empty text.
    const char* text = reinterpret_cast<const char*>(std::bit_cast<std::uintptr_t>(v));
    return text ? std::string(text) : std::string();
}

}  // namespace

// Works in two stages. The first switch answers queries and posts work to the main thread; an id
// that breaks out of it goes on to the second switch, which needs a controller and calls it
// directly. Commands return kActionNotTaken even when they were carried out, so callers cannot
// read success or failure from it.
double RetouchPhotoEditorUserInterface::performUIAction(PhotoEditorActionId id, double p1, double p2)
{
    const int deviceType = static_cast<int>(SysInfo::sharedInfo().getDeviceType());
    switch (id) {
    // Answers that need no view.
    case KGetDeviceMetric:
        return deviceQuery(asUnsigned(p1));
    case KIsTablet:
        return flag(SysInfo::sharedInfo().getIsiPadDevice());
    case KIsPhone:
        return flag(!SysInfo::sharedInfo().getIsiPadDevice());
    case KGetScreenWidth:
        return SysInfo::sharedInfo().screenSize().width;
    case KGetScreenHeight:
        return SysInfo::sharedInfo().screenSize().height;
    case KGetProgramSetting:
        return flag(Settings::sharedSettings().getValueForProgramSetting(static_cast<int>(asUnsigned(p1))));
    case KIsSystemVersionAbove5:
        return flag(SysInfo::kSystemMajorVersion > 5);
    case KStoreLoupeOffset:
        // The offsets are read as signed numbers, so a negative one is kept; asUnsigned would turn
        // it into 0.
        Settings::sharedSettings().setHintOffsetX(asInt(p1));
        Settings::sharedSettings().setHintOffsetY(asInt(p2));
        return kActionNotTaken;
    case KGetPixelBudget:
        return devicePixelBudget(deviceType);
    case KIsLargeDevice:
        return flag(deviceType > 10);
    case KGetSmallOriginalSideLimit:
        return deviceSizeLimit(deviceType);
    case KGetSmallOriginalUnloadFlag:
        return deviceSizeFlag(deviceType);
    case KGetLanguageCode: {
        // The list is held in a local so that the characters handed to languageCode stay alive
        // during the call. With no preferred language, "en" is looked up.
        const auto languages = platform::Localization::preferredLanguages();
        return languageCode(languages.empty() ? "en" : languages.front().c_str());
    }
    case KIgnored57:
    case KIgnored58:
        return kActionNotTaken;
    case KRenderObjectPicture: {
        // On the engine's worker, which holds the GL context: the layer
        // exists only for this call.
        MainViewController* controller = m_controller();
        PhotoEditor* editor = controller ? controller->editor() : nullptr;
        if (!editor)
            return kActionNotTaken;
        // Two 16-bit numbers share p2, the first in the upper half: 196610 is 3 × 65536 + 2 and
        // unpacks to 3 and 2. A double holds every 32-bit whole number exactly, so nothing is lost
        // on the way.
        const auto packed = static_cast<std::uint32_t>(asUnsigned(p2));
        std::error_code written;
        const std::filesystem::path saved =
            saveLayerPicture(*editor, controller->saving().target(), asInt(p1), static_cast<int>(packed >> 16),
                             static_cast<int>(packed & 0xFFFFu), written);
        const platform::Localization& texts = platform::Localization::shared();
        // An empty path is the sign of failure; the error code only adds the reason and may be
        // unset even then.
        if (!saved.empty()) {
            // The text is put together here and captured by value, since this call returns without
            // waiting for the lambda and its locals are gone by then.
            onMain([text = texts.localizedString("Saved as ") + saved.filename().string()](MainViewController& c) {
                c.canvasControls().ShowTooltip(text, 0);
            });
            return kActionNotTaken;
        }
        // A failure stays on screen until read, with its reason, as a
        // photo's does.
        const std::string reason =
            written ? LibrarySaveTarget::failureText(written, LibrarySaveTarget::Written::KLayer)
                    : texts.localizedString("The layer could not be saved.");
        // All three texts are captured as copies for the same reason; the alert itself is a view
        // and is made on the main thread only.
        onMain([title = texts.localizedString("The layer was not saved"), reason,
                ok = texts.localizedString("OK")](MainViewController&) {
            ui::make<ui::AlertView>(title, reason, std::vector<std::string>{ok}, 0)->show();
        });
        return kActionNotTaken;
    }

    // Moved to the main thread, not waiting.
    case KShowWaitingMessage:
        onMain([show = p1 != 0](MainViewController& c) {
            if (show)
                c.waitingCursors().DisplayRenderMessage();
            else
                c.waitingCursors().RemoveWaitingCursor();
        });
        return kActionNotTaken;
    case KReportProgress:
        // The one command in this group that uses the controller on the caller's thread:
        // postProgress just passes the fraction on to its PostedProgress object.
        if (MainViewController* controller = m_controller())
            controller->waitingCursors().postProgress(p1);
        return kActionNotTaken;
    case KHideControls:
    case KShowControls:
        // The two ids differ only in the flag, which is worked out before posting. The pairs of
        // ids further down are told apart in the same way.
        onMain([hide = id == KHideControls](MainViewController& c) { c.canvasControls().fadeUIControls(hide); });
        return kActionNotTaken;
    case KShowSettingInfo:
    case KShowSettingValue:
        // asText runs while the lambda is being made, thus still on the caller's thread and before
        // the engine gets control back. Reading the address inside the lambda would be too late,
        // as the buffer may have gone.
        onMain([name = asText(p1), value = static_cast<float>(p2), isValue = id == KShowSettingValue,
                state = p2 == 1](MainViewController& c) {
            // The meaning of p2 depends on the id. With p2 = 1, KShowSettingValue passes the value
            // 1 and a false state, while KShowSettingInfo passes the value 0 and a true state.
            c.overlays().DisplayInfoViewWithSettingName(name, isValue ? value : 0, isValue, !isValue && state);
        });
        return kActionNotTaken;
    case KHideTooltip:
        onMain([](MainViewController& c) { c.canvasControls().hideVisibleTooltip(); });
        return kActionNotTaken;
    case KRefreshHistory:
        onMain([](MainViewController& c) { c.history().refreshHistory(); });
        return kActionNotTaken;
    case KCollapseHistory:
        onMain([](MainViewController& c) { c.history().collapseHistory(); });
        return kActionNotTaken;
    case KShowCropSize:
        onMain([](MainViewController& c) { c.toolCaptions().CroppingInAction(); });
        return kActionNotTaken;
    case KShowCropAngle:
        onMain([](MainViewController& c) { c.toolCaptions().RotatingInAction(); });
        return kActionNotTaken;
    case KTransformObject:
        onMain([kind = asUnsigned(p1)](MainViewController& c) { c.toolCaptions().TransformObject(kind); });
        return kActionNotTaken;
    case KShowFilterInfo:
        onMain([number = asInt(p1)](MainViewController& c) {
            // A hide still pending from an earlier text is called off first, so that it cannot
            // take away the one shown next.
            c.overlays().cancelSmallInfoHide();
            c.toolCaptions().DisplaySmallInfoViewWithFilterNumber(number);
        });
        return kActionNotTaken;
    case KChangeImageProportion:
        onMain([index = asInt(p1), vertical = p2 != 0](MainViewController& c) {
            // Orientation and proportion are both stored before the caption is asked to update, so
            // that it finds the new choice and not the one before.
            c.opening().setVerticalImage(vertical);
            Presets::shared().setInteger("ImageProportion", index);
            c.toolCaptions().CroppingInAction();
        });
        return kActionNotTaken;
    case KShowHideHistory:
        // Only p1 = 0 has an effect, and p2 counts the other way round from most flags here: 0
        // shows the history and anything else hides it.
        if (p1 == 0)
            onMain([show = p2 == 0](MainViewController& c) {
                if (show)
                    c.history().showHistory();
                else
                    c.history().hideHistory();
            });
        return kActionNotTaken;
    case KCreateTextureList:
    case KShowTextureList:
        // Both ids build the list for the category; only KShowTextureList also asks for it to be
        // shown.
        onMain([category = asInt(p1), show = id == KShowTextureList](MainViewController& c) {
            c.texturesList().createTextureListForCategory(category, show);
        });
        return kActionNotTaken;
    case KHideTextureList:
        onMain([](MainViewController& c) { c.texturesList().hideTexturesList(); });
        return kActionNotTaken;
    case KRemoveTextureList:
        onMain([](MainViewController& c) { c.texturesList().removeTexturesList(); });
        return kActionNotTaken;
    case KSetSelectedTextureRow:
        onMain([row = asInt(p1)](MainViewController& c) { c.texturesList().setSelectedRow(row); });
        return kActionNotTaken;
    case KLockTexturePanel:
    case KUnlockTexturePanel:
        onMain([lock = id == KLockTexturePanel](MainViewController& c) { c.texturesList().setLocked(lock); });
        return kActionNotTaken;
    case KSetAnimationRunning:
        onMain([start = p1 != 0](MainViewController& c) {
            if (start)
                c.startAnimation();
            else
                c.stopAnimation();
        });
        return kActionNotTaken;
    // The on-canvas menus' notices end in hints, which are views: a menu
    // that a session builds on its worker sends them from there.
    case KIsApplyButtonVisible:
    case KGLMenuVisibilityChanged:
    case KGLElementClicked:
    case KShowSwitchTabHint:
    case KLeftTabChanged:
    case KLoupeHintMoved:
        // Off the main thread the same call is posted with its arguments unchanged. When it runs
        // there, this test fails and the id goes on to the second switch, so it is posted at most
        // once.
        if (!platform::RunLoop::isMainThread()) {
            onMain([this, id, p1, p2](MainViewController&) { performUIAction(id, p1, p2); });
            return kActionNotTaken;
        }
        break;
    default:
        break;
    }

    // The rest run on the caller's thread, which for these is the main one.
    MainViewController* controller = m_controller();
    // Without a controller nothing below can be done, queries included, so those callers must be
    // ready for kActionNotTaken in place of a real answer.
    if (!controller)
        return kActionNotTaken;
    switch (id) {
    case KOpenPhoto:
        controller->opening().OpenBtnPressed();
        break;
    case KGetSelectedCategory:
        return controller->toolCaptions().getSelectedCategoryForMenu(asUnsigned(p1));
    case KIsHistoryExpanded:
        // A menu laid out on a session's worker sees the panel shut.
        return flag(platform::RunLoop::isMainThread() && controller->history().isHistoryExpanded());
    case KSelectToolButton:
        controller->toolSwitching().onSelectToolButton(p1);
        break;
    case KShowAbout:
        // The ring's About item leads nowhere on its own: About opens from
        // the welcome screen.
        break;
    case KSetActiveTool:
        controller->toolSwitching().setActiveTool(static_cast<int>(asUnsigned(p1)), asInt(p2));
        break;
    case KActiveToolChanged:
        controller->toolSwitching().changeActiveToolTo(asInt(p1), asInt(p2));
        break;
    case KRunRetouch:
        controller->toolSwitching().onRetouchSelected(p1 != 0);
        break;
    case KOptimizeSelection:
        controller->toolSwitching().onOptimizeSelectionPressed();
        break;
    case KSetExtractionMode:
        controller->toolSwitching().setActiveExtractionMode(static_cast<int>(asUnsigned(p1)));
        break;
    case KPickImageToAdd:
        controller->toolSwitching().onAddImageSelected(p1 != 0, p2 != 0);
        break;

    // What the on-canvas menus show, for the hints.
    case KIsApplyButtonVisible:
        controller->glMenuNotifications().onApplyButtonVisibilityChanged(p1 != 0);
        break;
    // Accepted without any effect; the answer is the same as for an unknown id.
    case KResetButtonVisibilityChanged:
        break;
    case KGLMenuVisibilityChanged:
        // Here the flag is in p2 and the number in p1, unlike KIsApplyButtonVisible, whose flag is
        // p1.
        controller->glMenuNotifications().onGLMenuVisibilityChanged(p2 != 0, asUnsigned(p1));
        break;
    case KGLElementClicked:
        controller->glMenuNotifications().onGLElementClicked(asUnsigned(p1), asInt(p2));
        break;
    case KShowSwitchTabHint:
        controller->glMenuNotifications().showSwitchTabHint(asInt(p1));
        break;
    case KLeftTabChanged:
        controller->glMenuNotifications().onLeftTabChanged(asInt(p1));
        break;
    case KLoupeHintMoved: {
        // Each pair comes packed as first × 65536 + second.
        const auto unpack = [](double v) {
            // For example, 20971760 is 320 × 65536 + 240 and gives the pair 320, 240. Each part is
            // a whole number from 0 to 65535; a negative v becomes 0 in asUnsigned, so both parts
            // are 0.
            const std::uint32_t packed = asUnsigned(v);
            return std::pair<double, double>(packed >> 16, packed & 0xFFFFu);
        };
        const auto [x, y] = unpack(p1);
        const auto [w, h] = unpack(p2);
        ui::Rect hint{x, y, w, h};
        // The rectangle arrives in the GL view's coordinates and is converted to those of the
        // controller's view. With no GL view it is passed on as it came.
        if (OpenGLRetouchView* view = controller->retouchView())
            hint = view->convert(hint, &controller->view());
        controller->canvasControls().onHintPosChanged(hint);
        break;
    }

    case KApplyChanges:
        controller->applyChangesWithWaitCursor();
        break;
    case KSaveShare:
        controller->saving().SaveShare();
        break;
    case KLikeOnFacebook:
        controller->sharing().likeOnFacebookBtnPressed();
        break;
    case KLikeOnTwitter:
        controller->sharing().likeOnTwitterBtnPressed();
        break;
    case KTellAFriend:
        controller->sharing().tellAFriendBtnPressed();
        break;
    case KStartMagicCropThreads:
        controller->backgroundTasks().startMagicCropThreads();
        break;
    case KStartEffectsPreprocess:
        controller->backgroundTasks().startEffectsPreprocess();
        break;
    case KStartHdrThread:
        controller->backgroundTasks().startHdrThread();
        break;
    case KEffectsPreprocessPortionDone: {
        // The preprocessing thread hands over a finished portion with no
        // frame drawn meanwhile: the view lock keeps ticks out, the editor
        // takes the GL lock itself.
        OpenGLRetouchView* view = controller->retouchView();
        // The view lock is taken before the editor takes the GL lock. Code that needs both must
        // keep this order, or two threads could end up waiting for each other.
        if (view)
            view->lock();
        if (PhotoEditor* editor = controller->editor())
            editor->performAction(KEffectsPreprocessPortionDone, p1, p2);
        if (view)
            view->unlock();
        break;
    }
    case KRunActionWithWaitCursor: {
        // p1 carries the id of another editor action as a plain number; it is not checked against
        // the known ids here.
        const auto action = static_cast<PhotoEditorActionId>(asInt(p1));
        controller->waitingCursors().DisplayWaitingCursorWithTitle(
            platform::Localization::shared().localizedString("Processing..."));
        platform::RunLoop::main().after(kWaitCursorDelay, [this, action] {
            // The controller is asked for again when the delay is over, as it may have gone in the
            // meantime; the action is then dropped.
            if (MainViewController* c = m_controller())
                c->performPhotoEditorAction(action);
        });
        break;
    }
    default:
        break;
    }
    return kActionNotTaken;
}

}  // namespace app
