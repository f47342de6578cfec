/*
 * Drives the borders tool through a real editor and judges it by pixels. A host serves bundle
 * files and runs the apply's work on the calling thread, so a picture can be read as soon as an
 * apply returns. A test opens a picture, enters the Frames menu, picks a frame by setting a menu
 * parameter, then compares the offscreen screen or the layer's own pixels with a reference. The
 * fixture holds a borrowed pointer to the current tool, which has to be fetched again after a
 * revert, a menu switch or a restart.
 */
#include "opengl/photoeditor/tools/borders/borders_photo_editor_tool.h"
#include "opengl/photoeditor/tools/borders/border.h"

#include "base/files.h"
#include "imageio/image_encoder.h"
#include "imageio/image_reader.h"
#include "menus/parameter_icon_map.h"
#include "opengl/glmenucontrols/gl_elements_delegate.h"
#include "opengl/glmenucontrols/photo_editor_toolkit_editor.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/editor/editor_fixture.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"
#include "opengl/photoeditor/undo/photo_action.h"
#include "opengl/photoeditor/session/session_manager.h"
#include "opengl/photoeditor/tools/desktop_photo_editor_tool.h"
#include "opengl/photoeditor/tools/tool_factory.h"
#include "resources/archive_names.h"
#include "resources/crypto_stream.h"
#include "resources/data_archive.h"
#include "resources/texture_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>

namespace editortest {
namespace {

namespace fs = std::filesystem;
using enum PhotoEditorActionId;
using gltest::OffscreenTarget;

// The pictures compared on screen, 900 x 600 and 1000 x 700, have to fit in this size at 1:1.
// Their row ranges in the tests are worked out from the height.
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;

fs::path bundle() { return fs::path(BRELVO_BINARY_DIR) / "bundle"; }

/// The shell as the Frames tool needs it: bundle files, the download folder,
/// download requests, and the apply's worker run at once on this thread.
class FramesHost final : public TestHost {
public:
    FramesHost(UndoDataManager& store, fs::path root) : TestHost(store), m_root(std::move(root)) {}
    std::optional<std::vector<std::uint8_t>> loadBundleFile(const std::string& name) override
    {
        return base::readFile(bundle() / name);
    }
    // A path is given only for a file that exists, so a caller can tell a missing resource from
    // one it may open.
    std::optional<std::string> getResourcePath(const std::string& name) override
    {
        return fs::exists(bundle() / name) ? std::optional((bundle() / name).string()) : std::nullopt;
    }
    std::string rootPath() override { return m_root.string(); }
    std::optional<ResourceBitmap> readResourceBitmap(const std::string& name) override
    {
        auto pixels = TextureManager::readResourceBitmap(name);
        if (!pixels)
            return std::nullopt;
        return ResourceBitmap{std::move(pixels->pixels), pixels->width, pixels->height, pixels->pixelSize};
    }
    // Nothing is fetched here. A test looks at the recorded names, copies the files into place
    // itself and then sends the downloaded action.
    void queueFile(const std::string& name) override { queued.push_back(name); }
    // The first pair of numbers goes with the task and the second with the completion. The
    // completion runs after the task has returned, so it finds the task's results in place, and
    // performAction on an apply returns with both done.
    void createBackgroundThreadWithGLContext(PhotoEditorActionId task, PhotoEditorActionId done, double a, double b,
                                             double c, double d) override
    {
        editor->performAction(task, a, b);
        editor->performAction(done, c, d);
    }
    void applyChangesFinished() override { ++appliesFinished; }
    void showTooltip(const std::string& text, int) override { tooltips.push_back(text); }
    // The base class still gets the call for whatever it records, but its answer is dropped. A
    // query for a program setting is answered with 1, whichever setting is asked for.
    double performUIAction(PhotoEditorActionId id, double a, double b) override
    {
        TestHost::performUIAction(id, a, b);
        // The global history is kept.
        return id == KGetProgramSetting ? 1.0 : kActionNotTaken;
    }

    // Not owned. It has to be set before the first apply, and again when the editor is replaced,
    // because the worker call above goes straight through it.
    PhotoEditor* editor = nullptr;
    std::vector<std::string> queued;
    std::vector<std::string> tooltips;
    int appliesFinished = 0;

private:
    fs::path m_root;
};

// Red rises along x, green along y, and blue is a sawtooth of 40 steps along the diagonal. At 900
// x 600 red gains one level in 6 pixels and green one in 5, so a small shift hardly shows in them,
// while blue jumps back by 39 at each tooth. No channel reaches 190, so nothing wraps in the byte.
std::vector<std::uint8_t> gradient(int width, int height)
{
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = static_cast<std::uint8_t>(40 + 150 * x / width);
            p[1] = static_cast<std::uint8_t>(60 + 120 * y / height);
            p[2] = static_cast<std::uint8_t>(120 + (x + y) % 40);
            p[3] = 255;
        }
    return rgba;
}

/// A sample photo cut to `aspect` (width / height) about its centre and
/// scaled down by whole-pixel boxes until its longer side is about `longest`.
std::optional<std::vector<std::uint8_t>> samplePhoto(const std::string& name, int longest, double aspect, int& width,
                                                     int& height)
{
    // A file that is missing or does not decode gives an empty result and leaves width and height
    // untouched, which lets the caller skip.
    const auto bytes = base::readFile(fs::path(BRELVO_SAMPLES_DIR) / "photos" / name);
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    if (!bytes || !JpegImageReader::decodeRGBA(*bytes, w, h, rgba))
        return std::nullopt;
    // The side that is too long for the aspect is cut and the other kept. A 4000 x 2000 photo at
    // aspect 1.5 becomes 3000 x 2000.
    int cw = w, ch = h;
    if (double(w) / h > aspect)
        cw = int(h * aspect);
    else
        ch = int(w / aspect);
    // Rounding the box down keeps the result at or above the wanted length: 3000 / 360 gives 8,
    // and 3000 / 8 gives 375 pixels. A photo shorter than the wanted length gets a box of 1 and is
    // not enlarged.
    const int box = std::max(1, std::max(cw, ch) / longest);
    // The division drops the pixels left over at the right and bottom, so a box never reads beyond
    // the cut.
    width = cw / box;
    height = ch / box;
    const int x0 = (w - cw) / 2, y0 = (h - ch) / 2;
    std::vector<std::uint8_t> out(std::size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c) {
                // Each output channel is the plain average of box x box source pixels, rounded
                // down.
                int sum = 0;
                for (int j = 0; j < box; ++j)
                    for (int i = 0; i < box; ++i)
                        sum += rgba[(std::size_t(y0 + y * box + j) * w + x0 + x * box + i) * 4 + c];
                out[(std::size_t(y) * width + x) * 4 + c] = std::uint8_t(sum / (box * box));
            }
    return out;
}

void savePicture(const std::vector<std::uint8_t>& rgba, int width, int height, const fs::path& path)
{
    imageio::EncodeJob job;
    job.size = {width, height};
    // The encoder asks for rows in batches through this callback, which copies them from the
    // caller's buffer. It holds references, so the job must not outlive this call.
    job.read = [&](std::uint8_t* rows, int y, int count) {
        std::copy_n(rgba.begin() + std::ptrdiff_t(y) * width * 4, std::size_t(count) * width * 4, rows);
    };
    const std::vector<std::uint8_t> png = imageio::encodePng(job);
    (void)base::writeFileAtomically(path, std::span<const std::uint8_t>(png));
}

// The base fixture supplies the folder, the undo store and the editor. This one adds the host, the
// tool factory, the toolkit and the session manager that the Frames menu works with.
class Frames : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // A skip in the base leaves the parts below unmade, so TearDown has to cope with empty
        // members.
        if (IsSkipped())
            return;
        registerDocumentCreators();
        registerUndoCreators();
        registerToolCreators();
        auto host = std::make_unique<FramesHost>(*m_store, m_folder->path() / "downloads");
        // The pointer is taken before the move because m_host keeps the object under its base
        // type. It gives tests the recorded requests and messages without a cast.
        m_framesHost = host.get();
        m_host = std::move(host);
        m_framesHost->editor = m_editor;
        m_editor->setUserInterface(m_host.get());
        m_editor->setToolFactory(&BrelvoToolFactory::instance());
        m_toolkit = std::make_unique<PhotoEditorToolkitEditor>(*m_editor);
        setToolkitEditor(m_toolkit.get());
        // The lambda reads the member at each call, so the session manager follows whichever
        // editor the fixture holds at that moment, not the one present now.
        m_sessions = std::make_unique<SessionManagerImpl>(*m_host, [this] { return m_editor; });
        m_editor->setSessionManager(m_sessions.get());
        // The GL lock is held from here until TearDown, so test bodies can draw, read pixels and
        // load textures without taking it themselves.
        m_gl.emplace();
    }
    void TearDown() override
    {
        // Order matters here: the offscreen target goes while the GL lock is still held, and the
        // session manager is unhooked from the editor before it is destroyed. The base, which owns
        // the editor, comes last.
        m_tool = nullptr;
        m_screen.reset();
        m_gl.reset();
        setToolkitEditor(nullptr);
        // TearDown also runs after a skipped SetUp, when there may be no editor.
        if (m_editor)
            m_editor->setSessionManager(nullptr);
        m_sessions.reset();
        EditorTest::TearDown();
    }
    void open(const std::vector<std::uint8_t>& rgba, int width, int height)
    {
        loadPicture(rgba, width, height);
        enterFrames();
    }
    /// The picture saved and opened as a file is, at its working size.
    void openAsFile(int width, int height, const PixelAt& pixel)
    {
        // The qualified name is needed because this method hides the base's method of the same
        // name.
        ASSERT_NE(EditorTest::openAsFile(width, height, pixel), nullptr);
        enterFrames();
    }
    // Both ways of opening end here. A failed ASSERT leaves only this helper, not the calling
    // test, though the test is still marked as failed.
    void enterFrames()
    {
        // The size comes from the editor, not from the caller, because a picture opened as a file
        // may be reduced to the working size.
        m_width = m_editor->getImageWidth();
        m_height = m_editor->getImageHeight();
        m_screen = std::make_unique<OffscreenTarget>(kScreenWidth, kScreenHeight);
        m_screen->bind();
        m_editor->draw();
        ASSERT_TRUE(m_editor->switchToMenu(PhotoEditorMenuType::KFrames, true));
        // The cast gives null when the menu switch brought up some other tool, and the assert
        // below catches that.
        m_tool = dynamic_cast<BordersPhotoEditorTool*>(m_editor->getCurrentTool());
        ASSERT_NE(m_tool, nullptr);
    }
    /// Shows the photo at 1:1 from the screen's top-left corner.
    void showAtFullSize()
    {
        // The scale is fixed point with 16 fraction bits, so this value means one screen pixel for
        // one photo pixel.
        m_editor->setImageScale(0x10000);
        m_editor->setImageShiftX(0);
        m_editor->setImageShiftY(0);
    }
    // Reads the current layer itself, not the screen, so zoom, shift and the menu's controls play
    // no part in it.
    std::vector<std::uint8_t> photo() const
    {
        std::vector<std::uint8_t> out(static_cast<std::size_t>(m_width) * m_height * 4);
        m_editor->getCurrentLayer()->getImageSplit()->readRect(out.data(), 0, 0, m_width, m_height, 0, false);
        return out;
    }
    // Draws anew at each call, so the result reflects the parameters set just before. The file is
    // written only when a name is given, while the pixels are returned in either case.
    std::vector<std::uint8_t> screen(const std::string& picture = {})
    {
        m_screen->bind(0x000000ff);
        m_editor->draw();
        if (!picture.empty())
            m_screen->savePng(gltest::pictureDir() / picture);
        return m_screen->read();
    }
    /// The frame `id` of group `group`, chosen from the menu's list.
    void choose(int group, int position)
    {
        // The group must be selected first, since the lookup on the next line searches the current
        // group only. The value then set is a position in that group's list, not a frame's index
        // in the whole list. In a group without the chooser only the group changes.
        m_tool->selectGroup(group);
        if (ToolParameterDescription* chooser = parameter("frames")) {
            chooser->value[0] = static_cast<float>(position);
            m_tool->setParameter("frames");
        }
    }
    // Returns a pointer into the tool's own parameter list, or null when the current group has no
    // such key. Writing a value through it is only half the job: the tool acts on it when
    // setParameter is called with the same name.
    ToolParameterDescription* parameter(const std::string& name)
    {
        auto& item = m_tool->getGroups()[static_cast<std::size_t>(m_tool->currentGroupIndex())];
        for (auto& [key, p] : item.parameters)
            if (key == name)
                return &p;
        return nullptr;
    }
    // The host runs the worker inside this call, so photo() may be read right after it.
    void apply() { m_editor->performAction(KApplyChanges, 0, 0); }
    /// Back to the photo as it was opened, through the global history.
    void revert()
    {
        // Item 0 is the photo as opened, so one call undoes whatever was applied since. The tool
        // is then asked for again instead of relying on the pointer held before the revert.
        ASSERT_TRUE(m_editor->revertToHistoryItem(0));
        m_tool = dynamic_cast<BordersPhotoEditorTool*>(m_editor->getCurrentTool());
        ASSERT_NE(m_tool, nullptr);
    }

    /// Mean difference of two RGBA pictures of the photo's size inside the
    /// rectangle, and the share of its pixels that differ by more than 8.
    struct Difference {
        double mean = 0;
        double changed = 0;
    };
    // Alpha is left out. The mean counts channels and the share counts pixels: a pixel off by 3, 9
    // and 0 adds 12 to the sum and one to the changed pixels. Both pictures must have the given
    // width, and the rectangle must not be empty because both results are divided by its pixel
    // count.
    Difference difference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int x0, int y0,
                          int x1, int y1, int width) const
    {
        double sum = 0;
        int changed = 0, count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                int most = 0;
                for (int c = 0; c < 3; ++c) {
                    const int d = std::abs(a[(std::size_t(y) * width + x) * 4 + c] - b[(std::size_t(y) * width + x) * 4 + c]);
                    sum += d;
                    most = std::max(most, d);
                }
                changed += most > 8;
                ++count;
            }
        return {sum / (3.0 * count), double(changed) / count};
    }

    // The same object as m_host, which owns it.
    FramesHost* m_framesHost = nullptr;
    std::unique_ptr<PhotoEditorToolkitEditor> m_toolkit;
    std::unique_ptr<SessionManagerImpl> m_sessions;
    std::optional<GLLock::Scope> m_gl;
    std::unique_ptr<OffscreenTarget> m_screen;
    // Borrowed from the editor. It is null outside the Frames menu, which the tests that open
    // several pictures use to tell whether they must leave the menu first.
    BordersPhotoEditorTool* m_tool = nullptr;
    int m_width = 0;
    int m_height = 0;
};

TEST_F(Frames, WithoutTheLargeArchiveItIsAskedForAndSmallerSizesServeMeanwhile)
{
    open(gradient(900, 600), 900, 600);
    EXPECT_EQ(m_framesHost->queued, (std::vector<std::string>{std::string(resources::kLargeFramesIndex),
                                                              std::string(resources::kLargeFramesData)}));
    EXPECT_FALSE(m_tool->largeArchiveOpen());
    choose(1, 0);
    ASSERT_NE(m_tool->currentBorder(), nullptr);
    // Without the large archive the chosen variant has to come from the sizes below 1024.
    EXPECT_LT(m_tool->currentBorder()->getCurrentVariantId(), 1024);

    // A data file one byte short counts as missing and is asked for again,
    // with its index: one kept from another build would not describe it.
    const fs::path served = bundle() / "expansion_files";
    const fs::path root = m_folder->path() / "downloads";
    for (const std::string_view name : {resources::kLargeFramesIndex, resources::kLargeFramesData}) {
        fs::create_directories((root / name).parent_path());
        fs::copy_file(served / name, root / name, fs::copy_options::overwrite_existing);
    }
    // The index stays whole and only the data file is shortened, so a check for mere presence
    // would accept the pair.
    fs::resize_file(root / resources::kLargeFramesData, fs::file_size(root / resources::kLargeFramesData) - 1);
    // Leaving the menu and entering it again makes the tool look for the archive anew. The earlier
    // requests are cleared in between, so the list below can only hold those of the second entry.
    m_editor->switchToMenu(PhotoEditorMenuType::KDesktop, true);
    m_framesHost->queued.clear();
    ASSERT_TRUE(m_editor->switchToMenu(PhotoEditorMenuType::KFrames, true));
    m_tool = dynamic_cast<BordersPhotoEditorTool*>(m_editor->getCurrentTool());
    EXPECT_EQ(m_framesHost->queued, (std::vector<std::string>{std::string(resources::kLargeFramesIndex),
                                                              std::string(resources::kLargeFramesData)}));
    EXPECT_FALSE(m_tool->largeArchiveOpen());

    // The finished download opens the archive.
    fs::copy_file(served / resources::kLargeFramesData, root / resources::kLargeFramesData,
                  fs::copy_options::overwrite_existing);
    // The copied file alone changes nothing for the running tool; this action is what makes it try
    // the archive again.
    m_editor->performAction(KExpansionFileDownloaded, 0, 0);
    EXPECT_TRUE(m_tool->largeArchiveOpen());
}

TEST_F(Frames, EveryFrameFitsWideTallAndSquarePhotosAndLeavesTheCentreAlone)
{
    struct Shape {
        const char* name;
        int width, height;
    };
    for (const Shape& shape : {Shape{"wide", 900, 500}, Shape{"tall", 500, 900}, Shape{"square", 700, 700}}) {
        SCOPED_TRACE(shape.name);
        // From the second shape on, the Frames menu is still open from the shape before. It is
        // left before the next picture is loaded.
        if (m_tool) {
            m_editor->switchToMenu(PhotoEditorMenuType::KDesktop, true);
            m_tool = nullptr;
        }
        const std::vector<std::uint8_t> original = gradient(shape.width, shape.height);
        open(original, shape.width, shape.height);
        int applied = 0;
        const auto& groups = m_tool->framesList().groups;
        // Group 0 is passed over here and in the other loops over groups; the groups with frames
        // to apply start at 1.
        for (std::size_t g = 1; g < groups.size(); ++g) {
            for (std::size_t position = 0; position < groups[g].frameIds.size(); ++position) {
                const std::string name = m_tool->framesList().borders[std::size_t(groups[g].frameIds[position])]->getName();
                SCOPED_TRACE(name);
                choose(static_cast<int>(g), static_cast<int>(position));
                // Confirms that the position in the group led to the intended entry of the whole
                // list, so that a failure below is reported under the right name.
                ASSERT_EQ(m_tool->currentFrameIndex(), groups[g].frameIds[position]);
                apply();
                const std::vector<std::uint8_t> framed = photo();
                const int w = shape.width, h = shape.height;
                // The centre is the middle third each way: for 900 x 500, columns 300 to 599 and
                // rows 166 to 332. The edge is the top twentieth over the full width, there 25
                // rows, of which more than 30 % must change, as a frame may be partly open.
                const Difference centre = difference(framed, original, w / 3, h / 3, 2 * w / 3, 2 * h / 3, w);
                const Difference edge = difference(framed, original, 0, 0, w, h / 20, w);
                EXPECT_EQ(centre.changed, 0) << "the centre is left as it was";
                EXPECT_GT(edge.changed, 0.3) << "the top edge is framed";
                // Back to the photo itself for the next frame.
                revert();
                EXPECT_EQ(difference(photo(), original, 0, 0, w, h, w).changed, 0) << "undo gives the photo back";
                ++applied;
            }
        }
        // The count guards against loops that ran over empty lists and so checked nothing.
        EXPECT_EQ(applied, 63);
    }
}

TEST_F(Frames, ThePreviewShowsWhatApplyRenders)
{
    open(gradient(1000, 700), 1000, 700);
    choose(2, 0);
    showAtFullSize();
    const std::vector<std::uint8_t> preview = screen("frames_preview.png");
    apply();
    // The view is set again after the apply so that both screens show the photo at the same place
    // and scale.
    showAtFullSize();
    const std::vector<std::uint8_t> result = screen("frames_applied.png");
    // Screen rows run from the bottom; the photo covers the top left.
    double sum = 0;
    int count = 0;
    // With 800 screen rows counted from the bottom, a photo 700 high at the top covers rows 100 to
    // 799.
    for (int y = kScreenHeight - 700; y < kScreenHeight; ++y)
        for (int x = 0; x < 1000; ++x)
            for (int c = 0; c < 3; ++c, ++count)
                sum += std::abs(preview[(std::size_t(y) * kScreenWidth + x) * 4 + c]
                                - result[(std::size_t(y) * kScreenWidth + x) * 4 + c]);
    // The average over all channels may differ by less than one and a half levels, which leaves
    // room for rounding between the two ways of drawing but not for a displaced frame.
    EXPECT_LT(sum / count, 1.5);
    EXPECT_EQ(m_framesHost->appliesFinished, 1);
    // The opened photo is the first history item and the apply the second.
    EXPECT_EQ(m_editor->getHistoryCount(), 2);
}

TEST_F(Frames, EveryControlChangesTheFrame)
{
    open(gradient(900, 600), 900, 600);
    showAtFullSize();
    // A group with colours and shadows.
    int group = -1;
    // Takes the first group that offers all three controls, so the test does not depend on the
    // order of the groups.
    for (std::size_t g = 1; g < m_tool->getGroups().size() && group < 0; ++g) {
        const auto& p = m_tool->getGroups()[g].parameters;
        if (p.find("Frame Colors") && p.find("frame_shadow") && p.find("frame_size"))
            group = static_cast<int>(g);
    }
    ASSERT_GE(group, 0);
    choose(group, 0);
    std::vector<std::uint8_t> last = screen();
    // Each screen is compared with the one before it and then replaces it, so every step has to
    // show a change of its own and cannot pass on the strength of an earlier one.
    const auto changes = [&](const char* what) {
        const std::vector<std::uint8_t> now = screen();
        EXPECT_NE(now, last) << what;
        last = now;
    };
    parameter("frame_size")->value[0] = 0.1f;
    m_tool->setParameter("frame_size");
    changes("frame size");
    // The chooser offers the colours of its swatches, white among them.
    const std::vector<std::string>& colours = parameter("Frame Colors")->states;
    EXPECT_EQ(colours.size(), 12u);
    EXPECT_NE(std::find(colours.begin(), colours.end(), "255;255;255;255"), colours.end());
    // The first value is -1 and the colour follows as red, green, blue and alpha. The tests set
    // colours directly in this way instead of by a swatch's position.
    parameter("Frame Colors")->value = {-1, 200, 30, 30, 255};
    m_tool->setParameter("Frame Colors");
    changes("frame colour");
    parameter("frame_shadow")->value[0] = 1;
    m_tool->setParameter("frame_shadow");
    changes("shadow");
    // The shadow is not drawn by an option of the same frame: switching it on moves the choice
    // from the group's first frame to its second.
    EXPECT_EQ(m_tool->currentFrameIndex(),
              m_tool->framesList().groups[static_cast<std::size_t>(group)].frameIds[1]);
}

// A panorama repeats a frame's edge pieces hundreds of times, the longer one
// opened at the working size's cap: each copy along the top edge is drawn
// where its cell lies, as computed in double, to the far end.
TEST_F(Frames, APanoramaIsFramedAlongItsWholeLength)
{
    struct Shape {
        int width, height;
    };
    for (const Shape shape : {Shape{13000, 2000}, Shape{33000, 300}}) {
        SCOPED_TRACE(std::to_string(shape.width) + " x " + std::to_string(shape.height));
        if (m_tool) {
            m_editor->switchToMenu(PhotoEditorMenuType::KDesktop, true);
            m_tool = nullptr;
        }
        // A single flat colour means that a differing pixel must come from the frame, and that
        // copies of a piece can be compared without the photo showing through differently.
        openAsFile(shape.width, shape.height, [](int, int, std::uint8_t* p) {
            p[0] = 70, p[1] = 110, p[2] = 150, p[3] = 255;
        });
        const int w = m_width, h = m_height;
        EXPECT_LE(w, 32000);
        int group = -1;
        for (std::size_t g = 1; g < m_tool->getGroups().size() && group < 0; ++g)
            if (m_tool->getGroups()[g].parameters.find("frame_size"))
                group = static_cast<int>(g);
        ASSERT_GE(group, 0);
        // Both ends of the size control are tried, as the size sets how large a piece is and so
        // how often it repeats.
        for (const float size : {0.0f, 1.0f}) {
            SCOPED_TRACE(::testing::Message() << "size " << size);
            choose(group, 0);
            ASSERT_NE(parameter("frame_size"), nullptr);
            parameter("frame_size")->value[0] = size;
            m_tool->setParameter("frame_size");
            const auto* border = dynamic_cast<const BorderImpl*>(m_tool->currentBorder());
            ASSERT_NE(border, nullptr);
            // Piece 1 runs along the top edge and piece 2 is the corner at its right end. Cells
            // are kept in units of their own, and scaleX and scaleY turn them into photo pixels.
            const BorderImpl::Cells& top = border->cells(1);
            const double sx = border->scaleX(), sy = border->scaleY();
            // The copies of the piece's first cell along the edge, and where
            // the corner piece begins.
            std::vector<std::size_t> copies;
            // A copy has the row, the size and the texture coordinates of cell 0. Cells of other
            // rows, or with another width or texture span, are left out, so the copies can be
            // compared pixel by pixel.
            for (std::size_t k = 0; k < top.x.size(); ++k)
                if (top.y[k] == top.y[0] && top.width[k] == top.width[0] && top.u0[k] == top.u0[0] &&
                    top.u1[k] == top.u1[0] && top.v0[k] == top.v0[0])
                    copies.push_back(k);
            ASSERT_GE(copies.size(), 2u) << "the top edge repeats its piece";
            const BorderImpl::Cells& corner = border->cells(2);
            ASSERT_FALSE(corner.x.empty());
            const double cornerLeft = *std::min_element(corner.x.begin(), corner.x.end()) * sx;
            // The step between the first two copies stands for all of them, which is why at least
            // two are required above.
            const double period = double(top.x[copies[1]] - top.x[copies[0]]) * sx;
            // Each position is measured from the first copy and not from its neighbour, so a small
            // error in the step adds up. By copy 300 the half pixel allowed leaves less than 0.002
            // pixel of error per step.
            for (std::size_t n = 0; n < copies.size(); ++n)
                ASSERT_NEAR(double(top.x[copies[n]]) * sx, double(top.x[copies[0]]) * sx + double(n) * period, 0.5)
                    << "copy " << n << " is a whole number of pieces along";
            apply();
            const std::vector<std::uint8_t> framed = photo();
            // The band of one copy, from its cell's left in double: the
            // first copy's pixels, a pixel's shift at most.
            const int cw = static_cast<int>(std::floor(top.width[0] * sx)) - 2;
            const int rows = std::min(h / 4, static_cast<int>(std::floor(top.height[0] * sy)));
            ASSERT_GT(cw, 4);
            ASSERT_GT(rows, 0);
            // The left edge is rounded only after it was computed in double. The column is clamped
            // to the picture, so a shift by one at the border stays inside the buffer.
            const auto at = [&](double left, int dx, int i, int y, int c) {
                const int x = std::clamp(static_cast<int>(std::lround(left)) + dx + i, 0, w - 1);
                return static_cast<int>(framed[(static_cast<std::size_t>(y) * w + x) * 4 + c]);
            };
            const double first = double(top.x[0]) * sx;
            // Tries the band one pixel to the left, in place and one to the right, and keeps the
            // smallest mean difference from the first copy. Columns start at 1, which is why the
            // divisor has cw - 1.
            const auto mismatch = [&](double left) {
                double best = HUGE_VAL;
                for (int dx = -1; dx <= 1; ++dx) {
                    double sum = 0;
                    for (int y = 0; y < rows; ++y)
                        for (int i = 1; i < cw; ++i)
                            for (int c = 0; c < 3; ++c)
                                sum += std::abs(at(left, dx, i, y, c) - at(first, 0, i, y, c));
                    best = std::min(best, sum / (3.0 * rows * (cw - 1)));
                }
                return best;
            };
            // Samples the copies to limit the work: 400 copies give a stride of 10 and 40 bands,
            // while fewer than 80 give a stride of 1 and are all compared.
            const std::size_t stride = std::max<std::size_t>(1, copies.size() / 40);
            for (std::size_t n = 0; n < copies.size(); n += stride) {
                const double left = double(top.x[copies[n]]) * sx;
                EXPECT_LT(mismatch(left), 6.0) << "copy " << n << " of " << copies.size() << " at x " << left;
            }
            // The stride can step over the last copy, with 405 copies it ends at number 400, and
            // the far end is where an error of position would be largest. So that copy is compared
            // separately.
            const double last = double(top.x[copies.back()]) * sx;
            EXPECT_LT(mismatch(last), 6.0) << "the last copy, at x " << last;
            EXPECT_GE(last + period + 1, cornerLeft) << "the copies run up to the corner piece";
            double cornerRight = 0;
            for (std::size_t k = 0; k < corner.x.size(); ++k)
                cornerRight = std::max(cornerRight, double(corner.x[k] + corner.width[k]) * sx);
            EXPECT_NEAR(cornerRight, w, 1.0) << "the corner piece ends at the far end";
            // Bands that were all left undrawn would match each other perfectly. This counts
            // pixels whose three channels together are more than 24 away from the flat photo
            // colour, and asks for over a third of the band.
            int framedThere = 0;
            for (int y = 0; y < rows; ++y)
                for (int i = 1; i < cw; ++i)
                    framedThere += std::abs(at(last, 0, i, y, 0) - 70) + std::abs(at(last, 0, i, y, 1) - 110) +
                                       std::abs(at(last, 0, i, y, 2) - 150) >
                                   24;
            EXPECT_GT(framedThere, rows * (cw - 1) / 3) << "the last copy is drawn over the photo";
            revert();
        }
    }
}

// A swatch chosen for a plain frame is the colour its band takes in the
// photo, dark ones and black included, not a pale mixture with the white band.
TEST_F(Frames, AChosenSwatchIsTheColourOfTheAppliedBand)
{
    open(gradient(900, 600), 900, 600);
    const auto& groups = m_tool->framesList().groups;
    // The group is found by its name, so the test holds wherever it stands in the list.
    const auto plain = std::find_if(groups.begin(), groups.end(), [](const auto& g) { return g.name == "Plain"; });
    ASSERT_NE(plain, groups.end());
    for (const std::array<float, 3> colour : {std::array<float, 3>{0, 0, 0}, std::array<float, 3>{33, 120, 230},
                                             std::array<float, 3>{220, 45, 45}}) {
        SCOPED_TRACE(::testing::Message() << colour[0] << ", " << colour[1] << ", " << colour[2]);
        choose(static_cast<int>(plain - groups.begin()), 0);
        parameter("Frame Colors")->value = {-1, colour[0], colour[1], colour[2], 255};
        m_tool->setParameter("Frame Colors");
        apply();
        const std::vector<std::uint8_t> framed = photo();
        // One point near the top-left corner, one at the middle of the top edge and one four
        // pixels from the right edge, so that corner and edge pieces are both sampled.
        for (const auto& [x, y] : {std::pair{3, 3}, std::pair{450, 4}, std::pair{896, 300}})
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(framed[(std::size_t(y) * 900 + std::size_t(x)) * 4 + std::size_t(c)], colour[std::size_t(c)], 3)
                    << "at " << x << ", " << y;
        // Without this the next colour would be applied over a photo that already has a band.
        revert();
    }
}

TEST_F(Frames, ThePhotoMovesInsideTheFrameUpToTheVisibleAreaAndApplyKeepsItThere)
{
    const std::vector<std::uint8_t> original = gradient(900, 600);
    open(original, 900, 600);
    showAtFullSize();
    choose(1, 0);
    m_editor->m_pointerTouches = true;
    // Until the photo is being moved, the tool leaves touches to the
    // controls (the moving control's swipe among them).
    EXPECT_EQ(m_editor->performAction(KToolWantsTouch, 450, 300), 0);
    m_tool->setParameter("content_correction");
    ASSERT_TRUE(m_tool->contentCorrectionMode());
    // Then a touch on the photo is the tool's, one beside it is not.
    const ViewPoint corner = m_editor->imageToScreenInt(0, 0);
    EXPECT_EQ(m_editor->performAction(KToolWantsTouch, 450, 300), 1);
    EXPECT_EQ(m_editor->performAction(KToolWantsTouch, corner.x - 5, corner.y - 5), 0);
    m_editor->touch(450, 300, TouchPhase::KBegan, 1);
    // The finger travels 300 pixels in steps of 10, meant to go farther than the frame lets the
    // photo move, so the drag ends against the limit.
    for (int x = 460; x <= 750; x += 10)
        m_editor->touch(x, 300, TouchPhase::KMoved, 1);
    m_editor->touch(750, 300, TouchPhase::KEnded, 1);
    float min[2], max[2];
    m_tool->currentBorder()->getVisibleArea(min, max);
    // Element 12 of the layer's matrix is its shift along x.
    const float moved = m_editor->getCurrentLayer()->getMatrix()->matr[12];
    // With a visible area that starts at zero the next check would pass even if the photo had not
    // moved at all.
    ASSERT_GT(min[0], 1);
    EXPECT_NEAR(moved, min[0], 1.0f) << "the photo's edge stops at the visible area";

    apply();
    const std::vector<std::uint8_t> framed = photo();
    const int shift = static_cast<int>(std::lround(moved));
    // Red and green are smooth ramps, so a move by part of a pixel shows in neither.
    int off = 0;
    // A window of 100 x 100 pixels about the middle, away from the frame. The pixel at x must show
    // what the original has at x - shift; blue is left out because its sawtooth would turn a
    // fraction of a pixel into a large difference.
    for (int y = 250; y < 350; ++y)
        for (int x = 400; x < 500; ++x)
            for (int c = 0; c < 2; ++c)
                off += std::abs(framed[(std::size_t(y) * 900 + x) * 4 + c]
                                - original[(std::size_t(y) * 900 + x - shift) * 4 + c])
                    > 3;
    EXPECT_EQ(off, 0) << "the centre shows the photo where it was moved to";
}

TEST_F(Frames, KilledWithAFrameInPlaceTheToolComesBackWithItsFrameSizeAndColour)
{
    open(gradient(900, 600), 900, 600);
    showAtFullSize();
    int group = -1;
    for (std::size_t g = 1; g < m_tool->getGroups().size() && group < 0; ++g)
        if (m_tool->getGroups()[g].parameters.find("Frame Colors"))
            group = static_cast<int>(g);
    ASSERT_GE(group, 0);
    choose(group, 0);
    parameter("frame_size")->value[0] = 0.3f;
    m_tool->setParameter("frame_size");
    parameter("Frame Colors")->value = {-1, 40, 120, 220, 255};
    m_tool->setParameter("Frame Colors");
    m_tool->applyParameters();
    // State and screen are taken before anything is closed; they are what the restored tool is
    // measured against.
    const TBorderState state = m_tool->state();
    const std::vector<std::uint8_t> before = screen();
    const int sessionId = m_sessions->getCurrentSessionId();
    // What is still cached has to reach the folder first, since the new store starts from the
    // files alone.
    m_store->flushCache();
    m_editor->setSessionManager(nullptr);
    m_sessions.reset();

    // A new process over the same folder.
    m_tool = nullptr;
    setToolkitEditor(nullptr);
    // The helper replaces the fixture's objects, so the links that SetUp made between host,
    // editor, factory and toolkit are made again below.
    m_framesHost = restartOverTheSameFolder<FramesHost>(m_folder->path() / "downloads");
    m_framesHost->editor = m_editor;
    m_editor->setToolFactory(&BrelvoToolFactory::instance());
    m_toolkit = std::make_unique<PhotoEditorToolkitEditor>(*m_editor);
    setToolkitEditor(m_toolkit.get());
    // The new host has to be told which session was open before it is asked to restore one.
    m_host->lastSessionId = sessionId;
    m_screen->bind();
    m_editor->draw();
    SessionManagerImpl restored(*m_host, [this] { return m_editor; });
    m_editor->setSessionManager(&restored);
    ASSERT_TRUE(restored.restoreSession());

    m_tool = dynamic_cast<BordersPhotoEditorTool*>(m_editor->getCurrentTool());
    ASSERT_NE(m_tool, nullptr);
    EXPECT_EQ(m_tool->state(), state);
    EXPECT_EQ(m_tool->currentFrameIndex(), state.border_index);
    ASSERT_NE(m_tool->currentBorder(), nullptr);
    EXPECT_FLOAT_EQ(m_tool->currentBorder()->getSize(), state.ratio);
    showAtFullSize();
    // The photo's rectangle: the menu's controls lie outside it.
    const std::vector<std::uint8_t> after = screen();
    int differing = 0;
    // At 800 screen rows the photo's 600 are rows 200 to 799. The comparison is exact to the byte,
    // unlike the tolerant ones elsewhere, because the same drawing is repeated from the same
    // state.
    for (int y = kScreenHeight - 600; y < kScreenHeight; ++y)
        for (int x = 0; x < 900; ++x)
            differing += std::memcmp(&after[(std::size_t(y) * kScreenWidth + x) * 4],
                                     &before[(std::size_t(y) * kScreenWidth + x) * 4], 4)
                != 0;
    EXPECT_EQ(differing, 0) << "the same frame is drawn over the photo";
    // The local session manager ends with this test body, before TearDown runs, so the editor must
    // let go of it here.
    m_editor->setSessionManager(nullptr);
}

TEST_F(Frames, ApplyingWithoutAFrameRecordsNothing)
{
    open(gradient(600, 400), 600, 400);
    const std::vector<std::uint8_t> before = photo();
    // First an apply with no frame ever chosen, then one with a frame chosen and taken away again
    // by selecting index 0. Both must leave the opened photo as the only history item.
    apply();
    EXPECT_EQ(m_editor->getHistoryCount(), 1);
    choose(1, 0);
    m_tool->selectFrame(0, true);
    apply();
    EXPECT_EQ(m_editor->getHistoryCount(), 1);
    EXPECT_EQ(photo(), before);
}

// An apply the disk check refuses, and one whose tiles cannot be written,
// tell the shell they failed and record no step; the frame stays chosen and
// applies once the disk takes it.
TEST_F(Frames, ARefusedOrFailedApplyTellsTheShellAndRecordsNothing)
{
    open(gradient(600, 400), 600, 400);
    choose(2, 0);
    m_framesHost->refuseFreeSpace = true;
    apply();
    m_framesHost->refuseFreeSpace = false;
    // A refused apply is reported with an empty text.
    EXPECT_EQ(m_framesHost->failedApplies, std::vector<std::string>{""}) << "the disk question said why";

    m_framesHost->failWrites = true;
    apply();
    m_framesHost->failWrites = false;
    // The list grows with each failure, so the entry of the refused apply still stands before the
    // new one.
    EXPECT_EQ(m_framesHost->failedApplies,
              (std::vector<std::string>{"", "The frame could not be rendered into the photo."}));
    EXPECT_EQ(m_framesHost->appliesFinished, 0);
    EXPECT_EQ(m_editor->getHistoryCount(), 1) << "no step of tiles that were not written";
    EXPECT_FALSE(GLLock::instance().drawingTryLock()) << "the frames draw again";

    // No frame is chosen again, so this apply succeeds only if the two failures left the choice in
    // place.
    apply();
    EXPECT_EQ(m_framesHost->appliesFinished, 1);
    EXPECT_EQ(m_editor->getHistoryCount(), 2);
}

TEST_F(Frames, UndoAndRedoFollowTheChosenFrameAndItsSize)
{
    open(gradient(900, 600), 900, 600);
    choose(1, 0);
    const int first = m_tool->currentFrameIndex();
    const float firstRatio = m_tool->state().ratio;
    choose(3, 0);
    const int second = m_tool->currentFrameIndex();
    // Two equal frames would make the undo and redo checks below pass without proving anything.
    ASSERT_NE(first, second);
    // This is the tool's own undo of choices made before an apply, not the global history that
    // revert() uses.
    m_tool->undo(false);
    EXPECT_EQ(m_tool->currentFrameIndex(), first);
    EXPECT_FLOAT_EQ(m_tool->currentBorder()->getSize(), firstRatio);
    m_tool->redo(false);
    EXPECT_EQ(m_tool->currentFrameIndex(), second);
}

TEST_F(Frames, PartPicturesOfTheWrongSizeOrChannelsAreSkipped)
{
    open(gradient(600, 400), 600, 400);
    // Pieces of a real frame, put together wrongly in an archive of our own.
    DataArchive shipped;
    shipped.setFiles(bundle() / resources::kSmallFramesIndex, bundle() / resources::kSmallFramesData);
    ASSERT_TRUE(shipped.open(ObbCryptoStreamFactory()));
    // A missing entry is recorded as a failure but gives empty bytes, so the remaining entries are
    // still put together.
    const auto entry = [&](const std::string& name) {
        auto bytes = shipped.readEntry(name);
        EXPECT_TRUE(bytes) << name;
        return bytes.value_or(std::vector<std::uint8_t>{});
    };
    std::vector<std::uint8_t> rgb(16 * 16 * 4, 200);
    imageio::EncodeJob job;
    job.size = {16, 16};
    // A row of 16 pixels with 4 bytes each is 64 bytes.
    job.read = [&](std::uint8_t* rows, int y, int count) {
        std::copy_n(rgb.begin() + y * 64, count * 64, rows);
    };
    // A damaged piece whose frame header claims 6000 × 6000 pixels.
    std::vector<std::uint8_t> claiming = entry("frame_film_256_0.jpg");
    // Walks from behind the two-byte start marker to the first baseline or progressive frame
    // header. There the height stands 5 bytes and the width 7 bytes after the marker's start, high
    // byte first: 6000 is written as 23 and 112, as 23 x 256 + 112 = 6000. The bound keeps the
    // last byte written, at i + 8, inside the data.
    for (std::size_t i = 2; i + 9 < claiming.size(); ++i) {
        if (claiming[i] == 0xFF && (claiming[i + 1] == 0xC0 || claiming[i + 1] == 0xC2)) {
            for (const std::size_t at : {i + 5, i + 7}) {
                claiming[at] = std::uint8_t(6000 >> 8);
                claiming[at + 1] = std::uint8_t(6000 & 0xFF);
            }
            break;
        }
    }
    // A part named x.png may be stored as x.jpg with its mask in x_mask.png, or directly as x.png.
    // The entries below use both forms, and the faulty pairs combine a good picture with a mask
    // that does not belong to it.
    resources::DataArchiveWriter writer;
    ASSERT_TRUE(writer.add("claims.jpg", claiming));
    ASSERT_TRUE(writer.add("claims_mask.png", entry("frame_film_256_0_mask.png")));
    ASSERT_TRUE(writer.add("good.jpg", entry("frame_film_256_0.jpg")));
    ASSERT_TRUE(writer.add("good_mask.png", entry("frame_film_256_0_mask.png")));
    ASSERT_TRUE(writer.add("mismatch.jpg", entry("frame_film_256_0.jpg")));
    ASSERT_TRUE(writer.add("mismatch_mask.png", entry("frame_film_256_1_mask.png")));
    ASSERT_TRUE(writer.add("colour_mask.jpg", entry("frame_film_256_0.jpg")));
    ASSERT_TRUE(writer.add("colour_mask_mask.png", imageio::encodePng(job)));
    ASSERT_TRUE(writer.add("rgb.png", imageio::encodePng(job)));
    ASSERT_TRUE(writer.add("plain.png", entry("frame_plain_256_0.png")));
    const fs::path folder = m_folder->path() / "fixture";
    fs::create_directories(folder);
    // write() gives something that tests false when it succeeds.
    ASSERT_FALSE(writer.write(folder / "index", folder / "data", ObbCryptoStreamFactory()));
    DataArchive archive;
    archive.setFiles(folder / "index", folder / "data");
    ASSERT_TRUE(archive.open(ObbCryptoStreamFactory()));

    BorderImpl border("Fixture");
    border.setSmallArchive(&archive);
    auto variant = std::make_unique<BorderVariant>();
    // Each name is paired with whether a texture is expected. The last but one has no entry in the
    // archive.
    const std::pair<const char*, bool> parts[] = {{"good.png", true},        {"mismatch.png", false},
                                                  {"colour_mask.png", false}, {"rgb.png", false},
                                                  {"plain.png", true},       {"absent.png", false},
                                                  {"claims.png", false}};
    for (std::size_t i = 0; i < std::size(parts); ++i)
        variant->parts[i].fileName = parts[i].first;
    // Kept because ownership moves into the border on the next line, while the parts are still
    // inspected afterwards.
    BorderVariant* v = variant.get();
    ASSERT_TRUE(border.addVariant(256, std::move(variant)));
    // Capturing has to begin before the textures are loaded, or the message checked below would be
    // missed.
    const gltest::LogCapture log;
    border.loadPartTextures(v);
    for (std::size_t i = 0; i < std::size(parts); ++i)
        EXPECT_EQ(v->parts[i].texture != 0, parts[i].second) << parts[i].first;
    // Refused from its header and its entry's length, before any pixel buffer.
    EXPECT_TRUE(log.contains("cannot hold a picture of 6000 x 6000 pixels"));
    // Frees the textures that did load while the GL lock is still held.
    border.releaseTextures(v);
}

/// Frames on real photos, for looking at: one sheet per shape.
TEST_F(Frames, SheetsOfFramesOnSamplePhotos)
{
    struct Shape {
        const char* photo;
        double aspect;
        const char* sheet;
    };
    const Shape shapes[] = {{"river_boats.jpg", 1.5, "frames_on_wide.png"},
                            {"portrait_indoor_lowlight.jpg", 0.75, "frames_on_tall.png"},
                            {"lawn_antelopes.jpg", 1.0, "frames_on_square.png"}};
    for (const Shape& shape : shapes) {
        int w = 0, h = 0;
        const auto rgba = samplePhoto(shape.photo, 360, shape.aspect, w, h);
        if (!rgba)
            GTEST_SKIP() << "no sample photos";
        if (m_tool) {
            m_editor->switchToMenu(PhotoEditorMenuType::KDesktop, true);
            m_tool = nullptr;
        }
        open(*rgba, w, h);
        const auto& groups = m_tool->framesList().groups;
        // The grid has 9 x 7 = 63 cells, one for each frame, and has to grow with the list because
        // cell numbers are not limited below. Each cell is 8 pixels larger than the photo, which
        // leaves 4 around it.
        const int columns = 9, rows = 7, pitchX = w + 8, pitchY = h + 8;
        std::vector<std::uint8_t> sheet(std::size_t(columns) * pitchX * rows * pitchY * 4);
        for (std::size_t i = 0; i < sheet.size(); i += 4) {
            sheet[i] = 22;
            sheet[i + 1] = 31;
            sheet[i + 2] = 62;
            sheet[i + 3] = 255;
        }
        int cell = 0;
        for (std::size_t g = 1; g < groups.size(); ++g)
            for (std::size_t position = 0; position < groups[g].frameIds.size(); ++position, ++cell) {
                choose(static_cast<int>(g), static_cast<int>(position));
                apply();
                const std::vector<std::uint8_t> framed = photo();
                // Copies row by row into the cell. For a photo of 360 x 240, cell 10 is column 1
                // of row 1 and starts at x = 368 + 4 = 372 and y = 248 + 4 = 252.
                for (int y = 0; y < h; ++y)
                    std::copy_n(framed.begin() + std::ptrdiff_t(y) * w * 4, std::size_t(w) * 4,
                                sheet.begin()
                                    + ((std::ptrdiff_t((cell / columns) * pitchY + 4 + y) * columns * pitchX)
                                       + (cell % columns) * pitchX + 4)
                                        * 4);
                // Each frame starts from the bare photo, so the cells do not pile up frames.
                revert();
            }
        savePicture(sheet, columns * pitchX, rows * pitchY, gltest::pictureDir() / shape.sheet);
    }
}

} // namespace
} // namespace editortest
