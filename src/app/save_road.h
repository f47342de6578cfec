#pragma once

#include "app/library_save_target.h"
#include "imageio/image_provider.h"
#include "imageio/save_size.h"
#include "share/save_view.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

class ImageProvider;
class PhotoEditor;

namespace app {

class MainViewController;

/// Takes the edited photo out of the editor into the photo library: the
/// format and size the user chose, a tool change still pending applied
/// first, the picture read back in bands on a worker while the frame timer
/// stands still, and the outcome shown. The photo counts as saved only when
/// the library has the new file; a failed write says why and changes nothing.
///
/// Owned by the main view controller. Main thread, except the saving
/// delegate's calls, which come from the worker and are posted on.
class SaveRoad final : public ImageProviderSavingDelegate,
                       public share::SaveViewContainerDelegate,
                       public share::SaveSmallShareViewDelegate {
public:
    explicit SaveRoad(MainViewController& controller);
    /// Waits for a running worker; its completion is dropped.
    ~SaveRoad() override;
    SaveRoad(const SaveRoad&) = delete;
    SaveRoad& operator=(const SaveRoad&) = delete;

    /// The save button, Ctrl+S and the engine's save action: the save panel.
    void SaveShare();
    /// The panel's gallery row: saves in `format` at most `size` large.
    void SaveToLibraryWithSize(ImageSizeType size, ImageFormatType format) override;
    /// The panel closed without a choice.
    void showAllHiddenMenus_2() override;
    // The share rows go to the sharing road.
    void SendEmail() override;
    void PostToSocialNetwork(share::SocialNetworkType network) override;
    void SendEmail_2() override { SendEmail(); }
    void PostToSocialNetwork_2(share::SocialNetworkType network) override { PostToSocialNetwork(network); }
    void openInOtherApps_2() override { PostToSocialNetwork(share::SocialNetworkType::KOtherApp); }
    void saveToClipboard_2() override { PostToSocialNetwork(share::SocialNetworkType::KClipboard); }
    // The compact panel's rows.
    void SaveToLibrary_2() override { SaveToLibrary(); }
    void SaveToLibraryWithSizeiPhone(ImageSizeType size, ImageFormatType format) override
    {
        SaveToLibraryWithSize(size, format);
    }
    /// Saves with the provider and size chosen last; also what a save that
    /// waited for a pending change resumes with.
    void SaveToLibrary();
    /// The format the panel preselects: the open photo's own, PNG for the
    /// kinds that cannot be written back (platform pictures, the clipboard).
    ImageFormatType getCurrentImageFormat() const;

    /// Applying finished: true when a save waited for it and now runs.
    bool resumeAfterApplyingChanges();
    /// Whether a save waits for a pending change to be applied.
    bool isWaitingForApply() const { return m_shouldSaveImageAfterApplyChanges; }
    /// Applying failed with `reason` (empty when the user was told already):
    /// the save that waited for it does not happen. True when one waited and
    /// the user has been told here that the photo was not saved, and why.
    bool applyRefused(const std::string& reason);

    /// Whether a save is between its start and its completion.
    bool isSaving() const { return m_saving; }
    /// Runs the main loop until a running save has completed. Closing the
    /// window calls it, so that a save in progress is never cut short.
    void finishRunningSave();

    /// The provider that writes the next save: one of another format made
    /// for it, or the open photo's.
    ImageProvider* savingProvider() const;
    std::shared_ptr<ImageProvider> sharedSavingProvider() const;
    const LibrarySaveTarget& target() const { return *m_target; }
    /// The file the last successful save made.
    const std::filesystem::path& lastSavedPath() const { return m_lastSavedPath; }
    /// The text of the last failure shown to the user; empty after a success.
    const std::string& lastFailure() const { return m_lastFailure; }

    // ImageProviderSavingDelegate, called on the worker.
    void savingImageWithProgress(int percent) override;
    void didFinishSavingImageToLibraryWithError(const std::optional<std::string>& error) override;

private:
    /// True when a pending change is applied first; the save resumes after.
    bool applyChangesIfNeeded();
    void performBeforeSaveActions();
    void performAfterSaveActions();
    /// The worker's half: reads, encodes and writes the picture.
    void saveImage(ImageProvider& provider, PhotoEditor& editor);
    /// The main thread's end of a save.
    void finishSave(const std::optional<std::string>& error, const std::filesystem::path& saved);
    void showOutcome(const std::optional<std::string>& error, const std::filesystem::path& saved);

    MainViewController& m_controller;
    std::unique_ptr<LibrarySaveTarget> m_target;
    std::shared_ptr<ImageProvider> m_customSaveProvider;
    bool m_shouldSaveImageAfterApplyChanges = false;
    std::atomic<bool> m_saving{false};
    std::thread m_worker;
    std::filesystem::path m_lastSavedPath;
    std::string m_lastFailure;
    std::shared_ptr<std::atomic<bool>> m_alive = std::make_shared<std::atomic<bool>>(true);
};

}  // namespace app
