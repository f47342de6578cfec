#include "app/session_continuation.h"

#include "app/image_opening.h"
#include "app/main_view_controller.h"
#include "app/open_gl_retouch_view.h"
#include "app/retouch_photo_editor_user_interface.h"
#include "imageio/image_provider.h"
#include "base/log.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/session/session_manager.h"
#include "platform/localization.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace app {

SessionContinuation::SessionContinuation(MainViewController& controller) : m_controller(controller) {}

SessionContinuation::~SessionContinuation() = default;

bool SessionContinuation::isPhotoOpen() const
{
    return m_restoredPhoto || m_controller.opening().imageProvider() != nullptr;
}

bool SessionContinuation::shouldShowContinueButton() const
{
    if (isPhotoOpen())
        return true;
    SessionManager* sessions = SessionManagerImpl::instance();
    if (!sessions)
        return false;
    const SessionManagerState* state = sessions->getState();
    const int remembered = sessions->getRestoredSessionId();
    return remembered > 0 && remembered != state->currentId
        && std::find(state->sessionIds.begin(), state->sessionIds.end(), remembered) != state->sessionIds.end();
}

void SessionContinuation::onContinueButtonPressed()
{
    if (m_restoring || m_controller.opening().isOpening())
        return;
    const bool photoOpen = isPhotoOpen();
    if (hideFirstScreenButtons)
        hideFirstScreenButtons();
    PhotoEditor* editor = m_controller.editor();
    if (!editor)
        return;
    if (photoOpen) {
        PhotoEditorMenuType back = m_controller.prevActiveMenu();
        if (back == PhotoEditorMenuType::KNone || back == PhotoEditorMenuType::KFirstScreen)
            back = PhotoEditorMenuType::KDesktop;
        editor->switchToMenu(back, false);
        return;
    }
    m_restoring = true;
    editor->performAction(PhotoEditorActionId::KHideControls, 0, 0);
    m_controller.stopAnimation();
    m_controller.waitingCursors().DisplayRenderMessage();
    restoreLastSessionInBackground();
}

void SessionContinuation::restoreLastSessionInBackground()
{
    auto restored = std::make_shared<bool>(false);
    auto work = [this, restored] {
        OpenGLRetouchView* view = m_controller.retouchView();
        PhotoEditor* editor = m_controller.editor();
        SessionManager* sessions = SessionManagerImpl::instance();
        if (!view || !editor || !sessions)
            return;
        const std::lock_guard viewLock(*view);
        const GLLock::Scope gl;
        if (editor->m_display != &view->display()) {
            editor->m_display = &view->display();
            editor->onDisplayChanged();
        }
        *restored = sessions->restoreSession();
    };
    m_controller.backgroundTasks().runTask(std::move(work), [this, restored](bool finished) {
        performAfterRestoreSessionActions(finished && *restored);
    });
}

void SessionContinuation::performAfterRestoreSessionActions(bool restored)
{
    m_restoring = false;
    m_restoredPhoto = m_restoredPhoto || restored;
    // The photo's provider came back with the session: saving writes the
    // photo's own EXIF data and metadata again.
    std::shared_ptr<ImageProvider> provider = m_controller.userInterface()->takeRestoredImageProvider();
    if (restored)
        m_controller.opening().adoptRestoredProvider(std::move(provider));
    else if (provider)
        provider->leaveUndoCopies();  // its copies are the refused session's, not the current one's
    m_controller.startAnimation();
    if (PhotoEditor* editor = m_controller.editor()) {
        editor->performAction(PhotoEditorActionId::KShowControls, 0, 0);
        if (restored && editor->getActiveMenu() == PhotoEditorMenuType::KFirstScreen)
            editor->switchToMenu(PhotoEditorMenuType::KDesktop, false);
    }
    m_controller.waitingCursors().RemoveRenderMessage();
    if (restored) {
        // The restored steps are the history panel's.
        m_controller.canvasControls().afterOpeningImage();
        return;
    }
    // A session refused for what it holds is offered no more (its folder
    // stays until another photo is opened); the welcome screen comes back
    // so that the user can open a photo instead.
    BRELVO_WARN("the editing session of the last run could not be restored");
    // The half-read session took the welcome screen's own tool with it, and
    // the editor's buttons would show over the screen's: it comes back.
    if (PhotoEditor* editor = m_controller.editor();
        editor && editor->getActiveMenu() != PhotoEditorMenuType::KFirstScreen)
        editor->switchToMenu(PhotoEditorMenuType::KFirstScreen, false);
    if (showFirstScreenButtons)
        showFirstScreenButtons();
    if (report)
        report(platform::localized("The last editing session could not be restored."));
}

}  // namespace app
