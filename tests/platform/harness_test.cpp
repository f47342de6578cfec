/*
 * Drives a real window through the harness with taps, drags, keys, file drops and a test clock,
 * and checks what reaches the views and the window's handlers. The first test works on one window
 * throughout: a button is tapped and faded out, a canvas is added and dragged on, and the result
 * is saved as a picture.
 */
#include "platform/harness.h"

#include "platform/ui/button.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/window.h"
#include "support/environment.h"

#include <gtest/gtest.h>

namespace {

using namespace ui;

TEST(Harness, DrivesTheWindowWithRealEventsAndTheTestClock)
{
    platform::Harness harness;
    Window& window = harness.makeWindow({640, 480});
    auto button = make<Button>(Rect{100, 100, 160, 44});
    button->setTitle("Open");
    int taps = 0;
    button->onTap([&] { ++taps; });
    window.rootView().addSubview(button);
    ASSERT_TRUE(harness.tapText("Open"));
    EXPECT_EQ(taps, 1);
    EXPECT_FALSE(harness.tapText("Save"));

    // An animation runs only as the clock moves, and settle waits it out.
    animate(2.0, [&] { button->setAlpha(0); });
    // Half of the two second fade has passed, so the presented alpha is still on its way to 0. The
    // loose bound of 0.2 leaves room for the animation's curve.
    harness.advance(1.0);
    EXPECT_GT(button->presentation().alpha, 0.2);
    harness.settle();
    EXPECT_DOUBLE_EQ(button->presentation().alpha, 0);
    EXPECT_EQ(harness.findText("Open"), nullptr) << "a faded view is not found";

    int panned = 0;
    class Canvas : public View {
    public:
        int* count;
        explicit Canvas(int* c) : count(c) {}
        // Counts the moved phase alone, so the other phases of a drag do not change the total.
        bool pan(const PanEvent& e) override
        {
            *count += e.phase == TouchPhase::KMoved ? 1 : 0;
            return true;
        }
    };
    auto canvas = make<Canvas>(&panned);
    canvas->setFrame({0, 200, 640, 280});
    window.rootView().addSubview(canvas);
    // Both ends lie inside the canvas, which covers y from 200 to 480. The drag of 0.1 arrives as
    // exactly six moves.
    harness.middleDrag({100, 300}, {200, 300}, 0.1);
    EXPECT_EQ(panned, 6);

    testing_support::TemporaryFolder folder;
    const auto path = folder.path() / "window.png";
    ASSERT_TRUE(harness.saveScreenshot(path, 2.0));
    const Image shot = Image::fromFile(path);
    // The scale of 2 doubles the 640 by 480 window.
    EXPECT_EQ(shot.pixelSize(), (base::IntSize{1280, 960}));
}

}  // namespace

namespace {

TEST(Harness, KeysModifiersAndDropsReachTheShellsHandlers)
{
    platform::Harness harness;
    Window& window = harness.makeWindow({640, 480});
    std::vector<std::string> keys;
    window.onKey = [&](const KeyEvent& e) {
        // Releases are left unhandled, so a key that is pressed and let go is recorded once.
        if (!e.pressed)
            return false;
        std::string name = e.key == Key::KLetter ? e.text : e.key == Key::KEscape ? "escape" : e.key == Key::KF1 ? "f1" : "?";
        if (e.modifiers & KControlModifier)
            name = "ctrl+" + name;
        // Shift is put in front after ctrl, which is why both together read "shift+ctrl+z".
        if (e.modifiers & KShiftModifier)
            name = "shift+" + name;
        keys.push_back(name);
        return true;
    };
    harness.key(Key::KLetter, KControlModifier, "z");
    harness.key(Key::KLetter, KControlModifier | KShiftModifier, "z");
    harness.key(Key::KEscape);
    harness.key(Key::KF1);
    harness.key(Key::KLetter, KNoModifier, "b");
    EXPECT_EQ(keys, (std::vector<std::string>{"ctrl+z", "shift+ctrl+z", "escape", "f1", "b"}));

    std::vector<std::filesystem::path> dropped;
    window.onDrop = [&](const std::vector<std::filesystem::path>& files) { dropped = files; };
    // The space in the second name checks that a path arrives whole and is not split.
    window.injectDrop({100, 100}, {"/photos/beach.jpg", "/photos/raw file.dng"});
    EXPECT_EQ(dropped, (std::vector<std::filesystem::path>{"/photos/beach.jpg", "/photos/raw file.dng"}));
}

}  // namespace
