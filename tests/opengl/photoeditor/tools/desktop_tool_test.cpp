/*
 * These tests drive the desktop tool through the editor: they load noise or gradient pictures,
 * write pixels straight into layer 0, add history points, and compare what is read back byte by
 * byte. The fixture swaps in a host that answers the history setting, so a test can switch the
 * history off after loading. An edit becomes a step to undo only once a history point follows it,
 * so the tests paint first and add the point after. Other tests cover the type names needed for
 * loading, the picture array alone, drawing across tile borders, and restoring a session from its
 * folder.
 */
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"
#include "opengl/photoeditor/session/serialize_factory.h"
#include "opengl/photoeditor/undo/photo_action.h"
#include "opengl/photoeditor/tools/desktop_photo_editor_tool.h"
#include "opengl/photoeditor/tools/tool_factory.h"
#include "opengl/photoeditor/tools/tool_fixture.h"

#include <gtest/gtest.h>

#include <set>

namespace editortest {
namespace {

/// Answers the program settings: the history is on unless switched off.
class SettingsHost final : public TestHost {
public:
    using TestHost::TestHost;
    // The base class gets every call first, so what it records stays complete, but its answer is
    // dropped. Only KGetProgramSetting with `a` equal to 4 is answered here; everything else,
    // other settings included, returns kActionNotTaken.
    double performUIAction(PhotoEditorActionId id, double a, double b) override
    {
        TestHost::performUIAction(id, a, b);
        if (id == PhotoEditorActionId::KGetProgramSetting && a == 4)
            return historyEnabled ? 1.0 : 0.0;
        return kActionNotTaken;
    }
    // Read afresh at each query, so a change in the middle of a test counts from the next question
    // on.
    bool historyEnabled = true;
};

// Loading creates every object of a session from its type name: each name
// the editor's own classes write has its creator once the tools are registered.
TEST(SessionTypeNames, EveryToolStateHistoryAndDocumentNameHasItsCreator)
{
    registerDocumentCreators();
    registerUndoCreators();
    registerToolCreators();
    const char* const names[] = {
        "DesktopPhotoEditorTool", "FirstScreenPhotoEditorTool", "RetouchPhotoEditorTool",
        "ClonestampPhotoEditorTool", "MagicCropPhotoEditorTool", "EffectsPhotoEditorTool", "MoveMePhotoEditorTool",
        "AdjustPhotoEditorTool", "TexturesPhotoEditorTool", "BordersPhotoEditorTool",
        "TPhotoEditorToolState[TDesktopState]", "TPhotoEditorToolState[TRetouchState]",
        "TPhotoEditorToolState[TClonestampState]", "TPhotoEditorToolState[TCropState]",
        "TPhotoEditorToolState[TEffectsToolState]", "TPhotoEditorToolState[TMoveMeState]",
        "TPhotoEditorToolState[TAdjustToolState]", "TPhotoEditorToolState[TTexturesToolState]",
        "TPhotoEditorToolState[TBorderState]", "TPhotoEditorToolState[TBrushesState]", "UndoRedoQueue", "UndoRedoRecord", "TransformChangeAction",
        "LayerStateChangeAction", "TextureChangeAction", "ReshapeAction", "ToolStateAction", "ImageSplit",
        "ImageSplitLayer", "PhotoEditorLayerArray", "PhotoEditorLayerArrayImpl", "PhotoEditorImage", "PhotoEditorImageArrayImpl",
        "MoveObjectSelection", "AnimatedMoveObjectLayer",
    };
    // EXPECT rather than ASSERT lets the loop run on, so one run reports every name that lacks a
    // creator.
    for (const char* name : names)
        EXPECT_TRUE(SerializeFactoryImpl::instance()->isRegistered(name)) << name;
}

class Desktop : public ToolTest {
protected:
    void SetUp() override
    {
        // A skip in the base SetUp only leaves that function, so it has to be checked here before
        // the host is replaced.
        EditorTest::SetUp();
        if (IsSkipped())
            return;
        m_settings = useHost<SettingsHost>();
    }

    // Looked up on each call rather than kept, because a restart or a restore can put another tool
    // in place. The result is null when the desktop tool is absent or of another type.
    DesktopPhotoEditorTool* desktop() { return dynamic_cast<DesktopPhotoEditorTool*>(m_editor->getDesktopTool()); }

    std::vector<std::uint8_t> picture()
    {
        const GLLock::Scope gl;
        const ImageSplit* split = m_editor->getLayer(0)->getImageSplit();
        // The reserved size is used, not the image size, so comparisons also cover any margin that
        // the split holds beyond the picture.
        std::vector<std::uint8_t> pixels(static_cast<size_t>(split->m_reserved_width) * split->m_reserved_height * 4);
        split->readRect(pixels.data(), 0, 0, split->m_reserved_width, split->m_reserved_height, 0, false);
        return pixels;
    }

    // Overwrites a 50 × 50 patch of layer 0 with noise from `seed`. It adds no history point; a
    // caller that wants a step to undo must call addHistoryPoint afterwards.
    void paint(int x, int y, unsigned seed)
    {
        const GLLock::Scope gl;
        std::vector<std::uint8_t> patch = noise(50, 50, seed);
        m_editor->getLayer(0)->getImageSplit()->writeRect(patch.data(), x, y, 50, 50, 0, false, nullptr, false);
    }

    SettingsHost* m_settings = nullptr;
};

TEST_F(Desktop, OpeningAPhotoAttachesTheDesktopAndStartsTheHistoryWithTheOriginal)
{
    loadPicture(noise(1000, 700, 1), 1000, 700);
    DesktopPhotoEditorTool* tool = desktop();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(m_editor->getActiveMenu(), PhotoEditorMenuType::KDesktop);
    ASSERT_EQ(m_editor->getHistoryCount(), 1);
    HistoryItem item;
    m_editor->getHistoryItem(0, item);
    EXPECT_EQ(item.caption, "Original");
    EXPECT_EQ(item.width, 128);
    // Integer division cuts the height off: 700 * 128 / 1000 = 89.6 gives 89, and the thumbnail
    // then holds 128 × 89 × 4 = 45568 bytes.
    EXPECT_EQ(item.height, 700 * 128 / 1000);
    EXPECT_EQ(item.thumbnail.size(), static_cast<size_t>(item.width) * item.height * 4);

    // Within the side limit the small original shares the picture's tiles.
    const PhotoEditorImage* record = tool->getImages().getCurrentImage();
    ASSERT_TRUE(record && record->small_orig_image);
    EXPECT_EQ(record->small_orig_image->m_texture_presave_index, m_editor->getLayer(0)->getImageSplit()->m_texture_presave_index);
    EXPECT_EQ(record->orig_width, 1000);
    // An action id outside those the tool handles must be answered with a plain 0.
    EXPECT_EQ(tool->performAction(static_cast<PhotoEditorActionId>(9999), 0, 0), 0.0);
}

TEST_F(Desktop, APictureBeyondTheSideLimitGetsAReducedOriginal)
{
    loadPicture(noise(2100, 1000, 2), 2100, 1000);
    const PhotoEditorImage* record = desktop()->getImages().getCurrentImage();
    ASSERT_TRUE(record && record->small_orig_image);
    EXPECT_EQ(record->small_orig_image->m_image_width, 2045);
    EXPECT_EQ(record->small_orig_image->m_image_height, 974);  // 2045 × 1000 / 2100 = 973.8
    // The row below the reduced picture repeats its last row.
    const ImageSplit& small = *record->small_orig_image;
    // Rows count from 0, so in a picture 974 high row 973 is the last and row 974 lies just past
    // it.
    std::vector<std::uint8_t> last(2045 * 4), margin(2045 * 4);
    {
        const GLLock::Scope gl;
        small.readRect(last.data(), 0, 973, 2045, 1, 0, false);
        small.readRect(margin.data(), 0, 974, 2045, 1, 0, false);
    }
    EXPECT_EQ(margin, last);
}

TEST_F(Desktop, HistoryPointsUndoAndRevertBitExactly)
{
    loadPicture(noise(900, 600, 3), 900, 600);
    const auto original = picture();
    paint(100, 100, 4);
    m_editor->addHistoryPoint("Brush", 0, 0);
    const auto painted = picture();
    // Without this check the comparisons below could pass even if painting had changed nothing.
    ASSERT_NE(painted, original);
    ASSERT_EQ(m_editor->getHistoryCount(), 2);
    EXPECT_EQ(m_editor->getCurrentHistoryIndex(), 1);

    m_editor->undo();
    EXPECT_EQ(picture(), original);
    // With the only step undone there is nothing left to undo and one step to redo, in that order
    // in the pair.
    EXPECT_EQ(m_host->undoRedo, std::make_pair(false, true));
    m_editor->redo();
    EXPECT_EQ(picture(), painted);

    EXPECT_TRUE(m_editor->revertToHistoryItem(0));
    EXPECT_EQ(picture(), original);
    // A new point after a jump back goes behind all the others.
    paint(300, 300, 5);
    m_editor->addHistoryPoint("Again", 0, 0);
    // The jump back to item 0 does not cut off what follows: \"Original\", \"Brush\" and \"Again\"
    // now stand at 0, 1 and 2, and item 1 can still be reached. Index 7 is past the end and is
    // refused.
    EXPECT_EQ(m_editor->getHistoryCount(), 3);
    EXPECT_TRUE(m_editor->revertToHistoryItem(1));
    EXPECT_EQ(picture(), painted);
    EXPECT_FALSE(m_editor->revertToHistoryItem(7));
}

TEST_F(Desktop, WithTheHistoryOffAPointOnlySavesTheTiles)
{
    loadPicture(noise(600, 600, 6), 600, 600);
    // Switched off only after loading, so the history already holds the original and its count
    // must stay at 1.
    m_settings->historyEnabled = false;
    paint(10, 10, 7);
    m_editor->addHistoryPoint("Brush", 0, 0);
    EXPECT_EQ(m_editor->getHistoryCount(), 1);
    const GLLock::Scope gl;
    const ImageSplit* split = m_editor->getLayer(0)->getImageSplit();
    for (int k = 0; k < split->tileCount(); ++k)
        EXPECT_NE(split->m_texture_presave_index[k], 0) << k;
}

TEST_F(Desktop, AnAddedPictureGoesBehindWithoutChangingTheDocument)
{
    loadPicture(noise(600, 400, 8), 600, 400);
    const PhotoEditorLayerArray* document = m_editor->getLayerArray();
    std::unique_ptr<ImageSplit> other = splitOf(noise(300, 200, 9), 300, 200);
    {
        const GLLock::Scope gl;
        // The action's arguments are doubles, so the pointer travels as a number. A double holds
        // integers exactly up to 2^53, which is enough for ordinary user-space addresses.
        m_editor->performAction(PhotoEditorActionId::KAddImage,
                                static_cast<double>(reinterpret_cast<std::uintptr_t>(other.get())), 0);
        // `other` still owns the ImageSplit object and destroys it when the test ends, so its ids
        // are cleared first, under the same lock.
        other->clearIds();
    }
    DesktopPhotoEditorTool* tool = desktop();
    ASSERT_EQ(tool->getImages().getCount(), 2);
    EXPECT_EQ(tool->getImages().getCurrentImageIndex(), 0);
    // The pointers are compared, not the contents: the very same document must still be open.
    EXPECT_EQ(m_editor->getLayerArray(), document);
    EXPECT_EQ(tool->getImages().getImage(1)->layers->getCanvasWidth(), 300);
}

TEST_F(Desktop, ShowingTheOriginalUsesTheSmallCopyOrTheFirstSnapshot)
{
    loadPicture(noise(700, 500, 10), 700, 500);
    paint(50, 50, 11);
    m_editor->addHistoryPoint("Brush", 0, 0);
    const GLLock::Scope gl;
    DesktopPhotoEditorTool* tool = desktop();
    // Both variants of the second argument are tried. Each round ends with a first argument of 0,
    // which must remove the alternate layers before the next round begins.
    for (bool full : {false, true}) {
        tool->performAction(PhotoEditorActionId::KShowOriginal, 1, full ? 1 : 0);
        PhotoEditorLayerArray* original = m_editor->getAlternateLayerArray();
        ASSERT_NE(original, nullptr);
        EXPECT_EQ(original->getCanvasWidth(), 700);
        const ImageSplit* split = original->getLayer(0)->getImageSplit();
        std::vector<std::uint8_t> shown(64 * 64 * 4);
        // The 64 × 64 window starts at the patch's corner and so contains all of its 50 × 50
        // pixels; the strip of 14 around two sides is unedited and equal in both, so only the
        // patch can make the buffers differ.
        split->readRect(shown.data(), 50, 50, 64, 64, 0, false);
        std::vector<std::uint8_t> painted(shown.size());
        m_editor->getLayer(0)->getImageSplit()->readRect(painted.data(), 50, 50, 64, 64, 0, false);
        EXPECT_NE(shown, painted) << "the original shows, not the edit";
        tool->performAction(PhotoEditorActionId::KShowOriginal, 0, 0);
        EXPECT_EQ(m_editor->getAlternateLayerArray(), nullptr);
    }
}

TEST(DesktopImages, InsertionAndRemovalKeepTheCurrentPicture)
{
    gltest::useThreadsafeDeathTests();
    PhotoEditorImageArrayImpl images;
    EXPECT_EQ(images.getImage(0), nullptr);
    EXPECT_EQ(images.getCurrentImage(), nullptr);
    for (int id = 0; id < 3; ++id)
        images.insertImage(new PhotoEditorImage(id, nullptr, nullptr), images.getCount());
    // Inserting at 3, the count, would append, so 4 is the first bad index. The death test runs
    // the call in a child process, which leaves this array with its three pictures.
    EXPECT_DEATH(images.insertImage(new PhotoEditorImage(9, nullptr, nullptr), 4),
                 "insert image index 4 is out of range \\[0,3\\]");
    images.setCurrentImageIndex(2);
    // removeImage hands the picture to the caller, and insertImage takes it back through
    // release(). The current picture is followed by identity: ids 0, 1, 2 with 2 current become 0,
    // 2, and the current index must drop from 2 to 1.
    std::unique_ptr<PhotoEditorImage> gone(images.removeImage(1));
    EXPECT_EQ(images.getCurrentImage()->id, 2);
    images.insertImage(gone.release(), 1);
    EXPECT_EQ(images.getCurrentImage()->id, 2);
    // This time the current picture itself goes, and as it was the last one, the one before it, id
    // 1, becomes current.
    gone.reset(images.removeImage(2));
    EXPECT_EQ(images.getCurrentImage()->id, 1);
    EXPECT_EQ(images.findImageIndexById(0), 0);
    EXPECT_EQ(images.indexOfImage(nullptr), -1);
}

}  // namespace
}  // namespace editortest

namespace editortest {
namespace {

TEST_F(Desktop, TheDesktopDrawsASeamlessPictureAtEightTimes)
{
    // A smooth gradient shows any seam between tiles.
    const int W = 1200, H = 900;
    std::vector<std::uint8_t> rgba(static_cast<size_t>(W) * H * 4);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            std::uint8_t* p = &rgba[(static_cast<size_t>(y) * W + x) * 4];
            // Red grows by 255 / 1200 and green by 255 / 900 per pixel, so neighbours differ by at
            // most one level. Blue is a checker of 4 × 4 squares that jumps between 96 and 160.
            p[0] = static_cast<std::uint8_t>(x * 255 / W);
            p[1] = static_cast<std::uint8_t>(y * 255 / H);
            p[2] = static_cast<std::uint8_t>(((x / 4) ^ (y / 4)) & 1 ? 160 : 96);
            p[3] = 255;
        }
    loadPicture(rgba, W, H);
    const GLLock::Scope gl;
    // The corner where four tiles meet, grid (511, 511), in the middle of the screen.
    m_editor->setImageScale(0x80000);
    // The scale is fixed point with 0x10000 as full size, so 0x80000 is eight times. Grid 511 then
    // lands at 511 * 8 + (640 - 511 * 8) = 640 across, and likewise at 400 down.
    m_editor->setImageShiftX(640 - 511 * 8);
    m_editor->setImageShiftY(400 - 511 * 8);
    gltest::OffscreenTarget target(1280, 800);
    target.bind(0x000000ff);
    m_editor->getDesktopTool()->draw(m_display.get());
    target.savePng(gltest::pictureDir() / "desktop_tiles_8x_seam.png");

    const std::vector<std::uint8_t> shown = target.read();
    auto at = [&](int x, int y, int c) { return int(shown[(static_cast<size_t>(y) * 1280 + x) * 4 + c]); };
    int worst = 0;
    // The 200 × 200 window is centred on the corner, so it crosses both tile borders. Each pixel
    // is compared with its left and upper neighbours; blue is left out because the checker's edges
    // would swamp the limit.
    for (int y = 300; y < 500; ++y)
        for (int x = 540; x < 740; ++x)
            for (int c = 0; c < 2; ++c)
                worst = std::max({worst, std::abs(at(x, y, c) - at(x - 1, y, c)), std::abs(at(x, y, c) - at(x, y - 1, c))});
    EXPECT_LE(worst, 2) << "red and green change by at most a step of the gradient";
    // Screen (640, 400) is grid (511, 511): the picture is where the view puts it.
    EXPECT_NEAR(at(644, 404, 0), 511 * 255 / W, 1);
    // The sample lies 4 pixels past the corner, in the middle of the 8 × 8 block that one image
    // pixel fills, away from its neighbours. Green there is 511 * 255 / 900 = 144.
    EXPECT_NEAR(at(644, 404, 1), 511 * 255 / H, 1);
    std::set<int> blues;
    // A checker square is 32 screen pixels wide here, so 200 pixels in steps of 8 meet both blues.
    for (int x = 540; x < 740; x += 8)
        blues.insert(at(x, 404, 2));
    EXPECT_TRUE(blues.contains(96) && blues.contains(160)) << "the checker shows";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace editortest

#include "opengl/photoeditor/session/session_manager.h"

namespace editortest {
namespace {

TEST_F(Desktop, ARestoredSessionKeepsTheHistoryAndItsSteps)
{
    // The manager is set before the picture is loaded, so that the session covers the work from
    // the start. The lambda captures the fixture and reads m_editor when called, not when created.
    auto manager = std::make_unique<SessionManagerImpl>(*m_host, [this] { return m_editor; });
    m_editor->setSessionManager(manager.get());
    loadPicture(noise(800, 600, 21), 800, 600);
    const auto original = picture();
    paint(200, 200, 22);
    m_editor->addHistoryPoint("Brush", 0, 0);
    const auto painted = picture();
    const int sessionId = manager->getCurrentSessionId();
    // Flushed before the manager goes, because the restart has only the folder to read from. The
    // editor is detached first so that it never points to a destroyed manager.
    m_store->flushCache();
    m_editor->setSessionManager(nullptr);
    manager.reset();

    // A new process over the same folder.
    m_settings = restartOverTheSameFolder<SettingsHost>();
    // The tool factory and the session id must be in place before restoreSession, which has to
    // bring back the desktop tool and this session.
    m_editor->setToolFactory(&BrelvoToolFactory::instance());
    m_host->lastSessionId = sessionId;
    SessionManagerImpl restored(*m_host, [this] { return m_editor; });
    m_editor->setSessionManager(&restored);
    ASSERT_TRUE(restored.restoreSession());

    ASSERT_NE(desktop(), nullptr);
    EXPECT_EQ(picture(), painted);
    ASSERT_EQ(m_editor->getHistoryCount(), 2);
    HistoryItem item;
    m_editor->getHistoryItem(1, item);
    EXPECT_EQ(item.caption, "Brush");
    EXPECT_EQ(item.width, 128);
    m_editor->undo();
    EXPECT_EQ(picture(), original);
    m_editor->redo();
    EXPECT_EQ(picture(), painted);
    EXPECT_TRUE(m_editor->revertToHistoryItem(0));
    EXPECT_EQ(picture(), original);
    // `restored` is a local and dies before the fixture's editor, so the editor must let go of it
    // here.
    m_editor->setSessionManager(nullptr);
}

}  // namespace
}  // namespace editortest
