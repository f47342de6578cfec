#pragma once

#include "platform/ui/view.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {

class Button;
class NavigationController;
class Window;

/// What a navigation bar shows for a controller.
struct NavigationItem {
    std::string title;
    /// Shown in the middle of the bar in place of the title; null for the title.
    std::shared_ptr<View> titleView;
    std::shared_ptr<Button> leftButton;
    std::shared_ptr<Button> rightButton;
    bool hidesBackButton = false;
    /// The back button's title on the next screen; empty: this title.
    std::string backTitle;
};

/// Owns one screen: its view, made on first use, and the screens it shows
/// modally. The appearance calls come in pairs around every transition.
class ViewController : public std::enable_shared_from_this<ViewController> {
public:
    ViewController() = default;
    virtual ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    /// The view, loaded (`loadView`, then `viewDidLoad`) on first use.
    View& view();
    std::shared_ptr<View> viewPointer();
    bool isViewLoaded() const { return m_view != nullptr; }

    const std::string& title() const { return m_navigationItem.title; }
    void setTitle(std::string title);
    NavigationItem& navigationItem() { return m_navigationItem; }
    NavigationController* navigationController() const { return m_navigation; }

    /// The size a popover or sheet gives this screen; empty: the presenter's.
    Size preferredContentSize() const { return m_preferredSize; }
    void setPreferredContentSize(Size size) { m_preferredSize = size; }

    /// Shows `controller` over the whole window, sliding up when animated.
    void presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                               std::function<void()> completion = {});
    /// Dismisses what this controller presented (or, when it presented
    /// nothing, this controller itself).
    void dismissViewController(bool animated, std::function<void()> completion = {});
    ViewController* presentedViewController() const { return m_presented.get(); }
    ViewController* presentingViewController() const { return m_presenting; }

    virtual void viewWillAppear(bool animated) {}
    virtual void viewDidAppear(bool animated) {}
    virtual void viewWillDisappear(bool animated) {}
    virtual void viewDidDisappear(bool animated) {}
    /// The window changed size: the desktop's rotation.
    virtual void viewWillTransitionToSize(Size size) {}

protected:
    /// Makes `setView` happen; the default makes a plain view.
    virtual void loadView();
    virtual void viewDidLoad() {}
    void setView(std::shared_ptr<View> view);

private:
    friend class NavigationController;
    std::shared_ptr<View> m_view;
    NavigationItem m_navigationItem;
    NavigationController* m_navigation = nullptr;
    std::shared_ptr<ViewController> m_presented;
    ViewController* m_presenting = nullptr;
    Size m_preferredSize;
};

/// Duration of pushes, pops and modal slides.
inline constexpr double kTransitionDuration = 0.35;

}  // namespace ui
