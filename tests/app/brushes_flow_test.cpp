// Brushes in the running application: the B key opens the tool, a mouse drag
// paints a stroke, the Apply button lays it into the photo as one step of the
// history, and Ctrl+S saves a file that holds it.

#include "app/image_opening.h"
#include "app/main_view_controller.h"
#include "app/open_gl_retouch_view.h"
#include "app/retouch_app_delegate.h"
#include "app/save_road.h"
#include "app/tool_switching.h"
#include "base/files.h"
#include "imageio/row_decoder.h"
#include "menus/filters_photo_editor_gl_menu.h"
#include "menus/main_photo_editor_gl_menu.h"
#include "opengl/glmenucontrols/gl_radial_chain_menu.h"
#include "opengl/glmenucontrols/gl_check_button.h"
#include "opengl/glmenucontrols/gl_color_slider_button.h"
#include "opengl/glmenucontrols/gl_slider_button.h"
#include "opengl/glmenucontrols/gl_drawable_element.h"
#include "opengl/glmenucontrols/gl_tabbed_radial_sub_menu.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/tools/brushes/brushes_photo_editor_tool.h"
#include "platform/harness.h"
#include "platform/launch_options.h"
#include "platform/ui/alert_view.h"
#include "support/app_flow.h"
#include "support/environment.h"
#include "support/run_until.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

/// A coloured brush of the Brushes list (the second item is the eraser).
constexpr int kPaintBrush = 2;

class BrushesFlow : public support::AppFlow {
protected:
    void open(const fs::path& photo)
    {
        platform::LaunchOptions options;
        options.file = photo.string();
        ASSERT_TRUE(m_delegate.didFinishLaunching(options, 1.0));
        m_controller = app::MainViewController::controller();
        support::runUntil(m_harness, [&] { return !m_controller->opening().isOpening(); });
        m_harness.advance(0.5);
    }
    std::vector<std::uint8_t> pixels() const
    {
        const GLLock::Scope gl;
        PhotoEditor* editor = m_controller->editor();
        std::vector<std::uint8_t> out(static_cast<std::size_t>(editor->getImageWidth()) * editor->getImageHeight() * 4);
        editor->readImageRegion(out.data(), 0, 0, editor->getImageWidth(), editor->getImageHeight(), -1, -1, 0, -1);
        return out;
    }
    /// A zigzag mouse stroke from 0.2 to 0.6 of the photo's width at height
    /// `y`, its zigs `wave` of the height below it.
    void stroke(double y, double wave = 0.05)
    {
        m_harness.press(photoPoint(0.2, y));
        for (int s = 1; s <= 30; ++s) {
            m_harness.advance(1.0 / 60);
            m_harness.move(photoPoint(0.2 + 0.4 * s / 30, y + wave * (s % 2)));
        }
        m_harness.release(photoPoint(0.6, y));
        m_harness.advance(0.5);
    }
    int historyCount() const
    {
        const GLLock::Scope gl;
        return m_controller->editor()->getHistoryCount();
    }
    /// Brushes taken with its key; the tool and its menu in `m_brushes` and
    /// `m_menu`.
    void brushesByKey()
    {
        m_harness.key(ui::Key::KLetter, ui::KNoModifier, "b");
        m_harness.advance(2.0);
        ASSERT_EQ(m_controller->editor()->getActiveMenu(), PhotoEditorMenuType::KBrushes);
        m_brushes = dynamic_cast<BrushesPhotoEditorTool*>(PhotoEditorImpl::sharedInstance()->getCurrentTool());
        ASSERT_NE(m_brushes, nullptr);
        m_menu = dynamic_cast<FiltersPhotoEditorGLMenu*>(m_brushes->getGLMenu());
        ASSERT_NE(m_menu, nullptr);
    }
    /// The river photo open in Brushes.
    void openInBrushes(const fs::path& samples)
    {
        ASSERT_NO_FATAL_FAILURE(open(samples / "photos" / "river_boats.jpg"));
        ASSERT_NO_FATAL_FAILURE(brushesByKey());
    }
    /// A tap on the strip's button of brush `item`.
    void tapBrush(int item, double settle)
    {
        GLSimpleElement* button = m_menu->categoryMenu()->findElement(m_brushes->getItemDescriptions()->at(item).name);
        ASSERT_NE(button, nullptr);
        m_harness.tap(centreOf(button));
        m_harness.advance(settle);
    }

    app::RetouchAppDelegate m_delegate;
    BrushesPhotoEditorTool* m_brushes = nullptr;
    FiltersPhotoEditorGLMenu* m_menu = nullptr;
};

/// Of the pixels that `changed` differs from `before` in by much, the share
/// that `file` shows nearer the change than the pixel before it.
double keptShare(const std::vector<std::uint8_t>& file, const std::vector<std::uint8_t>& before,
                 const std::vector<std::uint8_t>& changed)
{
    long much = 0;
    long kept = 0;
    for (std::size_t i = 0; i + 3 < changed.size(); i += 4) {
        int change = 0, was = 0, is = 0;
        for (std::size_t c = 0; c < 3; ++c) {
            change += std::abs(changed[i + c] - before[i + c]);
            was += std::abs(file[i + c] - before[i + c]);
            is += std::abs(file[i + c] - changed[i + c]);
        }
        if (change < 40)
            continue;
        ++much;
        kept += is < was;
    }
    return much ? static_cast<double>(kept) / static_cast<double>(much) : 0.0;
}

TEST_F(BrushesFlow, AStrokeSurvivesApplyAndSaving)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    ASSERT_NO_FATAL_FAILURE(open(samples / "photos" / "river_boats.jpg"));
    PhotoEditor* editor = m_controller->editor();
    const std::vector<std::uint8_t> original = pixels();
    const int steps = historyCount();

    ASSERT_NO_FATAL_FAILURE(brushesByKey());
    m_brushes->selectItem(kPaintBrush);
    m_harness.advance(0.5);

    // A mouse stroke across the river.
    m_harness.press(photoPoint(0.2, 0.5));
    for (int s = 1; s <= 40; ++s) {
        m_harness.advance(1.0 / 60);
        m_harness.move(photoPoint(0.2 + 0.6 * s / 40, 0.5 + 0.1 * (s % 2)));
    }
    m_harness.release(photoPoint(0.8, 0.5));
    m_harness.advance(0.5);
    ASSERT_TRUE(m_brushes->hasUnappliedChanges()) << "the stroke painted";
    EXPECT_TRUE(pixels() == original) << "until Apply the paint lies over the photo";
    shot("brushes-flow-1-stroke.png");

    // Apply: one step, and the paint is in the photo.
    auto* mainMenu = dynamic_cast<MainPhotoEditorGLMenu*>(editor->getMainMenu());
    ASSERT_NE(mainMenu, nullptr);
    GLCheckButton* apply = mainMenu->getApplyButton();
    ASSERT_NE(apply, nullptr);
    m_harness.tap(centreOf(apply));
    support::runUntil(m_harness, [&] { return historyCount() > steps; });
    m_harness.advance(0.5);
    EXPECT_EQ(historyCount(), steps + 1);
    const std::vector<std::uint8_t> applied = pixels();
    ASSERT_FALSE(applied == original);
    EXPECT_FALSE(m_brushes->hasUnappliedChanges());

    // Saved, the file holds the stroke.
    m_harness.key(ui::Key::KLetter, ui::KControlModifier, "s");
    m_harness.advance(0.4);
    ASSERT_TRUE(m_harness.tapText("Save")) << "Ctrl+S opens the save panel";
    support::runUntil(m_harness, [&] {
        return !m_controller->saving().isSaving() && !m_controller->saving().lastSavedPath().empty();
    });
    const fs::path saved = m_controller->saving().lastSavedPath();
    ASSERT_FALSE(saved.empty()) << m_controller->saving().lastFailure();
    const std::vector<std::uint8_t> bytes = *base::readFile(saved);
    fs::remove(saved);
    const std::unique_ptr<imageio::RowDecoder> decoder = imageio::openRowDecoder(bytes);
    ASSERT_EQ(decoder->size(), (base::IntSize{editor->getImageWidth(), editor->getImageHeight()}));
    std::vector<std::uint8_t> file(applied.size());
    decoder->readRows(file.data(), editor->getImageHeight());
    EXPECT_GT(keptShare(file, original, applied), 0.95) << "the stroke survives saving";
    if (ui::AlertView* alert = ui::AlertView::topmost())
        alert->dismissWithButton(0);
}

/// The item buttons of the Brushes strip that show the chosen mark.
std::vector<std::string> markedBrushes(const GLCategoryMenu& strip)
{
    std::vector<std::string> out;
    for (int i = 0; i < strip.getElementCount(); ++i)
        if (const GLSimpleElement* e = strip.getElement(i); e->isHighlighted() || e->isSelected())
            out.push_back(e->getName());
    return out;
}

TEST_F(BrushesFlow, TheStripMarksABrushOnlyWhileOnePaints)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    ASSERT_NO_FATAL_FAILURE(open(samples / "photos" / "river_boats.jpg"));
    PhotoEditor* editor = m_controller->editor();

    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit == 0 ? "first visit" : "back after an apply");
        ASSERT_NO_FATAL_FAILURE(brushesByKey());
        BrushesPhotoEditorTool* brushes = m_brushes;
        GLCategoryMenu* strip = m_menu->categoryMenu();
        ASSERT_NE(strip, nullptr);
        if (visit == 0)
            shot("brushes-flow-open.png");

        // Opened, nothing paints, so nothing is marked.
        EXPECT_EQ(brushes->getActiveTool(), 16);
        EXPECT_TRUE(markedBrushes(*strip).empty()) << "marked: " << markedBrushes(*strip).front();
        stroke(0.5, 0.1);
        EXPECT_FALSE(brushes->hasUnappliedChanges()) << "no brush is chosen";

        // A tapped brush is marked and paints.
        const std::string name = brushes->getItemDescriptions()->at(kPaintBrush).name;
        ASSERT_NO_FATAL_FAILURE(tapBrush(kPaintBrush, 0.5));
        EXPECT_EQ(markedBrushes(*strip), std::vector<std::string>{name});
        EXPECT_EQ(brushes->getActiveTool(), 64);
        stroke(0.5, 0.1);
        EXPECT_TRUE(brushes->hasUnappliedChanges()) << "the marked brush paints";
        if (visit == 0)
            shot("brushes-flow-chosen.png");

        // Applied and left; the next visit starts again with no brush.
        m_harness.key(ui::Key::KReturn, ui::KNoModifier, "");
        m_harness.advance(1.0);
        m_controller->toolSwitching().onToolButton(PhotoEditorMenuType::KFilters);
        m_harness.advance(2.0);
        ASSERT_EQ(editor->getActiveMenu(), PhotoEditorMenuType::KFilters);
    }
}

TEST_F(BrushesFlow, TheChosenBrushStillPaintsAfterItsPreferencesCloseAndAfterAnApply)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    ASSERT_NO_FATAL_FAILURE(openInBrushes(samples));
    GLCategoryMenu* strip = m_menu->categoryMenu();
    ASSERT_NE(strip, nullptr);
    const std::string name = m_brushes->getItemDescriptions()->at(kPaintBrush).name;

    // The eraser does not look like the brush that shares its stamp.
    const auto picture = [&](int item) {
        auto* e = dynamic_cast<GLDrawableElement*>(strip->findElement(m_brushes->getItemDescriptions()->at(item).name));
        return e && e->getTextureCount() > 0 ? e->getTextureEntry(0)->m_tex : 0u;
    };
    EXPECT_NE(picture(1), picture(0)) << "the eraser and the first brush show the same picture";

    ASSERT_NO_FATAL_FAILURE(tapBrush(kPaintBrush, 0.6));
    ASSERT_EQ(m_brushes->getActiveTool(), 64);

    // The brush's preferences opened with the button and closed with it.
    GLCheckButton* preferences = m_menu->preferencesButton();
    ASSERT_NE(preferences, nullptr);
    m_harness.tap(centreOf(preferences));
    m_harness.advance(0.8);
    ASSERT_TRUE(m_menu->preferencesMenu() && m_menu->preferencesMenu()->isOpened());
    m_harness.tap(centreOf(preferences));
    m_harness.advance(0.8);
    ASSERT_FALSE(m_menu->preferencesMenu()->isOpened());
    EXPECT_EQ(m_brushes->getActiveTool(), 64) << "closing the preferences keeps the brush";
    stroke(0.3);
    EXPECT_TRUE(m_brushes->hasUnappliedChanges()) << "the brush paints after its preferences closed";
    shot("brushes-flow-after-preferences.png");

    // Applied, the strip and the ring stay on the brush that paints.
    m_harness.key(ui::Key::KReturn, ui::KNoModifier, "");
    support::runUntil(m_harness, [&] { return !m_brushes->hasUnappliedChanges(); });
    m_harness.advance(1.0);
    EXPECT_EQ(m_menu->getCurrentItemIndex(), kPaintBrush);
    EXPECT_EQ(markedBrushes(*strip), std::vector<std::string>{name});
    EXPECT_EQ(m_brushes->getActiveTool(), 64);
    stroke(0.6);
    EXPECT_TRUE(m_brushes->hasUnappliedChanges()) << "the marked brush paints after the apply";
}

/// Every quad the tool has painted into its layer since the last apply.
int paintedQuads(const BrushesPhotoEditorTool& brushes)
{
    int quads = 0;
    for (const BrushStrokeCast& cast : brushes.state().renderer.casts())
        quads += cast.count;
    return quads;
}

// A slider tapped in the open ring is the chosen control: it lights up, and
// drags on the photo move its value instead of painting. A tap on the photo
// lets it go, and the next drag paints with the ring still open; closing the
// ring lets a chosen slider go too. The hue control shows its name alone.
TEST_F(BrushesFlow, AChosenSliderTakesDragsOnThePhotoUntilATapOrClosingTheRingLetsItGo)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    ASSERT_NO_FATAL_FAILURE(openInBrushes(samples));
    ASSERT_NO_FATAL_FAILURE(tapBrush(0, 0.6));
    m_harness.tap(centreOf(m_menu->preferencesButton()));
    m_harness.advance(0.8);
    GLTabbedRadialSubMenu* ring = m_menu->preferencesMenu();
    ASSERT_TRUE(ring && ring->isOpened());
    auto* hue = dynamic_cast<GLColorSliderButton*>(ring->findElement("Hue"));
    auto* size = dynamic_cast<GLSliderButton*>(ring->findElement("Size"));
    ASSERT_NE(hue, nullptr) << "the first parameter is a hue dial";
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(hue->getCaption().format(), "%s") << "a hue has no number to show";
    EXPECT_EQ(*hue->getCaption().argument(0), "Hue");


    // Chosen, the dial lights up and a drag on the photo turns it.
    m_harness.tap(centreOf(hue));
    m_harness.advance(0.3);
    EXPECT_TRUE(hue->isHighlighted()) << "the chosen slider shows that it is chosen";
    const double before = hue->getValue();
    stroke(0.4);
    EXPECT_NE(hue->getValue(), before) << "the drag turned the hue";
    EXPECT_EQ(paintedQuads(*m_brushes), 0) << "a drag that turns a slider paints nothing";
    EXPECT_TRUE(hue->isHighlighted()) << "still chosen after its drag";
    EXPECT_FLOAT_EQ(m_brushes->getItemDescriptions()->at(0).parameters.find("1")->value[0],
                    static_cast<float>(hue->getValue()))
        << "the brush takes the new hue";

    // A tap on the photo lets it go; the ring stays open and the next drag paints.
    m_harness.tap(photoPoint(0.6, 0.2));
    m_harness.advance(0.3);
    EXPECT_FALSE(hue->isHighlighted()) << "a tap on the photo lets the slider go";
    const double turned = hue->getValue();
    stroke(0.4);
    EXPECT_GT(paintedQuads(*m_brushes), 0) << "with no slider chosen a drag paints";
    EXPECT_EQ(hue->getValue(), turned);
    EXPECT_TRUE(ring->isOpened());
    shot("brushes-flow-ring-open-painted.png");

    // Closing the ring lets a chosen slider go: the next drag paints.
    m_harness.tap(centreOf(size));
    m_harness.advance(0.3);
    ASSERT_TRUE(size->isHighlighted());
    m_harness.tap(centreOf(m_menu->preferencesButton()));
    m_harness.advance(0.8);
    ASSERT_FALSE(ring->isOpened());
    EXPECT_FALSE(size->isHighlighted()) << "the closed ring let its slider go";
    const double sized = size->getValue();
    const int painted = paintedQuads(*m_brushes);
    stroke(0.7);
    EXPECT_GT(paintedQuads(*m_brushes), painted) << "after the ring closed a drag paints";
    EXPECT_EQ(size->getValue(), sized);
}


// The sub-tool and the brush size travel on the action channel: the
// preferences ring stops painting as it closes (with no size), the shell
// hears of every sub-tool the tool takes, and the tool keeps and reports the
// size it is given.
TEST_F(BrushesFlow, TheRingAndTheShellSetTheSubToolAndTheSizeThroughTheActionChannel)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    ASSERT_NO_FATAL_FAILURE(openInBrushes(samples));
    PhotoEditor* editor = m_controller->editor();
    const auto action = [&](PhotoEditorActionId id, double a, double b) {
        const GLLock::Scope gl;
        return editor->performAction(id, a, b);
    };
    ASSERT_NO_FATAL_FAILURE(tapBrush(kPaintBrush, 0.6));
    ASSERT_EQ(m_brushes->getActiveTool(), KBrushesPaint);
    EXPECT_EQ(action(PhotoEditorActionId::KSetBrushSize, 30, 0), 0.0);
    EXPECT_EQ(action(PhotoEditorActionId::KGetBrushSize, 0, 0), 30.0);

    // The ring opened and closed by taps: it sets sub-tool 16 with size 0
    // through the shell, and the chosen brush is taken up again after it.
    m_harness.tap(centreOf(m_menu->preferencesButton()));
    m_harness.advance(0.8);
    ASSERT_TRUE(m_menu->preferencesMenu()->isOpened());
    m_harness.tap(centreOf(m_menu->preferencesButton()));
    m_harness.advance(0.8);
    ASSERT_FALSE(m_menu->preferencesMenu()->isOpened());
    EXPECT_EQ(action(PhotoEditorActionId::KGetBrushSize, 0, 0), 0.0) << "the ring's sub-tool came with its size";
    EXPECT_EQ(m_brushes->getActiveTool(), KBrushesPaint);

    // A sub-tool set on the editor reaches the shell from the tool.
    EXPECT_EQ(action(PhotoEditorActionId::KSetActiveTool, KBrushesEraser, 12), 0.0);
    EXPECT_EQ(m_brushes->getActiveTool(), KBrushesEraser);
    EXPECT_EQ(m_controller->toolSwitching().selectedTool(), KBrushesEraser) << "the shell heard of the eraser";
    EXPECT_EQ(action(PhotoEditorActionId::KGetBrushSize, 0, 0), 12.0);
    EXPECT_EQ(action(PhotoEditorActionId::KSetActiveTool, KBrushesPan, 0), 0.0);
    EXPECT_EQ(m_controller->toolSwitching().selectedTool(), KBrushesPan);
    stroke(0.5);
    EXPECT_FALSE(m_brushes->hasUnappliedChanges()) << "sub-tool 16 paints nothing";
}

}  // namespace
