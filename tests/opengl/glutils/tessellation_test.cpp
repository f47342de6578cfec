/*
 * Checks tessellatePolygon() by the triangles it delivers and drawPolygon() by the pixels it
 * fills. A Collector registers itself as the receiver while it lives, and onPrimitive() breaks
 * what arrives into plain triangles whose areas can be summed. Outlines are written as points in
 * double and turned by fixedContour() into the flat x, y list the functions take. The lasso tests
 * compare the drawn picture, pixel by pixel, with winding numbers computed here.
 */
#include "opengl/glutils/my_gl.h"
#include "opengl/glutils/tessellation.h"
#include "opengl/support/gl_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr int32_t kOne = MyGL::kFixedOne;

struct Triangle {
    float x[3];
    float y[3];
};

/// Collects every primitive as plain triangles.
class Collector : public PolygonCallbackFunctor {
public:
    // There is one global receiver, so a Collector must exist before the call it watches, and two
    // should not overlap. The destructor clears the registration; otherwise a later tessellation
    // would call into a dead object.
    Collector() { setPolygonCallbackFunctor(this); }
    ~Collector() override { setPolygonCallbackFunctor(nullptr); }

    // Each vertex is three floats, of which z is ignored. The coordinates are copied out here, so
    // nothing depends on the array after the call returns.
    void onPrimitive(const float* v, int count, unsigned int type) override
    {
        ++primitives;
        largestPrimitive = std::max(largestPrimitive, count);
        auto vertex = [&](int i) { return std::pair{v[i * 3], v[i * 3 + 1]}; };
        auto add = [&](int a, int b, int c) {
            Triangle t{};
            const int ids[3] = {a, b, c};
            for (int k = 0; k < 3; ++k) {
                t.x[k] = vertex(ids[k]).first;
                t.y[k] = vertex(ids[k]).second;
            }
            triangles.push_back(t);
        };
        // Five vertices as a fan give 0 1 2, 0 2 3 and 0 3 4; as a strip they give 0 1 2, 1 2 3
        // and 2 3 4. The strip's triangles alternate in orientation, which is left as it is
        // because area() ignores the sign.
        if (type == GL_TRIANGLES)
            for (int i = 0; i + 2 < count; i += 3)
                add(i, i + 1, i + 2);
        else if (type == GL_TRIANGLE_FAN)
            for (int i = 1; i + 1 < count; ++i)
                add(0, i, i + 1);
        else if (type == GL_TRIANGLE_STRIP)
            for (int i = 0; i + 2 < count; ++i)
                add(i, i + 1, i + 2);
    }

    double area() const
    {
        // Half the cross product of two sides, taken as absolute so that triangles of opposite
        // orientation do not cancel. Overlapping triangles count twice, so a correct total also
        // speaks against overlaps.
        double sum = 0;
        for (const auto& t : triangles)
            sum += std::fabs((t.x[1] - t.x[0]) * (t.y[2] - t.y[0]) - (t.x[2] - t.x[0]) * (t.y[1] - t.y[0])) / 2;
        return sum;
    }

    std::vector<Triangle> triangles;
    int primitives = 0;
    int largestPrimitive = 0;
};

std::vector<int32_t> fixedContour(const std::vector<std::pair<double, double>>& points)
{
    std::vector<int32_t> contour;
    for (auto [x, y] : points) {
        // Rounded to the nearest 1/65536 rather than cut off, so a value a hair below an integer
        // does not lose a whole unit when the integer part is taken. Coordinates must stay below
        // 32768 to fit.
        contour.push_back(static_cast<int32_t>(std::lround(x * kOne)));
        contour.push_back(static_cast<int32_t>(std::lround(y * kOne)));
    }
    return contour;
}

TEST(Tessellation, ASquareBecomesTwoTrianglesOfItsCorners)
{
    Collector collector;
    // The outline closes by itself: the first corner is not repeated at the end.
    ASSERT_TRUE(tessellatePolygon(fixedContour({{0, 0}, {10, 0}, {10, 10}, {0, 10}})));
    EXPECT_EQ(collector.triangles.size(), 2u);
    EXPECT_DOUBLE_EQ(collector.area(), 100.0);
    for (const auto& t : collector.triangles)
        for (int k = 0; k < 3; ++k) {
            EXPECT_TRUE(t.x[k] == 0 || t.x[k] == 10);
            EXPECT_TRUE(t.y[k] == 0 || t.y[k] == 10);
        }
}

TEST(Tessellation, OnlyTheIntegerPartsOfTheCoordinatesCount)
{
    Collector collector;
    // 0.75 becomes 0 and −0.25 becomes −1; the odd last integer is ignored.
    std::vector<int32_t> contour = {kOne * 3 / 4, -kOne / 4, 10 * kOne, -kOne, 10 * kOne, 9 * kOne, 0, 9 * kOne, 12345};
    // The corners become (0, -1), (10, -1), (10, 9) and (0, 9), an area of 100. Cutting towards
    // zero would put the first at (0, 0) and lose a triangle of area 5.
    ASSERT_TRUE(tessellatePolygon(contour));
    EXPECT_DOUBLE_EQ(collector.area(), 100.0);
    bool sawMinusOne = false;
    for (const auto& t : collector.triangles)
        for (int k = 0; k < 3; ++k)
            sawMinusOne |= t.y[k] == -1.0f;
    EXPECT_TRUE(sawMinusOne);
}

TEST(Tessellation, TooFewPointsAndNoReceiverDeliverNothing)
{
    {
        Collector collector;
        EXPECT_TRUE(tessellatePolygon(std::vector<int32_t>{}));
        EXPECT_TRUE(tessellatePolygon(std::vector<int32_t>{kOne}));
        EXPECT_EQ(collector.primitives, 0);
    }
    // The inner block has ended and with it the registration, so this valid triangle has nobody to
    // go to; the call must still succeed.
    EXPECT_TRUE(tessellatePolygon(fixedContour({{0, 0}, {10, 0}, {10, 10}})));
}

TEST(Tessellation, AFigureEightFillsBothLoops)
{
    // The diagonals cross at (10, 5), which is not an input point, so the tessellator has to make
    // that vertex. The two loops wind in opposite directions, and both must be filled.
    Collector collector;
    // Two 10 × 10 squares meeting at a crossing: (0,0)-(20,10) as a bow tie.
    ASSERT_TRUE(tessellatePolygon(fixedContour({{0, 0}, {20, 10}, {20, 0}, {0, 10}})));
    // Two triangles of the bow tie, each of area 50.
    EXPECT_NEAR(collector.area(), 100.0, 1e-3);
}

TEST(Tessellation, AManySidedOutlineArrivesWhole)
{
    // A circle of 3000 points: every vertex must be delivered.
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < 3000; ++i) {
        const double a = 2 * M_PI * i / 3000;
        points.emplace_back(1000 + 900 * std::cos(a), 1000 + 900 * std::sin(a));
    }
    Collector collector;
    ASSERT_TRUE(tessellatePolygon(fixedContour(points)));
    // The 0.2 percent, some 5090 square units, allows for cutting the points to integers and for
    // the polygon lying inside the true circle.
    EXPECT_NEAR(collector.area(), M_PI * 900 * 900, M_PI * 900 * 900 * 0.002);
}

/// A self-crossing lasso of 5000 points: a hypotrochoid with many loops,
/// whose crossings the tessellator has to create vertices for.
std::vector<std::pair<double, double>> lasso(double centre, double scale)
{
    std::vector<std::pair<double, double>> points;
    const double R = 5, r = 3, d = 5;  // closes after 3 turns, 5 lobes
    for (int i = 0; i < 5000; ++i) {
        // t runs over three turns; the second angle is 2/3 of t and completes two, so the curve
        // ends where it began. No coordinate exceeds 2 + 5 = 7, hence the division by 7 below.
        const double t = 6 * M_PI * i / 5000;
        const double x = (R - r) * std::cos(t) + d * std::cos((R - r) / r * t);
        const double y = (R - r) * std::sin(t) - d * std::sin((R - r) / r * t);
        points.emplace_back(centre + scale * x / 7, centre + scale * y / 7);
    }
    return points;
}

/// A star of 61 points joined every 30th, its edges split to 5000 points:
/// some 1800 crossings, wound up to 30 times in the middle.
std::vector<std::pair<double, double>> star(double centre, double scale)
{
    constexpr int kTips = 61;
    constexpr int kStep = 30;
    constexpr int kPerEdge = 82;
    std::vector<std::pair<double, double>> points;
    auto tip = [&](int i) {
        // 30 and 61 have no common factor, so stepping by 30 visits all the tips before it
        // returns. tip(61) equals tip(0), which closes the star.
        const double a = 2 * M_PI * ((i * kStep) % kTips) / kTips;
        return std::pair{centre + scale * std::cos(a), centre + scale * std::sin(a)};
    };
    for (int i = 0; i < kTips; ++i) {
        auto [x0, y0] = tip(i);
        auto [x1, y1] = tip(i + 1);
        for (int k = 0; k < kPerEdge; ++k) {
            // f stays below 1: the end of an edge is left to the next edge as its start, so no
            // point comes twice.
            const double f = static_cast<double>(k) / kPerEdge;
            points.emplace_back(x0 + (x1 - x0) * f, y0 + (y1 - y0) * f);
        }
    }
    // 61 edges of 82 points make 5002. The two dropped lie on the last edge, and the closing line
    // runs along that same edge, so the shape does not change.
    points.resize(5000);
    return points;
}

/// Winding number of the closed outline around (x, y).
int winding(const std::vector<std::pair<double, double>>& outline, double x, double y)
{
    // Counts the edges that cross the horizontal line through the point to its right: plus one
    // upwards, minus one downwards. Each edge includes its lower end and excludes its upper one,
    // so a vertex exactly at height y is not counted twice and level edges do not count. The
    // modulo adds the closing edge.
    int w = 0;
    for (size_t i = 0; i < outline.size(); ++i) {
        auto [x0, y0] = outline[i];
        auto [x1, y1] = outline[(i + 1) % outline.size()];
        const double side = (x1 - x0) * (y - y0) - (x - x0) * (y1 - y0);
        if (y0 <= y && y1 > y && side > 0)
            ++w;
        else if (y0 > y && y1 <= y && side < 0)
            --w;
    }
    return w;
}

struct LassoCase {
    const char* name;
    std::vector<std::pair<double, double>> (*outline)(double centre, double scale);
    // Lets gtest name the case in its messages instead of dumping the bytes of the struct.
    friend void PrintTo(const LassoCase& c, std::ostream* os) { *os << c.name; }
};

class LassoFill : public gltest::GLTest, public ::testing::WithParamInterface<LassoCase> {};

TEST_P(LassoFill, ASelfCrossingLassoOf5000PointsFillsByTheNonzeroRule)
{
    constexpr int kSide = 256;
    // Centre 128 and scale 124 keep the outline 4 pixels away from the edges of the target.
    const std::vector<std::pair<double, double>> original = GetParam().outline(kSide / 2.0, kSide / 2.0 - 4);
    ASSERT_EQ(original.size(), 5000u);
    std::vector<std::pair<double, double>> outline = original;
    for (auto& [x, y] : outline) {  // the integer parts are what is filled
        x = std::floor(x);
        y = std::floor(y);
    }
    gltest::OffscreenTarget target(kSide, kSide);
    target.bind(0x000000ff);
    MyGL::color4ub(255, 255, 255, 255);
    // The points go in with their fractions, so the drawing has to take the integer parts itself
    // and match the outline floored above.
    ASSERT_TRUE(drawPolygon(fixedContour(original)));
    target.savePng(gltest::pictureDir() / (std::string("lasso_") + GetParam().name + ".png"));

    const auto pixels = target.read();
    int wrong = 0;
    int filled = 0;
    int evenOddHoles = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            // A pixel is judged at its centre, as GL does when it fills. The corners have integer
            // coordinates, so no vertex ever lies at the height of a centre.
            const int w = winding(outline, x + 0.5, y + 0.5);
            const bool inside = w != 0;
            const bool drawn = pixels[(static_cast<size_t>(y) * kSide + x) * 4] > 127;
            wrong += inside != drawn;
            filled += inside;
            // A winding number such as 2 is filled by the nonzero rule but would be a hole under
            // the even-odd rule. The count proves that the outline can tell the two rules apart.
            evenOddHoles += inside && w % 2 == 0;
        }
    ASSERT_GT(evenOddHoles, 1000) << "the lasso must have areas wound twice";
    EXPECT_LT(wrong, filled / 100) << "only edge pixels may differ";
}

// The case's name becomes part of the test name, so it may hold only letters, digits and
// underscores. It also names the saved picture.
INSTANTIATE_TEST_SUITE_P(Outlines, LassoFill,
                         ::testing::Values(LassoCase{"loops", &lasso}, LassoCase{"star", &star}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
