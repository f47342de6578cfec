// The marking tools' lasso on the widest photo the working size allows: a
// lasso that runs past the right or the bottom edge marks, inside the photo,
// what it was drawn round, and nothing else.
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/photo_editor_menu_type.h"
#include "opengl/photoeditor/tools/moveme/moveme_photo_editor_tool.h"
#include "opengl/photoeditor/tools/retouch/retouch_photo_editor_tool.h"
#include "opengl/photoeditor/tools/tool_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace editortest {
namespace {

using enum PhotoEditorActionId;
using gltest::OffscreenTarget;
using Outline = std::vector<std::pair<float, float>>;

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;
constexpr int kPhotoWidth = 32000;
constexpr int kPhotoHeight = 300;
/// Left of this the lassos below never reach.
constexpr int kCheckedFrom = 30000;

struct MarkingTool {
    const char* name;
    PhotoEditorMenuType menu;
    int lasso;  // the tool's lasso code
    friend void PrintTo(const MarkingTool& tool, std::ostream* out) { *out << tool.name; }
};

struct LassoRow {
    const char* name;
    Outline outline;  // picture points, the first one inside the photo
};

/// Whether the pixel centre (x, y) lies inside the closed outline.
bool inside(const Outline& outline, float x, float y)
{
    bool in = false;
    for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        const auto [xi, yi] = outline[i];
        const auto [xj, yj] = outline[j];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
            in = !in;
    }
    return in;
}

class LassoPastTheEdges : public ToolTest, public testing::WithParamInterface<MarkingTool> {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        if (IsSkipped())
            return;
        useHost<RecordingToolHost>();
        loadPicture(opaqueGrey(kPhotoWidth, kPhotoHeight, 120), kPhotoWidth, kPhotoHeight);
        m_gl.emplace();
        m_screen = std::make_unique<OffscreenTarget>(kScreenWidth, kScreenHeight);
        m_screen->bind();
        m_editor->m_pointerTouches = true;
        m_editor->draw();
        ASSERT_TRUE(m_editor->switchToMenu(GetParam().menu, true));
        // At full size, the photo's right end in the middle of the screen.
        m_editor->setImageScale(0x10000);
        m_editor->setImageShiftX(kScreenWidth / 2 - kPhotoWidth);
        m_editor->setImageShiftY(150);
        m_editor->performAction(KSetActiveTool, GetParam().lasso, 0);
    }

    std::vector<std::uint8_t> pixels() const
    {
        std::vector<std::uint8_t> out(static_cast<std::size_t>(kPhotoWidth) * kPhotoHeight * 4);
        m_editor->getCurrentLayer()->getImageSplit()->readRect(out.data(), 0, 0, kPhotoWidth, kPhotoHeight, 0, false);
        return out;
    }
    /// The outline drawn as a pointer draws it, back to its start.
    void lasso(Outline outline)
    {
        outline.push_back(outline.front());
        strokeThrough(outline);
    }
};

TEST_P(LassoPastTheEdges, MarksWhatItWasDrawnRoundInsideThePhoto)
{
    const LassoRow rows[] = {
        {"past the right edge", {{31600, 60}, {33200, 20}, {33400, 250}, {31700, 220}}},
        {"past the bottom edge", {{31000, 100}, {31300, 420}, {31500, 500}, {31450, 150}}},
        {"past the bottom right corner", {{31500, 100}, {33500, 150}, {33000, 700}, {31700, 600}}},
    };
    for (const LassoRow& row : rows) {
        SCOPED_TRACE(row.name);
        m_editor->performAction(KClearSelection);
        lasso(row.outline);
        const std::vector<std::uint8_t> marked = pixels();
        Outline closed = row.outline;
        closed.push_back(closed.front());
        int expected = 0, wrong = 0, far = 0;
        for (int y = 0; y < kPhotoHeight; ++y)
            for (int x = 0; x < kPhotoWidth; ++x) {
                const bool mark = marked[(static_cast<std::size_t>(y) * kPhotoWidth + x) * 4 + 3] == 128;
                if (x < kCheckedFrom) {
                    far += mark ? 1 : 0;
                    continue;
                }
                const float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(y) + 0.5f;
                // Pixels that the outline passes through may go either way.
                if (distanceToStroke(closed, cx, cy) < 1.5f)
                    continue;
                const bool in = inside(row.outline, cx, cy);
                expected += in ? 1 : 0;
                wrong += mark != in ? 1 : 0;
            }
        EXPECT_GT(expected, 10000);
        EXPECT_EQ(wrong, 0) << "of " << expected << " pixels inside";
        EXPECT_EQ(far, 0) << "pixels marked far from the lasso";
    }
}

INSTANTIATE_TEST_SUITE_P(Tools, LassoPastTheEdges,
                         testing::Values(MarkingTool{"Retouch", PhotoEditorMenuType::KRetouch, KRetouchLasso},
                                         MarkingTool{"MoveMe", PhotoEditorMenuType::KMoveMe, KMoveMeLasso}),
                         [](const testing::TestParamInfo<MarkingTool>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace editortest
