#pragma once

// The editor as the GL benchmarks drive it: a fitted 24-megapixel photo on a
// 1440 × 900 screen, with the shell's side played by one host, and the bare
// GL loop drawing the same tiles where they stand as the floor. Benchmarks
// that drag something (an object, a crop frame, a brush) open a tool and
// name the point the finger starts at; others take the loaded editor and
// drive it themselves.

#include "bench.h"

#include "app/editor_services.h"
#include "opengl/photoeditor/photo_editor_menu_type.h"
#include "opengl/photoeditor/undo_data_store.h"
#include "opengl/support/editor_host.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class ImageSplit;
class PhotoEditorImpl;

namespace bench {

/// The colour of pixel (x, y) of tile `tile`, written to `rgba`.
using TilePixel = std::function<void(int tile, int x, int y, std::uint8_t* rgba)>;

/// A photo of `width` × `height` in tiles painted by `pixel`, as a provider hands it over.
std::unique_ptr<ImageSplit> paintedTiles(int width, int height, const TilePixel& pixel);

/// A photo of tiles of a few greys with a ramp.
std::unique_ptr<ImageSplit> greyRampTiles(int width, int height);

class GLTarget;

/// The shell's side: background jobs run at once, in order, on the calling
/// thread (the job, then its completion); an effects preparation runs on a
/// worker of its own, as the shell runs it; bundle files and pictures come
/// from the built bundle.
class ImmediateHost final : public editortest::TestHost {
public:
    using TestHost::TestHost;
    ~ImmediateHost() override;

    void createBackgroundThread(PhotoEditorActionId task, double a, double b) override;
    void createBackgroundThreadWithGLContext(PhotoEditorActionId task, PhotoEditorActionId done, double a, double b,
                                             double c, double d) override;
    double performUIAction(PhotoEditorActionId id, double a, double b) override;
    std::optional<std::vector<std::uint8_t>> loadBundleFile(const std::string& name) override;
    GLuint loadTexture(const std::string& name, int& width, int& height, int pixelSize, bool powerOfTwo) override;

    /// Whether a preparation is still running on its worker.
    bool preparing() const { return m_preparing.load() > 0; }
    /// Waits for the preparations' workers.
    void joinWorkers();

private:
    std::atomic<int> m_preparing{0};
    std::vector<std::thread> m_workers;
};

class DragFixture {
public:
    static constexpr int kScreenWidth = 1440;
    static constexpr int kScreenHeight = 900;
    static constexpr int kPictureWidth = 6000;
    static constexpr int kPictureHeight = 4000;
    /// Moves (or frames) in one timed run, and the runs of which the best counts.
    static constexpr int kMoves = 10;
    static constexpr int kRepeats = 9;

    /// `name` names the benchmark's scratch folder.
    explicit DragFixture(const char* name = "drag");
    ~DragFixture();
    DragFixture(const DragFixture&) = delete;
    DragFixture& operator=(const DragFixture&) = delete;

    /// The screen, the editor and the photo painted by `pixel`, fitted and
    /// drawn once; false when this machine has no GL.
    bool load(const TilePixel& pixel, int width = kPictureWidth, int height = kPictureHeight);
    /// The grey ramp photo loaded and fitted, the tool of `menu` open; false when something is missing.
    bool open(PhotoEditorMenuType menu);
    /// Opens the tool of `menu` over the photo already loaded.
    bool switchTo(PhotoEditorMenuType menu);

    PhotoEditorImpl& editor() { return *m_editor; }
    ImmediateHost& host() { return *m_host; }
    /// The tiles of the photo as the editor holds them.
    ImageSplit& photo();
    /// Binds the screen, as the window's view does before each frame.
    void bindScreen();
    /// A frame as the window draws it: the screen bound, the editor's frame,
    /// and the GL finished before it is presented.
    void drawFrame();
    /// Runs the editor's idle work until no preparation is left.
    void finishPreparation();
    /// A one-finger stroke through screen points, a frame for each step.
    void stroke(const std::vector<std::pair<int, int>>& points);
    /// The best time of moves of `step` pixels back and forth from (x, y),
    /// each followed by its frame; the finger lifts at the end.
    double dragTime(int x, int y, int step);
    /// The best time of `kMoves` runs of `move` (the step's number given),
    /// each followed by its frame.
    double framesTime(const std::function<void(int)>& move);
    /// The bare frame of the photo's tiles where they stand, drawn `passes`
    /// times a frame, as many frames as `dragTime` draws, each finished as
    /// the window finishes its frames.
    double bareFrameTime(int passes = 1);
    Figure figure(const char* name, double ours, double limit = 2.0) { return {name, ours, bareFrameTime(), limit}; }

private:
    std::unique_ptr<GLTarget> m_screen;
    ScratchFolder m_folder;
    std::unique_ptr<UndoDataManager> m_store;
    std::unique_ptr<ImmediateHost> m_host;
    std::unique_ptr<editortest::TestDisplay> m_display;
    PhotoEditorImpl* m_editor = nullptr;
    app::EditorServices m_services;
    bool m_installed = false;
};

}  // namespace bench
