#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class ImageProvider;
class PhotoEditor;
class PhotoEditorUserInterface;

namespace ui {
class View;
class ViewController;
}  // namespace ui

namespace browse {

/// What a picker needs of the screen it works for.
struct ImagePickerServices {
    /// Where the progress panel goes.
    ui::View* parentView = nullptr;
    /// Presents the browsing screens; without it the file dialog stands in.
    ui::ViewController* parentController = nullptr;
    std::function<PhotoEditor*()> editor;
    /// Keeps the undo copies of the tiles.
    PhotoEditorUserInterface* host = nullptr;
    std::function<void()> stopAnimation;
    /// Free bytes of the disk the tiles go to; the system's answer when unset.
    std::function<std::uint64_t()> freeDiskSpace;
    /// Runs `work` on an owned worker, then `then` on the main thread with
    /// whether the work ran to its end.
    std::function<void(std::function<void()> work, std::function<void(bool finished)> then)> runInBackground;
};

/// What a photo grid asks of the screen that pushed it (the album list,
/// which passes everything on to the picker). Main thread.
class PreviewViewControllerDelegate {
public:
    virtual ~PreviewViewControllerDelegate() = default;
    /// The chosen photo is split into tiles.
    virtual void selectedImagesWithArray(const std::vector<std::shared_ptr<ImageProvider>>& providers) = 0;
    /// A photo is about to load: the shell leaves its tool.
    virtual void onShallLoadNewImage() = 0;
    virtual bool shouldMixAlphaWithColor() = 0;
    virtual bool shouldFixHalfTransparentPixels() = 0;
    virtual std::uint64_t imageOpenMode() = 0;
    /// The editor, its host and the worker that loading uses.
    virtual const ImagePickerServices& loadingServices() = 0;
};

/// A browsing screen that looks at the library again when the program
/// comes back from being minimised. The screen in front registers itself
/// while it shows. Main thread.
class ResignDelegate {
public:
    virtual ~ResignDelegate();
    virtual void applicationDidBecomeActive() = 0;

    /// Registers `screen` as the one in front.
    static void becomeCurrent(ResignDelegate* screen);
    /// Unregisters `screen` when it is the one registered.
    static void resignCurrent(ResignDelegate* screen);
    /// The program came back: the screen in front, if any, is told.
    static void notifyDidBecomeActive();
};

/// What the picker answers to the browsing screens.
class AlbumsViewControllerDelegate : public PreviewViewControllerDelegate {
public:
    /// The close button: browsing ends without a photo.
    virtual void canceledAlbums() = 0;
    /// The file dialog instead of the albums.
    virtual void openOtherFile() = 0;
};

}  // namespace browse
