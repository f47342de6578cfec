#pragma once

#include "platform/ui/view_controller.h"

#include <memory>
#include <vector>

namespace ui {

class Label;

/// A stack of screens under a bar with the top screen's title, a back
/// button to the one below and the screen's own buttons. Pushing slides the
/// new screen in from the right; popping slides it out.
class NavigationController : public ViewController {
public:
    static constexpr double kBarHeight = 44;

    explicit NavigationController(std::shared_ptr<ViewController> root);

    void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
    /// The popped screen, or null at the root.
    std::shared_ptr<ViewController> popViewController(bool animated);
    void popToRootViewController(bool animated);
    ViewController* topViewController() const;
    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return m_stack; }
    void setNavigationBarHidden(bool hidden);
    /// The bar across the top, for its look.
    View& navigationBar()
    {
        view();
        return *m_bar;
    }
    bool isNavigationBarHidden() const { return m_barHidden; }
    /// Rebuilds the bar from the top screen's navigation item.
    void updateNavigationBar();
    void setBarColor(const Color& color);

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewWillTransitionToSize(Size size) override;

protected:
    void loadView() override;

private:
    class Container;
    void layOut();
    Rect contentFrame() const;
    void transition(ViewController* from, ViewController* to, bool animated, bool forward);

    std::vector<std::shared_ptr<ViewController>> m_stack;
    std::shared_ptr<View> m_bar;
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<Button> m_backButton;
    std::shared_ptr<View> m_content;
    bool m_barHidden = false;
    bool m_transitioning = false;
};

}  // namespace ui
