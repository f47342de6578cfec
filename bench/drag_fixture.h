#pragma once

// Dragging something over a fitted 24-megapixel photo, a move of the pointer
// and the frame it asks for at a time, as the window delivers them; against
// the bare GL loop drawing the same tiles where they stand. Tools set up
// what is dragged (an object, a crop frame) and name the point it starts at.

#include "bench.h"

#include "app/editor_services.h"
#include "opengl/photoeditor/photo_editor_menu_type.h"
#include "opengl/photoeditor/undo_data_store.h"
#include "opengl/support/editor_host.h"

#include <memory>
#include <optional>

class ImageSplit;
class PhotoEditorImpl;

namespace bench {

/// A photo of tiles of a few greys with a ramp, as a provider hands it over.
std::unique_ptr<ImageSplit> greyRampTiles(int width, int height);

class GLTarget;

/// A host that runs the engine's background jobs at once, in order, on
/// the calling thread: the job, then its completion.
class ImmediateHost final : public editortest::TestHost {
public:
    using TestHost::TestHost;
    void createBackgroundThread(PhotoEditorActionId task, double a, double b) override;
    void createBackgroundThreadWithGLContext(PhotoEditorActionId task, PhotoEditorActionId done, double a, double b,
                                             double c, double d) override;
};

class DragFixture {
public:
    static constexpr int kScreenWidth = 1440;
    static constexpr int kScreenHeight = 900;
    static constexpr int kPictureWidth = 6000;
    static constexpr int kPictureHeight = 4000;

    DragFixture();
    ~DragFixture();
    DragFixture(const DragFixture&) = delete;
    DragFixture& operator=(const DragFixture&) = delete;

    /// The photo loaded and fitted, the tool of `menu` open; false when something is missing.
    bool open(PhotoEditorMenuType menu);
    PhotoEditorImpl& editor() { return *m_editor; }
    void drawFrame();
    /// A one-finger stroke through screen points, a frame for each step.
    void stroke(const std::vector<std::pair<int, int>>& points);
    /// The best time of moves of `step` pixels back and forth from (x, y),
    /// each followed by its frame; the finger lifts at the end.
    double dragTime(int x, int y, int step);
    /// The bare frame of the photo's tiles where they stand, as many times.
    double bareFrameTime();
    Figure figure(const char* name, double ours) { return {name, ours, bareFrameTime(), 2.0}; }

private:
    std::unique_ptr<GLTarget> m_screen;
    ScratchFolder m_folder{"drag"};
    std::unique_ptr<UndoDataManager> m_store;
    std::unique_ptr<ImmediateHost> m_host;
    std::unique_ptr<editortest::TestDisplay> m_display;
    PhotoEditorImpl* m_editor = nullptr;
    app::EditorServices m_services;
    bool m_installed = false;
};

}  // namespace bench
