#pragma once

#include "platform/run_loop.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "settings/about/legacy/about_list.h"

#include <memory>

namespace settings::about {

/// The older full-screen About screen: a tinted gradient, the back button,
/// the mark and the product name over the grouped list. Its rows open their
/// pages or compose the support mail, and the screen stays; only the back
/// button closes it. Main thread.
class AboutViewController final : public ui::ViewController {
public:
    AboutViewController();
    ~AboutViewController() override;

    /// The window's resize: a turn lays the list out again shortly after.
    void viewWillTransitionToSize(ui::Size size) override;
    void cancelButtonPressed();
    /// Composes the support mail with the short device report.
    void contactDevelopers();

    ui::TableView* tableView() const { return m_tableView.get(); }

protected:
    void viewDidLoad() override;

private:
    void chosen(std::optional<AboutItem> item);

    std::shared_ptr<ui::TableView> m_tableView;
    FirstGenerationAboutList m_list;
    platform::DelayedCalls m_delayed;
};

}  // namespace settings::about
