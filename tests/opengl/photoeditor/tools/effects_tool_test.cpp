#include "menus/filters_photo_editor_gl_menu.h"
#include "opengl/glmenucontrols/photo_editor_toolkit_editor.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"
#include "opengl/photoeditor/session/session_manager.h"
#include "opengl/photoeditor/tools/desktop_photo_editor_tool.h"
#include "opengl/photoeditor/tools/effects/effects_photo_editor_tool.h"
#include "opengl/photoeditor/tools/tool_factory.h"
#include "opengl/photoeditor/tools/tool_fixture.h"
#include "opengl/photoeditor/undo/photo_action.h"
#include "opengl/toolsutil/masks/mask_test_support.h"
#include "opengl/toolsutil/masks/partial_apply_options.h"
#include "resources/bundle.h"

#include "opengl/glutils/my_gl.h"

#include "opengl/photoeditor/photo_editor_error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <thread>

namespace editortest {
namespace {

using enum PhotoEditorActionId;
using gltest::OffscreenTarget;

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;
/// Four tiles across and three down.
constexpr int kWidth = 1600;
constexpr int kHeight = 1100;
constexpr int kComparedWidth = 900;
constexpr int kComparedHeight = 740;

/// The shell's side: the preparation runs on a thread of its own, apply on
/// the caller's thread (which holds the context), as the shell's workers do.
class EffectsHost final : public BuiltBundleHost {
public:
    using BuiltBundleHost::BuiltBundleHost;
    ~EffectsHost() override { joinPreparation(); }

    double performUIAction(PhotoEditorActionId id, double a, double b) override
    {
        // The worker meets a failure as its inputs are ready (a tile file
        // that cannot be read, memory that runs out): its run throws.
        if (id == KShowWaitingMessage && std::this_thread::get_id() != m_mainThread && failNextPreparation.exchange(false))
            throw PEDiskSpaceError("a tile file cannot be read");
        TestHost::performUIAction(id, a, b);
        if (id == KStartEffectsPreprocess && editor) {
            ++preparations;
            ++running;
            m_preparations.emplace_back([this, run = boundWork(*editor, KRunEffectsPreprocess)] {
                try {
                    run();
                } catch (const PhotoEditorError&) {
                    ++failedRuns;
                }
                --running;
            });
        }
        if (id == KShowWaitingMessage)
            waitingShown = a != 0;
        return id == KGetProgramSetting ? 1.0 : kActionNotTaken;
    }
    void applyChangesFinished() override
    {
        ++appliesFinished;
        editor->performAction(KApplyFinished, 0, 0);
    }
    void joinPreparation()
    {
        for (std::thread& thread : m_preparations)
            thread.join();
        m_preparations.clear();
    }

    /// Preparation threads still in their run.
    std::atomic<int> running{0};
    int preparations = 0;
    int appliesFinished = 0;
    /// Set from the preparation's thread.
    std::atomic<bool> waitingShown{false};
    std::atomic<bool> failNextPreparation{false};
    std::atomic<int> failedRuns{0};

private:
    std::thread::id m_mainThread = std::this_thread::get_id();
    std::vector<std::thread> m_preparations;
};

/// Smooth colours with a few hard edges, so that every filter has something
/// to change and tile borders would show.
std::vector<std::uint8_t> picture()
{
    std::vector<std::uint8_t> rgba(static_cast<size_t>(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            std::uint8_t* p = &rgba[(static_cast<size_t>(y) * kWidth + x) * 4];
            const bool stripe = ((x / 90) + (y / 70)) % 5 == 0;
            p[0] = static_cast<std::uint8_t>(40 + 180 * x / kWidth);
            p[1] = static_cast<std::uint8_t>(stripe ? 230 : 60 + 150 * y / kHeight);
            p[2] = static_cast<std::uint8_t>(128 + 90 * std::sin(x * 0.01 + y * 0.013));
            p[3] = 255;
        }
    return rgba;
}

class EffectsTool : public ToolTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        if (IsSkipped())
            return;
        m_effectsHost = useHost<EffectsHost>();
        m_effectsHost->editor = m_editor;
        attachToolkit();
        keepSessions();
        loadPicture(picture(), kWidth, kHeight);
        m_gl.emplace();
        m_screen = std::make_unique<OffscreenTarget>(kScreenWidth, kScreenHeight);
        m_screen->bind();
        m_editor->draw();
        ASSERT_TRUE(m_editor->switchToMenu(PhotoEditorMenuType::KFilters, true));
        m_tool = dynamic_cast<EffectsPhotoEditorTool*>(m_editor->getCurrentTool());
        ASSERT_NE(m_tool, nullptr);
        m_original = pixels();
    }
    void TearDown() override
    {
        if (m_effectsHost) {
            finishPreparation();
            m_effectsHost->joinPreparation();
        }
        m_tool = nullptr;
        ToolTest::TearDown();
    }

    /// Runs the main thread's side of the preparation until it ends.
    void finishPreparation()
    {
        const auto start = std::chrono::steady_clock::now();
        while (m_effectsHost->running > 0) {
            m_editor->onIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(120)) << "the preparation hangs";
        }
        m_editor->onIdle();
    }

    /// A save's two steps: the preparation's inputs go at the first, and the
    /// second starts a run that makes them again.
    void saveRound()
    {
        m_editor->performAction(KPrepareForSaving, 0, 0);
        m_editor->performAction(KSavingFinished, 0, 0);
    }

    /// The tool left for the desktop, whatever it was doing, and chosen again.
    void leaveAndChooseAgain()
    {
        ASSERT_TRUE(m_editor->switchToMenu(PhotoEditorMenuType::KDesktop, false));
        m_tool = nullptr;
        ASSERT_TRUE(m_editor->switchToMenu(PhotoEditorMenuType::KFilters, true));
        m_tool = dynamic_cast<EffectsPhotoEditorTool*>(m_editor->getCurrentTool());
        ASSERT_NE(m_tool, nullptr);
    }

    /// The view at 1:1 with the picture's corner (x0, y0) at the screen's origin.
    void showAtOneToOne(int x0, int y0)
    {
        m_editor->setImageScale(0x10000);
        m_editor->setImageShiftX(-x0);
        m_editor->setImageShiftY(-y0);
    }

    std::vector<std::uint8_t> pixels() const
    {
        std::vector<std::uint8_t> out(static_cast<size_t>(kWidth) * kHeight * 4);
        m_editor->getCurrentLayer()->getImageSplit()->readRect(out.data(), 0, 0, kWidth, kHeight, 0, false);
        return out;
    }

    /// The drawn screen, rows top first.
    std::vector<std::uint8_t> screen(const char* png = nullptr)
    {
        m_screen->bind(0x000000ff);
        m_editor->draw();
        if (png)
            m_screen->savePng(gltest::pictureDir() / png);
        return m_screen->readTopDown();
    }

    void choose(int effect)
    {
        m_tool->selectItem(effect);
        m_tool->applyItem();
    }

    /// Where the gradient controls' centre handle stands on the screen.
    std::pair<int, int> tiltShiftHandle()
    {
        float x = 0;
        float y = 0;
        m_tool->masks().controls().setMaskType(m_tool->preprocessedData()->maskType);
        EXPECT_TRUE(m_tool->masks().controls().handlePosition(&x, &y));
        return {static_cast<int>(x), static_cast<int>(y)};
    }
    /// The applied pixels in place of the screen's in a box round `at`, for
    /// the screen showing the picture from `view`.
    static void copyAround(std::vector<std::uint8_t>& shown, const std::vector<std::uint8_t>& applied,
                           std::pair<int, int> at, std::pair<int, int> view)
    {
        for (int y = at.second - 24; y < at.second + 24; ++y)
            for (int x = at.first - 24; x < at.first + 24; ++x) {
                if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight || x + view.first >= kWidth
                    || y + view.second >= kHeight)
                    continue;
                std::copy_n(&applied[(static_cast<size_t>(y + view.second) * kWidth + x + view.first) * 4], 4,
                            &shown[(static_cast<size_t>(y) * kScreenWidth + x) * 4]);
            }
    }

    EffectsHost* m_effectsHost = nullptr;
    EffectsPhotoEditorTool* m_tool = nullptr;
    std::vector<std::uint8_t> m_original;
};

/// The largest difference of one channel over the overlap of a 1:1 screen
/// showing the picture from (x0, y0) and the picture itself.
/// The menu's corner buttons and strip stay out: the upper left 900 × 740
/// of the screen.
/// With `skipTileBorders`, the pixels within 2 of a tile border stay out.
int largestDifference(const std::vector<std::uint8_t>& shown, const std::vector<std::uint8_t>& image, int x0, int y0,
                      int* worstX = nullptr, int* worstY = nullptr)
{
    int worst = 0;
    for (int y = 0; y < kComparedHeight && y + y0 < kHeight; ++y)
        for (int x = 0; x < kComparedWidth && x + x0 < kWidth; ++x) {
            for (int c = 0; c < 3; ++c) {
                const int a = shown[(static_cast<size_t>(y) * kScreenWidth + x) * 4 + c];
                const int b = image[(static_cast<size_t>(y + y0) * kWidth + x + x0) * 4 + c];
                if (std::abs(a - b) > worst) {
                    worst = std::abs(a - b);
                    if (worstX)
                        *worstX = x + x0;
                    if (worstY)
                        *worstY = y + y0;
                }
            }
        }
    return worst;
}

} // namespace

TEST_F(EffectsTool, AnEffectChosenBeforeItsInputsExistIsShownWhenThePreparationEnds)
{
    ASSERT_EQ(m_effectsHost->preparations, 1) << "attaching starts the preparation";
    // Glow needs a blur level: it waits with the message shown.
    if (!m_tool->isPrepared()) {
        choose(16);
        EXPECT_EQ(m_tool->requestedEffect(), 16);
    }
    finishPreparation();
    EXPECT_TRUE(m_tool->isPrepared());
    EXPECT_FALSE(m_tool->isBusy());
    choose(16);
    EXPECT_EQ(m_tool->currentEffect(), 16);
    EXPECT_FALSE(m_effectsHost->waitingShown);
    for (int effect = 0; effect <= 24; ++effect)
        EXPECT_TRUE(isEffectDataReady(m_tool->preprocessedData(), effect)) << effect;
}

TEST_F(EffectsTool, TheOneToOnePreviewEqualsTheAppliedPixels)
{
    finishPreparation();
    // Two views: over the tile borders at 511 and 1022 in both directions,
    // and over 1022 out to the right and bottom edges.
    const std::pair<int, int> views[] = {{300, 300}, {kWidth - kComparedWidth, kHeight - kComparedHeight}};
    for (int effect = 1; effect <= 24; ++effect) {
        if (effect == 3)
            continue;  // Tiny Planet turns the picture into a square
        SCOPED_TRACE(m_tool->getEffectList().items[effect].name);
        choose(effect);
        ASSERT_EQ(m_tool->currentEffect(), effect);
        std::vector<std::vector<std::uint8_t>> previews;
        std::vector<std::optional<std::pair<int, int>>> handles;
        for (const auto& [x0, y0] : views) {
            // After the choice: the shape effects fit the view the first time.
            showAtOneToOne(x0, y0);
            // Tilt Shift's band lines, faded out, are not part of the
            // picture; its handle stays faintly and is left out below.
            m_tool->masks().setMaskOpacity(0.0f);
            const std::string png = "effects_preview_" + std::to_string(effect) + ".png";
            const bool saved = x0 == views[0].first && (effect == 1 || effect == 4 || effect == 6 || effect == 13 || effect == 24);
            previews.push_back(screen(saved ? png.c_str() : nullptr));
            handles.emplace_back();
            if (effect == 4)
                handles.back().emplace(tiltShiftHandle());
        }
        m_editor->performAction(KApplyChanges, 0, 1);
        finishPreparation();
        const std::vector<std::uint8_t> applied = pixels();
        EXPECT_NE(applied, m_original);
        for (size_t v = 0; v < previews.size(); ++v) {
            if (handles[v])
                copyAround(previews[v], applied, *handles[v], views[v]);
            int wx = 0;
            int wy = 0;
            EXPECT_LE(largestDifference(previews[v], applied, views[v].first, views[v].second, &wx, &wy), 2)
                << "at " << wx << ", " << wy;
        }
        EXPECT_EQ(m_tool->currentEffect(), 0) << "the tool starts over";
        // Back to the photo through the history.
        ASSERT_TRUE(m_editor->revertToHistoryItem(0));
        ASSERT_EQ(pixels(), m_original);
        finishPreparation();
    }
}

/// What a masked apply gives beside the same filter applied to the whole
/// photo and through the inverted mask.
struct MaskedApply {
    std::vector<std::uint8_t> preview;
    std::vector<std::uint8_t> applied;
    /// Whether pixel (x, y) lies beyond the reach of the mask.
    std::function<bool(int, int)> beyondReach;
};

class EffectsToolMasks : public EffectsTool {
protected:
    static constexpr int kEffect = 23;  // Black and White: every colour changes
    static constexpr int kViewX = 300;
    static constexpr int kViewY = 300;

    /// The mask of `option`, inverted or not, with what `prepareMask` does
    /// to it, previewed at 1:1 over the tile borders and applied; the
    /// photo is put back afterwards.
    MaskedApply applyThrough(int option, bool inverse, const std::function<void()>& prepareMask)
    {
        choose(kEffect);
        GradientMaskParamsSetter settings(&m_tool->partialApplyOptions());
        // The plain circle, not the one that picks colours.
        settings.setPlainCircle();
        m_tool->setPartialApplyMode(option);
        if (option != KBrushEraserOption)
            settings.setInverse(option, inverse);
        else if (inverse)
            settings.setBrushInverse();
        else
            settings.clearBrushInverse();
        m_tool->onPartialApplyControlPressed("PA_Inverse");
        m_tool->onPartialApplyControlReleased();
        if (option == KBrushEraserOption) {
            // Inverted, the effect is everywhere and the eraser takes it out.
            if (inverse)
                settings.selectEraser();
            else
                settings.selectBrush();
            m_tool->onPartialApplyControlPressed(inverse ? "PA_Eraser" : "PA_Brush");
            m_tool->onPartialApplyControlReleased();
        }
        showAtOneToOne(kViewX, kViewY);
        if (prepareMask)
            prepareMask();
        // The controls faded out are not part of the picture.
        m_tool->masks().setMaskOpacity(0.0f);
        MaskedApply result;
        screen();
        const std::string png = "effects_mask_" + std::to_string(option) + (inverse ? "_inverse" : "") + ".png";
        result.preview = screen(png.c_str());
        result.beyondReach = beyondReach();
        m_editor->performAction(KApplyChanges, 0, 1);
        finishPreparation();
        result.applied = pixels();
        EXPECT_EQ(m_tool->masks().maskType(), KSolidMask) << "apply goes back to the whole photo";
        EXPECT_TRUE(m_editor->revertToHistoryItem(0));
        EXPECT_EQ(pixels(), m_original);
        finishPreparation();
        return result;
    }
    std::vector<std::uint8_t> applyWhole()
    {
        choose(kEffect);
        m_editor->performAction(KApplyChanges, 0, 1);
        finishPreparation();
        std::vector<std::uint8_t> whole = pixels();
        EXPECT_TRUE(m_editor->revertToHistoryItem(0));
        finishPreparation();
        return whole;
    }
    /// A one-finger stroke through image points, as pointer events.
    void stroke(std::initializer_list<std::pair<float, float>> points)
    {
        m_stroke.assign(points.begin(), points.end());
        m_editor->m_pointerTouches = true;
        const auto touch = [this](float x, float y, TouchPhase phase) {
            const ViewPoint p = m_editor->imageToScreen(x, y);
            m_editor->touch(static_cast<int>(p.x), static_cast<int>(p.y), phase, 1);
        };
        const auto* p = points.begin();
        m_editor->m_time += 1;
        touch(p->first, p->second, TouchPhase::KBegan);
        for (const auto* q = p + 1; q != points.end(); p = q++) {
            const int steps = std::max(1, static_cast<int>(std::hypot(q->first - p->first, q->second - p->second) / 4));
            for (int s = 1; s <= steps; ++s) {
                m_editor->m_time += 0.01;
                touch(p->first + (q->first - p->first) * s / steps, p->second + (q->second - p->second) * s / steps,
                      TouchPhase::KMoved);
            }
        }
        touch(p->first, p->second, TouchPhase::KEnded);
        m_editor->m_time += 2;
    }

    /// Beyond the reach of a gradient as its shaders measure it; beyond that
    /// of the painted mask: farther than the brush reaches from the stroke.
    std::function<bool(int, int)> beyondReach()
    {
        const int type = m_tool->masks().maskType();
        const bool inverted = isBrushMask(type)
                                  ? GradientMaskParamsGetter(&m_tool->partialApplyOptions()).isBrushInverse()
                                  : GradientMaskParamsGetter(&m_tool->partialApplyOptions())
                                            .inverse(maskTypeToPartialApplyIndex(type)) > 0.5f;
        if (isBrushMask(type)) {
            // Inverted, the middle of the stroke is beyond the reach.
            return [points = m_stroke, inverted](int x, int y) {
                const float nearest = distanceToStroke(points, static_cast<float>(x), static_cast<float>(y));
                return inverted ? nearest < 2.0f : nearest > kBrushReach;
            };
        }
        auto mask = std::make_shared<GradientsMask>();
        mask->m_mask_type = type;
        mask->m_image_size = {kWidth, kHeight};
        mask->m_tile_tex_size = {ImageSplit::kTileSide, ImageSplit::kTileSide};
        const EffectsPreprocessedData& data = *m_tool->preprocessedData();
        mask->setGeometry(type, isCircleGradient(type) ? data.ellipseGeometry : data.linearGeometry);
        return [mask, inverted](int x, int y) {
            const float reach = masktest::reachAt(*mask, x, y);
            return inverted ? reach < -0.001f : reach > 1.001f;
        };
    }

    /// The masked results against the whole-photo apply: beyond the mask's
    /// reach the photo is as it was, bit for bit; the mask and its inverse
    /// add up to the photo plus the filter; and the 1:1 preview is what
    /// apply wrote, tile borders included.
    void expectMaskedResults(const MaskedApply& masked, const MaskedApply& inverse,
                             const std::vector<std::uint8_t>& whole)
    {
        int worstSum = 0;
        for (const MaskedApply* m : {&masked, &inverse}) {
            int beyond = 0;
            int reached = 0;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    const size_t i = (static_cast<size_t>(y) * kWidth + x) * 4;
                    const bool same = std::equal(&m->applied[i], &m->applied[i] + 4, &m_original[i]);
                    reached += same ? 0 : 1;
                    if (m->beyondReach && m->beyondReach(x, y)) {
                        ++beyond;
                        ASSERT_TRUE(same) << "pixel " << x << ", " << y << " lies beyond the mask's reach: "
                                          << int(m->applied[i]) << " " << int(m->applied[i + 1]) << " "
                                          << int(m->applied[i + 2]) << " " << int(m->applied[i + 3]) << " was "
                                          << int(m_original[i]) << " " << int(m_original[i + 1]) << " "
                                          << int(m_original[i + 2]) << (m == &inverse ? ", inverted" : "");
                    }
                }
            EXPECT_GT(beyond, kWidth * kHeight / 500) << "the mask should leave part of the photo alone";
            EXPECT_GT(reached, kWidth * kHeight / 50) << "the mask should let the filter through somewhere";
        }
        for (size_t c = 0; c < whole.size(); ++c)
            if (c % 4 != 3)
                worstSum = std::max(worstSum, std::abs(int(masked.applied[c]) + int(inverse.applied[c])
                                                       - int(m_original[c]) - int(whole[c])));
        EXPECT_LE(worstSum, 2) << "the inverse is the complement of the mask";
        for (const MaskedApply* m : {&masked, &inverse}) {
            int wx = 0;
            int wy = 0;
            EXPECT_LE(largestDifference(withoutHandle(m->preview, m->applied), m->applied, kViewX, kViewY, &wx,
                                        &wy),
                      2)
                << "the 1:1 preview differs from the applied pixels at " << wx << ", " << wy;
        }
    }
    /// How far the painted mask reaches from its stroke, at most.
    static constexpr float kBrushReach = 220.0f;
    std::vector<std::pair<float, float>> m_stroke;

    /// The gradient's centre handle stays on the screen: there the screen
    /// takes the applied pixels.
    std::vector<std::uint8_t> withoutHandle(std::vector<std::uint8_t> shown, const std::vector<std::uint8_t>& applied)
    {
        // The linear gradients start in the photo's middle, the circle in
        // the view's.
        const ViewPoint photoMiddle = m_editor->imageToScreen(kWidth / 2.0f, kHeight / 2.0f);
        for (const ViewPoint c : {photoMiddle, ViewPoint{kScreenWidth / 2.0f, kScreenHeight / 2.0f}})
            for (int y = static_cast<int>(c.y) - 24; y < static_cast<int>(c.y) + 24; ++y)
                for (int x = static_cast<int>(c.x) - 24; x < static_cast<int>(c.x) + 24; ++x) {
                    if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight)
                        continue;
                    const size_t image = (static_cast<size_t>(y + kViewY) * kWidth + x + kViewX) * 4;
                    std::copy_n(&applied[image], 4, &shown[(static_cast<size_t>(y) * kScreenWidth + x) * 4]);
                }
        return shown;
    }
};

TEST_F(EffectsToolMasks, EveryGradientLimitsTheFilterInThePreviewAndInTheApply)
{
    finishPreparation();
    const std::vector<std::uint8_t> whole = applyWhole();
    for (int option : {KSingleLinearOption, KDoubleLinearOption, KSingleCircleOption}) {
        SCOPED_TRACE(option);
        const MaskedApply masked = applyThrough(option, false, nullptr);
        const MaskedApply inverse = applyThrough(option, true, nullptr);
        expectMaskedResults(masked, inverse, whole);
    }
}

TEST_F(EffectsToolMasks, TheEllipseChosenWithItsDefaultsShowsAndAppliesTheFilterInsideIt)
{
    // As the menu leaves it: the circle picks the colours inside the
    // ellipse, and no setting is touched before the apply.
    finishPreparation();
    choose(kEffect);
    m_tool->setPartialApplyMode(KSingleCircleOption);
    EXPECT_EQ(m_tool->masks().maskType(), KHistogramCircleGradientMask);
    showAtOneToOne(kViewX, kViewY);
    m_tool->masks().setMaskOpacity(0.0f);
    screen();
    const std::vector<std::uint8_t> preview = screen("effects_mask_default_circle.png");
    const auto shownChanged = [&](int x, int y) {
        const size_t s = (static_cast<size_t>(y) * kScreenWidth + x) * 4;
        const size_t i = (static_cast<size_t>(y + kViewY) * kWidth + x + kViewX) * 4;
        return !std::equal(&preview[s], &preview[s] + 3, &m_original[i]);
    };
    // Round the ellipse's centre, the photo's middle, the colours picked
    // inside it take the filter.
    const ViewPoint centre = m_editor->imageToScreen(kWidth / 2.0f, kHeight / 2.0f);
    int changed = 0;
    for (int y = static_cast<int>(centre.y) - 60; y < static_cast<int>(centre.y) + 60; ++y)
        for (int x = static_cast<int>(centre.x) - 60; x < static_cast<int>(centre.x) + 60; ++x)
            changed += shownChanged(x, y) ? 1 : 0;
    EXPECT_GT(changed, 120 * 120 / 2) << "the filter shows inside the ellipse";
    // Far off, in colours found nowhere in it, the photo stays as it was.
    int farChanged = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            farChanged += shownChanged(x, y) ? 1 : 0;
    EXPECT_EQ(farChanged, 0);
    const int before = m_editor->getHistoryCount();
    m_editor->performAction(KApplyChanges, 0, 1);
    finishPreparation();
    ASSERT_EQ(m_editor->getHistoryCount(), before + 1);
    const std::vector<std::uint8_t> applied = pixels();
    EXPECT_NE(applied, m_original) << "the step names a change that the photo shows";
    int wx = 0;
    int wy = 0;
    EXPECT_LE(largestDifference(withoutHandle(preview, applied), applied, kViewX, kViewY, &wx, &wy), 2)
        << "the 1:1 preview differs from the applied pixels at " << wx << ", " << wy;
}

TEST_F(EffectsToolMasks, AfterTheViewMovesEveryCirclePreviewsWhereTheApplyWrites)
{
    // Zoomed out and back, or scrolled, whichever way the view was moved:
    // nothing of the earlier view stays on the screen.
    finishPreparation();
    for (const bool picksColours : {true, false}) {
        SCOPED_TRACE(picksColours);
        choose(kEffect);
        GradientMaskParamsSetter settings(&m_tool->partialApplyOptions());
        if (picksColours)
            settings.setHistogramCircle();
        else
            settings.setPlainCircle();
        m_tool->setPartialApplyMode(KSingleCircleOption);
        m_tool->masks().setMaskOpacity(0.0f);
        m_editor->setImageScale(0x8000);
        m_editor->setImageShiftX(0);
        m_editor->setImageShiftY(0);
        screen();
        showAtOneToOne(kViewX, kViewY);
        screen();
        const std::vector<std::uint8_t> preview = screen();
        m_editor->performAction(KApplyChanges, 0, 1);
        finishPreparation();
        const std::vector<std::uint8_t> applied = pixels();
        EXPECT_NE(applied, m_original);
        int wx = 0;
        int wy = 0;
        EXPECT_LE(largestDifference(withoutHandle(preview, applied), applied, kViewX, kViewY, &wx, &wy), 2)
            << "the preview differs from the applied pixels at " << wx << ", " << wy;
        ASSERT_TRUE(m_editor->revertToHistoryItem(0));
        finishPreparation();
    }
}

TEST_F(EffectsToolMasks, ThePaintedMaskLimitsTheFilterInThePreviewAndInTheApply)
{
    finishPreparation();
    const std::vector<std::uint8_t> whole = applyWhole();
    // A stroke across the tile border at 511 and down over the one at 1022.
    const auto paint = [this] {
        stroke({{380.0f, 560.0f}, {700.0f, 540.0f}, {760.0f, 900.0f}, {1150.0f, 1000.0f}});
        EXPECT_TRUE(m_tool->masks().canApply());
    };
    const MaskedApply masked = applyThrough(KBrushEraserOption, false, paint);
    const MaskedApply inverse = applyThrough(KBrushEraserOption, true, paint);
    expectMaskedResults(masked, inverse, whole);
}

TEST_F(EffectsTool, ApplyAddsOneStepNamedAfterTheEffectAndTheToolsOwnUndoGoesBackThroughChoices)
{
    finishPreparation();
    const int before = m_editor->getHistoryCount();
    choose(7);
    choose(23);
    ASSERT_EQ(m_tool->currentEffect(), 23);
    m_tool->undo(false);
    EXPECT_EQ(m_tool->currentEffect(), 7);
    m_tool->redo(false);
    EXPECT_EQ(m_tool->currentEffect(), 23);
    EXPECT_TRUE(m_tool->hasUnappliedChanges());

    m_editor->performAction(KApplyChanges, 0, 1);
    finishPreparation();
    EXPECT_EQ(m_effectsHost->appliesFinished, 1);
    ASSERT_EQ(m_editor->getHistoryCount(), before + 1);
    HistoryItem item;
    m_editor->getHistoryItem(m_editor->getHistoryCount() - 1, item);
    EXPECT_EQ(item.caption, m_tool->getEffectList().items[23].name);
    EXPECT_FALSE(m_tool->hasUnappliedChanges());
    EXPECT_EQ(m_tool->getUndoQueue().getRecordCount(), 0);
    EXPECT_EQ(m_editor->getImageWidth(), kWidth);
}

TEST_F(EffectsTool, TinyPlanetMakesTheDocumentASquare)
{
    finishPreparation();
    choose(3);
    ASSERT_EQ(m_tool->currentEffect(), 3);
    const int width = m_editor->getImageWidth();
    const int steps = m_editor->getHistoryCount();
    // GL refuses the framebuffer of the scaled copy once: the document stays,
    // with no step, and the tool makes its copies again.
    auto checks = std::make_shared<int>(0);
    MyGL::setRefusals({{}, [checks] { return ++*checks == 1; }});
    m_editor->performAction(KApplyChanges, 0, 1);
    MyGL::setRefusals({});
    finishPreparation();
    EXPECT_EQ(m_editor->getImageWidth(), width);
    EXPECT_EQ(m_editor->getHistoryCount(), steps);
    EXPECT_EQ(m_tool->currentEffect(), 3) << "Tiny Planet is still to apply";

    m_editor->performAction(KApplyChanges, 0, 1);
    finishPreparation();
    // The smallest power of two not below min(1100, 2048).
    EXPECT_EQ(m_editor->getImageWidth(), 2048);
    EXPECT_EQ(m_editor->getImageHeight(), 2048);
    screen("effects_tiny_planet_applied.png");
}

TEST_F(EffectsTool, LeavingOrSavingAtAnyMomentOfThePreparationNeitherHangsNorCrashes)
{
    finishPreparation();
    // The main thread's side of a run, for `ticks` turns of the loop.
    const auto idle = [this](int ticks) {
        for (int i = 0; i < ticks; ++i) {
            m_editor->onIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    for (int ticks : {0, 1, 3, 8, 20, 60}) {
        SCOPED_TRACE(ticks);
        // Saving: the inputs go, the next run makes them again.
        m_editor->performAction(KPrepareForSaving, 0, 0);
        EXPECT_FALSE(isEffectDataReady(m_tool->preprocessedData(), 16)) << "readiness follows the textures";
        EXPECT_FALSE(isEffectDataReady(m_tool->preprocessedData(), 10));
        m_editor->performAction(KSavingFinished, 0, 0);
        idle(ticks);
        saveRound();
        idle(ticks);
        // Leaving mid-run cancels it and returns once it has stopped.
        ASSERT_NO_FATAL_FAILURE(leaveAndChooseAgain());
    }
    finishPreparation();
    EXPECT_TRUE(m_tool->isPrepared());
    EXPECT_EQ(pixels(), m_original);
}

// A preparation that throws on its worker is over all the same: the tool is
// not left busy, so saving, leaving and applying go on instead of waiting for
// ever, and the next run makes the inputs.
TEST_F(EffectsTool, APreparationThatThrowsLeavesTheToolFreeAndIsMadeAgain)
{
    finishPreparation();
    m_editor->performAction(KPrepareForSaving, 0, 0);
    m_effectsHost->failNextPreparation = true;
    m_editor->performAction(KSavingFinished, 0, 0);
    finishPreparation();
    m_effectsHost->joinPreparation();
    ASSERT_EQ(m_effectsHost->failedRuns, 1);
    ASSERT_FALSE(m_tool->isBusy()) << "nothing waits for a run that has ended";
    EXPECT_FALSE(m_tool->isPrepared());
    saveRound();
    ASSERT_NO_FATAL_FAILURE(leaveAndChooseAgain());
    finishPreparation();
    EXPECT_TRUE(m_tool->isPrepared());
    EXPECT_EQ(pixels(), m_original);
}

TEST_F(EffectsTool, AStateWithAnUnknownFilterShowsThePhotoUnchanged)
{
    finishPreparation();
    TEffectsToolState damaged;
    damaged.filter_id = 4000;
    TPhotoEditorToolState<TEffectsToolState> wrapper(damaged);
    m_tool->setToolState(&wrapper);
    m_tool->undo(false);  // nothing to undo: the state is applied back as it is
    EXPECT_EQ(m_tool->currentEffect(), 0);
}

} // namespace editortest


namespace editortest {
namespace {

/// Frames drawn as the window draws them while nothing but a menu moves.
void stillFrames(PhotoEditorImpl& editor, int count)
{
    for (int i = 0; i < count; ++i) {
        editor.m_time += 1.0 / 60;
        editor.draw();
    }
}

/// The largest difference of one channel between two screens, away from the
/// menu's corner buttons and strip.
int screenDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    int worst = 0;
    for (int y = 0; y < kComparedHeight; ++y)
        for (int x = 0; x < kComparedWidth; ++x)
            for (int c = 0; c < 3; ++c) {
                const size_t i = (static_cast<size_t>(y) * kScreenWidth + x) * 4 + c;
                worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
            }
    return worst;
}

}  // namespace

TEST_F(EffectsTool, AStillPreviewIsRenderedOnceAndDrawnFromItsCacheUntilSomethingChanges)
{
    finishPreparation();
    showAtOneToOne(300, 300);
    const struct {
        const char* name;
        int option;
    } masks[] = {{"whole photo", KSolidOption}, {"linear gradient", KSingleLinearOption}};
    for (const auto& mask : masks) {
        SCOPED_TRACE(mask.name);
        choose(23);
        m_tool->setPartialApplyMode(mask.option);
        m_tool->masks().setMaskOpacity(0.0f);
        m_screen->bind(0x000000ff);
        stillFrames(*m_editor, 2);
        const int renders = m_tool->previewCacheRenders();
        const std::vector<std::uint8_t> first = screen();
        stillFrames(*m_editor, 20);
        EXPECT_EQ(m_tool->previewCacheRenders(), renders) << "still frames draw the cache";
        EXPECT_EQ(screenDifference(screen(), first), 0) << "the cache shows what was rendered";

        // A parameter changed: one render, then the cache again.
        auto& parameter = m_tool->getEffectList().items[23].parameters.begin()->second;
        parameter.value[0] = (parameter.value[0] + parameter.defaultValue[0]) / 2 + 0.1f;
        choose(23);
        stillFrames(*m_editor, 10);
        EXPECT_EQ(m_tool->previewCacheRenders(), renders + 1);
        // The view moves: rendered straight while it moves, once more when it stops.
        for (int i = 1; i <= 5; ++i) {
            m_editor->setImageShiftX(-300 - 4 * i);
            stillFrames(*m_editor, 1);
        }
        EXPECT_EQ(m_tool->previewCacheRenders(), renders + 1);
        stillFrames(*m_editor, 10);
        EXPECT_EQ(m_tool->previewCacheRenders(), renders + 2);
        // The shell says the view has settled: rendered again.
        m_editor->performAction(KPositioningDone, 0, 0);
        stillFrames(*m_editor, 3);
        EXPECT_EQ(m_tool->previewCacheRenders(), renders + 3);
        parameter.value[0] = parameter.defaultValue[0];
        showAtOneToOne(300, 300);
    }
}

}  // namespace editortest

namespace editortest {
namespace {

/// One mask setting made in the menu, and what says that it holds.
struct MaskSetting {
    const char* name;
    std::function<void(EffectsPhotoEditorTool&, GradientMaskParamsSetter&)> set;
    std::function<bool(EffectsPhotoEditorTool&, const GradientMaskParamsGetter&)> holds;
    /// Whether the filter reaches the photo: not before colours are picked
    /// or a mask is painted.
    bool lands = true;
};

/// As the menu reports a control it changed and the finger that lifted.
void pressControl(EffectsPhotoEditorTool& tool, const char* name)
{
    tool.onPartialApplyControlPressed(name);
    tool.onPartialApplyControlReleased();
}

const MaskSetting kMaskSettings[] = {
    {"width 0.6",
     [](EffectsPhotoEditorTool& t, GradientMaskParamsSetter& s) {
         t.setPartialApplyMode(KSingleLinearOption);
         s.setGradientWidth(KSingleLinearOption, 0.6f);
         pressControl(t, "PA_Gradient_Width");
     },
     [](EffectsPhotoEditorTool& t, const GradientMaskParamsGetter& g) {
         return t.masks().maskType() == KSingleLinearGradientMask
                && std::abs(g.gradientWidth(KSingleLinearOption) - 0.6f) < 1e-6f;
     }},
    {"inverse",
     [](EffectsPhotoEditorTool& t, GradientMaskParamsSetter& s) {
         t.setPartialApplyMode(KSingleLinearOption);
         s.setInverse(KSingleLinearOption, true);
         pressControl(t, "PA_Inverse");
     },
     [](EffectsPhotoEditorTool& t, const GradientMaskParamsGetter& g) {
         return t.masks().maskType() == KSingleLinearGradientMask && g.inverse(KSingleLinearOption) == 1.0f;
     }},
    {"Smart application off",
     [](EffectsPhotoEditorTool& t, GradientMaskParamsSetter& s) {
         t.setPartialApplyMode(KHistogramCircleOption);
         s.setPlainCircle();
         pressControl(t, "PA_Circle_Gradient_type");
     },
     [](EffectsPhotoEditorTool& t, const GradientMaskParamsGetter& g) {
         return t.masks().maskType() == KSingleCircleGradientMask && !g.isHistogramCircle();
     }},
    {"colour picking",
     [](EffectsPhotoEditorTool& t, GradientMaskParamsSetter& s) {
         t.setPartialApplyMode(KSingleLinearOption);
         s.setLinearHistogram();
         pressControl(t, "PA_Histogram");
     },
     [](EffectsPhotoEditorTool& t, const GradientMaskParamsGetter& g) {
         return t.masks().maskType() == KLinearHistogramGradientMask && g.isLinearHistogram();
     },
     false},
    {"eraser",
     [](EffectsPhotoEditorTool& t, GradientMaskParamsSetter& s) {
         t.setPartialApplyMode(KBrushEraserOption);
         s.selectEraser();
         pressControl(t, "PA_Eraser");
     },
     [](EffectsPhotoEditorTool& t, const GradientMaskParamsGetter& g) {
         return t.masks().maskType() == KEraserMask && g.isEraser();
     },
     false},
    {"edge-aware brush",
     [](EffectsPhotoEditorTool& t, GradientMaskParamsSetter& s) {
         t.setPartialApplyMode(KBrushEraserOption);
         s.selectSmartBrush();
         pressControl(t, "PA_Smart_Brush");
     },
     [](EffectsPhotoEditorTool& t, const GradientMaskParamsGetter& g) {
         return t.masks().maskType() == KBrushMask && g.isSmartBrush()
                && t.masks().brush().getColorAwareStrength() == 1.0f;
     },
     false},
    {"a painted and inverted mask",
     nullptr,  // painted with the pointer by the test
     [](EffectsPhotoEditorTool& t, const GradientMaskParamsGetter& g) {
         return t.masks().maskType() == KBrushMask && g.isBrushInverse() && t.masks().canApply();
     }},
};

class EffectsMaskSetting : public EffectsToolMasks, public testing::WithParamInterface<int> {};

}  // namespace

TEST_P(EffectsMaskSetting, ComesBackThroughUndoRedoAKillAndContinueAndIsWhatTheApplyWrites)
{
    {
        const MaskSetting& setting = kMaskSettings[GetParam()];
        SCOPED_TRACE(setting.name);
        finishPreparation();
        const auto holds = [&] {
            return setting.holds(*m_tool, GradientMaskParamsGetter(&m_tool->partialApplyOptions()));
        };
        choose(kEffect);
        GradientMaskParamsSetter options(&m_tool->partialApplyOptions());
        if (setting.set) {
            setting.set(*m_tool, options);
        } else {
            m_tool->setPartialApplyMode(KBrushEraserOption);
            stroke({{380.0f, 560.0f}, {700.0f, 540.0f}, {760.0f, 900.0f}});
            options.setBrushInverse();
            pressControl(*m_tool, "PA_Inverse");
        }
        ASSERT_TRUE(holds()) << "set in the menu";

        // Something else changes: the filter's first parameter.
        const auto parameter = [this]() -> ToolParameterDescription& {
            return m_tool->getEffectList().items[kEffect].parameters.begin()->second;
        };
        const float original = parameter().defaultValue[0];
        const float changed = original / 2 + 0.1f + parameter().value[0] / 2;
        parameter().value[0] = changed;
        choose(kEffect);
        m_tool->undo(true);
        EXPECT_TRUE(holds()) << "undoing the other change keeps the mask";
        EXPECT_EQ(parameter().value[0], original);
        m_tool->undo(true);
        EXPECT_FALSE(holds()) << "the step before the setting";
        m_tool->redo(true);
        EXPECT_TRUE(holds()) << "redo";
        m_tool->redo(true);
        EXPECT_TRUE(holds());
        EXPECT_EQ(parameter().value[0], changed);

        showAtOneToOne(kViewX, kViewY);
        m_tool->masks().setMaskOpacity(0.0f);
        screen();
        const std::vector<std::uint8_t> before = screen();

        // Killed here, and continued in a new process.
        finishPreparation();
        m_effectsHost->joinPreparation();
        const int sessionId = m_sessions->getCurrentSessionId();
        m_store->flushCache();
        m_editor->setSessionManager(nullptr);
        m_sessions.reset();
        m_tool = nullptr;
        setToolkitEditor(nullptr);
        m_effectsHost = restartOverTheSameFolder<EffectsHost>();
        m_effectsHost->editor = m_editor;
        m_editor->setToolFactory(&BrelvoToolFactory::instance());
        attachToolkit();
        m_host->lastSessionId = sessionId;
        m_screen->bind();
        m_editor->draw();
        m_sessions = std::make_unique<SessionManagerImpl>(*m_host, [this] { return m_editor; });
        m_editor->setSessionManager(m_sessions.get());
        ASSERT_TRUE(m_sessions->restoreSession());
        m_tool = dynamic_cast<EffectsPhotoEditorTool*>(m_editor->getCurrentTool());
        ASSERT_NE(m_tool, nullptr);
        EXPECT_EQ(m_tool->currentEffect(), kEffect);
        EXPECT_TRUE(holds()) << "after Continue";
        EXPECT_EQ(parameter().value[0], changed);
        const auto start = std::chrono::steady_clock::now();
        while (!m_tool->isPrepared()) {
            m_editor->onIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(120));
        }
        finishPreparation();
        showAtOneToOne(kViewX, kViewY);
        m_tool->masks().setMaskOpacity(0.0f);
        screen();
        const std::vector<std::uint8_t> after = screen((std::string("effects_roundtrip_") + std::to_string(GetParam()) + ".png").c_str());
        EXPECT_LE(screenDifference(after, before), 2) << "the continued preview is the one before the kill";

        // Saved: the apply writes what the preview showed.
        m_editor->performAction(KApplyChanges, 0, 1);
        finishPreparation();
        EXPECT_LE(largestDifference(withoutHandle(before, pixels()), pixels(), kViewX, kViewY), 2);
        EXPECT_EQ(pixels() != m_original, setting.lands);
    }
}

INSTANTIATE_TEST_SUITE_P(EffectsTool, EffectsMaskSetting, testing::Range(0, static_cast<int>(std::size(kMaskSettings))),
                         [](const testing::TestParamInfo<int>& info) {
                             std::string name = kMaskSettings[info.param].name;
                             std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
                             return name;
                         });

}  // namespace editortest
