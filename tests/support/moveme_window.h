#pragma once

// Move Me in the running application, for its flow tests: the tool and
// its object, its panels' buttons, the object lifted, placed with the
// pointer and merged; and what the rows measure the result with.

#include "app/document_photo.h"
#include "app/retouch_app_delegate.h"
#include "menus/moveme_photo_editor_gl_menu.h"
#include "opengl/glmenucontrols/gl_aditional_panel.h"
#include "opengl/glmenucontrols/gl_combo_box.h"
#include "opengl/glmenucontrols/gl_radial_chain_menu.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"
#include "opengl/photoeditor/tools/moveme/moveme_photo_editor_tool.h"
#include "platform/desktop.h"
#include "platform/ui/image.h"
#include "support/app_flow.h"
#include "support/run_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace support {

using flowtest::Photo;

/// The document's own tiles, without the object above them.
inline Photo readPhoto()
{
    return flowtest::readLayer(*PhotoEditorImpl::sharedInstance()->getLayerArray()->getLayer(0));
}

/// The distance, in whole pixels up to `limit`, of every pixel from the
/// nearest pixel of `mask` (a chessboard distance, enough for rings).
inline std::vector<int> distanceFrom(const std::vector<std::uint8_t>& mask, int w, int h, int limit)
{
    std::vector<int> d(mask.size(), limit);
    for (std::size_t i = 0; i < mask.size(); ++i)
        if (mask[i])
            d[i] = 0;
    for (int pass = 0; pass < limit; ++pass)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int& v = d[std::size_t(y) * w + x];
                if (v <= pass)
                    continue;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int xx = x + dx, yy = y + dy;
                        if (xx >= 0 && yy >= 0 && xx < w && yy < h && d[std::size_t(yy) * w + xx] == pass)
                            v = std::min(v, pass + 1);
                    }
            }
    return d;
}

/// The number of pixels of the largest piece of `mask`'s 1s (`w` × `h`,
/// joined left, right, above and below).
inline long largestPiece(std::vector<std::uint8_t> mask, int w, int h)
{
    long largest = 0;
    std::vector<std::size_t> stack;
    for (std::size_t start = 0; start < mask.size(); ++start) {
        if (mask[start] != 1)
            continue;
        long size = 0;
        mask[start] = 2;
        stack.assign(1, start);
        while (!stack.empty()) {
            const std::size_t i = stack.back();
            stack.pop_back();
            ++size;
            const int x = int(i % std::size_t(w)), y = int(i / std::size_t(w));
            for (const auto& [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                const int xx = x + dx, yy = y + dy;
                const std::size_t j = std::size_t(yy) * w + xx;
                if (xx >= 0 && yy >= 0 && xx < w && yy < h && mask[j] == 1)
                    mask[j] = 2, stack.push_back(j);
            }
        }
        largest = std::max(largest, size);
    }
    return largest;
}

/// The box (x0, y0, x1, y1) of `photo` at twice its size, as a PNG among
/// the build's test pictures.
inline void saveCrop2x(const Photo& photo, int x0, int y0, int x1, int y1, const std::string& name)
{
    x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, photo.width), y1 = std::min(y1, photo.height);
    const int w = (x1 - x0) * 2, h = (y1 - y0) * 2;
    std::vector<std::uint8_t> rgba(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c)
                rgba[(std::size_t(y) * w + x) * 4 + c] =
                    c == 3 ? 255 : photo.rgba[(std::size_t(y0 + y / 2) * photo.width + x0 + x / 2) * 4 + c];
    const std::filesystem::path dir = std::filesystem::path(BRELVO_BINARY_DIR) / "test-pictures";
    std::filesystem::create_directories(dir);
    ui::Image::fromRGBA(w, h, rgba).savePNG(dir / name);
}

/// Grey of a pixel.
inline double grey(const std::uint8_t* p) { return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]; }

/// The byte offset in `photo` of the pixel where the middle of the object's
/// pixel `i` (of a row `ow` wide) lies under `m`; none outside the photo.
inline std::optional<std::size_t> whereItLies(const Matrix4& m, int ow, std::size_t i, const Photo& photo)
{
    const float u = float(i % std::size_t(ow)) + 0.5f, v = float(i / std::size_t(ow)) + 0.5f;
    const int x = int(m.matr[0] * u + m.matr[4] * v + m.matr[12]);
    const int y = int(m.matr[1] * u + m.matr[5] * v + m.matr[13]);
    if (x < 0 || y < 0 || x >= photo.width || y >= photo.height)
        return std::nullopt;
    return (std::size_t(y) * photo.width + x) * 4;
}

/// The largest channel difference between two RGB colours.
inline int largestDifference(const std::uint8_t* a, const std::uint8_t* b)
{
    int worst = 0;
    for (int c = 0; c < 3; ++c)
        worst = std::max(worst, std::abs(int(a[c]) - int(b[c])));
    return worst;
}

/// A photo point in pixels.
struct PixelPoint {
    int x, y;
};

/// Photo points as fractions of `photo`'s width and height.
inline std::vector<std::pair<double, double>> fractionsOf(const std::vector<PixelPoint>& points, const Photo& photo)
{
    std::vector<std::pair<double, double>> out;
    for (const PixelPoint& p : points)
        out.emplace_back(double(p.x) / photo.width, double(p.y) / photo.height);
    return out;
}

/// Whether (x, y) lies inside the closed polygon `p` (even-odd rule).
inline bool insidePolygon(const std::vector<PixelPoint>& p, float x, float y)
{
    bool in = false;
    for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        if ((p[i].y > y) != (p[j].y > y) &&
            x < float(p[j].x - p[i].x) * (y - float(p[i].y)) / float(p[j].y - p[i].y) + float(p[i].x))
            in = !in;
    return in;
}

/// Move Me in the window: its tool, object and panels, and the steps a
/// flow takes with them, each with the pointer or a key.
class MoveMeWindow : public AppFlow {
protected:
    /// A point of the object's layer (its own pixels) in the window.
    [[nodiscard]] ui::Point objectPoint(float x, float y) const
    {
        const GLLock::Scope gl;
        const ViewPoint image = tool()->object()->layerToImage(x, y);
        const ViewPoint p = m_controller->editor()->imageToScreen(image.x, image.y);
        return toWindow(p.x, p.y);
    }
    [[nodiscard]] MoveMePhotoEditorTool* tool() const
    {
        return dynamic_cast<MoveMePhotoEditorTool*>(PhotoEditorImpl::sharedInstance()->getCurrentTool());
    }
    [[nodiscard]] MoveMePhotoEditorGLMenu* menu() const
    {
        return tool() ? dynamic_cast<MoveMePhotoEditorGLMenu*>(tool()->getGLMenu()) : nullptr;
    }
    void tapPanelButton(GLSimpleAditionalPanel* panel, const char* name)
    {
        ASSERT_NE(panel, nullptr);
        GLSimpleElement* button = panel->getMenu()->findElement(name);
        ASSERT_NE(button, nullptr) << name;
        m_harness.tap(centreOf(button));
        m_harness.advance(0.05);
    }
    void waitIdle()
    {
        support::runUntil(m_harness, [&] {
            return m_controller->backgroundTasks().busyCount() == 0 && tool() && !tool()->isProcessing();
        });
        m_harness.advance(0.6);
    }
    void undoKey(bool redo = false)
    {
        m_harness.key(ui::Key::KLetter, redo ? ui::KControlModifier | ui::KShiftModifier : ui::KControlModifier, "z");
        m_harness.advance(0.6);
    }
    void openPhoto(app::RetouchAppDelegate& delegate, const std::filesystem::path& photo)
    {
        platform::LaunchOptions options;
        options.file = photo.string();
        ASSERT_TRUE(delegate.didFinishLaunching(options, 1.0));
        m_controller = app::MainViewController::controller();
        ASSERT_NE(m_controller, nullptr);
        support::runUntil(m_harness, [&] { return !m_controller->opening().isOpening(); });
        m_harness.advance(0.5);
    }
    /// In Move Me, `outline` (fractions of the photo) lassoed, refined with
    /// Optimize Selection when `optimized`, and lifted with `button` of the
    /// selection panel.
    void lift(const std::vector<std::pair<double, double>>& outline, const char* button, bool optimized = false)
    {
        ASSERT_NE(menu(), nullptr);
        lasso(outline);
        ASSERT_EQ(m_controller->editor()->performAction(PhotoEditorActionId::KHasSelection, 0, 0), 1);
        if (optimized) {
            tapPanelButton(menu()->getSelectionPanel(), "Optimize Selection");
            waitIdle();
            ASSERT_EQ(m_controller->editor()->performAction(PhotoEditorActionId::KHasSelection, 0, 0), 1);
            // The refined marks come in with a transition that takes no touch.
            m_harness.advance(1.5);
        }
        tapPanelButton(menu()->getSelectionPanel(), button);
        waitIdle();
        ASSERT_NE(tool()->object(), nullptr);
    }
    /// The object's own pixels, RGBA, as it lies in its layer.
    std::vector<std::uint8_t> objectPixels() const
    {
        const GLLock::Scope gl;
        const ImageSplit* split = tool()->object()->getImageSplit();
        std::vector<std::uint8_t> rgba(std::size_t(split->m_image_width) * split->m_image_height * 4);
        split->readRect(rgba.data(), split->m_image_startx, split->m_image_starty, split->m_image_width,
                        split->m_image_height, 0, false);
        return rgba;
    }
    /// A drag on the object's right edge handle round the object's middle
    /// by `radians` against the clock (screen y downwards).
    void turnOnTheRightEdge(double radians)
    {
        MoveObjectSelection* selection = tool()->object()->selection();
        ASSERT_NE(selection, nullptr);
        int minx = 0, miny = 0, maxx = 0, maxy = 0;
        selection->getBounds(minx, miny, maxx, maxy);
        // The handle stands off the edge, on the left of the window for a
        // mirrored object.
        ui::Point edge = objectPoint(float(maxx), (miny + maxy) / 2.0f);
        const ui::Point middle = objectPoint((minx + maxx) / 2.0f, (miny + maxy) / 2.0f);
        const bool mirrored = edge.x < middle.x;
        edge = {edge.x + (mirrored ? -19.0f : 19.0f), edge.y};
        const double radius = std::hypot(edge.x - middle.x, edge.y - middle.y);
        const double from = mirrored ? std::numbers::pi : 0.0;
        const auto at = [&](double a) {
            a += from;
            return ui::Point{static_cast<float>(middle.x + radius * std::cos(a)),
                             static_cast<float>(middle.y + radius * std::sin(a))};
        };
        m_harness.press(edge);
        for (int s = 1; s <= 10; ++s) {
            m_harness.move(at(-radians * s / 10));
            m_harness.advance(1.0 / 60);
        }
        m_harness.release(at(-radians));
        m_harness.advance(0.5);
    }
    /// The object enlarged with Ctrl (two fingers mirrored about its
    /// middle) by a drag from 30 points right of its middle to `spread`
    /// points right of it, then turned on its right edge by `radians`;
    /// each left out when 0.
    void enlargeAndTurn(float spread, double radians)
    {
        if (spread != 0) {
            const ui::Point middle =
                objectPoint(tool()->object()->getWidth() / 2.0f, tool()->object()->getHeight() / 2.0f);
            m_harness.drag({middle.x + 30, middle.y}, {middle.x + spread, middle.y}, 0.4, ui::KControlModifier);
            m_harness.advance(0.5);
        }
        if (radians != 0) {
            ASSERT_NO_FATAL_FAILURE(turnOnTheRightEdge(radians));
        }
    }
    /// The object mirrored left to right from the Transformations box of
    /// its ring.
    void flipHorizontally()
    {
        GLRadialSubMenu* ring = menu()->getMoveRing();
        ASSERT_NE(ring, nullptr);
        auto* box = dynamic_cast<GLComboBox*>(ring->findElement("Transformations"));
        ASSERT_NE(box, nullptr);
        m_harness.tap(centreOf(box));
        m_harness.advance(0.6);
        ASSERT_TRUE(box->isOpen());
        GLSimpleElement* flip = box->findItem("Flip Horizontally");
        ASSERT_NE(flip, nullptr);
        m_harness.tap(centreOf(flip));
        m_harness.advance(0.75);
    }
    Matrix4 objectMatrix() const
    {
        const GLLock::Scope gl;
        return *tool()->object()->getMatrix();
    }
    /// Merge on the object's panel, then the tool's changes applied as a
    /// step of the history.
    void mergeAndApply()
    {
        tapPanelButton(menu()->getLayerPanel(), "Merge");
        waitIdle();
        ASSERT_EQ(tool()->object(), nullptr);
        PhotoEditor* editor = m_controller->editor();
        const int steps = editor->getHistoryCount();
        tool()->performAction(PhotoEditorActionId::KApplyChanges, 0, 0);
        support::runUntil(m_harness, [&] { return editor->getHistoryCount() > steps; });
        waitIdle();
    }
};

}  // namespace support
