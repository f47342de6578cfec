// The three brushes of the masking-brush panel, chosen with the pointer in
// Filters, Tone & Color and Textures, on the tablet (three buttons) and on
// the phone (one selector that holds them): the tool hears the chosen brush,
// the mask type follows, the other two buttons go dark, and the next stroke
// paints with it.

#include "opengl/glutils/gl_lock.h"
#include "opengl/toolsutil/masks/brush_stroke_files.h"
#include "settings/usage_analytics_client.h"
#include "settings/usage_stats_manager.h"
#include "support/app_driver.h"
#include "support/environment.h"
#include "support/mask_menu_flow.h"
#include "support/photo_gestures.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using Tool = support::MaskTool;
using support::currentMasks;
using support::toolName;

struct Row {
    Tool tool;
    bool compact;
};

constexpr support::MenuWindow kTablet{platform::DeviceProfile::KTablet, 1.0, {1280, 800}};
constexpr support::MenuWindow kPhone{platform::DeviceProfile::KPhone, 1.0, {375, 667}};

struct Brush {
    const char* button;
    int maskType;
    float colorAware;
    int drawMode;
};

/// In an order in which each is a change from the one before.
constexpr Brush kBrushes[] = {
    {"PA_Smart_Brush", KBrushMask, 1.0f, KBrushDraw},
    {"PA_Eraser", KEraserMask, 0.0f, KEraserDraw},
    {"PA_Brush", KBrushMask, 0.0f, KBrushDraw},
};

class MaskBrushesFlow : public ::testing::TestWithParam<Row>, public support::MaskMenuFlow {
protected:
    void TearDown() override { quit(); }
};

TEST_P(MaskBrushesFlow, TheChosenBrushIsHeardShownAloneAndPaints)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    const Row row = GetParam();
    ASSERT_NO_FATAL_FAILURE(launch(samples / "photos" / "lawn_antelopes.jpg", row.compact ? kPhone : kTablet));
    ASSERT_NO_FATAL_FAILURE(openToolRing(row.tool));
    ASSERT_NO_FATAL_FAILURE(chooseMaskingBrush());
    PartialApplyMasks* masks = currentMasks();
    ASSERT_NE(masks, nullptr);
    ASSERT_TRUE(masks->isBrushType());

    double y = 0.3;
    for (const Brush& brush : kBrushes) {
        SCOPED_TRACE(brush.button);
        m_selectorPicture = std::string("mask-brushes-") + toolName(row.tool) + "-selector-" + brush.button + ".png";
        ASSERT_NO_FATAL_FAILURE(tapBrush(brush.button, row.compact));
        // The selector has no caption: opening it puts no notice over the photo.
        const auto named = std::find_if(m_selectorNotices.begin(), m_selectorNotices.end(), [](const std::string& n) {
            return n.empty() || n == "PA_Brush_Selector";
        });
        EXPECT_TRUE(named == m_selectorNotices.end()) << "the selector showed \"" << *named << '"';
        {
            const GLLock::Scope gl;
            EXPECT_EQ(masks->maskType(), brush.maskType) << "the mask type follows the brush";
            EXPECT_EQ(masks->brush().getColorAwareStrength(), brush.colorAware);
        }
        for (const Brush& other : kBrushes) {
            GLCheckButtonWithValue* b = brushButton(other.button);
            ASSERT_NE(b, nullptr);
            const bool chosen = &other == &brush;
            EXPECT_EQ(b->getValue(), chosen ? 1.0 : 0.0) << other.button;
            EXPECT_EQ(b->getState(), chosen ? 1 : 0) << other.button << " is lit only when chosen";
        }
        // A stroke across the photo paints with it.
        const std::size_t before = masks->brush().objects().size();
        testing_support::lasso(m_harness, *m_controller, {{0.2, y}, {0.8, y}});
        m_harness.advance(1.0);
        y += 0.2;
        const GLLock::Scope gl;
        const std::vector<GeometricObject>& objects = masks->brush().objects();
        ASSERT_GT(objects.size(), before) << "the stroke was painted";
        EXPECT_EQ(objects.back().drawMode, brush.drawMode);
        EXPECT_EQ(objects.back().colorAware, brush.colorAware != 0.0f);
    }
    support::saveTestPicture(m_harness, std::string("mask-brushes-") + toolName(row.tool) +
                                            (row.compact ? "-phone.png" : "-tablet.png"));
}

std::string rowName(const ::testing::TestParamInfo<Row>& info)
{
    const char* tool = info.param.tool == Tool::KFilters ? "Filters"
                       : info.param.tool == Tool::KTone  ? "Tone"
                                                         : "Textures";
    return std::string(tool) + (info.param.compact ? "Phone" : "Tablet");
}

INSTANTIATE_TEST_SUITE_P(Tools, MaskBrushesFlow,
                         ::testing::Values(Row{Tool::KFilters, false}, Row{Tool::KFilters, true},
                                           Row{Tool::KTone, false}, Row{Tool::KTone, true},
                                           Row{Tool::KTextures, false}, Row{Tool::KTextures, true}),
                         rowName);

/// What a tool's timed usage event carried when it ended.
class UsageRecorder final : public settings::UsageAnalyticsClient {
public:
    explicit UsageRecorder(std::map<std::string, settings::UsageParams>& ended) : m_ended(ended) {}
    void startSession(const std::string&) override {}
    void logEvent(const std::string&, const settings::UsageParams*) override {}
    void startTimedEvent(const std::string&, const settings::UsageParams*) override {}
    void endTimedEvent(const std::string& name, const settings::UsageParams* params) override
    {
        m_ended[name] = params ? *params : settings::UsageParams{};
    }

private:
    std::map<std::string, settings::UsageParams>& m_ended;
};

class MaskUsageFlow : public MaskBrushesFlow {};

// A linear gradient dragged and a brush stroke painted, then another tool
// (in Tone & Color after an adjustment of the whole image):
// the tool's event names the modes and the mask tools used, sorted and
// joined by ", ".
TEST_P(MaskUsageFlow, ALinearDragAndABrushStrokeAreListedWhenTheToolIsLeft)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    std::map<std::string, settings::UsageParams> ended;
    const Row row = GetParam();
    ASSERT_NO_FATAL_FAILURE(launch(samples / "photos" / "lawn_antelopes.jpg", kTablet));
    // Someone who allowed statistics.
    UsageStatsManager::setClient(std::make_unique<UsageRecorder>(ended));
    UsageStatsManager::initSession("test");
    UsageStatsManager::setIsUsageStatsEnabled(true);
    ASSERT_NO_FATAL_FAILURE(openToolRing(row.tool));
    if (row.tool == Tool::KTone) {
        // Tone & Color first adjusts the whole image: the saturation dragged
        // over the photo.
        auto* menu = dynamic_cast<AdjustPhotoEditorGLMenu*>(toolMenu());
        ASSERT_NE(menu, nullptr);
        ASSERT_NO_FATAL_FAILURE(dragSlider(menu->controls().at(KSaturation), 0.8f));
    }
    ASSERT_NO_FATAL_FAILURE(chooseMode("Single linear gradient", PartialApplyMenu::kLinearPanel));
    // From the gradient's centre handle, down.
    PhotoEditor* editor = m_controller->editor();
    const ViewPoint c = editor->imageToScreen(editor->getImageWidth() / 2.0f, editor->getImageHeight() / 2.0f);
    const ui::Point from = toWindow(c.x, c.y);
    m_harness.drag(from, {from.x, from.y + 120}, 0.4);
    m_harness.advance(0.5);
    ASSERT_NO_FATAL_FAILURE(chooseMaskingBrush());
    testing_support::lasso(m_harness, *m_controller, {{0.2, 0.7}, {0.8, 0.7}});
    m_harness.advance(0.5);
    ASSERT_NO_FATAL_FAILURE(chooseTool("Retouch"));

    const char* event = row.tool == Tool::KTone ? "Tone & Color" : "Textures";
    ASSERT_EQ(ended.count(event), 1u) << "the tool's event was logged";
    EXPECT_EQ(ended[event]["[PA_]Used_Tools"],
              row.tool == Tool::KTone ? "Linear Gradient, Mask, Solid" : "Linear Gradient, Mask");
    EXPECT_EQ(ended[event]["[PA_Mask]Used_Tools"], "Brush");
    EXPECT_EQ(ended[event].count("[PA_]Solid_Used"), 0u) << "only the two lists are written";
    UsageStatsManager::setIsUsageStatsEnabled(false);
    UsageStatsManager::setClient(
        std::make_unique<settings::JsonLinesAnalyticsClient>(settings::JsonLinesAnalyticsClient::standardFile()));
}

INSTANTIATE_TEST_SUITE_P(Tools, MaskUsageFlow,
                         ::testing::Values(Row{Tool::KTone, false}, Row{Tool::KTextures, false}), rowName);

}  // namespace
