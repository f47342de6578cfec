// The Move Me tool's plane geometry and the object layers' arithmetic that
// needs no GL: polygon clipping, rectangles, the feathered edge, the edge
// band, angles, resting turns and the touch record; what an object layer
// keeps through a session.

#include "opengl/photoeditor/session/session_document.h"
#include "opengl/photoeditor/session/session_storage_impl.h"
#include "opengl/photoeditor/tools/moveme/move_geometry.h"
#include "opengl/photoeditor/tools/moveme/move_layer.h"
#include "opengl/photoeditor/tools/moveme/move_object_layer_with_selection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using moveme::FPoint;
using moveme::Polygon;

// The corners run in the order that polygonArea counts as positive, so a subject listed the same
// way comes out of the clip with a positive area.
const Polygon kClip{{0, 0}, {10, 0}, {10, 10}, {0, 10}};

TEST(MoveMeClipping, AnInsideSquareKeepsItsPointsAndAnOutsideOneVanishes)
{
    const Polygon inside{{2, 2}, {4, 2}, {4, 4}, {2, 4}};
    const Polygon kept = moveme::clipPolygonByConvexPolygon(inside, kClip);
    ASSERT_EQ(kept.size(), 4u);
    // Every edge brings the last point to the front: four edges, the same order.
    EXPECT_EQ(kept, inside);
    // This square lies beyond both x = 10 and y = 10, so no point survives and the result must be
    // an empty polygon, not a collapsed one along the border.
    EXPECT_TRUE(moveme::clipPolygonByConvexPolygon({{20, 20}, {30, 20}, {30, 30}, {20, 30}}, kClip).empty());
}

TEST(MoveMeClipping, EitherWindingOfTheClipGivesTheSameAreaWithTheSubjectsSign)
{
    const Polygon subject{{-5, -5}, {5, -5}, {5, 5}, {-5, 5}};  // a quarter lies inside
    // The same corners as kClip, listed the other way round. The clip has to work out its inner
    // side from its own order, or this one would keep the outside.
    const Polygon reversed{{0, 10}, {10, 10}, {10, 0}, {0, 0}};
    const float a = moveme::polygonArea(moveme::clipPolygonByConvexPolygon(subject, kClip));
    const float b = moveme::polygonArea(moveme::clipPolygonByConvexPolygon(subject, reversed));
    EXPECT_FLOAT_EQ(a, 25.0f);
    EXPECT_FLOAT_EQ(b, 25.0f);
    // The overlap is the square from (0, 0) to (5, 5), so 25. Reversing the subject flips only the
    // sign, which shows that the clip keeps the subject's point order.
    const Polygon backwards(subject.rbegin(), subject.rend());
    EXPECT_FLOAT_EQ(moveme::polygonArea(moveme::clipPolygonByConvexPolygon(backwards, kClip)), -25.0f);
}

TEST(MoveMeClipping, ATouchAtAVertexAddsNoCrossingAndAVertexOnTheEdgeStays)
{
    // A triangle whose corner touches the clip's right edge from outside.
    const Polygon touching{{10, 5}, {15, 0}, {15, 10}};
    // Two sides of the triangle meet the edge at (10, 5), the vertex itself. If either counted as
    // a crossing, the point would be there more than once, so exactly one point is expected.
    Polygon out;
    moveme::clipPolygonByEdge(touching, {10, 0}, {10, 10}, 1, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], (FPoint{10, 5}));
}

TEST(MoveMeRectangles, InflatingGrowsAndClampsToTheImage)
{
    struct Case {
        moveme::FRect rect;
        float margin;
        moveme::FRect expected;
    };
    // In the second case the bottom would be 20 + 50 = 70, but it stops at 49, the last row of a
    // 50-high image, while the right side's 70 still fits in a width of 100. A rectangle wholly to
    // the left keeps its rows and shrinks to zero width, and a NaN coordinate becomes 0.
    const Case cases[] = {
        {{10, 10, 20, 20}, 5, {5, 5, 25, 25}},
        {{10, 10, 20, 20}, 50, {0, 0, 70, 49}},
        {{-30, 5, -10, 8}, 0, {0, 5, 0, 8}},  // left of the image
        {{NAN, 5, 8, NAN}, 0, {0, 5, 8, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(moveme::inflateAndClampRect(100, 50, c.rect, c.margin), c.expected);
}

// The feathered edge.

std::vector<std::uint8_t> opaqueBlock(int w, int h, int x0, int y0, int x1, int y1)
{
    // Only alpha is set and the colours stay 0. x1 and y1 are exclusive, so a block from 10 to 70
    // has its last opaque pixel at 69.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4, 0);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            rgba[(static_cast<std::size_t>(y) * w + x) * 4 + 3] = 255;
    return rgba;
}

TEST(MoveMeFeathering, TheRampRunsFromTheOutlineToFullTwentyPixelsIn)
{
    const int w = 80, h = 80;
    std::vector<std::uint8_t> rgba = opaqueBlock(w, h, 10, 10, 70, 70);
    const float largest = MoveObjectLayer::featherEdges(rgba.data(), w, h, 20, nullptr);
    const auto alpha = [&](int x, int y) { return rgba[(static_cast<std::size_t>(y) * w + x) * 4 + 3]; };
    EXPECT_EQ(alpha(10, 40), 0) << "an outline point";
    EXPECT_EQ(alpha(40, 40), 255) << "well inside";
    EXPECT_EQ(alpha(30, 40), 255) << "twenty pixels from the outline";
    // Ten pixels in is halfway along the ramp, so alpha should be near 128. The wide limits leave
    // room for the exact shape of the curve.
    EXPECT_GT(alpha(20, 40), 100);
    EXPECT_LT(alpha(20, 40), 160);
    EXPECT_EQ(alpha(5, 40), 0) << "outside stays empty";
    EXPECT_FLOAT_EQ(largest, 1.0f);
}

TEST(MoveMeFeathering, AThinObjectNeverReachesFullAlpha)
{
    const int w = 60, h = 20;
    std::vector<std::uint8_t> rgba = opaqueBlock(w, h, 5, 5, 55, 15);  // ten pixels high
    // The opaque rows are 5 to 14, so the deepest pixel is only four rows from an outline row, far
    // short of the 20 the ramp needs. The returned peak, where 1 is full alpha, must therefore
    // stay between 0 and 1.
    const float largest = MoveObjectLayer::featherEdges(rgba.data(), w, h, 20, nullptr);
    EXPECT_LT(largest, 1.0f);
    EXPECT_GT(largest, 0.0f);
}

TEST(MoveMeEdgeBand, EdgeSizeAndSmoothnessGiveTheShadersBand)
{
    EXPECT_EQ(MoveObjectLayer::edgeBand(1, 0), (std::array<float, 2>{0, 0}));
    const std::array<float, 2> soft = MoveObjectLayer::edgeBand(0, 1);
    EXPECT_FLOAT_EQ(soft[0], 0.98f);
    EXPECT_FLOAT_EQ(soft[1], 1.0f);
}

TEST(MoveMeLayerSetters, ASetterRequestsARedrawOnlyWhenTheValueChanges)
{
    MoveObjectLayer layer(1);
    // Drawing first settles any redraw request the new layer starts with, which would otherwise
    // make the check after the unchanged value fail. That check also relies on the edge size
    // starting at 0.
    layer.draw();
    layer.setEdgeSize(0);
    EXPECT_FALSE(layer.needsRedraw());
    layer.setEdgeSize(0.5f);
    EXPECT_TRUE(layer.needsRedraw());
}

// Angles and resting turns.

TEST(MoveMeAngles, LayerAndScreenAngles)
{
    // An upright layer reads 360, not 0, and the resting turns depend on this: 360 / 90 puts it in
    // quarter 4, so a small turn backwards to 357 falls into quarter 3 and counts as crossing.
    EXPECT_FLOAT_EQ(MoveObjectLayerWithSelection::layerAngle(matrixIdentity()), 360.0f);
    EXPECT_NEAR(MoveObjectLayerWithSelection::layerAngle(matrixRotationZ(0.5235988f)), 30.0f, 1e-3);
    struct Case {
        float dx, dy, degrees;
    };
    // Screen y grows downwards, while angles grow anticlockwise as seen, so (0, -1), straight up,
    // is 90 and (1, 1) is 315.
    const Case cases[] = {{1, 0, 0}, {-1, 0, 180}, {0, 1, 270}, {0, -1, 90}, {1, -1, 45}, {1, 1, 315}};
    for (const Case& c : cases)
        EXPECT_NEAR(MoveObjectLayerWithSelection::screenAngle(c.dx, c.dy), c.degrees, 1e-3) << c.dx << "," << c.dy;
}

/// A layer whose handle turn starts at `degrees`, as touchBegan would set it up.
class TurningLayer : public MoveObjectLayerWithSelection {
public:
    explicit TurningLayer(float degrees) : MoveObjectLayerWithSelection(1)
    {
        if (degrees != 0)
            transformBy(0, 0, 0, 0, degrees, 1);
        sticky_angle = layerAngle(m_layerToImage);
        // The whole quarter turns at the start: 85 degrees gives 0 and an upright layer's 360
        // gives 4. It has to be taken after transformBy, from the angle the layer then shows.
        sticky_part = std::trunc(sticky_angle / 90.0f);
    }
    float angle() const { return layerAngle(m_layerToImage); }
};

TEST(MoveMeAngles, AHandleTurnRestsOnAQuarterTurnForTenDegrees)
{
    struct Case {
        float start;
        std::vector<float> deltas;
        std::vector<float> shown;
    };
    // From 85, adding 7 passes 90 and the layer rests there. The next 5 is absorbed, and the last
    // 5 ends the rest at 95, although the deltas add up to 102: what was absorbed is not caught
    // up. From upright, -3 is held at 360 but +3 is not.
    const Case cases[] = {
        {85, {7, 5, 5}, {90, 90, 95}},
        {0, {-3, -5, -5}, {360, 360, 355}},
        {0, {3}, {3}},
    };
    for (const Case& c : cases) {
        // A fresh layer for each case, because the resting state carries over from one
        // rotateWithSnapping call to the next and the order of the deltas matters.
        TurningLayer layer(c.start);
        for (std::size_t i = 0; i < c.deltas.size(); ++i) {
            layer.rotateWithSnapping({0, 0}, c.deltas[i]);
            EXPECT_NEAR(layer.angle(), c.shown[i], 1e-2) << "from " << c.start << ", step " << i;
        }
    }
}

TEST(MoveMeTouches, AThirdFingerMakesTheLayerForgetBoth)
{
    MoveLayer layer(1);
    bool handled = false;
    layer.touchBegan(1, 10, 10, handled);
    layer.touchBegan(2, 20, 20, handled);
    EXPECT_EQ(layer.secondTouchId(), 2);
    // The third finger clears both records and is not recorded itself; -1 stands for no finger.
    layer.touchBegan(3, 30, 30, handled);
    EXPECT_EQ(layer.firstTouchId(), -1);
    EXPECT_EQ(layer.secondTouchId(), -1);
    layer.touchBegan(4, 40, 40, handled);
    EXPECT_EQ(layer.firstTouchId(), 4) << "the next finger is the first again";
}

TEST(MoveMeObjectSession, TheSidesOnThePhotosEdgeComeBackWithTheObject)
{
    MoveObjectLayer lifted(7);
    // One side of each opposite pair is set, so flags swapped left for right or top for bottom on
    // the way through would show.
    lifted.setPhotoEdges({.left = true, .top = false, .right = false, .bottom = true});
    session::SessionRegistry registry;
    auto document = session::SessionDocument::createEmpty();
    MainSessionStorage save(document, registry);
    save.serializeObject3("object", &lifted, true);
    const std::string text = document->print();

    // Loading gets its own registry and a document parsed from the printed text, so the flags can
    // reach the second layer only through what was written.
    session::SessionRegistry loadRegistry;
    auto parsed = session::SessionDocument::parse(text);
    MainSessionStorage load(parsed, loadRegistry);
    // serializeObject3 serves both directions; this switch makes the next call read into the
    // layer, so it must come first.
    load.setLoading(true);
    MoveObjectLayer continued(7);
    load.serializeObject3("object", &continued, true);
    const MoveMePhotoEdges& edges = continued.photoEdges();
    EXPECT_TRUE(edges.left);
    EXPECT_FALSE(edges.top);
    EXPECT_FALSE(edges.right);
    EXPECT_TRUE(edges.bottom) << text;
}

}  // namespace
