// The illustrated help: the chapters' pages on each device, the element
// maker's sizes, a page laying itself out again, and the viewer's paging,
// turning and closing.

#include "help/help_maker.h"
#include "help/help_page_id.h"
#include "help/help_page_view.h"
#include "help/help_page_viewer.h"
#include "help/help_ui_element_maker.h"
#include "platform/harness.h"
#include "platform/localization.h"
#include "platform/ui/image.h"
#include "resources/bundle.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using help::HelpMaker;
using help::HelpPageViewer;

constexpr ui::Rect kTablet{0, 0, 1280, 800};
constexpr ui::Rect kPhone{0, 0, 375, 667};

struct ChapterCase {
    PhotoEditorMenuType menu;
    int tabletPages;
    int phonePages;
};

constexpr ChapterCase kChapters[] = {
    {PhotoEditorMenuType::KDesktop, 1, 1},     {PhotoEditorMenuType::KRetouch, 2, 2},
    {PhotoEditorMenuType::KClonestamp, 2, 3},  {PhotoEditorMenuType::KMagicCrop, 3, 3},
    {PhotoEditorMenuType::KFilters, 3, 3},     {PhotoEditorMenuType::KMoveMe, 4, 5},
    {PhotoEditorMenuType::KToneAndColor, 1, 1}, {PhotoEditorMenuType::KTextures, 4, 4},
    {PhotoEditorMenuType::KFrames, 2, 2},
};

TEST(HelpChapters, EachMenuHasItsPagesOnTheTabletAndThePhone)
{
    platform::Harness harness;
    for (const ChapterCase& c : kChapters) {
        for (const bool tablet : {true, false}) {
            const auto viewer = HelpMaker::getMenuHelp(c.menu, tablet ? kTablet : kPhone, tablet);
            ASSERT_NE(viewer, nullptr) << static_cast<int>(c.menu);
            const int expected = tablet ? c.tabletPages : c.phonePages;
            EXPECT_EQ(viewer->getPageNumber(), expected) << static_cast<int>(c.menu) << (tablet ? " tablet" : " phone");
            EXPECT_EQ(viewer->pageControl().alpha(), expected < 2 ? 0 : 1) << "dots show with two pages or more";
            EXPECT_EQ(viewer->view().alpha(), 1);
            for (int i = 0; i < viewer->getPageNumber(); ++i)
                EXPECT_EQ(viewer->page(i)->frame().x, i * (tablet ? kTablet : kPhone).width);
        }
    }
    for (const PhotoEditorMenuType none : {PhotoEditorMenuType::KNone, PhotoEditorMenuType::KFirstScreen,
                                           PhotoEditorMenuType::KBrushes, static_cast<PhotoEditorMenuType>(12)})
        EXPECT_EQ(HelpMaker::getMenuHelp(none, kTablet, true), nullptr) << static_cast<int>(none);
    help::HelpChapter chapter(PhotoEditorMenuType::KRetouch, kTablet, true);
    EXPECT_EQ(chapter.getPageById(-1), nullptr);
    EXPECT_EQ(chapter.getPageById(2), nullptr);
}

TEST(HelpChapters, MoveMeOnAPhoneShowsTheObjectPageBeforeTheObjectPanelPage)
{
    platform::Harness harness;
    const auto phone = HelpMaker::getMenuHelp(PhotoEditorMenuType::KMoveMe, kPhone, false);
    ASSERT_EQ(phone->getPageNumber(), 5);
    EXPECT_TRUE(phone->page(3)->shows("object")) << "the selected object and its balloons";
    EXPECT_FALSE(phone->page(3)->shows("layer_caption"));
    EXPECT_TRUE(phone->page(4)->shows("layer_caption")) << "the object panel's captions come last";
    EXPECT_FALSE(phone->page(4)->shows("object"));

    const auto tablet = HelpMaker::getMenuHelp(PhotoEditorMenuType::KMoveMe, kTablet, true);
    ASSERT_EQ(tablet->getPageNumber(), 4);
    EXPECT_TRUE(tablet->page(3)->shows("object"));
    EXPECT_TRUE(tablet->page(3)->shows("layer_caption"));
    EXPECT_TRUE(tablet->page(3)->shows("hand_label"));

    // The panels' buttons stand on the plate the program draws them on:
    // its size, with the button's own picture centred on it.
    for (const auto& [page, id] : {std::pair{2, "optimize"}, {2, "copy"}, {3, "merge"}, {3, "move_to"}}) {
        const auto* plate = dynamic_cast<const ui::ImageView*>(tablet->page(page)->element(id));
        ASSERT_NE(plate, nullptr) << id;
        ASSERT_EQ(plate->subviews().size(), 1u) << id;
        const auto* picture = dynamic_cast<const ui::ImageView*>(plate->subviews().front().get());
        ASSERT_NE(picture, nullptr) << id;
        EXPECT_GT(plate->frame().width, picture->frame().width) << id;
        EXPECT_NEAR(picture->frame().x + picture->frame().width / 2, plate->bounds().width / 2, 0.5) << id;
        EXPECT_NEAR(picture->frame().y + picture->frame().height / 2, plate->bounds().height / 2, 0.5) << id;
    }
}

TEST(HelpElementMaker, CaptionsHugOneLineAndTextBoxesWrapOnlyWhatIsLong)
{
    platform::Harness harness;
    for (const bool tablet : {true, false}) {
        help::HelpUIElementMaker::releaseSharedHelpLabelMaker();
        const help::HelpUIElementMaker& maker = help::HelpUIElementMaker::sharedHelpLabelMaker(tablet);
        EXPECT_DOUBLE_EQ(maker.getFontSize(), tablet ? 14.0 : 9.1);
        const ui::Font font = maker.getFont();

        const auto caption = maker.createLabel({0, 12, 300, 40}, "Undo");
        EXPECT_EQ(caption->frame().origin(), (ui::Point{0, 12}));
        EXPECT_NEAR(caption->frame().width, font.width("Undo") + 20, 0.01) << "the given width does not matter";
        EXPECT_NEAR(caption->frame().height, font.lineHeight(), 0.01);

        const std::string shortText = "Eraser";
        const auto hugging = maker.createTexView({0, 0, 400, 100}, shortText);
        EXPECT_NEAR(hugging->frame().width, font.width(shortText) + 20, 0.01);
        const std::string longText = "Tap the button and swipe right or left to determine the Brush or Eraser radius";
        const auto wrapped = maker.createTexView({0, 0, 120, 100}, longText);
        EXPECT_EQ(wrapped->frame().width, 120) << "a long text keeps the given width";
        EXPECT_GT(wrapped->frame().height, 2 * font.lineHeight()) << "and wraps onto more lines";

        const auto balloon = maker.createInfoElement("pinch.png", "Pinch", {5, 6, 300, 80});
        ASSERT_EQ(balloon->subviews().size(), 2u);
        const ui::Rect icon = balloon->subviews()[0]->frame();
        const ui::Rect box = balloon->subviews()[1]->frame();
        EXPECT_GT(icon.width, 0) << "the gesture picture is in the bundle";
        EXPECT_EQ(box.x, icon.width + 2);
        EXPECT_EQ(balloon->frame().width, box.x + box.width) << "the balloon hugs its text";
        EXPECT_EQ(balloon->frame().height, std::max(icon.height, box.height));
    }
    help::HelpUIElementMaker::releaseSharedHelpLabelMaker();
}

/// Whether a picture shows anything: the help pictures are cut from the
/// running program, and a control that did not show leaves a clear pixel.
bool showsSomething(const ui::Image& image)
{
    const std::vector<std::uint8_t> rgba = image.toRGBA();
    for (std::size_t i = 3; i < rgba.size(); i += 4)
        if (rgba[i] > 0)
            return true;
    return false;
}

/// The right edge of an element in its page.
double rightEdge(const help::HelpPageView& page, const char* id) { return page.element(id)->frame().x + page.element(id)->frame().width; }

/// Every page of every chapter on both devices, in the window's first
/// size, with where it is for failure messages.
void forEachPage(const std::function<void(help::HelpPageView& page, const ui::Rect& screen, const std::string& where)>& check)
{
    // The texts as the program shows them.
    platform::Localization::shared().load(resources::bundleDirectory() / "strings", {"en"});
    for (const bool tablet : {true, false}) {
        const ui::Rect screen = tablet ? kTablet : kPhone;
        for (const ChapterCase& c : kChapters) {
            help::HelpChapter chapter(c.menu, screen, tablet);
            for (int i = 0; i < chapter.getPageNumber(); ++i)
                check(*chapter.getPageById(i), screen,
                      "page " + std::to_string(i + 1) + " of menu " + std::to_string(static_cast<int>(c.menu)) +
                          (tablet ? " (tablet)" : " (phone)"));
        }
        for (const help::HelpPageId id : help::kPagesOutsideChapters) {
            help::HelpPageView page(screen, help::helpPageRows(id), tablet);
            check(page, screen,
                  "unlisted page " + std::to_string(static_cast<int>(id)) + (tablet ? " (tablet)" : " (phone)"));
        }
    }
}

TEST(HelpPages, EveryElementStaysOnItsPageAndFollowsANewFrame)
{
    platform::Harness harness;
    forEachPage([](help::HelpPageView& page, const ui::Rect& screen, const std::string& where) {
        EXPECT_EQ(page.unplacedReads(), 0) << where << ": a rule reads an element placed after it";
        for (const auto& element : page.subviews()) {
            if (element->isHidden() || element->alpha() == 0)
                continue;
            const ui::Rect f = element->frame();
            EXPECT_GT(f.width, 0) << where;
            if (const auto* picture = dynamic_cast<const ui::ImageView*>(element.get())) {
                const ui::Size own = picture->image().size();
                EXPECT_TRUE(own.width > 1 && own.height > 1 && showsSomething(picture->image()))
                    << where << ": a picture with nothing in it, " << own.width << " x " << own.height;
            }
            EXPECT_GE(f.x, -1) << where;
            EXPECT_GE(f.y, -1) << where;
            EXPECT_LE(f.x + f.width, screen.width + 1) << where;
            EXPECT_LE(f.y + f.height, screen.height + 1) << where;
        }
        // Turned, the photo is centred again (on a phone on its side it may
        // stand aside for a corner ring) and the panel stays at the corner.
        const ui::Rect turned{0, 0, screen.height, screen.width};
        page.changeFrame(turned);
        const ui::Rect photo = page.element("photo")->frame();
        if (page.isTablet()) {
            EXPECT_NEAR(photo.x + photo.width / 2, turned.width / 2, 0.5) << where;
        }
        EXPECT_NEAR(photo.y + photo.height / 2, turned.height / 2, 0.5) << where;
        EXPECT_EQ(page.element("panel")->frame().origin(), (ui::Point{0, 0})) << where;
        EXPECT_EQ(page.subviews().front()->frame(), turned) << "the backdrop fills the page";
        EXPECT_EQ(page.unplacedReads(), 0) << where;
    });
}

/// A page's texts and pictures, in page points. A balloon's icon points at
/// what it explains and may lie on it; its text box counts as a text, and
/// may lie on the picture its icon is on. The photo is what the balloons
/// explain, and lies under them by design; so does the tool's ring in the
/// bottom-left corner, whose captions stand on its arc beside its items.
struct PageContents {
    struct Text {
        ui::Rect frame;
        std::string text;
        /// A balloon's icon; empty for a caption or a text box.
        ui::Rect icon;
    };
    struct Picture {
        ui::Rect frame;
        const ui::ImageView* view;
    };
    std::vector<Text> texts;
    std::vector<Picture> pictures;
};

std::string labelText(const ui::View& view)
{
    if (const auto* label = dynamic_cast<const ui::Label*>(&view))
        return label->text();
    for (const auto& child : view.subviews())
        if (std::string text = labelText(*child); !text.empty())
            return text;
    return {};
}

PageContents contentsOf(const help::HelpPageView& page)
{
    PageContents contents;
    const ui::View* photo = page.element("photo");
    const ui::View* menu = page.element("menu");
    for (std::size_t i = 1; i < page.subviews().size(); ++i) {
        const auto& element = page.subviews()[i];
        if (element->isHidden() || element->alpha() == 0)
            continue;
        const ui::Rect f = element->frame();
        if (const auto* picture = dynamic_cast<const ui::ImageView*>(element.get())) {
            if (element.get() != photo && element.get() != menu)
                contents.pictures.push_back({f, picture});
            continue;
        }
        const auto& children = element->subviews();
        if (children.size() == 2 && dynamic_cast<const ui::ImageView*>(children[0].get())) {
            const ui::Rect box = children[1]->frame();
            const ui::Rect icon = children[0]->frame();
            contents.texts.push_back({{f.x + box.x, f.y + box.y, box.width, box.height},
                                      labelText(*children[1]),
                                      {f.x + icon.x, f.y + icon.y, icon.width, icon.height}});
        } else {
            contents.texts.push_back({f, labelText(*element)});
        }
    }
    return contents;
}

/// The brightness above which a picture's pixel belongs to what it shows
/// (items, icons, captions, lines) rather than to the dark plate of a menu,
/// which a caption beside a ring's item may cross.
constexpr std::uint8_t kDrawnBrightness = 150;

/// How many of the picture's drawn pixels lie under `r`; the picture is
/// drawn stretched to its frame.
int visiblePixelsUnder(const PageContents::Picture& picture, const ui::Rect& r)
{
    const ui::Image& image = picture.view->image();
    const auto px = image.pixelSize();
    const std::vector<std::uint8_t> rgba = image.toRGBA();
    const ui::Rect f = picture.frame;
    if (px.width <= 0 || px.height <= 0 || f.width <= 0 || f.height <= 0)
        return 0;
    const double sx = px.width / f.width;
    const double sy = px.height / f.height;
    const int x0 = std::max(0, static_cast<int>(std::floor((r.x - f.x) * sx)));
    const int x1 = std::min(px.width, static_cast<int>(std::ceil((r.x + r.width - f.x) * sx)));
    const int y0 = std::max(0, static_cast<int>(std::floor((r.y - f.y) * sy)));
    const int y1 = std::min(px.height, static_cast<int>(std::ceil((r.y + r.height - f.y) * sy)));
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * px.width + x) * 4];
                p[3] > 96 && std::max({p[0], p[1], p[2]}) > kDrawnBrightness)
                ++count;
    return count;
}

bool overlaps(const ui::Rect& a, const ui::Rect& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

/// `r` less `by` points on every side.
ui::Rect inset(const ui::Rect& r, double by) { return {r.x + by, r.y + by, r.width - 2 * by, r.height - 2 * by}; }

TEST(HelpPages, NoTextCoversAnotherTextOrAPictureUprightOrTurned)
{
    platform::Harness harness;
    forEachPage([](help::HelpPageView& page, const ui::Rect& screen, const std::string& upright) {
        for (const bool turned : {false, true}) {
            if (turned)
                page.changeFrame({0, 0, screen.height, screen.width});
            const std::string where = upright + (turned ? ", turned" : "");
            const PageContents contents = contentsOf(page);
            for (std::size_t a = 0; a < contents.texts.size(); ++a) {
                const ui::Rect text = inset(contents.texts[a].frame, 1);
                for (std::size_t b = a + 1; b < contents.texts.size(); ++b)
                    EXPECT_FALSE(overlaps(text, contents.texts[b].frame))
                        << where << ": \"" << contents.texts[a].text << "\" and \"" << contents.texts[b].text << "\"";
                for (const PageContents::Picture& picture : contents.pictures) {
                    if (overlaps(contents.texts[a].icon, picture.frame))
                        continue;
                    EXPECT_EQ(visiblePixelsUnder(picture, text), 0)
                        << where << ": \"" << contents.texts[a].text << "\" covers the picture at " << picture.frame.x
                        << ", " << picture.frame.y << " (" << picture.frame.width << " x " << picture.frame.height << ")";
                }
            }
        }
    });
}

/// How many pixels of `picture` that are not clear lie under `r`; the
/// picture is drawn stretched to its frame.
int drawnPixelsUnder(const ui::ImageView& picture, const ui::Rect& r)
{
    const ui::Image& image = picture.image();
    const auto px = image.pixelSize();
    const std::vector<std::uint8_t> rgba = image.toRGBA();
    const ui::Rect f = picture.frame();
    int count = 0;
    for (int y = 0; y < px.height; ++y)
        for (int x = 0; x < px.width; ++x) {
            const double pageX = f.x + (x + 0.5) * f.width / px.width;
            const double pageY = f.y + (y + 0.5) * f.height / px.height;
            if (rgba[(static_cast<std::size_t>(y) * px.width + x) * 4 + 3] > 8 && pageX > r.x &&
                pageX < r.x + r.width && pageY > r.y && pageY < r.y + r.height)
                ++count;
        }
    return count;
}

/// Whether `text` names a pinch or a finger, the gestures a mouse has not.
bool namesATouchGesture(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text.find("pinch") != std::string::npos || text.find("finger") != std::string::npos;
}

TEST(HelpPages, EveryTouchGestureTheyTeachComesWithTheMousesWay)
{
    platform::Harness harness;
    platform::Localization::shared().load(resources::bundleDirectory() / "strings", {"en"});
    int checked = 0;
    for (const bool tablet : {true, false}) {
        for (int id = 0; id <= static_cast<int>(help::HelpPageId::KTextureHelpPage4); ++id) {
            const auto rows = help::helpPageRows(static_cast<help::HelpPageId>(id));
            const help::HelpPageView page(tablet ? kTablet : kPhone, rows, tablet);
            for (const help::HelpRow& row : rows) {
                const bool pinchIcon = row.picture && std::string_view(row.picture).starts_with("pinch");
                if (!row.text || (!namesATouchGesture(row.text) && !pinchIcon))
                    continue;
                const ui::View* shown = page.element(row.id);
                if (!shown)
                    continue;
                const std::string text = labelText(*shown);
                EXPECT_TRUE(text.find("wheel") != std::string::npos || text.find("Ctrl + drag") != std::string::npos ||
                            text.find("mouse") != std::string::npos)
                    << "page " << id << (tablet ? " (tablet)" : " (phone)") << ": \"" << text << "\"";
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 20);
}

TEST(HelpPages, TheCornerRingsLeaveThePhotoClearUprightOrTurned)
{
    platform::Harness harness;
    forEachPage([](help::HelpPageView& page, const ui::Rect& screen, const std::string& upright) {
        for (const bool turned : {false, true}) {
            if (turned)
                page.changeFrame({0, 0, screen.height, screen.width});
            const ui::Rect photo = page.element("photo")->frame();
            for (const char* corner : {"menu", "list"}) {
                if (const auto* ring = dynamic_cast<const ui::ImageView*>(page.element(corner));
                    ring && page.shows(corner)) {
                    EXPECT_EQ(drawnPixelsUnder(*ring, photo), 0)
                        << upright << (turned ? ", turned" : "") << ": the " << corner << " ring";
                }
            }
        }
    });
}

TEST(HelpPages, AWrappedTextStandsInForACaptionThatWouldLeaveThePage)
{
    platform::Harness harness;
    const auto rows = help::helpPageRows(help::HelpPageId::KRetouchHelpPage0);
    help::HelpPageView page({0, 0, 1280, 800}, rows, true);
    EXPECT_TRUE(page.shows("eraser"));
    EXPECT_FALSE(page.shows("eraser_box"));
    // A page narrower than the caption's right edge.
    const double narrow = rightEdge(page, "eraser") - 1;
    page.changeFrame({0, 0, narrow, 800});
    EXPECT_FALSE(page.shows("eraser"));
    EXPECT_TRUE(page.shows("eraser_box"));
    EXPECT_EQ(page.element("eraser_box")->frame().origin(), page.element("eraser")->frame().origin());
    page.changeFrame({0, 0, 1280, 800});
    EXPECT_TRUE(page.shows("eraser")) << "a wider page brings the caption back";
}

class RecordingDelegate final : public help::HelpPageViewerDelegate {
public:
    void onStartHidePageViewer(int seconds) override { calls.push_back(seconds); }
    std::vector<int> calls;
};

TEST(HelpViewer, PagesTurnByKeysAndWheelAndStayInsideTheStripWhenTheWindowTurns)
{
    platform::Harness harness;
    ui::Window& window = harness.makeWindow({1280, 800});
    auto viewer = HelpMaker::getMenuHelp(PhotoEditorMenuType::KTextures, kTablet, true);
    window.rootView().addSubview(viewer->viewPointer());
    ASSERT_EQ(viewer->getPageNumber(), 4);

    viewer->setActivePage(4);
    EXPECT_EQ(viewer->activePage(), 0) << "out of range changes nothing";
    viewer->handleKey({ui::Key::KRight});
    harness.settle(2, 0.2);
    EXPECT_EQ(viewer->activePage(), 1);
    EXPECT_EQ(viewer->pageControl().currentPage(), 1);
    harness.wheel({640, 400}, -1);
    harness.settle(2, 0.2);
    EXPECT_EQ(viewer->pageControl().currentPage(), 2) << "a turn of the wheel is a page";
    viewer->handleKey({ui::Key::KEnd});
    harness.settle(2, 0.2);
    EXPECT_EQ(viewer->activePage(), 3);
    viewer->handleKey({ui::Key::KRight});
    harness.settle(2, 0.2);
    EXPECT_EQ(viewer->activePage(), 3) << "the last page is the last";
    EXPECT_TRUE(viewer->handleKey({ui::Key::KLetter, "b"})) << "other keys are taken too";

    // The dots follow the offset: the page whose half is nearest.
    ui::ScrollView& strip = viewer->scrollView();
    strip.setContentOffset({1.5 * 1280, 0});
    EXPECT_EQ(viewer->pageControl().currentPage(), 2);
    strip.setContentOffset({1.49 * 1280, 0});
    EXPECT_EQ(viewer->pageControl().currentPage(), 1);
    strip.setContentOffset({3 * 1280, 0});

    // On the last page the window narrows and widens: the strip stays on it.
    for (const ui::Size size : {ui::Size{1024, 720}, ui::Size{1600, 1000}, ui::Size{800, 1280}}) {
        window.resize(size);
        viewer->rotateTo(size);
        harness.settle(2, 0.2);
        EXPECT_EQ(viewer->activePage(), 3);
        EXPECT_DOUBLE_EQ(strip.contentOffset().x, 3 * size.width);
        EXPECT_LE(strip.contentOffset().x, strip.maximumOffset().x) << "never past the last page";
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(viewer->page(i)->frame(), (ui::Rect{i * size.width, 0, size.width, size.height}));
            // Centred in height; sideways it may stand aside for a corner ring.
            const ui::Rect photo = viewer->page(i)->element("photo")->frame();
            EXPECT_NEAR(photo.y + photo.height / 2, size.height / 2, 0.5) << "the page laid itself out again";
            EXPECT_TRUE(photo.x >= 0 && photo.x + photo.width <= size.width) << "the page laid itself out again";
        }
    }
}

TEST(HelpViewer, ATapFadesTheHelpOutOverASecondAndTellsTheHost)
{
    platform::Harness harness;
    ui::Window& window = harness.makeWindow({1280, 800});
    auto viewer = HelpMaker::getMenuHelp(PhotoEditorMenuType::KRetouch, kTablet, true);
    RecordingDelegate delegate;
    viewer->setDelegate(&delegate);
    window.rootView().addSubview(viewer->viewPointer());
    harness.tap({640, 500});
    harness.advance(0.1);
    ASSERT_EQ(delegate.calls, std::vector<int>{1});
    EXPECT_TRUE(viewer->isClosing());
    harness.advance(0.4);
    EXPECT_GT(viewer->view().presentation().alpha, 0.05) << "still fading";
    harness.advance(0.7);
    EXPECT_EQ(viewer->view().presentation().alpha, 0);
    harness.tap({640, 500});
    harness.advance(0.1);
    EXPECT_EQ(delegate.calls.size(), 1u) << "closing once";
}

}  // namespace

TEST(HelpPictures, TheListPicturesHaveNoPinholesWhereACaptionMatchedThePhotoUnderIt)
{
    // The list pictures are cut from the running program over a photo: a
    // light caption over the light edge of a framed photo must stay whole,
    // with no clear pixel closed in by the control on every side.
    const std::filesystem::path bundle = resources::bundleDirectory();
    for (const char* name : {"frames_list_menu", "textures_list_menu_img", "tiny_planet_effect_menu_img",
                             "tiny_planet_effect_menu_hide_img"})
        for (const char* device : {"~ipad", ""}) {
            const std::filesystem::path file = bundle / (std::string(name) + device + ".png");
            SCOPED_TRACE(file.string());
            if (!std::filesystem::exists(file))
                continue;
            const ui::Image picture = ui::Image::fromFile(file);
            const std::vector<std::uint8_t> rgba = picture.toRGBA();
            const int w = picture.pixelSize().width;
            const int h = picture.pixelSize().height;
            const auto solid = [&](int x, int y) {
                return x >= 0 && y >= 0 && x < w && y < h && rgba[(static_cast<std::size_t>(y) * w + x) * 4 + 3] >= 200;
            };
            const auto closedIn = [&](int x, int y, int dx, int dy) {
                bool before = false;
                bool after = false;
                for (int s = 1; s <= 2; ++s) {
                    before = before || solid(x - s * dx, y - s * dy);
                    after = after || solid(x + s * dx, y + s * dy);
                }
                return before && after;
            };
            int pinholes = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (rgba[(static_cast<std::size_t>(y) * w + x) * 4 + 3] == 0 && closedIn(x, y, 1, 0) &&
                        closedIn(x, y, 0, 1))
                        ++pinholes;
            EXPECT_EQ(pinholes, 0);
        }
}

TEST(HelpPictures, ApplyAndTheCornerRingsStandAloneTheCropPhotoIsCentredAndTheHistoryCaptionClearsThePhoto)
{
    platform::Harness harness;
    // The Apply button, cut from over a ring's disc, keeps nothing of the
    // disc round it: its picture's corners are clear.
    const std::filesystem::path bundle = resources::bundleDirectory();
    for (const char* device : {"~ipad", ""}) {
        const std::filesystem::path file = bundle / (std::string("apply_simple_help") + device + ".png");
        SCOPED_TRACE(file.string());
        const ui::Image picture = ui::Image::fromFile(file);
        ASSERT_FALSE(picture.isNull());
        const std::vector<std::uint8_t> rgba = picture.toRGBA();
        const int w = picture.pixelSize().width;
        const int h = picture.pixelSize().height;
        const int reach = std::max(1, std::min(w, h) / 8);
        int drawn = 0;
        for (const auto& [cx, cy] : {std::pair{0, 0}, {w - reach, 0}, {0, h - reach}, {w - reach, h - reach}})
            for (int y = cy; y < cy + reach; ++y)
                for (int x = cx; x < cx + reach; ++x)
                    drawn += rgba[(static_cast<std::size_t>(y) * w + x) * 4 + 3] > 16;
        EXPECT_EQ(drawn, 0) << "pixels drawn in the corners round the button";
    }

    // A quarter ring in a corner is as tall as it is wide: a picture much
    // taller or wider holds something else the cut caught (the crop frame's
    // corner, a piece of the photo over the filter's ring on the phone).
    for (const char* name : {"tilt_shift_menu_img", "vignette_effect_menu_img", "tiny_planet_menu_img",
                             "magic_crop_manu", "clone_stamp_menu", "retouch_menu", "moveme_menu1", "moveme_menu2",
                             "adjust_menu", "textures_menu_color_img", "textures_menu_tilt_shift_img", "frames_menu"})
        for (const char* device : {"~ipad", ""}) {
            const std::filesystem::path file = bundle / (std::string(name) + device + ".png");
            const ui::Image picture = ui::Image::fromFile(file);
            ASSERT_FALSE(picture.isNull()) << file.string();
            const double w = picture.pixelSize().width;
            const double h = picture.pixelSize().height;
            EXPECT_NEAR(h / w, 1.0, 0.08) << file.string() << ": " << w << " x " << h;
        }

    // The Magic Crop ring's picture holds the ring alone, so that nothing
    // of it reaches the photo's rows and the photo stays centred; and the
    // main page's lowest menu caption ends above its photo.
    platform::Localization::shared().load(resources::bundleDirectory() / "strings", {"en"});
    for (const bool tablet : {true, false}) {
        const ui::Rect screen = tablet ? kTablet : kPhone;
        const std::string where = tablet ? "tablet" : "phone";
        for (const help::HelpPageId id : {help::HelpPageId::KMagicCropHelpPage0, help::HelpPageId::KMagicCropHelpPage1,
                                          help::HelpPageId::KMagicCropHelpPage2}) {
            help::HelpPageView page(screen, help::helpPageRows(id), tablet);
            const ui::Rect photo = page.element("photo")->frame();
            EXPECT_NEAR(photo.x + photo.width / 2, screen.width / 2, 0.5) << where;
        }
    }
    // The main page's menu captions end above its photo or beside it, and
    // its balloons stay inside the page, also on a phone window shorter than
    // the phone (375 x 500, a screen 1000 pixels high at 2x) and turned.
    const auto apart = [](const ui::Rect& a, const ui::Rect& b) {
        return a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
    };
    for (const auto& [tablet, size] : {std::pair{true, ui::Size{1280, 800}}, {true, ui::Size{800, 1024}},
                                       {false, ui::Size{375, 667}}, {false, ui::Size{667, 375}},
                                       {false, ui::Size{375, 500}}, {false, ui::Size{500, 375}}}) {
        const std::string where = std::string(tablet ? "tablet " : "phone ") + std::to_string(int(size.width)) + " x " +
                                  std::to_string(int(size.height));
        // Made upright and turned, as the viewer does: the texts keep the sizes they were made with.
        const ui::Size upright{std::min(size.width, size.height), std::max(size.width, size.height)};
        help::HelpPageView main({{0, 0}, upright}, help::helpPageRows(help::HelpPageId::KMainHelpPage1), tablet);
        main.changeFrame({{0, 0}, size});
        const ui::Rect photo = main.element("photo")->frame();
        for (const char* id : {"history", "history_box", "original", "undo", "redo", "help"}) {
            if (main.shows(id)) {
                EXPECT_TRUE(apart(main.element(id)->frame(), photo)) << where << ": \"" << id << "\" over the photo";
            }
        }
        for (const char* id : {"double_tap", "pinch", "drag"}) {
            const ui::Rect balloon = main.element(id)->frame();
            EXPECT_LE(balloon.x + balloon.width, size.width - 5) << where << ": " << id << " at the right edge";
            EXPECT_LE(balloon.y + balloon.height, size.height) << where << ": " << id;
        }
    }
}
