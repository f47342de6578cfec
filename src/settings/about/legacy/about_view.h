#pragma once

#include "platform/ui/image_view.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view.h"
#include "settings/about/legacy/about_list.h"

#include <memory>

namespace settings::about {

/// What the older About panel asks of the screen under it.
class AboutViewDelegate {
public:
    virtual ~AboutViewDelegate() = default;
    /// The user chose the mail row: compose the support mail.
    virtual void EmailUs() = 0;
};

/// The older About panel: a framed picture with a title and the grouped
/// list, lying over another screen. A row opens its page, or asks the
/// delegate for the mail, and the panel goes; a touch outside the list fades
/// it out in half a second. The delegate is not owned. Main thread.
class AboutView final : public ui::View {
public:
    explicit AboutView(const ui::Rect& frame);
    ~AboutView() override;

    void setDelegate(AboutViewDelegate* delegate) { m_delegate = delegate; }
    ui::TableView& tableView() const { return *m_saveTableView; }
    const ui::ImageView& backgroundPicture() const { return *m_bgImageView; }

    void touchesBegan(const std::vector<ui::Touch>& touches) override;

private:
    void chosen(std::optional<AboutItem> item);

    std::shared_ptr<ui::ImageView> m_bgImageView;
    std::shared_ptr<ui::TableView> m_saveTableView;
    FirstGenerationAboutList m_list;
    AboutViewDelegate* m_delegate = nullptr;
    bool m_fading = false;
};

}  // namespace settings::about
