/*
 * Renders views, labels, shapes and text to pictures and checks chosen pixels, with coordinates
 * worked out from the frames and the scale. Most tests build a small view tree, render it once and
 * read it through a pixel helper. The last, parameterised test goes through a real window and the
 * run loop instead, and compares what partial repaints left on the window with a full rendering of
 * the same views.
 */
#include "platform/ui/render.h"

#include "application_fixture.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/qt_bridge.h"
#include "platform/ui/shape_view.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"
#include "platform/run_loop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

using namespace ui;

// Takes the bytes and size out of an image once, so that many reads need no new conversion.
// Coordinates count pixels and not points, so at scale 2 the point (70, 84) is read at (140, 168),
// and they must lie inside the picture.
struct Pixels {
    std::vector<std::uint8_t> rgba;
    base::IntSize size;
    explicit Pixels(const Image& image) : rgba(image.toRGBA()), size(image.pixelSize()) {}
    std::array<int, 4> at(int x, int y) const
    {
        // Rows follow one another without padding: in a picture 60 wide, (10, 15) starts at byte
        // (15 * 60 + 10) * 4 = 3640.
        const size_t i = size_t(y * size.width + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

// Saves the picture when BRELVO_PICTURES names a folder, to look at by eye.
void keep(const Image& image, const char* name)
{
    if (const char* folder = std::getenv("BRELVO_PICTURES"))
        image.savePNG(std::filesystem::path(folder) / name);
}

TEST(Rendering, GroupAlphaFadesAViewAndItsSubviewsAsOne)
{
    platform_test::application();
    auto root = make<View>(Rect{0, 0, 60, 30});
    root->setBackgroundColor(Color::white(0));
    auto group = make<View>(Rect{0, 0, 60, 30});
    group->setAlpha(0.5);
    auto a = make<View>(Rect{0, 0, 40, 30});
    auto b = make<View>(Rect{20, 0, 40, 30});
    a->setBackgroundColor(Color::white(1));
    b->setBackgroundColor(Color::white(1));
    root->addSubview(group);
    group->addSubview(a);
    group->addSubview(b);
    const Pixels p(renderView(*root));
    // White at half alpha over black gives 128. Column 10 is covered by one subview and column 30
    // by both; fading each subview by itself would bring the overlap to about 191.
    EXPECT_NEAR(p.at(10, 15)[0], 128, 2);
    EXPECT_EQ(p.at(30, 15), p.at(10, 15)) << "the overlap is not blended twice";
}

TEST(Rendering, CornersBordersAndCapInsets)
{
    platform_test::application();
    auto card = make<View>(Rect{0, 0, 40, 40});
    card->setBackgroundColor(Color{0, 0, 1, 1});
    card->setCornerRadius(12);
    card->setBorder(2, Color{1, 0, 0, 1});
    const Pixels rounded(renderView(*card));
    EXPECT_EQ(rounded.at(0, 0)[3], 0) << "outside the rounded corner";
    EXPECT_EQ(rounded.at(20, 20), (std::array<int, 4>{0, 0, 255, 255}));
    EXPECT_EQ(rounded.at(20, 0)[0], 255) << "the border lies on the edge";

    // A 12 × 12 picture: 4-point red caps around a green middle.
    std::vector<std::uint8_t> rgba(12 * 12 * 4);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            // The four by four middle is green and the rest red, so a pixel's colour tells which
            // part of the picture it was stretched from.
            const bool middle = x >= 4 && x < 8 && y >= 4 && y < 8;
            const size_t i = size_t(y * 12 + x) * 4;
            rgba[i] = middle ? 0 : 255;
            rgba[i + 1] = middle ? 255 : 0;
            rgba[i + 3] = 255;
        }
    auto view = make<ImageView>(Image::fromRGBA(12, 12, rgba).resizable({4, 4, 4, 4}));
    view->setFrame({0, 0, 100, 50});
    // In the 100 by 50 frame the middle runs from 4 to 96 across and from 4 to 46 down. Column 6
    // is the telling one: if the whole picture were scaled evenly, it would come from column 0 and
    // be red.
    const Pixels stretched(renderView(*view));
    EXPECT_EQ(stretched.at(2, 2)[0], 255);
    EXPECT_EQ(stretched.at(97, 47)[0], 255);
    EXPECT_EQ(stretched.at(50, 25)[1], 255) << "the middle stretches";
    EXPECT_EQ(stretched.at(6, 25)[1], 255) << "the caps keep their width";
    EXPECT_EQ(stretched.at(2, 25)[0], 255);
}

// A plate of one translucent colour, stretched from its caps to a tile's
// size at any position and density, is one colour across the joins of its
// nine parts: no row or column where two parts meet is lighter or darker.
TEST(Rendering, AStretchedPlateShowsNoSeamWhereItsCapsMeetItsMiddle)
{
    platform_test::application();
    std::vector<std::uint8_t> rgba(80 * 105 * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = 32;
        rgba[i + 1] = 46;
        rgba[i + 2] = 88;
        rgba[i + 3] = 240;
    }
    const Image plate = Image::fromRGBA(80, 105, rgba).resizable({10, 10, 10, 10});
    // Fractions in the position or the scale put the joins between two pixels. With the plate at
    // 0.5 and a cap of 10, the first join falls at 10.5, so both parts cover half of the same
    // pixel.
    const struct {
        Point at;
        Size size;
        double scale;
    } cases[] = {
        {{0, 0}, {315, 330}, 1},       {{0.5, 0.5}, {315, 330}, 1}, {{37.25, 12.75}, {315, 330}, 1},
        {{0.5, 0.5}, {315, 330}, 2},   {{3.3, 7.7}, {105, 120}, 2}, {{0, 0}, {144, 210}, 1.5},
        {{12.6, 1.4}, {144, 210}, 1},
    };
    for (const auto& c : cases) {
        auto root = make<View>(Rect{0, 0, 360, 360});
        root->setBackgroundColor(Color::rgb(22, 32, 62));
        auto view = make<ImageView>(plate);
        view->setFrame({c.at.x, c.at.y, c.size.width, c.size.height});
        root->addSubview(view);
        const Image shot = renderView(*root, c.scale);
        const Pixels p(shot);
        // Well inside the plate's outer pixels, across every join.
        const int x0 = int(std::ceil((c.at.x + 2) * c.scale));
        // The end is rounded down and left out of the loop. For a plate at 0.5 that is 315 wide,
        // columns 3 to 312 are looked at, which takes in the joins at 10.5 and 305.5 but not the
        // plate's soft outer edge.
        const int x1 = int(std::floor((c.at.x + c.size.width - 2) * c.scale));
        const int y0 = int(std::ceil((c.at.y + 2) * c.scale));
        const int y1 = int(std::floor((c.at.y + c.size.height - 2) * c.scale));
        // The centre lies in the stretched middle, far from the joins, and serves as the
        // reference. The plate is translucent over another colour, so a join painted twice moves
        // towards the plate's colour and a gap towards the background.
        const std::array<int, 4> middle = p.at((x0 + x1) / 2, (y0 + y1) / 2);
        int off = 0;
        std::string first;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const std::array<int, 4> q = p.at(x, y);
                // A total difference of 1 over the three colours is taken for rounding.
                if (std::abs(q[0] - middle[0]) + std::abs(q[1] - middle[1]) + std::abs(q[2] - middle[2]) > 1) {
                    // The count goes up for every bad pixel, but the text is kept for the first
                    // one, which tells where a seam starts.
                    if (off++ == 0)
                        first = std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(q[0]) + "," +
                                std::to_string(q[1]) + "," + std::to_string(q[2]);
                }
            }
        EXPECT_EQ(off, 0) << "plate at (" << c.at.x << ", " << c.at.y << ") " << c.size.width << " x "
                          << c.size.height << " at " << c.scale << "x; middle " << middle[0] << "," << middle[1]
                          << "," << middle[2] << ", first off " << first;
        // Picks out the one case at this height for saving. Comparing exactly works because the
        // value is copied unchanged from the table.
        if (c.scale == 1 && c.at.y == 12.75)
            keep(shot, "plate-joins.png");
    }
}

TEST(Rendering, ShadowsFallBelowAndRotatedTextStandsUp)
{
    platform_test::application();
    auto root = make<View>(Rect{0, 0, 200, 200});
    root->setBackgroundColor(Color::white(1));
    auto card = make<View>(Rect{40, 40, 60, 40});
    card->setBackgroundColor(Color::rgb(22, 31, 62));
    card->setCornerRadius(8);
    // The black shadow is moved 8 down and blurred by 6. The card ends at 80, so below it the
    // shadow shows from there to about 88.
    card->setShadow(Color::white(0), 0.8, {0, 8}, 6);
    root->addSubview(card);
    // Without a background the shadow follows what the view paints.
    auto holder = make<View>(Rect{40, 120, 60, 40});
    // The content fills just the left half of its holder, so a shadow cast by the holder's whole
    // frame would also show under the right half.
    auto content = make<View>(Rect{0, 0, 30, 40});
    content->setBackgroundColor(Color::rgb(22, 31, 62));
    holder->addSubview(content);
    holder->setShadow(Color::white(0), 0.8, {0, 8}, 6);
    root->addSubview(holder);
    auto label = make<Label>();
    label->setText("Brushes");
    label->setFont(Font::named("NeoSansW1G-Medium", 18));
    label->sizeToFit();
    label->setCenter({160, 100});
    // A quarter turn makes the text run upwards around the label's centre.
    label->setTransform(Transform::rotation(-std::numbers::pi / 2));
    root->addSubview(label);
    const Image picture = renderView(*root, 2.0);
    keep(picture, "shadow-and-rotated-text.png");
    const Pixels p(picture);
    // At scale 2 this is the point (70, 84), four below the card's edge. The pixel read next is
    // the point (70, 30), well above both the card and its lowered shadow.
    EXPECT_LT(p.at(140, 168)[0], 200) << "shadow below the card";
    EXPECT_EQ(p.at(140, 60)[0], 255) << "none above it";
    // The point (55, 164) is just under the content, which spans 40 to 70. The other pixel is the
    // point (90, 164), under the empty half and 20 away from the content.
    EXPECT_LT(p.at(110, 328)[0], 200) << "shadow below the painted part";
    EXPECT_GT(p.at(180, 328)[0], 250) << "none below the empty part";
    // Looks for dark pixels from x = 240 on, the point 120, which leaves the card, the holder and
    // their shadows out of the box. The bounds start inside out so that the first dark pixel sets
    // them all.
    int top = 400, bottom = -1, left = 400, right = -1;
    for (int y = 0; y < 400; ++y)
        for (int x = 240; x < 400; ++x)
            if (p.at(x, y)[0] < 128) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_GT(bottom - top, 2 * (right - left)) << "turned text is taller than wide";
}

/// The columns of `row` where alpha is at least `least`, as the first and
/// the last; (-1, -1) when none.
std::pair<int, int> alphaSpan(const Pixels& p, int row, int least)
{
    // Gaps between the two ends are not noticed: for "I I" the span runs from the left of the
    // first bar to the right of the second.
    int first = -1, last = -1;
    for (int x = 0; x < p.size.width; ++x)
        if (p.at(x, row)[3] >= least) {
            if (first < 0)
                first = x;
            last = x;
        }
    return {first, last};
}

TEST(Rendering, CanvasLetteringHasAHaloBesideItsGlyphsAndAGlowSpreadsAnyPicture)
{
    platform_test::application();
    TextStyle style;
    style.font = Font::named("NeoSansW1G-Medium", 28);
    style.maxLines = 0;
    // Wide enough that the halo beside the bar lies inside the picture.
    const char* text = "I I";
    TextFinish finish;
    finish.stroke = Color::white(1, 0.8);
    finish.strokeWidth = 28.0 / 60;
    finish.glow = Color::white(1, 0.7);
    finish.glowBlur = 2.8;
    const Image plain = renderText(text, style, {200, 100}, 1.0);
    const Image finished = renderText(text, style, {200, 100}, 1.0, finish);
    keep(finished, "canvas-lettering.png");
    // Equal sizes also let the checks below use the same coordinates in both pictures.
    ASSERT_EQ(plain.pixelSize(), finished.pixelSize()) << "the finish keeps the text's own size";
    const Pixels a(plain);
    const Pixels b(finished);
    // The middle row crosses the upright bars of both letters.
    const int row = a.size.height / 2;
    const auto [glyphStart, glyphEnd] = alphaSpan(a, row, 128);
    ASSERT_GE(glyphStart, 0);
    // Walks right to the last solid column of the first bar. Stopping at the end of the whole span
    // keeps the look ahead inside the picture.
    int barEnd = glyphStart;
    while (barEnd < glyphEnd && a.at(barEnd + 1, row)[3] >= 128)
        ++barEnd;
    ASSERT_LT(barEnd + 4, glyphEnd) << "a space between the bars";
    // Right of the first bar: nothing in the plain text, a faint halo in the finished.
    int plainBeside = 0, halo = 0;
    // The column right next to the bar is skipped, as it may hold the bar's own soft edge; the two
    // after it are empty in the plain text.
    for (int x = barEnd + 2; x <= barEnd + 3; ++x) {
        plainBeside = std::max(plainBeside, a.at(x, row)[3]);
        halo = std::max(halo, b.at(x, row)[3]);
    }
    EXPECT_EQ(plainBeside, 0);
    EXPECT_GT(halo, 8) << "the glow lies beside the glyph";
    EXPECT_LT(halo, 200) << "and is fainter than it";
    const auto [strokedStart, strokedEnd] = alphaSpan(b, row, 128);
    EXPECT_LE(strokedStart, glyphStart) << "the outline widens the glyph";

    // Any picture: a white square gets a halo round it of the glow's colour.
    QImage square(40, 40, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    for (int y = 15; y < 25; ++y)
        for (int x = 15; x < 25; ++x)
            square.setPixel(x, y, qRgba(255, 255, 255, 255));
    // The square covers 15 to 24, so column 13 is two pixels outside it and column 2 is thirteen
    // outside, beyond the reach of a blur of 4.
    const Pixels glowing(withGlow(imageFromQt(square), 4, Color::white(1)));
    EXPECT_EQ(glowing.at(20, 20)[3], 255) << "the picture stays over its glow";
    EXPECT_GT(glowing.at(13, 20)[3], 40) << "two pixels out";
    EXPECT_EQ(glowing.at(2, 20)[3], 0) << "far out";
}

TEST(Rendering, PatternedLabelsTakeTheirColourFromThePicture)
{
    platform_test::application();
    // Red over the top half of a line, blue under it.
    QImage pattern(4, 40, QImage::Format_ARGB32_Premultiplied);
    // The pattern is as tall as the label, with its change of colour at row 20, halfway down the
    // line.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 4; ++x)
            pattern.setPixel(x, y, y < 20 ? qRgba(255, 0, 0, 255) : qRgba(0, 0, 255, 255));
    auto label = make<Label>(Rect{0, 0, 60, 40});
    label->setText("II");
    label->setFont(Font::named("NeoSansW1G-Medium", 36));
    label->setAlignment(TextAlignment::KCenter);
    label->setTextPattern(imageFromQt(pattern));
    const Pixels p(renderView(*label, 1.0));
    int red = 0, blue = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            const auto c = p.at(x, y);
            // Pixels at the edges of the letters are partly covered and would blur the colour
            // test, so nearly opaque ones alone are counted.
            if (c[3] < 200)
                continue;
            // Rows 18 to 22 belong to neither count, which leaves room for a soft change from red
            // to blue.
            if (y < 18)
                red += c[0] > 200 && c[2] < 60;
            if (y > 22)
                blue += c[2] > 200 && c[0] < 60;
        }
    EXPECT_GT(red, 10) << "the tops of the letters are red";
    EXPECT_GT(blue, 10) << "their feet blue";
}

TEST(Rendering, ShapesFillStrokeAndGrowAlongTheirLength)
{
    platform_test::application();
    auto shape = make<ShapeView>(Rect{0, 0, 100, 20});
    shape->setPath(Path().moveTo({0, 10}).lineTo({100, 10}));
    shape->setStrokeColor(Color{1, 0, 0, 1});
    shape->setLineWidth(4);
    // The line is 100 long, so half of it ends at x = 50: column 25 is painted and column 75 is
    // still empty.
    shape->setStrokeEnd(0.5);
    const Pixels half(renderView(*shape));
    EXPECT_EQ(half.at(25, 10)[0], 255);
    EXPECT_EQ(half.at(75, 10)[3], 0) << "the second half is not drawn yet";
    shape->setStrokeEnd(1);
    // Ten on and ten off, so column 5 falls in the first dash and column 15 in the first gap.
    shape->setLineDash({10, 10});
    const Pixels dashed(renderView(*shape));
    EXPECT_EQ(dashed.at(5, 10)[0], 255);
    EXPECT_EQ(dashed.at(15, 10)[3], 0);
    auto disc = make<ShapeView>(Rect{0, 0, 40, 40});
    disc->setPath(Path().addEllipse({0, 0, 40, 40}));
    disc->setFillColor(Color{0, 1, 0, 1});
    // The corner pixel (1, 1) is about 26 from the centre and the radius is 20, so it must stay
    // empty.
    const Pixels filled(renderView(*disc));
    EXPECT_EQ(filled.at(20, 20)[1], 255);
    EXPECT_EQ(filled.at(1, 1)[3], 0);
}

}  // namespace

namespace {

/// Places its one subview where `place` says at each layout, as a tile does
/// once its picture has come.
class PlacingView : public View {
public:
    std::shared_ptr<View> child = make<View>();
    // Changing this moves nothing by itself. The child follows at the next layout, so a caller
    // sets it and then asks for one with setNeedsLayout.
    Rect place;
    void layoutSubviews() override { child->setFrame(place); }
};

/// Runs the main loop until the window has painted, or a few seconds of real time.
void paintPending(Window& window)
{
    bool painted = false;
    window.onPainted = [&] { painted = true; };
    // The time limit keeps a window that does not paint from hanging the test. Running out is not
    // reported here; the pixel comparison afterwards shows it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline && !painted)
        platform::RunLoop::main().processPending();
    // Areas asked for while painting are painted in a second pass.
    for (int i = 0; i < 20; ++i)
        platform::RunLoop::main().processPending();
    // The handler refers to a local variable of this function, so it has to go before the function
    // returns.
    window.onPainted = nullptr;
}

// One way of moving the view. The name becomes the last part of the test's name, so it must be
// unique and free of spaces.
struct MoveCase {
    const char* name;
    bool hiddenBefore;   // shown at the same time as it moves
    bool duringLayout;   // moved by its superview's layout rather than straight away
};

class Repainting : public testing::TestWithParam<MoveCase> {};

TEST_P(Repainting, AMovedViewIsPaintedWhereItGoesAndWipedWhereItWas)
{
    const MoveCase& c = GetParam();
    platform_test::application();
    Window window({300, 200});
    auto content = make<PlacingView>();
    content->setFrame({0, 0, 300, 200});
    content->setBackgroundColor(Color::rgb(22, 31, 62));
    content->child->setBackgroundColor(Color::white(1));
    // A child that starts hidden leaves nothing to wipe at its first place, but showing it later
    // asks for a repaint there before the layout moves it.
    content->child->setHidden(c.hiddenBefore);
    content->place = {4, 4, 30, 20};
    content->addSubview(content->child);
    window.rootView().addSubview(content);
    window.show();
    paintPending(window);
    // The first paint of a new window leaves what was asked before it for a
    // second; after that, only what changes is painted.
    window.invalidate({0, 0, 1, 1});
    paintPending(window);

    if (c.hiddenBefore)
        content->child->setHidden(false);
    const Rect there{200, 140, 40, 30};
    // Either way the view ends in the same frame. In the layout case it still stands at its old
    // place when the repaint is asked for, and moves during the pass that follows.
    if (c.duringLayout) {
        content->place = there;
        content->setNeedsLayout();
    } else {
        content->child->setFrame(there);
    }
    paintPending(window);

    // The first picture holds what the successive paints left on the window, the second draws
    // everything afresh. An area that should have been repainted and was not differs between them.
    const Pixels shown(window.shownImage());
    const Pixels whole(window.renderToImage());
    // A difference in size has to end the test here, because the reads below use the same
    // coordinates in both.
    ASSERT_EQ(shown.size, whole.size);
    // This lies inside the new frame, 200 to 240 by 140 to 170, and (10, 10) inside the old one.
    // They tell which of the two went wrong; the comparison of all bytes then finds stray strips
    // elsewhere.
    EXPECT_EQ(shown.at(220, 155), whole.at(220, 155)) << "where it went";
    EXPECT_EQ(shown.at(10, 10), whole.at(10, 10)) << "where it was";
    EXPECT_EQ(shown.rgba, whole.rgba);
}

// The cases are a plain move, a move by layout, and a view that is shown and moved by layout in
// one go.
INSTANTIATE_TEST_SUITE_P(Rendering, Repainting,
                         testing::Values(MoveCase{"Moved", false, false}, MoveCase{"MovedByLayout", false, true},
                                         MoveCase{"ShownAndMovedByLayout", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
