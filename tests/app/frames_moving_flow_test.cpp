// Moving the photo inside a frame in the running application: with Moving/
// Scaling on, the photo is dragged as far as it goes towards one corner and
// then the other, at the thinnest and the thickest frame, and applied. The
// applied photo must show the photo wherever the frame leaves it open: no
// pixel of it may be empty, whatever band, edge or margin the frame has.

#include "app/main_view_controller.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/tools/borders/border.h"
#include "opengl/photoeditor/tools/borders/borders_photo_editor_tool.h"
#include "platform/ui/image.h"
#include "support/app_driver.h"
#include "support/environment.h"
#include "support/menu_flow.h"
#include "document_photo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct FrameCase {
    const char* name; ///< test name
    const char* group; ///< the group's name in the frames list
    int position; ///< the frame's place in the group's chooser
    bool moves = true; ///< false: the frame lets the photo show at its edge, or nearly
};

/// A bright photo with a little grain: none of its pixels, nor any frame's
/// shadow over it, comes near black. A `flat` one has the same colour all
/// over but for the grain, so that scaling it changes none of its pixels by
/// more than the grain.
fs::path writeBrightPhoto(const fs::path& folder, bool flat = false)
{
    constexpr int kWidth = 900;
    constexpr int kHeight = 600;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * kWidth + x) * 4];
            p[0] = static_cast<std::uint8_t>(flat ? 200 : 170 + x * 60 / kWidth);
            p[1] = static_cast<std::uint8_t>(flat ? 190 : 150 + y * 80 / kHeight);
            p[2] = static_cast<std::uint8_t>(120 + (x * 7 + y * 13) % 9);
            p[3] = 255;
        }
    const fs::path file = folder / "bright.png";
    ui::Image::fromRGBA(kWidth, kHeight, rgba).savePNG(file);
    return file;
}

/// Pixels that nothing was drawn on (black, or not opaque), or that let what
/// lies behind the photo show through the frame: darker by more than a tenth
/// than in `unmoved`, the same frame over the photo where it was (moving the
/// bright photo changes its own pixels by less). Pixels that the frame itself
/// paints dark, as they are in `unmoved`, do not count as empty.
struct Empty {
    int count = 0;
    int x = -1, y = -1;
};

Empty emptyPixels(const flowtest::Photo& photo, const flowtest::Photo& unmoved)
{
    const auto isEmpty = [](const std::uint8_t* p) { return std::max({p[0], p[1], p[2]}) < 24 || p[3] < 255; };
    const auto brightness = [](const std::uint8_t* p) { return p[0] + p[1] + p[2]; };
    Empty empty;
    for (std::size_t i = 0; i < photo.rgba.size(); i += 4) {
        const std::uint8_t* here = &photo.rgba[i];
        const std::uint8_t* was = &unmoved.rgba[i];
        if (isEmpty(was) || (!isEmpty(here) && brightness(here) * 10 >= brightness(was) * 9))
            continue;
        if (empty.count++ == 0) {
            empty.x = static_cast<int>(i / 4 % static_cast<std::size_t>(photo.width));
            empty.y = static_cast<int>(i / 4 / static_cast<std::size_t>(photo.width));
        }
    }
    return empty;
}

class FramesMoving : public ::testing::TestWithParam<FrameCase>, public support::MenuFlow {
protected:
    void TearDown() override { quit(); }

    [[nodiscard]] static BordersPhotoEditorTool* framesTool()
    {
        return dynamic_cast<BordersPhotoEditorTool*>(PhotoEditorImpl::sharedInstance()->getCurrentTool());
    }

    [[nodiscard]] ToolParameterDescription* parameter(BordersPhotoEditorTool& tool, const std::string& name)
    {
        auto& item = tool.getGroups()[static_cast<std::size_t>(tool.currentGroupIndex())];
        for (auto& [key, p] : item.parameters)
            if (key == name)
                return &p;
        return nullptr;
    }

    /// The group named `name` and its frame at `position`, at frame size `size`.
    void choose(BordersPhotoEditorTool& tool, const FrameCase& frame, float size)
    {
        const auto& groups = tool.framesList().groups;
        const auto group = std::find_if(groups.begin(), groups.end(),
                                        [&](const auto& g) { return g.name == frame.group; });
        ASSERT_NE(group, groups.end()) << frame.group;
        {
            const GLLock::Scope gl;
            tool.selectGroup(static_cast<int>(group - groups.begin()));
            if (ToolParameterDescription* chooser = parameter(tool, "frames")) {
                chooser->value[0] = static_cast<float>(frame.position);
                tool.setParameter("frames");
            }
            ToolParameterDescription* sizeParameter = parameter(tool, "frame_size");
            ASSERT_NE(sizeParameter, nullptr);
            sizeParameter->value[0] = size;
            tool.setParameter("frame_size");
            tool.setParameter("content_correction");
        }
        m_harness.advance(0.5);
        ASSERT_NE(tool.currentBorder(), nullptr);
        ASSERT_TRUE(tool.contentCorrectionMode());
    }

    /// Drags by (dx, dy) window points from `startX` points right of the
    /// middle of the photo, with `modifiers` held.
    void dragPhoto(float dx, float dy, unsigned modifiers = ui::KNoModifier, float startX = 0)
    {
        PhotoEditor* editor = m_controller->editor();
        const ViewPoint c = editor->imageToScreen(editor->getImageWidth() / 2.0f, editor->getImageHeight() / 2.0f);
        ui::Point from = toWindow(c.x, c.y);
        from.x += startX;
        constexpr int kSteps = 24;
        m_harness.press(from, modifiers);
        m_harness.advance(0.05);
        for (int i = 1; i <= kSteps; ++i) {
            m_harness.move({from.x + dx * i / kSteps, from.y + dy * i / kSteps}, modifiers);
            m_harness.advance(1.0 / 60);
        }
        m_harness.release({from.x + dx, from.y + dy}, modifiers);
        m_harness.advance(0.5);
    }

    /// Where the photo's first pixel lies in the picture, and how many
    /// picture pixels one of its pixels spans.
    struct Placement {
        float x = 0, y = 0, scale = 0;
    };
    [[nodiscard]] Placement placement() const
    {
        PhotoEditorLayer* layer = m_controller->editor()->getCurrentLayer();
        const float w = static_cast<float>(layer->getWidth());
        const ViewPoint c0 = layer->layerToImage(0, 0);
        const ViewPoint c1 = layer->layerToImage(w - 1, 0);
        return {c0.x, c0.y, (c1.x - c0.x) / (w - 1)};
    }

    void apply()
    {
        PhotoEditor* editor = m_controller->editor();
        const int steps = editor->getHistoryCount();
        editor->performAction(PhotoEditorActionId::KApplyChanges, 0, 0);
        ASSERT_TRUE(support::runUntil(m_harness, [&] { return editor->getHistoryCount() > steps; }, 120s));
        ASSERT_TRUE(support::runUntil(
            m_harness, [&] { return m_controller->backgroundTasks().busyCount() == 0; }, 120s));
        m_harness.settle();
    }

    testing_support::TemporaryFolder m_folder;
};

TEST_P(FramesMoving, ThePhotoDraggedAsFarAsItGoesStillFillsTheFrame)
{
    BRELVO_REQUIRE_GL();
    ASSERT_NO_FATAL_FAILURE(launch(writeBrightPhoto(m_folder.path())));
    ASSERT_NO_FATAL_FAILURE(chooseTool("Frames"));
    for (const float size : {0.0f, 1.0f}) {
        flowtest::Photo unmoved;
        // 0: where the photo was; then as far as it goes down right and up left.
        for (const float direction : {0.0f, 1.0f, -1.0f}) {
            BordersPhotoEditorTool* tool = framesTool();
            ASSERT_NE(tool, nullptr);
            ASSERT_NO_FATAL_FAILURE(choose(*tool, GetParam(), size));
            const std::string frame = tool->currentBorder()->getName();
            if (direction != 0)
                dragPhoto(direction * 420, direction * 300);
            ASSERT_NO_FATAL_FAILURE(apply());
            PhotoEditorLayer* layer = m_controller->editor()->getCurrentLayer();
            ASSERT_NE(layer, nullptr);
            const flowtest::Photo applied = flowtest::readLayer(*layer);
            if (direction == 0) {
                unmoved = applied;
            } else {
                if (GetParam().moves) {
                    EXPECT_NE(applied.rgba, unmoved.rgba) << frame << ": the photo moved";
                }
                const Empty empty = emptyPixels(applied, unmoved);
                EXPECT_EQ(empty.count, 0) << frame << " at size " << size << ", dragged "
                                          << (direction > 0 ? "down right" : "up left") << "; the first at "
                                          << empty.x << ", " << empty.y << " of " << applied.width << " x "
                                          << applied.height;
            }
            if (HasFailure() || (size == 1.0f && direction > 0))
                support::saveTestPicture(m_harness, std::string("frames-moved-") + GetParam().name + ".png");
            {
                const GLLock::Scope gl;
                ASSERT_TRUE(m_controller->editor()->revertToHistoryItem(0));
            }
            m_harness.settle();
        }
    }
}

// Frames that let the photo show at the picture's edge keep the unscaled
// photo where it is. With the mouse, Ctrl + drag stands for two fingers (the
// second mirrored about the photo's centre): dragged outward, it scales the
// photo up, after which a plain drag moves it, and the applied photo still
// fills the frame.
using FramesScaling = FramesMoving;

TEST_P(FramesScaling, ACtrlDragOutwardScalesThePhotoUpSoThatItCanMove)
{
    BRELVO_REQUIRE_GL();
    ASSERT_NO_FATAL_FAILURE(launch(writeBrightPhoto(m_folder.path(), true)));
    ASSERT_NO_FATAL_FAILURE(chooseTool("Frames"));
    BordersPhotoEditorTool* tool = framesTool();
    ASSERT_NE(tool, nullptr);
    ASSERT_NO_FATAL_FAILURE(choose(*tool, GetParam(), 1.0f));
    const std::string frame = tool->currentBorder()->getName();
    ASSERT_NO_FATAL_FAILURE(apply());
    const flowtest::Photo unmoved = flowtest::readLayer(*m_controller->editor()->getCurrentLayer());
    {
        const GLLock::Scope gl;
        ASSERT_TRUE(m_controller->editor()->revertToHistoryItem(0));
    }
    m_harness.settle();
    tool = framesTool();
    ASSERT_NE(tool, nullptr);
    ASSERT_NO_FATAL_FAILURE(choose(*tool, GetParam(), 1.0f));
    const Placement before = placement();
    ASSERT_FLOAT_EQ(before.scale, 1.0f);

    dragPhoto(120, 90);
    EXPECT_FLOAT_EQ(placement().x, before.x) << frame << ": the unscaled photo stays where it is";

    dragPhoto(80, 0, ui::KControlModifier, 80);
    const Placement scaled = placement();
    EXPECT_GT(scaled.scale, 1.6f) << frame << ": the pointer went from 80 to 160 points off the centre";
    EXPECT_LE(scaled.scale, 2.0f) << frame;
    support::saveTestPicture(m_harness, std::string("frames-scaled-") + GetParam().name + ".png");

    dragPhoto(420, 300);
    const Placement moved = placement();
    EXPECT_FLOAT_EQ(moved.scale, scaled.scale) << frame;
    EXPECT_GT(moved.x, scaled.x) << frame << ": the scaled photo moves";
    EXPECT_GT(moved.y, scaled.y) << frame;
    ASSERT_NO_FATAL_FAILURE(apply());
    const flowtest::Photo applied = flowtest::readLayer(*m_controller->editor()->getCurrentLayer());
    const Empty empty = emptyPixels(applied, unmoved);
    EXPECT_EQ(empty.count, 0) << frame << ": the first at " << empty.x << ", " << empty.y;
    support::saveTestPicture(m_harness, std::string("frames-scaled-moved-") + GetParam().name + ".png");
}

INSTANTIATE_TEST_SUITE_P(Groups, FramesScaling,
                         ::testing::Values(FrameCase{"inner_line", "Inner Line", 0, false},
                                           FrameCase{"striped", "Striped", 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Groups, FramesMoving,
                         ::testing::Values(FrameCase{"rounded", "Rounded", 0},
                                           FrameCase{"rounded_offsetted", "Rounded", 2, false},
                                           FrameCase{"blurred", "Blurred", 0},
                                           FrameCase{"zigzag", "Zigzag", 0},
                                           FrameCase{"plain_inner_shadow", "Plain", 1},
                                           FrameCase{"grunge_wobbling", "Grunge", 3},
                                           FrameCase{"carton", "Carton", 0},
                                           FrameCase{"sea_shell", "Sea Shell", 0},
                                           FrameCase{"autumn_leaves", "Autumn Leaves", 0},
                                           FrameCase{"polaroid", "Polaroid", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
