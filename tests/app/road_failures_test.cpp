// The roads of the running application when the disk fails under them: the
// undo data write fails at a chosen call, as on a full disk, while a filter
// is applied, a photo opens, or a history jump or a save waits for a change
// to be applied.
// Every road ends: its cursor goes, the user reads what happened (also when a
// worker said it), the tool can be left, and the earlier editing session
// that Continue would bring back is still on disk.
//
// Each row provokes one road, once with the store writing behind as the
// program runs (the failure comes later, on the store's writer) and once with
// each write made at its caller's call; a road of another tool is one more row.
// Either way the user reads one message for the road, not one per file.

#include "app/canvas_controls.h"
#include "app/history_menu_view_controller.h"
#include "app/image_opening.h"
#include "app/main_view_controller.h"
#include "app/open_gl_retouch_view.h"
#include "app/retouch_photo_editor_user_interface.h"
#include "app/retouch_app_delegate.h"
#include "browse/albums_view_controller.h"
#include "browse/image_picker.h"
#include "browse/preview_image.h"
#include "browse/preview_view_controller.h"
#include "imageio/image_provider.h"
#include "menus/filters_photo_editor_gl_menu.h"
#include "menus/main_photo_editor_gl_menu.h"
#include "menus/textures_photo_editor_gl_menu.h"
#include "opengl/glmenucontrols/gl_radial_chain_menu.h"
#include "opengl/glmenucontrols/gl_check_button.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/tools/desktop_photo_editor_tool.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"
#include "opengl/photoeditor/tools/adjust/adjust_effect.h"
#include "opengl/photoeditor/tools/adjust/adjust_photo_editor_tool.h"
#include "opengl/photoeditor/tools/borders/borders_photo_editor_tool.h"
#include "opengl/photoeditor/tools/brushes/brushes_photo_editor_tool.h"
#include "opengl/photoeditor/tools/effects/effects_photo_editor_tool.h"
#include "opengl/photoeditor/tools/magiccrop/magic_crop_photo_editor_tool.h"
#include "opengl/photoeditor/tools/textures/textures_photo_editor_tool.h"
#include "opengl/photoeditor/undo_data_store.h"
#include "platform/desktop.h"
#include "platform/folders.h"
#include "platform/harness.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/window.h"
#include "settings/settings.h"
#include "support/answer_question.h"
#include "support/app_driver.h"
#include "support/browse_screens.h"
#include "support/environment.h"
#include "support/failing_undo_data.h"
#include "support/photo_gestures.h"
#include "support/run_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

/// Black and White.
constexpr int kFilter = 23;
/// A wood texture.
constexpr int kTexture = 1;
/// A coloured brush of the Brushes list (the second item is the eraser).
constexpr int kPaintBrush = 2;

PhotoEditorTool* currentTool() { return PhotoEditorImpl::sharedInstance()->getCurrentTool(); }
EffectsPhotoEditorTool* filtersTool() { return dynamic_cast<EffectsPhotoEditorTool*>(currentTool()); }

/// The photo's pixels as the tiles hold them, which is what the canvas draws.
std::vector<std::uint8_t> readPhoto()
{
    const GLLock::Scope gl;
    PhotoEditorLayer* layer = PhotoEditorImpl::sharedInstance()->getCurrentLayer();
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(layer->getWidth()) * layer->getHeight() * 4);
    layer->getImageSplit()->readRect(rgba.data(), 0, 0, layer->getWidth(), layer->getHeight(), 0, false);
    return rgba;
}

class RoadFailureFlow;
fs::path makeEarlierSession();

ui::Point viewCentre(const ui::View& view) { return view.convertToWindow(view.bounds().center()); }

/// One road: what it does, with the disk set to fail, and what it leaves.
struct Road {
    const char* name;
    /// Prepares the road with the disk still well (the tool, the steps).
    std::function<void(RoadFailureFlow&)> prepare;
    /// Walks the road on the failing disk.
    std::function<void(RoadFailureFlow&)> walk;
    /// What the road keeps of the work, after the failure.
    std::function<void(RoadFailureFlow&)> kept;
    /// Messages the road shows: its failure once, and a refusal that
    /// followed it in its own words.
    int messages = 1;
    /// The session documents cannot be written either, as on a full disk:
    /// for a road that writes no undo data of its own.
    bool wholeDisk = false;
    /// The road's change needs no room, so it is made: its own check says
    /// what the photo shows.
    bool photoStays = true;
};

void PrintTo(const Road& road, std::ostream* out) { *out << road.name; }

class RoadFailureFlow : public ::testing::Test {
public:
    void SetUp() override
    {
        m_disk = support::FailingUndoData::install();
        // Every message the program shows, waited for or not, is read here;
        // the ones that wait are answered as the user would.
        ui::AlertView::setModalResponder([this](ui::AlertView& alert) {
            m_messages.push_back(alert.message());
            alert.dismissWithButton(0);
        });
    }
    void TearDown() override
    {
        m_disk->heal();
        closeAlerts();
        ui::AlertView::setModalResponder({});
        m_run.delegate().applicationWillTerminate();
    }

    /// The application on a sample photo, with a copy of it to open next.
    void launchOnAPhoto(const fs::path& samples, const char* photo = "river_boats.jpg")
    {
        m_secondPhoto = m_files.path() / "beach.jpg";
        fs::copy_file(samples / "photos" / "river_boats.jpg", m_secondPhoto);
        ASSERT_NO_FATAL_FAILURE(m_run.launch(samples / "photos" / photo, 1.0, 120s));
    }

    /// The application on a sample photo, settled, with an earlier
    /// session that Continue would bring back: `earlier`.
    void launchWithAnEarlierSession(const fs::path& samples, fs::path& earlier)
    {
        ASSERT_NO_FATAL_FAILURE(launchOnAPhoto(samples));
        ASSERT_TRUE(support::settleUntil(harness(), [this] { return settled(); }));
        earlier = makeEarlierSession();
    }

    /// The copy of the photo opened while the disk refuses every write,
    /// written behind or at the call, the opening settled and its messages
    /// read; the disk has room again after.
    void openTheSecondPhotoOnAFullDisk(bool writeBehind)
    {
        m_messages.clear();
        m_disk->failFrom(1, writeBehind);
        ASSERT_TRUE(controller().opening().openImageFromURL(m_secondPhoto));
        EXPECT_TRUE(support::settleUntil(harness(), [this] { return settled(); })) << "the opening ends";
        harness().advance(0.5);
        closeAlerts();
        EXPECT_GT(m_disk->failures(), 0);
        m_disk->heal();
    }

    platform::Harness& harness() { return m_run.harness(); }
    app::MainViewController& controller() { return m_run.controller(); }
    PhotoEditor& editor() { return *controller().editor(); }
    support::AppDriver driver() { return support::AppDriver(harness(), controller()); }

    /// Nothing runs any more: no task, jump, save or opening. Messages that
    /// came meanwhile are read and closed, as the user would.
    bool settled()
    {
        closeAlerts();
        app::MainViewController& c = controller();
        const auto* toneAndColor = dynamic_cast<AdjustPhotoEditorTool*>(currentTool());
        return c.backgroundTasks().busyCount() == 0 && !c.history().isReverting() && !c.saving().isSaving()
            && !c.opening().isOpening() && !(filtersTool() && filtersTool()->isApplying())
            && !(toneAndColor && toneAndColor->isBusy());
    }

    void tapApply()
    {
        auto* menu = dynamic_cast<MainPhotoEditorGLMenu*>(editor().getMainMenu());
        ASSERT_NE(menu, nullptr);
        GLCheckButton* apply = menu->getApplyButton();
        ASSERT_EQ(apply->getVisibility(), 255) << "Apply is offered";
        harness().tap(driver().centreOf(apply));
    }

    void chooseFiltersWithAFilter()
    {
        ASSERT_NO_FATAL_FAILURE(driver().chooseTool("Filters"));
        ASSERT_NE(support::filterChosen(harness(), kFilter), nullptr);
        harness().advance(0.5);
        ASSERT_TRUE(editor().hasUnappliedChanges());
    }

    /// `ring` opened with `button` if it is closed: the ring of a tool's menu.
    void openRing(GLCategoryMenu* ring, GLCheckButton* button)
    {
        ASSERT_NE(ring, nullptr);
        if (!ring->isOpened()) {
            harness().tap(driver().centreOf(button));
            harness().advance(1.0);
        }
        ASSERT_TRUE(ring->isOpened());
    }
    /// The element of `ring` in front, as an index of its selectable elements.
    static int centredOn(GLCategoryMenu* ring)
    {
        const GLLock::Scope gl;
        return ring->nearestItemIndex() % ring->getSelectableCount();
    }
    /// The element after the one in front.
    static int nextOn(GLCategoryMenu* ring) { return (centredOn(ring) + 1) % ring->getSelectableCount(); }
    /// `item` of `ring` turned to the front with the wheel and clicked, as the user would.
    void chooseOnTheRing(GLCategoryMenu* ring, int item)
    {
        const int count = ring->getSelectableCount();
        for (int notch = 0; notch < count && centredOn(ring) != item; ++notch) {
            harness().wheel(driver().centreOf(ring->getElement(ring->nearestItemIndex())), -1);
            harness().advance(1.5);
        }
        ASSERT_EQ(centredOn(ring), item);
        harness().tap(driver().centreOf(ring->getElement(ring->nearestItemIndex())));
        harness().advance(0.5);
    }

    /// A patch of paint in the photo's corner as a step of the history.
    void paintStep(std::uint8_t level, int side = 60)
    {
        const GLLock::Scope gl;
        std::vector<std::uint8_t> patch(static_cast<std::size_t>(side) * side * 4, level);
        PhotoEditorImpl::sharedInstance()->getLayer(0)->getImageSplit()->writeRect(patch.data(), 100, 100, side, side,
                                                                                  0, false, nullptr, false);
        editor().addHistoryPoint("Brush", 0, 0);
    }
    app::HistoryMenuViewController* historyPanel() { return controller().canvasControls().historyPanel(); }
    /// The history panel opened and expanded, its rows up to date.
    void openHistory()
    {
        controller().history().refreshHistory();
        harness().tap(viewCentre(historyPanel()->historyButton()));
        harness().advance(0.5);
        ASSERT_TRUE(historyPanel()->isHistoryExpanded());
    }

    /// Messages shown and not waited for, read and closed.
    void closeAlerts()
    {
        while (ui::AlertView* alert = ui::AlertView::topmost()) {
            m_messages.push_back(alert->message());
            alert->dismissWithButton(0);
        }
    }

    support::AppRun m_run;
    std::shared_ptr<support::FailingUndoData> m_disk;
    std::vector<std::string> m_messages;
    testing_support::TemporaryFolder m_files;
    fs::path m_secondPhoto;
    /// Whether the unapplied-changes question came.
    bool m_asked = false;
    /// Undo data files read before the road.
    int m_readsBefore = 0;
    /// The session's documents on disk before the road.
    std::string m_sessionBefore;
};

/// How the store writes: behind the callers' backs, or at their calls.
enum class Writes { KBehind, KAtCall };

class RoadFailures : public RoadFailureFlow, public ::testing::WithParamInterface<std::tuple<Road, Writes>> {};

/// Messages that speak of the disk or of the road's failure.
int failureMessages(const std::vector<std::string>& messages)
{
    return static_cast<int>(std::count_if(messages.begin(), messages.end(), [](const std::string& message) {
        return message.find("could not") != std::string::npos || message.find("disk") != std::string::npos
            || message.find("failed") != std::string::npos;
    }));
}

/// The open session's documents as they stand on disk.
std::string sessionDocuments()
{
    const std::optional<fs::path> session = UndoDataManager::instance().getSessionDirectory();
    if (!session)
        return {};
    std::string text;
    for (const char* name : {"main.xml", "active.xml"}) {
        std::ifstream in(*session / name, std::ios::binary);
        text += std::string(std::istreambuf_iterator<char>(in), {}) + "\n--\n";
    }
    return text;
}

/// The session folder of an earlier run, as Continue would find it.
fs::path makeEarlierSession()
{
    const fs::path folder = UndoDataManager::instance().getSessionsDirectory() / "session9001";
    fs::create_directories(folder);
    for (const char* name : {"main.xml", "active.xml", "unodata1"})
        std::ofstream(folder / name) << "earlier work\n";
    return folder;
}

TEST_P(RoadFailures, TheRoadEndsTellsTheUserAndLosesNoWork)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    ASSERT_NO_FATAL_FAILURE(launchOnAPhoto(samples));
    const auto& [road, writes] = GetParam();
    ASSERT_NO_FATAL_FAILURE(road.prepare(*this));
    ASSERT_TRUE(support::settleUntil(harness(), [this] { return settled(); }));
    const fs::path earlier = makeEarlierSession();
    const std::vector<std::uint8_t> before = readPhoto();
    const int steps = [this] {
        const GLLock::Scope gl;
        return editor().getHistoryCount();
    }();
    m_messages.clear();

    m_disk->failFrom(1, writes == Writes::KBehind, road.wholeDisk);
    ASSERT_NO_FATAL_FAILURE(road.walk(*this));
    EXPECT_TRUE(support::settleUntil(harness(), [this] { return settled(); })) << "the road ends";
    harness().advance(0.5);
    EXPECT_GT(m_disk->failures(), 0) << "the disk failed under the road";
    m_disk->heal();

    EXPECT_EQ(controller().waitingCursors().progressView(), nullptr) << "no cursor stays up";
    EXPECT_TRUE(controller().retouchView()->isAnimating()) << "the frames run";
    // Written behind or at the call, the road's decision point learns of the
    // failure and tells it once, by its cause.
    for (const std::string& message : m_messages)
        std::printf("  message: %s\n", message.c_str());
    ASSERT_EQ(static_cast<int>(m_messages.size()), road.messages) << "once for the road, not once per file or per step";
    for (std::size_t i = 0; i < m_messages.size(); ++i) {
        EXPECT_NE(m_messages[i].find("disk"), std::string::npos) << "the user learns it is the disk";
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(m_messages[i], m_messages[j]) << "nothing is told twice";
    }
    ASSERT_NO_FATAL_FAILURE(road.kept(*this));
    EXPECT_TRUE(fs::exists(earlier / "main.xml")) << "the earlier session is kept";
    // Whatever the road had written into the tiles is put back: no step
    // holds a change, so the photo shows none.
    if (road.photoStays) {
        EXPECT_TRUE(readPhoto() == before) << "the photo is as it was";
    }
    {
        const GLLock::Scope gl;
        EXPECT_EQ(editor().getHistoryCount(), steps) << "no step for a change that did not happen";
    }

    // The tool can be left, and nothing waits for ever on the way.
    controller().onToolButton(PhotoEditorMenuType::KToneAndColor);
    EXPECT_TRUE(support::runUntil(
        harness(), [this] { return editor().getActiveMenu() == PhotoEditorMenuType::KToneAndColor; }, 60s));
    EXPECT_TRUE(support::settleUntil(harness(), [this] { return settled(); }));
}

void stillFiltering(RoadFailureFlow& f)
{
    EXPECT_EQ(f.editor().getActiveMenu(), PhotoEditorMenuType::KFilters) << "the tool stays";
    EXPECT_TRUE(f.editor().hasUnappliedChanges()) << "with its filter still to apply";
    ASSERT_NE(filtersTool(), nullptr);
    EXPECT_FALSE(filtersTool()->isApplying());
    EXPECT_FALSE(filtersTool()->isBusy());
}

/// The tool of `menu` is still open with its change to apply.
std::function<void(RoadFailureFlow&)> stillIn(PhotoEditorMenuType menu)
{
    return [menu](RoadFailureFlow& f) {
        EXPECT_EQ(f.editor().getActiveMenu(), menu) << "the tool stays";
        EXPECT_TRUE(f.editor().hasUnappliedChanges()) << "with its change still to apply";
    };
}

/// Brushes open with a coloured brush, and one stroke across the photo.
void paintABrushStroke(RoadFailureFlow& f)
{
    f.harness().key(ui::Key::KLetter, ui::KNoModifier, "b");
    f.harness().advance(2.0);
    auto* tool = dynamic_cast<BrushesPhotoEditorTool*>(currentTool());
    ASSERT_NE(tool, nullptr);
    tool->selectItem(kPaintBrush);
    f.harness().advance(0.5);
    const auto at = [&f](double x, double y) { return testing_support::photoPoint(f.controller(), x, y); };
    f.harness().press(at(0.2, 0.5));
    for (int s = 1; s <= 30; ++s) {
        f.harness().advance(1.0 / 60);
        f.harness().move(at(0.2 + 0.6 * s / 30, 0.5 + 0.1 * (s % 2)));
    }
    f.harness().release(at(0.8, 0.5));
    f.harness().advance(0.5);
    ASSERT_TRUE(tool->hasUnappliedChanges()) << "the stroke painted";
}

const Road kRoads[] = {
    {
        "FiltersApply",
        [](RoadFailureFlow& f) { f.chooseFiltersWithAFilter(); },
        [](RoadFailureFlow& f) { ASSERT_NO_FATAL_FAILURE(f.tapApply()); },
        stillFiltering,
    },
    {
        "ToneAndColorApply",
        [](RoadFailureFlow& f) {
            ASSERT_NO_FATAL_FAILURE(f.driver().chooseTool("Tone & Color"));
            auto* tool = dynamic_cast<AdjustPhotoEditorTool*>(currentTool());
            ASSERT_NE(tool, nullptr);
            FilterAdjustSetter(&tool->adjustList()).setValue(KBrightness, 0.8f);
            {
                const GLLock::Scope gl;
                tool->getGLMenu()->refreshPanels();
                tool->applyItem();
            }
            f.harness().advance(0.5);
        },
        [](RoadFailureFlow& f) { ASSERT_NO_FATAL_FAILURE(f.tapApply()); },
        stillIn(PhotoEditorMenuType::KToneAndColor),
    },
    {
        "TexturesApply",
        [](RoadFailureFlow& f) {
            ASSERT_NO_FATAL_FAILURE(f.driver().chooseTool("Textures"));
            auto* tool = dynamic_cast<TexturesPhotoEditorTool*>(currentTool());
            ASSERT_NE(tool, nullptr);
            {
                const GLLock::Scope gl;
                tool->selectItem(kTexture);
            }
            ASSERT_TRUE(support::runUntil(f.harness(), [tool] { return !tool->loadedTextureName().empty(); }, 120s));
        },
        [](RoadFailureFlow& f) { ASSERT_NO_FATAL_FAILURE(f.tapApply()); },
        stillIn(PhotoEditorMenuType::KTextures),
    },
    {
        // The first texture chosen on the Textures ring, on the full disk:
        // its step cannot be recorded. The choice is made all the same, the
        // ring answers the next click once there is room, and the tool can
        // be left.
        "TexturesFirstChoice",
        [](RoadFailureFlow& f) {
            ASSERT_NO_FATAL_FAILURE(f.driver().chooseTool("Textures"));
            auto* menu = dynamic_cast<TexturesPhotoEditorGLMenu*>(currentTool()->getGLMenu());
            ASSERT_NE(menu, nullptr);
            ASSERT_NO_FATAL_FAILURE(f.openRing(menu->getCategories(), menu->getCategoryButton()));
            auto* tool = dynamic_cast<TexturesPhotoEditorTool*>(currentTool());
            ASSERT_NE(tool, nullptr);
            ASSERT_EQ(tool->currentItem(), 0) << "no texture chosen yet";
        },
        [](RoadFailureFlow& f) {
            auto* menu = dynamic_cast<TexturesPhotoEditorGLMenu*>(currentTool()->getGLMenu());
            GLCategoryMenu* ring = menu->getCategories();
            ASSERT_NO_FATAL_FAILURE(f.chooseOnTheRing(ring, RoadFailureFlow::nextOn(ring)));
        },
        [](RoadFailureFlow& f) {
            auto* tool = dynamic_cast<TexturesPhotoEditorTool*>(currentTool());
            ASSERT_NE(tool, nullptr);
            EXPECT_EQ(f.editor().getActiveMenu(), PhotoEditorMenuType::KTextures) << "the tool stays";
            const int chosen = tool->currentItem();
            EXPECT_NE(chosen, 0) << "the texture is chosen";
            auto* menu = dynamic_cast<TexturesPhotoEditorGLMenu*>(tool->getGLMenu());
            GLCategoryMenu* ring = menu->getCategories();
            EXPECT_EQ(ring->getChosenElement(), ring->getElement(ring->nearestItemIndex())) << "the ring marks it";
            {
                const GLLock::Scope gl;
                EXPECT_FALSE(f.editor().needsRedraw()) << "the canvas is still once the texture is drawn";
            }
            support::saveTestPicture(f.harness(), "textures-chosen-on-a-full-disk.png");
            ASSERT_NO_FATAL_FAILURE(f.chooseOnTheRing(ring, RoadFailureFlow::nextOn(ring)));
            EXPECT_NE(tool->currentItem(), chosen) << "the ring answers the next click";
            EXPECT_EQ(ring->getChosenElement(), ring->getElement(ring->nearestItemIndex()));
        },
        1,
        true,
    },
    {
        // Brushes lays its strokes into the photo on the main thread.
        "BrushesApply",
        paintABrushStroke,
        [](RoadFailureFlow& f) { ASSERT_NO_FATAL_FAILURE(f.tapApply()); },
        stillIn(PhotoEditorMenuType::KBrushes),
    },
    {
        // Enter applies in the key's own handler, outside any touch.
        "BrushesApplyByEnter",
        paintABrushStroke,
        [](RoadFailureFlow& f) {
            f.harness().key(ui::Key::KEnter);
            f.harness().advance(0.5);
        },
        stillIn(PhotoEditorMenuType::KBrushes),
    },
    {
        // A save lays the waiting strokes in first.
        "BrushesSaveWaitingForItsStrokes",
        paintABrushStroke,
        [](RoadFailureFlow& f) { f.controller().saving().SaveToLibrary(); },
        [](RoadFailureFlow& f) {
            stillIn(PhotoEditorMenuType::KBrushes)(f);
            EXPECT_FALSE(f.controller().saving().isWaitingForApply()) << "no save waits for strokes not laid in";
        },
    },
    {
        "FiltersApplyByEnter",
        [](RoadFailureFlow& f) { f.chooseFiltersWithAFilter(); },
        [](RoadFailureFlow& f) {
            f.harness().key(ui::Key::KEnter);
            f.harness().advance(0.5);
        },
        stillFiltering,
    },
    {
        // Frames renders the frame into the photo on a worker and records
        // the step back on the main thread.
        "FramesApply",
        [](RoadFailureFlow& f) {
            ASSERT_NO_FATAL_FAILURE(f.driver().chooseTool("Frames"));
            auto* tool = dynamic_cast<BordersPhotoEditorTool*>(currentTool());
            ASSERT_NE(tool, nullptr);
            {
                const GLLock::Scope gl;
                tool->selectItem(1);
            }
            f.harness().advance(0.5);
            ASSERT_EQ(tool->currentGroupIndex(), 1);
        },
        [](RoadFailureFlow& f) { ASSERT_NO_FATAL_FAILURE(f.tapApply()); },
        stillIn(PhotoEditorMenuType::KFrames),
    },
    {
        // Magic Crop opened on the full disk cannot fill its margin; the
        // frame is dragged into the margin all the same (its step cannot be
        // recorded), and Enter asks for the crop, which is refused.
        "MagicCropFillDragAndEnter",
        [](RoadFailureFlow&) {},
        [](RoadFailureFlow& f) {
            ASSERT_NO_FATAL_FAILURE(f.driver().chooseTool("Magic Crop"));
            auto* tool = dynamic_cast<MagicCropPhotoEditorTool*>(currentTool());
            ASSERT_NE(tool, nullptr);
            ASSERT_TRUE(support::settleUntil(f.harness(), [&f, tool] { return f.settled() && tool->hasFillFailed(); }));
            const auto at = [&f](double x, double y) { return testing_support::photoPoint(f.controller(), x, y); };
            f.harness().press(at(1.0, 1.0));
            for (int s = 1; s <= 12; ++s) {
                f.harness().advance(1.0 / 60);
                f.harness().move(at(1.0 + 0.06 * s / 12, 1.0 + 0.06 * s / 12));
            }
            f.harness().release(at(1.06, 1.06));
            ASSERT_TRUE(support::settleUntil(f.harness(), [&f] { return f.settled(); }));
            ASSERT_EQ(f.editor().performAction(PhotoEditorActionId::KIsCropEnlarged, 0, 0), 1)
                << "the frame reaches into the margin";
            f.harness().key(ui::Key::KReturn, ui::KNoModifier, "");
            f.harness().advance(0.5);
        },
        [](RoadFailureFlow& f) {
            EXPECT_EQ(f.editor().getActiveMenu(), PhotoEditorMenuType::KMagicCrop) << "the tool stays";
            ASSERT_EQ(f.m_messages.size(), 2u);
            EXPECT_EQ(f.m_messages[0], "The undo data could not be saved. Check your disk.") << "the fill's failure";
            EXPECT_EQ(f.m_messages[1],
                      "The crop could not be applied: its margin could not be filled. Check your disk.")
                << "Apply says why it refuses";
        },
        2,
    },
    {
        "Opening",
        [](RoadFailureFlow& f) { f.chooseFiltersWithAFilter(); },
        [](RoadFailureFlow& f) {
            platform::setFileChooser([path = f.m_secondPhoto](const platform::FileRequest&) { return path; });
            f.harness().key(ui::Key::KLetter, ui::KControlModifier, "o");
            f.harness().advance(0.5);
            EXPECT_TRUE(support::chooseOtherFile(f.harness())) << "the albums offer the file dialog";
            platform::setFileChooser({});
        },
        stillFiltering,
    },
    {
        // A jump asked for over a pending filter, Yes to applying it first:
        // the apply fails, and the jump that waited for it is not made.
        "HistoryJumpAfterYes",
        [](RoadFailureFlow& f) {
            f.chooseFiltersWithAFilter();
            Settings::sharedSettings().setAlwaysShowUnapplidedChangesDialog(true);
        },
        [](RoadFailureFlow& f) {
            support::answerWhenAsked(f.harness(), support::Answer::KYes, f.m_asked);
            f.controller().history().revertToHistoryItem(0);
        },
        [](RoadFailureFlow& f) {
            Settings::sharedSettings().setAlwaysShowUnapplidedChangesDialog(false);
            EXPECT_TRUE(f.m_asked) << "the question came";
            stillFiltering(f);
            EXPECT_FALSE(f.controller().history().isReverting());
        },
    },
    {
        // A jump back through the history whose step's tiles are read back
        // from their files, the document's own copies of them long gone.
        "HistoryJumpReadingTiles",
        [](RoadFailureFlow& f) {
            f.paintStep(40);
            f.paintStep(220);
            ASSERT_NO_FATAL_FAILURE(f.openHistory());
        },
        [](RoadFailureFlow& f) {
            f.m_readsBefore = f.m_disk->reads();
            f.m_sessionBefore = sessionDocuments();
            ASSERT_FALSE(f.m_sessionBefore.empty());
            f.harness().tap(viewCentre(*f.historyPanel()->tableView().cellForRow({1, 0})));
        },
        [](RoadFailureFlow& f) {
            EXPECT_GT(f.m_disk->reads(), f.m_readsBefore) << "the step's tiles came back from their files";
            // Reading needs no room: the jump is made, and only its session
            // cannot be written.
            {
                const GLLock::Scope gl;
                EXPECT_EQ(f.editor().getCurrentHistoryIndex(), 1);
            }
            EXPECT_EQ(f.historyPanel()->selectedRow(), 1) << "the highlight is on the step the photo is at";
            const std::vector<std::uint8_t> photo = readPhoto();
            const std::size_t width = PhotoEditorImpl::sharedInstance()->getCurrentLayer()->getWidth();
            EXPECT_EQ(photo[(130 * width + 130) * 4], 40) << "the photo shows the chosen step";
            EXPECT_EQ(sessionDocuments(), f.m_sessionBefore)
                << "the session on disk is still the last whole state, nothing of the jump half written";
        },
        1,
        true,
        false,
    },
    {
        "SaveWaitingForAFilter",
        [](RoadFailureFlow& f) { f.chooseFiltersWithAFilter(); },
        [](RoadFailureFlow& f) { f.controller().saving().SaveToLibrary(); },
        [](RoadFailureFlow& f) {
            stillFiltering(f);
            EXPECT_FALSE(f.controller().saving().isWaitingForApply()) << "no save waits for a change that failed";
        },
    },
};

// Magic Crop opened on a full disk: its margin cannot be filled, and the
// user reads so. The frame dragged into the margin, whose step cannot be
// recorded, and Enter: nothing is applied in silence or hangs, and the photo,
// its history and the tool stay.
TEST_F(RoadFailureFlow, MagicCropOnAFullDiskSaysSoAndKeepsThePhoto)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    ASSERT_NO_FATAL_FAILURE(launchOnAPhoto(samples));
    ASSERT_TRUE(support::settleUntil(harness(), [this] { return settled(); }));
    const std::vector<std::uint8_t> before = readPhoto();
    const int steps = [this] {
        const GLLock::Scope gl;
        return editor().getHistoryCount();
    }();
    m_messages.clear();

    m_disk->failFrom(1, true);
    ASSERT_NO_FATAL_FAILURE(driver().chooseTool("Magic Crop"));
    harness().advance(1.0);
    const auto at = [this](double x, double y) { return testing_support::photoPoint(controller(), x, y); };
    harness().press(at(1.0, 1.0));
    for (int s = 1; s <= 12; ++s) {
        harness().advance(1.0 / 60);
        harness().move(at(1.0 + 0.06 * s / 12, 1.0 + 0.06 * s / 12));
    }
    harness().release(at(1.06, 1.06));
    EXPECT_TRUE(support::settleUntil(harness(), [this] { return settled(); }));
    ASSERT_FALSE(m_messages.empty()) << "the user is told the margin cannot be filled";

    harness().key(ui::Key::KReturn, ui::KNoModifier, "");
    harness().advance(0.5);
    EXPECT_TRUE(support::settleUntil(harness(), [this] { return settled(); }));
    m_disk->heal();
    for (const std::string& message : m_messages) {
        std::printf("  message: %s\n", message.c_str());
        EXPECT_NE(message.find("could not"), std::string::npos) << "only the failure is told";
    }
    EXPECT_EQ(m_messages.size(), 2u) << "the fill's failure, then why Apply refuses";
    EXPECT_EQ(editor().getActiveMenu(), PhotoEditorMenuType::KMagicCrop) << "the tool stays";
    EXPECT_EQ(controller().waitingCursors().progressView(), nullptr) << "no cursor stays up";
    EXPECT_TRUE(readPhoto() == before) << "the photo is as it was";
    const GLLock::Scope gl;
    EXPECT_EQ(editor().getHistoryCount(), steps);
}

// Frames on a disk that is full, with undo data still waiting to be written:
// a group chosen on the ring cannot record its step. The choice is made
// whole all the same (the ring marks the group drawn, Apply is offered), the
// user reads once why the step is missing, the canvas stops redrawing, and
// the ring answers the next click. Once there is room, Apply applies it.
TEST_F(RoadFailureFlow, AFrameChosenOnAFullDiskIsChosenWholeAndTheRingStillAnswers)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    ASSERT_NO_FATAL_FAILURE(launchOnAPhoto(samples));
    ASSERT_NO_FATAL_FAILURE(driver().chooseTool("Frames"));
    auto* tool = dynamic_cast<BordersPhotoEditorTool*>(currentTool());
    ASSERT_NE(tool, nullptr);
    auto* menu = dynamic_cast<FiltersPhotoEditorGLMenu*>(tool->getGLMenu());
    ASSERT_NE(menu, nullptr);
    GLCategoryMenu* ring = menu->categoryMenu();
    ASSERT_NO_FATAL_FAILURE(openRing(ring, menu->categoryButton()));
    ASSERT_TRUE(support::settleUntil(harness(), [this] { return settled(); }));
    const int steps = [this] {
        const GLLock::Scope gl;
        return editor().getHistoryCount();
    }();
    const auto choose = [&](int item) { chooseOnTheRing(ring, item); };
    auto* mainMenu = dynamic_cast<MainPhotoEditorGLMenu*>(editor().getMainMenu());
    ASSERT_NE(mainMenu, nullptr);
    m_messages.clear();

    // What the photo's last step wrote is still waiting for room.
    m_disk->failFrom(1, true);
    (void)UndoDataManager::instance().saveData_withLength(std::vector<std::uint8_t>(64, 7));
    ASSERT_NO_FATAL_FAILURE(choose(1));
    EXPECT_TRUE(support::settleUntil(harness(), [this] { return settled(); }));
    EXPECT_GT(m_disk->failures(), 0) << "the disk failed under the choice";
    for (const std::string& message : m_messages)
        std::printf("  message: %s\n", message.c_str());
    EXPECT_EQ(failureMessages(m_messages), 1) << "the missing step is told once";
    EXPECT_EQ(tool->currentGroupIndex(), 1) << "the group is chosen";
    EXPECT_EQ(ring->getChosenElement(), ring->getElement(ring->nearestItemIndex())) << "the ring marks it";
    EXPECT_EQ(mainMenu->getApplyButton()->getVisibility(), 255) << "Apply is offered for the frame drawn";
    support::saveTestPicture(harness(), "frames-chosen-on-a-full-disk.png");
    harness().advance(2.0);
    {
        const GLLock::Scope gl;
        EXPECT_FALSE(editor().needsRedraw()) << "the canvas is still once the frame is drawn";
    }

    m_disk->heal();
    m_messages.clear();
    ASSERT_NO_FATAL_FAILURE(choose(2));
    EXPECT_EQ(tool->currentGroupIndex(), 2) << "the ring answers the next click";
    EXPECT_EQ(ring->getChosenElement(), ring->getElement(ring->nearestItemIndex()));
    EXPECT_TRUE(m_messages.empty());
    ASSERT_NO_FATAL_FAILURE(tapApply());
    EXPECT_TRUE(support::settleUntil(harness(), [this] { return settled(); }));
    const GLLock::Scope gl;
    EXPECT_EQ(editor().getHistoryCount(), steps + 1) << "Apply applies the frame";
}

// The photo's tiles and their copies are all written, then the disk is full
// as the editor takes the tiles and starts the photo's history: the photo
// opens all the same, its first step without a picture, and the user reads
// that the disk is full. The editor is never left without a tool.
TEST_F(RoadFailureFlow, AFullDiskAsTheNewPhotosHistoryStartsStillOpensIt)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    ASSERT_NO_FATAL_FAILURE(launchOnAPhoto(samples));
    app::ImageOpening& opening = controller().opening();
    // Counted on a first opening of the same photo: its last write is the
    // history's first picture.
    m_disk->failFrom(1000000);
    ASSERT_TRUE(opening.openImageFromURL(m_secondPhoto));
    ASSERT_TRUE(support::settleUntil(harness(), [this] { return settled(); }));
    const int last = m_disk->writes();
    const ImageProvider* before = opening.imageProvider();

    m_disk->failFrom(last);
    ASSERT_TRUE(opening.openImageFromURL(m_secondPhoto));
    ASSERT_TRUE(support::settleUntil(harness(), [this] { return settled(); }));
    EXPECT_EQ(m_disk->failures(), 1);
    m_disk->heal();
    EXPECT_NE(opening.imageProvider(), before) << "the new photo is open";
    EXPECT_EQ(editor().getActiveMenu(), PhotoEditorMenuType::KDesktop);
    EXPECT_EQ(controller().waitingCursors().progressView(), nullptr);
    EXPECT_FALSE(m_messages.empty()) << "the user is told the disk is full";
    const GLLock::Scope gl;
    EXPECT_GE(editor().getHistoryCount(), 1);
}

// A photo handed over on a full disk, the store writing behind as the program
// runs: the opening learns of its tiles' failed writes before it counts as
// done, so the photo in front stays, the earlier session that Continue would
// bring back stays, and the user reads one message.
TEST_F(RoadFailureFlow, AFullDiskUnderAHandedOverPhotoKeepsTheSessionsAndSaysSoOnce)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    fs::path earlier;
    ASSERT_NO_FATAL_FAILURE(launchWithAnEarlierSession(samples, earlier));
    app::ImageOpening& opening = controller().opening();
    const ImageProvider* before = opening.imageProvider();
    ASSERT_NO_FATAL_FAILURE(openTheSecondPhotoOnAFullDisk(true));

    EXPECT_EQ(opening.imageProvider(), before) << "the photo in front stays";
    EXPECT_TRUE(fs::exists(earlier / "main.xml")) << "the earlier session is kept";
    for (const std::string& message : m_messages)
        std::printf("  message: %s\n", message.c_str());
    ASSERT_EQ(m_messages.size(), 1u) << "one message, not one per tile";
    EXPECT_EQ(m_messages[0], "Not enough free disk space");
    EXPECT_EQ(controller().waitingCursors().progressView(), nullptr);
    EXPECT_EQ(editor().getActiveMenu(), PhotoEditorMenuType::KDesktop);

    // With room again the same photo opens, and only then do the other sessions go.
    ASSERT_TRUE(opening.openImageFromURL(m_secondPhoto));
    EXPECT_TRUE(support::settleUntil(harness(), [this] { return settled(); }));
    EXPECT_NE(opening.imageProvider(), before);
    EXPECT_FALSE(fs::exists(earlier));
}

/// The window point at the centre of `view`, laid out for the window.
ui::Point laidOutCentre(const ui::View& view)
{
    if (ui::Window* window = view.window())
        window->rootView().layoutIfNeeded();
    return view.convertToWindow(view.bounds().center());
}

/// The browsing screen in front, as a `T`, or null.
template <typename T>
T* frontScreen(app::MainViewController& controller)
{
    browse::ImagePicker* picker = controller.opening().imagePicker();
    if (!picker || !picker->presentedNavigationController())
        return nullptr;
    return dynamic_cast<T*>(picker->presentedNavigationController()->topViewController());
}

// A photo opened on a disk too full for its tiles, which also refuses the
// undo data the photo writes first (its camera data's copy), as a disk full
// of bytes does. Whichever road opens it (handed over, the file dialog, a
// tile of the photo grid), the user reads one message, the one that names
// the cause; the photo in front stays.
TEST_F(RoadFailureFlow, APhotoRefusedForSpaceIsToldOnceOnEveryRoad)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    ASSERT_NO_FATAL_FAILURE(launchOnAPhoto(samples));
    ASSERT_TRUE(support::settleUntil(harness(), [this] { return settled(); }));
    const fs::path album = platform::picturesFolder() / "harbour";
    fs::create_directories(album);
    fs::copy_file(m_secondPhoto, album / "boats.jpg");
    app::ImageOpening& opening = controller().opening();
    const ImageProvider* before = opening.imageProvider();

    struct OpeningRoad {
        const char* name;
        std::function<void()> walk;
    };
    const OpeningRoad roads[] = {
        {"handed over", [&] { ASSERT_TRUE(opening.openImageFromURL(m_secondPhoto)); }},
        {"file dialog",
         [&] {
             platform::setFileChooser([path = m_secondPhoto](const platform::FileRequest&) { return path; });
             harness().key(ui::Key::KLetter, ui::KControlModifier, "o");
             harness().advance(0.5);
             EXPECT_TRUE(support::chooseOtherFile(harness()));
             platform::setFileChooser({});
         }},
        {"photo grid",
         [&] {
             opening.LoadImageFromGallery();
             harness().settle();
             auto* grid = frontScreen<browse::PreviewViewController>(controller());
             if (!grid || grid->album().folder != album) {
                 if (grid) {
                     harness().tap(laidOutCentre(*grid->header().backButton()));
                     harness().settle();
                 }
                 auto* albums = frontScreen<browse::AlbumsViewController>(controller());
                 ASSERT_NE(albums, nullptr);
                 browse::AlbumView* harbour = nullptr;
                 for (browse::AlbumView* tile : albums->visibleTiles())
                     if (tile->album() && tile->album()->folder == album)
                         harbour = tile;
                 ASSERT_NE(harbour, nullptr) << "the album is listed";
                 harness().tap(laidOutCentre(*harbour));
                 harness().settle();
                 grid = frontScreen<browse::PreviewViewController>(controller());
             }
             ASSERT_NE(grid, nullptr);
             ASSERT_TRUE(support::runUntil(harness(), [&] { return !grid->visibleTiles().empty(); }));
             harness().tap(laidOutCentre(*grid->visibleTiles().front()));
         }},
    };
    for (const OpeningRoad& road : roads) {
        SCOPED_TRACE(road.name);
        m_messages.clear();
        controller().modalMessages().setFreeDiskSpace([] { return std::uint64_t{0}; });
        m_disk->failFrom(1, true, true);
        ASSERT_NO_FATAL_FAILURE(road.walk());
        // The refusal comes at once; what the writer refuses comes later.
        EXPECT_TRUE(support::settleUntil(harness(), [&] {
            closeAlerts();
            return !m_messages.empty() && controller().backgroundTasks().busyCount() == 0;
        }));
        harness().advance(1.0);
        closeAlerts();
        EXPECT_GT(m_disk->failures(), 0) << "the disk refused the photo's first writes";
        m_disk->heal();
        controller().modalMessages().setFreeDiskSpace([] { return ~std::uint64_t{0} >> 1; });
        for (const std::string& message : m_messages)
            std::printf("  message: %s\n", message.c_str());
        EXPECT_EQ(m_messages, std::vector<std::string>{"Not enough free disk space"});
        EXPECT_EQ(opening.imageProvider(), before) << "the photo in front stays";
        if (browse::ImagePicker* picker = opening.imagePicker()) {
            picker->dismiss();
            harness().settle();
        }
        harness().advance(0.5);
        closeAlerts();
    }
}

/// Every session folder and the files in it.
std::map<std::string, std::set<std::string>> sessionFolders()
{
    UndoDataManager::instance().flushCache();
    std::map<std::string, std::set<std::string>> folders;
    for (const auto& folder : fs::directory_iterator(UndoDataManager::instance().getSessionsDirectory())) {
        std::set<std::string>& files = folders[folder.path().filename().string()];
        for (const auto& file : fs::directory_iterator(folder.path()))
            files.insert(file.path().filename().string());
    }
    return folders;
}

// An opening refused on a full disk, the store writing behind or at the call:
// what it had begun writing for the new photo (its tiles, its metadata copy)
// goes with it, so the session folders are as they were before it began:
// the open photo's, and the earlier one that Continue would bring back.
TEST_F(RoadFailureFlow, ARefusedOpeningLeavesTheSessionFoldersAsTheyWere)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    fs::path earlier;
    ASSERT_NO_FATAL_FAILURE(launchWithAnEarlierSession(samples, earlier));
    app::ImageOpening& opening = controller().opening();
    const ImageProvider* before = opening.imageProvider();
    for (const bool writeBehind : {true, false}) {
        SCOPED_TRACE(writeBehind ? "written behind" : "written at the call");
        const std::map<std::string, std::set<std::string>> folders = sessionFolders();
        ASSERT_NO_FATAL_FAILURE(openTheSecondPhotoOnAFullDisk(writeBehind));
        EXPECT_EQ(opening.imageProvider(), before) << "the photo in front stays";
        EXPECT_EQ(m_messages, std::vector<std::string>{"Not enough free disk space"});
        EXPECT_EQ(sessionFolders(), folders) << "nothing of the refused photo is left behind";
    }
}

// A worker that holds the GL lock reports through the host: the message and
// the cleared-undo warning reach the user on the main thread, and the
// worker never waits for them. Raw pixels handed over
// become a new picture of the saved-photos album.
TEST_F(RoadFailureFlow, AWorkersMessagesReachTheUserWithoutTheWorkerWaiting)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    ASSERT_NO_FATAL_FAILURE(m_run.launch(samples / "photos" / "river_boats.jpg", 1.0, 120s));
    PhotoEditorUserInterface& host = *controller().userInterface();
    std::thread worker([&] {
        const GLLock::Scope gl;
        host.displayModalMessage("The crop could not be applied.");
        host.reportClearedUndoBuffer();
    });
    worker.join();
    EXPECT_TRUE(m_messages.empty()) << "nothing is shown before the main thread runs";
    harness().advance(0.5);
    support::saveTestPicture(harness(), "road-failures-cleared-undo.png");
    ASSERT_TRUE(support::runUntil(harness(), [this] {
        closeAlerts();
        return m_messages.size() >= 2;
    }));
    EXPECT_EQ(m_messages[0], "The crop could not be applied.");
    EXPECT_EQ(m_messages[1],
              "All undo operations have been removed because you are running out of free disk space.");

    // An apply that ended without its change says so over the photo.
    controller().onApplyChangesFailed("The changes could not be applied.");
    harness().advance(0.5);
    support::saveTestPicture(harness(), "road-failures-apply-failed.png");
    closeAlerts();
    EXPECT_EQ(m_messages.back(), "The changes could not be applied.");

    const std::vector<std::uint8_t> pixels(16 * 8 * 4, 128);
    host.savePixelsToPhotoAlbum(pixels, 16, 8);
    bool saved = false;
    for (const auto& entry : fs::directory_iterator(platform::picturesFolder()))
        saved = saved || entry.path().extension() == ".png";
    EXPECT_TRUE(saved) << "a PNG in " << platform::picturesFolder();
}

// A worker that finds the disk too full for its undo data cannot wait for
// the user's answer: it is refused at once, and the user is asked on the
// main thread all the same. When the answer makes room, the user learns that
// the work was not done and can do it again; when it does not, the question
// was the one word.
TEST_F(RoadFailureFlow, AWorkerRefusedForSpaceAsksOnTheMainThreadAndSaysTheWorkWasNotDone)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    ASSERT_NO_FATAL_FAILURE(m_run.launch(samples / "photos" / "river_boats.jpg", 1.0, 120s));
    PhotoEditorUserInterface& host = *controller().userInterface();
    for (const bool roomMade : {true, false}) {
        SCOPED_TRACE(roomMade ? "room made" : "still full");
        std::atomic<bool> room{false};
        controller().modalMessages().setFreeDiskSpace([&room] { return room ? ~std::uint64_t{0} >> 1 : 0; });
        ui::AlertView::setModalResponder([this, &room, roomMade](ui::AlertView& alert) {
            m_messages.push_back(alert.message());
            room = roomMade;
            alert.dismissWithButton(0);
        });
        m_messages.clear();
        bool allowed = true;
        std::thread worker([&] {
            const GLLock::Scope gl;
            allowed = host.checkForFreeSpace(64u << 20, false);
        });
        worker.join();
        EXPECT_FALSE(allowed) << "the worker's write is refused at once";
        EXPECT_TRUE(m_messages.empty()) << "nothing is asked before the main thread runs";
        ASSERT_TRUE(support::runUntil(harness(), [&] {
            closeAlerts();
            return m_messages.size() >= (roomMade ? 2u : 1u);
        }));
        harness().advance(0.5);
        closeAlerts();
        for (const std::string& message : m_messages)
            std::printf("  message: %s\n", message.c_str());
        ASSERT_EQ(m_messages.size(), roomMade ? 2u : 1u);
        EXPECT_NE(m_messages[0].find("Not enough storage for backup files"), std::string::npos);
        if (roomMade) {
            EXPECT_EQ(m_messages[1],
                      "There is enough free space now, but the last change was not made. Please do it again.");
        }
    }
    controller().modalMessages().setFreeDiskSpace([] { return ~std::uint64_t{0} >> 1; });
}

// Magic Crop refused on a full disk, with a margin filled while there was
// room, or without one (the disk too full for it: the tool asks once and
// crops without a margin), and on a disk with room for a few of the cropped
// photo's tiles, whose written tiles are given up again when the crop is.
// The refused crop is told once, as the disk's, and leaves the frame, its
// steps and their history as they were: Undo takes back the last drag
// without asking about the disk again, and Redo brings it back, as on a
// disk with room.
struct RefusingDisk {
    const char* name;
    bool margin;
    /// Room for undo data on the disk; none at all when 0.
    std::uint64_t room;
};

void PrintTo(const RefusingDisk& disk, std::ostream* out) { *out << disk.name; }

class RefusedCrop : public RoadFailureFlow, public ::testing::WithParamInterface<RefusingDisk> {};

TEST_P(RefusedCrop, KeepsItsStepsAndAsksNothingMore)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    const bool margin = GetParam().margin;
    const auto fillTheDisk = [this] {
        if (GetParam().room > 0)
            m_disk->leaveRoom(GetParam().room);
        else
            m_disk->failFrom(1);
    };
    ASSERT_NO_FATAL_FAILURE(launchOnAPhoto(samples));
    ASSERT_TRUE(support::settleUntil(harness(), [this] { return settled(); }));
    if (!margin) {
        controller().modalMessages().setFreeDiskSpace([] { return std::uint64_t{0}; });
        fillTheDisk();
    }
    // The question comes while the tool sets up: the photo stays drawn
    // behind it, framed whole, with no frame around more than the photo.
    std::optional<ui::Image> behindTheQuestion;
    std::optional<std::pair<std::array<int, 4>, TCropState>> framedBehindIt;
    ui::AlertView::setModalResponder([this, &behindTheQuestion, &framedBehindIt](ui::AlertView& alert) {
        m_messages.push_back(alert.message());
        if (!behindTheQuestion) {
            harness().advance(0.2);
            behindTheQuestion = harness().screenshot();
            support::saveTestPicture(harness(), "magic-crop-full-disk-question.png");
            if (auto* entering = dynamic_cast<MagicCropPhotoEditorTool*>(currentTool())) {
                const GLLock::Scope gl;
                framedBehindIt.emplace(entering->canvasArea(), entering->liveState());
            }
        }
        alert.dismissWithButton(0);
    });
    ASSERT_NO_FATAL_FAILURE(driver().chooseTool("Magic Crop"));
    auto* tool = dynamic_cast<MagicCropPhotoEditorTool*>(currentTool());
    ASSERT_NE(tool, nullptr);
    ASSERT_TRUE(support::settleUntil(harness(), [this] { return settled(); }));
    harness().advance(1.0);
    closeAlerts();
    for (const std::string& message : m_messages)
        std::printf("  entering: %s\n", message.c_str());
    if (margin) {
        // The margin is filled on a disk with room; then the disk fills up.
        ASSERT_TRUE(support::settleUntil(harness(), [tool] { return !tool->isFillBusy(); }, 120s));
        ASSERT_TRUE(tool->isMagicCropDone()) << "the margin is filled";
        EXPECT_TRUE(m_messages.empty()) << "a disk with room asks nothing";
        controller().modalMessages().setFreeDiskSpace([] { return std::uint64_t{0}; });
        fillTheDisk();
    } else {
        ASSERT_EQ(m_messages.size(), 1u) << "entering asks once";
        EXPECT_NE(m_messages[0].find("Not enough storage for backup files"), std::string::npos);
        ASSERT_TRUE(behindTheQuestion.has_value());
        // The photo's left half, under the question's height: lit, not the
        // black of a canvas not drawn.
        const std::vector<std::uint8_t> rgba = behindTheQuestion->toRGBA();
        const int w = static_cast<int>(behindTheQuestion->size().width);
        const int h = static_cast<int>(behindTheQuestion->size().height);
        int lit = 0, all = 0;
        for (int y = h * 5 / 8; y < h * 7 / 8; ++y)
            for (int x = w / 5; x < w * 2 / 5; ++x, ++all) {
                const std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * w + x) * 4;
                lit += p[0] + p[1] + p[2] > 3 * 40;
            }
        EXPECT_GT(lit, all / 2) << "the photo is drawn behind the question";
        ASSERT_TRUE(framedBehindIt.has_value());
        const auto& [area, f] = *framedBehindIt;
        EXPECT_EQ(f.crop_maxx - f.crop_minx + 1, editor().getImageWidth()) << "the frame holds the photo";
        EXPECT_EQ(f.crop_maxy - f.crop_miny + 1, editor().getImageHeight());
        EXPECT_EQ(area, (std::array<int, 4>{f.crop_minx, f.crop_miny, f.crop_maxx, f.crop_maxy}))
            << "the canvas frame is the photo's own, not the tiles' reach: " << area[2] << ", " << area[3];
    }
    const auto frame = [tool] {
        const GLLock::Scope gl;
        return tool->liveState();
    };
    const TCropState whole = frame();

    testing_support::dragCropCornerIn(harness(), controller());
    ASSERT_TRUE(support::settleUntil(harness(), [this] { return settled(); }));
    const TCropState dragged = frame();
    ASSERT_LT(dragged.crop_maxx, whole.crop_maxx) << "the frame is smaller";
    app::HistoryMenuViewController* panel = historyPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->undoButton().isEnabled());

    m_messages.clear();
    harness().key(ui::Key::KReturn, ui::KNoModifier, "");
    ASSERT_TRUE(support::settleUntil(harness(), [this] { return settled(); }));
    harness().advance(1.0);
    closeAlerts();
    for (const std::string& message : m_messages)
        std::printf("  message: %s\n", message.c_str());
    ASSERT_EQ(m_messages.size(), 1u) << "the refusal, once";
    EXPECT_NE(m_messages[0].find("disk"), std::string::npos) << m_messages[0];
    if (GetParam().room > 0) {
        EXPECT_GT(m_disk->failures(), 0) << "the disk refused tiles of the crop";
    }
    EXPECT_EQ(editor().getActiveMenu(), PhotoEditorMenuType::KMagicCrop) << "the tool stays";
    EXPECT_EQ(frame().crop_maxx, dragged.crop_maxx) << "the frame stays where it was dragged";
    EXPECT_TRUE(panel->undoButton().isEnabled()) << "the drag can still be taken back";

    m_messages.clear();
    harness().key(ui::Key::KLetter, ui::KControlModifier, "z");
    ASSERT_TRUE(support::settleUntil(harness(), [this] { return settled(); }));
    harness().advance(1.0);
    closeAlerts();
    EXPECT_TRUE(m_messages.empty()) << "Undo asks nothing: " << (m_messages.empty() ? "" : m_messages[0]);
    EXPECT_EQ(frame().crop_maxx, whole.crop_maxx) << "Undo takes the drag back";
    EXPECT_TRUE(panel->redoButton().isEnabled()) << "the drag can come back";
    harness().key(ui::Key::KLetter, ui::KControlModifier | ui::KShiftModifier, "z");
    harness().advance(1.0);
    closeAlerts();
    EXPECT_TRUE(m_messages.empty());
    EXPECT_EQ(frame().crop_maxx, dragged.crop_maxx) << "Redo brings it back";
    controller().modalMessages().setFreeDiskSpace([] { return ~std::uint64_t{0} >> 1; });
}

// A crop applied on a disk that holds the cropped photo's tiles and nothing
// more, so that the picture of its history step is refused: the crop is
// recorded, and the next cycle's question about the disk stands over the
// cropped photo, framed whole in the view with no frame of the old canvas
// left, and is the one message the user reads.
TEST_F(RoadFailureFlow, ACropAppliedOnAShortDiskIsFollowedByOneQuestionOverTheCroppedPhotoFramedWhole)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    ASSERT_NO_FATAL_FAILURE(launchOnAPhoto(samples));
    ASSERT_TRUE(support::settleUntil(harness(), [this] { return settled(); }));
    ASSERT_NO_FATAL_FAILURE(driver().chooseTool("Magic Crop"));
    auto* tool = dynamic_cast<MagicCropPhotoEditorTool*>(currentTool());
    ASSERT_NE(tool, nullptr);
    ASSERT_TRUE(support::settleUntil(harness(), [this, tool] { return settled() && !tool->isFillBusy(); }, 120s));
    ASSERT_TRUE(tool->isMagicCropDone()) << "the margin is filled while there is room";
    ASSERT_TRUE(m_messages.empty());

    testing_support::dragCropCornerIn(harness(), controller());
    ASSERT_TRUE(support::settleUntil(harness(), [this] { return settled(); }));
    const auto [steps, croppedTiles] = [this, tool] {
        const GLLock::Scope gl;
        const TCropState f = tool->liveState();
        return std::pair(editor().getHistoryCount(),
                         ImageSplit(f.crop_maxx - f.crop_minx + 1, f.crop_maxy - f.crop_miny + 1, ImageSplit::kTileSide)
                             .tileCount());
    }();

    // What stands behind the question while it waits.
    struct Behind {
        TCropState frame;
        std::array<int, 4> area;
        int width, height;
        ViewPoint areaTopLeft, areaBottomRight;
        int left, top, right, bottom;
        ui::Image screen;
    };
    std::optional<Behind> behind;
    ui::AlertView::setModalResponder([this, tool, &behind](ui::AlertView& alert) {
        m_messages.push_back(alert.message());
        if (!behind && alert.message().find("Not enough storage") != std::string::npos) {
            harness().advance(0.2);
            Behind b;
            b.screen = harness().screenshot();
            support::saveTestPicture(harness(), "magic-crop-applied-short-disk-question.png");
            const GLLock::Scope gl;
            b.frame = tool->liveState();
            b.area = tool->canvasArea();
            b.width = editor().getImageWidth();
            b.height = editor().getImageHeight();
            b.areaTopLeft = editor().imageToScreen(static_cast<float>(b.area[0]), static_cast<float>(b.area[1]));
            b.areaBottomRight =
                editor().imageToScreen(static_cast<float>(b.area[2] + 1), static_cast<float>(b.area[3] + 1));
            b.left = editor().getViewportLeft();
            b.top = editor().getViewportTop();
            b.right = b.left + editor().getViewportWidth();
            b.bottom = b.top + editor().getViewportHeight();
            behind = std::move(b);
        }
        alert.dismissWithButton(alert.buttonCount() - 1);  // OK
    });
    m_messages.clear();
    controller().modalMessages().setFreeDiskSpace([] { return std::uint64_t{12} << 20; });
    m_disk->leaveRoom(static_cast<std::uint64_t>(croppedTiles) * ImageSplit::kTileSide * ImageSplit::kTileSide * 4);
    harness().key(ui::Key::KReturn, ui::KNoModifier, "");
    ASSERT_TRUE(support::settleUntil(harness(), [this] { return settled(); }));
    harness().advance(1.0);
    closeAlerts();
    EXPECT_GT(m_disk->failures(), 0) << "the step's picture did not fit";
    m_disk->heal();
    controller().modalMessages().setFreeDiskSpace([] { return ~std::uint64_t{0} >> 1; });

    {
        const GLLock::Scope gl;
        EXPECT_EQ(editor().getHistoryCount(), steps + 1) << "the crop is recorded";
    }
    for (const std::string& message : m_messages)
        std::printf("  message: %s\n", message.c_str());
    EXPECT_EQ(m_messages.size(), 1u) << "the question, and nothing said after it";
    ASSERT_FALSE(m_messages.empty());
    EXPECT_NE(m_messages[0].find("Not enough storage for backup files"), std::string::npos) << m_messages[0];
    ASSERT_TRUE(behind.has_value());
    const Behind& b = *behind;
    EXPECT_EQ(b.frame.crop_maxx - b.frame.crop_minx + 1, b.width) << "the frame holds the cropped photo";
    EXPECT_EQ(b.frame.crop_maxy - b.frame.crop_miny + 1, b.height);
    EXPECT_EQ(b.area, (std::array<int, 4>{b.frame.crop_minx, b.frame.crop_miny, b.frame.crop_maxx, b.frame.crop_maxy}))
        << "no canvas area beyond the photo is framed";
    EXPECT_TRUE(b.areaTopLeft.x >= b.left && b.areaTopLeft.y >= b.top && b.areaBottomRight.x <= b.right &&
                b.areaBottomRight.y <= b.bottom)
        << "the photo at " << b.areaTopLeft.x << ", " << b.areaTopLeft.y << " to " << b.areaBottomRight.x << ", "
        << b.areaBottomRight.y << " lies in the view of " << b.left << ", " << b.top << " to " << b.right << ", "
        << b.bottom;
    EXPECT_GT(b.areaBottomRight.x - b.areaTopLeft.x, 0.6f * static_cast<float>(b.right - b.left))
        << "and is fitted to it";
    // The photo is drawn: the middle of the view, under the question's
    // height, is lit, not the navy of a canvas with nothing on it.
    const std::vector<std::uint8_t> rgba = b.screen.toRGBA();
    const int w = static_cast<int>(b.screen.size().width);
    const int h = static_cast<int>(b.screen.size().height);
    int lit = 0, all = 0;
    for (int y = h * 5 / 8; y < h * 7 / 8; ++y)
        for (int x = w * 3 / 10; x < w * 6 / 10; ++x, ++all) {
            const std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * w + x) * 4;
            lit += p[0] + p[1] + p[2] > 3 * 40;
        }
    EXPECT_GT(lit, all / 2) << "the cropped photo is drawn behind the question";
}

INSTANTIATE_TEST_SUITE_P(Roads, RefusedCrop,
                         ::testing::Values(RefusingDisk{"WithAMargin", true, 0}, RefusingDisk{"WithoutAMargin", false, 0},
                                           // Three of the crop's tiles fit.
                                           RefusingDisk{"WithoutAMarginOnADiskWithRoomForAFewTiles", false,
                                                        3ull * ImageSplit::kTileSide * ImageSplit::kTileSide * 4}),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Roads, RoadFailures,
                         ::testing::Combine(::testing::ValuesIn(kRoads), ::testing::Values(Writes::KBehind, Writes::KAtCall)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name)
                                 + (std::get<1>(info.param) == Writes::KBehind ? "_WrittenBehind" : "_WrittenAtCall");
                         });

}  // namespace

// Show original on a photo whose small copy of the original cannot be read
// (its undo file gone, or cut short). The press draws the original from the
// first step's own tiles when they can be read: a photo above the small
// copy's size limit has a copy in files of its own, and the original is
// shown whole without a word. A smaller photo's copy shares the first step's
// files, so neither can be read: each press says so once, and the photo
// stays on screen as it is, never black nor passed off as the original.
struct SmallOriginalDamage {
    const char* name;
    const char* photo;
    bool cut;            ///< the files cut short, else removed
    bool firstStepRead;  ///< the first step's tiles are not the copy's
};

void PrintTo(const SmallOriginalDamage& damage, std::ostream* out) { *out << damage.name; }

class UnreadableSmallOriginal : public RoadFailureFlow, public ::testing::WithParamInterface<SmallOriginalDamage> {};

TEST_P(UnreadableSmallOriginal, ShowOriginalStillShowsTheOriginal)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    const SmallOriginalDamage& damage = GetParam();
    ASSERT_NO_FATAL_FAILURE(launchOnAPhoto(samples, damage.photo));
    ASSERT_TRUE(support::settleUntil(harness(), [this] { return settled(); }));
    // The canvas as the window shows it, and how much of it differs from
    // another picture of it, in pixels.
    const auto canvas = [this] { return harness().screenshot().toRGBA(); };
    const auto differing = [](const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
        int count = 0;
        for (std::size_t i = 0; i + 3 < std::min(a.size(), b.size()); i += 4)
            count += std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 60;
        return count;
    };
    const auto lit = [](const std::vector<std::uint8_t>& rgba) {
        std::uint64_t sum = 0;
        for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
            sum += rgba[i] + rgba[i + 1] + rgba[i + 2];
        return sum / std::max<std::size_t>(1, rgba.size() / 4);
    };
    const std::vector<std::uint8_t> pristine = canvas();
    paintStep(0);  // a black patch that the original has not
    harness().advance(0.5);
    std::vector<int> files;
    std::set<int> firstStep;
    {
        const GLLock::Scope gl;
        auto* desktop = dynamic_cast<DesktopPhotoEditorTool*>(currentTool());
        ASSERT_NE(desktop, nullptr);
        PhotoEditorImage* image = desktop->getImages().getCurrentImage();
        ASSERT_NE(image, nullptr);
        ASSERT_NE(image->small_orig_image, nullptr);
        ImageSplit& small = *image->small_orig_image;
        small.unloadTextures();
        for (int k = 0; k < small.tileCount(); ++k)
            if (small.m_texture_presave_index[k] != 0)
                files.push_back(small.m_texture_presave_index[k]);
        const std::unique_ptr<PhotoEditorLayerArray> start(image->undo_redo->cloneHistoryLayerArray(0));
        const ImageSplit* split = start->getLayer(0)->getImageSplit();
        for (int k = 0; k < split->tileCount(); ++k)
            firstStep.insert(split->m_texture_presave_index[k]);
        start->clear();
    }
    ASSERT_FALSE(files.empty());
    EXPECT_EQ(std::ranges::any_of(files, [&](int file) { return firstStep.contains(file); }), !damage.firstStepRead)
        << "the copy shares the first step's files only within the size limit";
    UndoDataManager::instance().flushCache();
    const std::optional<fs::path> session = UndoDataManager::instance().getSessionDirectory();
    ASSERT_TRUE(session.has_value());
    for (const int file : files) {
        const fs::path path = *session / ("unodata" + std::to_string(file));
        ASSERT_TRUE(fs::exists(path));
        if (damage.cut)
            fs::resize_file(path, fs::file_size(path) / 2);
        else
            fs::remove(path);
    }
    const std::vector<std::uint8_t> now = canvas();

    const ui::Point original = viewCentre(historyPanel()->originalButton());
    for (int press = 0; press < 2; ++press) {
        m_messages.clear();
        harness().press(original);
        harness().advance(0.4);
        if (press == 0)
            support::saveTestPicture(harness(), std::string("show-original-small-copy-") + damage.name + ".png");
        const std::vector<std::uint8_t> pressed = canvas();
        const bool captioned = harness().findText("Original Image") != nullptr;
        harness().release(original);
        harness().advance(0.4);
        closeAlerts();
        harness().advance(0.5);
        EXPECT_GT(lit(pressed), 60u) << "not a black canvas";
        if (damage.firstStepRead) {
            EXPECT_TRUE(m_messages.empty()) << "nothing to tell";
            EXPECT_TRUE(captioned);
            // The original without the patch: only the caption and the
            // pressed button's own pixels differ from the photo as opened.
            EXPECT_LT(differing(pressed, pristine), 4000) << "the original, drawn from the first step";
            EXPECT_LT(differing(canvas(), now), 2000) << "the photo comes back on release";
            continue;
        }
        ASSERT_EQ(m_messages.size(), 1u) << "each press says why, once";
        EXPECT_EQ(m_messages[0], "The original image could not be shown.");
        // Only the pressed button's own pixels may differ.
        EXPECT_LT(differing(canvas(), now), 2000) << "the photo stays as it is";
        EXPECT_FALSE(captioned) << "no caption of an original not shown";
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, UnreadableSmallOriginal,
                         ::testing::Values(SmallOriginalDamage{"Gone", "river_boats.jpg", false, false},
                                           SmallOriginalDamage{"Cut", "river_boats.jpg", true, false},
                                           SmallOriginalDamage{"SeparateCopyGone", "meadow_dandelions.jpg", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });
