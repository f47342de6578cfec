/*
 * Carries a save from the chosen format and size to the outcome alert. The main thread picks a
 * provider, sends any pending tool change to be applied first, stops the timer and starts a
 * worker. The worker encodes into the library target, and its completion is posted back to the
 * main thread, which joins it, restores the editor and shows the result. m_saving spans that whole
 * trip and turns away a second save, while a save waiting for an apply is held only by its own
 * flag and starts again from SaveToLibrary.
 */
#include "app/save_road.h"

#include "app/main_view_controller.h"
#include "base/log.h"
#include "imageio/exif_block.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/bound_worker_action.h"
#include "opengl/photoeditor/photo_editor.h"
#include "platform/localization.h"
#include "platform/run_loop.h"
#include "platform/ui/alert_view.h"
#include "settings/usage_stats_manager.h"

#include <typeinfo>
#include <utility>

namespace app {

using enum PhotoEditorActionId;

namespace {

std::string localized(const char* key) { return platform::Localization::shared().localizedString(key); }

/// A provider of the class that writes `format`; null for the photo's own.
std::shared_ptr<ImageProvider> makeProvider(ImageFormatType format)
{
    switch (format) {
    case ImageFormatType::KPng:
        return std::make_unique<PNGImageProvider>();
    case ImageFormatType::KTiff:
        return std::make_unique<TIFFImageProvider>();
    case ImageFormatType::KJpeg:
        return std::make_unique<JPGImageProvider>();
    default:
        return nullptr;
    }
}

bool isKnownFormat(ImageFormatType format)
{
    return format == ImageFormatType::KPng || format == ImageFormatType::KTiff || format == ImageFormatType::KJpeg;
}

}  // namespace

SaveRoad::SaveRoad(MainViewController& controller)
    : m_controller(controller), m_target(std::make_unique<LibrarySaveTarget>())
{
}

// The flag falls before the join, so a completion the worker posts while being waited for finds it
// false and does nothing. The join itself is needed because destroying a joinable std::thread ends
// the program.
SaveRoad::~SaveRoad()
{
    *m_alive = false;
    if (m_worker.joinable())
        m_worker.join();
}

void SaveRoad::SaveShare()
{
    if (m_saving || !m_controller.editor() || share::SaveChoicesView::topmost())
        return;
    m_controller.showSaveDialog();
}

void SaveRoad::showAllHiddenMenus_2() { m_controller.showAllHiddenMenus_2(); }

void SaveRoad::SendEmail()
{
    m_controller.showAllHiddenMenus_2();
    m_controller.sharing().SendEmail();
}

void SaveRoad::PostToSocialNetwork(share::SocialNetworkType network)
{
    m_controller.showAllHiddenMenus_2();
    m_controller.sharing().PostToSocialNetwork(network);
}

ImageFormatType SaveRoad::getCurrentImageFormat() const
{
    const ImageProvider* open = m_controller.opening().imageProvider();
    if (!open)
        return ImageFormatType::KPng;
    // typeid compares the exact dynamic class, so a provider derived from the JPEG or TIFF one
    // would be reported as PNG.
    const std::type_info& kind = typeid(*open);
    if (kind == typeid(JPGImageProvider))
        return ImageFormatType::KJpeg;
    if (kind == typeid(TIFFImageProvider))
        return ImageFormatType::KTiff;
    return ImageFormatType::KPng;
}

ImageProvider* SaveRoad::savingProvider() const { return sharedSavingProvider().get(); }

// A provider made for the running or waiting save wins over the open photo's; the result is null
// when there is neither.
std::shared_ptr<ImageProvider> SaveRoad::sharedSavingProvider() const
{
    return m_customSaveProvider ? m_customSaveProvider : m_controller.opening().sharedImageProvider();
}

void SaveRoad::SaveToLibraryWithSize(ImageSizeType size, ImageFormatType format)
{
    PhotoEditor* editor = m_controller.editor();
    if (m_saving || !editor)
        return;
    ImageProvider* open = m_controller.opening().imageProvider();
    // The photo's own format is written by its own provider; every other one
    // by a provider made for this save, which reads the document from the
    // editor and keeps the photo's name.
    std::shared_ptr<ImageProvider> made = makeProvider(format);
    if (made && open && typeid(*made) == typeid(*open))
        made.reset();
    if (!made && !open)
        made = makeProvider(isKnownFormat(format) ? format : ImageFormatType::KPng);
    if (made && open) {
        // Without a recorded name the last part of the source path serves: /pics/cat.jpg gives
        // cat.jpg.
        made->setOriginalFileName(open->originalFileName().empty() ? open->sourcePath().filename().string()
                                                                   : open->originalFileName());
        // The photo keeps its camera, exposure and capture time in any format.
        if (open->m_exif_data && open->m_exif_data->hasSource()) {
            made->m_exif_data = std::make_unique<ExifBlock>();
            made->m_exif_data->loadFromBlock(*open->m_exif_data);
        }
    }
    // Assigned even when null: that drops a provider left from an earlier choice, so the open
    // photo's own one writes. One of the two exists by now, which the call on savingProvider()
    // below relies on.
    m_customSaveProvider = std::move(made);

    int width = 0;
    int height = 0;
    {
        const GLLock::Scope gl;
        width = editor->getImageWidth();
        height = editor->getImageHeight();
    }
    const base::IntSize capped = imageio::cappedSaveSize({width, height}, size);
    savingProvider()->setSaveSize({capped.width, capped.height});
    SaveToLibrary();
}

void SaveRoad::SaveToLibrary()
{
    PhotoEditor* editor = m_controller.editor();
    std::shared_ptr<ImageProvider> provider = sharedSavingProvider();
    if (m_saving || !editor || !provider)
        return;
    // Nothing has been marked as saving yet, so the resumed call passes the check above. It finds
    // the same provider and save size, since both were stored before this point.
    if (applyChangesIfNeeded())
        return;

    m_saving = true;
    m_lastFailure.clear();
    // A negative side means no size was set, and the cursor gets the full picture's. With a save
    // size of (-1, -1) and a 4000 by 3000 picture it is shown 4000 by 3000; the provider's own
    // size stays as it was.
    base::IntPoint size = provider->saveSize();
    if (size.x < 0 || size.y < 0) {
        const GLLock::Scope gl;
        size = {editor->getImageWidth(), editor->getImageHeight()};
    }
    m_controller.waitingCursors().DisplaySavingWaitingCursor(size.x, size.y);
    // The timer stops and the tools put their work aside before the worker
    // reads the picture; both happen here, so the worker never waits for
    // the main thread.
    performBeforeSaveActions();
    provider->setSavingDelegate(this);
    // Assigning to a std::thread that is still joinable ends the program, so an earlier worker is
    // joined first.
    if (m_worker.joinable())
        m_worker.join();
    // The worker keeps the provider alive even if another photo opens.
    m_worker = std::thread([this, provider, editor] { saveImage(*provider, *editor); });
    UsageStatsManager::logEvent("Save_Image", {{"Destination", "Gallery"}});
}

bool SaveRoad::applyChangesIfNeeded()
{
    PhotoEditor* editor = m_controller.editor();
    bool pending = false;
    {
        const GLLock::Scope gl;
        pending = editor->hasUnappliedChanges();
    }
    if (!pending)
        return false;
    // Set before the action runs, so that an apply which reports its end within the call already
    // finds the save waiting.
    m_shouldSaveImageAfterApplyChanges = true;
    editor->performAction(KApplyChanges, 0, 0);
    return true;
}

bool SaveRoad::resumeAfterApplyingChanges()
{
    if (!m_shouldSaveImageAfterApplyChanges)
        return false;
    // Cleared before the save restarts, because SaveToLibrary may set it again if a change is
    // still pending.
    m_shouldSaveImageAfterApplyChanges = false;
    SaveToLibrary();
    return true;
}

bool SaveRoad::applyRefused(const std::string& reason)
{
    // The exchange ends the wait in either case; an empty reason only leaves out the message.
    if (!std::exchange(m_shouldSaveImageAfterApplyChanges, false) || reason.empty())
        return false;
    // One message for the one act: the save's, with the apply's reason.
    m_lastFailure = localized(reason.c_str());
    showOutcome(m_lastFailure, {});
    return true;
}

// Its counterpart is performAfterSaveActions, which finishSave calls after success and failure
// alike, so the timer does not stay stopped.
void SaveRoad::performBeforeSaveActions()
{
    m_controller.stopAnimation();
    // Bound under the lock: an opening worker may be switching tools.
    if (PhotoEditor* editor = m_controller.editor())
        if (const std::shared_ptr<BoundWorkerAction> prepare = editor->bindWorkerAction(KPrepareForSaving))
            prepare->run(0, 0);
}

void SaveRoad::performAfterSaveActions()
{
    if (PhotoEditor* editor = m_controller.editor())
        editor->performAction(KSavingFinished, 0, 0);
    m_controller.startAnimation();
}

void SaveRoad::saveImage(ImageProvider& provider, PhotoEditor& editor)
{
    // An exception leaving the thread's function would end the program. Turned into a completion
    // here, it still reaches finishSave, which clears m_saving.
    try {
        // The provider reads the picture in bands, each under the GL lock,
        // so the window keeps painting between them; it reports exactly one
        // completion.
        provider.save(editor, *m_target);
    } catch (const std::exception& error) {
        BRELVO_ERROR("The save stopped: %s", error.what());
        didFinishSavingImageToLibraryWithError(std::string(error.what()));
    }
}

void SaveRoad::savingImageWithProgress(int percent)
{
    // The divisor is a double on purpose: 45 becomes 0.45, where whole-number division would give
    // 0.
    if (*m_alive)
        m_controller.waitingCursors().postProgress(percent / 100.0);
}

// Runs on the worker, so it only settles the text and the path and posts the rest. A write error
// from the target takes precedence over the encoder's, as it names the cause the user can
// understand.
void SaveRoad::didFinishSavingImageToLibraryWithError(const std::optional<std::string>& error)
{
    std::optional<std::string> failure = error;
    const std::error_code written = m_target->lastError();
    if (failure && written)
        failure = LibrarySaveTarget::failureText(written);
    else if (failure)
        // The encoder's own text is for the log, not for the user.
        failure = localized("The photo could not be prepared for saving.");
    const std::filesystem::path saved = failure ? std::filesystem::path() : m_target->lastSavedPath();
    // The posted call holds its own share of the flag, so it can test it after this object is gone
    // without touching any member.
    std::shared_ptr<std::atomic<bool>> alive = m_alive;
    platform::RunLoop::main().post([this, alive, failure, saved] {
        if (*alive)
            finishSave(failure, saved);
    });
}

void SaveRoad::finishSave(const std::optional<std::string>& error, const std::filesystem::path& saved)
{
    // The completion is posted from inside the worker, which may still be returning from save; the
    // join waits for that last stretch.
    if (m_worker.joinable())
        m_worker.join();
    performAfterSaveActions();
    m_controller.waitingCursors().RemoveWaitingCursor();
    if (!error) {
        if (PhotoEditor* editor = m_controller.editor()) {
            const GLLock::Scope gl;
            editor->setImageSaved();
        }
        m_lastSavedPath = saved;
    } else {
        m_lastFailure = *error;
        BRELVO_ERROR("----- %s", error->c_str());
    }
    m_customSaveProvider.reset();
    // Cleared after the provider is released and before saveEnded and the alert, so code reached
    // from either sees no save running and may start another.
    m_saving = false;
    m_controller.toolSwitching().saveEnded();
    showOutcome(error, saved);
}

void SaveRoad::showOutcome(const std::optional<std::string>& error, const std::filesystem::path& saved)
{
    std::shared_ptr<ui::AlertView> alert;
    if (error) {
        alert = ui::make<ui::AlertView>(localized("The photo was not saved"), *error,
                                        std::vector<std::string>{localized("OK")}, 0);
    } else {
        // The user learns where the new file went.
        alert = ui::make<ui::AlertView>(localized("Photo saved"), saved.string(),
                                        std::vector<std::string>{localized("OK")}, 0);
    }
    alert->show();
}

void SaveRoad::finishRunningSave()
{
    if (!m_saving)
        return;
    // Joining the worker would not be enough: m_saving falls in finishSave, which is a posted call
    // and needs this loop to run.
    platform::RunLoop::main().runUntil([this] { return !m_saving.load(); });
}

}  // namespace app
