// Every mask setting of Filters, Tone & Color and Textures set with the
// pointer comes back as it was: a run sets a linear gradient, drags it, sets
// its width to 0.6, inverts it, turns colour picking on and picks the lawn's
// colours with it, turns Smart application off on the circle (left where it
// first showed), chooses the eraser, the edge-aware brush and the brush,
// paints a stroke, inverts the mask, chooses the eraser, then the circle, and
// ends on the linear gradient with its colour picking, noting after each step
// what the tool and its menu (panels and tab of modes) hold, the place of the
// gradient in hand and the colours picked among them. Undo walks back through
// every step and redo forward again; the run is killed, and Continue brings
// back the last step with the settings, the gradient's place and the picked
// colours of every mode, the ones not in use too, and every step before it
// on the undo road; the tab of modes shown then keeps the mode; a save then
// writes the photo with the mask.
//
// The killed run is this test program started again as a child process.

#include "app/save_road.h"
#include "opengl/glmenucontrols/gl_tabbed_radial_sub_menu.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/toolsutil/masks/color_histogram_3d.h"
#include "platform/folders.h"
#include "platform/ui/alert_view.h"
#include "support/app_driver.h"
#include "support/child_run.h"
#include "support/environment.h"
#include "support/failing_undo_data.h"
#include "support/gl_error_log.h"
#include "support/mask_menu_flow.h"
#include "support/photo_gestures.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using support::MaskTool;

constexpr char kRunFolderVariable[] = "BRELVO_MASK_ROUND_TRIP_RUN";
constexpr char kToolVariable[] = "BRELVO_MASK_ROUND_TRIP_TOOL";
constexpr float kWidth = 0.6f;

/// What the tool holds of its mask: the mode, the colours it picked, the
/// place of its gradient and every setting of the panels.
struct MaskState {
    int position = 0;  ///< the tool's undo position
    int type = 0;
    int option = 0;
    int strokes = 0;
    double picked = 0;  ///< the sum of the picked histogram's counts
    /// The gradient in hand: centre, angle and radii.
    std::array<float, 5> geometry {};
    std::vector<float> settings;

    [[nodiscard]] std::string text() const
    {
        std::ostringstream out;
        out << position << ' ' << type << ' ' << option << ' ' << strokes << ' ' << picked;
        for (const float v : geometry)
            out << ' ' << v;
        for (const float v : settings)
            out << ' ' << v;
        return out.str();
    }
    static MaskState parse(const std::string& line)
    {
        std::istringstream in(line);
        MaskState s;
        in >> s.position >> s.type >> s.option >> s.strokes >> s.picked;
        for (float& v : s.geometry)
            in >> v;
        for (float v = 0; in >> v;)
            s.settings.push_back(v);
        return s;
    }
    /// Without the undo position.
    [[nodiscard]] std::string mask() const { return text().substr(text().find(' ') + 1); }
};

constexpr std::pair<int, const char*> kSettings[] = {
    {KSingleLinearOption, "PA_Gradient_Width"}, {KSingleLinearOption, "PA_Inverse"},
    {KSingleLinearOption, "PA_Histogram"},      {KHistogramCircleOption, "PA_Gradient_Width"},
    {KHistogramCircleOption, "PA_Inverse"},     {KHistogramCircleOption, "PA_Circle_Gradient_type"},
    {KBrushEraserOption, "PA_Brush"},           {KBrushEraserOption, "PA_Smart_Brush"},
    {KBrushEraserOption, "PA_Eraser"},          {KBrushEraserOption, "PA_Inverse"},
};

/// The settings that belong to a mask type: an undo step keeps those; the
/// session keeps every mode's.
std::vector<std::pair<int, const char*>> settingsOf(int type)
{
    const auto from = [](int option) {
        std::vector<std::pair<int, const char*>> own;
        for (const auto& setting : kSettings)
            if (setting.first == option)
                own.push_back(setting);
        return own;
    };
    if (isLinearGradient(type) || isDoubleLinearGradient(type))
        return from(KSingleLinearOption);
    if (isCircleGradient(type))
        return from(KHistogramCircleOption);
    if (isBrushMask(type))
        return from(KBrushEraserOption);
    return {};
}

PhotoEditorToolCommon* currentTool()
{
    return dynamic_cast<PhotoEditorToolCommon*>(PhotoEditorImpl::sharedInstance()->getCurrentTool());
}

/// The sum of the counts of the colours picked for mask type `type`; 0
/// for a type that picks none.
double pickedColours(PartialApplyMasks& masks, int type)
{
    const auto* histogram = dynamic_cast<const ColorHistogram3D*>(masks.proxy().histogramOf(type));
    if (!histogram || histogram->isEmpty())
        return 0;
    double sum = 0;
    for (const float c : histogram->counts())
        sum += c;
    return sum;
}

/// The place of the gradient of mask type `type`: the one in hand, or the
/// one its kind keeps while another kind is in hand.
std::array<float, 5> geometryOf(PartialApplyMasks& masks, int type)
{
    const GradientsTouchManager& touches = masks.touchManager();
    const int slot = touches.geometryIndex(type);
    if (slot < 0)
        return {};
    if (touches.geometryIndex(touches.appliedType()) == slot)
        return {touches.centerX, touches.centerY, touches.angle, touches.radiusX, touches.radiusY};
    const auto kept = touches.currentStates().find(slot);
    if (kept == touches.currentStates().end())
        return {};
    const GeometryState& g = kept->second;
    return {g.centerX, g.centerY, g.angle, g.radiusX, g.radiusY};
}

MaskState readState()
{
    const GLLock::Scope gl;
    MaskState s;
    PhotoEditorToolCommon* tool = currentTool();
    auto* menuSide = dynamic_cast<PhotoEditorToolGLMenuInterface*>(tool);
    PartialApplyMasks* masks = support::currentMasks();
    if (!tool || !menuSide || !masks)
        return s;
    s.position = tool->getUndoQueue().getPosition();
    s.type = masks->maskType();
    s.option = masks->optionIndex();
    s.strokes = masks->brush().getHistoryPosition() + 1;
    s.picked = pickedColours(*masks, s.type);
    s.geometry = geometryOf(*masks, s.type);
    const std::vector<ToolItemDescription>& options = *menuSide->getPartialApplyOptions();
    for (const auto& [option, key] : settingsOf(s.type))
        s.settings.push_back(options[static_cast<std::size_t>(option)].parameters.find(key)->value[0]);
    return s;
}

/// Every setting of the table as the tool holds it, whichever mode is in use.
std::vector<float> everySetting()
{
    const GLLock::Scope gl;
    std::vector<float> all;
    auto* menuSide = dynamic_cast<PhotoEditorToolGLMenuInterface*>(currentTool());
    if (!menuSide || !menuSide->getPartialApplyOptions())
        return all;
    const std::vector<ToolItemDescription>& options = *menuSide->getPartialApplyOptions();
    for (const auto& [option, key] : kSettings)
        all.push_back(options[static_cast<std::size_t>(option)].parameters.find(key)->value[0]);
    return all;
}

std::string settingsText(const std::vector<float>& settings)
{
    std::ostringstream out;
    for (std::size_t i = 0; i < settings.size() && i < std::size(kSettings); ++i)
        out << kSettings[i].second << '@' << kSettings[i].first << '=' << settings[i] << ' ';
    return out.str();
}

/// What every mode keeps besides its settings, whichever mode is in use:
/// the place of the circle and of the linear gradient, the circle's place
/// for Reset, and the colours picked with the linear gradient.
std::string everyPlaceAndColour()
{
    const GLLock::Scope gl;
    PartialApplyMasks* masks = support::currentMasks();
    if (!masks)
        return {};
    std::ostringstream out;
    for (const auto& [name, type] : {std::pair{"circle", KSingleCircleGradientMask},
                                     std::pair{"linear", KSingleLinearGradientMask}}) {
        out << name << ':';
        for (const float v : geometryOf(*masks, type))
            out << ' ' << v;
        out << "; ";
    }
    // What Reset brings the circle back to: where it first showed.
    const GradientsTouchManager& touches = masks->touchManager();
    if (const auto reset = touches.defaultStates().find(touches.geometryIndex(KSingleCircleGradientMask));
        reset != touches.defaultStates().end())
        out << "circle reset: " << reset->second.centerX << ' ' << reset->second.centerY << ' '
            << reset->second.radiusX << ' ' << reset->second.radiusY << "; ";
    out << "picked with the linear gradient: " << pickedColours(*masks, KLinearHistogramGradientMask);
    return out.str();
}

/// The mode item of the menu's tab that stands for mask type `type`.
std::string modeItemOf(int type)
{
    if (isBrushMask(type))
        return "Brush/Eraser";
    if (isCircleGradient(type))
        return "Histogram circle gradient";
    if (isLinearGradient(type) || isDoubleLinearGradient(type))
        return "Single linear gradient";
    return "Solid";
}

/// The mode item the tab brings back, when it is another than the tool's
/// mode: an item it shows as selected while the ring shows it, else the one
/// it remembers for the next time it is shown.
std::string modeTabMismatch(PartialApplyMenu& pa, int type)
{
    GLMenuTab* tab = pa.modeTab();
    if (!tab || tab->getElementCount() == 0)
        return {};
    const std::string expected = modeItemOf(type);
    if (!tab->getElement(0)->getParent()) {
        const GLSimpleElement* remembered = tab->getRememberedElement();
        if (!remembered || remembered->getName() != expected)
            return "the mode tab remembers " + (remembered ? remembered->getName() : std::string("nothing")) +
                   " for " + expected;
    } else {
        for (int i = 0; i < tab->getElementCount(); ++i)
            if (const GLSimpleElement* item = tab->getElement(i); item->isSelected() && item->getName() != expected)
                return "the mode tab shows " + item->getName() + " for " + expected;
    }
    // The tab's own icon is the mode's, whichever tab of the ring is open.
    const std::vector<std::array<int, 2>> icons = partialApplyTabIcons();
    const auto* shown = dynamic_cast<const GLMenuTabImpl*>(tab);
    for (int i = 0; shown && i < tab->getElementCount() && static_cast<std::size_t>(i) < icons.size(); ++i)
        if (tab->getElement(i)->getName() == expected &&
            shown->normalIcon().resourceIndex != icons[static_cast<std::size_t>(i)][0])
            return "the mode tab's icon is " + std::to_string(shown->normalIcon().resourceIndex) + " for " +
                   expected + " (" + std::to_string(icons[static_cast<std::size_t>(i)][0]) + ")";
    return {};
}

/// The first panel control that shows another value than the tool holds, or
/// a tab of modes on another mode than the tool's.
std::string menuMismatch()
{
    const GLLock::Scope gl;
    auto* pa = dynamic_cast<PartialApplyMenu*>(currentTool()->getGLMenu());
    auto* menuSide = dynamic_cast<PhotoEditorToolGLMenuInterface*>(currentTool());
    const std::vector<ToolItemDescription>& options = *menuSide->getPartialApplyOptions();
    if (pa && support::currentMasks())
        if (std::string tab = modeTabMismatch(*pa, support::currentMasks()->maskType()); !tab.empty())
            return tab;
    for (const int index : {PartialApplyMenu::kCirclePanel, PartialApplyMenu::kLinearPanel, PartialApplyMenu::kMaskPanel})
        for (const auto& [option, key] : kSettings) {
            if (option != index)
                continue;
            auto* control = dynamic_cast<GLSliderButton*>(pa->panel(index)->getMenu()->findElementRecursive(key));
            const float held = options[static_cast<std::size_t>(option)].parameters.find(key)->value[0];
            if (control && static_cast<float>(control->getValue()) != held)
                return std::string(key) + " of panel " + std::to_string(index) + " shows " +
                       std::to_string(control->getValue()) + " for " + std::to_string(held);
        }
    return {};
}

class MaskRoundTrip : public support::MaskMenuFlow {
public:
    /// Taps a control of the open panel (opening its mode's panel again first
    /// when it closed).
    void tapControl(const char* mode, int panelIndex, const char* name)
    {
        if (!m_panel || !m_panel->isOpened()) {
            ASSERT_NO_FATAL_FAILURE(chooseMode(mode, panelIndex));
        }
        GLSimpleElement* control = m_panel->getMenu()->findElementRecursive(name);
        ASSERT_NE(control, nullptr) << name;
        m_harness.tap(centreOf(control));
        m_harness.advance(1.0);
    }
    /// The width slider of the linear panel, selected and dragged on the canvas.
    void dragWidth(float target)
    {
        ASSERT_NO_FATAL_FAILURE(
            dragSlider(dynamic_cast<GLSliderButton*>(m_panel->getMenu()->findElement("PA_Gradient_Width")), target));
    }
    /// A slider selected with a tap and dragged on the canvas to `target`.
    void dragGradient()
    {
        PhotoEditor* editor = m_controller->editor();
        const ViewPoint c = editor->imageToScreen(editor->getImageWidth() / 2.0f, editor->getImageHeight() / 2.0f);
        const ui::Point from = toWindow(c.x, c.y);
        m_harness.drag(from, {from.x, from.y + 100}, 0.4);
        m_harness.advance(0.5);
    }

    /// Every step of the table, each followed by a note of the state.
    void walkTheTable(std::vector<MaskState>& log)
    {
        log.push_back(readState());
        const auto note = [&] {
            waitIdle();
            const MaskState now = readState();
            if (now.position == log.back().position)
                log.back() = now;
            else
                log.push_back(now);
            EXPECT_EQ(menuMismatch(), "") << "after step " << log.size();
        };
        const char* linear = "Single linear gradient";
        const char* circle = "Histogram circle gradient";
        const char* brush = "Brush/Eraser";
        ASSERT_NO_FATAL_FAILURE(chooseMode(linear, PartialApplyMenu::kLinearPanel));
        note();
        dragGradient();
        note();
        ASSERT_NO_FATAL_FAILURE(dragWidth(kWidth));
        note();
        EXPECT_NEAR(log.back().settings[0], kWidth, 0.005f);
        ASSERT_NO_FATAL_FAILURE(tapControl(linear, PartialApplyMenu::kLinearPanel, "PA_Inverse"));
        note();
        EXPECT_EQ(log.back().settings[1], 1.0f) << "inverted";
        ASSERT_NO_FATAL_FAILURE(tapControl(linear, PartialApplyMenu::kLinearPanel, "PA_Histogram"));
        note();
        EXPECT_EQ(log.back().type, KLinearHistogramGradientMask) << "colour picking";
        // A stroke over the lawn, low in the photo, picks its colours.
        testing_support::lasso(m_harness, *m_controller, {{0.1, 0.8}, {0.4, 0.8}});
        note();
        EXPECT_GT(log.back().picked, 0) << "colours picked";
        ASSERT_NO_FATAL_FAILURE(chooseMode(circle, PartialApplyMenu::kCirclePanel));
        note();
        ASSERT_NO_FATAL_FAILURE(tapControl(circle, PartialApplyMenu::kCirclePanel, "PA_Circle_Gradient_type"));
        note();
        EXPECT_EQ(log.back().type, KSingleCircleGradientMask) << "Smart application off";
        ASSERT_NO_FATAL_FAILURE(chooseMode(brush, PartialApplyMenu::kMaskPanel));
        note();
        for (const char* b : {"PA_Eraser", "PA_Smart_Brush", "PA_Brush"}) {
            ASSERT_NO_FATAL_FAILURE(tapControl(brush, PartialApplyMenu::kMaskPanel, b));
            note();
        }
        testing_support::lasso(m_harness, *m_controller, {{0.2, 0.6}, {0.8, 0.6}});
        note();
        EXPECT_GT(log.back().strokes, 0) << "painted";
        ASSERT_NO_FATAL_FAILURE(tapControl(brush, PartialApplyMenu::kMaskPanel, "PA_Inverse"));
        note();
        EXPECT_EQ(log.back().settings[3], 1.0f) << "the painted mask inverted";
        // The run ends on another mode than the painted mask, with the
        // eraser chosen: every mode's settings must outlive the kill.
        ASSERT_NO_FATAL_FAILURE(tapControl(brush, PartialApplyMenu::kMaskPanel, "PA_Eraser"));
        note();
        EXPECT_EQ(log.back().type, KEraserMask) << "the eraser";
        ASSERT_NO_FATAL_FAILURE(chooseMode(circle, PartialApplyMenu::kCirclePanel));
        note();
        EXPECT_EQ(log.back().type, KSingleCircleGradientMask) << "back on the circle";
        // It dies on the linear gradient, which picks its colours again.
        ASSERT_NO_FATAL_FAILURE(chooseMode(linear, PartialApplyMenu::kLinearPanel));
        note();
        EXPECT_EQ(log.back().type, KLinearHistogramGradientMask) << "back on the linear gradient";
        EXPECT_GT(log.back().picked, 0) << "with the colours it picked";
    }

    /// Undo to the start and redo to the end, the state checked at each step.
    void walkUndoAndRedo(const std::vector<MaskState>& log)
    {
        const auto expectAt = [&](const MaskState& expected, const char* how) {
            const MaskState now = readState();
            EXPECT_EQ(now.mask(), expected.mask()) << how << " to step " << expected.position;
            EXPECT_EQ(menuMismatch(), "") << how << " to step " << expected.position;
        };
        ASSERT_EQ(readState().position, log.back().position);
        expectAt(log.back(), "at the end");
        for (auto it = log.rbegin() + 1; it != log.rend(); ++it) {
            while (readState().position > it->position) {
                const int before = readState().position;
                m_harness.key(ui::Key::KLetter, ui::KControlModifier, "z");
                m_harness.advance(0.5);
                ASSERT_LT(readState().position, before) << "undo went back";
            }
            expectAt(*it, "undo");
        }
        for (auto it = log.begin() + 1; it != log.end(); ++it) {
            while (readState().position < it->position) {
                const int before = readState().position;
                m_harness.key(ui::Key::KLetter, ui::KControlModifier | ui::KShiftModifier, "z");
                m_harness.advance(0.5);
                ASSERT_GT(readState().position, before) << "redo went forward";
            }
            expectAt(*it, "redo");
        }
    }
    void continueLastSession()
    {
        ASSERT_NO_FATAL_FAILURE(support::launchAndContinue(m_harness, m_delegate, 1.0, std::chrono::seconds(120)));
        m_controller = app::MainViewController::controller();
        m_window = m_delegate.window();
        m_harness.advance(1.0);
    }
};

MaskTool toolFrom(const std::string& name)
{
    if (name == "Filters")
        return MaskTool::KFilters;
    return name == "Textures" ? MaskTool::KTextures : MaskTool::KTone;
}

class MaskRoundTripKilledRun : public MaskRoundTrip, public ::testing::Test {
protected:
    /// Opens the lawn photo in `tool` with something its mask can hold back:
    /// Tone & Color does nothing at its defaults, so there the saturation
    /// goes up.
    void openTheLawnIn(MaskTool tool, const fs::path& samples)
    {
        ASSERT_NO_FATAL_FAILURE(launch(samples / "photos" / "lawn_antelopes.jpg"));
        ASSERT_NO_FATAL_FAILURE(openToolRing(tool));
        if (tool == MaskTool::KTone) {
            auto* menu = dynamic_cast<AdjustPhotoEditorGLMenu*>(currentTool()->getGLMenu());
            ASSERT_NE(menu, nullptr);
            ASSERT_NO_FATAL_FAILURE(dragSlider(menu->controls().at(KSaturation), 0.8f));
        }
    }
};

TEST_F(MaskRoundTripKilledRun, DISABLED_SetsEveryMaskSettingAndDies)
{
    const char* run = std::getenv(kRunFolderVariable);
    const char* tool = std::getenv(kToolVariable);
    if (!run || !tool || !support::enterParentHome())
        GTEST_SKIP() << "started by the mask round-trip test only";
    BRELVO_REQUIRE_SAMPLES(samples);
    ASSERT_NO_FATAL_FAILURE(openTheLawnIn(toolFrom(tool), samples));
    std::vector<MaskState> log;
    ASSERT_NO_FATAL_FAILURE(walkTheTable(log));
    ASSERT_NO_FATAL_FAILURE(walkUndoAndRedo(log));
    std::ofstream out(fs::path(run) / "steps.txt");
    for (const MaskState& s : log)
        out << s.text() << '\n';
    out.close();
    std::ofstream settings(fs::path(run) / "settings.txt");
    for (const float v : everySetting())
        settings << v << '\n';
    settings.close();
    std::ofstream places(fs::path(run) / "places.txt");
    places << everyPlaceAndColour() << '\n';
    places.close();
    support::saveTestPicture(m_harness, std::string("mask-round-trip-") + tool + "-killed.png");
    waitIdle();
    support::AppRun::dieNow(run);
}

constexpr char kFullDiskVariable[] = "BRELVO_MASK_FULL_DISK_RUN";

// The colour-picking stroke on a full disk: the linear gradient with colour
// picking on, the disk full, a stroke over the lawn (its step cannot be
// written), the disk freed, and the run killed.
TEST_F(MaskRoundTripKilledRun, DISABLED_PicksColoursOnAFullDiskAndDies)
{
    const char* run = std::getenv(kFullDiskVariable);
    const char* tool = std::getenv(kToolVariable);
    if (!run || !tool || !support::enterParentHome())
        GTEST_SKIP() << "started by the full-disk mask test only";
    BRELVO_REQUIRE_SAMPLES(samples);
    const std::shared_ptr<support::FailingUndoData> disk = support::FailingUndoData::install();
    ASSERT_NO_FATAL_FAILURE(openTheLawnIn(toolFrom(tool), samples));
    const char* linear = "Single linear gradient";
    ASSERT_NO_FATAL_FAILURE(chooseMode(linear, PartialApplyMenu::kLinearPanel));
    ASSERT_NO_FATAL_FAILURE(tapControl(linear, PartialApplyMenu::kLinearPanel, "PA_Histogram"));
    waitIdle();
    const MaskState before = readState();
    ASSERT_EQ(before.type, KLinearHistogramGradientMask) << "colour picking";
    // The message waits for its answer, which the user gives.
    std::vector<std::string> messages;
    ui::AlertView::setModalResponder([&messages](ui::AlertView& alert) {
        messages.push_back(alert.message());
        alert.dismissWithButton(0);
    });
    disk->failFrom(1, true, true);
    testing_support::lasso(m_harness, *m_controller, {{0.1, 0.8}, {0.4, 0.8}});
    waitIdle();
    m_harness.advance(1.0);
    while (ui::AlertView* alert = ui::AlertView::topmost()) {
        messages.push_back(alert->message());
        alert->dismissWithButton(0);
    }
    const MaskState failed = readState();
    disk->heal();
    m_harness.advance(1.0);
    waitIdle();
    std::ofstream out(fs::path(run) / "steps.txt");
    out << before.text() << '\n' << failed.text() << '\n';
    for (const std::string& m : messages)
        out << m << '\n';
    out.close();
    support::saveTestPicture(m_harness, std::string("mask-full-disk-") + tool + "-killed.png");
    support::AppRun::dieNow(run);
}

class MaskRoundTripFlow : public MaskRoundTrip, public ::testing::TestWithParam<const char*> {
protected:
    void TearDown() override { quit(); }
};

TEST_P(MaskRoundTripFlow, EverySettingComesBackWithUndoRedoContinueAndTheSave)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    testing_support::TemporaryFolder files;
    ASSERT_NO_FATAL_FAILURE(support::runFirstRunInChild(
        "MaskRoundTripKilledRun.DISABLED_SetsEveryMaskSettingAndDies", files.path(),
        {std::string(kRunFolderVariable) + "=" + files.path().string(), std::string(kToolVariable) + "=" + GetParam()}));
    std::vector<MaskState> log;
    std::ifstream in(files.path() / "steps.txt");
    for (std::string line; std::getline(in, line);)
        log.push_back(MaskState::parse(line));
    ASSERT_GE(log.size(), 10u) << "the first run noted its steps";
    std::vector<float> killedWith;
    std::ifstream settingsIn(files.path() / "settings.txt");
    for (float v = 0; settingsIn >> v;)
        killedWith.push_back(v);
    ASSERT_EQ(killedWith.size(), std::size(kSettings)) << "the first run noted every setting";
    std::string killedPlaces;
    std::ifstream placesIn(files.path() / "places.txt");
    std::getline(placesIn, killedPlaces);
    ASSERT_FALSE(killedPlaces.empty()) << "the first run noted every gradient's place";

    // Continue and what follows it draw without a GL error.
    support::GLErrorLog glErrors;
    ASSERT_NO_FATAL_FAILURE(continueLastSession());
    EXPECT_EQ(glErrors.take(), "") << "Continue";
    support::saveTestPicture(m_harness, std::string("mask-round-trip-") + GetParam() + "-continued.png");
    ASSERT_NE(support::currentMasks(), nullptr) << "Continue comes back in the tool";
    // The modes not in use keep their settings too: the linear gradient's
    // width, inversion and colour picking, the painted mask's inversion and eraser.
    EXPECT_EQ(settingsText(everySetting()), settingsText(killedWith)) << "after Continue";
    // And every gradient keeps its place, and the linear gradient the colours it picked.
    EXPECT_EQ(everyPlaceAndColour(), killedPlaces) << "after Continue";
    EXPECT_EQ(menuMismatch(), "") << "after Continue";
    // The first tap on the tab of modes keeps the linear gradient with the
    // colours it picked.
    ASSERT_NO_FATAL_FAILURE(openRingAgain(toolFrom(GetParam())));
    ASSERT_NO_FATAL_FAILURE(showModeTab());
    waitIdle();
    support::saveTestPicture(m_harness, std::string("mask-round-trip-") + GetParam() + "-mode-tab.png");
    EXPECT_EQ(readState().mask(), log.back().mask()) << "the tab of modes shown after Continue";
    EXPECT_EQ(menuMismatch(), "") << "the tab of modes shown after Continue";
    ASSERT_NO_FATAL_FAILURE(walkUndoAndRedo(log));
    EXPECT_EQ(glErrors.take(), "") << "undo and redo after Continue";

    // The save writes the photo through the inverted painted mask.
    std::vector<std::uint8_t> before;
    {
        const GLLock::Scope gl;
        PhotoEditorLayer* layer = PhotoEditorImpl::sharedInstance()->getCurrentLayer();
        before.resize(static_cast<std::size_t>(layer->getWidth()) * layer->getHeight() * 4);
        layer->getImageSplit()->readRect(before.data(), 0, 0, layer->getWidth(), layer->getHeight(), 0, false);
    }
    const fs::path saved = platform::picturesFolder() / "lawn_antelopes-edited.jpg";
    m_harness.key(ui::Key::KLetter, ui::KControlModifier, "s");
    m_harness.advance(0.4);
    ASSERT_TRUE(m_harness.tapText("Save")) << "Ctrl+S opens the save panel";
    ASSERT_TRUE(support::runUntil(m_harness, [&] { return !m_controller->saving().isSaving() && fs::exists(saved); }))
        << m_controller->saving().lastFailure();
    waitIdle();
    const GLLock::Scope gl;
    PhotoEditorLayer* layer = PhotoEditorImpl::sharedInstance()->getCurrentLayer();
    std::vector<std::uint8_t> after(before.size());
    layer->getImageSplit()->readRect(after.data(), 0, 0, layer->getWidth(), layer->getHeight(), 0, false);
    EXPECT_FALSE(after == before) << "the saved photo carries the effect through the mask";
    EXPECT_EQ(glErrors.take(), "") << "the save";
    if (ui::AlertView* alert = ui::AlertView::topmost())
        alert->dismissWithButton(0);
}

class MaskFullDiskFlow : public MaskRoundTripFlow {};

// After a colour-picking stroke that could not be kept for lack of room, a
// kill and Continue bring back a state the tool had: colour picking on with
// the colours the run held at its last written step, and the mode tab on
// the linear gradient.
TEST_P(MaskFullDiskFlow, AStrokeRefusedOnAFullDiskComesBackAsTheStepBefore)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    testing_support::TemporaryFolder files;
    ASSERT_NO_FATAL_FAILURE(support::runFirstRunInChild(
        "MaskRoundTripKilledRun.DISABLED_PicksColoursOnAFullDiskAndDies", files.path(),
        {std::string(kFullDiskVariable) + "=" + files.path().string(), std::string(kToolVariable) + "=" + GetParam()}));
    std::ifstream in(files.path() / "steps.txt");
    std::string line;
    std::getline(in, line);
    const MaskState before = MaskState::parse(line);
    std::getline(in, line);
    const MaskState failed = MaskState::parse(line);
    std::vector<std::string> messages;
    while (std::getline(in, line))
        messages.push_back(line);
    EXPECT_EQ(messages, std::vector<std::string>{"The undo data could not be saved. Check your disk."});
    EXPECT_EQ(failed.position, before.position) << "the refused stroke is no step";

    ASSERT_NO_FATAL_FAILURE(continueLastSession());
    support::saveTestPicture(m_harness, std::string("mask-full-disk-") + GetParam() + "-continued.png");
    ASSERT_NE(support::currentMasks(), nullptr) << "Continue comes back in the tool";
    waitIdle();
    const MaskState back = readState();
    EXPECT_EQ(back.position, before.position);
    EXPECT_EQ(back.mask(), before.mask()) << "the step before the refused stroke";
    {
        const GLLock::Scope gl;
        EXPECT_EQ(support::currentMasks()->proxy().isHistogramEmpty(), before.picked == 0)
            << "nothing picked is an empty histogram, which selects by the gradient alone";
    }
    EXPECT_EQ(menuMismatch(), "") << "after Continue";
    ASSERT_NO_FATAL_FAILURE(openRingAgain(toolFrom(GetParam())));
    ASSERT_NO_FATAL_FAILURE(showModeTab());
    waitIdle();
    support::saveTestPicture(m_harness, std::string("mask-full-disk-") + GetParam() + "-mode-tab.png");
    EXPECT_EQ(readState().mask(), before.mask()) << "the tab of modes shown after Continue";
    EXPECT_EQ(menuMismatch(), "") << "the tab of modes shown after Continue";
}

INSTANTIATE_TEST_SUITE_P(Tools, MaskFullDiskFlow, ::testing::Values("Filters", "Tone", "Textures"),
                         [](const auto& info) { return std::string(info.param); });

/// The session documents under `folder` with every element whose name
/// begins with `prefix` taken out, as a session written before those values
/// existed; answers how many it took out.
int takeOutElements(const fs::path& folder, const std::string& prefix)
{
    int removed = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != "main.xml" && name != "active.xml")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        for (size_t at = text.find("<" + prefix); at != std::string::npos; at = text.find("<" + prefix, at)) {
            // A value closes its own tag; binary data has a closing tag of its own.
            const size_t nameEnd = text.find_first_of(" />", at + 1);
            const size_t tagEnd = text.find('>', at);
            if (nameEnd == std::string::npos || tagEnd == std::string::npos)
                break;
            size_t end = tagEnd + 1;
            if (text[tagEnd - 1] != '/') {
                const std::string closing = "</" + text.substr(at + 1, nameEnd - at - 1) + ">";
                const size_t close = text.find(closing, tagEnd);
                if (close == std::string::npos)
                    break;
                end = close + closing.size();
            }
            text.erase(at, end - at);
            ++removed;
        }
        std::ofstream(entry.path(), std::ios::binary | std::ios::trunc) << text;
    }
    return removed;
}

class MaskResetOfAnOlderSession : public MaskRoundTripFlow {};

// A session written before the gradients' Reset places were kept: Reset on
// the circle after Continue brings it to where the circle first showed, as
// the tool would have had it, not to the smaller circle off the middle.
TEST_P(MaskResetOfAnOlderSession, ResetPutsTheCircleWhereItFirstShowed)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    testing_support::TemporaryFolder files;
    ASSERT_NO_FATAL_FAILURE(support::runFirstRunInChild(
        "MaskRoundTripKilledRun.DISABLED_SetsEveryMaskSettingAndDies", files.path(),
        {std::string(kRunFolderVariable) + "=" + files.path().string(), std::string(kToolVariable) + "=" + GetParam()}));
    std::string killedPlaces;
    std::ifstream placesIn(files.path() / "places.txt");
    std::getline(placesIn, killedPlaces);
    const size_t at = killedPlaces.find("circle reset: ");
    ASSERT_NE(at, std::string::npos) << killedPlaces;
    std::array<float, 4> firstShown {};
    std::istringstream(killedPlaces.substr(at + 14)) >> firstShown[0] >> firstShown[1] >> firstShown[2] >>
        firstShown[3];
    ASSERT_GT(takeOutElements(platform::privateFolderPath(platform::PrivateFolder::KState),
                               "touch_manager_reset_state_"),
              0)
        << "the session had Reset places";

    ASSERT_NO_FATAL_FAILURE(continueLastSession());
    ASSERT_NE(support::currentMasks(), nullptr) << "Continue comes back in the tool";
    ASSERT_NO_FATAL_FAILURE(openRingAgain(toolFrom(GetParam())));
    ASSERT_NO_FATAL_FAILURE(chooseMode("Histogram circle gradient", PartialApplyMenu::kCirclePanel));
    waitIdle();
    // Smart application is off on the circle: Reset is offered.
    GLCheckButton* reset = mainMenu()->getResetButton();
    ASSERT_NE(reset, nullptr);
    ASSERT_TRUE(inWindow(reset)) << "Reset is shown for the changed circle";
    m_harness.tap(centreOf(reset));
    waitIdle();
    support::saveTestPicture(m_harness, std::string("mask-older-session-") + GetParam() + "-reset.png");
    const GLLock::Scope gl;
    const GradientsTouchManager& touches = support::currentMasks()->touchManager();
    ASSERT_TRUE(isCircleGradient(touches.appliedType()));
    EXPECT_NEAR(touches.centerX, firstShown[0], 1e-4f) << killedPlaces;
    EXPECT_NEAR(touches.centerY, firstShown[1], 1e-4f) << killedPlaces;
    EXPECT_NEAR(touches.radiusX, firstShown[2], 1e-4f) << killedPlaces;
    EXPECT_NEAR(touches.radiusY, firstShown[3], 1e-4f) << killedPlaces;
}

INSTANTIATE_TEST_SUITE_P(Tools, MaskResetOfAnOlderSession, ::testing::Values("Filters", "Textures"),
                         [](const auto& info) { return std::string(info.param); });

INSTANTIATE_TEST_SUITE_P(Tools, MaskRoundTripFlow, ::testing::Values("Filters", "Tone", "Textures"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
