/*
 * Runs the Textures tool inside a real editor and compares pixels from three sources: the photo as
 * loaded, the canvas as drawn, and the layer after Apply. The fixture loads a photo, attaches the
 * tool and sets the view so that a screen pixel matches a photo pixel, which lets buffers from the
 * canvas and the layer be compared index by index. The host stands in for the shell: it records
 * requests and notices, and files it was asked to fetch reach the disk when a test delivers them.
 * A typical test chooses a texture, delivers if needed, sets a mask, takes the preview and then
 * applies. That order matters, because Apply resets both the chosen texture and the mask.
 */
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/glutils/my_gl_draw.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"
#include "opengl/photoeditor/tools/desktop_photo_editor_tool.h"
#include "opengl/photoeditor/tools/textures/textures_photo_editor_tool.h"
#include "opengl/photoeditor/tools/tool_factory.h"
#include "opengl/photoeditor/tools/textures/textures_data_mask_manager.h"
#include "opengl/photoeditor/tools/textures/textures_icons_manager.h"
#include "opengl/photoeditor/tools/tool_fixture.h"
#include "resources/data_archive.h"
#include "opengl/toolsutil/masks/gradients_mask.h"
#include "opengl/toolsutil/masks/partial_apply_options.h"
#include "imageio/image_reader.h"
#include "resources/bundle.h"
#include "resources/texture_manager.h"
#include "support/environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

namespace editortest {
namespace {

namespace fs = std::filesystem;
using enum PhotoEditorActionId;
using gltest::OffscreenTarget;

// The screen is larger than the photo in both directions, so at 1:1 with no shift the whole photo
// is visible and preview() can cut it out of one frame.
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;
/// Three tiles across and two down, shown whole at 1:1.
constexpr int kWidth = 1100;
// The seam check places tile borders at columns 511 and 1022, so 1100 columns reach into a third
// tile, and 700 rows pass 511 into a second.
constexpr int kHeight = 700;

/// A host over the built bundle whose downloads come, on request, from the
/// tree the build lays out for a server.
class TexturesHost final : public BuiltBundleHost {
public:
    // The root is the folder downloads land in; it is also what rootPath() reports, so the tool
    // looks for archives exactly where deliverAll() puts them.
    TexturesHost(UndoDataManager& store, fs::path root) : BuiltBundleHost(store), m_root(std::move(root)) {}

    GLuint loadTexture(const std::string& name, int& width, int& height, int pixelSize, bool powerOfTwo) override
    {
        return TextureManager::CreateTextureByName(name, 0, pixelSize, &width, &height, powerOfTwo, true);
    }
    // A name the bundle does not hold yields nullopt rather than a path to a file that is not
    // there.
    std::optional<std::string> getResourcePath(const std::string& name) override
    {
        const fs::path path = resources::bundleDirectory() / name;
        return fs::exists(path) ? std::optional(path.string()) : std::nullopt;
    }
    std::string rootPath() override { return m_root.string(); }
    // Queuing just notes the name. Nothing is copied until deliverAll(), so a test can examine the
    // state while a download is still pending.
    void queueFile(const std::string& name) override { queued.push_back(name); }
    void onExpansionFilesAvailable() override { ++available; }
    void onExpansionFilesMissing() override { ++missing; }
    void applyChangesFinished() override { ++appliesFinished; }

    /// Every queued file as the served tree has it, then the notice.
    void deliverAll()
    {
        // Copies all files before the editor hears of any, so that an index and its data file are
        // both in place when the notice arrives. A name the served tree lacks makes copy_file
        // throw, which fails the test.
        for (const std::string& name : queued) {
            const fs::path target = m_root / name;
            fs::create_directories(target.parent_path());
            // Overwriting is needed for a second delivery of the same name, as when a test has
            // damaged the first copy on disk.
            fs::copy_file(resources::bundleDirectory() / "expansion_files" / name, target,
                          fs::copy_options::overwrite_existing);
        }
        // Cleared before the notice, so that names queued in response to it stay in the list for
        // the next delivery instead of being wiped.
        queued.clear();
        // Sent even when nothing was queued, so callers may deliver after each choice without
        // first asking whether a download was needed.
        editor->performAction(KExpansionFileDownloaded, 0, 0);
    }

    std::vector<std::string> queued;
    int available = 0;
    int missing = 0;
    int appliesFinished = 0;

private:
    fs::path m_root;
};

/// A mid-grey picture with a soft ramp, so that the texture's relief shows
/// plainly, with the Textures tool attached and the photo at 1:1.
class Textures : public ToolTest {
protected:
    // Builds the state the tests rely on in a fixed order: host, picture, render target, tool,
    // then the 1:1 view.
    void SetUp() override
    {
        EditorTest::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so this one must stop
        // by itself before it uses an editor that may not be set up.
        if (IsSkipped())
            return;
        m_downloads = m_folder->path() / "downloads";
        fs::create_directories(m_downloads);
        m_texturesHost = useHost<TexturesHost>(m_downloads);
        // deliverAll() sends its notice through this pointer, so it is set before a test can ask
        // for a delivery.
        m_texturesHost->editor = m_editor;
        std::vector<std::uint8_t> rgba(static_cast<size_t>(kWidth) * kHeight * 4);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                std::uint8_t* p = &rgba[(static_cast<size_t>(y) * kWidth + x) * 4];
                // Red climbs from 110 at the left to 149 at the right (1099 * 40 / 1100 = 39), and
                // green from 120 at the top to 139 at the bottom. The values stay far from 0 and
                // 255, so relief can both darken and lighten without clipping.
                p[0] = static_cast<std::uint8_t>(110 + x * 40 / kWidth);
                p[1] = static_cast<std::uint8_t>(120 + y * 20 / kHeight);
                p[2] = 128;
                p[3] = 255;
            }
        loadPicture(rgba, kWidth, kHeight);
        // The untouched reference for all later comparisons. A test that puts another photo in the
        // layer must replace this as well.
        m_original = rgba;
        m_screen = std::make_unique<OffscreenTarget>(kScreenWidth, kScreenHeight);
        m_screen->bind();
        m_editor->draw();
        ASSERT_TRUE(m_editor->switchToMenu(PhotoEditorMenuType::KTextures, true));
        // The cast gives null if the menu switch brought up some other tool, and the assertion
        // then ends the set-up before the pointer is used.
        m_tool = dynamic_cast<TexturesPhotoEditorTool*>(m_editor->getCurrentTool());
        ASSERT_NE(m_tool, nullptr);
        // Scale is 16.16 fixed point, so 0x10000 is 1.0. Together with the zero shifts it puts
        // photo pixel (x, y) at canvas pixel (x, y), which preview() and the mask tests depend on.
        m_editor->setImageScale(0x10000);
        m_editor->setImageShiftX(0);
        m_editor->setImageShiftY(0);
    }
    void TearDown() override
    {
        // The pointer is dropped first, so that nothing here can reach the tool while the base
        // class takes the editor down.
        m_tool = nullptr;
        ToolTest::TearDown();
    }

    // Picks texture `number` of category `item`: choose(4, 3) leads to paper_3_scale.jpg. Item 0
    // stands for no texture. The whole choice makes one undo step, and the file may still have to
    // be delivered before the texture is loaded.
    void choose(int item, int number)
    {
        // Parameter "2" carries the number within the category. It is written before the item is
        // selected and applied, so that both calls already see the new number.
        m_tool->getTextureList().items[static_cast<size_t>(item)].parameters.get("2").value[0] =
            static_cast<float>(number);
        m_tool->selectItem(item);
        m_tool->applyItem();
    }
    // Changes one parameter of the item now chosen and sends it through the same select and apply
    // calls as choose(), so it too takes the tool's normal path. The key must be one that the item
    // has.
    void setParameter(const char* key, float value)
    {
        m_tool->getTextureList().items[static_cast<size_t>(m_tool->currentItem())].parameters.get(key).value[0] =
            value;
        m_tool->selectItem(m_tool->currentItem());
        m_tool->applyItem();
    }
    /// The photo's area of the screen after two frames (the second from the
    /// cached preview), rows top first like the tiles.
    std::vector<std::uint8_t> preview()
    {
        for (int frame = 0; frame < 2; ++frame) {
            // Bound again for each frame, so that the drawing lands in the target that read() is
            // called on below.
            m_screen->bind();
            m_editor->draw();
        }
        const std::vector<std::uint8_t> screen = m_screen->read();
        std::vector<std::uint8_t> out(static_cast<size_t>(kWidth) * kHeight * 4);
        // The target is read bottom row first, so photo row 0 comes from screen row 799 and row
        // 699 from screen row 100. The first 1100 of the 1280 pixels in a row are taken.
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(&out[static_cast<size_t>(y) * kWidth * 4],
                        &screen[(static_cast<size_t>(kScreenHeight - 1 - y) * kScreenWidth) * 4],
                        static_cast<size_t>(kWidth) * 4);
        return out;
    }
    // Mean absolute difference per colour channel, on the 0 to 255 scale, with alpha left out. Two
    // pictures that differ by 3 in red alone give 1.0. Buffer b must be at least as long as a;
    // empty input gives 0.
    static double meanDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
    {
        double sum = 0;
        size_t n = 0;
        for (size_t i = 0; i < a.size(); i += 4)
            for (int c = 0; c < 3; ++c, ++n)
                sum += std::abs(int(a[i + c]) - int(b[i + c]));
        return n ? sum / static_cast<double>(n) : 0.0;
    }
    // The worst single channel, where meanDifference() would let one bad pixel vanish among
    // 770,000 good ones. Alpha is left out here too.
    static int largestDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
    {
        int largest = 0;
        for (size_t i = 0; i < a.size(); i += 4)
            for (int c = 0; c < 3; ++c)
                largest = std::max(largest, std::abs(int(a[i + c]) - int(b[i + c])));
        return largest;
    }

    fs::path m_downloads;
    TexturesHost* m_texturesHost = nullptr;
    // Borrowed from the editor and valid while the Textures menu is open. A test that leaves the
    // menu sets it to null and fetches it anew on return.
    TexturesPhotoEditorTool* m_tool = nullptr;
    std::vector<std::uint8_t> m_original;
};

TEST_F(Textures, TheAppliedTextureIsWhatThePreviewShowedWithoutTileSeams)
{
    choose(1, 0);
    EXPECT_EQ(m_tool->loadedTextureName(), "wood_scale.jpg");
    // Taken before Apply, since Apply puts the tool back to no texture and the canvas can no
    // longer show this state.
    const std::vector<std::uint8_t> shown = preview();
    m_screen->savePng(gltest::pictureDir() / "textures-preview.png");
    EXPECT_GT(meanDifference(shown, m_original), 3.0) << "the texture adds relief";

    m_editor->performAction(KApplyChanges, 0, 0);
    EXPECT_EQ(m_texturesHost->appliesFinished, 1);
    const std::vector<std::uint8_t> applied = readBack();
    preview();
    m_screen->savePng(gltest::pictureDir() / "textures-applied.png");
    // Preview and Apply may round differently, so a difference of 2 levels in a channel is
    // accepted.
    EXPECT_LE(largestDifference(shown, applied), 2);
    // The texture is now part of the photo. The tool falls back to item 0, so that it is not laid
    // over the result a second time.
    EXPECT_EQ(m_tool->currentItem(), 0);
    EXPECT_EQ(m_texturesHost->undoRedo, std::make_pair(false, false));

    // Across each tile border the picture steps no more than inside a tile.
    auto columnStep = [&](int x) {
        // Mean step between column x and column x + 1 over the full height. Averaging a whole
        // column evens out the texture's own grain, while a seam, which runs the full height,
        // stays visible.
        double sum = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int c = 0; c < 3; ++c)
                sum += std::abs(int(applied[(static_cast<size_t>(y) * kWidth + x + 1) * 4 + c]) -
                                int(applied[(static_cast<size_t>(y) * kWidth + x) * 4 + c]));
        return sum / (kHeight * 3);
    };
    // Columns 100 to 399 lie well within the first tile, so their average step is what the texture
    // does by itself.
    double inside = 0;
    for (int x = 100; x < 400; ++x)
        inside += columnStep(x);
    inside /= 300;
    // Both neighbours of each border are checked: 510 compares columns 510 and 511, and 511
    // compares 511 and 512. With an inside step of 3 the limit is 7; the added 1 keeps a very
    // smooth texture from making the limit too tight.
    for (int border : {510, 511, 1021, 1022})
        EXPECT_LT(columnStep(border), 2.0 * inside + 1.0) << border;
}

// An apply the disk check refuses, and one whose step cannot be written,
// tell the shell they failed; the panel is unlocked and no step recorded.
TEST_F(Textures, ARefusedOrFailedApplyTellsTheShellAndFreesThePanel)
{
    choose(1, 0);
    // The count is taken after the choice, which is itself a step, so any later growth could come
    // only from one of the two applies.
    const int steps = m_editor->getHistoryCount();
    m_texturesHost->refuseFreeSpace = true;
    m_editor->performAction(KApplyChanges, 0, 0);
    m_texturesHost->refuseFreeSpace = false;
    EXPECT_EQ(m_texturesHost->failedApplies, std::vector<std::string>{""}) << "the disk question said why";

    // Emptied so that the lock count below covers the second apply alone.
    m_texturesHost->uiActions.clear();
    m_texturesHost->failWrites = true;
    m_editor->performAction(KApplyChanges, 0, 0);
    m_texturesHost->failWrites = false;
    EXPECT_EQ(m_texturesHost->failedApplies, (std::vector<std::string>{"", "The changes could not be applied."}));
    EXPECT_EQ(m_texturesHost->appliesFinished, 0);
    EXPECT_EQ(m_editor->getHistoryCount(), steps);
    // Each lock adds 1 and each unlock takes 1 away, so a panel left locked would end at 1.
    int locks = 0;
    for (const auto& [id, a] : m_texturesHost->uiActions)
        locks += id == KLockTexturePanel ? 1 : id == KUnlockTexturePanel ? -1 : 0;
    EXPECT_EQ(locks, 0) << "the panel is unlocked again";
}

TEST_F(Textures, ALinearGradientLimitsTheTextureToOneSideInPreviewAndApply)
{
    choose(6, 0);
    // The mode given here and the mask type read back are numbered differently: mode 4 yields type
    // 2, while the circle's mode 3 yields type 5 or 7.
    m_tool->setPartialApplyMode(4);
    ASSERT_EQ(m_tool->maskType(), 2);
    // The gradient's lines, faded out, are not part of the picture.
    m_tool->masks().setMaskOpacity(0.0f);
    const std::vector<std::uint8_t> shown = preview();
    m_screen->savePng(gltest::pictureDir() / "textures-linear-preview.png");
    m_editor->performAction(KApplyChanges, 0, 0);
    const std::vector<std::uint8_t> applied = readBack();
    // The centre handle stays on the screen; the rest is the picture.
    const auto handle = m_editor->imageToScreenInt(kWidth / 2, kHeight / 2);
    // Canvas and photo coordinates agree at 1:1, so the handle's screen position indexes the photo
    // buffer directly. The 40 by 40 square around (550, 350) is filled from the applied picture,
    // which takes it out of the comparison and keeps the strict limit everywhere else.
    std::vector<std::uint8_t> withoutHandle = shown;
    for (int y = static_cast<int>(handle.y) - 20; y < static_cast<int>(handle.y) + 20; ++y)
        for (int x = static_cast<int>(handle.x) - 20; x < static_cast<int>(handle.x) + 20; ++x)
            std::memcpy(&withoutHandle[(static_cast<size_t>(y) * kWidth + x) * 4],
                        &applied[(static_cast<size_t>(y) * kWidth + x) * 4], 4);
    EXPECT_LE(largestDifference(withoutHandle, applied), 2);
    // Rows far from the gradient: one side has the texture, the other none of it.
    auto band = [&](const std::vector<std::uint8_t>& rgba, int y0, int y1) {
        // Copies rows y0 up to but not including y1, so the two bands compared must come from the
        // same rows.
        std::vector<std::uint8_t> rows(rgba.begin() + static_cast<long>(y0) * kWidth * 4,
                                       rgba.begin() + static_cast<long>(y1) * kWidth * 4);
        return rows;
    };
    const double top = meanDifference(band(applied, 0, 60), band(m_original, 0, 60));
    const double bottom = meanDifference(band(applied, kHeight - 60, kHeight), band(m_original, kHeight - 60, kHeight));
    // The larger and the smaller of the two are tested, so the check holds whichever side the
    // gradient leaves textured.
    EXPECT_GT(std::max(top, bottom), 2.0);
    EXPECT_LT(std::min(top, bottom), 0.5);
    EXPECT_EQ(m_tool->maskType(), 0) << "after Apply the whole photo again";
    EXPECT_EQ(m_tool->partialApplyOption(), TexturesPhotoEditorTool::kSolidOption);
}

/// One drag of a finger by (dx, dy) canvas pixels from (x, y), at 1:1.
void drag(PhotoEditor& editor, float x, float y, float dx, float dy)
{
    editor.m_pointerTouches = true;
    const auto touch = [&editor](float px, float py, TouchPhase phase) {
        editor.touch(static_cast<int>(px), static_cast<int>(py), phase, 1);
    };
    // The editor's time is moved by hand: 1 before the press, 0.01 per move and 2 after the
    // release. Each event thus has a later time than the one before, and successive gestures stay
    // apart.
    editor.m_time += 1;
    touch(x, y, TouchPhase::KBegan);
    // Twenty even moves: a drag of -260 goes 13 pixels at a time. Positions are cut to whole
    // pixels, which is one reason callers allow a small error in where things end up.
    constexpr int kSteps = 20;
    for (int s = 1; s <= kSteps; ++s) {
        editor.m_time += 0.01;
        touch(x + dx * s / kSteps, y + dy * s / kSteps, TouchPhase::KMoved);
    }
    touch(x + dx, y + dy, TouchPhase::KEnded);
    editor.m_time += 2;
}

struct EllipseCase {
    // Used both in the picture's file name and, with hyphens replaced, in the test's name, so it
    // must be different for each case.
    const char* name;
    bool histogram;
    bool inverted;
};

class TexturesEllipse : public Textures, public ::testing::WithParamInterface<EllipseCase> {};

// The elliptical mask, plain or colour-aware, inverted or not, after the
// ellipse was dragged away from where it first showed: the texture at full
// strength on the covered side, none beyond the soft edge's reach, the
// plain edge half way at its middle, and apply writes what the canvas showed.
TEST_P(TexturesEllipse, AnEllipseLimitsTheTextureToItsInsideOrOutside)
{
    const EllipseCase c = GetParam();
    choose(1, 0);
    // The texture over the whole photo, taken before a mask exists. amount() uses it as the
    // measure of full strength.
    const std::vector<std::uint8_t> full = preview();

    GradientMaskParamsSetter settings(&m_tool->partialApplyOptions());
    constexpr int kCircleOption = 3;
    m_tool->setPartialApplyMode(kCircleOption);
    if (c.histogram)
        settings.setHistogramCircle();
    else
        settings.setPlainCircle();
    settings.setInverse(kCircleOption, c.inverted);
    // The setter has written the options; pressing and releasing the matching controls then lets
    // the tool respond as it does to a user's hand on them.
    for (const char* name : {"PA_Circle_Gradient_type", "PA_Inverse"}) {
        m_tool->onPartialApplyControlPressed(name);
        m_tool->onPartialApplyControlReleased();
    }
    // Inversion does not alter the type: 5 is the plain circle and 7 the histogram one, inverted
    // or not.
    ASSERT_EQ(m_tool->maskType(), c.histogram ? 7 : 5);

    // Where the ellipse first shows, then dragged up and left.
    const GradientGeometry& ellipse = m_tool->sourceData().ellipseGeometry;
    // The geometry is stored as fractions of the longer side, here 1100, so a stored radius of 0.1
    // means 110 pixels.
    const float g = static_cast<float>(std::max(kWidth, kHeight));
    const auto centre = [&] {
        GradientsMask mask;
        mask.m_image_size = {kWidth, kHeight};
        mask.setGeometry(5, ellipse);
        return mask.frame();
    };
    const GradientsMask::Frame before = centre();
    const ViewPoint handle = m_editor->imageToScreen(before.centerX, before.centerY);
    drag(*m_editor, handle.x, handle.y, -260.0f, -110.0f);
    const GradientsMask::Frame after = centre();
    EXPECT_NEAR(after.centerX, before.centerX - 260.0f, 2.0f);
    EXPECT_NEAR(after.centerY, before.centerY - 110.0f, 2.0f);
    // Radii and edge width are copied into plain numbers here, while the mask is still in force;
    // they are needed after Apply, when the mask has been reset.
    const float rx = ellipse.secondWidth * g;
    const float ry = ellipse.radiusY * g;
    const float width = ellipse.firstWidth;
    // The inner ring ends at 0.8 of a radius, and 0.8 * 30 = 24 is just where the square left out
    // around the handle ends. Larger radii leave pixels to measure.
    ASSERT_GT(rx, 30.0f);
    ASSERT_GT(ry, 30.0f);

    m_tool->masks().setMaskOpacity(0.0f);
    const std::vector<std::uint8_t> shown = preview();
    m_screen->savePng(gltest::pictureDir() /
                      (std::string("textures-ellipse-") + c.name + ".png"));
    m_editor->performAction(KApplyChanges, 0, 0);
    const std::vector<std::uint8_t> applied = readBack();

    // How much of the texture a ring of the ellipse (in radii, about the
    // dragged centre) took: 0 none, 1 all of it.
    const auto amount = [&](const std::vector<std::uint8_t>& rgba, float r0, float r1) {
        double got = 0;
        double all = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                // Distance in radii: 1 is the ellipse itself whatever its shape, so a ring follows
                // the ellipse rather than a circle.
                const float r = std::hypot((static_cast<float>(x) - after.centerX) / rx,
                                           (static_cast<float>(y) - after.centerY) / ry);
                const bool onHandle = std::abs(static_cast<float>(x) - after.centerX) < 24.0f &&
                                      std::abs(static_cast<float>(y) - after.centerY) < 24.0f;
                if (r < r0 || r >= r1 || onHandle)
                    continue;
                const size_t i = (static_cast<size_t>(y) * kWidth + x) * 4;
                for (int k = 0; k < 3; ++k) {
                    got += std::abs(int(rgba[i + k]) - int(m_original[i + k]));
                    all += std::abs(int(full[i + k]) - int(m_original[i + k]));
                }
            }
        return all > 0 ? got / all : -1.0;
    };
    // The soft edge runs outward from 1 to 1 + 5 * width. With a width of 0.1 it ends at 1.5 and
    // its middle lies at 1.25; the extra 0.05 below keeps the last trace of the edge out of the
    // outer region.
    const float reach = 1.0f + 5.0f * width;
    for (const auto* picture : {&shown, &applied}) {
        SCOPED_TRACE(picture == &shown ? "canvas" : "applied");
        const double inside = amount(*picture, 0.0f, 0.8f);
        const double beyond = amount(*picture, reach + 0.05f, 100.0f);
        EXPECT_NEAR(inside, c.inverted ? 0.0 : 1.0, 0.08);
        EXPECT_NEAR(beyond, c.inverted ? 1.0 : 0.0, 0.02);
        // Half strength at the middle is expected of the plain circle alone, since a colour-aware
        // mask also follows the colours of the photo.
        if (!c.histogram) {
            const float middle = 1.0f + 2.5f * width;
            EXPECT_NEAR(amount(*picture, middle - 0.05f, middle + 0.05f), 0.5, 0.15) << "the soft edge";
        }
    }
    // The handle stays on the canvas; the rest is the picture.
    EXPECT_LT(meanDifference(shown, applied), 0.5);
    EXPECT_EQ(m_tool->maskType(), 0) << "after Apply the whole photo again";
}

INSTANTIATE_TEST_SUITE_P(Modes, TexturesEllipse,
                         ::testing::Values(EllipseCase{"plain", false, false}, EllipseCase{"plain-inverted", false, true},
                                           EllipseCase{"smart", true, false}, EllipseCase{"smart-inverted", true, true}),
                         [](const auto& info) {
                             // GoogleTest accepts letters, digits and underscores in these names,
                             // so "plain-inverted" has to become "plain_inverted".
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

/// One stroke of the painted mask across the tile border at 511, through
/// pointer events at 1:1.
std::vector<std::pair<float, float>> paintStroke(PhotoEditor& editor)
{
    // The first segment crosses column 511 and the second crosses row 511, so the mask has to
    // carry over tile borders in both directions.
    const std::vector<std::pair<float, float>> points{{300.0f, 200.0f}, {620.0f, 260.0f}, {700.0f, 560.0f}};
    editor.m_pointerTouches = true;
    const auto touch = [&editor](float x, float y, TouchPhase phase) {
        const ViewPoint p = editor.imageToScreen(x, y);
        editor.touch(static_cast<int>(p.x), static_cast<int>(p.y), phase, 1);
    };
    editor.m_time += 1;
    touch(points[0].first, points[0].second, TouchPhase::KBegan);
    for (size_t i = 1; i < points.size(); ++i) {
        const auto [x0, y0] = points[i - 1];
        const auto [x1, y1] = points[i];
        // One move for about 4 pixels: the first segment is 325 pixels long and gets 81 moves, the
        // second 310 and gets 77.
        const int steps = static_cast<int>(std::hypot(x1 - x0, y1 - y0) / 4);
        for (int s = 1; s <= steps; ++s) {
            editor.m_time += 0.01;
            touch(x0 + (x1 - x0) * s / steps, y0 + (y1 - y0) * s / steps, TouchPhase::KMoved);
        }
    }
    touch(points.back().first, points.back().second, TouchPhase::KEnded);
    editor.m_time += 2;
    // The path goes back to the caller, which measures each pixel's distance from it.
    return points;
}

/// The painted mask, plain or inverted, through one stroke: beyond the
/// brush's reach the photo stays bit for bit, the middle of the stroke has
/// the texture (none when inverted), and apply writes what the canvas showed.
void expectPaintedMask(TexturesPhotoEditorTool& tool, PhotoEditor& editor, bool inverted,
                       const std::function<std::vector<std::uint8_t>()>& preview,
                       const std::function<std::vector<std::uint8_t>()>& applied,
                       const std::vector<std::uint8_t>& original)
{
    tool.setPartialApplyMode(KBrushEraserOption);
    GradientMaskParamsSetter settings(&tool.partialApplyOptions());
    // Inverted, the texture is everywhere and the eraser takes it out.
    if (inverted) {
        settings.setBrushInverse();
        settings.selectEraser();
    } else {
        settings.clearBrushInverse();
        settings.selectBrush();
    }
    for (const char* name : {"PA_Inverse", inverted ? "PA_Eraser" : "PA_Brush"}) {
        tool.onPartialApplyControlPressed(name);
        tool.onPartialApplyControlReleased();
    }
    const std::vector<std::pair<float, float>> stroke = paintStroke(editor);
    // A failed assertion here leaves this helper, not the test that called it, so whatever follows
    // the call in the test still runs.
    ASSERT_TRUE(tool.masks().canApply());
    // The preview must come first: applied() performs Apply, after which the mask is gone and the
    // canvas shows the finished photo.
    const std::vector<std::uint8_t> shown = preview();
    const std::vector<std::uint8_t> result = applied();
    int worst = 0;
    int worstX = 0;
    int worstY = 0;
    for (size_t i = 0; i < result.size(); i += 4)
        for (size_t c = 0; c < 3; ++c)
            if (std::abs(int(shown[i + c]) - int(result[i + c])) > worst) {
                worst = std::abs(int(shown[i + c]) - int(result[i + c]));
                // Turns the byte offset back into a position for the message: offset 8820 is pixel
                // 2205, which is column 5 of row 2.
                worstX = static_cast<int>(i / 4 % kWidth);
                worstY = static_cast<int>(i / 4 / kWidth);
            }
    EXPECT_LE(worst, 2) << "the preview is what apply writes, but not at " << worstX << ", " << worstY;
    int untouched = 0;
    int textured = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const size_t i = (static_cast<size_t>(y) * kWidth + x) * 4;
            const float d = distanceToStroke(stroke, static_cast<float>(x), static_cast<float>(y));
            const bool same = std::equal(&result[i], &result[i] + 4, &original[i]);
            // Within 2 pixels of the path the brush or eraser has its full effect, and beyond 220
            // it has none; inverting swaps which side must stay untouched. The stretch between is
            // the soft edge, where neither condition is tested.
            if (inverted ? d < 2.0f : d > 220.0f) {
                // An assertion rather than an expectation, so that the first wrong pixel ends the
                // helper instead of reporting thousands.
                ASSERT_TRUE(same) << x << ", " << y << " lies beyond the mask's reach";
                ++untouched;
            }
            // Counted, not demanded of each pixel, because the texture can happen to leave a pixel
            // at its old value.
            if (inverted ? d > 220.0f : d < 2.0f)
                textured += same ? 0 : 1;
        }
    // Without these minimum counts, a stroke that left no pixels in a region would let the checks
    // pass having looked at nothing.
    EXPECT_GT(untouched, 1000);
    EXPECT_GT(textured, 500) << "the texture shows where the mask lets it";
    EXPECT_EQ(tool.maskType(), 0) << "after Apply the whole photo again";
}

TEST_F(Textures, ThePaintedMaskShowsTheTextureWhereTheBrushWent)
{
    choose(1, 0);
    // The helper is a free function and cannot call the fixture's protected methods, so they are
    // handed over as lambdas and the helper decides when each one runs.
    expectPaintedMask(
        *m_tool, *m_editor, false, [this] { return preview(); },
        [this] {
            m_editor->performAction(KApplyChanges, 0, 0);
            return readBack();
        },
        m_original);
    m_screen->savePng(gltest::pictureDir() / "textures-brush.png");
}

TEST_F(Textures, TheInvertedPaintedMaskTakesTheTextureOutWhereTheEraserWent)
{
    choose(1, 0);
    expectPaintedMask(
        *m_tool, *m_editor, true, [this] { return preview(); },
        [this] {
            // Saved ahead of Apply, so the file shows the canvas with the mask still in force.
            m_screen->savePng(gltest::pictureDir() / "textures-brush-inverted.png");
            m_editor->performAction(KApplyChanges, 0, 0);
            return readBack();
        },
        m_original);
}

/// A sample photo reduced to the fixture's size, rows top first.
std::vector<std::uint8_t> samplePhoto(const fs::path& samples, const char* name)
{
    // Returns an empty buffer when the file cannot be read or decoded, or is smaller than the
    // fixture's photo, so callers must check for that before using the pixels.
    std::ifstream in(samples / "photos" / name, std::ios::binary);
    const std::vector<std::uint8_t> jpeg((std::istreambuf_iterator<char>(in)), {});
    int w = 0;
    int h = 0;
    std::vector<std::uint8_t> full;
    if (!JpegImageReader::decodeRGBA(jpeg, w, h, full) || w < kWidth || h < kHeight)
        return {};
    std::vector<std::uint8_t> out(static_cast<size_t>(kWidth) * kHeight * 4);
    // The smaller ratio keeps the proportions and stays within the source. A 4400 by 2100 photo
    // has ratios 4 and 3; step 3 takes the left 3300 columns and all 2100 rows, picking one source
    // pixel for each result.
    const double step = std::min(static_cast<double>(w) / kWidth, static_cast<double>(h) / kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            std::memcpy(&out[(static_cast<size_t>(y) * kWidth + x) * 4],
                        &full[(static_cast<size_t>(y * step) * w + static_cast<size_t>(x * step)) * 4], 4);
    return out;
}

TEST_F(Textures, EveryTextureOfTheCatalogueCanBeChosenOffline)
{
    // A real photo, so that the sheet shows what the textures do to one.
    BRELVO_REQUIRE_SAMPLES(samples);
    const std::vector<std::uint8_t> photo = samplePhoto(samples, "river_boats.jpg");
    ASSERT_FALSE(photo.empty());
    ImageSplit* split = m_editor->getCurrentLayer()->getImageSplit();
    {
        // Held for the write into the layer and released at the end of the block, before the tool
        // is used again.
        const GLLock::Scope gl;
        std::vector<std::uint8_t> pixels = photo;
        split->writeRect(pixels.data(), split->m_image_startx, split->m_image_starty, kWidth, kHeight, 0, true, nullptr,
                         false);
    }
    // From here on a texture's effect must be measured against this photo, not the ramp that SetUp
    // loaded.
    m_original = photo;
    constexpr int kColumns = 12;
    constexpr int kCell = 4;  // one sheet pixel for four of the photo
    const int cellW = kWidth / kCell;
    const int cellH = kHeight / kCell;
    std::vector<std::uint8_t> sheet;
    int index = 0;
    const TexturesDataMaskManager& catalogue = TexturesDataMaskManager::instance();
    // Rounded up: (142 + 11) / 12 gives 12 rows, or 144 cells, of which two stay empty. The 142
    // must match the final count checked after the loop, so the two have to be changed together.
    const int rows = (142 + kColumns - 1) / kColumns;
    OffscreenTarget sheetTarget(kColumns * cellW, rows * cellH);
    sheet.assign(static_cast<size_t>(sheetTarget.width()) * sheetTarget.height() * 4, 0);
    // Starts at 1, because item 0 is the choice of no texture. The index runs on across
    // categories, so the sheet has no gaps between them.
    for (int category = 1; category <= 10; ++category)
        for (int number = 0; number < catalogue.textureCount(category); ++number, ++index) {
            SCOPED_TRACE(catalogue.fileName(category, number, TexturesDataMaskManager::kTextureSizeKey));
            choose(category, number);
            // Once a category's files are on disk there may be nothing left to fetch, and this
            // then just sends the notice.
            m_texturesHost->deliverAll();
            EXPECT_EQ(m_tool->loadedTextureName(),
                      catalogue.fileName(category, number, TexturesDataMaskManager::kTextureSizeKey));
            const std::vector<std::uint8_t> shown = preview();
            EXPECT_GT(meanDifference(shown, m_original), 1.0);
            // Cells are 275 by 175 pixels and fill row by row: index 13 lands in column 1 of row
            // 1, at (275, 175).
            const int cx = (index % kColumns) * cellW;
            const int cy = (index / kColumns) * cellH;
            for (int y = 0; y < cellH; ++y)
                for (int x = 0; x < cellW; ++x)
                    std::memcpy(&sheet[(static_cast<size_t>(cy + y) * sheetTarget.width() + cx + x) * 4],
                                &shown[(static_cast<size_t>(y * kCell) * kWidth + x * kCell) * 4], 4);
        }
    EXPECT_EQ(index, 142);
    // The sheet, to look at: rows top first into the target, which saves bottom up.
    const GLuint texture = gltest::makeTexture(sheetTarget.width(), sheetTarget.height(), [&] {
        std::vector<std::uint8_t> flipped(sheet.size());
        const size_t row = static_cast<size_t>(sheetTarget.width()) * 4;
        for (int y = 0; y < sheetTarget.height(); ++y)
            std::memcpy(&flipped[static_cast<size_t>(y) * row], &sheet[static_cast<size_t>(sheetTarget.height() - 1 - y) * row], row);
        return flipped;
    }());
    sheetTarget.bind();
    MyGL::bindTexture(GL_TEXTURE_2D, texture);
    MyGL::color4ub(255, 255, 255, 255);
    // Sizes and texture coordinates are 16.16 fixed point: 1 << 16 is 1.0, the full extent of the
    // texture.
    MyGL::drawTexRectx(0, 0, sheetTarget.width() << 16, sheetTarget.height() << 16, 0, 0, 0, 1 << 16, 1 << 16,
                       KSingleTextureProgram, 0);
    sheetTarget.savePng(gltest::pictureDir() / "textures-on-a-photo.png");
    glDeleteTextures(1, &texture);
}

TEST_F(Textures, EveryControlChangesThePicture)
{
    choose(4, 0);
    const std::vector<std::uint8_t> base = preview();
    struct Control {
        const char* key;
        float value;
    };
    const Control controls[] = {{"1", 0.2f}, {"3", 1.0f}, {"4", 1.0f}, {"5", 1.0f},
                                {"6", 0.5f}, {"13", 0.8f}, {"17", 0.8f}};
    // Each control is put back before the next is tried, so a difference from the base picture
    // belongs to one control alone.
    for (const Control& control : controls) {
        SCOPED_TRACE(control.key);
        const float before =
            m_tool->getTextureList().items[4].parameters.get(control.key).value[0];
        setParameter(control.key, control.value);
        EXPECT_GT(meanDifference(preview(), base), 0.5);
        setParameter(control.key, before);
    }
    // Saturation is judged on a tinted picture, so "6" is raised first and the comparison is with
    // that picture rather than the base. Both are set back before the placement is tested.
    setParameter("6", 0.5f);
    const std::vector<std::uint8_t> tinted = preview();
    setParameter("7", 1.0f);
    EXPECT_GT(meanDifference(preview(), tinted), 0.5) << "saturation";
    setParameter("6", 0.0f);
    setParameter("7", 0.5f);

    m_tool->touchManager().setPlacement({{4, 0}, -300.0f, -100.0f, 2.0f});
    m_tool->applyItem();
    EXPECT_GT(meanDifference(preview(), base), 0.5) << "placement";
    // Each choice was one step.
    m_editor->undo();
    // The undo must take back the placement and nothing more, returning to no shift and a scale of
    // 1.
    const TextureTouchManager::Placement back = m_tool->touchManager().currentPlacement();
    EXPECT_EQ(back.shiftX, 0.0f);
    EXPECT_EQ(back.scale, 1.0f);
}

TEST_F(Textures, ATextureOfADownloadedArchiveLoadsWhenItArrives)
{
    choose(4, 3);
    EXPECT_EQ(m_tool->loadedTextureName(), "");
    // Names are queued relative to the download root, with the index ahead of the data file. The
    // sweep test picks its running download by this order.
    ASSERT_EQ(m_texturesHost->queued.size(), 4u);
    EXPECT_EQ(m_texturesHost->queued[0], "texture_arch/paper/arch_inf_paper.a");
    EXPECT_EQ(m_texturesHost->queued[1], "texture_arch/paper/arch_data_paper.dat");
    EXPECT_EQ(m_texturesHost->queued[2], "texture_arch/paper/arch_inf_ipad_icons_paper.a");
    EXPECT_GE(m_texturesHost->missing, 1);
    // The answer is 0 while the chosen category's archives are absent and turns to 1 once they
    // have been delivered and opened.
    EXPECT_EQ(m_editor->performAction(KHasTextureArchives, 0, 0), 0.0);
    m_texturesHost->deliverAll();
    EXPECT_EQ(m_tool->loadedTextureName(), "paper_3_scale.jpg");
    EXPECT_EQ(m_texturesHost->available, 1);
    EXPECT_EQ(m_editor->performAction(KHasTextureArchives, 0, 0), 1.0);
    EXPECT_GT(meanDifference(preview(), m_original), 2.0);
}

TEST_F(Textures, LeavingTheToolLeavesItsArchivesClosed)
{
    // Leaving reverts the photo, which rebuilds the preview: that must not
    // read the texture again, open its archives and tell the list that its
    // icons are there.
    for (bool keepChanges : {false, true}) {
        SCOPED_TRACE(keepChanges ? "keeping the changes" : "dropping them");
        // The first pass ends on the desktop with the pointer cleared, so the second has to open
        // the tool again.
        if (!m_tool) {
            ASSERT_TRUE(m_editor->switchToMenu(PhotoEditorMenuType::KTextures, true));
            m_tool = dynamic_cast<TexturesPhotoEditorTool*>(m_editor->getCurrentTool());
            ASSERT_NE(m_tool, nullptr);
        }
        choose(2, 1);
        m_texturesHost->deliverAll();
        ASSERT_EQ(m_tool->loadedTextureName(), "water_1_scale.jpg");
        // Makes sure the archives really are open; otherwise finding them closed after leaving
        // would prove nothing.
        ASSERT_TRUE(TexturesIconsManager::exists() && TexturesIconsManager::instance()->isOpen());
        const int available = m_texturesHost->available;
        // Cleared before the switch, because the tool must not be used once its menu has been
        // left.
        m_tool = nullptr;
        ASSERT_TRUE(m_editor->switchToMenu(PhotoEditorMenuType::KDesktop, keepChanges));
        EXPECT_EQ(m_texturesHost->available, available);
        // No manager at all counts as closed too. exists() is asked first, so instance() is not
        // called when there is none.
        EXPECT_FALSE(TexturesIconsManager::exists() && TexturesIconsManager::instance()->isOpen());
    }
}

TEST_F(Textures, DamagedOrShortArchivesCountAsMissing)
{
    choose(2, 1);
    m_texturesHost->deliverAll();
    ASSERT_EQ(m_tool->loadedTextureName(), "water_1_scale.jpg");
    // Another category closes water's archives; a short data file is fetched again.
    choose(3, 1);
    m_texturesHost->deliverAll();
    const fs::path data = m_downloads / "texture_arch/water/arch_data_water.dat";
    // One byte less is enough to show that the file's size is checked, and the intact files beside
    // it must not be queued again.
    fs::resize_file(data, fs::file_size(data) - 1);
    m_texturesHost->queued.clear();
    choose(2, 2);
    ASSERT_EQ(m_texturesHost->queued.size(), 1u);
    EXPECT_EQ(m_texturesHost->queued[0], "texture_arch/water/arch_data_water.dat");
    m_texturesHost->deliverAll();
    EXPECT_EQ(m_tool->loadedTextureName(), "water_2_scale.jpg");

    // An index of the right size whose bytes are wrong does not open.
    choose(3, 2);
    // Category 3 has just been chosen so that water's archives are closed while the index is
    // overwritten.
    const fs::path index = m_downloads / "texture_arch/water/arch_inf_water.a";
    {
        // The junk has the index's exact size, so a size check cannot catch it and the failure
        // must come from trying to open it.
        const std::string junk(static_cast<size_t>(fs::file_size(index)), 'X');
        std::ofstream(index, std::ios::binary | std::ios::trunc) << junk;
    }
    // Both counters are noted first: the bad index must raise the missing notices and must not
    // announce the icons as available.
    const int missingBefore = m_texturesHost->missing;
    const int availableBefore = m_texturesHost->available;
    m_texturesHost->queued.clear();
    choose(2, 3);
    EXPECT_GT(m_texturesHost->missing, missingBefore);
    EXPECT_EQ(m_texturesHost->available, availableBefore);
    EXPECT_EQ(m_editor->performAction(KHasTextureArchives, 0, 0), 0.0);
    // It is fetched again, and the new copy opens.
    EXPECT_EQ(m_texturesHost->queued.size(), 2u);
    m_texturesHost->deliverAll();
    EXPECT_EQ(m_tool->loadedTextureName(), "water_3_scale.jpg");
}

TEST_F(Textures, TheSweepSparesARunningDownloadAndDropsForeignFiles)
{
    choose(5, 2);
    ASSERT_FALSE(m_texturesHost->queued.empty());
    const fs::path folder = m_downloads / "texture_arch/leaf";
    fs::create_directories(folder);
    // A partial download bears the queued name with ".tmp" added. This one belongs to a file still
    // queued, while the stale one below has the same ending but matches no queued name.
    const fs::path running = m_downloads / (m_texturesHost->queued[1] + ".tmp");
    const fs::path foreign = folder / "arch_data_iphone_icons_leaf.dat";
    const fs::path stale = folder / "arch_data_old.dat.tmp";
    // Each temporary stream closes at the end of its statement, so all three files are on disk
    // before the tool is left and opened again.
    for (const fs::path& path : {running, foreign, stale})
        std::ofstream(path) << "x";
    // Leaving and re-entering the tool is what sets off the sweep. The queue is left undelivered,
    // so its download still counts as running.
    ASSERT_TRUE(m_editor->switchToMenu(PhotoEditorMenuType::KDesktop, false));
    ASSERT_TRUE(m_editor->switchToMenu(PhotoEditorMenuType::KTextures, true));
    EXPECT_TRUE(fs::exists(running));
    EXPECT_FALSE(fs::exists(foreign));
    EXPECT_FALSE(fs::exists(stale));
}

TEST_F(Textures, NoTextureLeavesThePhotoAndNeedsNoApply)
{
    choose(1, 0);
    choose(0, 0);
    EXPECT_FALSE(m_tool->hasUnappliedChanges());
    EXPECT_LE(largestDifference(preview(), m_original), 1);
    // With no texture chosen no archive is needed, so the answer is 1 although nothing was
    // delivered.
    EXPECT_EQ(m_editor->performAction(KHasTextureArchives, 0, 0), 1.0);
    // Choosing no texture is a step of its own, so one undo brings back category 1.
    m_editor->undo();
    EXPECT_EQ(m_tool->currentItem(), 1);
}

}  // namespace
}  // namespace editortest
